// The velocity charts' value callbacks: what the getters build, that they
// hand their array through one copy more than the attitude getters, and what
// the setters accept, refuse and dispose of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_counter.h"
#include "mx_host.h"
#include "velocity_test_support.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class VelocityValuesTest : public zqtest::HostTest {};

TEST_F(VelocityValuesTest, GettersBuildRealDoublesOfTheirShape) {
  for (const ValueCallbackSet& c : {ZQ_VALUE_CALLBACKS(23), ZQ_VALUE_CALLBACKS(29)}) {
    double matrix[4] = {1.0, 2.0, 3.0, 4.0};
    MxPtr m(c.matrixGet(nullptr, matrix));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(mxIsDouble(m.get()));
    EXPECT_FALSE(mxIsComplex(m.get()));
    EXPECT_EQ(mxGetNumberOfDimensions(m.get()), 2u);
    ASSERT_EQ(mxGetM(m.get()), 2u);
    ASSERT_EQ(mxGetN(m.get()), 2u);
    // Row 1 is (1, 3), row 2 is (2, 4): storage order is column order.
    const double* pm = mxGetPr(m.get());
    EXPECT_SAME_DOUBLE(1.0, pm[0 + 2 * 0]);
    EXPECT_SAME_DOUBLE(3.0, pm[0 + 2 * 1]);
    EXPECT_SAME_DOUBLE(2.0, pm[1 + 2 * 0]);
    EXPECT_SAME_DOUBLE(4.0, pm[1 + 2 * 1]);

    double column[2] = {5.0, -0.0};
    MxPtr k(c.columnGet(nullptr, column));
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(mxIsDouble(k.get()));
    EXPECT_EQ(mxGetM(k.get()), 2u);
    EXPECT_EQ(mxGetN(k.get()), 1u);
    EXPECT_SAME_DOUBLES((std::vector<double>{5.0, -0.0}),
                        std::span<const double>(mxGetPr(k.get()), 2));

    double scalar = kNaN;
    MxPtr s(c.scalarGet(nullptr, &scalar));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(mxGetM(s.get()), 1u);
    EXPECT_EQ(mxGetN(s.get()), 1u);
    EXPECT_SAME_DOUBLE(kNaN, *mxGetPr(s.get()));
    // The getters read their storage and leave it as it was.
    EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}), std::span<const double>(matrix));
  }
}

using zqalloc::CallCount;
using zqalloc::count_call;

// A velocity getter passes its array through sf_mx_take_copy twice, an
// attitude getter once; each pass duplicates the array and destroys its
// source. The same getter work plus one duplicate-and-destroy is exactly the
// difference, and either way one array is left for the caller.
TEST_F(VelocityValuesTest, GettersHandTheirArrayThroughOneCopyMoreThanTheAttitudeGetters) {
  const ValueCallbackSet velocity = ZQ_VALUE_CALLBACKS(25);
  const ValueCallbackSet attitude = ZQ_VALUE_CALLBACKS(1);
  double storage[4] = {1.0, 2.0, 3.0, 4.0};
  const struct {
    const char* shape;
    DataValueGetter velocityGet;
    DataValueGetter attitudeGet;
  } shapes[] = {{"scalar", velocity.scalarGet, attitude.scalarGet},
                {"2x1", velocity.columnGet, attitude.columnGet},
                {"2x2", velocity.matrixGet, attitude.matrixGet}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.shape);
    const CallCount velocityCall =
        count_call([&] { mxDestroyArray(s.velocityGet(nullptr, storage)); });
    const CallCount attitudeCall =
        count_call([&] { mxDestroyArray(s.attitudeGet(nullptr, storage)); });
    MxPtr sample(s.attitudeGet(nullptr, storage));
    const CallCount duplicate = count_call([&] { mxDestroyArray(mxDuplicateArray(sample.get())); });
    ASSERT_GT(duplicate.allocations, 0u);
    EXPECT_EQ(velocityCall.allocations, attitudeCall.allocations + duplicate.allocations);
    EXPECT_EQ(velocityCall.releases, attitudeCall.releases + duplicate.releases);
    // One array stays alive after each getter, and it is the caller's.
    const size_t live = zqmx::live_arrays();
    MxPtr v(s.velocityGet(nullptr, storage));
    EXPECT_EQ(zqmx::live_arrays(), live + 1);
    MxPtr a(s.attitudeGet(nullptr, storage));
    EXPECT_EQ(zqmx::live_arrays(), live + 2);
    EXPECT_EQ(mxGetNumberOfElements(v.get()), mxGetNumberOfElements(a.get()));
  }
  EXPECT_EQ(zqmx::invalid_destroys(), 0u);
}

