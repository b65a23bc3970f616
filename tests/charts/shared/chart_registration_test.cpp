// Every carried chart's debugger and coverage registration against its facts:
// the whole log of a first block, a second block of the chart without the
// chart-level calls, initialize and the host's reset-only bit re-attaching
// only, code generation registering nothing, and the registered data read and
// assigned through their ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../missing_ports.h"
#include "shared_chart_test.h"

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqdbg::pointer_text;
using zqfacts::Datum;

// These calls come once, ahead of the first block's own registration, and name the machine as
// number 1. That 1 is the leading argument of the expected calls built below.
const Log kMachineRegistration = {
    "sf_debug_register_machine(\"Zorvek_Quelsim1\",\"sfun\",0,31,0,0,0)",
    "sf_debug_store_machine_event_limits(1,0,0)",
    "sf_debug_store_machine_data_limit(1,0)",
};

// The first log is taken by value, so the constant machine log can be passed in and extended
// without being changed.
Log joined(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The helpers build the expected log as text from the facts, and the tests compare it whole. The
// order in which they append is therefore part of what is tested, not only the calls themselves.
class ChartRegistrationTest : public SharedChartTest {
 protected:
  // A reference to the live log, not a copy, so clearing the log changes what it shows. It needs
  // machine_debug_instance, which can still be null before a first start.
  const Log& log() { return zqdbg::log(machine_debug_instance); }

  // The number of dimensions and their list as one piece of text. A 1x1 datum has no list and
  // gives "0,null", while a 2x1 datum gives "2,{2,1}".
  static std::string dims(const Datum& d) {
    if (d.rows == 1 && d.cols == 1) return "0,null";
    return "2,{" + std::to_string(d.rows) + "," + std::to_string(d.cols) + "}";
  }

  // The chart-level description: made only by the first block of a chart.
  Log chart_description(const std::string& c) {
    Log expected = {"sf_debug_store_chart_flag(1," + c + ",1)",
                    "sf_debug_store_chart_event_limits(1," + c + ",0,0,0)"};
    // The debugger's data number is the datum's place in the facts, with inputs and outputs
    // counted together, and not its port number.
    for (size_t d = 0; d < facts().data.size(); ++d) {
      const Datum& datum = facts().data[d];
      const bool output = datum.scope == zqfacts::Scope::Output;
      expected.push_back("sf_debug_describe_chart_data(1," + c + "," + std::to_string(d) + "," +
                         (output ? "2,0,1" : "1,1,0") + ",\"" + datum.name + "\")");
    }
    expected.push_back("sf_debug_describe_state(1," + c + ",0,0,2)");
    expected.push_back("sf_debug_alloc_chart_substates(1," + c + ",0)");
    expected.push_back("sf_debug_store_chart_decomposition(1," + c + ",0)");
    return expected;
  }

  // Joins with commas and no blanks, as the log does: 3, 0, 7 gives "3,0,7", and no values give an
  // empty text.
  static std::string numbers(std::span<const int> values) {
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
      text += (k == 0 ? "" : ",") + std::to_string(values[k]);
    }
    return text;
  }
  // numbers() takes a span of int, and a span of int32_t does not convert to it where the two are
  // different types, hence the copy.
  static std::string table(std::span<const int32_t> values) {
    const std::vector<int> widened(values.begin(), values.end());
    return "{" + numbers(widened) + "}";
  }

  // The script's coverage: its counts, its one function, then each if
  // decision and each multi-condition decision with its tables.
  Log coverage(const std::string& ci) {
    // Here ci is "chart,instance", such as "1,2", because coverage is set up anew for each block,
    // unlike the chart description, which takes the chart number alone.
    const zqfacts::CoverageFacts& cov = facts().coverage;
    Log expected = {
        "sf_cov_setup_chart(1," + ci + ",0,0,0,0)",
        "sf_cov_setup_state(1," + ci + ",0,0,0,0,0,0,null,null)",
        "sf_cov_setup_transition(1," + ci + ",0,0,null,null,0,null)",
        "sf_cov_setup_script(1," + ci + ",0,1," + numbers(cov.counts) + ")",
        "sf_cov_setup_script_function(1," + ci + ",0,0,\"eML_blk_kernel\",0,-1," +
            std::to_string(facts().scriptEndOffset) + ")",
    };
    // The decision's number k is its place in the facts, so reordering the facts changes the
    // expected text as well as the order.
    for (size_t k = 0; k < cov.ifs.size(); ++k) {
      expected.push_back("sf_cov_setup_script_if(1," + ci + ",0,1," + std::to_string(k) + "," +
                         numbers(cov.ifs[k].offsets) + ")");
    }
    // The condition count is written once and covers both the start and the end table, so the two
    // must be equally long. The predicate table has a count of its own.
    for (size_t k = 0; k < cov.mcdcs.size(); ++k) {
      const zqfacts::McdcDecisionFacts& m = cov.mcdcs[k];
      expected.push_back("sf_cov_setup_script_mcdc(1," + ci + ",0,1," + std::to_string(k) + "," +
                         std::to_string(m.spanStart) + "," + std::to_string(m.spanEnd) + "," +
                         std::to_string(m.conditionStarts.size()) + "," +
                         std::to_string(m.firstCondition) + "," + table(m.conditionStarts) + "," +
                         table(m.conditionEnds) + "," + std::to_string(m.predicate.size()) + "," +
                         table(m.predicate) + ")");
    }
    expected.push_back("sf_debug_alloc_state_marks(1," + ci + ",0,0,0,1,0)");
    return expected;
  }

  // Each datum's description with the callbacks of its shape (inputs without
  // setter), then its storage: the signal of its port.
  Log instance_data(HostBlock& block, const std::string& ci) {
    // All descriptions come first and all storage pushes after them. Pairing each push with its
    // description would give the same calls in an order the comparison rejects.
    Log expected;
    for (size_t d = 0; d < facts().data.size(); ++d) {
      const Datum& datum = facts().data[d];
      const ShapeCallbacks& cb = callbacks(datum.rows, datum.cols);
      const bool output = datum.scope == zqfacts::Scope::Output;
      expected.push_back("sf_debug_describe_instance_data(1," + ci + "," + std::to_string(d) +
                         ",0," + dims(datum) + ",0,0,0,0,1,0,0," + pointer_text(cb.getter) + "," +
                         (output ? pointer_text(cb.setter) : std::string("null")) + ")");
    }
    return joined(expected, pushes_but(block, ci, {}));
  }

  // Takes a data number and finds the port itself. Inputs and outputs are numbered separately, so
  // the scope has to choose the side before the port number means anything.
  const double* port_signal(HostBlock& block, int d) {
    const int port = zqfacts::port_of(facts(), d);
    const bool output = facts().data[static_cast<size_t>(d)].scope == zqfacts::Scope::Output;
    return output ? block.output(port).data() : block.input(port).data();
  }

  // The whole registration of a block whose instance gets chart/instance.
  Log registration(HostBlock& block, unsigned chart, unsigned inst, bool describe) {
    ChartInstance* ci = instance(block);
    const std::string c = std::to_string(chart);
    const std::string cAndI = c + "," + std::to_string(inst);
    Log expected = {"sf_debug_register_chart_instance(1," + std::to_string(number()) + ",1,1," +
                    std::to_string(facts().data.size()) + ",0,0,0,0,0," +
                    pointer_text(&ci->chartNumber) + "," + pointer_text(&ci->instanceNumber) +
                    ",\"" + block.path() + "\"," + pointer_text(block.sfcn()) + ")"};
    // The chart-level calls are not one run: the description precedes the coverage and the state's
    // action spans follow it. A later block of the same chart leaves out both, which is why
    // describe is tested twice.
    if (describe) expected = joined(expected, chart_description(c));
    expected = joined(expected, coverage(cAndI));
    if (describe) {
      expected.push_back("sf_debug_store_state_action_spans(1," + c +
                         ",0,0,null,null,0,null,null,1,null,null,0,null,null)");
    }
    return joined(expected, instance_data(block, cAndI));
  }

  // The data pushes of the log; those of `block` (registered as chart and
  // instance `ci`) for every datum but the `skipped` ones, in data order,
  // each with its port's signal.
  Log pushed() {
    // The opening bracket in the prefix keeps out any call whose name merely begins the same way.
    Log calls;
    for (const std::string& call : log()) {
      if (call.starts_with("sf_debug_push_data_ptr(")) calls.push_back(call);
    }
    return calls;
  }
  Log pushes_but(HostBlock& block, const std::string& ci, const std::vector<int>& skipped) {
    Log expected;
    // Skipping a datum leaves a gap and does not renumber the rest: with data 0 to 3 and 1
    // skipped, the calls expected are for 0, 2 and 3.
    for (int d = 0; d < static_cast<int>(facts().data.size()); ++d) {
      if (std::find(skipped.begin(), skipped.end(), d) != skipped.end()) continue;
      expected.push_back("sf_debug_push_data_ptr(1," + ci + "," + std::to_string(d) + "," +
                         pointer_text(port_signal(block, d)) + ",null)");
    }
    return expected;
  }
  // "chart,instance" as the debugger numbered `block`.
  std::string instance_text(HostBlock& block) {
    // Read from the record, so it is right only once start has had the numbers filled in. Tests
    // that start several blocks use it instead of counting instances themselves.
    const ChartInstance* inst = instance(block);
    return std::to_string(inst->chartNumber) + "," + std::to_string(inst->instanceNumber);
  }
  // The way back from an input port to its data number, needed because pushes are skipped by
  // datum. An unknown port fails the test but still returns 0, as a fatal assertion cannot be used
  // in a function that returns a value.
  int input_datum(int port) const {
    for (int d : zqfacts::input_data(facts())) {
      if (zqfacts::port_of(facts(), d) == port) return d;
    }
    ADD_FAILURE() << "chart " << number() << " has no input port " << port;
    return 0;
  }

  // Gives 0 when this chart is the only one carried, so the caller has to check the facts it looks
  // up with the result.
  int another_carried_chart() const {
    for (int n : zqfacts::carried_charts()) {
      if (n != number()) return n;
    }
    return 0;
  }
};

