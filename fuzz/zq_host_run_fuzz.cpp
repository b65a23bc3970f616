// The CSV input path through the whole "zq-host run": options chosen by the
// first bytes, then the input table (and a truth table after a NUL).
//
// Input layout:
//   byte 0   chart: 2, 1, 23, 22, 28, then a few more of the model's charts
//   byte 1   bit 0 --debug, bit 1 a truth table, bit 2 a dt byte follows,
//            bit 3 a mode byte follows, bit 4 a bad-loop byte follows, bit 5
//            the input comes in chunks of 1 to 4 bytes (bits 6-7) per read
//   byte 2   which of the chart's valid --loop pairs are given (one bit each)
//   [dt] [mode] [bad loop]
//   rest     the input CSV; with bit 1 set, the part after the first NUL is the
//            truth table
//
// Properties: the status is 0, 1 or 2; a status other than 0 comes with a
// message of zq-host's own, no run fails inside the host (an internal
// error), no message holds a raw CR; the run leaves no host array alive, the lock count, the
// session and the debugger default as they were, destroys no array twice and leaves no block of the
// model started.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "byte_source.h"
#include "debug_recorder.h"
#include "fuzz_input.h"
#include "machine.h"
#include "mx_host.h"
#include "zq_host_run.h"

namespace {

using zqhost::LoopPair;

struct ChartCase {
  int chart;
  std::vector<LoopPair> loops;  // pairs the chart accepts
};

const std::vector<ChartCase>& chart_cases() {
  static const std::vector<LoopPair> attitude = {
      {"P", "Piii"}, {"bias1", "bias"}, {"K1", "K"}, {"y1", "y"}, {"angle1", "angle"}};
  static const std::vector<LoopPair> velocity = {
      {"P", "Piii"}, {"bias1", "bias"}, {"K1", "K"}, {"y1", "y"}, {"Vx", "vxk"}};
  static const std::vector<ChartCase> cases = {
      {2, {{"Deg", "Rad"}}},
      {1, attitude},
      {23, velocity},
      {22, {{"AX", "ax"}, {"AY", "ay"}, {"AZ", "az"}}},
      {28, {{"VX", "U"}, {"VY", "V"}, {"VZ", "W"}}},
      {16, {{"Rad", "Deg"}}},
      {6, attitude},
      {29, velocity},
      {31, {{"U", "Vx"}, {"V", "Vy"}, {"W", "Vz"}}},
      {5, {{"Cxxx", "Bx"}}},
      {10, {{"Xold", "Xo"}, {"Yold", "Yo"}, {"Zold", "Zo"}}},
      {30, {{"y", "u"}}},
      {32, {{"Wz", "W"}}},
  };
  return cases;
}

// Loops the options check refuses: unknown names, shapes that differ, an
// input fed twice.
const LoopPair kBadLoops[] = {
    {"P", "bias"}, {"nope", "Piii"}, {"Angolo", "nope"}, {"", ""}, {"bias1", "bias"},
};

// A pipe's way of giving bytes: at most `chunk` per read, and every third
// readiness query answered "not ready".
class ChunkSource : public zqhost::ByteSource {
 public:
  ChunkSource(std::string_view text, size_t chunk)
      : ByteSource("the chunked input"), text_(text), chunk_(chunk) {}
  bool read(char* buffer, size_t size, size_t& count) override {
    count = std::min({size, chunk_, text_.size() - at_});
    std::copy_n(text_.data() + at_, count, buffer);
    at_ += count;
    return true;
  }
  bool ready() override { return ++queries_ % 3 != 0; }

