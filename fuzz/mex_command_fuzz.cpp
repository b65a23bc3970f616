// Command-line calls of mexFunction (nlhs >= 0) with argument arrays made from
// the bytes, each sequence of calls run twice: first with no block of the
// model started, then with a started block of some chart.
//
// Input layout:
//   byte 0   the chart of the started block (any chart of the model)
//   byte 1   bit 0 the debugger enabled by default, bit 1 the block in
//            code-generation mode, bit 2 one step before the calls
//   byte 2   number of calls (1 to 4)
//   then per call: nlhs (0..3), nrhs (0..6), whether an empty call passes no
//   argument list, and each argument (mostly command texts first, then any
//   array: every class, complex, sparse, empty, huge, nested, texts with NULs)
//
// Properties: only zqmx::MexError leaves mexFunction, always with a message; a
// refused call leaves no host array alive once its arguments and whatever it
// left in the result slots are destroyed, and the lock count as it was; an
// accepted call's results, once destroyed, leave no host array either and the
// lock count as it was or at zero (sf_mex_unlock); nothing is destroyed twice;
// every result reads whole; after the started block is terminated no block of
// the model is started and the module is unlocked.
//
// And the answers do not depend on a started block: each call answers the
// same with the block started as without it (accepted or refused alike, the
// error's identifier and message byte for byte, and every result slot bit for
// bit: class, size, fields, cells and data). Left out are the calls that the
// debugger's "sf_debug_api" dispatcher runs as a sub-command (a text second
// argument): they act on the model's debugger instance, which exists only
// from the first start to the last stop, so without a started block they do
// nothing and answer nothing. A call the dispatcher takes with any other
// second argument does nothing either way, and is compared.
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "chart_table.h"
#include "debug_recorder.h"
#include "fuzz_arrays.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "machine.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "mx_host.h"

