#include "zq_host_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "chart_facts.h"
#include "chart_methods.h"
#include "debug_recorder.h"
#include "host_fixture.h"
#include "machine.h"
#include "number_text.h"

namespace {

using zqhost::RunOptions;

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

RunOutcome run(const RunOptions& options, const std::string& input,
               const zqhost::RunHooks& hooks = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = zqhost::run_zq_host(options, in, out, err, hooks);
  return {status, out.str(), err.str()};
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

RunOptions chart(int number) {
  RunOptions options;
  options.chart = number;
  return options;
}

TEST(ZqHostRunTest, PrintsEveryOutputInItsShortestExactForm) {
  const RunOutcome r = run(chart(2), "t,Rad\n0,-0\n0.5,NaN\n1,Inf\n1.5,-Inf\n2,1\n2.5,1e-320\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "t,Deg\n0,-0\n0.5,NaN\n1,Inf\n1.5,-Inf\n2,57.2957795\n2.5," +
                       zqhost::format_double(1e-320 * 57.2957795) + "\n");
  EXPECT_EQ(r.err, "");
}

TEST(ZqHostRunTest, WithoutATimeColumnStepKRunsAtKTimesDt) {
  RunOptions options = chart(16);
  options.dt = 0.1;
  const RunOutcome r = run(options, "Deg\n180\n-90\n0.5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto f = zqhost::format_double;
  EXPECT_EQ(r.out, "t,Rad\n0," + f(180 * 0.0174532925) + "\n0.1," + f(-90 * 0.0174532925) + "\n" +
                       f(2.0 * 0.1) + "," + f(0.5 * 0.0174532925) + "\n");
}

TEST(ZqHostRunTest, ALoopFeedsEachOutputIntoTheNextStep) {
  RunOptions options = chart(2);
  options.loops.push_back({"Deg", "Rad"});
  // Only the first row's Rad is used; later rows take the previous output.
  const RunOutcome r = run(options, "Rad\n2\n100\n-7\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const double d1 = 2.0 * 57.2957795;
  const double d2 = d1 * 57.2957795;
  const double d3 = d2 * 57.2957795;
  const auto f = zqhost::format_double;
  EXPECT_EQ(r.out, "t,Deg\n0," + f(d1) + "\n0.01," + f(d2) + "\n0.02," + f(d3) + "\n");
}

// A header that cannot serve stops the run before the block is made; a bad row
// stops it where it stands: the rows before it stay printed, and the block is
// terminated.
TEST(ZqHostRunTest, InputErrorsNameLineAndColumn) {
  struct Case {
    const char* input;
    const char* out;
    const char* err;
    size_t blocks;  // blocks made
  };
  const Case cases[] = {
      {"t,Deg\n0,1\n", "",
       "zq-host: input line 1, column 2: unknown column 'Deg' (chart 2 takes: t, Rad)\n", 0},
      {"t\n0\n", "", "zq-host: input line 1: missing input column 'Rad'\n", 0},
      {"", "", "zq-host: the input has no header line\n", 0},
      {"Rad\n1\n2,3\n", "t,Deg\n0,57.2957795\n",
       "zq-host: input line 3, column 2: 2 fields, expected 1\n", 1},
      {"Rad,t\n1,0\n2\n", "t,Deg\n0,57.2957795\n",
       "zq-host: input line 3, column 2 ('t'): 1 field, expected 2\n", 1},
      {"t,Rad\n0,1\n0.01,one\n", "t,Deg\n0,57.2957795\n",
       "zq-host: input line 3, column 2 ('Rad'): 'one' is not a number\n", 1},
      {"t,Rad\n0,x\n", "t,Deg\n", "zq-host: input line 2, column 2 ('Rad'): 'x' is not a number\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    size_t blocks = 0;
    zqhost::RunHooks hooks;
    hooks.prepared = [&](zqhost::MatlabSession&, zqhost::HostBlock&) { ++blocks; };
    const RunOutcome r = run(chart(2), c.input, hooks);
    EXPECT_EQ(r.status, zqhost::kExitRunError);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(machine_start_count, 0u);  // a started block was terminated
  }
}

TEST(ZqHostRunTest, OptionsThatCannotRunAreUsageErrors) {
  struct Case {
    RunOptions options;
    const char* err;
  };
  RunOptions twice = chart(2);
  twice.loops = {{"Deg", "Rad"}, {"Deg", "Rad"}};
  RunOptions noOutput = chart(2);
  noOutput.loops = {{"Rad", "Rad"}};
  RunOptions noInput = chart(2);
  noInput.loops = {{"Deg", "Deg"}};
  RunOptions mode = chart(2);
  mode.mode = "fast";
  RunOptions dt = chart(2);
  dt.dt = 0.0;
  const Case cases[] = {
      {chart(15), "zq-host: chart 15 is not carried by the module\n"},
      {chart(0), "zq-host: chart 0 is not carried by the module\n"},
      {chart(33), "zq-host: chart 33 is not carried by the module\n"},
      {twice, "zq-host: --loop: input 'Rad' is fed twice\n"},
      {noOutput, "zq-host: --loop: chart 2 has no output 'Rad'\n"},
      {noInput, "zq-host: --loop: chart 2 has no input 'Deg'\n"},
      {mode, "zq-host: unknown mode 'fast' (normal, codegen or external)\n"},
      {dt, "zq-host: --dt must be a positive number of seconds\n"},
  };
  for (const Case& c : cases) {
    const RunOutcome r = run(c.options, "Rad\n1\n");
    EXPECT_EQ(r.status, zqhost::kExitUsage) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  zqhost::LoopPair loop;
  std::string error;
  EXPECT_TRUE(zqhost::parse_loop("P=Piii", loop, error));
  EXPECT_EQ(loop.output, "P");
  EXPECT_EQ(loop.input, "Piii");
  for (const char* bad : {"P", "=Piii", "P=", "P=Piii=x", ""}) {
    EXPECT_FALSE(zqhost::parse_loop(bad, loop, error)) << bad;
    EXPECT_EQ(error, std::string("a loop is written OUT=IN, not '") + bad + "'");
  }
}

// The column names of a chart's data in port order: a matrix by element in
// column-major order, each element name quoted.
std::vector<std::string> columns_of(const zqfacts::ChartFacts& chart,
                                    const std::vector<int>& data) {
  std::vector<std::string> names;
  for (int d : data) {
    const zqfacts::Datum& datum = chart.data[static_cast<size_t>(d)];
    if (datum.rows == 1 && datum.cols == 1) {
      names.push_back(datum.name);
      continue;
    }
    for (int j = 1; j <= datum.cols; ++j) {
      for (int i = 1; i <= datum.rows; ++i) {
        names.push_back("\"" + std::string(datum.name) + "(" + std::to_string(i) + "," +
                        std::to_string(j) + ")\"");
      }
    }
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text = "t";
  for (const std::string& name : names) text += "," + name;
  return text;
}

// Every chart of the model runs from its input columns and prints its output
// columns, one row per step; the model has no chart 15.
TEST(ZqHostRunTest, EveryChartOfTheModelRuns) {
  ASSERT_EQ(zqfacts::model_charts().size(), 31u);
  for (const zqfacts::ChartFacts& facts : zqfacts::model_charts()) {
    SCOPED_TRACE(facts.number);
    const std::vector<std::string> inputs = columns_of(facts, zqfacts::input_data(facts));
    const std::vector<std::string> outputs = columns_of(facts, zqfacts::output_data(facts));
    std::string rows = joined(inputs) + "\n";
    for (const char* t : {"0", "0.5"}) {
      rows += t;
      for (size_t k = 0; k < inputs.size(); ++k) rows += ",0.25";
      rows += "\n";
    }
    const RunOutcome r = run(chart(facts.number), rows);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], joined(outputs));
    for (size_t k = 1; k < lines.size(); ++k) {
      EXPECT_EQ(split(lines[k], ',').size(), outputs.size() + 1) << lines[k];
    }
  }
}

// Before its first step the block is set up (the wrapper's method slots and
// the S-function checksum words), started (a chart instance, one started
// block) and initialized (the method table marked); every row is one step, and
// the block is terminated at the end.
TEST(ZqHostRunTest, TheBlockIsSetUpStartedAndInitializedBeforeItsSteps) {
  std::vector<size_t> steps;
  zqhost::RunHooks hooks;
  hooks.beforeStep = [&](zqhost::HostBlock& block, size_t k) {
    steps.push_back(k);
    SFcnBlock* sfcn = block.sfcn();
    const ChartMethods* methods = sf_block_chart_methods(sfcn);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->initialized, 1);
    EXPECT_NE(sfcn->methods.outputs, nullptr);
    EXPECT_NE(sfcn->sfcnChecksum[0] | sfcn->sfcnChecksum[1] | sfcn->sfcnChecksum[2] |
                  sfcn->sfcnChecksum[3],
              0u);
    EXPECT_EQ(machine_start_count, 1u);
  };
  const RunOutcome r = run(chart(2), "Rad\n1\n2\n3\n", hooks);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(steps, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 0);
}

// A block error part-way: the rows before it stay, the message goes to the
// error stream, the block is still terminated, and the status is 1.
TEST(ZqHostRunTest, ABlockErrorStopsTheRunAfterTheRowsAlreadyComputed) {
  zqhost::RunHooks hooks;
  SFcnBlock* seen = nullptr;
  hooks.beforeStep = [&](zqhost::HostBlock& block, size_t k) {
    seen = block.sfcn();
    if (k == 2) block.sfcn()->inputPorts[0].signal = nullptr;  // the host lost the signal
  };
  const RunOutcome r = run(chart(2), "Rad\n1\n2\n3\n4\n", hooks);
  EXPECT_EQ(r.status, zqhost::kExitRunError);
  EXPECT_EQ(r.out, "t,Deg\n0,57.2957795\n0.01," + zqhost::format_double(2 * 57.2957795) + "\n");
  EXPECT_EQ(r.err.rfind("zq-host: step at line 4 (t = 0.02): ", 0), 0u) << r.err;
  EXPECT_GT(r.err.size(), std::string("zq-host: step at line 4 (t = 0.02): \n").size());
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(machine_start_count, 0u);  // terminated
  EXPECT_EQ(zqmx::lock_count(), 0);
}

// Something that is not a block error (here a failing host service) ends the
// run as an internal error with its message, but the block is terminated all
// the same: no started block, lock or debugger instance outlives the run.
TEST(ZqHostRunTest, AnExceptionPartWayStillTerminatesTheBlock) {
  zqhost::RunHooks hooks;
  hooks.beforeStep = [](zqhost::HostBlock&, size_t k) {
    if (k == 1) throw std::runtime_error("the host ran out of patience");
  };
  const RunOutcome r = run(chart(2), "Rad\n1\n2\n3\n", hooks);
  EXPECT_EQ(r.status, zqhost::kExitRunError);
  EXPECT_EQ(r.out, "t,Deg\n0,57.2957795\n");
  EXPECT_EQ(r.err, "zq-host: internal error: the host ran out of patience\n");
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 0);
  // The next run starts from a clean module.
  const RunOutcome next = run(chart(2), "Rad\n1\n");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out, "t,Deg\n0,57.2957795\n");
}

TEST(ZqHostRunTest, ASetUpErrorIsReportedWithTheMethod) {
  zqhost::RunHooks hooks;
  hooks.prepared = [](zqhost::MatlabSession&, zqhost::HostBlock& block) {
    block.set_model_name("Other_model");
  };
  const RunOutcome r = run(chart(2), "Rad\n1\n", hooks);
  EXPECT_EQ(r.status, zqhost::kExitRunError);
  EXPECT_EQ(r.out, "t,Deg\n");
  EXPECT_EQ(r.err,
            "zq-host: set-up (method 111): The chart name Chart2 is not present in the compiled "
            "state machine. Cannot continue simulation.\n");
}

TEST(ZqHostRunTest, TheBaseWorkspaceIsListedAfterTerminate) {
  zqhost::RunHooks hooks;
  hooks.prepared = [](zqhost::MatlabSession& session, zqhost::HostBlock&) {
    zqhost::MxPtr piii = zqtest::double_matrix(2, 2, {1, -0.0, 3, 0.25});
    zqhost::MxPtr k = zqtest::double_matrix(2, 1, {NAN, 2});
    zqhost::MxPtr bias(mxCreateDoubleScalar(0.5));
    session.put_variable("base", "Piii", piii.get());
    session.put_variable("base", "K", k.get());
    session.put_variable("base", "bias", bias.get());
    session.put_variable("global", "hidden", bias.get());
  };
  const RunOutcome r = run(chart(2), "Rad\n1\n", hooks);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Piii = [1 3; -0 0.25]\nK = [NaN; 2]\nbias = 0.5\n");
}

TEST(ZqHostRunTest, DebugEnablesTheDebuggerForTheRunAndPrintsItsSummary) {
  RunOptions options = chart(3);
  options.debug = true;
  const RunOutcome r = run(options, "Rad\n1\n2\n3\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Chart debugger summary\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("step entries: 3\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("step exits: 3\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line hits:\n  line -4: 3\n  line 4: 3\n"), std::string::npos) << r.err;
  // The switch and the summary do not outlive the run.
  EXPECT_FALSE(zqdbg::default_enabled());
  EXPECT_EQ(zqdbg::last_summary(), "");

  const RunOutcome quiet = run(chart(3), "Rad\n1\n");
  EXPECT_EQ(quiet.err, "");
}

TEST(ZqHostRunTest, CodeGenerationAndExternalModesRunWithTheHostsAnswers) {
  for (const char* mode : {"codegen", "external"}) {
    SCOPED_TRACE(mode);
    RunOptions options = chart(20);
    options.mode = mode;
    size_t queries = 0;
    zqhost::MatlabSession* session = nullptr;
    zqhost::RunHooks hooks;
    hooks.prepared = [&](zqhost::MatlabSession& s, zqhost::HostBlock&) { session = &s; };
    hooks.beforeStep = [&](zqhost::HostBlock&, size_t) {
      queries = session->rtw_info().calls().size();
    };
    const RunOutcome r = run(options, "Deg\n90\n", hooks);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "t,Rad\n0," + zqhost::format_double(90 * 0.0174532925) + "\n");
    EXPECT_GT(queries, 0u);
    EXPECT_EQ(zqmx::persistent_arrays(), 0u);  // terminate released the information
  }
}

TEST(ZqHostRunTest, ARunPutsThePreviousSessionBack) {
  zqtest::ScopedSession mine;
  const RunOutcome r = run(chart(2), "Rad\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zqmx::session(), &*mine);
  EXPECT_TRUE(mine->calls().empty());  // the run used a session of its own
}

}  // namespace

namespace {

const char* kAttitudeHeader =
    "Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,Piii(1,1),Piii(2,1),Piii(1,2),Piii(2,2),bias,"
    "K(1,1),K(2,1),y,angle\n";

RunOptions attitude_loops() {
  RunOptions options = chart(1);
  options.loops = {{"P", "Piii"}, {"bias1", "bias"}, {"K1", "K"}, {"y1", "y"}, {"angle1", "angle"}};
  return options;
}

// Loops carry a 2x2 and a 2x1 output into the next step; the file's columns
// for them count only in the first row. The export at terminate then shows the
// inputs of the last step, which are the previous step's outputs, and the last
// Angolo.
TEST(ZqHostRunTest, AttitudeLoopsCarryMatricesAndTheExportShowsTheLastInputs) {
  const std::string first = "0.001,0.003,0.03,0.01,1.5,-9.7,0.5,1,0,0,1,0,0,0,0,0\n";
  const RunOutcome a = run(attitude_loops(), kAttitudeHeader + first +
                                                 "0.001,0.003,0.03,0.01,1.4,-9.75,0.45,"
                                                 "1,0,0,1,0,0,0,0,0\n");
  const RunOutcome b = run(attitude_loops(), kAttitudeHeader + first +
                                                 "0.001,0.003,0.03,0.01,1.4,-9.75,0.45,"
                                                 "7,8,9,10,11,12,13,14,15\n");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);  // the looped columns of row 2 are not used
  EXPECT_EQ(a.err, b.err);

  const std::vector<std::string> lines = split(a.out, '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "t,Angolo,Atan,\"P(1,1)\",\"P(2,1)\",\"P(1,2)\",\"P(2,2)\",bias1,\"K1(1,1)\","
            "\"K1(2,1)\",y1,angle1");
  const std::vector<std::string> step0 = split(lines[1], ',');
  const std::vector<std::string> step1 = split(lines[2], ',');
  ASSERT_EQ(step0.size(), 12u);
  ASSERT_EQ(step1.size(), 12u);
  // Columns: t Angolo Atan P11 P21 P12 P22 bias1 K11 K21 y1 angle1.
  EXPECT_EQ(a.err, "Angolo = " + step1[1] + "\nPiii = [" + step0[3] + " " + step0[5] + "; " +
                       step0[4] + " " + step0[6] + "]\nbias = " + step0[7] + "\nK = [" + step0[8] +
                       "; " + step0[9] + "]\ny = " + step0[10] + "\nangle = " + step0[11] + "\n");
}

}  // namespace
