// The simulation-state restore (method 145) of a started block, from states
// mutated from a valid one (method 144 after a step), from raw cells the
// host's "chart_simctx_high2raw" is made to answer, and from states that
// another block saved (of another chart, or of the same one).
//
// Input layout:
//   byte 0   the chart (any chart of the model)
//   byte 1   bit 0 the debugger enabled by default, bit 1 a simulation-state
//            setting byte follows (the host may forbid save and restore),
//            bit 2 a first restore gives the activity flag the value of a
//            byte (read after the first step's inputs)
//   byte 2   the case (mod 10): 0-3 the valid state mutated, 4-5 a raw cell
//            answered by the conversion, 6 any array as the state, 7 the
//            valid state (then a byte: odd gives every double new values),
//            8 the state another block saved (its chart, then its inputs),
//            9 as 8, then a byte: odd gives this chart's values under the
//            other chart's checksum, even the other's values under this one's
//   byte 3   how many input values the first step gets, then the values
//   then what the case reads: mutations, or the raw cell, or the array
//
// Properties: the restore returns a result (a MATLAB error or an error status
// is fine) and a failure has a message; it leaves the state it was given as it
// was; once the states made here are destroyed no host array is alive beyond
// what was before and the lock count is as it was; the block still steps,
// saves its state and terminates cleanly.
// What the block holds after the restore, read back through its output ports
// and a save, is bit for bit what the raw cell the conversion answered gives
// (restore_expectation.h): a refused entry leaves the entries before it
// written and itself, the entries after it and the activity flag as they
// were; a refused conversion or raw form changes nothing. The restore is taken
// exactly when every entry is; a refused entry's message names its datum.
// A state whose checksum is not this chart's (saved from another chart) is
// never taken. Restoring a state this chart saved (this block's, with new
// values of the same class and size, or another block's of the same chart)
// succeeds and saves back the same bytes.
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
#include "restore_expectation.h"
#include "session_functions.h"

