// zq-host: the embedded host's command line.
//
//   zq-host run --chart N [--in FILE] [--out FILE] [--truth FILE] [--loop OUT=IN ...]
//               [--dt SECONDS] [--mode normal|codegen|external] [--debug]
//   zq-host call ARG...
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string_view>

#include "byte_source.h"
#include "number_text.h"
#include "quoted_text.h"
#include "zq_host_call.h"
#include "zq_host_run.h"

namespace {

// CLI11 reports with its own exit codes; a command line that cannot run exits 2.
int usage_error(CLI::App& app, const CLI::Error& error) {
  const int code = app.exit(error);
  return code == 0 ? 0 : zqhost::kExitUsage;
}

// Whether --out names a file that is also read (opening it for writing would
// empty it before it is read).
bool same_file(const std::string& outPath, const std::string& readPath) {
  if (outPath.empty() || readPath.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(outPath, readPath, error);
}

// --chart and --dt read as the input tables read numbers.
void read_numbers(const std::string& chartText, const std::string& dtText, bool dtGiven,
                  zqhost::RunOptions& options) {
  const std::optional<int> chart = zqhost::parse_int(chartText);
  if (!chart)
    throw CLI::ValidationError("--chart", zqhost::quote_text(chartText) + " is not a chart number");
  options.chart = *chart;
  if (!dtGiven) return;
  const std::optional<double> dt = zqhost::parse_double(dtText);
  if (!dt) throw CLI::ValidationError("--dt", zqhost::quote_text(dtText) + " is not a number");
  options.dt = *dt;
}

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

  CLI::App app{"zq-host: runs blocks of the Zorvek_Quelsim1 module through its mexFunction"};
  app.require_subcommand(1);
  app.add_subcommand("call", "One command-line call of the module; prints its answer as JSON")
      ->allow_extras();

  zqhost::RunOptions options;
  std::string chartText, dtText, inPath, outPath, truthPath;
  std::vector<std::string> loops;
  CLI::App* run = app.add_subcommand("run", "Run one block of a chart over an input CSV");
  run->add_option("--chart", chartText, "Chart file number")->required()->type_name("N");
  run->add_option("--in", inPath, "Input CSV (default: standard input)");
  run->add_option("--out", outPath, "Output CSV (default: standard output)");
  run->add_option("--truth", truthPath,
                  "Truth CSV (t and output columns): the final step's outputs are compared with "
                  "its row at the same t");
  run->add_option("--loop", loops, "Feed output OUT of each step into input IN of the next")
      ->type_name("OUT=IN");
  run->add_option("--dt", dtText,
                  "Step time when the input has no t column (default " +
                      zqhost::format_double(zqhost::RunOptions{}.dt) + ")")
      ->type_name("SECONDS");
  run->add_option("--mode", options.mode, "Simulation mode")
      ->check(CLI::IsMember({"normal", "codegen", "external"}))
      ->capture_default_str();
  run->add_flag("--debug", options.debug, "Enable the chart debugger and print its summary");

  try {
    app.parse(argc, argv);
    read_numbers(chartText, dtText, run->count("--dt") > 0, options);
    for (const std::string& text : loops) {
      zqhost::LoopPair loop;
      std::string problem;
      if (!zqhost::parse_loop(text, loop, problem)) throw CLI::ValidationError("--loop", problem);
      options.loops.push_back(loop);
    }
    const std::string problem = zqhost::check_options(options);
    if (!problem.empty()) throw CLI::ValidationError(problem);
    if (same_file(outPath, inPath) || same_file(outPath, truthPath)) {
      throw CLI::ValidationError("--out", "--out " + outPath + " is a file the run reads");
    }
  } catch (const CLI::Error& error) {
    return usage_error(app, error);
  }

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
