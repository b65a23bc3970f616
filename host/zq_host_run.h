// The "run" command of zq-host: one block of one chart through the module's
// mexFunction. Set-up (111), start (117), initialize (102), one output step
// (104) per input row, terminate (107); then, on the error stream, the
// base-workspace variables the module left, with a truth table the final step's
// outputs beside their truth, and with debug the debugger's summary.
//
// The run streams: it reads a row, steps the block, writes the row and goes on,
// holding one row at a time (only the truth table is held whole). The output
// is flushed whenever the run has to wait for input, so rows reach a pipe as
// they are computed. Every write is checked: the first that fails stops the
// run with a message naming the output and the cause, the block terminated,
// exit status 1.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "byte_source.h"
#include "output_sink.h"

namespace zqhost {

// --loop OUT=IN: output OUT of step k is input IN of step k+1.
struct LoopPair {
  std::string output;
  std::string input;
};

struct RunOptions {
  int chart = 0;
  std::vector<LoopPair> loops;
  double dt = 0.01;             // step k runs at k*dt when the input has no "t" column
  std::string mode = "normal";  // "normal", "codegen" or "external"
  bool debug = false;
  // --truth: a truth table (see csv_input.h) to compare the final step's outputs
  // with; read before the run, so that a table that cannot be read stops it
  // before the block is set up. Not owned.
  ByteSource* truth = nullptr;
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRunError = 1;  // input or truth table, block error, MATLAB error,
                                         // out of memory, writing the output
inline constexpr int kExitUsage = 2;     // a command line that cannot run

// "OUT=IN" as a loop, or an error text.
bool parse_loop(const std::string& text, LoopPair& loop, std::string& error);
// "" when the options can run, else why not: a chart the module does not carry
// or whose ports the host's table lacks, loop names that are not the chart's or
// whose shapes differ, an input fed by two loops, a bad dt or mode.
std::string check_options(const RunOptions& options);

class HostBlock;
class MatlabSession;

// Places where a test or a benchmark can reach into a run: after the block is
// made (before set-up), before step k (0-based) once its inputs are in the
// ports, and after step k returned (before its row is written).
struct RunHooks {
  std::function<void(MatlabSession&, HostBlock&)> prepared;
  std::function<void(HostBlock&, size_t step)> beforeStep;
  std::function<void(HostBlock&, size_t step)> afterStep;
};

// Runs with the given input and streams; returns the exit status. A run
// installs a session of its own for its duration and puts the previous one back.
int run_zq_host(const RunOptions& options, ByteSource& in, ByteSink& out, std::ostream& err,
                const RunHooks& hooks = {});
// The same onto a C++ stream (through a StreamSink), from a source or a stream.
int run_zq_host(const RunOptions& options, ByteSource& in, std::ostream& out, std::ostream& err,
                const RunHooks& hooks = {});
int run_zq_host(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                const RunHooks& hooks = {});

}  // namespace zqhost