namespace {

using zqfuzz::ByteReader;
using zqhost::MxPtr;

constexpr int kCharts[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

constexpr mxClassID kOtherClasses[] = {mxSINGLE_CLASS, mxINT8_CLASS,   mxUINT8_CLASS,
                                       mxINT32_CLASS,  mxUINT64_CLASS, mxLOGICAL_CLASS,
                                       mxCHAR_CLASS,   mxDOUBLE_CLASS};

using zqfuzz::expect_ok;
using zqfuzz::SessionScope;

// An array of the same dimensions as `like` in another class (or complex, or
// with its dimensions swapped), its data from the bytes.
MxPtr reshaped(ByteReader& in, const mxArray* like) {
  // Only for what a valid state holds: small dense arrays. Anything else (a
  // sparse array whose dimensions are huge, an array made by an earlier
  // mutation) is replaced by any array instead.
  if (mxIsSparse(like) || mxIsCell(like) || mxIsStruct(like) ||
      mxGetNumberOfDimensions(like) != 2 || mxGetM(like) > 16 || mxGetN(like) > 16) {
    return zqfuzz::make_array(in);
  }
  std::vector<mwSize> dims(mxGetDimensions(like),
                           mxGetDimensions(like) + mxGetNumberOfDimensions(like));
  const uint8_t how = in.byte();
  mxClassID id = mxDOUBLE_CLASS;
  mxComplexity complexity = mxREAL;
  switch (how % 4) {
    case 0:
      id = kOtherClasses[in.below(std::size(kOtherClasses))];
      break;
    case 1:
      complexity = mxCOMPLEX;
      break;
    case 2:
      std::swap(dims[0], dims[1]);
      break;
    default: {
      MxPtr sparse(mxCreateSparse(dims[0], dims[1], 1, mxREAL));
      mxGetPr(sparse.get())[0] = zqfuzz::interesting_double(in);
      return sparse;
    }
  }
  MxPtr array(mxCreateNumericArray(dims.size(), dims.data(), id, complexity));
  const size_t bytes = mxGetNumberOfElements(array.get()) * mxGetElementSize(array.get());
  for (void* part : {mxGetData(array.get()), mxGetImagData(array.get())}) {
    if (part == nullptr) continue;
    if (id == mxDOUBLE_CLASS) {
      auto* d = static_cast<double*>(part);
      for (size_t i = 0; i < bytes / sizeof(double); ++i) d[i] = zqfuzz::interesting_double(in);
    } else {
      auto* b = static_cast<unsigned char*>(part);
      for (size_t i = 0; i < bytes; ++i) b[i] = in.byte();
    }
  }
  return array;
}

// The same class and size with new values: a restore that should be taken.
MxPtr revalued(ByteReader& in, const mxArray* like) {
  MxPtr array(mxDuplicateArray(like));
  if (mxIsDouble(array.get()) && !mxIsComplex(array.get()) && !mxIsSparse(array.get())) {
    double* d = mxGetPr(array.get());
    for (size_t i = 0; i < mxGetNumberOfElements(array.get()); ++i) {
      d[i] = zqfuzz::interesting_double(in);
    }
  } else if (mxIsUint8(array.get()) && mxGetNumberOfElements(array.get()) > 0) {
    static_cast<uint8_t*>(mxGetData(array.get()))[0] = in.byte();
  }
  return array;
}

// Every real double value of a high-level state given new values in place.
void revalue_doubles(ByteReader& in, mxArray* state) {
  mxArray* values = mxGetField(state, 0, "values");
  if (values == nullptr || !mxIsStruct(values)) return;
  for (int f = 0; f < mxGetNumberOfFields(values); ++f) {
    mxArray* value = mxGetFieldByNumber(values, 0, f);
    if (value == nullptr || !mxIsDouble(value) || mxIsComplex(value) || mxIsSparse(value)) {
      continue;
    }
    double* d = mxGetPr(value);
    for (size_t i = 0; i < mxGetNumberOfElements(value); ++i) d[i] = zqfuzz::interesting_double(in);
  }
}

// A new value for one slot of a state: another array, a reshaped or revalued
// copy of what it held, or nothing.
mxArray* new_value(ByteReader& in, const mxArray* old) {
  const uint8_t how = in.byte();
  if (old == nullptr || how < 64) return zqfuzz::make_array(in).release();
  if (how < 128) return reshaped(in, old).release();
  if (how < 240) return revalued(in, old).release();
  return nullptr;
}

void replace_field(mxArray* s, int field, mxArray* value) {
  mxDestroyArray(mxGetFieldByNumber(s, 0, field));
  mxSetFieldByNumber(s, 0, field, value);
}

void replace_cell(mxArray* c, size_t i, mxArray* value) {
  mxDestroyArray(mxGetCell(c, i));
  mxSetCell(c, i, value);
}

// Mutates a high-level state {chartChecksum, values{...}} in place, or swaps
// it for an array that holds it.
void mutate_state(ByteReader& in, MxPtr& state) {
  const size_t count = 1 + in.below(4);
  for (size_t k = 0; k < count; ++k) {
    mxArray* s = state.get();
    const bool isState = mxIsStruct(s) && mxGetNumberOfElements(s) == 1;
    mxArray* values = isState ? mxGetField(s, 0, "values") : nullptr;
    const bool hasValues =
        values != nullptr && mxIsStruct(values) && mxGetNumberOfElements(values) == 1;
    const uint8_t op = in.byte();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        // One stored value.
        if (!hasValues || mxGetNumberOfFields(values) == 0) break;
        const int f = static_cast<int>(in.below(static_cast<size_t>(mxGetNumberOfFields(values))));
        replace_field(values, f, new_value(in, mxGetFieldByNumber(values, 0, f)));
        break;
      }
      case 3: {
        // The checksum: one word changed, or another array.
        if (!isState) break;
        const int f = mxGetFieldNumber(s, "chartChecksum");
        if (f < 0) break;
        mxArray* checksum = mxGetFieldByNumber(s, 0, f);
        if (in.flag() && checksum != nullptr && mxIsDouble(checksum) &&
            mxGetNumberOfElements(checksum) == 4) {
          mxGetPr(checksum)[in.below(4)] = zqfuzz::interesting_double(in);
        } else {
          replace_field(s, f, zqfuzz::make_array(in).release());
        }
        break;
      }
      case 4: {
        // "values" as a whole.
        if (!isState) break;
        const int f = mxGetFieldNumber(s, "values");
        if (f >= 0) replace_field(s, f, zqfuzz::make_array(in).release());
        break;
      }
      case 5: {
        // A field more, in the state or in its values.
        mxArray* target = hasValues && in.flag() ? values : (isState ? s : nullptr);
        if (target == nullptr) break;
        static constexpr const char* kNames[] = {"extra", "values", "Angolo", "zz",
                                                 "chartChecksum"};
        const int f = mxAddField(target, kNames[in.below(std::size(kNames))]);
        if (f >= 0) replace_field(target, f, zqfuzz::make_array(in).release());
        break;
      }
      case 6: {
        // The state inside a cell or a 1x2 struct array.
        if (in.flag()) {
          MxPtr cell(mxCreateCellMatrix(1, 1 + in.below(2)));
          mxSetCell(cell.get(), 0, state.release());
          state = std::move(cell);
        } else if (isState) {
          const int nfields = mxGetNumberOfFields(s);
          std::vector<const char*> names;
          for (int f = 0; f < nfields; ++f) names.push_back(mxGetFieldNameByNumber(s, f));
          MxPtr pair(mxCreateStructMatrix(1, 2, nfields, names.data()));
          for (int f = 0; f < nfields; ++f) {
            mxSetFieldByNumber(pair.get(), 0, f, mxDuplicateArray(mxGetFieldByNumber(s, 0, f)));
            mxSetFieldByNumber(pair.get(), 1, f, mxDuplicateArray(mxGetFieldByNumber(s, 0, f)));
          }
          state = std::move(pair);
        }
        break;
      }
      default: {
        // Every stored value given new values of its own class and size.
        if (!hasValues) break;
        for (int f = 0; f < mxGetNumberOfFields(values); ++f) {
          const mxArray* old = mxGetFieldByNumber(values, 0, f);
          if (old != nullptr) replace_field(values, f, revalued(in, old).release());
        }
        break;
      }
    }
  }
}

