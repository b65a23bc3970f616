// The zq-host program's input side, spawned as a user would run it: files that
// cannot be read, reads that fail part-way, lines that never end, paths and
// text that would act on the terminal, and the command line's usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zq_host_cli_fixture.h"

namespace {

using ZqHostCliInputTest = zqtest::ZqHostCliTest;
namespace fs = std::filesystem;

const std::string kTooLong = ": longer than 1048576 bytes, the longest line read\n";

// A directory opens but cannot be read: the message names it and the cause.
TEST_F(ZqHostCliInputTest, ADirectoryAsInputOrTruthIsNamedWithTheCause) {
  fs::create_directory(dir_ / "tables");
  write("in.csv", "t,Rad\n0,1\n");
  const std::string tables = "'" + (dir_ / "tables").string() + "'";
  struct Case {
    std::string arguments;
    std::string err;
  };
  const Case cases[] = {
      {"--in " + tables, "zq-host: input line 1: reading " + tables + " failed: Is a directory\n"},
      {"--in " + at("in.csv") + " --truth " + tables,
       "zq-host: truth line 1: reading " + tables + " failed: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run("run --chart 2 " + c.arguments), 1);
    EXPECT_EQ(err(), c.err);
    EXPECT_EQ(out(), "");
  }
}

// A real I/O error part-way: the master side of a pseudo-terminal whose slave
// was closed gives what the slave wrote, then EIO. The rows before the failed
// read stay written; the message names the line reached and the cause.
TEST_F(ZqHostCliInputTest, AReadThatFailsPartWayNamesTheLineAndTheCause) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  cfmakeraw(&mode);  // the bytes pass as written
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
  const std::string rows = "t,Rad\n0,1\n0.5,-0\n1,";
  ASSERT_EQ(::write(slave, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  ::close(slave);
  const int status = run("run --chart 2 0<&" + std::to_string(master));
  ::close(master);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out(), "t,Deg\n0,57.2957795\n0.5,-0\n");
  EXPECT_EQ(err(),
            "zq-host: input line 4: reading the standard input failed: Input/output error\n");
}

// A line that never ends is refused once it passes the bound, with its number,
// before the memory grows: under a limit of the address space an unbounded
// line would run out of memory instead.
TEST_F(ZqHostCliInputTest, ALineThatNeverEndsIsRefusedWithinTheBound) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";  // AddressSanitizer needs more address space than a limit leaves
#else
  const std::string limit = "ulimit -v 300000; ";
#endif
  write("in.csv", "Rad\n1\n");
  struct Case {
    std::string command;
    std::string out;
    std::string err;
  };
  const std::string program = "\"$Z\" run --chart 2 ";
  const Case cases[] = {
      {program + "--in /dev/zero", "", "zq-host: input line 1" + kTooLong},
      {program + "--in " + at("in.csv") + " --truth /dev/zero", "",
       "zq-host: truth line 1" + kTooLong},
      {"(printf 't,Rad\\n0,1\\n0.5,'; cat /dev/zero) | " + program, "t,Deg\n0,57.2957795\n",
       "zq-host: input line 3" + kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(shell(limit + c.command), 1);
    EXPECT_EQ(out(), c.out);
    EXPECT_EQ(err(), c.err);
  }
}

// A path in a message is quoted and escaped as a field is: an ESC in a
// directory's name reaches the terminal as \x1B, and the path is never cut.
TEST_F(ZqHostCliInputTest, PathsInMessagesAreEscaped) {
  const fs::path odd = dir_ / "no\x1B[2Jdir";
  fs::create_directory(odd);
  write("no\x1B[2Jdir/in.csv", "t,Rad\n0,1\n");
  const std::string shown = "'" + dir_.string() + "/no\\x1B[2Jdir";
  const std::string given = "'" + odd.string();
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"--in " + given + "/x.csv'", 1,
       "zq-host: cannot read " + shown + "/x.csv': No such file or directory\n"},
      {"--in " + given + "/in.csv' --truth " + given + "/x.csv'", 1,
       "zq-host: cannot read " + shown + "/x.csv': No such file or directory\n"},
      {"--in " + given + "'", 1,
       "zq-host: input line 1: reading " + shown + "' failed: Is a directory\n"},
      {"--in " + given + "/in.csv' --out " + given + "/in.csv'", 2,
       "zq-host: --out: --out " + shown +
           "/in.csv' is a file the run reads\n"
           "Run with --help for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(run("run --chart 2 " + c.arguments), c.status);
    EXPECT_EQ(err(), c.err);
    EXPECT_EQ(out(), "");
  }
  EXPECT_EQ(zqtest::read_file(odd / "in.csv"), "t,Rad\n0,1\n");
}

// U+FEFF is skipped only as the input's first character; anywhere else a
// message shows it escaped, so that a name holding it does not read as the
// name without it.
TEST_F(ZqHostCliInputTest, AByteOrderMarkPastTheStartIsShownEscaped) {
  write("good.csv", "t,Rad\n0,1\n");
  struct Case {
    std::string input;
    std::string truth;  // "": none
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFt,Rad\n0,1\n\xEF\xBB\xBF"
       "0.5,2\n",
       "", "t,Deg\n0,57.2957795\n",
       "zq-host: input line 3, column 1 ('t'): '\\xEF\\xBB\\xBF0.5' is not a number\n"},
      {"t,R\xEF\xBB\xBF"
       "ad\n0,1\n",
       "", "",
       "zq-host: input line 1, column 2: unknown column 'R\\xEF\\xBB\\xBF"
       "ad' (chart 2 takes: t, Rad)\n"},
      {"t,Rad\n0,1\n",
       "t,\xEF\xBB\xBF"
       "Deg\n0,57\n",
       "",
       "zq-host: truth line 1, column 2: unknown column '\\xEF\\xBB\\xBF"
       "Deg' (chart 2 outputs: Deg)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    write("in.csv", c.input);
    write("truth.csv", c.truth);
    const std::string truth = c.truth.empty() ? "" : " --truth " + at("truth.csv");
    EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + truth), 1);
    EXPECT_EQ(out(), c.out);
    EXPECT_EQ(err(), c.err);
  }
}

// Every line of a usage error from the option parser starts "zq-host: "; the
// pointer to --help follows. What the parser echoes of a refused argument is
// escaped as quoted texts are; a text the program quoted itself is kept.
TEST_F(ZqHostCliInputTest, ParserUsageErrorsCarryTheProgramsName) {
  struct Case {
    std::string arguments;
    std::string line;
  };
  const Case cases[] = {
      {"", "A subcommand is required"},
      {"run", "--chart is required"},
      {"run --chart 2 --frobnicate", "The following argument was not expected: --frobnicate"},
      {"run --chart 2 --mode fast", "--mode: fast not in {normal,codegen,external}"},
      {"run --chart 2 --in", "--in: 1 required TEXT missing"},
      {"run --chart 2 --mode \"$(printf 'fa\\033[2Jst')\"",
       "--mode: fa\\x1B[2Jst not in {normal,codegen,external}"},
      {"run --chart 2 \"$(printf -- '--fro\\342\\200\\250b')\"",
       "The following argument was not expected: --fro\\xE2\\x80\\xA8b"},
      {"run --chart \"$(printf 't\\tw\\\\o')\"", "--chart: 't\\x09w\\\\o' is not a chart number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), 2);
    EXPECT_EQ(err(), "zq-host: " + c.line + "\nRun with --help for more information.\n");
    EXPECT_EQ(out(), "");
  }
}

}  // namespace
