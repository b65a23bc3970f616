#include "zq_host_run.h"

#include <cmath>
#include <exception>
#include <new>
#include <optional>

#include "chart_table.h"
#include "csv_input.h"
#include "debug_recorder.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "number_text.h"
#include "output_writer.h"
#include "quoted_text.h"
#include "value_text.h"

namespace zqhost {

namespace {

int find_data(std::span<const ChartData> data, const std::string& name) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Installs a session for the run and the debugger default it asks for; both go
// back on every way out.
class RunEnvironment {
 public:
  explicit RunEnvironment(bool debug)
      : previousSession_(zqmx::set_session(&session_)), previousDebug_(zqdbg::default_enabled()) {
    zqdbg::set_default_enabled(debug);
    zqdbg::clear_last_summary();
  }
  ~RunEnvironment() {
    zqdbg::set_default_enabled(previousDebug_);
    zqmx::set_session(previousSession_);
  }
  MatlabSession& session() { return session_; }

 private:
  MatlabSession session_;
  zqmx::Session* previousSession_;
  bool previousDebug_;
};

void set_mode(HostBlock& block, const std::string& mode) {
  if (mode == "codegen") {
    block.set_mode(simModeCodeGen, 1);
  } else if (mode == "external") {
    block.set_mode(simModeExternal, 0);
  } else {
    block.set_mode(simModeNormal, 0);
  }
}

// Answers of the optimization information that fit the chart's ports.
void fit_rtw_answers(RtwInfoService& rtw, const ChartTraits& chart) {
  rtw.set_answer_row("expressionable_inputs", std::vector<double>(chart.inputs.size(), 1.0));
  rtw.set_answer_row("reusable_outputs", std::vector<double>(chart.outputs.size(), 1.0));
}

// A table error as one line: a position gets the table's name before it
// ("input line 3, column 2 ..."); a message about the whole table names it
// itself ("the input has no header line").
std::string table_error(const char* table, const InputError& error) {
  const std::string what = error.what();
  const bool located = what.rfind("line ", 0) == 0 || what.rfind("column ", 0) == 0;
  return std::string("zq-host: ") + (located ? std::string(table) + " " : "") + what + "\n";
}

struct Runner {
  Runner(const RunOptions& options_, const ChartTraits& chart_, ByteSink& out_, std::ostream& err_,
         const RunHooks& hooks_)
      : options(options_), chart(chart_), out(out_), err(err_), hooks(hooks_) {}

  const RunOptions& options;
  const ChartTraits& chart;
  ByteSink& out;
  std::ostream& err;
  const RunHooks& hooks;
  OutputWriter writer{out};
  MethodCaller caller;
  // The outputs of the latest step, the time and line of the latest row, and
  // whether every row was stepped.
  std::vector<std::vector<double>> outputs = std::vector<std::vector<double>>(chart.outputs.size());
  size_t steps = 0;
  double lastTime = 0.0;
  LineNumber lastLine = 0;
  bool allStepped = false;
  // Once writing the output failed nothing more is written to it.
  bool outputFailed = false;

  void output_failed(const OutputError& error) {
    err << "zq-host: " << error.what() << '\n';
    outputFailed = true;
  }

  // Everything written so far to the output, where a failure is reported
  // rather than thrown: on the ways out of a run that stops anyway.
  void flush_output() {
    if (outputFailed) return;
    try {
      writer.flush();
    } catch (const OutputError& error) {
      output_failed(error);
    }
  }

  // A message on the error stream, after the rows computed so far.
  void fail(const std::string& message) {
    flush_output();
    err << message;
  }

  bool report(const MethodResult& result, const std::string& what) {
    if (result.ok()) return true;
    fail("zq-host: " + what + ": " + result.failure() + '\n');
    return false;
  }