// A raw cell from the values of a valid state (in their order), then mutated:
// entries replaced or emptied, entries more or fewer, or no cell at all.
MxPtr make_raw(ByteReader& in, const mxArray* state) {
  const mxArray* values = mxGetField(state, 0, "values");
  const size_t n = values != nullptr ? static_cast<size_t>(mxGetNumberOfFields(values)) : 0;
  const uint8_t shape = in.byte();
  if (shape >= 240) return zqfuzz::make_array(in);  // anything at all
  size_t entries = n;
  if (shape >= 200) entries = in.below(n + 3);
  MxPtr raw(in.flag() ? mxCreateCellMatrix(entries, 1) : mxCreateCellMatrix(1, entries));
  for (size_t i = 0; i < entries; ++i) {
    const mxArray* valid = i < n ? mxGetFieldByNumber(values, 0, static_cast<int>(i)) : nullptr;
    mxSetCell(raw.get(), i, valid != nullptr ? mxDuplicateArray(valid) : nullptr);
  }
  const size_t mutations = in.below(4);
  for (size_t k = 0; k < mutations && entries > 0; ++k) {
    const size_t i = in.below(entries);
    if (in.byte() < 32) {
      // An entry that is a cell holding the entry.
      MxPtr nested(mxCreateCellMatrix(1, 1));
      mxSetCell(nested.get(), 0, mxDuplicateArray(mxGetCell(raw.get(), i)));
      replace_cell(raw.get(), i, nested.release());
    } else {
      replace_cell(raw.get(), i, new_value(in, mxGetCell(raw.get(), i)));
    }
  }
  return raw;
}

// The conversion "chart_simctx_high2raw" as the restore meets it: the
// session's own, or the answer a case puts in its place, with a copy of what
// it answered kept for working out what the block must hold.
struct RecordedConversion {
  zqmx::MatlabFunction inner;
  bool called = false;
  MxPtr answered;  // null: it raised an error or answered nothing
};

