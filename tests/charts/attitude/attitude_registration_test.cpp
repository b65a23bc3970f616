// Debugger and coverage registration of the attitude charts: the whole call
// sequence of a first block of each chart, with its 19 data, their shapes,
// value callbacks and port addresses, and the chart's coverage text length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attitude_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;

struct Callbacks {
  DataValueGetter scalarGet;
  DataValueSetter scalarSet;
  DataValueGetter columnGet;
  DataValueSetter columnSet;
  DataValueGetter matrixGet;
  DataValueSetter matrixSet;
};

#define ZQ_ATTITUDE_CALLBACKS(N)                                                            \
  Callbacks {                                                                               \
    &c##N##_Zorvek_Quelsim1_data_to_mx_double, &c##N##_Zorvek_Quelsim1_data_from_mx_double, \
        &c##N##_Zorvek_Quelsim1_data_to_mx_double_2x1,                                      \
        &c##N##_Zorvek_Quelsim1_data_from_mx_double_2x1,                                    \
        &c##N##_Zorvek_Quelsim1_data_to_mx_double_2x2,                                      \
        &c##N##_Zorvek_Quelsim1_data_from_mx_double_2x2                                     \
  }

struct RegistrationCase {
  int chart;
  int endOffset;
  Callbacks callbacks;
};

// The 19 data: name, scope, port, rows, cols.
struct Datum {
  const char* name;
  bool output;
  int port;
  int rows, cols;
};
const Datum kData[19] = {
    {"Qangolo", false, 0, 1, 1}, {"Angolo", true, 1, 1, 1}, {"Qbias", false, 1, 1, 1},
    {"Rmisura", false, 2, 1, 1}, {"dt", false, 3, 1, 1},    {"gyro", false, 4, 1, 1},
    {"accZ", false, 5, 1, 1},    {"accX", false, 6, 1, 1},  {"Piii", false, 7, 2, 2},
    {"bias", false, 8, 1, 1},    {"K", false, 9, 2, 1},     {"y", false, 10, 1, 1},
    {"angle", false, 11, 1, 1},  {"Atan", true, 2, 1, 1},   {"P", true, 3, 2, 2},
    {"bias1", true, 4, 1, 1},    {"K1", true, 5, 2, 1},     {"y1", true, 6, 1, 1},
    {"angle1", true, 7, 1, 1}};