TEST_F(VelocityValuesTest, MatrixSetterWritesColumnOrderAndDestroysItsArray) {
  for (const ValueCallbackSet& c : {ZQ_VALUE_CALLBACKS(24), ZQ_VALUE_CALLBACKS(27)}) {
    double storage[4] = {-1.0, -1.0, -1.0, -1.0};
    // The 2x2 with row 1 = (1, 3) and row 2 = (2, 4).
    mxArray* value = mxCreateDoubleMatrix(2, 2, mxREAL);
    double* pv = mxGetPr(value);
    pv[0 + 2 * 0] = 1.0;
    pv[0 + 2 * 1] = 3.0;
    pv[1 + 2 * 0] = 2.0;
    pv[1 + 2 * 1] = 4.0;
    const size_t live = zqmx::live_arrays();
    c.matrixSet(nullptr, value, "P", storage);
    EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}),
                        std::span<const double>(storage));
    // The setter disposed of the array it was given.
    EXPECT_EQ(zqmx::live_arrays(), live - 1);

    double column[2] = {0.0, 0.0};
    c.columnSet(nullptr, zqtest::double_matrix(2, 1, {-0.0, kInf}).release(), "K1", column);
    EXPECT_SAME_DOUBLES((std::vector<double>{-0.0, kInf}), std::span<const double>(column));
    double scalar = 1.0;
    c.scalarSet(nullptr, mxCreateDoubleScalar(-2.5), "Vx", &scalar);
    EXPECT_SAME_DOUBLE(-2.5, scalar);
    EXPECT_EQ(zqmx::live_arrays(), live - 1);
  }
  EXPECT_EQ(zqmx::invalid_destroys(), 0u);
}

// A value the shape's import refuses: the error names the datum by the name
// the debugger passed, the storage keeps its value and the array is disposed of.
TEST_F(VelocityValuesTest, SettersRefuseOtherSizesNamingTheDatum) {
  const ValueCallbackSet c = ZQ_VALUE_CALLBACKS(26);
  const struct {
    const char* what;
    DataValueSetter setter;
    int count;
    mxArray* (*make)();
    const char* name;
    const char* message;
  } cases[] = {
      {"2x2 given 2x1", c.matrixSet, 4, [] { return mxCreateDoubleMatrix(2, 1, mxREAL); }, "P",
       "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 2x1"},
      {"2x2 given 1x4", c.matrixSet, 4, [] { return mxCreateDoubleMatrix(1, 4, mxREAL); }, "Piii",
       "Size mismatch for MATLAB expression 'Piii'. Expected = 2x2 Actual = 1x4"},
      {"2x1 given 1x2", c.columnSet, 2, [] { return mxCreateDoubleMatrix(1, 2, mxREAL); }, "K1",
       "Size mismatch for MATLAB expression 'K1'. Expected = 2x1 Actual = 1x2"},
      {"2x1 given single", c.columnSet, 2,
       [] { return mxCreateNumericMatrix(2, 1, mxSINGLE_CLASS, mxREAL); }, "K1",
       "Class mismatch for variable 'K1'. Expected 'double', Actual 'single'."},
      {"2x2 given complex", c.matrixSet, 4, [] { return mxCreateDoubleMatrix(2, 2, mxCOMPLEX); },
       "P", "Assignment of complex data to noncomplex data 'P'."},
      {"scalar given 2x2", c.scalarSet, 1, [] { return mxCreateDoubleMatrix(2, 2, mxREAL); }, "y1",
       "Size mismatch for MATLAB expression 'y1'. Expected = 1x1 Actual = 2x2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    double storage[4] = {0.5, -0.5, 1.5, -1.5};
    const std::vector<double> before(storage, storage + k.count);
    const size_t live = zqmx::live_arrays();
    mxArray* value = k.make();
    EXPECT_EQ(raised_message([&] { k.setter(nullptr, value, k.name, storage); }), k.message);
    EXPECT_SAME_DOUBLES(before, std::span<const double>(storage, static_cast<size_t>(k.count)));
    EXPECT_EQ(zqmx::live_arrays(), live);
  }
}

}  // namespace
}  // namespace zqcharttest