TEST_P(ChartRegistrationTest, FirstBlockDescribesTheChartAndItsInstance) {
  DebuggerOn debugger;
  HostBlock& block = started();
  ASSERT_NE(instance(block), nullptr);
  EXPECT_EQ(instance(block)->chartNumber, 1u);
  EXPECT_EQ(instance(block)->instanceNumber, 1u);
  EXPECT_EQ(log(), joined(kMachineRegistration, registration(block, 1, 1, true)));
  zqhost::terminate(block);
}

TEST_P(ChartRegistrationTest, SecondBlockOfTheChartDescribesOnlyItself) {
  DebuggerOn debugger;
  HostBlock& first = started("Zorvek_Quelsim1/First");
  // Drops the first block's calls, so the log compared below is the second block's alone and the
  // machine registration must not appear in it again.
  zqdbg::clear_log(machine_debug_instance);
  HostBlock& second = started("Zorvek_Quelsim1/Second");
  ASSERT_NE(instance(second), nullptr);
  EXPECT_EQ(instance(second)->chartNumber, 1u);
  EXPECT_EQ(instance(second)->instanceNumber, 2u);
  EXPECT_EQ(log(), registration(second, 1, 2, false));

  // Another chart gets a description of its own (the count runs since the
  // first block).
  const zqfacts::ChartFacts* other = zqfacts::chart_facts(another_carried_chart());
  ASSERT_NE(other, nullptr);
  zqdbg::clear_log(machine_debug_instance);
  HostBlock& third = block(zqtest::facts_block_shape(*other, "Zorvek_Quelsim1/Other"));
  ASSERT_TRUE(zqhost::set_up(third).ok());
  ASSERT_TRUE(zqhost::start(third).ok());
  // Instances are counted within a chart: the second block was chart 1, instance 2, while this one
  // opens chart 2 at instance 1.
  EXPECT_EQ(instance(third)->chartNumber, 2u);
  EXPECT_EQ(instance(third)->instanceNumber, 1u);
  // The two clear_log calls do not reset this count. The first block adds one call for each of its
  // data, the second adds none, and the third adds its own, so 5 and 3 data would give 8.
  EXPECT_EQ(zqdbg::call_count(machine_debug_instance, "sf_debug_describe_chart_data"),
            facts().data.size() + other->data.size());
  for (HostBlock* b : {&first, &second, &third}) zqhost::terminate(*b);
}

