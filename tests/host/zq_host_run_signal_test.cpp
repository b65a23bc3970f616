// zq-host run over the field correction chart c5, the position differencing
// chart c10 and the zero clamps c30 and c32: a few rows each, the whole
// printed text compared; with --debug, the clamps' summaries show which lines
// each branch took and how many coverage evaluations it made; once as a user
// runs the program on c10.
//
// The expected texts were written by hand from an independent python3
// computation of each chart's lines (IEEE doubles, no fused operations,
// python's math.cos and math.sin), in the form the program prints: the
// shortest text that reads back to the same double, "NaN", "Inf", "-Inf" and
// "-0" for a negative zero.
//   c5:  Cyyy = By * (1 + cos The) - Bz * sin The,
//        Cxxx = Bx * (1 + cos Phi) - Bz * sin Phi
//   c10: Vx = (X - Xo) / 0.1 (and Vy, Vz alike), Xold = X (and Y, Z)
//   c30: y = +0 when u <= 0, else u
//   c32: Wz = +0 when Z <= 0 and W <= 0, else W
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "zq_host_run.h"

namespace {

namespace fs = std::filesystem;

struct ChartRun {
  int chart;
  const char* input;     // the CSV given to the run
  const char* expected;  // what the run prints on stdout
};

const ChartRun kFieldCorrection = {
    5,
    "t,The,Phi,Bx,By,Bz\n"
    "0,0,0,1,2,3\n"
    "0.25,0.1,-0.2,0.5,-1.25,9.5\n"
    // Only The changes: only Cyyy moves. Only Phi changes: only Cxxx moves.
    "0.5,0.3,0,1,2,3\n"
    "0.75,0,0.3,1,2,3\n"
    "1,1.5,-2.5,-30,45,-20\n"
    // A NaN angle spoils its own output only; a NaN Bz spoils both.
    "1.25,NaN,0.4,1,2,3\n"
    "1.5,0.2,0.4,1,2,NaN\n"
    // -0 * 2 less 0 * 0 is -0.
    "1.75,0,0,-0,-0,0\n"
    // Level, an infinite Bz still meets sin 0 = 0 in a product: NaN.
    "2,0,0,1,2,Inf\n",
    "t,Cxxx,Cyyy\n"
    "0,2,4\n"
    "0.25,2.8773919314737024,-3.4421726647423996\n"
    "0.5,2,3.0241123582671934\n"
    "0.75,1.0687758691415874,4\n"
    "1,-17.93513441567112,68.13307380712772\n"
    "1.25,0.7528059670769336,NaN\n"
    "1.5,NaN,NaN\n"
    "1.75,-0,-0\n"
    "2,NaN,NaN\n",
};

const ChartRun kPositionDifference = {
    10,
    "t,X,Y,Z,Xo,Yo,Zo\n"
    // Quotients by 0.1, not products with 10.
    "0,0.3,1,0.7,0,0,0\n"
    "0.25,5,-2.5,3,5,-2.5,3.25\n"
    // Equal infinities give a NaN velocity; the positions pass through as
    // they came, -0 included.
    "0.5,Inf,-0,NaN,Inf,-0,1\n"
    "0.75,1.5,2,-0.001,-0.25,0.125,0.001\n"
    "1,-0,-0,-0,0,0,0\n"
    // The same inputs at another time: the same outputs.
    "7.5,0.3,1,0.7,0,0,0\n",
    "t,Vx,Vy,Vz,Xold,Yold,Zold\n"
    "0,2.9999999999999996,10,6.999999999999999,0.3,1,0.7\n"
    "0.25,0,0,-2.5,5,-2.5,3\n"
    "0.5,NaN,0,NaN,Inf,-0,NaN\n"
    "0.75,17.5,18.75,-0.02,1.5,2,-0.001\n"
    "1,-0,-0,-0,-0,-0,-0\n"
    "7.5,2.9999999999999996,10,6.999999999999999,0.3,1,0.7\n",
};

const ChartRun kZeroClamp = {
    30,
    "t,u\n"
    "0,2.5\n"
    "0.25,-3\n"
    "0.5,0\n"
    "0.75,-0\n"
    "1,NaN\n"
    "1.25,Inf\n"
    "1.5,-Inf\n"
    "1.75,5e-324\n"
    "2,-5e-324\n",
    "t,y\n"
    "0,2.5\n"
    "0.25,0\n"
    "0.5,0\n"
    "0.75,0\n"
    "1,NaN\n"
    "1.25,Inf\n"
    "1.5,0\n"
    "1.75,5e-324\n"
    "2,0\n",
};

// The columns in another order than the input ports (W, Z): each is taken by
// its name.
const ChartRun kWzClamp = {
    32,
    "t,Z,W\n"
    "0,2,-1\n"
    "0.25,-1,3\n"
    "0.5,-1,-1\n"
    "0.75,NaN,-1\n"
    "1,-1,NaN\n"
    "1.25,5,-0\n"
    "1.5,-0,-0\n"
    "1.75,-Inf,-Inf\n"
    "2,0,2.5\n",
    "t,Wz\n"
    "0,-1\n"
    "0.25,3\n"
    "0.5,0\n"
    "0.75,-1\n"
    "1,NaN\n"
    "1.25,-0\n"
    "1.5,0\n"
    "1.75,0\n"
    "2,2.5\n",
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(int chart, const std::string& input, bool debug = false) {
  zqhost::RunOptions options;
  options.chart = chart;
  options.debug = debug;
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = zqhost::run_zq_host(options, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(ZqHostRunSignalTest, EachChartPrintsItsOutputsBitForBit) {
  for (const ChartRun* r : {&kFieldCorrection, &kPositionDifference, &kZeroClamp, &kWzClamp}) {
    SCOPED_TRACE("chart " + std::to_string(r->chart));
    const Outcome outcome = run(r->chart, r->input);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, r->expected);
    // No workspace variable, no message.
    EXPECT_EQ(outcome.err, "");
  }
}

// The debugger's summary after a clamp run. Per step: three events, one
// data-range record per datum, one scope, one consistency check; c30 makes
// two evaluations (function entry, its if), c32 four when Z is above zero or
// NaN (function entry, condition 0, the mcdc and the if) and five otherwise
// (condition 1 as well). Line 4 is reported only on the steps that clamp.
std::string summary(int steps, int dataRanges, int evaluations, int clamped) {
  std::string text = "Chart debugger summary\n";
  auto line = [&text](const char* label, int value) {
    text += std::string(label) + ": " + std::to_string(value) + "\n";
  };
  line("step entries", steps);
  line("function entries", steps);
  line("step exits", steps);
  line("other events", 0);
  line("data-range records", dataRanges);
  line("evaluations", evaluations);
  line("line notices", 3 * steps + clamped);
  line("scopes", steps);
  line("machine registrations", 1);
  line("chart instance registrations", 1);
  line("instance resets", 1);
  line("consistency checks", steps);
  line("consistency faults", 0);
  line("unmatched calls", 0);
  text += "line hits:\n";
  line("  line -6", steps);
  line("  line 3", steps);
  line("  line 4", clamped);
  line("  line 6", steps);
  return text;
}

TEST(ZqHostRunSignalTest, TheClampsDebugSummaryCountsTheBranchesTaken) {
  struct Case {
    const ChartRun* run;
    std::string summary;
  };
  const Case cases[] = {
      // Nine steps, two data, five clamped (-3, 0, -0, -Inf, -5e-324).
      {&kZeroClamp, summary(9, 18, 18, 5)},
      // Nine steps, three data; Z fails its test in three (2, NaN, 5):
      // 3 * 4 + 6 * 5 evaluations; three clamp ((-1,-1), (-0,-0), (-Inf,-Inf)).
      {&kWzClamp, summary(9, 27, 42, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chart " + std::to_string(c.run->chart));
    const Outcome outcome = run(c.run->chart, c.run->input, true);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.run->expected);
    EXPECT_EQ(outcome.err, c.summary);
  }
}

TEST(ZqHostRunSignalTest, AMissingOrForeignColumnNamesTheChartsInputs) {
  struct Case {
    int chart;
    const char* input;
    const char* err;
  };
  const Case cases[] = {
      {5, "t,The,Phi,Bx,By,Bq\n0,1,2,3,4,5\n",
       "zq-host: input line 1, column 6: unknown column 'Bq' (chart 5 takes: t, The, Phi, Bx, "
       "By, Bz)\n"},
      {10, "t,X,Y,Z,Xo,Yo\n0,1,2,3,4,5\n", "zq-host: input line 1: missing input column 'Zo'\n"},
      {30, "t,y\n0,1\n",
       "zq-host: input line 1, column 2: unknown column 'y' (chart 30 takes: t, u)\n"},
      {32, "t,W\n0,1\n", "zq-host: input line 1: missing input column 'Z'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome outcome = run(c.chart, c.input);
    EXPECT_EQ(outcome.status, zqhost::kExitRunError);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ZqHostRunSignalTest, TheProgramRunsThePositionDifferencingChartFromTheCommandLine) {
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zq-host";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  const fs::path dir = fs::temp_directory_path() / ("zq_host_signal_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "in.csv", std::ios::binary) << kPositionDifference.input;
  const std::string command = "'" + program.string() + "' run --chart 10 --in '" +
                              (dir / "in.csv").string() + "' --out '" + (dir / "out.csv").string() +
                              "' >'" + (dir / "stdout").string() + "' 2>'" +
                              (dir / "stderr").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir / "stderr");
  EXPECT_EQ(read_file(dir / "out.csv"), kPositionDifference.expected);
  EXPECT_EQ(read_file(dir / "stdout"), "");
  EXPECT_EQ(read_file(dir / "stderr"), "");
  fs::remove_all(dir);
}

}  // namespace
