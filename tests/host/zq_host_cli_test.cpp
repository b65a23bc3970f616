// The zq-host program itself, spawned as a user would run it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "number_text.h"
#include "zq_host_cli_fixture.h"

namespace {

using zqtest::read_file;
using zqtest::source_dir;
using zqtest::split;
using ZqHostCliTest = zqtest::ZqHostCliTest;
namespace fs = std::filesystem;

TEST_F(ZqHostCliTest, RunsAChartFromFileToFile) {
  write("in.csv", "t,Rad\n0,1\n0.5,-0\n");
  ASSERT_EQ(run("run --chart 2 --in " + at("in.csv") + " --out " + at("out.csv")), 0) << err();
  EXPECT_EQ(read_file(dir_ / "out.csv"), "t,Deg\n0,57.2957795\n0.5,-0\n");
  EXPECT_EQ(out(), "");
  EXPECT_EQ(err(), "");
}

TEST_F(ZqHostCliTest, ReadsStandardInputAndWritesStandardOutput) {
  write("in.csv", "Deg\n180\n");
  ASSERT_EQ(run("run --chart 21 --dt 0.5 --loop Rad=Deg < " + at("in.csv")), 0) << err();
  EXPECT_EQ(out(), "t,Rad\n0," + zqhost::format_double(180 * 0.0174532925) + "\n");
}

TEST_F(ZqHostCliTest, DebugPrintsTheDebuggersSummaryAfterTheRun) {
  write("in.csv", "Rad\n1\n2\n");
  ASSERT_EQ(run("run --chart 2 --debug --in " + at("in.csv")), 0) << err();
  EXPECT_EQ(out(), "t,Deg\n0,57.2957795\n0.01,114.591559\n");
  const std::string summary = err();
  EXPECT_EQ(summary.rfind("Chart debugger summary\n", 0), 0u) << summary;
  EXPECT_NE(summary.find("step entries: 2\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("line hits:\n  line -4: 2\n  line 4: 2\n"), std::string::npos) << summary;
  // Without the flag the run says nothing on standard error.
  ASSERT_EQ(run("run --chart 2 --in " + at("in.csv")), 0);
  EXPECT_EQ(err(), "");
}

TEST_F(ZqHostCliTest, RunsTheBundledExample) {
  const fs::path example = source_dir() / "examples" / "angles_rad.csv";
  ASSERT_EQ(run("run --chart 2 --in '" + example.string() + "'"), 0) << err();
  const std::string text = out();
  EXPECT_EQ(text.rfind("t,Deg\n0,0\n0.01,29.99999999", 0), 0u) << text;
  // One output row per input row.
  const std::string input = read_file(example);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            std::count(input.begin(), input.end(), '\n'));
}

// The main job: chart 1 over the tilt manoeuvre with its filter state looped,
// the estimate written to a file and the final step compared with the truth
// after the exported workspace.
TEST_F(ZqHostCliTest, RunsTheTiltExampleAgainstItsTruth) {
  const fs::path examples = source_dir() / "examples";
  ASSERT_EQ(run("run --chart 1 --in '" + (examples / "tilt_manoeuvre.csv").string() +
                "' --truth '" + (examples / "tilt_truth.csv").string() +
                "' --loop P=Piii --loop bias1=bias --loop K1=K --loop y1=y --loop angle1=angle "
                "--out " +
                at("estimate.csv")),
            0)
      << err();
  EXPECT_EQ(out(), "");
  const std::vector<std::string> estimate = split(read_file(dir_ / "estimate.csv"), '\n');
  const std::vector<std::string> truth = split(read_file(examples / "tilt_truth.csv"), '\n');
  ASSERT_EQ(estimate.size(), 601u);
  ASSERT_EQ(truth.size(), 601u);
  ASSERT_EQ(truth[0], "t,angle1,bias1");
  // Columns: t Angolo Atan P11 P21 P12 P22 bias1 K11 K21 y1 angle1.
  const std::vector<std::string> last = split(estimate.back(), ',');
  const std::vector<std::string> expected = split(truth.back(), ',');
  ASSERT_EQ(last.size(), 12u);
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_EQ(zqhost::parse_double(last[0]), zqhost::parse_double(expected[0]));  // the same t
  const auto line = [](const std::string& name, const std::string& value,
                       const std::string& truthText) {
    const double v = *zqhost::parse_double(value);
    const double t = *zqhost::parse_double(truthText);
    return name + " = " + value + " (truth " + zqhost::format_double(t) + ", error " +
           zqhost::format_double(v - t) + ")\n";
  };
  const std::string compared =
      line("angle1", last[11], expected[1]) + line("bias1", last[7], expected[2]);
  const std::string text = err();
  ASSERT_GT(text.size(), compared.size());
  EXPECT_EQ(text.substr(text.size() - compared.size()), compared) << text;
  // The exported workspace comes first: the last step's inputs and its Angolo.
  EXPECT_EQ(text.rfind("Angolo = " + last[1] + "\nPiii = [", 0), 0u) << text;
}

TEST_F(ZqHostCliTest, BadCommandLinesExitTwoWithAMessage) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"", "A subcommand is required"},
      {"run", "--chart is required"},
      {"run --chart two", "--chart"},
      {"run --chart 15", "chart 15 is not carried by the module"},
      {"run --chart 2 --mode fast", "--mode"},
      {"run --chart 2 --loop Deg", "a loop is written OUT=IN, not 'Deg'"},
      {"run --chart 2 --loop Deg=Angle", "--loop: chart 2 has no input 'Angle'"},
      {"run --chart 2 --dt -1", "--dt must be a positive number of seconds"},
      {"run --chart 2 --frobnicate", "--frobnicate"},
      {"walk --chart 2", "subcommand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), 2);
    EXPECT_NE(err().find(c.message), std::string::npos) << err();
    EXPECT_EQ(out(), "");
  }
  EXPECT_EQ(run("run --help"), 0);
  EXPECT_NE(out().find("--loop"), std::string::npos);
  EXPECT_NE(out().find("--truth"), std::string::npos);
}