TEST_P(ChartRegistrationTest, InitializeOnlyResetsTheInstance) {
  DebuggerOn debugger;
  HostBlock& first = started("Zorvek_Quelsim1/First");
  HostBlock& second = started("Zorvek_Quelsim1/Second");
  zqdbg::clear_log(machine_debug_instance);
  // The second block goes first and the first block twice, so the log shows that each reset names
  // the block being initialized and that a repeat is logged again.
  ASSERT_TRUE(zqhost::initialize(second).ok());
  ASSERT_TRUE(zqhost::initialize(first).ok());
  ASSERT_TRUE(zqhost::initialize(first).ok());
  EXPECT_EQ(log(), (Log{"sf_debug_reset_instance(1,1,2)", "sf_debug_reset_instance(1,1,1)",
                        "sf_debug_reset_instance(1,1,1)"}));
  zqhost::terminate(first);
  zqhost::terminate(second);
}

TEST_P(ChartRegistrationTest, ExternalModeRegistersAsSimulation) {
  DebuggerOn debugger;
  HostBlock& block = fact_block();
  // The mode has to be in place before set_up, so the block is built with fact_block and taken
  // through each call by hand instead of with started().
  block.set_mode(simModeExternal, 0);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  EXPECT_EQ(log(), joined(kMachineRegistration, registration(block, 1, 1, true)));
  zqdbg::clear_log(machine_debug_instance);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_EQ(log(), (Log{"sf_debug_reset_instance(1,1,1)"}));
  zqhost::terminate(block);
}

