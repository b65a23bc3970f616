#include "zq_host_run.h"

#include <cmath>
#include <exception>
#include <optional>

#include "chart_table.h"
#include "csv_input.h"
#include "debug_recorder.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "number_text.h"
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

// A truth table and its row at the final step's time.
struct TruthCheck {
  TruthTable table;
  const TruthRow* row = nullptr;
};

struct Runner {
  const RunOptions& options;
  const ChartTraits& chart;
  std::ostream& out;
  std::ostream& err;
  const RunHooks& hooks;
  // The outputs of the latest step, and whether every row was stepped.
  std::vector<std::vector<double>> outputs = std::vector<std::vector<double>>(chart.outputs.size());
  bool allStepped = false;

  bool report(const MethodResult& result, const std::string& what) {
    if (result.ok()) return true;
    err << "zq-host: " << what << ": " << result.failure() << '\n';
    return false;
  }

  // Step k runs at the row's t, else at k*dt.
  double step_time(const InputRow& row, size_t k) const {
    return row.time ? *row.time : static_cast<double>(k) * options.dt;
  }

  // Steps every row; false when a step failed.
  bool run_steps(HostBlock& block, const std::vector<InputRow>& rows) {
    std::vector<std::optional<std::vector<double>>> carried(chart.inputs.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      const InputRow& row = rows[k];
      for (size_t port = 0; port < chart.inputs.size(); ++port) {
        const std::vector<double>& values = carried[port] ? *carried[port] : row.ports[port];
        std::span<double> buffer = block.input(static_cast<int>(port));
        std::copy(values.begin(), values.end(), buffer.begin());
      }
      if (hooks.beforeStep) hooks.beforeStep(block, k);
      const double time = step_time(row, k);
      const MethodResult result = step(block, time);
      if (!report(result, "step at line " + std::to_string(row.line) +
                              " (t = " + format_double(time) + ")")) {
        return false;
      }
      for (size_t port = 0; port < chart.outputs.size(); ++port) {
        std::span<double> buffer = block.output(static_cast<int>(port) + 1);
        outputs[port].assign(buffer.begin(), buffer.end());
      }
      write_output_row(out, time, outputs);
      for (const LoopPair& loop : options.loops) {
        const int from = find_data(chart.outputs, loop.output);
        const int to = find_data(chart.inputs, loop.input);
        carried[static_cast<size_t>(to)] = outputs[static_cast<size_t>(from)];
      }
    }
    allStepped = true;
    return true;
  }

  // Reads the truth table and finds the row at the final step's time; false
  // (with the message written) when it cannot serve.
  bool prepare_truth(const std::vector<InputRow>& rows, TruthCheck& truth) {
    try {
      truth.table = read_truth_table(*options.truth, chart);
      if (rows.empty()) {
        err << "zq-host: truth: the input has no rows, so there is no final step to compare\n";
        return false;
      }
      const double finalTime = step_time(rows.back(), rows.size() - 1);
      truth.row =
          &truth_row_at(truth.table, finalTime,
                        "the final step (input line " + std::to_string(rows.back().line) + ")");
    } catch (const InputError& error) {
      err << table_error("truth", error);
      return false;
    }
    return true;
  }

  // "NAME = value (truth T, error value-T)" for each compared output.
  void compare_with_truth(const TruthCheck& truth) {
    for (size_t i = 0; i < truth.table.columns.size(); ++i) {
      const TruthColumn& column = truth.table.columns[i];
      const double value =
          outputs[static_cast<size_t>(column.output)][static_cast<size_t>(column.element)];
      const double expected = truth.row->values[i];
      err << column.name << " = " << format_double(value) << " (truth " << format_double(expected)
          << ", error " << format_double(value - expected) << ")\n";
    }
  }

  // Set-up, start, initialize and the steps; false when one of them failed.
  bool drive(HostBlock& block, const std::vector<InputRow>& rows) {
    write_output_header(out, chart);
    bool ok = report(set_up(block), "set-up (method 111)");
    if (ok) ok = report(start(block), "start (method 117)");
    if (ok) ok = report(initialize(block), "initialize (method 102)");
    if (ok) ok = run_steps(block, rows);
    return ok;
  }

  int run(std::istream& in) {
    std::vector<InputRow> rows;
    try {
      rows = read_input_table(in, chart);
    } catch (const InputError& error) {
      err << table_error("input", error);
      return kExitRunError;
    }
    TruthCheck truth;
    if (options.truth != nullptr && !prepare_truth(rows, truth)) return kExitRunError;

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
      ok = drive(*block, rows);
    } catch (...) {
      // Whatever cut the run short, the block is still terminated, so that the
      // module's start count, debugger instance and lock do not outlive the run.
      terminate(*block);
      throw;
    }
    // Terminate in every case: after a failed step or initialize it still frees
    // the chart instance, counts the stop and unlocks the module.
    ok = report(terminate(*block), "terminate (method 107)") && ok;
    out.flush();

    for (const std::string& name : session.variable_names("base")) {
      err << name << " = " << value_text(session.get_variable("base", name)) << '\n';
    }
    if (truth.row != nullptr && allStepped) compare_with_truth(truth);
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
    error = "a loop is written OUT=IN, not '" + text + "'";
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
    return "unknown mode '" + options.mode + "' (normal, codegen or external)";
  }
  if (!std::isfinite(options.dt) || options.dt <= 0.0) {
    return "--dt must be a positive number of seconds";
  }
  std::vector<bool> fed(chart->inputs.size(), false);
  for (const LoopPair& loop : options.loops) {
    const int from = find_data(chart->outputs, loop.output);
    const int to = find_data(chart->inputs, loop.input);
    if (from < 0)
      return "--loop: chart " + std::to_string(chart->number) + " has no output '" + loop.output +
             "'";
    if (to < 0)
      return "--loop: chart " + std::to_string(chart->number) + " has no input '" + loop.input +
             "'";
    const ChartData& output = chart->outputs[static_cast<size_t>(from)];
    const ChartData& input = chart->inputs[static_cast<size_t>(to)];
    if (output.rows != input.rows || output.cols != input.cols) {
      return "--loop: " + loop.output + " and " + loop.input + " differ in size";
    }
    if (fed[static_cast<size_t>(to)]) return "--loop: input '" + loop.input + "' is fed twice";
    fed[static_cast<size_t>(to)] = true;
  }
  return "";
}

int run_zq_host(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                const RunHooks& hooks) {
  const std::string problem = check_options(options);
  if (!problem.empty()) {
    err << "zq-host: " << problem << '\n';
    return kExitUsage;
  }
  try {
    Runner runner{options, *find_chart_ports(options.chart), out, err, hooks};
    return runner.run(in);
  } catch (const std::exception& error) {
    err << "zq-host: " << error.what() << '\n';
  } catch (const zqmx::MexError& error) {
    err << "zq-host: " << error.message() << '\n';
  }
  return kExitRunError;
}

}  // namespace zqhost
