// The value callbacks of the frame-rotation kernels' 3x1 vectors and 3x3
// matrices: what the getters build, what the setters write and dispose of,
// and what they refuse with the runtime's message naming the variable, the
// variable keeping its value; and a refused assignment at a line stop, which
// ends the step with that message.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "../shared/shared_chart_test.h"
#include "marshal_recorder.h"
#include "mx_host.h"
#include "rotation_test_support.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class RotationValuesTest : public zqtest::HostTest {
 protected:
  static const ShapeCallbacks& of(int chart, int rows, int cols) {
    const ShapeCallbacks* found = callbacks_of(chart, rows, cols);
    static const ShapeCallbacks none{0, 0, nullptr, nullptr};
    if (found == nullptr) {
      ADD_FAILURE() << "chart " << chart << " has no value callbacks for " << rows << "x" << cols;
    }
    return found == nullptr ? none : *found;
  }
};

TEST_F(RotationValuesTest, GettersBuildRealDoubleColumnsAndMatrices) {
  for (int chart : rotation_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    double column[3] = {1.5, -0.0, kNaN};
    const size_t live = zqmx::live_arrays();
    MxPtr c(of(chart, 3, 1).getter(nullptr, column));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zqmx::live_arrays(), live + 1);
    EXPECT_TRUE(mxIsDouble(c.get()));
    EXPECT_FALSE(mxIsComplex(c.get()));
    EXPECT_EQ(mxGetNumberOfDimensions(c.get()), 2u);
    EXPECT_EQ(mxGetM(c.get()), 3u);
    EXPECT_EQ(mxGetN(c.get()), 1u);
    ASSERT_EQ(mxGetNumberOfElements(c.get()), 3u);
    EXPECT_SAME_DOUBLES((std::vector<double>{1.5, -0.0, kNaN}),
                        std::span<const double>(mxGetPr(c.get()), 3));

    // Storage order is column order: element (i, j) at (i - 1) + 3 (j - 1).
    double matrix[9] = {11, 21, 31, 12, 22, 32, 13, 23, 33};
    MxPtr m(of(chart, 3, 3).getter(nullptr, matrix));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(mxIsDouble(m.get()));
    EXPECT_FALSE(mxIsComplex(m.get()));
    EXPECT_EQ(mxGetNumberOfDimensions(m.get()), 2u);
    ASSERT_EQ(mxGetM(m.get()), 3u);
    ASSERT_EQ(mxGetN(m.get()), 3u);
    const double* pm = mxGetPr(m.get());
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_SAME_DOUBLE(10.0 * (i + 1) + (j + 1), pm[i + 3 * j]) << i << "," << j;
      }
    }
    // The getters leave their storage as it was.
    EXPECT_SAME_DOUBLES((std::vector<double>{11, 21, 31, 12, 22, 32, 13, 23, 33}),
                        std::span<const double>(matrix));
  }
}

TEST_F(RotationValuesTest, SettersWriteColumnOrderAndDisposeOfTheirArray) {
  for (int chart : rotation_charts()) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    double column[3] = {7.0, 7.0, 7.0};
    double matrix[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    const std::vector<double> m = {11, 21, 31, 12, 22, 32, 13, 23, 33};
    const size_t live = zqmx::live_arrays();
    of(chart, 3, 1)
        .setter(nullptr, zqtest::double_matrix(3, 1, {-0.0, 2.5, -kInf}).release(), "aa", column);
    of(chart, 3, 3).setter(nullptr, zqtest::double_matrix(3, 3, m).release(), "Rib", matrix);
    EXPECT_EQ(zqmx::live_arrays(), live);
    EXPECT_SAME_DOUBLES((std::vector<double>{-0.0, 2.5, -kInf}), std::span<const double>(column));
    EXPECT_SAME_DOUBLES(m, std::span<const double>(matrix));
  }
  EXPECT_EQ(zqmx::invalid_destroys(), 0u);
}

