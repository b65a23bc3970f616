// The CSV input path through the whole "zq-host run": options chosen by the
// first bytes, then the input table (and a truth table after a NUL). Every
// input is run three times: whole, in chunks as a pipe gives it, and with
// --debug the other way.
//
// Input layout:
//   byte 0   chart: an index into the host's chart table (every chart the
//            module carries)
//   byte 1   bit 0 --debug, bit 1 a truth table, bit 2 a dt byte follows,
//            bit 3 a mode byte follows, bit 4 a bad-loop byte follows, bit 5
//            the data rows are repeated until the input is longer than the
//            host's read block; bits 6-7 the chunk size of the chunked run
//   byte 2   bits 0-2 how many --loop bytes follow; bits 3-7 how far past
//            the read block a repeated input goes
//   [loops]  one byte each: low nibble the output (index in the chart's
//            outputs), high nibble the input (index among the inputs of the
//            output's shape)
//   [dt] [mode] [bad loop]
//   rest     the input CSV; with bit 1 set, the part after the first NUL is the
//            truth table
//
// Properties, of every run: the status is 0, 1 or 2; a status other than 0
// comes with a message of zq-host's own; no run fails inside the host (an
// internal error) and no method of the block fails; no message holds a byte
// a terminal acts on or that hides itself (see control_byte_at); the run
// leaves no host array alive, the lock count, the session and the debugger
// default as they were, destroys no array twice and leaves no block of the
// model started. No step changes output port 0 or an
// input port. Every row written holds the time and the outputs the block's
// ports held after its step, read back to the same bits (a NaN as "NaN"); with
// status 0 there is one row per data row of the input. The chunked run writes
// the same output and messages and ends with the same status as the whole
// one; the run with --debug the other way writes the same output and ends
// with the same status.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "byte_source.h"
#include "chart_table.h"
#include "debug_recorder.h"
#include "fuzz_input.h"
#include "host_block.h"
#include "machine.h"
#include "mx_host.h"
#include "number_text.h"
#include "run_text_checks.h"
#include "zq_host_run.h"