class AttitudeRegistrationTest : public ChartTest,
                                 public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(AttitudeRegistrationTest, FirstBlockDescribesTheChartAndItsInstance) {
  const RegistrationCase c = GetParam();
  DebuggerOn debugger;
  HostBlock& block = started_block(c.chart);
  ChartInstance* inst = instance(block);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->chartNumber, 1u);
  EXPECT_EQ(inst->instanceNumber, 1u);

  Log expected = {
      "sf_debug_register_machine(\"Zorvek_Quelsim1\",\"sfun\",0,31,0,0,0)",
      "sf_debug_store_machine_event_limits(1,0,0)",
      "sf_debug_store_machine_data_limit(1,0)",
      "sf_debug_register_chart_instance(1," + std::to_string(c.chart) + ",1,1,19,0,0,0,0,0," +
          pointer_text(&inst->chartNumber) + "," + pointer_text(&inst->instanceNumber) + ",\"" +
          block.path() + "\"," + pointer_text(block.sfcn()) + ")",
      "sf_debug_store_chart_flag(1,1,1)",
      "sf_debug_store_chart_event_limits(1,1,0,0,0)",
  };
  for (int d = 0; d < 19; ++d) {
    expected.push_back("sf_debug_describe_chart_data(1,1," + std::to_string(d) + "," +
                       (kData[d].output ? "2,0,1" : "1,1,0") + ",\"" + kData[d].name + "\")");
  }
  const Log middle = {
      "sf_debug_describe_state(1,1,0,0,2)",
      "sf_debug_alloc_chart_substates(1,1,0)",
      "sf_debug_store_chart_decomposition(1,1,0)",
      "sf_cov_setup_chart(1,1,1,0,0,0,0)",
      "sf_cov_setup_state(1,1,1,0,0,0,0,0,0,null,null)",
      "sf_cov_setup_transition(1,1,1,0,0,null,null,0,null)",
      "sf_cov_setup_script(1,1,1,0,1,1,0,0,0,0,0,0,0,0)",
      "sf_cov_setup_script_function(1,1,1,0,0,\"eML_blk_kernel\",0,-1," +
          std::to_string(c.endOffset) + ")",
      "sf_debug_alloc_state_marks(1,1,1,0,0,0,1,0)",
      "sf_debug_store_state_action_spans(1,1,0,0,null,null,0,null,null,1,null,null,0,null,null)",
  };
  expected.insert(expected.end(), middle.begin(), middle.end());
  for (int d = 0; d < 19; ++d) {
    const Datum& datum = kData[d];
    const bool matrix = datum.rows == 2 && datum.cols == 2;
    const bool column = datum.rows == 2 && datum.cols == 1;
    const std::string dims = matrix ? "2,{2,2}" : column ? "2,{2,1}" : "0,null";
    const std::string getter = pointer_text(matrix   ? c.callbacks.matrixGet
                                            : column ? c.callbacks.columnGet
                                                     : c.callbacks.scalarGet);
    const std::string setter = !datum.output ? "null"
                               : matrix      ? pointer_text(c.callbacks.matrixSet)
                               : column      ? pointer_text(c.callbacks.columnSet)
                                             : pointer_text(c.callbacks.scalarSet);
    expected.push_back("sf_debug_describe_instance_data(1,1,1," + std::to_string(d) + ",0," + dims +
                       ",0,0,0,0,1,0,0," + getter + "," + setter + ")");
  }
  for (int d = 0; d < 19; ++d) {
    const double* address =
        kData[d].output ? block.output(kData[d].port).data() : block.input(kData[d].port).data();
    expected.push_back("sf_debug_push_data_ptr(1,1,1," + std::to_string(d) + "," +
                       pointer_text(address) + ",null)");
  }
  EXPECT_EQ(zqdbg::log(machine_debug_instance), expected);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Charts, AttitudeRegistrationTest,
                         ::testing::Values(RegistrationCase{1, 1111, ZQ_ATTITUDE_CALLBACKS(1)},
                                           RegistrationCase{6, 1110, ZQ_ATTITUDE_CALLBACKS(6)},
                                           RegistrationCase{11, 1102, ZQ_ATTITUDE_CALLBACKS(11)}),
                         [](const ::testing::TestParamInfo<RegistrationCase>& param) {
                           return "c" + std::to_string(param.param.chart);
                         });

class AttitudeDataAccessTest : public ChartTest {};

TEST_F(AttitudeDataAccessTest, RegisteredDataReadAndWriteThroughTheirPorts) {
  DebuggerOn debugger;
  HostBlock& block = running_block(1);
  load_inputs(block, worked_step_inputs());
  block.output(3)[2] = -4.5;
  zqhost::MxPtr piii(zqdbg::read_datum(machine_debug_instance, 1, 1, 8));
  ASSERT_NE(piii, nullptr);
  EXPECT_EQ(mxGetM(piii.get()), 2u);
  EXPECT_EQ(mxGetN(piii.get()), 2u);
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 0.0, 0.0, 1.0}),
                      std::span<const double>(mxGetPr(piii.get()), 4));
  zqhost::MxPtr p(zqdbg::read_datum(machine_debug_instance, 1, 1, 14));
  ASSERT_NE(p, nullptr);
  EXPECT_SAME_DOUBLE(-4.5, mxGetPr(p.get())[2]);
  // Outputs take assignments; inputs are refused.
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 16,
                               zqtest::double_matrix(2, 1, {3.0, -3.0}).release()),
            "");
  EXPECT_SAME_DOUBLES((std::vector<double>{3.0, -3.0}), block.output(5));
  EXPECT_EQ(zqdbg::write_datum(machine_debug_instance, 1, 1, 10,
                               zqtest::double_matrix(2, 1, {3.0, -3.0}).release()),
            zqdbg::read_only_message("K"));
  EXPECT_SAME_DOUBLES((std::vector<double>{7.0, 7.0}), block.input(9));
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