// A value the shape's import refuses: the error names the variable by the
// name the debugger passed, the storage keeps its value and the array is
// disposed of.
TEST_F(RotationValuesTest, SettersRefuseOtherSizesClassesAndComplexNamingTheVariable) {
  const struct {
    const char* what;
    int rows;  // the shape of the setter
    int cols;
    mxArray* (*make)();
    const char* name;
    const char* message;
  } cases[] = {
      {"3x1 given 1x3", 3, 1, [] { return mxCreateDoubleMatrix(1, 3, mxREAL); }, "aa",
       "Size mismatch for MATLAB expression 'aa'. Expected = 3x1 Actual = 1x3"},
      {"3x1 given 3x3", 3, 1, [] { return mxCreateDoubleMatrix(3, 3, mxREAL); }, "Vel",
       "Size mismatch for MATLAB expression 'Vel'. Expected = 3x1 Actual = 3x3"},
      {"3x1 given 1x1", 3, 1, [] { return mxCreateDoubleScalar(1.0); }, "Ab",
       "Size mismatch for MATLAB expression 'Ab'. Expected = 3x1 Actual = 1x1"},
      {"3x3 given 3x1", 3, 3, [] { return mxCreateDoubleMatrix(3, 1, mxREAL); }, "Rib",
       "Size mismatch for MATLAB expression 'Rib'. Expected = 3x3 Actual = 3x1"},
      {"3x3 given 1x9", 3, 3, [] { return mxCreateDoubleMatrix(1, 9, mxREAL); }, "Rbi",
       "Size mismatch for MATLAB expression 'Rbi'. Expected = 3x3 Actual = 1x9"},
      {"3x3 given 9x1", 3, 3, [] { return mxCreateDoubleMatrix(9, 1, mxREAL); }, "Rib",
       "Size mismatch for MATLAB expression 'Rib'. Expected = 3x3 Actual = 9x1"},
      {"3x1 given single", 3, 1, [] { return mxCreateNumericMatrix(3, 1, mxSINGLE_CLASS, mxREAL); },
       "Vbi", "Class mismatch for variable 'Vbi'. Expected 'double', Actual 'single'."},
      {"3x3 given complex", 3, 3, [] { return mxCreateDoubleMatrix(3, 3, mxCOMPLEX); }, "Rib",
       "Assignment of complex data to noncomplex data 'Rib'."},
  };
  for (int chart : rotation_charts()) {
    for (const auto& k : cases) {
      SCOPED_TRACE("chart " + std::to_string(chart) + " " + k.what);
      double storage[9] = {0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 3.5, -3.5, 4.5};
      const size_t count = static_cast<size_t>(k.rows * k.cols);
      const std::vector<double> before(storage, storage + count);
      const DataValueSetter setter = of(chart, k.rows, k.cols).setter;
      ASSERT_NE(setter, nullptr);
      const size_t live = zqmx::live_arrays();
      mxArray* value = k.make();
      EXPECT_EQ(raised_message([&] { setter(nullptr, value, k.name, storage); }), k.message);
      EXPECT_SAME_DOUBLES(before, std::span<const double>(storage, count));
      EXPECT_EQ(zqmx::live_arrays(), live);
    }
  }
}