TEST_F(ZqHostCliTest, RunErrorsExitOne) {
  const std::string missing =
      "zq-host: cannot read '" + (dir_ / "missing.csv").string() + "': No such file or directory\n";
  EXPECT_EQ(run("run --chart 2 --in " + at("missing.csv")), 1);
  EXPECT_EQ(err(), missing);

  write("bad.csv", "Rad,t\n1,0\n2\n");
  EXPECT_EQ(run("run --chart 2 --in " + at("bad.csv")), 1);
  EXPECT_EQ(err(), "zq-host: input line 3, column 2 ('t'): 1 field, expected 2\n");
  EXPECT_EQ(out(), "t,Deg\n0,57.2957795\n");  // the row before it stays printed

  write("in.csv", "t,Rad\n0,1\n");
  EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + " --truth " + at("missing.csv")), 1);
  EXPECT_EQ(err(), missing);
  EXPECT_EQ(out(), "");
}

// --chart and --dt are numbers as the input tables write them: decimal, no
// hexadecimal, no sign '+', blanks (space, tab) around them dropped as around
// a field.
TEST_F(ZqHostCliTest, CommandLineNumbersReadAsTheTablesReadThem) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"--chart 0x2", "--chart: '0x2' is not a chart number"},
      {"--chart +2", "--chart: '+2' is not a chart number"},
      {"--chart 2.5", "--chart: '2.5' is not a chart number"},
      {"--chart two", "--chart: 'two' is not a chart number"},
      {"--chart '2 x'", "--chart: '2 x' is not a chart number"},
      {"--chart 2 --dt 0x10", "--dt: '0x10' is not a number"},
      {"--chart 2 --dt +1", "--dt: '+1' is not a number"},
      {"--chart 2 --dt 1e999", "--dt: '1e999' is not a number"},
      {"--chart 2 --dt ''", "--dt: '' is not a number"},
      {"--chart 2 --dt ' \t'", "--dt: ' \\x09' is not a number"},
      {"--chart ''", "--chart: '' is not a chart number"},
      {"--chart ' '", "--chart: ' ' is not a chart number"},
  };
  write("in.csv", "Rad\n1\n2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run("run " + c.arguments + " --in " + at("in.csv")), 2);
    EXPECT_EQ(err(), "zq-host: " + c.message + "\nRun with --help for more information.\n");
    EXPECT_EQ(out(), "");
  }
  const std::string rows =
      "t,Deg\n0,57.2957795\n0.1," + zqhost::format_double(2 * 57.2957795) + "\n";
  for (const std::string numbers :
       {"--chart 2.0 --dt 1e-1", "--chart ' 2' --dt ' 0.1'", "--chart '2 ' --dt '0.1\t'",
        "--chart '\t 2e0 \t' --dt ' \t1e-1  '"}) {
    SCOPED_TRACE(numbers);
    EXPECT_EQ(run("run " + numbers + " --in " + at("in.csv")), 0) << err();
    EXPECT_EQ(out(), rows);
    EXPECT_EQ(err(), "");
  }
}

