// A run whose output fails: the first write that fails stops the steps at
// once, the message names the output and the cause, the block is terminated,
// and nothing more is written after the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>

#include "machine.h"
#include "mx_host.h"
#include "zq_host_run.h"

namespace {

// Takes `room` bytes, then fails with ENOSPC as a full disk does: the part of
// a write that fits, then the error. Counts the writes it was asked for.
class FillingSink : public zqhost::ByteSink {
 public:
  explicit FillingSink(size_t room) : room_(room) {}
  void write(const char* data, size_t size) override {
    ++writes;
    const size_t taken = std::min(size, room_ - taken_.size());
    taken_.append(data, taken);
    if (taken < size) throw zqhost::OutputError::from_errno("the test sink", ENOSPC);
  }
  void flush() override {}
  const std::string& taken() const { return taken_; }
  size_t writes = 0;

 private:
  size_t room_;
  std::string taken_;
};

TEST(ZqHostRunOutputTest, TheFirstFailedWriteStopsTheRun) {
  const size_t longRows = 100000;  // far more than one buffer of output
  std::string longInput = "t,Rad\n";
  for (size_t k = 0; k < longRows; ++k) longInput += "0,1\n";
  const std::string full = "zq-host: cannot write the test sink: No space left on device\n";
  struct Case {
    const char* what;
    std::string input;
    size_t room;
    std::string err;
    size_t steps;  // how many the run made; 0: fewer than the input's rows
    bool debug;
  };
  const Case cases[] = {
      {"a long run, nothing taken", longInput, 0, full, 0, false},
      {"a long run, 100 bytes taken", longInput, 100, full, 0, false},
      {"a long run with the debugger", longInput, 100, full, 0, true},
      {"the flush before a bad row's message", "t,Rad\n0,1\n1\n", 0,
       full + "zq-host: input line 3, column 2 ('Rad'): 1 field, expected 2\n", 1, false},
      {"the final flush", "t,Rad\n0,1\n0.5,1\n", 10, full, 2, false},
  };
  std::string expected = "t,Deg\n";
  for (size_t k = 0; k < longRows; ++k) expected += "0,57.2957795\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqhost::RunOptions options;
    options.chart = 2;
    options.debug = c.debug;
    size_t steps = 0;
    zqhost::RunHooks hooks;
    hooks.afterStep = [&](zqhost::HostBlock&, size_t) { ++steps; };
    std::istringstream input(c.input);
    zqhost::StreamSource source(input);
    FillingSink sink(c.room);
    std::ostringstream err;
    EXPECT_EQ(zqhost::run_zq_host(options, source, sink, err, hooks), zqhost::kExitRunError);
    const std::string message = err.str();
    EXPECT_EQ(message.substr(0, c.err.size()), c.err);
    if (!c.debug) {
      EXPECT_EQ(message, c.err);
    }
    if (c.steps == 0) {
      EXPECT_GT(steps, 0u);
      EXPECT_LT(steps, longRows / 2);
    } else {
      EXPECT_EQ(steps, c.steps);
    }
    EXPECT_EQ(sink.writes, 1u);  // none after the failure
    EXPECT_EQ(sink.taken(), expected.substr(0, c.room));
    EXPECT_EQ(machine_start_count, 0u);  // terminated
    EXPECT_EQ(machine_debug_instance, nullptr);
    EXPECT_EQ(zqmx::lock_count(), 0);
  }
}

}  // namespace