// What the callbacks hand the runtime: the column goes with the one dimension
// 3, the matrix with the two dimensions 3 and 3, both real doubles in column
// order (1); a getter passes its new array once through sf_mx_take_copy.
TEST_F(RotationValuesTest, TheColumnIsMarshalledWithOneDimensionAndTheMatrixWithTwo) {
  using ImportCore = void (*)(ChartInstance*, mxArray*, const MsgId*, double*);
  const struct {
    int chart;
    ImportCore column;
    ImportCore matrix;
  } charts[] = {
      {22, &c22_Zorvek_Quelsim1_import_value_double_3,
       &c22_Zorvek_Quelsim1_import_value_double_3x3},
      {28, &c28_Zorvek_Quelsim1_import_value_double_3,
       &c28_Zorvek_Quelsim1_import_value_double_3x3},
      {31, &c31_Zorvek_Quelsim1_import_value_double_3,
       &c31_Zorvek_Quelsim1_import_value_double_3x3},
  };
  const struct {
    int rows;
    int cols;
    std::vector<int> dims;
  } shapes[] = {{3, 1, {3}}, {3, 3, {3, 3}}};
  ASSERT_EQ(std::size(charts), rotation_charts().size());
  for (const auto& c : charts) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE("chart " + std::to_string(c.chart) + " " +
                   zqfacts::size_text(shape.rows, shape.cols));
      const int ndims = static_cast<int>(shape.dims.size());
      const size_t count = static_cast<size_t>(shape.rows * shape.cols);
      static constexpr double kValues[9] = {1.5, -0.0, 3, 4, 5, 6, 7, 8, -9};
      double storage[9];
      std::copy(std::begin(kValues), std::end(kValues), storage);
      const ShapeCallbacks& callbacks = of(c.chart, shape.rows, shape.cols);
      zqtest::MarshalRecorder recorder;

      MxPtr got(callbacks.getter(nullptr, storage));
      ASSERT_EQ(recorder.calls().size(), 2u);
      const SfMxCall& made = recorder.calls()[0];
      EXPECT_EQ(made.function, SfMxFunction::FromNative);
      EXPECT_EQ(made.name, "y");
      EXPECT_EQ(made.typeCode, 0);
      EXPECT_EQ(made.complexity, 0);
      EXPECT_EQ(made.elementOrder, 1);
      EXPECT_EQ(made.nativeElementBytes, 0);
      EXPECT_EQ(made.ndims, ndims);
      EXPECT_EQ(made.dims, shape.dims);
      EXPECT_EQ(recorder.calls()[1].function, SfMxFunction::TakeCopy);
      EXPECT_EQ(recorder.calls()[1].persistent, 0);

      // The setter and the import core each import once, exactly, under the
      // name they are given.
      const auto expect_import = [&](const char* name) {
        ASSERT_EQ(recorder.count(SfMxFunction::ToNative), 1u);
        const SfMxCall& in = recorder.calls().back();
        EXPECT_EQ(in.function, SfMxFunction::ToNative);
        EXPECT_EQ(in.name, name);
        EXPECT_EQ(in.exact, 1);
        EXPECT_EQ(in.typeCode, 0);
        EXPECT_EQ(in.complexity, 0);
        EXPECT_EQ(in.elementOrder, 1);
        EXPECT_EQ(in.nativeElementBytes, 0);
        EXPECT_EQ(in.ndims, ndims);
        EXPECT_EQ(in.dims, shape.dims);
      };
      recorder.clear();
      callbacks.setter(nullptr, mxDuplicateArray(got.get()), "Rib", storage);
      expect_import("Rib");
      recorder.clear();
      const MsgId id{"Vbi", nullptr};
      (shape.cols == 1 ? c.column : c.matrix)(nullptr, mxDuplicateArray(got.get()), &id, storage);
      expect_import("Vbi");
      // Both imports wrote back the values the getter read.
      EXPECT_SAME_DOUBLES(std::vector<double>(std::begin(kValues), std::begin(kValues) + count),
                          std::span<const double>(storage, count));
    }
  }
}

class RotationAssignmentRefusalTest : public ChartTest {};

// At a line stop, a 1x3 for the 3x1 aa of c22 or a 3x1 for the 3x3 Rib of
// c28 ends the step with the import's message: nothing reaches the output
// ports, the scope is closed, and the block steps again afterwards.
TEST_F(RotationAssignmentRefusalTest, AWrongSizeAtALineStopEndsTheStepWithTheMessage) {
  const struct {
    int chart;
    const char* name;
    int line;
    size_t rows, cols;
    const char* message;
  } cases[] = {
      {22, "aa", 14, 1, 3, "Size mismatch for MATLAB expression 'aa'. Expected = 3x1 Actual = 1x3"},
      {28, "Rib", 12, 3, 1,
       "Size mismatch for MATLAB expression 'Rib'. Expected = 3x3 Actual = 3x1"},
  };
  DebuggerOn debugger;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("chart ") + std::to_string(c.chart) + " " + c.name);
    HostBlock& block = running_facts_block(facts_row(c.chart),
                                           "Zorvek_Quelsim1/Refused" + std::to_string(c.chart));
    const RotationInputs in = general_inputs(c.chart);
    load_rotation_inputs(block, in);
    const RotationOutputs before = {1.0, 2.0, 3.0};
    load_rotation_outputs(block, before);
    std::vector<double> seen;
    const int id =
        zqdbg::add_line_action(machine_debug_instance, c.line, [&](const zqdbg::LineStop& stop) {
          MxPtr was(stop.read(c.name));
          if (was != nullptr) seen.assign(mxGetPr(was.get()), mxGetPr(was.get()) + 3);
          stop.assign(c.name, mxCreateDoubleMatrix(c.rows, c.cols, mxREAL));
        });
    const zqhost::MethodResult result = zqhost::step(block, 0.0);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), c.message);
    EXPECT_EQ(seen.size(), 3u);
    expect_rotation_outputs(before, block);
    EXPECT_EQ(zqdbg::open_scope_count(machine_debug_instance), 0u);
    zqdbg::remove_line_action(machine_debug_instance, id);
    ASSERT_TRUE(zqhost::step(block, 0.25).ok());
    expect_rotation_outputs(reference_outputs(c.chart, in), block);
    zqhost::terminate(block);
  }
}

}  // namespace
}  // namespace zqcharttest