TEST_P(ChartRegistrationTest, HostResetBitMakesTheConstructorOnlyReset) {
  DebuggerOn debugger;
  HostBlock& block = fact_block();
  // Set before start, because the bit is looked at while the instance is constructed. The machine
  // registers all the same, but the block does not.
  block.sfcn()->modelInfoFlags = 0x8000u;
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  // Chart and instance are 0 in the reset because this block was never given numbers, which the
  // two checks below confirm in its record.
  EXPECT_EQ(log(), joined(kMachineRegistration, {"sf_debug_reset_instance(1,0,0)"}));
  EXPECT_EQ(instance(block)->chartNumber, 0u);
  EXPECT_EQ(instance(block)->instanceNumber, 0u);
  zqhost::terminate(block);
}

TEST_P(ChartRegistrationTest, CodeGenerationRegistersNothing) {
  DebuggerOn debugger;
  HostBlock& block = fact_block();
  block.set_mode(simModeCodeGen, 1);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  ASSERT_TRUE(zqhost::start(block).ok());
  // log() needs the machine's debugger instance, which exists in code generation too. Asserting it
  // here makes the empty log mean that nothing was called, not that there was no log.
  ASSERT_NE(machine_debug_instance, nullptr);
  ASSERT_TRUE(zqhost::initialize(block).ok());
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(instance(block)->chartNumber, 0u);
  EXPECT_EQ(instance(block)->instanceNumber, 0u);
  zqhost::terminate(block);
}