 private:
  std::string_view text_;
  size_t chunk_;
  size_t at_ = 0;
  size_t queries_ = 0;
};

constexpr double kDts[] = {0.01, 0.001, 1.0, 0.0, -0.01, 1e-300, 1e300, 0.1};
const char* const kModes[] = {"normal", "codegen", "external", "bogus"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::ByteReader in(data, size);
  const std::vector<ChartCase>& cases = chart_cases();
  const ChartCase& chart = cases[in.below(cases.size())];
  const uint8_t flags = in.byte();
  const uint8_t loopMask = in.byte();

  zqhost::RunOptions options;
  options.chart = chart.chart;
  options.debug = (flags & 1) != 0;
  for (size_t i = 0; i < chart.loops.size() && i < 8; ++i) {
    if ((loopMask >> i) & 1) options.loops.push_back(chart.loops[i]);
  }
  if (flags & 4) {
    const uint8_t b = in.byte();
    options.dt = b < 240 ? kDts[b % std::size(kDts)] : std::numeric_limits<double>::quiet_NaN();
  }
  if (flags & 8) options.mode = kModes[in.below(std::size(kModes))];
  if (flags & 16) options.loops.push_back(kBadLoops[in.below(std::size(kBadLoops))]);

  const std::string_view rest = in.rest();
  std::string inputText(rest);
  std::string truthText;
  const bool withTruth = (flags & 2) != 0;
  if (withTruth) {
    const size_t nul = rest.find('\0');
    if (nul != std::string_view::npos) {
      inputText = std::string(rest.substr(0, nul));
      truthText = std::string(rest.substr(nul + 1));
    }
  }
  // With bit 5 the input arrives as a pipe gives it: a few bytes per read,
  // and now and then not ready, so lines, CRLFs and the byte-order mark cross
  // reads and the output is flushed before waits.
  ChunkSource chunked(inputText, (flags >> 6) + 1);
  std::istringstream whole(inputText);
  zqhost::StreamSource stream(whole);
  zqhost::ByteSource& input = (flags & 32) ? static_cast<zqhost::ByteSource&>(chunked)
                                           : static_cast<zqhost::ByteSource&>(stream);
  std::istringstream truth(truthText);
  zqhost::StreamSource truthSource(truth);
  if (withTruth) options.truth = &truthSource;

  const size_t liveBefore = zqmx::live_arrays();
  const int lockBefore = zqmx::lock_count();
  const size_t invalidBefore = zqmx::invalid_destroys();
  zqmx::Session* const sessionBefore = zqmx::session();
  const bool debugBefore = zqdbg::default_enabled();

  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  try {
    status = zqhost::run_zq_host(options, input, out, err);
  } catch (const std::exception& error) {
    ZQ_FUZZ_CHECK(false, "chart %d: the run threw %s: %s", chart.chart, typeid(error).name(),
                  error.what());
  } catch (...) {
    ZQ_FUZZ_CHECK(false, "chart %d: the run threw something that is no std::exception",
                  chart.chart);
  }
  if (zqfuzz::tracing()) {
    std::fprintf(stderr, "chart %d, %zu loops, debug %d, truth %d, dt %g, mode %s: status %d\n%s%s",
                 chart.chart, options.loops.size(), options.debug ? 1 : 0, withTruth ? 1 : 0,
                 options.dt, options.mode.c_str(), status, out.str().c_str(), err.str().c_str());
  }

  ZQ_FUZZ_CHECK(
      status == zqhost::kExitOk || status == zqhost::kExitRunError || status == zqhost::kExitUsage,
      "chart %d: exit status %d", chart.chart, status);
  // zq-host's messages start their lines (a quoted input holds no line end).
  const std::string errText = err.str();
  const auto has_line = [&](const std::string& start) {
    return errText.rfind(start, 0) == 0 || errText.find("\n" + start) != std::string::npos;
  };
  ZQ_FUZZ_CHECK(status == zqhost::kExitOk || has_line("zq-host: "),
                "chart %d: exit status %d without a message of its own\n%s", chart.chart, status,
                errText.c_str());
  ZQ_FUZZ_CHECK(!has_line("zq-host: internal error: "),
                "chart %d: the run failed inside the host\n%s", chart.chart, errText.c_str());
  ZQ_FUZZ_CHECK(errText.find('\r') == std::string::npos, "chart %d: a raw CR in a message\n%s",
                chart.chart, errText.c_str());
  ZQ_FUZZ_CHECK(zqmx::live_arrays() == liveBefore,
                "chart %d: %zu host arrays alive after the run, %zu before (status %d)\n%s",
                chart.chart, zqmx::live_arrays(), liveBefore, status, err.str().c_str());
  ZQ_FUZZ_CHECK(zqmx::lock_count() == lockBefore,
                "chart %d: lock count %d after the run, %d before", chart.chart, zqmx::lock_count(),
                lockBefore);
  ZQ_FUZZ_CHECK(zqmx::invalid_destroys() == invalidBefore,
                "chart %d: the run destroyed %zu arrays that were not alive", chart.chart,
                zqmx::invalid_destroys() - invalidBefore);
  ZQ_FUZZ_CHECK(zqmx::session() == sessionBefore, "chart %d: the run left another session",
                chart.chart);
  ZQ_FUZZ_CHECK(zqdbg::default_enabled() == debugBefore,
                "chart %d: the run changed the debugger default", chart.chart);
  ZQ_FUZZ_CHECK(machine_is_started() == 0, "chart %d: a block of the model is still started",
                chart.chart);
  return 0;
}
