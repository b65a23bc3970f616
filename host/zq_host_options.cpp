// zq-host's options, parsed and checked with CLI11.
#include "zq_host_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "field_text.h"
#include "number_text.h"
#include "quoted_text.h"

namespace zqhost {

namespace {

// A usage error as CLI11 writes it, with each line of the error itself after
// "zq-host: ", then the pointer to --help.
std::string failure_message(const CLI::App* app, const CLI::Error& error) {
  const std::string what = error.what();
  std::string message;
  size_t start = 0;
  do {
    const size_t end = std::min(what.find('\n', start), what.size());
    message += "zq-host: " + escape_text(what.substr(start, end - start)) + '\n';
    start = end + 1;
  } while (start < what.size());
  if (app->get_help_ptr() != nullptr) {
    message += "Run with " + app->get_help_ptr()->get_name() + " for more information.\n";
  }
  return message;
}

// CLI11 reports with its own exit codes; a command line that cannot run exits 2.
int usage_error(CLI::App& app, const CLI::Error& error) {
  const int code = app.exit(error);
  return code == 0 ? 0 : kExitUsage;
}

// Whether --out names a file that is also read (opening it for writing would
// empty it before it is read).
bool same_file(const std::string& outPath, const std::string& readPath) {
  if (outPath.empty() || readPath.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(outPath, readPath, error);
}

// --chart and --dt read as the input tables read their fields: blanks around
// the number are dropped.
void read_numbers(const std::string& chartText, const std::string& dtText, bool dtGiven,
                  RunOptions& options) {
  const std::optional<int> chart = parse_int(trim_blanks(chartText));
  if (!chart)
    throw CLI::ValidationError("--chart", quote_text(chartText) + " is not a chart number");
  options.chart = *chart;
  if (!dtGiven) return;
  const std::optional<double> dt = parse_double(trim_blanks(dtText));
  if (!dt) throw CLI::ValidationError("--dt", quote_text(dtText) + " is not a number");
  options.dt = *dt;
}

}  // namespace

std::optional<int> parse_run_command_line(int argc, char** argv, RunCommandLine& commandLine) {
  CLI::App app{"zq-host: runs blocks of the Zorvek_Quelsim1 module through its mexFunction"};
  app.failure_message(failure_message);
  app.require_subcommand(1);
  app.add_subcommand("call", "One command-line call of the module; prints its answer as JSON")
      ->allow_extras();

  RunOptions& options = commandLine.options;
  std::string chartText, dtText;
  std::vector<std::string> loops;
  CLI::App* run = app.add_subcommand("run", "Run one block of a chart over an input CSV");
  run->add_option("--chart", chartText, "Chart file number")->required()->type_name("N");
  run->add_option("--in", commandLine.inPath, "Input CSV (default: standard input)");
  run->add_option("--out", commandLine.outPath, "Output CSV (default: standard output)");
  run->add_option("--truth", commandLine.truthPath,
                  "Truth CSV (t and output columns): the final step's outputs are compared with "
                  "its row at the same t");
  run->add_option("--loop", loops, "Feed output OUT of each step into input IN of the next")
      ->type_name("OUT=IN");
  run->add_option("--dt", dtText,
                  "Step time when the input has no t column (default " +
                      format_double(RunOptions{}.dt) + ")")
      ->type_name("SECONDS");
  run->add_option("--mode", options.mode, "Simulation mode")
      ->check(CLI::IsMember({"normal", "codegen", "external"}))
      ->capture_default_str();
  run->add_flag("--debug", options.debug, "Enable the chart debugger and print its summary");

  try {
    app.parse(argc, argv);
    read_numbers(chartText, dtText, run->count("--dt") > 0, options);
    for (const std::string& text : loops) {
      LoopPair loop;
      std::string problem;
      if (!parse_loop(text, loop, problem)) throw CLI::ValidationError("--loop", problem);
      options.loops.push_back(loop);
    }
    const std::string problem = check_options(options);
    if (!problem.empty()) throw CLI::ValidationError(problem);
    const std::string& outPath = commandLine.outPath;
    if (same_file(outPath, commandLine.inPath) || same_file(outPath, commandLine.truthPath)) {
      throw CLI::ValidationError("--out",
                                 "--out " + quote_path(outPath) + " is a file the run reads");
    }
  } catch (const CLI::Error& error) {
    return usage_error(app, error);
  }
  return std::nullopt;
}

}  // namespace zqhost
