// The attitude charts' simulation state: the raw cell's eight entries in byte
// order of the output names, each from its own port, and its restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "attitude_test_support.h"
#include "chart_roles.h"

namespace zqcharttest {
namespace {

class AttitudeSimStateTest : public ChartTest {
 protected:
  // Outputs that tell every port and element apart.
  static AttitudeOutputs distinct_outputs(double base) {
    return {{{base + 1.0},
             {base + 2.0},
             {base + 3.0, base + 3.25, base + 3.5, base + 3.75},
             {base + 4.0},
             {base + 5.0, base + 5.5},
             {base + 6.0},
             {base + 7.0}}};
  }
};

// Raw entry i: its output (index into the outputs in port order) and shape.
struct RawEntry {
  int output;
  size_t rows, cols;
};
// Angolo, Atan, K1, P, angle1, bias1, y1.
const RawEntry kRawEntries[7] = {{0, 1, 1}, {1, 1, 1}, {4, 2, 1}, {2, 2, 2},
                                 {6, 1, 1}, {3, 1, 1}, {5, 1, 1}};

TEST_F(AttitudeSimStateTest, RawStateHoldsTheOutputsInNameOrderThenTheFlag) {
  struct Case {
    int chart;
    mxArray* (*pack)(ChartInstance*);
    uint8_t flag;
  };
  for (const Case& c : {Case{1, c1_Zorvek_Quelsim1_pack_raw_simctx, 1},
                        Case{6, c6_Zorvek_Quelsim1_pack_raw_simctx, 0}}) {
    SCOPED_TRACE("chart " + std::to_string(c.chart));
    HostBlock& block = running_block(c.chart);
    const AttitudeOutputs outputs = distinct_outputs(0.0);
    load_outputs(block, outputs);
    instance(block)->is_active = c.flag;
    zqhost::MxPtr raw(c.pack(instance(block)));
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(mxIsCell(raw.get()));
    ASSERT_EQ(mxGetM(raw.get()), 8u);
    ASSERT_EQ(mxGetN(raw.get()), 1u);
    for (int i = 0; i < 7; ++i) {
      const mxArray* entry = mxGetCell(raw.get(), i);
      ASSERT_NE(entry, nullptr) << i;
      EXPECT_TRUE(mxIsDouble(entry)) << i;
      EXPECT_FALSE(mxIsComplex(entry)) << i;
      EXPECT_EQ(mxGetNumberOfDimensions(entry), 2u) << i;
      EXPECT_EQ(mxGetM(entry), kRawEntries[i].rows) << i;
      EXPECT_EQ(mxGetN(entry), kRawEntries[i].cols) << i;
      const std::vector<double>& values = outputs[static_cast<size_t>(kRawEntries[i].output)];
      ASSERT_EQ(mxGetNumberOfElements(entry), values.size()) << i;
      EXPECT_SAME_DOUBLES(values, std::span<const double>(mxGetPr(entry), values.size())) << i;
    }
    const mxArray* flag = mxGetCell(raw.get(), 7);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(mxIsUint8(flag));
    EXPECT_FALSE(mxIsComplex(flag));
    EXPECT_EQ(mxGetM(flag), 1u);
    EXPECT_EQ(mxGetN(flag), 1u);
    EXPECT_EQ(*static_cast<const uint8_t*>(mxGetData(flag)), c.flag);
    zqhost::terminate(block);
  }
}

// The flag saved as 1 comes back as 1 after an initialize has cleared it.
TEST_F(AttitudeSimStateTest, SetPutsBackWhatGetSaved) {
  HostBlock& block = running_block(1);
  load_inputs(block, worked_step_inputs());
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  instance(block)->is_active = 1;
  zqhost::StateResult saved = zqhost::get_sim_state(block);
  ASSERT_TRUE(saved.result.ok()) << saved.result.failure();
  ASSERT_NE(saved.state, nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  ASSERT_EQ(instance(block)->is_active, 0);
  load_outputs(block, distinct_outputs(100.0));
  const zqhost::MethodResult restored = zqhost::set_sim_state(block, saved.state.get());
  ASSERT_TRUE(restored.ok()) << restored.failure();
  expect_outputs(worked_step_outputs(), block);
  EXPECT_EQ(instance(block)->is_active, 1);
  zqhost::terminate(block);
}

TEST_F(AttitudeSimStateTest, WrongSizeForPStopsTheRestoreAfterTheEntriesBeforeIt) {
  HostBlock& block = running_block(11);
  const AttitudeOutputs before = distinct_outputs(0.0);
  const AttitudeOutputs saved = distinct_outputs(50.0);
  load_outputs(block, before);
  mxArray* raw = mxCreateCellMatrix(8, 1);
  for (int i = 0; i < 7; ++i) {
    const std::vector<double>& values = saved[static_cast<size_t>(kRawEntries[i].output)];
    // P (entry 3) as a 1x4 row.
    const bool row = i == 3;
    mxSetCell(
        raw, i,
        zqtest::double_matrix(row ? 1 : kRawEntries[i].rows, row ? 4 : kRawEntries[i].cols, values)
            .release());
  }
  mxSetCell(raw, 7, mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL));
  ChartInstance* inst = instance(block);
  const std::string message =
      raised_message([&] { c11_Zorvek_Quelsim1_unpack_raw_simctx(inst, raw); });
  EXPECT_EQ(message, "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 1x4");
  // Angolo, Atan and K1 came before P; the others keep their values.
  AttitudeOutputs expected = before;
  expected[0] = saved[0];
  expected[1] = saved[1];
  expected[4] = saved[4];
  expect_outputs(expected, block);
  zqhost::terminate(block);
}

}  // namespace
}  // namespace zqcharttest
