// The command line of zq-host's "run" (and the program's help), read with
// CLI11 in a unit of its own: the program's main unit stays free of CLI11.
#pragma once

#include <optional>
#include <string>

#include "zq_host_run.h"

namespace zqhost {

// What a command line that can run asks for; the truth table is the caller's
// to open (options.truth stays unset).
struct RunCommandLine {
  RunOptions options;
  std::string inPath;     // "" for standard input
  std::string outPath;    // "" for standard output
  std::string truthPath;  // "" for none
};

// Reads argv (not a "call": its arguments are the module's and are not
// parsed). Returns the exit status when the command line ends the program
// here (help printed: 0; a command line that cannot run, reported on stderr:
// kExitUsage), else nothing, with `commandLine` filled in.
std::optional<int> parse_run_command_line(int argc, char** argv, RunCommandLine& commandLine);

}  // namespace zqhost