// The debugger reads every datum from its port; it assigns outputs there and
// refuses inputs.
TEST_P(ChartRegistrationTest, RegisteredDataReadAndWriteThroughTheirPorts) {
  DebuggerOn debugger;
  HostBlock& block = running();
  zqtest::load_inputs(block, facts(), zqtest::distinct_inputs(facts(), 0.0));
  zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 0.0));
  for (size_t d = 0; d < facts().data.size(); ++d) {
    const Datum& datum = facts().data[d];
    SCOPED_TRACE(datum.name);
    const int dn = static_cast<int>(d);
    // A copy of the port's values, since the assignment below overwrites an output port and the
    // refused case must be compared with what stood there before.
    const std::vector<double> before(port_signal(block, dn),
                                     port_signal(block, dn) + datum.elements());
    // The only block of the test is chart 1, instance 1. The array read belongs to the test, and
    // MxPtr destroys it at the end of each pass.
    zqhost::MxPtr value(zqdbg::read_datum(machine_debug_instance, 1, 1, dn));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(mxGetM(value.get()), static_cast<size_t>(datum.rows));
    EXPECT_EQ(mxGetN(value.get()), static_cast<size_t>(datum.cols));
    ASSERT_EQ(mxGetNumberOfElements(value.get()), before.size());
    EXPECT_SAME_DOUBLES(before, std::span<const double>(mxGetPr(value.get()), before.size()));

    // The sign is flipped so that an assignment that did nothing cannot pass for one that worked.
    std::vector<double> assigned;
    for (double v : before) assigned.push_back(-v);
    // release() gives the matrix up to write_datum, so the test does not destroy it, whether the
    // assignment is taken or refused.
    const std::string refusal =
        zqdbg::write_datum(machine_debug_instance, 1, 1, dn,
                           zqtest::double_matrix(static_cast<size_t>(datum.rows),
                                                 static_cast<size_t>(datum.cols), assigned)
                               .release());
    const bool output = datum.scope == zqfacts::Scope::Output;
    EXPECT_EQ(refusal, output ? "" : zqdbg::read_only_message(datum.name));
    // The port itself is the proof in both cases: an accepted value must have reached it, and a
    // refused one must have left it as it was.
    EXPECT_SAME_DOUBLES(output ? assigned : before,
                        std::span<const double>(port_signal(block, dn), before.size()));
  }
  zqhost::terminate(block);
}

// A block started with one input port unconnected, for each input in turn:
// the start fails with the accessor's own report, yet every other datum is
// registered, in data order, and reads through its port; the missing one has
// no storage. A step with the port still missing writes no output.
TEST_P(ChartRegistrationTest, InputWithoutSignalLeavesTheOtherDataRegistered) {
  DebuggerOn debugger;
  for (const int missing : zqfacts::input_data(facts())) {
    const int port = zqfacts::port_of(facts(), missing);
    SCOPED_TRACE("input port " + std::to_string(port));
    HostBlock& block = fact_block("Zorvek_Quelsim1/Unconnected" + std::to_string(port));
    zqtest::load_inputs(block, facts(), zqtest::distinct_inputs(facts(), 0.0));
    zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 0.0));
    ASSERT_TRUE(zqhost::set_up(block).ok());
    const std::string report = "Input port " + std::to_string(port) + " has no signal.";
    // Held in an optional so that the cut can end in the middle of a pass, after the step but
    // before terminate.
    std::optional<CutPorts> cut(std::in_place, block, std::vector<Port>{{false, port}});
    // On the first pass no block may have started yet, and then there is no log to clear. Later
    // passes must drop the calls of the blocks before them.
    if (machine_debug_instance != nullptr) zqdbg::clear_log(machine_debug_instance);
    const zqhost::MethodResult start = zqhost::start(block);
    // The fault arrives as the block's error status and not as a raised MATLAB error, which is why
    // start can carry on and register the other data.
    EXPECT_FALSE(start.matlabError) << start.message;
    EXPECT_EQ(start.errorStatus, report);
    ChartInstance* inst = instance(block);
    ASSERT_NE(inst, nullptr);
    // Each pass starts another block of the same chart, so its instance number rises and is read
    // from the record.
    EXPECT_EQ(pushed(), pushes_but(block, instance_text(block), {missing}));

    for (size_t d = 0; d < facts().data.size(); ++d) {
      const Datum& datum = facts().data[d];
      SCOPED_TRACE(datum.name);
      const int dn = static_cast<int>(d);
      zqhost::MxPtr value(
          zqdbg::read_datum(machine_debug_instance, inst->chartNumber, inst->instanceNumber, dn));
      if (dn == missing) {
        EXPECT_EQ(value, nullptr);
        continue;
      }
      ASSERT_NE(value, nullptr);
      const std::vector<double> stored(port_signal(block, dn),
                                       port_signal(block, dn) + datum.elements());
      ASSERT_EQ(mxGetNumberOfElements(value.get()), stored.size());
      EXPECT_SAME_DOUBLES(stored, std::span<const double>(mxGetPr(value.get()), stored.size()));
    }

    // Taken just before the step, so that any write to an output port by the failing step shows.
    const zqtest::PortValues outputs = zqtest::read_outputs(block, facts());
    const zqhost::MethodResult step = zqhost::step(block, 0.5);
    EXPECT_EQ(step.failure(), report);
    zqtest::expect_outputs(facts(), outputs, block);
    // The port is connected again first, because terminate exports from the ports and would
    // otherwise meet the same missing signal.
    cut.reset();
    const zqhost::MethodResult terminated = zqhost::terminate(block);
    EXPECT_TRUE(terminated.ok()) << terminated.failure();
  }
}

