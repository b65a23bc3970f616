// Routing by model name and chart number to the charts' method dispatchers.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "chart_entries.h"
#include "machine.h"
#include "registry_fixture.h"

namespace {

using zqtest::RegistryTest;

// Every chart's dispatcher refuses method 104 with its own message, so a call
// with 104 shows which chart, if any, was reached.
std::string refusal(int chart) {
  return "Stateflow Internal Error:\nError calling c" + std::to_string(chart) +
         "_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method 104.\n";
}

class MachineDispatch : public RegistryTest {};

TEST_F(MachineDispatch, AnotherModelNameReachesNoChart) {
  zqhost::HostBlock& block = this->block(zqhost::BlockShape{});
  for (const char* name :
       {"zorvek_quelsim1", "ZORVEK_QUELSIM1", "Zorvek_Quelsim1 ", "Zorvek_Quelsim1x",
        "Zorvek_Quelsim1/Chart", "Zorvek_Quelsim", " Zorvek_Quelsim1", "", "Other"}) {
    EXPECT_EQ(machine_registry_dispatcher(block.sfcn(), name, 2, "any", 104, nullptr), 0)
        << "'" << name << "'";
  }
  EXPECT_EQ(machine_registry_dispatcher(block.sfcn(), nullptr, 2, "any", 104, nullptr), 0);
}

TEST_F(MachineDispatch, ANumberThatNamesNoChartIsNotTaken) {
  zqhost::HostBlock& block = this->block(zqhost::BlockShape{});
  for (int number : {15, 0, -1, -2, 33, 34, 1000, INT_MIN, INT_MAX}) {
    EXPECT_EQ(
        machine_registry_dispatcher(block.sfcn(), "Zorvek_Quelsim1", number, "", 104, nullptr), 0)
        << number;
    EXPECT_EQ(Zorvek_Quelsim1_chart_dispatcher(block.sfcn(), number, "", 104, nullptr), 0)
        << number;
  }
}

TEST_F(MachineDispatch, EveryChartOfTheModelGetsTheMethodUnfiltered) {
  zqhost::HostBlock& block = this->block(zqhost::BlockShape{});
  for (int number = 1; number <= 32; ++number) {
    if (number == 15) continue;  // the model has no chart 15
    SCOPED_TRACE(number);
    ASSERT_NE(zq_chart_entries(number), nullptr);
    try {
      machine_registry_dispatcher(block.sfcn(), "Zorvek_Quelsim1", number, nullptr, 104, nullptr);
      ADD_FAILURE() << "chart " << number << " did not refuse method 104";
    } catch (const SfRuntimeError& error) {
      EXPECT_EQ(error.message, refusal(number));
    }
  }
  EXPECT_EQ(zq_chart_entries(15), nullptr);
}

TEST_F(MachineDispatch, AChartThatTakesTheMethodAnswersOne) {
  zqhost::HostBlock& block = chart_block(2);
  // Set-work-widths of chart 2 in normal simulation writes its checksum words.
  EXPECT_EQ(machine_registry_dispatcher(block.sfcn(), "Zorvek_Quelsim1", 2, "any", 111, nullptr),
            1);
  EXPECT_EQ(block.sfcn()->sfcnChecksum[0], 1569240468u);
  EXPECT_EQ(block.sfcn()->sfcnChecksum[3], 1350265893u);
}

}  // namespace
