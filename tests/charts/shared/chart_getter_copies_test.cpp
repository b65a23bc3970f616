// How many copies every carried chart's debugger value getters hand their new
// array through, from the number its facts give its family. Each pass
// duplicates the array and destroys its source, so a getter's allocations and
// releases are its own building of the array plus that many
// duplicate-and-destroy passes; the building is the same work in every chart
// for a shape, so what is left after taking away the chart's passes must agree
// between all charts of that shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "marshal_recorder.h"
#include "mx_host.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

using zqalloc::CallCount;
using zqalloc::count_call;
using zqhost::MxPtr;

class ChartGetterCopiesTest : public zqtest::HostTest {};

struct ValueShape {
  int rows;
  int cols;
  bool operator==(const ValueShape&) const = default;
};

// The shapes of every carried chart's symbols, from the facts, each once.
std::vector<ValueShape> symbol_shapes() {
  std::vector<ValueShape> shapes;
  for (int chart : zqfacts::carried_charts()) {
    const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart);
    if (facts == nullptr) continue;  // its shared suites fail its set-up
    for (const zqfacts::Symbol& s : facts->symbols) {
      const ValueShape shape{s.rows, s.cols};
      if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
    }
  }
  return shapes;
}

// Storage for a value of any shape the charts have: distinct values, a
// negative zero among them.
std::vector<double> getter_storage() {
  size_t elements = 1;
  for (const ChartCallbacks& chart : chart_callbacks()) {
    for (const ShapeCallbacks& shape : chart.shapes) {
      elements = std::max(elements, static_cast<size_t>(shape.rows * shape.cols));
    }
  }
  std::vector<double> storage(elements);
  for (size_t e = 0; e < elements; ++e) storage[e] = (e % 2 == 0 ? 1.0 : -2.0) * (1.0 + 0.5 * e);
  if (elements > 1) storage.back() = -0.0;
  return storage;
}

TEST_F(ChartGetterCopiesTest, EveryGetterPassesItsArrayThroughItsFamilysNumberOfCopies) {
  const std::vector<ValueShape> shapes = symbol_shapes();
  // The scalar shape and at least the 2x1 and 2x2 shapes of the Kalman charts.
  EXPECT_GE(shapes.size(), 3u);
  std::vector<double> buffer = getter_storage();
  double* storage = buffer.data();
  for (const auto& shape : shapes) {
    const std::string shapeText = zqfacts::size_text(shape.rows, shape.cols);
    SCOPED_TRACE(shapeText);
    bool haveReference = false;
    int referenceChart = 0;
    CallCount reference{};
    int charts = 0;
    for (int chart : zqfacts::carried_charts()) {
      const ShapeCallbacks* callbacks = callbacks_of(chart, shape.rows, shape.cols);
      if (callbacks == nullptr) continue;
      SCOPED_TRACE("chart " + std::to_string(chart));
      const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart);
      ASSERT_TRUE(facts != nullptr);
      ASSERT_GE(facts->getterCopies, 1);
      const uint64_t copies = static_cast<uint64_t>(facts->getterCopies);
      ++charts;

      const CallCount call =
          count_call([&] { mxDestroyArray(callbacks->getter(nullptr, storage)); });
      MxPtr sample(callbacks->getter(nullptr, storage));
      ASSERT_NE(sample, nullptr);
      EXPECT_EQ(mxGetM(sample.get()), static_cast<size_t>(shape.rows));
      EXPECT_EQ(mxGetN(sample.get()), static_cast<size_t>(shape.cols));
      const CallCount pass = count_call([&] { mxDestroyArray(mxDuplicateArray(sample.get())); });
      ASSERT_GT(pass.allocations, 0u);
      ASSERT_GT(pass.releases, 0u);
      ASSERT_GE(call.allocations, copies * pass.allocations);
      ASSERT_GE(call.releases, copies * pass.releases);
      const CallCount building{call.allocations - copies * pass.allocations,
                               call.releases - copies * pass.releases};
      if (!haveReference) {
        haveReference = true;
        referenceChart = chart;
        reference = building;
        continue;
      }
      EXPECT_EQ(building.allocations, reference.allocations)
          << "allocations left after " << copies << " passes, against chart " << referenceChart;
      EXPECT_EQ(building.releases, reference.releases)
          << "releases left after " << copies << " passes, against chart " << referenceChart;
    }
    // The scalar getters of every family, the matrix getters of two.
    EXPECT_GE(charts, 2) << "fewer than two charts have " << shapeText << " getters";
  }
}

