// The method code a method call carries in prhs[3], argument kind by argument
// kind: which codes the wrapper takes (and as which method), and which it
// refuses with the block's error status. Real non-sparse double scalars take a
// short path; every other kind takes the general one, and both must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "fake_chart.h"

namespace {

using zqtest::FakeChartTest;

const std::string kNotANumber = "Unexpected method call: the method code is not a number.";

std::string unknown(long long method) {
  return "Unexpected call to method " + std::to_string(method) +
         ": the S-function does not handle it.";
}

using MakeCode = std::function<mxArray*()>;

// A 1x1 array of a class with the given value (complex: with a zero imaginary part).
template <typename T>
MakeCode scalar(mxClassID class_id, T value, mxComplexity complexity = mxREAL) {
  return [=] {
    mxArray* code = mxCreateNumericMatrix(1, 1, class_id, complexity);
    std::memcpy(mxGetData(code), &value, sizeof value);
    return code;
  };
}

MakeCode real(double value) {
  return [=] { return mxCreateDoubleScalar(value); };
}

// A double array of the given dimensions, every element 104.
MakeCode doubles(std::vector<mwSize> dims) {
  return [=] {
    mxArray* code = mxCreateNumericArray(dims.size(), dims.data(), mxDOUBLE_CLASS, mxREAL);
    double* data = mxGetPr(code);
    for (size_t i = 0; i < mxGetNumberOfElements(code); ++i) data[i] = 104.0;
    return code;
  };
}

struct CodeCase {
  const char* kind;
  MakeCode make;             // the array in prhs[3] (nullptr: none there)
  int nrhs;                  // the right-hand count passed
  const char* ran;           // the chart slots the call ran
  std::string status;        // the block's error status afterwards
  bool noArguments = false;  // prhs itself is null
};

class MethodCode : public FakeChartTest {};

TEST_F(MethodCode, EveryArgumentKindIsTakenOrRefusedAsBefore) {
  const double inf = std::numeric_limits<double>::infinity();
  const float finf = std::numeric_limits<float>::infinity();
  const CodeCase cases[] = {
      // Real double scalars: the value truncates towards zero.
      {"double 104", real(104.0), 4, "output", ""},
      {"double 102", real(102.0), 4, "initialize", ""},
      {"double 104.75", real(104.75), 4, "output", ""},
      {"double 139.999", real(139.999), 4, "enable", ""},
      {"double 1", real(1.0), 4, "", unknown(1)},
      {"double -0", real(-0.0), 4, "", unknown(0)},
      {"double -0.5", real(-0.5), 4, "", unknown(0)},
      {"double -104.9", real(-104.9), 4, "", unknown(-104)},
      {"double 2147483647.5", real(2147483647.5), 4, "", unknown(2147483647)},
      {"double -2147483648.75", real(-2147483648.75), 4, "", unknown(-2147483648LL)},
      {"double 2147483648", real(2147483648.0), 4, "", kNotANumber},
      {"double -2147483649", real(-2147483649.0), 4, "", kNotANumber},
      {"double 4294967400", real(4294967400.0), 4, "", kNotANumber},
      {"double 1e300", real(1e300), 4, "", kNotANumber},
      {"double NaN", real(std::nan("")), 4, "", kNotANumber},
      {"double -NaN", real(-std::nan("")), 4, "", kNotANumber},
      {"double Inf", real(inf), 4, "", kNotANumber},
      {"double -Inf", real(-inf), 4, "", kNotANumber},
      {"double 104 with a state argument", real(104.0), 5, "output", ""},
      // Other numeric classes are read as their value.
      {"single 104", scalar(mxSINGLE_CLASS, 104.0f), 4, "output", ""},
      {"single 140.5", scalar(mxSINGLE_CLASS, 140.5f), 4, "disable", ""},
      {"single -2147483648", scalar(mxSINGLE_CLASS, -2147483648.0f), 4, "", unknown(-2147483648LL)},
      {"single 2147483648", scalar(mxSINGLE_CLASS, 2147483648.0f), 4, "", kNotANumber},
      {"single NaN", scalar(mxSINGLE_CLASS, std::nanf("")), 4, "", kNotANumber},
      {"single Inf", scalar(mxSINGLE_CLASS, finf), 4, "", kNotANumber},
      {"int8 102", scalar(mxINT8_CLASS, int8_t{102}), 4, "initialize", ""},
      {"int8 -128", scalar(mxINT8_CLASS, int8_t{-128}), 4, "", unknown(-128)},
      {"uint8 104", scalar(mxUINT8_CLASS, uint8_t{104}), 4, "output", ""},
      {"int16 104", scalar(mxINT16_CLASS, int16_t{104}), 4, "output", ""},
      {"uint16 119", scalar(mxUINT16_CLASS, uint16_t{119}), 4, "rtw", ""},
      {"int32 104", scalar(mxINT32_CLASS, int32_t{104}), 4, "output", ""},
      {"int32 -1", scalar(mxINT32_CLASS, int32_t{-1}), 4, "", unknown(-1)},
      {"uint32 139", scalar(mxUINT32_CLASS, uint32_t{139}), 4, "enable", ""},
      {"uint32 4294967295", scalar(mxUINT32_CLASS, uint32_t{4294967295u}), 4, "", kNotANumber},
      {"int64 140", scalar(mxINT64_CLASS, int64_t{140}), 4, "disable", ""},
      {"int64 2147483647", scalar(mxINT64_CLASS, int64_t{2147483647}), 4, "", unknown(2147483647)},
      {"int64 -2147483648", scalar(mxINT64_CLASS, int64_t{-2147483648LL}), 4, "",
       unknown(-2147483648LL)},
      {"int64 2147483648", scalar(mxINT64_CLASS, int64_t{2147483648LL}), 4, "", kNotANumber},
      {"int64 -2147483649", scalar(mxINT64_CLASS, int64_t{-2147483649LL}), 4, "", kNotANumber},
      {"uint64 104", scalar(mxUINT64_CLASS, uint64_t{104}), 4, "output", ""},
      {"uint64 max", scalar(mxUINT64_CLASS, std::numeric_limits<uint64_t>::max()), 4, "",
       kNotANumber},
      // Complex codes are refused, even with a zero imaginary part.
      {"complex double 104", scalar(mxDOUBLE_CLASS, 104.0, mxCOMPLEX), 4, "", kNotANumber},
      {"complex single 104", scalar(mxSINGLE_CLASS, 104.0f, mxCOMPLEX), 4, "", kNotANumber},
      {"complex int32 104", scalar(mxINT32_CLASS, int32_t{104}, mxCOMPLEX), 4, "", kNotANumber},
      // A 1x1 sparse double is read as its first stored value (here none: 0).
      {"sparse 1x1", [] { return mxCreateSparse(1, 1, 1, mxREAL); }, 4, "", unknown(0)},
      {"sparse 1x2", [] { return mxCreateSparse(1, 2, 1, mxREAL); }, 4, "", kNotANumber},
      {"sparse 0x0", [] { return mxCreateSparse(0, 0, 1, mxREAL); }, 4, "", kNotANumber},
      {"complex sparse 1x1", [] { return mxCreateSparse(1, 1, 1, mxCOMPLEX); }, 4, "", kNotANumber},
      // Not one element.
      {"double 0x0", doubles({0, 0}), 4, "", kNotANumber},
      {"double 1x0", doubles({1, 0}), 4, "", kNotANumber},
      {"double 0x1", doubles({0, 1}), 4, "", kNotANumber},
      {"double 1x2", doubles({1, 2}), 4, "", kNotANumber},
      {"double 2x1", doubles({2, 1}), 4, "", kNotANumber},
      {"double 1x1x2", doubles({1, 1, 2}), 4, "", kNotANumber},
      {"double 1x1x1", doubles({1, 1, 1}), 4, "output", ""},
      {"single 0x0", [] { return mxCreateNumericMatrix(0, 0, mxSINGLE_CLASS, mxREAL); }, 4, "",
       kNotANumber},
      // Classes that are not numeric, whatever they hold ('h' is 104).
      {"logical true", [] { return mxCreateLogicalScalar(true); }, 4, "", kNotANumber},
      {"logical false", [] { return mxCreateLogicalScalar(false); }, 4, "", kNotANumber},
      {"char 'h'", [] { return mxCreateString("h"); }, 4, "", kNotANumber},
      {"cell 1x1", [] { return mxCreateCellMatrix(1, 1); }, 4, "", kNotANumber},
      {"struct 1x1", [] { return mxCreateStructMatrix(1, 1, 0, nullptr); }, 4, "", kNotANumber},
      // No code at all.
      {"no fourth argument", nullptr, 4, "", kNotANumber},
      {"nrhs 3", real(104.0), 3, "", kNotANumber},
      {"nrhs 0", real(104.0), 0, "", kNotANumber},
      {"no right-hand arguments", nullptr, 0, "", kNotANumber, true},
  };
  auto [block, chart] = fake_block();
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.kind);
    zqhost::MxPtr empty(mxCreateDoubleMatrix(0, 0, mxREAL));
    zqhost::MxPtr code(c.make ? c.make() : nullptr);
    zqhost::MxPtr state(mxCreateDoubleMatrix(0, 0, mxREAL));
    const mxArray* prhs[5] = {empty.get(), empty.get(), empty.get(), code.get(), state.get()};
    mxArray* plhs[2] = {nullptr, sfun_slot_from_block(block.sfcn())};
    chart.calls.clear();
    block.sfcn()->errorStatus.clear();
    try {
      mexFunction(-1, plhs, c.nrhs, c.noArguments ? nullptr : prhs);
    } catch (const zqmx::MexError& error) {
      ADD_FAILURE() << "MATLAB error: " << error.message();
    }
    EXPECT_EQ(plhs[0], nullptr);
    mxDestroyArray(plhs[0]);
    EXPECT_EQ(chart.joined(), c.ran);
    EXPECT_EQ(block.sfcn()->errorStatus, c.status);
  }
}

}  // namespace
