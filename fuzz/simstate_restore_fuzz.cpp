// The simulation-state restore (method 145) of a started block, from states
// mutated from a valid one (method 144 after a step) and from raw cells the
// host's "chart_simctx_high2raw" is made to answer.
//
// Input layout:
//   byte 0   the chart (any chart of the model)
//   byte 1   bit 0 the debugger enabled by default, bit 1 a simulation-state
//            setting byte follows (the host may forbid save and restore)
//   byte 2   the case: 0-3 the valid state mutated, 4-5 a raw cell answered
//            by the conversion, 6 any array as the state, 7 the valid state
//            (then a byte: odd gives every double new values)
//   byte 3   how many input values the first step gets, then the values
//   then what the case reads: mutations, or the raw cell, or the array
//
// Properties: the restore returns a result (a MATLAB error or an error status
// is fine) and a failure has a message; once the states made here are
// destroyed no host array is alive beyond what was before and the lock count
// is as it was; the block still steps, saves its state and terminates cleanly;
// restoring the state just saved, or that state with new values of the same
// class and size, succeeds and saves back the same bytes.
// A restore that fails at an entry may keep the entries before it.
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

constexpr mxClassID kOtherClasses[] = {mxSINGLE_CLASS, mxINT8_CLASS,   mxUINT8_CLASS,
                                       mxINT32_CLASS,  mxUINT64_CLASS, mxLOGICAL_CLASS,
                                       mxCHAR_CLASS,   mxDOUBLE_CLASS};

using zqfuzz::expect_ok;
using zqfuzz::SessionScope;

bool same_array(const mxArray* a, const mxArray* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (mxGetClassID(a) != mxGetClassID(b) || mxIsComplex(a) != mxIsComplex(b) ||
      mxIsSparse(a) != mxIsSparse(b) || mxGetNumberOfDimensions(a) != mxGetNumberOfDimensions(b)) {
    return false;
  }
  for (mwSize i = 0; i < mxGetNumberOfDimensions(a); ++i) {
    if (mxGetDimensions(a)[i] != mxGetDimensions(b)[i]) return false;
  }
  const size_t n = mxGetNumberOfElements(a);
  if (mxIsCell(a)) {
    for (size_t i = 0; i < n; ++i) {
      if (!same_array(mxGetCell(a, i), mxGetCell(b, i))) return false;
    }
    return true;
  }
  if (mxIsStruct(a)) {
    if (mxGetNumberOfFields(a) != mxGetNumberOfFields(b)) return false;
    for (int f = 0; f < mxGetNumberOfFields(a); ++f) {
      if (std::strcmp(mxGetFieldNameByNumber(a, f), mxGetFieldNameByNumber(b, f)) != 0) {
        return false;
      }
      for (size_t i = 0; i < n; ++i) {
        if (!same_array(mxGetFieldByNumber(a, i, f), mxGetFieldByNumber(b, i, f))) return false;
      }
    }
    return true;
  }
  const size_t bytes = n * mxGetElementSize(a);
  if (bytes == 0) return true;
  if (std::memcmp(mxGetData(a), mxGetData(b), bytes) != 0) return false;
  return !mxIsComplex(a) || std::memcmp(mxGetImagData(a), mxGetImagData(b), bytes) == 0;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int chart = kCharts[in.below(std::size(kCharts))];
  const uint8_t flags = in.byte();
  const uint8_t setting = (flags & 2) != 0 ? in.byte() : 3;
  const unsigned restoreCase = in.byte() % 8;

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

    const size_t liveBefore = zqmx::live_arrays();
    const int lockBefore = zqmx::lock_count();
    zqhost::StateResult saved = zqhost::get_sim_state(*block);
    expect_ok(saved.result, chart, "saving the state");
    ZQ_FUZZ_CHECK(saved.state != nullptr && mxIsStruct(saved.state.get()),
                  "chart %d: the saved state is not a struct", chart);

    MxPtr state;
    MxPtr raw;
    bool conversionReplaced = false;
    if (restoreCase < 4) {
      state.reset(mxDuplicateArray(saved.state.get()));
      mutate_state(in, state);
    } else if (restoreCase < 6) {
      state.reset(mxDuplicateArray(saved.state.get()));
      raw = make_raw(in, saved.state.get());
      const uint8_t answer = in.byte();
      const mxArray* answered = raw.get();
      zqmx::MatlabFunction conversion;
      if (answer < 16) {
        conversion = zqhost::failing_function("no conversion");
      } else {
        conversion = [answered, answer](int nlhs, mxArray* plhs[], int, mxArray*[]) {
          // Sometimes no answer at all.
          if (nlhs >= 1 && answer >= 32) plhs[0] = mxDuplicateArray(answered);
        };
      }
      (*session).set_subcommand("sfprivate", "chart_simctx_high2raw", conversion);
      conversionReplaced = true;
    } else if (restoreCase == 6) {
      state = zqfuzz::make_array(in);
    } else {
      // The state just saved, or with every double given new values of the
      // same size (the flag kept): both must be taken and saved back as given.
      state.reset(mxDuplicateArray(saved.state.get()));
      if (in.flag()) revalue_doubles(in, state.get());
    }

    if (setting != 3) block->set_sim_state_setting(setting & 15u);
    zqhost::MethodResult restored;
    try {
      restored = zqhost::set_sim_state(*block, state.get());
    } catch (const std::exception& error) {
      ZQ_FUZZ_CHECK(false, "chart %d: the restore threw %s: %s", chart, typeid(error).name(),
                    error.what());
    } catch (...) {
      ZQ_FUZZ_CHECK(false, "chart %d: the restore threw something that is no MATLAB error", chart);
    }
    if (zqfuzz::tracing()) {
      std::fprintf(stderr, "chart %d, case %u, setting %u: %s\n", chart, restoreCase, setting & 15u,
                   restored.ok() ? "restored" : restored.failure().c_str());
    }
    ZQ_FUZZ_CHECK(restored.ok() || !restored.failure().empty(),
                  "chart %d: a failed restore without a message (case %u)", chart, restoreCase);
    if (restoreCase == 7 && (setting & 15u) == 3) {
      expect_ok(restored, chart, "restoring a saved state");
      zqhost::StateResult again = zqhost::get_sim_state(*block);
      expect_ok(again.result, chart, "saving the restored state");
      ZQ_FUZZ_CHECK(same_array(state.get(), again.state.get()),
                    "chart %d: the restored state saves back other bytes", chart);
    }
    block->set_sim_state_setting(3);

    if (conversionReplaced)
      (*session).set_subcommand("sfprivate", "chart_simctx_high2raw", nullptr);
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