// Through a pipe, each row's output arrives before the next row is sent: the
// run writes and flushes a row as soon as its line is in.
TEST_F(ZqHostCliTest, RowsStreamThroughAPipeOneAtATime) {
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    execl(program_.c_str(), program_.c_str(), "run", "--chart", "2", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  std::string pending;
  // One line of the child's output; "" when it closed its output or stayed
  // silent for ten seconds (then the test fails instead of hanging).
  const auto read_line = [&]() -> std::string {
    for (;;) {
      const size_t end = pending.find('\n');
      if (end != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return line;
      }
      pollfd wait{fromChild[0], POLLIN, 0};
      if (poll(&wait, 1, 10000) <= 0) return "";
      char buffer[256];
      const ssize_t count = ::read(fromChild[0], buffer, sizeof buffer);
      if (count <= 0) return "";
      pending.append(buffer, static_cast<size_t>(count));
    }
  };
  const auto send = [&](const std::string& text) {
    ASSERT_EQ(::write(toChild[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  send("t,Rad\n");
  EXPECT_EQ(read_line(), "t,Deg");  // the header before any row is sent
  const double rads[] = {1.0, -0.5, 2.0, 0.25};
  for (size_t k = 0; k < 4; ++k) {
    const std::string t = zqhost::format_double(0.5 * static_cast<double>(k));
    send(t + "," + zqhost::format_double(rads[k]) + "\n");
    EXPECT_EQ(read_line(), t + "," + zqhost::format_double(rads[k] * 57.2957795)) << "row " << k;
  }
  send("2,1\r");  // a line ended by a lone CR is complete at once too
  EXPECT_EQ(read_line(), "2,57.2957795");
  close(toChild[1]);
  EXPECT_EQ(read_line(), "");  // the output ends with the input
  EXPECT_EQ(pending, "");
  close(fromChild[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A truth table too big for the memory the program may use (it is held
// whole): the run says it ran out of memory and exits 1, before any row.
TEST_F(ZqHostCliTest, RunningOutOfMemoryIsReportedWithExitOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  write("in.csv", "Rad\n1\n");
  const std::string old = "t,Deg\n9,9\n";
  // To the standard output, and over a file at --out, which stays as it was
  // with no partial file beside it.
  for (const std::string& outOption : {std::string(), " --out " + at("out.csv")}) {
    SCOPED_TRACE(outOption);
    write("out.csv", old);
    // 30 million rows of 4 bytes: 120 MB of text, several times that in memory.
    EXPECT_EQ(shell("ulimit -v 300000; (echo t,Deg; yes 0,1 | head -n 30000000) | \"$Z\" run "
                    "--chart 2 --in " +
                    at("in.csv") + " --truth /dev/stdin" + outOption),
              1);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(err(), "zq-host: out of memory\n");
    EXPECT_EQ(read_file(dir_ / "out.csv"), old);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
          << entry.path();
    }
  }
#endif
}

// --out must not name a file the run reads: opening it would empty it first.
TEST_F(ZqHostCliTest, OutputOverAnInputIsRefusedAndTheInputKept) {
  const std::string input = "t,Rad\n0,1\n";
  const std::string truth = "t,Deg\n0,57\n";
  write("in.csv", input);
  write("truth.csv", truth);
  const std::string same = (dir_ / "." / "in.csv").string();  // another spelling of the path
  EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + " --out '" + same + "'"), 2);
  EXPECT_NE(err().find("--out '" + same + "' is a file the run reads"), std::string::npos) << err();
  EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + " --truth " + at("truth.csv") + " --out " +
                at("truth.csv")),
            2);
  EXPECT_NE(err().find("is a file the run reads"), std::string::npos) << err();
  EXPECT_EQ(read_file(dir_ / "in.csv"), input);
  EXPECT_EQ(read_file(dir_ / "truth.csv"), truth);
}

}  // namespace