// An input port whose signal is too narrow for its datum: met first, it ends
// the start with the chart's own error; met after a refused input, the start
// reports the refusal and leaves the narrow port out of the registration like
// the missing one, so the debugger never reads past a port's signal.
TEST_P(ChartRegistrationTest, NarrowInputIsRaisedOnlyAsTheFirstFault) {
  DebuggerOn debugger;
  std::vector<Port> inputs;
  // In the order in which start takes the ports, which need not be that of the port numbers. It
  // decides which of two faults is met first, so front() and back() below rest on it.
  for (const Port& p : zqfacts::registration_ports(facts())) {
    if (!p.output) inputs.push_back(p);
  }
  ASSERT_FALSE(inputs.empty());
  const Port narrow = inputs.back();  // the last input the start takes
  const int narrowDatum = input_datum(narrow.port);
  const Datum& datum = facts().data[static_cast<size_t>(narrowDatum)];
  char raised[256];
  std::snprintf(raised, sizeof raised, zq_chart::kPortSignalErrorFormat, "input", narrow.port,
                datum.name);

  struct Case {
    const char* path;
    bool refuseFirst;  // the first input the start takes has no signal
  };
  for (const Case& c :
       {Case{"Zorvek_Quelsim1/Narrow", false}, Case{"Zorvek_Quelsim1/NarrowAfterRefused", true}}) {
    // With a single input the first and the last are the same port, which cannot be both missing
    // and narrow.
    if (c.refuseFirst && inputs.size() < 2) continue;
    SCOPED_TRACE(c.path);
    HostBlock& block = fact_block(c.path);
    ASSERT_TRUE(zqhost::set_up(block).ok());
    // A reference into the block's own port table: writing through it changes the port, so the
    // full width is kept to be put back.
    int& width = block.sfcn()->inputPorts[narrow.port].width;
    const int full = width;
    // One element short is the smallest fault that must be noticed: a 2x2 datum gets width 3, and
    // a scalar gets 0.
    width = datum.elements() - 1;
    zqhost::MethodResult start;
    {
      // The inner scope limits the cut to the start call. In the case without a refusal the list
      // is empty and no port is cut.
      std::vector<Port> cut;
      if (c.refuseFirst) cut.push_back(inputs.front());
      CutPorts without(block, cut);
      if (machine_debug_instance != nullptr) zqdbg::clear_log(machine_debug_instance);
      start = zqhost::start(block);
    }
    // Put back before terminate, whose export needs every port at its full size.
    width = full;
    if (c.refuseFirst) {
      EXPECT_FALSE(start.matlabError) << start.message;
      EXPECT_EQ(start.failure(),
                "Input port " + std::to_string(inputs.front().port) + " has no signal.");
      EXPECT_EQ(pushed(), pushes_but(block, instance_text(block),
                                     {input_datum(inputs.front().port), narrowDatum}));
    } else {
      // The narrow port is the last input taken, yet no datum was pushed. The inputs taken before
      // it are thus not registered one by one as they are met.
      EXPECT_EQ(start.failure(), raised);
      EXPECT_TRUE(pushed().empty());
    }
    // A failed start still leaves a block that terminate must be able to end without an error, in
    // both cases.
    const zqhost::MethodResult terminated = zqhost::terminate(block);
    EXPECT_TRUE(terminated.ok()) << terminated.failure();
  }
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartRegistrationTest);

}  // namespace
}  // namespace zqcharttest