zqmx::MatlabFunction recording(RecordedConversion& record) {
  return [&record](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
    record.called = true;
    record.answered.reset();
    record.inner(nlhs, plhs, nrhs, prhs);  // a MATLAB error leaves from here
    if (nlhs >= 1 && plhs[0] != nullptr) record.answered.reset(mxDuplicateArray(plhs[0]));
  };
}

// The state a block of another chart (or another block of the same chart)
// saves after one step with inputs from the bytes; the block is terminated.
MxPtr state_of_other_block(ByteReader& in, SessionScope& session, int chart) {
  std::unique_ptr<zqhost::HostBlock> other = zqhost::make_chart_block(chart, &(*session).blocks());
  other->sfcn()->sampleTimeValue = -1.0;
  other->sfcn()->outputFlag = 1;
  expect_ok(zqhost::set_up(*other), chart, "set-up of the other block");
  expect_ok(zqhost::start(*other), chart, "start of the other block");
  expect_ok(zqhost::initialize(*other), chart, "initialize of the other block");
  for (int port = 0; port < other->num_inputs(); ++port) {
    for (double& v : other->input(port)) v = zqfuzz::interesting_double(in);
  }
  expect_ok(zqhost::step(*other, 0.0), chart, "step of the other block");
  zqhost::StateResult saved = zqhost::get_sim_state(*other);
  expect_ok(saved.result, chart, "saving the other block's state");
  expect_ok(zqhost::terminate(*other), chart, "terminate of the other block");
  // What a Kalman chart exports at its terminate is the other block's: gone.
  (*session).clear_workspaces();
  return std::move(saved.state);
}

