// zq-host: the embedded host's command line.
//
//   zq-host run --chart N [--in FILE] [--out FILE] [--truth FILE] [--loop OUT=IN ...]
//               [--dt SECONDS] [--mode normal|codegen|external] [--debug]
//   zq-host call ARG...
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "quoted_text.h"
#include "zq_host_call.h"
#include "zq_host_options.h"
#include "zq_host_run.h"

namespace {

// Closes a table's file on every way out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a table to read (--in, --truth); false, with the message written,
// when it cannot be opened. A directory opens: its first read fails, and the
// reader names the file and the cause.
bool open_table(const std::string& path, FileDescriptor& file) {
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd >= 0) return true;
  std::cerr << "zq-host: cannot read " << zqhost::quote_path(path) << ": " << std::strerror(errno)
            << '\n';
  return false;
}

int run_main(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  try {
    return run_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "zq-host: out of memory\n";
    return zqhost::kExitRunError;
  }
}

namespace {

int run_main(int argc, char** argv) {
  // The arguments of "call" are the module's own, negative numbers and texts
  // that look like options included: they are taken as they stand, not parsed.
  if (argc >= 2 && std::string_view(argv[1]) == "call") {
    return zqhost::zq_host_call_main(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                     std::cerr);
  }

  zqhost::RunCommandLine commandLine;
  if (const std::optional<int> status = zqhost::parse_run_command_line(argc, argv, commandLine)) {
    return *status;
  }
  zqhost::RunOptions& options = commandLine.options;
  const std::string& inPath = commandLine.inPath;
  const std::string& outPath = commandLine.outPath;
  const std::string& truthPath = commandLine.truthPath;

  // The input and the truth table, read through descriptors, named in messages.
  FileDescriptor inFile, truthFile;
  if (!inPath.empty() && !open_table(inPath, inFile)) return zqhost::kExitRunError;
  if (!truthPath.empty() && !open_table(truthPath, truthFile)) return zqhost::kExitRunError;
  zqhost::FdSource in(inPath.empty() ? STDIN_FILENO : inFile.fd,
                      inPath.empty() ? "the standard input" : zqhost::quote_path(inPath));
  std::optional<zqhost::FdSource> truth;
  if (!truthPath.empty()) {
    options.truth = &truth.emplace(truthFile.fd, zqhost::quote_path(truthPath));
  }

  std::ofstream outFile;
  if (!outPath.empty()) {
    outFile.open(outPath);
    if (!outFile) {
      std::cerr << "zq-host: cannot write " << outPath << '\n';
      return zqhost::kExitRunError;
    }
  }
  std::ostream& out = outPath.empty() ? std::cout : outFile;
  const int status = zqhost::run_zq_host(options, in, out, std::cerr);
  out.flush();
  if (!out) {
    std::cerr << "zq-host: writing the output failed\n";
    return zqhost::kExitRunError;
  }
  return status;
}

}  // namespace
