// Every carried chart's export at terminate, from its facts: the export list
// in order, each variable from its datum's port as the port stands then, in
// every mode; the last block to terminate leaves its values; variables of the
// same names and another class are replaced, other variables kept. A chart
// without an export list leaves the workspace empty.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "../sim_modes.h"
#include "../workspace_checks.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

class ChartExportTest : public SharedChartTest {
 protected:
  // Inputs that tell every port apart, with a negative zero closing every
  // exported input of more than one element and a NaN with a payload opening
  // the last exported input: the export must carry both bit for bit.
  static zqtest::PortValues terminate_inputs(const zqfacts::ChartFacts& chart, double base) {
    zqtest::PortValues inputs = zqtest::distinct_inputs(chart, base);
    std::vector<double>* last = nullptr;
    for (const zqfacts::Export& e : chart.exports) {
      if (chart.data[static_cast<size_t>(e.dataNumber)].scope != zqfacts::Scope::Input) continue;
      std::vector<double>& port =
          inputs.at(static_cast<size_t>(zqfacts::port_of(chart, e.dataNumber)));
      if (port.size() > 1) port.back() = -0.0;
      last = &port;
    }
    if (last != nullptr) last->front() = std::bit_cast<double>(uint64_t{0x7ff8000000000123ull});
    return inputs;
  }
};

TEST_P(ChartExportTest, PortsAtTerminateInEveryMode) {
  zqtest::PortValues normalStep;
  for (const SimMode& mode : sim_modes()) {
    SCOPED_TRACE(mode.what);
    session().clear_workspaces();
    HostBlock& block =
        running_in_mode(fact_block(std::string("Zorvek_Quelsim1/") + mode.what), mode);
    zqtest::load_inputs(block, facts(), zqtest::distinct_inputs(facts(), 0.0));
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    const zqtest::PortValues stepped = zqtest::read_outputs(block, facts());
    // The step computes the same in every mode.
    if (normalStep.empty()) normalStep = stepped;
    EXPECT_EQ(stepped.size(), normalStep.size());
    zqtest::expect_outputs(facts(), normalStep, block);
    // The export takes the ports as they stand at terminate, not the step's
    // working values.
    const zqtest::PortValues in = terminate_inputs(facts(), 10.0);
    zqtest::load_inputs(block, facts(), in);
    EXPECT_TRUE(session().variable_names("base").empty());
    const zqhost::MethodResult terminated = zqhost::terminate(block);
    EXPECT_TRUE(terminated.ok()) << terminated.failure();
    EXPECT_EQ(block.sfcn()->userData, nullptr);
    // Into an empty workspace the names stand in the order of their writes.
    expect_export(session(), facts(), in, stepped);
    // Exporting reads the ports and writes none of them.
    zqtest::expect_inputs(facts(), in, block);
    zqtest::expect_outputs(facts(), stepped, block);
  }
}

TEST_P(ChartExportTest, TheLastBlockToTerminateLeavesItsValues) {
  // This chart's block and one of each other chart of its family (a second
  // block of the chart where it is alone in its family), terminated in another
  // order than they were made.
  std::vector<int> charts = {number()};
  for (int other : family_charts(facts().family)) {
    if (other != number()) charts.push_back(other);
  }
  if (charts.size() == 1) charts.push_back(number());
  struct Made {
    HostBlock* block;
    const zqfacts::ChartFacts* facts;
    zqtest::PortValues inputs;
    zqtest::PortValues outputs;
  };
  std::vector<Made> made;
  for (size_t k = 0; k < charts.size(); ++k) {
    const zqfacts::ChartFacts& chart = facts_row(charts[k]);
    const std::string path =
        "Zorvek_Quelsim1/Last" + std::to_string(charts[k]) + "_" + std::to_string(k);
    HostBlock& b = block(zqtest::facts_block_shape(chart, path));
    ASSERT_TRUE(zqhost::set_up(b).ok());
    ASSERT_TRUE(zqhost::start(b).ok());
    ASSERT_TRUE(zqhost::initialize(b).ok());
    const double base = 10.0 * static_cast<double>(k + 1);
    made.push_back(
        {&b, &chart, terminate_inputs(chart, base), zqtest::distinct_outputs(chart, base)});
    zqtest::load_inputs(b, chart, made.back().inputs);
    zqtest::load_outputs(b, chart, made.back().outputs);
  }
  std::swap(made[0], made[1]);
  for (const Made& m : made) {
    SCOPED_TRACE("chart " + std::to_string(m.facts->number));
    ASSERT_TRUE(zqhost::terminate(*m.block).ok());
    // Each put replaced the earlier variable: the names keep their first order.
    expect_export(session(), *m.facts, m.inputs, m.outputs);
  }
}

TEST_P(ChartExportTest, ExportReplacesVariablesOfAnotherClass) {
  zqhost::MxPtr text(mxCreateString("old"));
  zqhost::MxPtr flag(mxCreateLogicalScalar(true));
  zqhost::MxPtr wide(mxCreateDoubleMatrix(3, 3, mxREAL));
  zqhost::MxPtr cell(mxCreateCellMatrix(1, 2));
  const mxArray* kinds[] = {text.get(), flag.get(), wide.get(), cell.get()};
  // Put in the reverse of the export order: a replaced variable keeps its place.
  std::vector<std::string> held;
  for (size_t k = facts().exports.size(); k-- > 0;) {
    const char* name = facts().exports[k].variable;
    ASSERT_TRUE(session().put_variable("base", name, kinds[held.size() % 4]));
    held.push_back(name);
  }
  ASSERT_TRUE(session().put_variable("base", "other", text.get()));
  held.push_back("other");
  HostBlock& block = running();
  const zqtest::PortValues in = terminate_inputs(facts(), 4.0);
  const zqtest::PortValues out = zqtest::distinct_outputs(facts(), 4.0);
  zqtest::load_inputs(block, facts(), in);
  zqtest::load_outputs(block, facts(), out);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_exported_values(session(), facts(), in, out);
  EXPECT_EQ(session().variable_names("base"), held);
  EXPECT_TRUE(mxIsChar(session().get_variable("base", "other")));
}

TEST_P(ChartExportTest, BlockTerminatedBeforeItsFirstStepExportsWhatThePortsHold) {
  HostBlock& block = running();
  const zqtest::PortValues in = terminate_inputs(facts(), 2.0);
  zqtest::load_inputs(block, facts(), in);
  // The outputs hold what the host put there: zeros.
  zqtest::PortValues zeros = zqtest::distinct_outputs(facts(), 0.0);
  for (std::vector<double>& port : zeros) port.assign(port.size(), 0.0);
  zqtest::expect_outputs(facts(), zeros, block);
  ASSERT_TRUE(zqhost::terminate(block).ok());
  expect_export(session(), facts(), in, zeros);
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartExportTest);

}  // namespace
}  // namespace zqcharttest
