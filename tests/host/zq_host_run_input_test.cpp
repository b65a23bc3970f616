// zq-host run's input as it arrives: times that must not run backwards, line
// ends, a byte-order mark, quoted input in messages, streaming with the output
// flushed before the run waits, and running out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "byte_source.h"
#include "machine.h"
#include "mx_host.h"
#include "number_text.h"
#include "zq_host_run.h"

namespace {

using zqhost::format_double;
using zqhost::RunOptions;

// The bytes of a text a few at a time (a pipe from a slow producer): every
// read gives at most `chunk` bytes, and the source is "not ready" before each
// read, so the run flushes its output every time it reads.
class TrickleSource : public zqhost::ByteSource {
 public:
  TrickleSource(std::string text, size_t chunk)
      : ByteSource("the trickle"), text_(std::move(text)), chunk_(chunk) {}
  bool read(char* buffer, size_t size, size_t& count) override {
    if (onRead) onRead(at_);
    count = std::min({size, chunk_, text_.size() - at_});
    std::copy_n(text_.data() + at_, count, buffer);
    at_ += count;
    return true;
  }
  bool ready() override { return false; }
  // Called as every read starts, with the number of bytes given so far.
  std::function<void(size_t)> onRead;

 private:
  std::string text_;
  size_t chunk_;
  size_t at_ = 0;
};

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

RunOutcome run_source(const RunOptions& options, zqhost::ByteSource& source,
                      const zqhost::RunHooks& hooks = {}) {
  std::ostringstream out, err;
  const int status = zqhost::run_zq_host(options, source, out, err, hooks);
  return {status, out.str(), err.str()};
}

// After a run, whatever stopped it: no started block, no debugger instance,
// the module unlocked.
void expect_terminated() {
  EXPECT_EQ(machine_start_count, 0u);
  EXPECT_EQ(machine_debug_instance, nullptr);
  EXPECT_EQ(zqmx::lock_count(), 0);
}

RunOptions chart(int number) {
  RunOptions options;
  options.chart = number;
  return options;
}

// Each case runs from a stream read whole and from a source that gives one
// byte, then three bytes, at a time (lines, CRLFs and the byte-order mark then
// cross reads); all three must give the same outcome.
void expect_outcome(const RunOptions& options, const std::string& input, int status,
                    const std::string& out, const std::string& err) {
  std::istringstream whole(input);
  zqhost::StreamSource stream(whole);
  TrickleSource bytes(input, 1), threes(input, 3);
  for (zqhost::ByteSource* source :
       {static_cast<zqhost::ByteSource*>(&stream), static_cast<zqhost::ByteSource*>(&bytes),
        static_cast<zqhost::ByteSource*>(&threes)}) {
    const RunOutcome r = run_source(options, *source);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    expect_terminated();
  }
}

std::string deg(double rad) {
  return format_double(rad * 57.2957795);
}

// A time that is not finite, or smaller than the row before's, stops the run
// at its line; equal times (-0 and 0 among them) are allowed.
TEST(ZqHostRunInputTest, TimeIsFiniteAndNeverRunsBackwards) {
  struct Case {
    const char* input;
    int status;
    std::string out;
    std::string err;
  };
  const std::string header = "t,Deg\n";
  const Case cases[] = {
      {"t,Rad\n0,1\nNaN,2\n", 1, header + "0," + deg(1) + "\n",
       "zq-host: input line 3, column 1 ('t'): 'NaN' is not a finite time\n"},
      {"Rad,t\n1,nan\n", 1, header,
       "zq-host: input line 2, column 2 ('t'): 'nan' is not a finite time\n"},
      {"t,Rad\nInf,1\n", 1, header,
       "zq-host: input line 2, column 1 ('t'): 'Inf' is not a finite time\n"},
      {"t,Rad\n-inf,1\n", 1, header,
       "zq-host: input line 2, column 1 ('t'): '-inf' is not a finite time\n"},
      {"t,Rad\n0.5,1\n\n0.25,2\n", 1, header + "0.5," + deg(1) + "\n",
       "zq-host: input line 4, column 1 ('t'): t = 0.25 comes before the previous row's t = 0.5 "
       "(time does not run backwards)\n"},
      {"t,Rad\n0,1\n-5e-324,2\n", 1, header + "0," + deg(1) + "\n",
       "zq-host: input line 3, column 1 ('t'): t = -5e-324 comes before the previous row's t = 0 "
       "(time does not run backwards)\n"},
      // Above the first row's time but below the row before's.
      {"t,Rad\n0,1\n1,2\n0.5,3\n", 1, header + "0," + deg(1) + "\n1," + deg(2) + "\n",
       "zq-host: input line 4, column 1 ('t'): t = 0.5 comes before the previous row's t = 1 "
       "(time does not run backwards)\n"},
      {"t,Rad\n0.5,1\n0.5,2\n0.75,3\n", 0,
       header + "0.5," + deg(1) + "\n0.5," + deg(2) + "\n0.75," + deg(3) + "\n", ""},
      {"t,Rad\n0,1\n-0,2\n0,3\n", 0,
       header + "0," + deg(1) + "\n-0," + deg(2) + "\n0," + deg(3) + "\n", ""},
      {"t,Rad\n-2,1\n-1,2\n", 0, header + "-2," + deg(1) + "\n-1," + deg(2) + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    expect_outcome(chart(2), c.input, c.status, c.out, c.err);
  }
}

// LF, CRLF and lone CR each end a line (a CRLF once), the last line needs no
// end, and a byte-order mark at the very start is skipped; the line numbers in
// messages count lines so ended.
TEST(ZqHostRunInputTest, LineEndsAndTheByteOrderMark) {
  const std::string rows = "t,Deg\n0," + deg(1) + "\n0.5," + deg(2) + "\n";
  const std::string badLine3 = "zq-host: input line 3, column 2 ('Rad'): 'x' is not a number\n";
  const std::string badLine5 = "zq-host: input line 5, column 2 ('Rad'): 'x' is not a number\n";
  const std::string firstRow = "t,Deg\n0," + deg(1) + "\n";
  struct Case {
    std::string input;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"t,Rad\n0,1\n0.5,2\n", 0, rows, ""},
      {"t,Rad\r\n0,1\r\n0.5,2\r\n", 0, rows, ""},
      {"t,Rad\r0,1\r0.5,2\r", 0, rows, ""},
      {"t,Rad\r\n0,1\r0.5,2\n", 0, rows, ""},
      {"t,Rad\n0,1\n0.5,2", 0, rows, ""},
      {"\xEF\xBB\xBFt,Rad\r\n0,1\r\n0.5,2", 0, rows, ""},
      {"\xEF\xBB\xBF\nt,Rad\n0,1\n0.5,2\n", 0, rows, ""},
      {"t,Rad\r\n0,1\r\n0.5,x\r\n", 1, firstRow, badLine3},
      {"t,Rad\r0,1\r0.5,x\r", 1, firstRow, badLine3},
      // CR CR is two line ends and LF CR too: a blank line between.
      {"t,Rad\r\r0,1\n\r0.5,x\n", 1, firstRow, badLine5},
      {"t,Rad\r\n\r\n0,1\r\n\r\n0.5,x", 1, firstRow, badLine5},
      // Only the start of the input may carry the mark; elsewhere it is shown
      // escaped, so that 'Rad' with the mark does not read as 'Rad'.
      {"\xEF\xBB\xBFt,\xEF\xBB\xBFRad\n", 1, "",
       "zq-host: input line 1, column 2: unknown column '\\xEF\\xBB\\xBFRad' (chart 2 takes: t, "
       "Rad)\n"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFt,Rad\n", 1, "",
       "zq-host: input line 1, column 1: unknown column '\\xEF\\xBB\\xBFt' (chart 2 takes: t, "
       "Rad)\n"},
      {"t,Rad\n0,1\n\xEF\xBB\xBF"
       "0.5,2\n",
       1, firstRow,
       "zq-host: input line 3, column 1 ('t'): '\\xEF\\xBB\\xBF0.5' is not a number\n"},
      // The header on a later line is not the start of the input either.
      {"\n\xEF\xBB\xBFt,Rad\n0,1\n", 1, "",
       "zq-host: input line 2, column 1: unknown column '\\xEF\\xBB\\xBFt' (chart 2 takes: t, "
       "Rad)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    expect_outcome(chart(2), c.input, c.status, c.out, c.err);
  }
}

// A truth file reads its lines and mark the same way.
TEST(ZqHostRunInputTest, TheTruthFileReadsLineEndsAndTheMarkAlike) {
  for (const std::string truth : {"\xEF\xBB\xBFt,Deg\r\n0,1\r\n0.5,114\r\n", "t,Deg\r0,1\r0.5,114",
                                  "\xEF\xBB\xBFt,Deg\n0.5,114\n"}) {
    SCOPED_TRACE(truth);
    std::istringstream in("t,Rad\n0,1\n0.5,2\n"), truthIn(truth);
    std::ostringstream out, err;
    zqhost::StreamSource truthSource(truthIn);
    RunOptions options = chart(2);
    options.truth = &truthSource;
    ASSERT_EQ(zqhost::run_zq_host(options, in, out, err), 0) << err.str();
    const double value = 2 * 57.2957795;
    EXPECT_EQ(err.str(), "Deg = " + format_double(value) + " (truth 114, error " +
                             format_double(value - 114.0) + ")\n");
  }
}

// A field or a name from the input is quoted cut to 40 bytes with a mark, and
// with its control bytes escaped, in the message that names it.
TEST(ZqHostRunInputTest, QuotedInputIsCutAndEscapedInMessages) {
  const std::string longField(512 * 1024, '7');  // across reads, within a line's bound
  const std::string longName(300, 'R');
  struct Case {
    std::string input;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"t,Rad\n0,1x" + longField + "\n", "t,Deg\n",
       "zq-host: input line 2, column 2 ('Rad'): '1x" + std::string(38, '7') +
           "'... (cut from 524290 bytes) is not a number\n"},
      {"t," + longName + "\n0,1\n", "",
       "zq-host: input line 1, column 2: unknown column '" + std::string(40, 'R') +
           "'... (cut from 300 bytes) (chart 2 takes: t, Rad)\n"},
      {"t,Rad\n0,\x1B[2J\x07\n", "t,Deg\n",
       "zq-host: input line 2, column 2 ('Rad'): '\\x1B[2J\\x07' is not a number\n"},
      {"t,Rad\n0,1\\2\xFF\n", "t,Deg\n",
       "zq-host: input line 2, column 2 ('Rad'): '1\\\\2\\xFF' is not a number\n"},
      {"t,R\tad\n", "",
       "zq-host: input line 1, column 2: unknown column 'R\\x09ad' (chart 2 takes: t, Rad)\n"},
      // A long name that is the input's keeps the mark where a row's error
      // names its column.
      {"t,Rad(" + std::string(50, '0') + "1,1)\n0,x\n", "t,Deg\n",
       "zq-host: input line 2, column 2 ('Rad(" + std::string(36, '0') +
           "'... (cut from 58 bytes)): 'x' is not a number\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err.substr(0, 80));
    std::istringstream in(c.input);
    zqhost::StreamSource source(in);
    const RunOutcome r = run_source(chart(2), source);
    EXPECT_EQ(r.status, zqhost::kExitRunError);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Each row is stepped and written as soon as its line is complete: when the
// run reads again, the rows of every complete line before are on the output.
TEST(ZqHostRunInputTest, RowsReachTheOutputBeforeTheRunWaitsForMore) {
  const std::string input = "t,Rad\n0,1\n0.25,2\n0.5,3\n";
  TrickleSource source(input, 1);
  std::ostringstream out, err;
  size_t checked = 0;
  source.onRead = [&](size_t read) {
    // The rows of every line complete in the bytes given so far.
    const std::string before = input.substr(0, read);
    const size_t lines = static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::string text = out.str();
    const size_t written = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // The header is written once the input's header is read and the block set up.
    EXPECT_EQ(written, lines) << "after " << read << " bytes: " << text;
    ++checked;
  };
  ASSERT_EQ(zqhost::run_zq_host(chart(2), source, out, err), 0) << err.str();
  EXPECT_EQ(checked, input.size() + 1);  // and the read that found the end
  EXPECT_EQ(out.str(), "t,Deg\n0," + deg(1) + "\n0.25," + deg(2) + "\n0.5," + deg(3) + "\n");
}

// Running out of memory is reported as such, with exit 1; the rows computed
// so far stay printed and the block is terminated.
TEST(ZqHostRunInputTest, OutOfMemoryIsReportedAndTheBlockTerminated) {
  std::istringstream in("Rad\n1\n2\n3\n");
  std::ostringstream out, err;
  zqhost::RunHooks hooks;
  hooks.beforeStep = [](zqhost::HostBlock&, size_t k) {
    if (k == 2) throw std::bad_alloc();
  };
  EXPECT_EQ(zqhost::run_zq_host(chart(2), in, out, err, hooks), zqhost::kExitRunError);
  EXPECT_EQ(out.str(), "t,Deg\n0," + deg(1) + "\n0.01," + deg(2) + "\n");
  EXPECT_EQ(err.str(), "zq-host: out of memory\n");
  expect_terminated();
}

// The bytes of a text, then a read that fails with `error`.
class FailingSource : public zqhost::ByteSource {
 public:
  FailingSource(std::string name, std::string text, int error)
      : ByteSource(std::move(name)), text_(std::move(text)), failure_(error) {}
  bool read(char* buffer, size_t size, size_t& count) override {
    if (at_ == text_.size()) {
      error_ = failure_;
      return false;
    }
    count = std::min(size, text_.size() - at_);
    std::copy_n(text_.data() + at_, count, buffer);
    at_ += count;
    return true;
  }
  bool ready() override { return true; }

 private:
  std::string text_;
  size_t at_ = 0;
  int failure_;
};

// Input or a truth table that cannot be read further stops the run like a bad
// row: the message names the source, the line reached and the cause; the rows
// before stay printed, the block is terminated.
TEST(ZqHostRunInputTest, AReadErrorStopsTheRunAfterTheRowsBefore) {
  struct Case {
    const char* input;
    const char* truth;  // nullptr: no truth table
    int error;
    std::string out;
    const char* err;
  };
  const Case cases[] = {
      // The input fails inside its fourth line, after two rows.
      {"t,Rad\n0,1\n0.5,2\n0.7", nullptr, EIO, "t,Deg\n0," + deg(1) + "\n0.5," + deg(2) + "\n",
       "zq-host: input line 4: reading 'in.csv' failed: Input/output error\n"},
      // Its first read fails: the header is line 1.
      {"", nullptr, EISDIR, "", "zq-host: input line 1: reading 'in.csv' failed: Is a directory\n"},
      // The truth table is read whole before the run: no row is written.
      {"t,Rad\n0,1\n", "t,Deg\n0,57\n", EIO, "",
       "zq-host: truth line 3: reading 'truth.csv' failed: Input/output error\n"},
      {"t,Rad\n0,1\n", "", EISDIR, "",
       "zq-host: truth line 1: reading 'truth.csv' failed: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    FailingSource input("'in.csv'", c.input, c.error);
    std::istringstream whole(c.input);
    zqhost::StreamSource goodInput(whole);
    FailingSource truth("'truth.csv'", c.truth != nullptr ? c.truth : "", c.error);
    RunOptions options = chart(2);
    if (c.truth != nullptr) options.truth = &truth;
    const RunOutcome r =
        c.truth != nullptr ? run_source(options, goodInput) : run_source(options, input);
    EXPECT_EQ(r.status, zqhost::kExitRunError);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    expect_terminated();
  }
}

}  // namespace