  // Steps every row as it is read; false when a row or a step failed.
  bool run_steps(HostBlock& block, InputTable& input) {
    // The ports' buffers stay where they are for the whole run.
    std::vector<std::span<double>> inputs, outputBuffers;
    for (size_t port = 0; port < chart.inputs.size(); ++port) {
      inputs.push_back(block.input(static_cast<int>(port)));
    }
    for (size_t port = 0; port < chart.outputs.size(); ++port) {
      outputBuffers.push_back(block.output(static_cast<int>(port) + 1));
    }
    // A loop's input takes, from the second step on, its output as the step
    // before left it; the input's columns are still read (and checked).
    struct Carry {
      const double* from;
      double* to;
      size_t count;
    };
    std::vector<Carry> carries;
    std::vector<bool> carried(chart.inputs.size(), false);
    for (const LoopPair& loop : options.loops) {
      const auto from = static_cast<size_t>(find_data(chart.outputs, loop.output));
      const auto to = static_cast<size_t>(find_data(chart.inputs, loop.input));
      carries.push_back({outputBuffers[from].data(), inputs[to].data(), inputs[to].size()});
      carried[to] = true;
    }
    // Where each column's number goes, on the first step and on later ones: an
    // element of its input port, or (the time, a carried input) nowhere.
    double unused = 0.0;
    const std::span<const InputColumn> columns = input.columns();
    std::vector<double*> first(columns.size(), &unused), later(columns.size(), &unused);
    for (size_t column = 0; column < columns.size(); ++column) {
      const InputColumn& target = columns[column];
      if (target.time) continue;
      const auto port = static_cast<size_t>(target.port);
      first[column] = inputs[port].data() + target.element;
      if (!carried[port]) later[column] = first[column];
    }
    const size_t columnCount = columns.size();
    for (;;) {
      try {
        if (!input.next_values()) break;
      } catch (const InputError& error) {
        fail(table_error("input", error));
        return false;
      }
      const double* values = input.values();
      double* const* into = steps == 0 ? first.data() : later.data();
      for (size_t column = 0; column < columnCount; ++column) *into[column] = values[column];
      if (steps > 0) {
        for (const Carry& carry : carries) std::copy_n(carry.from, carry.count, carry.to);
      }
      if (hooks.beforeStep) hooks.beforeStep(block, steps);
      // Step k runs at the row's t, else at k*dt.
      const double time = input.has_time() ? input.time() : static_cast<double>(steps) * options.dt;
      const MethodResult result = caller.step(block, time);
      if (hooks.afterStep) hooks.afterStep(block, steps);
      if (!result.ok()) {
        return report(result, "step at line " + std::to_string(input.line()) +
                                  " (t = " + format_double(time) + ")");
      }
      if (input.has_time() && input.time_prints_as_itself()) {
        writer.begin_row(input.time_text());
      } else {
        writer.begin_row(time);
      }
      for (const std::span<double>& buffer : outputBuffers) writer.values(buffer);
      writer.end_row();
      ++steps;
      lastTime = time;
      lastLine = input.line();
    }
    // The final step's outputs, for the truth table: the block does not touch
    // its output ports between steps.
    for (size_t port = 0; port < chart.outputs.size(); ++port) {
      outputs[port].assign(outputBuffers[port].begin(), outputBuffers[port].end());
    }
    allStepped = true;
    return true;
  }

  // "NAME = value (truth T, error value-T)" for each compared output of the
  // final step; false (with the message written) when the table has no single
  // row at its time.
  bool compare_with_truth(const TruthTable& truth) {
    if (steps == 0) {
      err << "zq-host: truth: the input has no rows, so there is no final step to compare\n";
      return false;
    }
    const TruthRow* row = nullptr;
    try {
      row = &truth_row_at(truth, lastTime,
                          "the final step (input line " + std::to_string(lastLine) + ")");
    } catch (const InputError& error) {
      err << table_error("truth", error);
      return false;
    }
    for (size_t i = 0; i < truth.columns.size(); ++i) {
      const TruthColumn& column = truth.columns[i];
      const double value =
          outputs[static_cast<size_t>(column.output)][static_cast<size_t>(column.element)];
      const double expected = row->values[i];
      err << column.name << " = " << format_double(value) << " (truth " << format_double(expected)
          << ", error " << format_double(value - expected) << ")\n";
    }
    return true;
  }

  // Set-up, start, initialize and the steps; false when one of them failed.
  bool drive(HostBlock& block, InputTable& input) {
    writer.header(chart);
    bool ok = report(caller.call(block, kSetWorkWidths), "set-up (method 111)");
    if (ok) ok = report(caller.call(block, kStart), "start (method 117)");
    if (ok) ok = report(caller.call(block, kInitializeConditions), "initialize (method 102)");
    if (ok) ok = run_steps(block, input);
    return ok;
  }

