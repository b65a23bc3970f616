// What the simulation-state suites share: raw cells built from a chart's facts
// and port values, the imports a restore hands the runtime, the host's
// high-level conversions replaced for a test, and whole-array comparison.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "marshal_recorder.h"
#include "shared_chart_test.h"

namespace zqcharttest {

inline mxArray* uint8_scalar(uint8_t value) {
  mxArray* a = mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL);
  *static_cast<uint8_t*>(mxGetData(a)) = value;
  return a;
}

// The output values of the raw entry of that name, from output-port values.
inline const std::vector<double>& entry_values(const zqfacts::ChartFacts& chart,
                                               const zqtest::PortValues& outputs,
                                               const std::string& name) {
  const int port = zqfacts::port_of(chart, zqfacts::data_number(chart, name));
  return outputs[static_cast<size_t>(port - 1)];
}

// The raw cell the chart would restore `outputs` and `flag` from, each entry
// of its own class and size.
inline mxArray* raw_cell_of(const zqfacts::ChartFacts& chart, const zqtest::PortValues& outputs,
                            uint8_t flag) {
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(chart);
  mxArray* cell = mxCreateCellMatrix(entries.size(), 1);
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const zqfacts::StateEntry& e = entries[i];
    mxSetCell(cell, i,
              zqtest::double_matrix(static_cast<size_t>(e.rows), static_cast<size_t>(e.cols),
                                    entry_values(chart, outputs, e.name))
                  .release());
  }
  mxSetCell(cell, entries.size() - 1, uint8_scalar(flag));
  return cell;
}

// The imports (sf_mx_to_native) among the recorded calls, in the order made.
inline std::vector<SfMxCall> imports_of(const zqtest::MarshalRecorder& recorder) {
  std::vector<SfMxCall> imports;
  for (const SfMxCall& c : recorder.calls()) {
    if (c.function == SfMxFunction::ToNative) imports.push_back(c);
  }
  return imports;
}

// The import of one state entry: exact, under the entry's name, of its class
// (double, or uint8 for the flag), real, element by element, a 1x1 with no
// dimensions and anything else in column order with the dimensions its chart
// passes for the entry's shape.
inline void expect_entry_import(const SfMxCall& call, const zqfacts::StateEntry& e) {
  EXPECT_EQ(call.function, SfMxFunction::ToNative);
  EXPECT_EQ(call.name, e.name);
  EXPECT_EQ(call.exact, 1);
  EXPECT_EQ(call.typeCode, e.mxClass == zqfacts::StateClass::Uint8 ? 3 : 0);
  EXPECT_EQ(call.complexity, 0);
  EXPECT_EQ(call.elementOrder, e.rows * e.cols == 1 ? 0 : 1);
  EXPECT_EQ(call.nativeElementBytes, 0);
  EXPECT_EQ(call.ndims, static_cast<int>(e.dims.size()));
  EXPECT_EQ(call.dims, e.dims);
}

// Class, size and bytes equal; cells entry by entry, structs field by field.
inline void expect_same_array(const mxArray* expected, const mxArray* actual,
                              const std::string& what) {
  ASSERT_NE(expected, nullptr) << what;
  ASSERT_NE(actual, nullptr) << what;
  ASSERT_EQ(mxGetClassID(actual), mxGetClassID(expected)) << what;
  ASSERT_EQ(mxGetNumberOfDimensions(actual), mxGetNumberOfDimensions(expected)) << what;
  ASSERT_EQ(mxGetM(actual), mxGetM(expected)) << what;
  ASSERT_EQ(mxGetN(actual), mxGetN(expected)) << what;
  if (mxIsStruct(expected)) {
    ASSERT_EQ(mxGetNumberOfFields(actual), mxGetNumberOfFields(expected)) << what;
    for (int f = 0; f < mxGetNumberOfFields(expected); ++f) {
      const std::string name = mxGetFieldNameByNumber(expected, f);
      EXPECT_EQ(name, mxGetFieldNameByNumber(actual, f)) << what;
      for (size_t k = 0; k < mxGetNumberOfElements(expected); ++k) {
        expect_same_array(mxGetFieldByNumber(expected, k, f), mxGetFieldByNumber(actual, k, f),
                          what + "." + name);
      }
    }
    return;
  }
  if (mxIsCell(expected)) {
    for (size_t i = 0; i < mxGetNumberOfElements(expected); ++i) {
      expect_same_array(mxGetCell(expected, i), mxGetCell(actual, i),
                        what + "{" + std::to_string(i) + "}");
    }
    return;
  }
  const size_t bytes = mxGetNumberOfElements(expected) * mxGetElementSize(expected);
  // An empty array may have no data at all.
  if (bytes == 0) return;
  EXPECT_EQ(std::memcmp(mxGetData(expected), mxGetData(actual), bytes), 0) << what;
}

class ChartStateTest : public SharedChartTest {
 protected:
  // Makes "chart_simctx_high2raw" answer with duplicates of `raw` (taken over).
  void answer_high2raw(mxArray* raw) {
    session().set_subcommand("sfprivate", "chart_simctx_high2raw", zqhost::answering_function(raw));
  }
  // Makes "chart_simctx_raw2high" keep a duplicate of the raw cell it is given.
  void capture_raw2high() {
    session().set_subcommand(
        "sfprivate", "chart_simctx_raw2high",
        [this](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
          captured_.reset(nrhs > 2 && prhs[2] != nullptr ? mxDuplicateArray(prhs[2]) : nullptr);
          if (nlhs >= 1) plhs[0] = mxCreateDoubleScalar(0.0);
        });
  }
  // The raw cell of the block's state, through the method 144.
  zqhost::MxPtr raw_state(HostBlock& block) {
    capture_raw2high();
    const zqhost::StateResult got = zqhost::get_sim_state(block);
    EXPECT_TRUE(got.result.ok()) << got.result.failure();
    session().set_subcommand("sfprivate", "chart_simctx_raw2high", nullptr);
    return std::move(captured_);
  }
  zqhost::MxPtr any_state() { return zqhost::MxPtr(mxCreateDoubleScalar(0.0)); }

 private:
  zqhost::MxPtr captured_;
};

}  // namespace zqcharttest
