// The fixture of the suites that run over every chart charts.def lists, each
// driven from the chart's row of the facts table (tests/support/chart_facts.h).
// A carried chart without a row fails its set-up, so every test of it
// fails. What these tests take from the module itself are only its entry
// points: the value callbacks of each shape a family declares and the
// description text the chart carries, both looked up by chart number.
#pragma once

#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "all_chart_traits.h"
#include "chart_facts.h"
#include "chart_layout.h"
#include "chart_ports.h"
#include "chart_roles.h"

namespace zqcharttest {

// A chart's debugger value callbacks for one data shape.
struct ShapeCallbacks {
  int rows;
  int cols;
  DataValueGetter getter;
  DataValueSetter setter;
};

struct ChartCallbacks {
  int chart;
  std::vector<ShapeCallbacks> shapes;
};

#define ZQ_NO_GROUP_CALLBACKS(X, N, group)
#define ZQ_SHAPE_CALLBACKS_OF(X, N, group, suffix, rows, cols, dims)      \
  ShapeCallbacks{rows, cols, &c##N##_Zorvek_Quelsim1_data_to_mx_##suffix, \
                 &c##N##_Zorvek_Quelsim1_data_from_mx_##suffix},

inline const std::vector<ChartCallbacks>& chart_callbacks() {
  static const std::vector<ChartCallbacks> charts = {
#define ZQ_CHART(N, family) \
  ChartCallbacks{N, {ZQ_FAMILY_##family(ZQ_NO_GROUP_CALLBACKS, ZQ_SHAPE_CALLBACKS_OF, _, N)}},
#include "charts.def"
#undef ZQ_CHART
  };
  return charts;
}

#undef ZQ_NO_GROUP_CALLBACKS
#undef ZQ_SHAPE_CALLBACKS_OF

// The callbacks of chart `chart` for a rows x cols datum, or nullptr.
inline const ShapeCallbacks* callbacks_of(int chart, int rows, int cols) {
  for (const ChartCallbacks& c : chart_callbacks()) {
    if (c.chart != chart) continue;
    for (const ShapeCallbacks& shape : c.shapes) {
      if (shape.rows == rows && shape.cols == cols) return &shape;
    }
  }
  return nullptr;
}

// The VarInfoText the module carries for chart `chart` ("" for none).
inline std::string module_var_info_text(int chart) {
  struct Text {
    int chart;
    const char* text;
  };
  static const Text texts[] = {
#define ZQ_CHART(N, family) {N, zq_chart::ChartLayout<N>::kVarInfoText.c_str()},
#include "charts.def"
#undef ZQ_CHART
  };
  for (const Text& t : texts) {
    if (t.chart == chart) return t.text;
  }
  return "";
}

class SharedChartTest : public ChartTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    facts_ = zqfacts::chart_facts(GetParam());
    ASSERT_TRUE(facts_ != nullptr)
        << "chart " << GetParam()
        << " is carried (charts.def) but the chart facts have no row for it";
  }

  const zqfacts::ChartFacts& facts() const { return *facts_; }
  int number() const { return facts_->number; }

  // A block shaped from the facts, not from the host's chart table.
  HostBlock& fact_block(std::string path = "") {
    return block(zqtest::facts_block_shape(facts(), std::move(path)));
  }
  HostBlock& started(std::string path = "") {
    HostBlock& b = fact_block(std::move(path));
    const zqhost::MethodResult setUp = zqhost::set_up(b);
    EXPECT_TRUE(setUp.ok()) << setUp.failure();
    const zqhost::MethodResult start = zqhost::start(b);
    EXPECT_TRUE(start.ok()) << start.failure();
    return b;
  }
  HostBlock& running(std::string path = "") {
    HostBlock& b = started(std::move(path));
    const zqhost::MethodResult initialized = zqhost::initialize(b);
    EXPECT_TRUE(initialized.ok()) << initialized.failure();
    return b;
  }

  // The callbacks for a datum's shape; fails the test when the chart has none.
  const ShapeCallbacks& callbacks(int rows, int cols) {
    const ShapeCallbacks* found = callbacks_of(number(), rows, cols);
    static const ShapeCallbacks none{0, 0, nullptr, nullptr};
    if (found == nullptr) {
      ADD_FAILURE() << "chart " << number() << " has no value callbacks for " << rows << "x"
                    << cols;
    }
    return found == nullptr ? none : *found;
  }

 private:
  const zqfacts::ChartFacts* facts_ = nullptr;
};

inline std::string chart_param_name(const ::testing::TestParamInfo<int>& info) {
  return "c" + std::to_string(info.param);
}

}  // namespace zqcharttest

// Runs a suite of SharedChartTest once for every chart charts.def lists.
#define ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(Suite)                                             \
  INSTANTIATE_TEST_SUITE_P(Carried, Suite, ::testing::ValuesIn(::zqfacts::carried_charts()), \
                           ::zqcharttest::chart_param_name)
