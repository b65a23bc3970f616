// zq-host: the embedded host's command line.
//
//   zq-host run --chart N [--in FILE] [--out FILE] [--truth FILE] [--loop OUT=IN ...]
//               [--dt SECONDS] [--mode normal|codegen|external] [--debug]
//   zq-host call ARG...
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "zq_host_call.h"
#include "zq_host_options.h"
#include "zq_host_run.h"

namespace {

// Closes the input file on every way out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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

  FileDescriptor inFile;
  std::ifstream truthFile;
  std::ofstream outFile;
  if (!inPath.empty()) {
    inFile.fd = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFile.fd < 0) {
      std::cerr << "zq-host: cannot read " << inPath << '\n';
      return zqhost::kExitRunError;
    }
  }
  if (!truthPath.empty()) {
    truthFile.open(truthPath);
    if (!truthFile) {
      std::cerr << "zq-host: cannot read " << truthPath << '\n';
      return zqhost::kExitRunError;
    }
    options.truth = &truthFile;
  }
  if (!outPath.empty()) {
    outFile.open(outPath);
    if (!outFile) {
      std::cerr << "zq-host: cannot write " << outPath << '\n';
      return zqhost::kExitRunError;
    }
  }
  zqhost::FdSource in(inPath.empty() ? STDIN_FILENO : inFile.fd);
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