// Runs `check` with every carried chart's facts and each of its shapes' value
// callbacks, under a trace that names both.
template <typename Check>
void for_each_callbacks(Check check) {
  for (const ChartCallbacks& chart : chart_callbacks()) {
    const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart.chart);
    ASSERT_TRUE(facts != nullptr) << chart.chart;
    for (const ShapeCallbacks& shape : chart.shapes) {
      SCOPED_TRACE("chart " + std::to_string(chart.chart) + " " +
                   zqfacts::size_text(shape.rows, shape.cols));
      check(*facts, shape);
    }
  }
}

// Each getter makes its array once and passes it through sf_mx_take_copy the
// number of times its chart's facts give, whatever the shape.
TEST_F(ChartGetterCopiesTest, EveryGetterTakesItsFamilysNumberOfCopies) {
  std::vector<double> buffer = getter_storage();
  for_each_callbacks([&](const zqfacts::ChartFacts& facts, const ShapeCallbacks& shape) {
    zqtest::MarshalRecorder recorder;
    MxPtr value(shape.getter(nullptr, buffer.data()));
    EXPECT_EQ(recorder.count(SfMxFunction::FromNative), 1u);
    EXPECT_EQ(recorder.count(SfMxFunction::TakeCopy), static_cast<size_t>(facts.getterCopies));
    EXPECT_EQ(recorder.calls().size(), 1u + static_cast<size_t>(facts.getterCopies));
  });
}

// Every getter makes its array, and every setter imports its value, with the
// arguments of its shape: a real double named "y" (the setter: the name it is
// given, of exactly that class), element order 1 for all but a 1x1, and the
// dimensions the chart's facts give the shape.
TEST_F(ChartGetterCopiesTest, EveryGetterAndSetterMarshalsWithTheArgumentsOfItsShape) {
  std::vector<double> buffer = getter_storage();
  for_each_callbacks([&](const zqfacts::ChartFacts& facts, const ShapeCallbacks& shape) {
    const std::vector<int> dims = zqfacts::marshal_dims(facts, shape.rows, shape.cols);
    const int order = shape.rows * shape.cols == 1 ? 0 : 1;
    const auto expect_shape = [&](const SfMxCall& call) {
      EXPECT_EQ(call.typeCode, 0);
      EXPECT_EQ(call.complexity, 0);
      EXPECT_EQ(call.elementOrder, order);
      EXPECT_EQ(call.nativeElementBytes, 0);
      EXPECT_EQ(call.ndims, static_cast<int>(dims.size()));
      EXPECT_EQ(call.dims, dims);
    };
    zqtest::MarshalRecorder recorder;
    MxPtr value(shape.getter(nullptr, buffer.data()));
    ASSERT_EQ(recorder.count(SfMxFunction::FromNative), 1u);
    const SfMxCall& made = recorder.calls().front();
    EXPECT_EQ(made.function, SfMxFunction::FromNative);
    EXPECT_EQ(made.name, "y");
    expect_shape(made);

    recorder.clear();
    shape.setter(nullptr, mxDuplicateArray(value.get()), "Vx", buffer.data());
    ASSERT_EQ(recorder.count(SfMxFunction::ToNative), 1u);
    for (const SfMxCall& call : recorder.calls()) {
      if (call.function != SfMxFunction::ToNative) continue;
      EXPECT_EQ(call.name, "Vx");
      EXPECT_EQ(call.exact, 1);
      expect_shape(call);
    }
  });
}

// One array stays alive after each getter, and it is the caller's.
TEST_F(ChartGetterCopiesTest, EveryGetterLeavesOneArrayForItsCaller) {
  std::vector<double> buffer = getter_storage();
  double* storage = buffer.data();
  for (const ChartCallbacks& chart : chart_callbacks()) {
    for (const ShapeCallbacks& shape : chart.shapes) {
      SCOPED_TRACE("chart " + std::to_string(chart.chart) + " " +
                   zqfacts::size_text(shape.rows, shape.cols));
      const size_t live = zqmx::live_arrays();
      MxPtr value(shape.getter(nullptr, storage));
      EXPECT_EQ(zqmx::live_arrays(), live + 1);
    }
  }
  EXPECT_EQ(zqmx::invalid_destroys(), 0u);
}

}  // namespace
}  // namespace zqcharttest