bool same_bits(const mxArray* a, const mxArray* b) {
  return zqfuzz::image(a) == zqfuzz::image(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int chart = kCharts[in.below(std::size(kCharts))];
  const uint8_t flags = in.byte();
  const uint8_t setting = (flags & 2) != 0 ? in.byte() : 3;
  const unsigned restoreCase = in.byte() % 10;

  const zqfuzz::InputBaseline baseline;
  {
    SessionScope session;
    const zqhost::ChartTraits* traits = zqhost::find_chart_ports(chart);
    ZQ_FUZZ_CHECK(traits != nullptr, "no ports for chart %d", chart);
    std::unique_ptr<zqhost::HostBlock> block =
        zqhost::make_chart_block(chart, &(*session).blocks());
    block->sfcn()->sampleTimeValue = -1.0;
    block->sfcn()->outputFlag = 1;
    zqdbg::set_default_enabled((flags & 1) != 0);
    expect_ok(zqhost::set_up(*block), chart, "set-up");
    expect_ok(zqhost::start(*block), chart, "start");
    expect_ok(zqhost::initialize(*block), chart, "initialize");

    // The first step's inputs, port by port.
    size_t values = in.below(32);
    for (int port = 0; port < block->num_inputs(); ++port) {
      for (double& v : block->input(port)) {
        if (values == 0) break;
        v = zqfuzz::interesting_double(in);
        --values;
      }
    }
    expect_ok(zqhost::step(*block, 0.0), chart, "step");

    RecordedConversion conversion;
    conversion.inner = zqhost::make_sfprivate_function(*session);
    (*session).set_subcommand("sfprivate", "chart_simctx_high2raw", recording(conversion));

    // With bit 2 a first restore gives the activity flag a value from the
    // bytes, so that a later refused restore has a flag to keep.
    if ((flags & 4) != 0) {
      zqhost::StateResult first = zqhost::get_sim_state(*block);
      expect_ok(first.result, chart, "saving the state");
      mxArray* firstValues = mxGetField(first.state.get(), 0, "values");
      mxArray* flag = mxGetFieldByNumber(firstValues, 0, mxGetNumberOfFields(firstValues) - 1);
      static_cast<uint8_t*>(mxGetData(flag))[0] = in.byte();
      expect_ok(zqhost::set_sim_state(*block, first.state.get()), chart, "setting the flag");
      conversion.called = false;
      conversion.answered.reset();
    }

    const size_t liveBefore = zqmx::live_arrays();
    int lockBefore = zqmx::lock_count();
    zqhost::StateResult saved = zqhost::get_sim_state(*block);
    expect_ok(saved.result, chart, "saving the state");
    ZQ_FUZZ_CHECK(saved.state != nullptr && mxIsStruct(saved.state.get()),
                  "chart %d: the saved state is not a struct", chart);
    const std::vector<std::string> portsBefore = zqfuzz::port_images(*block);
    const mxArray* ownChecksum = mxGetField(saved.state.get(), 0, "chartChecksum");

    MxPtr state;
    MxPtr raw;
    bool sameChart = false;  // case 8: the other block runs this chart too
    if (restoreCase < 4) {
      state.reset(mxDuplicateArray(saved.state.get()));
      mutate_state(in, state);
    } else if (restoreCase < 6) {
      state.reset(mxDuplicateArray(saved.state.get()));
      raw = make_raw(in, saved.state.get());
      const uint8_t answer = in.byte();
      const mxArray* answered = raw.get();
      if (answer < 16) {
        conversion.inner = zqhost::failing_function("no conversion");
      } else {
        conversion.inner = [answered, answer](int nlhs, mxArray* plhs[], int, mxArray*[]) {
          // Sometimes no answer at all.
          if (nlhs >= 1 && answer >= 32) plhs[0] = mxDuplicateArray(answered);
        };
      }
    } else if (restoreCase == 6) {
      state = zqfuzz::make_array(in);
    } else if (restoreCase == 7) {
      // The state just saved, or with every double given new values of the
      // same size (the flag kept): both must be taken and saved back as given.
      state.reset(mxDuplicateArray(saved.state.get()));
      if (in.flag()) revalue_doubles(in, state.get());
    } else {
      // A state another block saved: of another chart (or of this one), as
      // it is (case 8), or this chart's values under the other chart's
      // checksum, or the other chart's values under this one's (case 9).
      const int otherChart = kCharts[in.below(std::size(kCharts))];
      sameChart = otherChart == chart;
      state = state_of_other_block(in, session, otherChart);
      // Every block's terminate unlocks the module fully, the other's too.
      lockBefore = zqmx::lock_count();
      if (restoreCase == 9) {
        const bool ownValues = in.flag();
        MxPtr mixed(mxDuplicateArray(ownValues ? saved.state.get() : state.get()));
        const mxArray* checksum =
            mxGetField(ownValues ? state.get() : saved.state.get(), 0, "chartChecksum");
        replace_field(mixed.get(), mxGetFieldNumber(mixed.get(), "chartChecksum"),
                      mxDuplicateArray(checksum));
        state = std::move(mixed);
      }
    }
    // Whether the state carries a checksum other than this chart's: a state
    // saved from another chart, which no restore may take.
    const mxArray* givenChecksum =
        state != nullptr && mxIsStruct(state.get()) && mxGetNumberOfElements(state.get()) == 1
            ? mxGetField(state.get(), 0, "chartChecksum")
            : nullptr;
    const bool foreign = givenChecksum != nullptr && !same_bits(givenChecksum, ownChecksum);

    if (setting != 3) block->set_sim_state_setting(setting & 15u);
    MxPtr givenCopy(mxDuplicateArray(state.get()));
    zqhost::MethodResult restored;
    try {
      restored = zqhost::set_sim_state(*block, state.get());
    } catch (const std::exception& error) {
      ZQ_FUZZ_CHECK(false, "chart %d: the restore threw %s: %s", chart, typeid(error).name(),
                    error.what());
    } catch (...) {
      ZQ_FUZZ_CHECK(false, "chart %d: the restore threw something that is no MATLAB error", chart);
    }
    block->set_sim_state_setting(3);
    if (zqfuzz::tracing()) {
      std::fprintf(stderr, "chart %d, case %u, setting %u%s: %s\n", chart, restoreCase,
                   setting & 15u, foreign ? ", foreign checksum" : "",
                   restored.ok() ? "restored" : restored.failure().c_str());
    }
    ZQ_FUZZ_CHECK(restored.ok() || !restored.failure().empty(),
                  "chart %d: a failed restore without a message (case %u)", chart, restoreCase);
    ZQ_FUZZ_CHECK(same_bits(state.get(), givenCopy.get()),
                  "chart %d: the restore changed the state it was given (case %u)", chart,
                  restoreCase);

    // What the block must hold now, from what it held and what the
    // conversion answered; read back through the ports and a save.
    zqfuzz::RestoreExpectation expected =
        zqfuzz::expect_restore(*traits, saved.state.get(), portsBefore,
                               conversion.called ? conversion.answered.get() : nullptr);
    ZQ_FUZZ_CHECK(
        restored.ok() == expected.accepted, "chart %d: the restore %s (case %u): %s", chart,
        restored.ok() ? "was taken, but must be refused" : "was refused, but must be taken",
        restoreCase, restored.failure().c_str());
    if (!expected.refusedName.empty() && !expected.refusedEntryMissing) {
      const std::string quoted = "'" + expected.refusedName + "'";
      ZQ_FUZZ_CHECK(restored.failure().find(quoted) != std::string::npos,
                    "chart %d: the refused restore does not name %s: %s", chart, quoted.c_str(),
                    restored.failure().c_str());
    }
    if (foreign) {
      ZQ_FUZZ_CHECK(!restored.ok(),
                    "chart %d: a state saved from another chart was taken (case %u)", chart,
                    restoreCase);
    }
    const std::vector<std::string> portsAfter = zqfuzz::port_images(*block);
    for (size_t p = 0; p < portsAfter.size(); ++p) {
      ZQ_FUZZ_CHECK(portsAfter[p] == expected.ports[p],
                    "chart %d: output port %zu after the restore (case %u, %s) is not what the "
                    "entries before the refused one give",
                    chart, p, restoreCase, restored.ok() ? "taken" : restored.failure().c_str());
    }
    {
      zqhost::StateResult now = zqhost::get_sim_state(*block);
      expect_ok(now.result, chart, "saving the state after the restore");
      ZQ_FUZZ_CHECK(same_bits(now.state.get(), expected.state.get()),
                    "chart %d: the state after the restore (case %u, %s) is not the state before "
                    "it with the entries before the refused one written (the flag only when "
                    "every output was)",
                    chart, restoreCase, restored.ok() ? "taken" : restored.failure().c_str());
      if ((setting & 15u) == 3 && (restoreCase == 7 || (restoreCase == 8 && sameChart))) {
        expect_ok(restored, chart, "restoring a saved state of this chart");
        ZQ_FUZZ_CHECK(same_bits(state.get(), now.state.get()),
                      "chart %d: the restored state saves back other bytes", chart);
      }
    }

    (*session).set_subcommand("sfprivate", "chart_simctx_high2raw", nullptr);
    conversion.answered.reset();
    expected.state.reset();
    givenCopy.reset();
    state.reset();
    raw.reset();
    saved.state.reset();
    ZQ_FUZZ_CHECK(zqmx::live_arrays() == liveBefore,
                  "chart %d: %zu host arrays alive after the restore (case %u, %s), %zu before",
                  chart, zqmx::live_arrays(), restoreCase,
                  restored.ok() ? "taken" : restored.failure().c_str(), liveBefore);
    ZQ_FUZZ_CHECK(zqmx::lock_count() == lockBefore,
                  "chart %d: lock count %d after the restore, %d before", chart, zqmx::lock_count(),
                  lockBefore);

    expect_ok(zqhost::step(*block, 0.01), chart, "the step after the restore");
    zqhost::StateResult after = zqhost::get_sim_state(*block);
    expect_ok(after.result, chart, "saving the state after the restore");
    (void)zqfuzz::walk(after.state.get());
    after.state.reset();
    zqfuzz::terminate_block(*block, chart);
    zqdbg::set_default_enabled(baseline.debug_default());
  }
  baseline.check();
  return 0;
}