  int run(ByteSource& source) {
    LineReader lines(source, [this] { writer.flush(); });
    std::optional<InputTable> input;
    try {
      input.emplace(lines, chart);
    } catch (const InputError& error) {
      err << table_error("input", error);
      return kExitRunError;
    }
    std::optional<TruthTable> truth;
    if (options.truth != nullptr) {
      try {
        truth = read_truth_table(*options.truth, chart);
      } catch (const InputError& error) {
        err << table_error("truth", error);
        return kExitRunError;
      }
    }

    RunEnvironment environment(options.debug);
    MatlabSession& session = environment.session();
    fit_rtw_answers(session.rtw_info(), chart);
    std::unique_ptr<HostBlock> block = make_chart_block(chart.number, &session.blocks());
    set_mode(*block, options.mode);
    block->sfcn()->sampleTimeValue = -1.0;
    block->sfcn()->outputFlag = 1;
    if (hooks.prepared) hooks.prepared(session, *block);

    bool ok = false;
    try {
      ok = drive(*block, *input);
    } catch (const OutputError& error) {
      // The first write that fails stops the steps at once; the block is
      // terminated below as after a block error.
      output_failed(error);
    } catch (...) {
      // Whatever cut the run short, the block is still terminated, so that the
      // module's start count, debugger instance and lock do not outlive the run;
      // the rows computed so far stay written.
      flush_output();
      caller.call(*block, kTerminate);
      throw;
    }
    // Terminate in every case: after a failed step or initialize it still frees
    // the chart instance, counts the stop and unlocks the module.
    ok = report(caller.call(*block, kTerminate), "terminate (method 107)") && ok;
    flush_output();
    ok = ok && !outputFailed;

    for (const std::string& name : session.variable_names("base")) {
      err << name << " = " << value_text(session.get_variable("base", name)) << '\n';
    }
    if (truth && allStepped) ok = compare_with_truth(*truth) && ok;
    if (options.debug) {
      err << zqdbg::last_summary();
      zqdbg::clear_last_summary();
    }
    block.reset();
    return ok ? kExitOk : kExitRunError;
  }
};

}  // namespace

bool parse_loop(const std::string& text, LoopPair& loop, std::string& error) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size() ||
      text.find('=', equals + 1) != std::string::npos) {
    error = "a loop is written OUT=IN, not " + quote_text(text);
    return false;
  }
  loop.output = text.substr(0, equals);
  loop.input = text.substr(equals + 1);
  return true;
}

std::string check_options(const RunOptions& options) {
  if (!module_carries_chart(options.chart)) {
    return "chart " + std::to_string(options.chart) + " is not carried by the module";
  }
  const ChartTraits* chart = find_chart_ports(options.chart);
  if (chart == nullptr) {
    return "zq-host does not know the ports of chart " + std::to_string(options.chart);
  }
  if (options.mode != "normal" && options.mode != "codegen" && options.mode != "external") {
    return "unknown mode " + quote_text(options.mode) + " (normal, codegen or external)";
  }
  if (!std::isfinite(options.dt) || options.dt <= 0.0) {
    return "--dt must be a positive number of seconds";
  }
  std::vector<bool> fed(chart->inputs.size(), false);
  for (const LoopPair& loop : options.loops) {
    const int from = find_data(chart->outputs, loop.output);
    const int to = find_data(chart->inputs, loop.input);
    if (from < 0)
      return "--loop: chart " + std::to_string(chart->number) + " has no output " +
             quote_text(loop.output);
    if (to < 0)
      return "--loop: chart " + std::to_string(chart->number) + " has no input " +
             quote_text(loop.input);
    const ChartData& output = chart->outputs[static_cast<size_t>(from)];
    const ChartData& input = chart->inputs[static_cast<size_t>(to)];
    if (output.rows != input.rows || output.cols != input.cols) {
      return "--loop: " + loop.output + " and " + loop.input + " differ in size";
    }
    if (fed[static_cast<size_t>(to)])
      return "--loop: input " + quote_text(loop.input) + " is fed twice";
    fed[static_cast<size_t>(to)] = true;
  }
  return "";
}

int run_zq_host(const RunOptions& options, ByteSource& in, ByteSink& out, std::ostream& err,
                const RunHooks& hooks) {
  const std::string problem = check_options(options);
  if (!problem.empty()) {
    err << "zq-host: " << problem << '\n';
    return kExitUsage;
  }
  try {
    Runner runner(options, *find_chart_ports(options.chart), out, err, hooks);
    return runner.run(in);
  } catch (const std::bad_alloc&) {
    err << "zq-host: out of memory\n";
  } catch (const OutputError& error) {
    err << "zq-host: " << error.what() << '\n';
  } catch (const std::exception& error) {
    // Not a message of the run's own: a fault of the host or of a service.
    err << "zq-host: internal error: " << error.what() << '\n';
  } catch (const zqmx::MexError& error) {
    err << "zq-host: " << error.message() << '\n';
  }
  return kExitRunError;
}

int run_zq_host(const RunOptions& options, ByteSource& in, std::ostream& out, std::ostream& err,
                const RunHooks& hooks) {
  StreamSink sink(out);
  return run_zq_host(options, in, sink, err, hooks);
}

int run_zq_host(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                const RunHooks& hooks) {
  StreamSource source(in);
  StreamSink sink(out);
  return run_zq_host(options, source, sink, err, hooks);
}

}  // namespace zqhost