namespace {

using zqfuzz::ByteReader;
using zqhost::MxPtr;

constexpr int kCharts[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

MxPtr make_argument(ByteReader& in, size_t index) {
  const uint8_t kind = in.byte();
  // The first two arguments are texts most of the time (command, sub-command
  // or model name), the third often a chart number; the rest anything.
  static constexpr uint8_t kTextBelow[] = {224, 160, 64, 64};
  static constexpr uint8_t kNumberBelow[] = {240, 208, 192, 128};
  const size_t slot = index < 3 ? index : 3;
  if (kind < kTextBelow[slot]) return zqfuzz::make_text(in);
  if (kind < kNumberBelow[slot]) return zqfuzz::make_number(in);
  return zqfuzz::make_array(in);
}

// What one call answered: refused or not, the error, and an image of every
// result slot (zqfuzz::image).
struct Answer {
  bool debugger = false;  // the debugger's dispatcher runs it as a sub-command
  bool refused = false;
  std::string identifier;
  std::string message;
  std::vector<std::string> results;
};

// Whether the debugger's "sf_debug_api" dispatcher runs a sub-command for a
// call with these arguments: at least two, the first a text that reads as
// "sf_debug_api" into a 32-byte buffer (what a host that sends the command
// sees), the second a text (the sub-command's name).
bool debugger_call(const std::vector<const mxArray*>& prhs, bool noList) {
  if (noList || prhs.size() < 2 || !mxIsChar(prhs[0]) || !mxIsChar(prhs[1])) return false;
  char command[32] = "";
  mxGetString(prhs[0], command, sizeof command);
  command[sizeof command - 1] = '\0';
  return std::strcmp(command, "sf_debug_api") == 0;
}

// One call, its properties checked. `phase` names the phase in messages.
Answer run_call(ByteReader& in, const char* phase, size_t callIndex) {
  const int nlhs = static_cast<int>(in.below(4));
  const size_t nrhs = in.below(7);
  const bool noList = nrhs == 0 && in.flag();

  const size_t liveBefore = zqmx::live_arrays();
  const int lockBefore = zqmx::lock_count();
  const size_t invalidBefore = zqmx::invalid_destroys();

  std::vector<MxPtr> args;
  for (size_t i = 0; i < nrhs; ++i) args.push_back(make_argument(in, i));
  std::vector<const mxArray*> prhs;
  for (const MxPtr& a : args) prhs.push_back(a.get());
  // A host gives at least one result slot; exactly that many, so a write past
  // them is a heap overflow the sanitizer sees.
  const size_t slots = static_cast<size_t>(nlhs > 0 ? nlhs : 1);
  auto plhs = std::make_unique<mxArray*[]>(slots);  // value-initialized: all null

  Answer answer;
  answer.debugger = debugger_call(prhs, noList);
  bool refused = false;
  std::string message;
  try {
    mexFunction(nlhs, plhs.get(), static_cast<int>(nrhs), noList ? nullptr : prhs.data());
  } catch (const zqmx::MexError& error) {
    refused = true;
    message = error.message();
    answer.identifier = error.identifier();
  } catch (const std::exception& error) {
    ZQ_FUZZ_CHECK(false, "%s call %zu: a %s left mexFunction: %s", phase, callIndex,
                  typeid(error).name(), error.what());
  } catch (...) {
    ZQ_FUZZ_CHECK(false, "%s call %zu: an exception that is not a MATLAB error left mexFunction",
                  phase, callIndex);
  }

  if (zqfuzz::tracing()) {
    std::fprintf(stderr, "%s call %zu: nlhs %d, nrhs %zu%s:", phase, callIndex, nlhs, nrhs,
                 noList ? " (no list)" : "");
    for (const MxPtr& a : args) {
      char text[64] = "";
      if (mxIsChar(a.get())) mxGetString(a.get(), text, sizeof text);
      std::fprintf(stderr, " %s'%s'", mxGetClassName(a.get()), text);
    }
    std::fprintf(stderr, " -> %s%s\n", refused ? "refused: " : "accepted", message.c_str());
  }
  ZQ_FUZZ_CHECK(!refused || !message.empty(), "%s call %zu: a MATLAB error without a message",
                phase, callIndex);
  uint64_t digest = 0;
  for (size_t i = 0; i < slots; ++i) {
    digest += zqfuzz::walk(plhs[i]);
    answer.results.push_back(zqfuzz::image(plhs[i]));
    mxDestroyArray(plhs[i]);
    plhs[i] = nullptr;
  }
  (void)digest;
  args.clear();

  ZQ_FUZZ_CHECK(zqmx::invalid_destroys() == invalidBefore,
                "%s call %zu: %zu arrays destroyed that were not alive", phase, callIndex,
                zqmx::invalid_destroys() - invalidBefore);
  ZQ_FUZZ_CHECK(zqmx::live_arrays() == liveBefore,
                "%s call %zu (%s%s): %zu host arrays alive after it, %zu before", phase, callIndex,
                refused ? "refused: " : "accepted", message.c_str(), zqmx::live_arrays(),
                liveBefore);
  if (refused) {
    ZQ_FUZZ_CHECK(zqmx::lock_count() == lockBefore,
                  "%s call %zu (refused: %s): lock count %d after it, %d before", phase, callIndex,
                  message.c_str(), zqmx::lock_count(), lockBefore);
  } else {
    ZQ_FUZZ_CHECK(zqmx::lock_count() == lockBefore || zqmx::lock_count() == 0,
                  "%s call %zu (accepted): lock count %d after it, %d before", phase, callIndex,
                  zqmx::lock_count(), lockBefore);
  }
  answer.refused = refused;
  answer.message = message;
  return answer;
}

std::vector<Answer> run_calls(ByteReader in, size_t count, const char* phase) {
  std::vector<Answer> answers;
  for (size_t k = 0; k < count; ++k) answers.push_back(run_call(in, phase, k));
  return answers;
}

// The answers with the block started against those without it, call by call.
void compare_answers(const std::vector<Answer>& alone, const std::vector<Answer>& started,
                     int chart) {
  ZQ_FUZZ_CHECK(alone.size() == started.size(), "%zu calls, then %zu", alone.size(),
                started.size());
  for (size_t k = 0; k < alone.size(); ++k) {
    const Answer& a = alone[k];
    const Answer& b = started[k];
    ZQ_FUZZ_CHECK(a.debugger == b.debugger, "call %zu read other arguments", k);
    if (a.debugger) continue;
    ZQ_FUZZ_CHECK(a.refused == b.refused,
                  "call %zu %s without a started block and %s with chart %d started: '%s' / '%s'",
                  k, a.refused ? "refused" : "accepted", b.refused ? "refused" : "accepted", chart,
                  a.message.c_str(), b.message.c_str());
    ZQ_FUZZ_CHECK(a.identifier == b.identifier && a.message == b.message,
                  "call %zu: error '%s' '%s' without a started block, '%s' '%s' with chart %d", k,
                  a.identifier.c_str(), a.message.c_str(), b.identifier.c_str(), b.message.c_str(),
                  chart);
    ZQ_FUZZ_CHECK(a.results.size() == b.results.size(), "call %zu: result slots differ", k);
    for (size_t i = 0; i < a.results.size(); ++i) {
      ZQ_FUZZ_CHECK(a.results[i] == b.results[i],
                    "call %zu: result %zu differs with chart %d started (%zu bytes of image, "
                    "then %zu)",
                    k, i, chart, a.results[i].size(), b.results[i].size());
    }
  }
}

using zqfuzz::expect_ok;
using zqfuzz::SessionScope;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int chart = kCharts[in.below(std::size(kCharts))];
  const uint8_t flags = in.byte();
  const size_t calls = 1 + in.below(4);

  const zqfuzz::InputBaseline baseline;
  {
    SessionScope session;
    ZQ_FUZZ_CHECK(machine_is_started() == 0, "a block of the model is started before the calls");
    const std::vector<Answer> alone = run_calls(in, calls, "no block");

    const zqhost::ChartTraits* traits = zqhost::find_chart_ports(chart);
    ZQ_FUZZ_CHECK(traits != nullptr, "no ports for chart %d", chart);
    zqhost::RtwInfoService& rtw = (*session).rtw_info();
    rtw.set_answer_row("expressionable_inputs", std::vector<double>(traits->inputs.size(), 1.0));
    rtw.set_answer_row("reusable_outputs", std::vector<double>(traits->outputs.size(), 1.0));
    std::unique_ptr<zqhost::HostBlock> block =
        zqhost::make_chart_block(chart, &(*session).blocks());
    if (flags & 2) block->set_mode(simModeCodeGen, 1);
    block->sfcn()->sampleTimeValue = -1.0;
    block->sfcn()->outputFlag = 1;
    zqdbg::set_default_enabled((flags & 1) != 0);
    expect_ok(zqhost::set_up(*block), chart, "set-up");
    expect_ok(zqhost::start(*block), chart, "start");
    expect_ok(zqhost::initialize(*block), chart, "initialize");
    if (flags & 4) expect_ok(zqhost::step(*block, 0.0), chart, "step");

    const std::vector<Answer> started = run_calls(in, calls, "started block");
    compare_answers(alone, started, chart);

    zqfuzz::terminate_block(*block, chart);
    zqdbg::set_default_enabled(baseline.debug_default());
  }
  baseline.check();
  return 0;
}