namespace {

using zqhost::ChartData;
using zqhost::ChartTraits;
using zqhost::LoopPair;

// Every chart the module carries, from the host's table.
const std::vector<const ChartTraits*>& charts() {
  static const std::vector<const ChartTraits*> all = [] {
    std::vector<const ChartTraits*> found;
    for (int number = 1; number <= 64; ++number) {
      const ChartTraits* chart = zqhost::find_chart_ports(number);
      if (chart != nullptr && zqhost::module_carries_chart(number)) found.push_back(chart);
    }
    return found;
  }();
  return all;
}

// A loop the chart accepts: an output and an input of the same shape.
bool loop_from_byte(const ChartTraits& chart, uint8_t choice, LoopPair& loop) {
  const ChartData& output = chart.outputs[(choice & 0xF) % chart.outputs.size()];
  std::vector<const ChartData*> fits;
  for (const ChartData& input : chart.inputs) {
    if (input.rows == output.rows && input.cols == output.cols) fits.push_back(&input);
  }
  if (fits.empty()) return false;
  loop = {std::string(output.name), std::string(fits[(choice >> 4) % fits.size()]->name)};
  return true;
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
// Read sizes of the chunked run: bytes one by one, CRLFs and the byte-order
// mark split, and reads that end anywhere in a line.
constexpr size_t kChunks[] = {1, 2, 4, 4093};
// The host's read block (host/line_reader.cpp).
constexpr size_t kReadBlock = 64 * 1024;

// The header line (with its end) and the data rows repeated until the text is
// longer than kReadBlock by `beyond`, so the reader refills inside a row.
std::string repeat_rows(const std::string& text, size_t beyond) {
  size_t body = text.find_first_of("\r\n");
  if (body == std::string::npos) return text;
  body += text.compare(body, 2, "\r\n") == 0 ? 2 : 1;
  if (body == text.size()) return text;
  std::string out = text;
  while (out.size() <= kReadBlock + beyond) out.append(text, body, std::string::npos);
  return out;
}

uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// What the hooks saw: after each step its time and the output ports' values.
struct StepLog {
  size_t width = 0;  // 1 + the outputs' widths
  std::vector<double> values;
  std::vector<uint64_t> before;  // output port 0 and the input ports before the step
};

void snapshot(zqhost::HostBlock& block, std::vector<uint64_t>& into) {
  into.clear();
  for (double value : block.output(0)) into.push_back(bits(value));
  for (int port = 0; port < block.num_inputs(); ++port) {
    for (double value : block.input(port)) into.push_back(bits(value));
  }
}

zqhost::RunHooks logging_hooks(const ChartTraits& chart, StepLog& log) {
  zqhost::RunHooks hooks;
  hooks.beforeStep = [&log](zqhost::HostBlock& block, size_t) { snapshot(block, log.before); };
  hooks.afterStep = [&chart, &log](zqhost::HostBlock& block, size_t step) {
    std::vector<uint64_t> now;
    snapshot(block, now);
    for (size_t i = 0; i < now.size(); ++i) {
      ZQ_FUZZ_CHECK(now[i] == log.before[i],
                    "chart %d: step %zu changed %s (value %zu of port 0 and the inputs)",
                    chart.number, step, i < block.output(0).size() ? "output port 0" : "an input",
                    i);
    }
    log.values.push_back(block.sfcn()->time);
    for (int port = 1; port < block.num_outputs(); ++port) {
      for (double value : block.output(port)) log.values.push_back(value);
    }
  };
  return hooks;
}

// One run, and the properties every run has.
Outcome run_once(const zqhost::RunOptions& options, zqhost::ByteSource& input,
                 const std::string& truthText, const zqhost::RunHooks& hooks, const char* which) {
  const int chart = options.chart;
  std::istringstream truthStream(truthText);
  zqhost::StreamSource truth(truthStream);
  zqhost::RunOptions runOptions = options;
  if (options.truth != nullptr) runOptions.truth = &truth;

  const size_t liveBefore = zqmx::live_arrays();
  const int lockBefore = zqmx::lock_count();
  const size_t invalidBefore = zqmx::invalid_destroys();
  zqmx::Session* const sessionBefore = zqmx::session();
  const bool debugBefore = zqdbg::default_enabled();

  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  try {
    outcome.status = zqhost::run_zq_host(runOptions, input, out, err, hooks);
  } catch (const std::exception& error) {
    ZQ_FUZZ_CHECK(false, "chart %d, %s run: the run threw %s: %s", chart, which,
                  typeid(error).name(), error.what());
  } catch (...) {
    ZQ_FUZZ_CHECK(false, "chart %d, %s run: the run threw something that is no std::exception",
                  chart, which);
  }
  outcome.out = out.str();
  outcome.err = err.str();
  const int status = outcome.status;
  const std::string& errText = outcome.err;
  if (zqfuzz::tracing()) {
    std::fprintf(stderr,
                 "%s run: chart %d, %zu loops, debug %d, truth %d, dt %g, mode %s: status %d\n%s%s",
                 which, chart, options.loops.size(), options.debug ? 1 : 0,
                 options.truth != nullptr ? 1 : 0, options.dt, options.mode.c_str(), status,
                 outcome.out.substr(0, 2000).c_str(), errText.c_str());
  }

  ZQ_FUZZ_CHECK(
      status == zqhost::kExitOk || status == zqhost::kExitRunError || status == zqhost::kExitUsage,
      "chart %d, %s run: exit status %d", chart, which, status);
  // zq-host's messages start their lines (a quoted input holds no line end).
  const auto has_line = [&](const std::string& start) {
    return errText.rfind(start, 0) == 0 || errText.find("\n" + start) != std::string::npos;
  };
  ZQ_FUZZ_CHECK(status == zqhost::kExitOk || has_line("zq-host: "),
                "chart %d, %s run: exit status %d without a message of its own\n%s", chart, which,
                status, errText.c_str());
  ZQ_FUZZ_CHECK(!has_line("zq-host: internal error: "),
                "chart %d, %s run: the run failed inside the host\n%s", chart, which,
                errText.c_str());
  // The host's block fits its chart in every way, so no method of the block
  // fails: a failing method is a fault of the module, or an exception of the
  // host's kind that the module let out of a step.
  for (const char* method :
       {"set-up (method 111): ", "start (method 117): ", "initialize (method 102): ",
        "step at line ", "terminate (method 107): "}) {
    ZQ_FUZZ_CHECK(!has_line(std::string("zq-host: ") + method),
                  "chart %d, %s run: a method of the block failed\n%s", chart, which,
                  errText.c_str());
  }
  const size_t control = zqfuzz::control_byte_at(errText);
  ZQ_FUZZ_CHECK(control == std::string::npos,
                "chart %d, %s run: a byte a terminal acts on at offset %zu of the messages: %s\n%s",
                chart, which, control, zqfuzz::hex_near(errText, control).c_str(), errText.c_str());
  ZQ_FUZZ_CHECK(zqmx::live_arrays() == liveBefore,
                "chart %d, %s run: %zu host arrays alive after the run, %zu before (status %d)\n%s",
                chart, which, zqmx::live_arrays(), liveBefore, status, errText.c_str());
  ZQ_FUZZ_CHECK(zqmx::lock_count() == lockBefore,
                "chart %d, %s run: lock count %d after the run, %d before", chart, which,
                zqmx::lock_count(), lockBefore);
  ZQ_FUZZ_CHECK(zqmx::invalid_destroys() == invalidBefore,
                "chart %d, %s run: the run destroyed %zu arrays that were not alive", chart, which,
                zqmx::invalid_destroys() - invalidBefore);
  ZQ_FUZZ_CHECK(zqmx::session() == sessionBefore, "chart %d, %s run: the run left another session",
                chart, which);
  ZQ_FUZZ_CHECK(zqdbg::default_enabled() == debugBefore,
                "chart %d, %s run: the run changed the debugger default", chart, which);
  ZQ_FUZZ_CHECK(machine_is_started() == 0,
                "chart %d, %s run: a block of the model is still started", chart, which);
  return outcome;
}

// The rows written are the steps the hooks saw, value for value; with status
// 0 there is one per data row of the input.
void check_rows(const ChartTraits& chart, const Outcome& run, const StepLog& log,
                const std::string& inputText) {
  const size_t steps = log.width == 0 ? 0 : log.values.size() / log.width;
  std::vector<std::string_view> lines;
  std::string_view rest = run.out;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    ZQ_FUZZ_CHECK(end != std::string_view::npos, "chart %d: the output's last line has no end",
                  chart.number);
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  if (run.status == zqhost::kExitOk) {
    ZQ_FUZZ_CHECK(!lines.empty() && lines[0].rfind("t,", 0) == 0,
                  "chart %d: a run that ended well wrote no header", chart.number);
    const size_t expected = zqfuzz::data_rows(inputText);
    ZQ_FUZZ_CHECK(lines.size() - 1 == expected && steps == expected,
                  "chart %d: %zu data rows in, %zu steps, %zu rows out", chart.number, expected,
                  steps, lines.size() - 1);
  }
  ZQ_FUZZ_CHECK(lines.size() <= steps + 1, "chart %d: %zu rows out after %zu steps", chart.number,
                lines.empty() ? 0 : lines.size() - 1, steps);
  for (size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string_view> fields = zqfuzz::split_fields(lines[row]);
    ZQ_FUZZ_CHECK(fields.size() == log.width, "chart %d: row %zu has %zu fields, not %zu",
                  chart.number, row, fields.size(), log.width);
    for (size_t i = 0; i < fields.size(); ++i) {
      const double held = log.values[(row - 1) * log.width + i];
      const std::string text(fields[i]);
      const std::optional<double> read = zqhost::parse_double(fields[i]);
      ZQ_FUZZ_CHECK(zqfuzz::output_spelling(fields[i]) && read.has_value(),
                    "chart %d: row %zu, field %zu is '%s'", chart.number, row, i + 1, text.c_str());
      const bool same = std::isnan(held) ? text == "NaN" : bits(*read) == bits(held);
      ZQ_FUZZ_CHECK(same,
                    "chart %d: row %zu, field %zu is '%s', the port held %a (%016llx) after the "
                    "step",
                    chart.number, row, i + 1, text.c_str(), held,
                    static_cast<unsigned long long>(bits(held)));
    }
  }
}

void check_same(const ChartTraits& chart, const Outcome& a, const Outcome& b, const char* what,
                bool errToo) {
  ZQ_FUZZ_CHECK(a.status == b.status, "chart %d: status %d, %d %s", chart.number, a.status,
                b.status, what);
  ZQ_FUZZ_CHECK(a.out == b.out, "chart %d: the output differs %s\n%s\n--- against ---\n%s",
                chart.number, what, a.out.substr(0, 3000).c_str(), b.out.substr(0, 3000).c_str());
  ZQ_FUZZ_CHECK(!errToo || a.err == b.err,
                "chart %d: the messages differ %s\n%s\n--- against ---\n%s", chart.number, what,
                a.err.c_str(), b.err.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::ByteReader in(data, size);
  const ChartTraits& chart = *charts()[in.below(charts().size())];
  const uint8_t flags = in.byte();
  const uint8_t loopByte = in.byte();

  zqhost::RunOptions options;
  options.chart = chart.number;
  options.debug = (flags & 1) != 0;
  for (int i = 0; i < (loopByte & 7); ++i) {
    LoopPair loop;
    if (loop_from_byte(chart, in.byte(), loop)) options.loops.push_back(loop);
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
  if (flags & 32) inputText = repeat_rows(inputText, (loopByte >> 3) * 131u);
  // run_once gives each run a truth stream of its own over truthText.
  std::istringstream noTruthText;
  zqhost::StreamSource noTruth(noTruthText);
  if (withTruth) options.truth = &noTruth;

  // Whole, as from a file: the hooks log every step.
  StepLog log;
  log.width = 1;
  for (const ChartData& output : chart.outputs) log.width += static_cast<size_t>(output.width());
  std::istringstream wholeText(inputText);
  zqhost::StreamSource whole(wholeText);
  const Outcome first = run_once(options, whole, truthText, logging_hooks(chart, log), "whole");
  check_rows(chart, first, log, inputText);

  // As a pipe gives it: lines, CRLFs and the byte-order mark cross reads, and
  // the output is flushed before waits.
  ChunkSource chunked(inputText, kChunks[flags >> 6]);
  const Outcome piped = run_once(options, chunked, truthText, {}, "chunked");
  check_same(chart, first, piped, "fed in chunks", true);

  // The debugger on or off changes the messages (its summary), never the rows.
  zqhost::RunOptions flipped = options;
  flipped.debug = !options.debug;
  std::istringstream againText(inputText);
  zqhost::StreamSource again(againText);
  const Outcome other = run_once(flipped, again, truthText, {}, "debug flipped");
  check_same(chart, first, other, "with --debug the other way", false);
  return 0;
}
