// zq-host run with a truth table: the final step's outputs beside their truth.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "host_block.h"
#include "machine.h"
#include "number_text.h"
#include "zq_host_run.h"

namespace {

using zqhost::format_double;
using zqhost::RunOptions;

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

RunOutcome run_with_truth(RunOptions options, const std::string& input, const std::string& truth,
                          const zqhost::RunHooks& hooks = {}) {
  std::istringstream in(input), truthIn(truth);
  std::ostringstream out, err;
  zqhost::StreamSource truthSource(truthIn);
  options.truth = &truthSource;
  const int status = zqhost::run_zq_host(options, in, out, err, hooks);
  return {status, out.str(), err.str()};
}

RunOptions chart(int number) {
  RunOptions options;
  options.chart = number;
  return options;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::string comparison(const std::string& name, double value, double truth) {
  return name + " = " + format_double(value) + " (truth " + format_double(truth) + ", error " +
         format_double(value - truth) + ")\n";
}

// The row at the final step's time is used, wherever it stands in the file and
// whatever the other rows hold; the output CSV is the same as without a truth.
TEST(ZqHostRunTruthTest, ComparesTheFinalStepWithTheRowAtItsTime) {
  struct Case {
    const char* finalRad;
    const char* truthText;
    double deg;
    double truth;
  };
  const double inf = INFINITY;
  const Case cases[] = {
      {"2", "114", 2 * 57.2957795, 114.0},
      {"0", "-0", 0.0, -0.0},         // error 0 - -0 = 0
      {"-0", "0", -0.0, 0.0},         // error -0 - 0 = -0
      {"1", "Inf", 57.2957795, inf},  // error -Inf
      {"Inf", "Inf", inf, inf},       // error NaN
      {"1", "NaN", 57.2957795, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truthText);
    const std::string input = std::string("t,Rad\n0,1\n0.5,") + c.finalRad + "\n";
    const std::string truth = std::string("Deg,t\n7,0.25\n") + c.truthText + ",0.5\n8,0\n";
    const RunOutcome r = run_with_truth(chart(2), input, truth);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "t,Deg\n0,57.2957795\n0.5," + format_double(c.deg) + "\n");
    EXPECT_EQ(r.err, comparison("Deg", c.deg, c.truth));
  }
  // The sign of a zero error is kept.
  EXPECT_EQ(comparison("Deg", -0.0, 0.0), "Deg = -0 (truth 0, error -0)\n");
}

// Matrix elements and indexed scalars are compared in the truth file's order,
// under the output CSV's names; the comparison follows the workspace listing
// and comes before the debugger's summary.
TEST(ZqHostRunTruthTest, AttitudeOutputsAreComparedByElementAfterTheWorkspace) {
  RunOptions options = chart(1);
  options.loops = {{"P", "Piii"}, {"bias1", "bias"}, {"K1", "K"}, {"y1", "y"}, {"angle1", "angle"}};
  options.debug = true;
  const std::string input =
      "t,Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,Piii(1,1),Piii(2,1),Piii(1,2),Piii(2,2),bias,"
      "K(1,1),K(2,1),y,angle\n"
      "0,0.001,0.003,0.03,0.01,1.5,-9.7,0.5,1,0,0,1,0,0,0,0,0\n"
      "0.01,0.001,0.003,0.03,0.01,1.4,-9.75,0.45,1,0,0,1,0,0,0,0,0\n";
  const std::string truth =
      "t,K1(2,1),\"P(1,2)\",angle1(1,1)\n"
      "0,1,2,3\n"
      "0.01,-0.5,0.25,2.5\n";
  const RunOutcome r = run_with_truth(options, input, truth);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_EQ(lines.size(), 3u);
  // Columns: t Angolo Atan P11 P21 P12 P22 bias1 K11 K21 y1 angle1.
  const std::vector<std::string> last = split(lines[2], ',');
  ASSERT_EQ(last.size(), 12u);
  const auto value = [&](size_t column) { return *zqhost::parse_double(last[column]); };
  const std::string compared = comparison("K1(2,1)", value(9), -0.5) +
                               comparison("P(1,2)", value(5), 0.25) +
                               comparison("angle1", value(11), 2.5);
  const size_t at = r.err.find(compared);
  ASSERT_NE(at, std::string::npos) << r.err;
  const size_t workspace = r.err.find("angle = ");
  const size_t summary = r.err.find("Chart debugger summary\n");
  ASSERT_NE(workspace, std::string::npos) << r.err;
  ASSERT_NE(summary, std::string::npos) << r.err;
  EXPECT_LT(workspace, at);
  EXPECT_EQ(at + compared.size(), summary);
  EXPECT_GE(r.err.find("(truth"), at);  // no comparison before the workspace's end
}

// Without a t column step k runs at k*dt, and that double is the time the
// truth's row must have: 3*0.1 is 0.30000000000000004, not 0.3.
TEST(ZqHostRunTruthTest, TheTruthsTimeMustBeTheStepsTimeExactly) {
  RunOptions options = chart(2);
  options.dt = 0.1;
  const std::string input = "Rad\n1\n1\n1\n1\n";
  const RunOutcome near = run_with_truth(options, input, "t,Deg\n0.3,57\n");
  EXPECT_EQ(near.status, zqhost::kExitRunError);
  EXPECT_EQ(near.out, "t,Deg\n0,57.2957795\n0.1,57.2957795\n0.2,57.2957795\n" +
                          format_double(3 * 0.1) + ",57.2957795\n");
  EXPECT_EQ(near.err,
            "zq-host: truth column 1 ('t'): no row at t = 0.30000000000000004, the time of the "
            "final step (input line 5)\n");
  const RunOutcome exact = run_with_truth(options, input, "t,Deg\n0.30000000000000004,57\n");
  ASSERT_EQ(exact.status, 0) << exact.err;
  EXPECT_EQ(exact.err, comparison("Deg", 57.2957795, 57.0));
}

// A truth table that cannot be read stops the run before the block is made:
// nothing is printed on the output, and the message names line and column.
TEST(ZqHostRunTruthTest, ATruthThatCannotBeReadStopsTheRunBeforeItStarts) {
  struct Case {
    const char* input;
    const char* truth;
    const char* err;
  };
  const Case cases[] = {
      {"t,Rad\n0,1\n", "t,angle_deg\n0,0\n",
       "zq-host: truth line 1, column 2: unknown column 'angle_deg' (chart 2 outputs: Deg)\n"},
      {"t,Rad\n0,1\n", "t,Rad\n0,0\n",
       "zq-host: truth line 1, column 2: unknown column 'Rad' (chart 2 outputs: Deg)\n"},
      {"t,Rad\n0,1\n", "t,Deg(1,2)\n0,0\n",
       "zq-host: truth line 1, column 2: unknown column 'Deg(1,2)' (chart 2 outputs: Deg)\n"},
      {"t,Rad\n0,1\n", "Deg\n1\n", "zq-host: truth line 1: no column 't'\n"},
      {"t,Rad\n0,1\n", "\nt\n0\n",
       "zq-host: truth line 2: no output column beside 't' (chart 2 outputs: Deg)\n"},
      {"t,Rad\n0,1\n", "t,Deg,Deg(1,1)\n0,1,1\n",
       "zq-host: truth line 1, column 3: duplicate column 'Deg(1,1)'\n"},
      {"t,Rad\n0,1\n", "t,Deg,t\n0,1,0\n",
       "zq-host: truth line 1, column 3: duplicate column 't'\n"},
      {"t,Rad\n0.5,1\n", "t,Deg\n0,x\n0.5,1\n",
       "zq-host: truth line 2, column 2 ('Deg'): 'x' is not a number\n"},
      {"t,Rad\n0.5,1\n", "t,Deg\n0.5\n",
       "zq-host: truth line 2, column 2 ('Deg'): 1 field, expected 2\n"},
      {"t,Rad\n0.5,1\n", "t,Deg\n0.5,1,2\n",
       "zq-host: truth line 2, column 3: 3 fields, expected 2\n"},
      {"t,Rad\n0.5,1\n", "", "zq-host: the truth file has no header line\n"},
      // The input's header is read first: its own errors come before the truth's.
      {"t,Deg\n0,1\n", "t,angle_deg\n",
       "zq-host: input line 1, column 2: unknown column 'Deg' (chart 2 takes: t, Rad)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truth);
    size_t prepared = 0;
    zqhost::RunHooks hooks;
    hooks.prepared = [&](zqhost::MatlabSession&, zqhost::HostBlock&) { ++prepared; };
    const RunOutcome r = run_with_truth(chart(2), c.input, c.truth, hooks);
    EXPECT_EQ(r.status, zqhost::kExitRunError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(prepared, 0u);  // no block was made
  }
}

// Whether the truth has one row at the final step's time is known only once
// the input has ended: the rows are printed, and the message follows the run.
TEST(ZqHostRunTruthTest, ATruthWithoutOneRowAtTheFinalTimeFailsAfterTheRun) {
  struct Case {
    const char* input;
    const char* truth;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"t,Rad\n0,1\n0.5,2\n", "t,Deg\n0,1\n", "t,Deg\n0,57.2957795\n0.5,114.591559\n",
       "zq-host: truth column 1 ('t'): no row at t = 0.5, the time of the final step (input "
       "line 3)\n"},
      {"t,Rad\n0,1\n\n0.5,2\n", "Deg,t\n1,0\n", "t,Deg\n0,57.2957795\n0.5,114.591559\n",
       "zq-host: truth column 2 ('t'): no row at t = 0.5, the time of the final step (input "
       "line 4)\n"},
      {"t,Rad\n0.5,1\n", "t,Deg\n0.5,1\n\n0.5,2\n", "t,Deg\n0.5,57.2957795\n",
       "zq-host: truth line 4, column 1 ('t'): a second row at t = 0.5 (the first is on line 2)\n"},
      {"t,Rad\n", "t,Deg\n0,1\n", "t,Deg\n",
       "zq-host: truth: the input has no rows, so there is no final step to compare\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truth);
    const RunOutcome r = run_with_truth(chart(2), c.input, c.truth);
    EXPECT_EQ(r.status, zqhost::kExitRunError);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(machine_start_count, 0u);
  }
}

// A run that stops at a failed step has no final step: nothing is compared.
TEST(ZqHostRunTruthTest, AFailedStepComparesNothing) {
  zqhost::RunHooks hooks;
  hooks.beforeStep = [](zqhost::HostBlock& block, size_t k) {
    if (k == 1) block.sfcn()->inputPorts[0].signal = nullptr;
  };
  const RunOutcome r =
      run_with_truth(chart(2), "t,Rad\n0,1\n0.5,2\n", "t,Deg\n0,57.2957795\n0.5,114\n", hooks);
  EXPECT_EQ(r.status, zqhost::kExitRunError);
  EXPECT_EQ(r.out, "t,Deg\n0,57.2957795\n");
  EXPECT_EQ(r.err.rfind("zq-host: step at line 3 (t = 0.5): ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("(truth"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // the step's message only
  EXPECT_EQ(machine_start_count, 0u);
}

}  // namespace
