// zq-host: the embedded host's command line.
//
//   zq-host run --chart N [--in FILE] [--out FILE] [--truth FILE] [--loop OUT=IN ...]
//               [--dt SECONDS] [--mode normal|codegen|external] [--debug]
//   zq-host call ARG...
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "output_file.h"
#include "output_sink.h"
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

// The standard output as messages name it.
constexpr const char* kStandardOutput = "the standard output";

// "call" prints its answer only once the call is done: the answer is made
// whole, then written and checked.
int call_main(int argc, char** argv) {
  std::ostringstream answer;
  const int status =
      zqhost::zq_host_call_main(std::vector<std::string>(argv + 2, argv + argc), answer, std::cerr);
  const std::string text = answer.str();
  try {
    zqhost::FdSink(STDOUT_FILENO, kStandardOutput).write(text.data(), text.size());
  } catch (const zqhost::OutputError& error) {
    std::cerr << "zq-host: " << error.what() << '\n';
    return zqhost::kExitRunError;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A file grown past the size limit (ulimit -f) is a write that fails with
  // EFBIG, reported as any other, not a signal that ends the program unheard.
  ::signal(SIGXFSZ, SIG_IGN);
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
  if (argc >= 2 && std::string_view(argv[1]) == "call") return call_main(argc, argv);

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

  // The output: --out is written beside its path and takes it only after a
  // run that succeeded (see output_file.h); the standard output as it goes.
  std::optional<zqhost::OutputFile> outFile;
  if (!outPath.empty()) {
    try {
      outFile.emplace(outPath);
    } catch (const zqhost::OutputError& error) {
      std::cerr << "zq-host: " << error.what() << '\n';
      return zqhost::kExitRunError;
    }
  }
  zqhost::FdSink standardOutput(STDOUT_FILENO, kStandardOutput);
  zqhost::ByteSink& out = outFile ? outFile->sink() : standardOutput;
  const int status = zqhost::run_zq_host(options, in, out, std::cerr);
  return outFile ? zqhost::finish_output_file(*outFile, status, std::cerr) : status;
}

}  // namespace
