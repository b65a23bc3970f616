// Line stops: actions that run inside a line notice and read or assign the
// symbols of the open scope through the chart's getters and setters, as a user
// at a breakpoint would.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "chart_methods.h"
#include "debug_recorder.h"
#include "mx_host.h"
#include "sf_debug.h"
#include "sf_runtime.h"

namespace {

// What the test's value callbacks saw.
struct CallbackLog {
  int getterCalls = 0;
  int setterCalls = 0;
  void* chartInstance = nullptr;
  void* address = nullptr;
  std::string name;
};
CallbackLog g_callbacks;

mxArray* double_getter(void* chartInstance, void* data) {
  ++g_callbacks.getterCalls;
  g_callbacks.chartInstance = chartInstance;
  g_callbacks.address = data;
  return mxCreateDoubleScalar(*static_cast<double*>(data));
}

void double_setter(void* chartInstance, mxArray* value, const char* name, void* data) {
  ++g_callbacks.setterCalls;
  g_callbacks.chartInstance = chartInstance;
  g_callbacks.address = data;
  g_callbacks.name = name;
  *static_cast<double*>(data) = mxGetScalar(value);
  mxDestroyArray(value);
}

// A setter that rejects every value the way a chart's import does.
void failing_setter(void*, mxArray* value, const char* name, void*) {
  mxDestroyArray(value);
  throw SfRuntimeError{std::string("Class mismatch for variable '") + name + "'."};
}

uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

const char* const kNames[4] = {"nargin", "nargout", "Rad", "Deg"};

// A chart block registered with an enabled debugger, and its step's symbols.
class LineStops : public ::testing::Test {
 protected:
  void SetUp() override {
    g_callbacks = CallbackLog{};
    d_ = sf_debug_create_instance();
    zqdbg::set_enabled(d_, true);
    methods_.instance = &chartInstance_;
    block_.userData = &methods_;
    sf_debug_register_chart_instance(d_, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart_, &inst_, "m/b",
                                     &block_);
  }
  void TearDown() override {
    sf_debug_destroy_instance(d_);
    zqdbg::clear_last_summary();
  }

  // The step of a radian-to-degree chart from its scope to its end; operands
  // are read from the symbols' storage after each line notice.
  double step(double input) {
    nargin_ = 1.0;
    nargout_ = 1.0;
    rad_ = input;
    deg_ = 0.0;
    sf_debug_enter_scope(d_, 0, 4, 4, kNames, scratch_);
    sf_debug_scope_add_var(d_, &nargin_, 0, double_getter, double_setter);
    sf_debug_scope_add_var(d_, &nargout_, 1, double_getter, double_setter);
    sf_debug_scope_add_readonly_var(d_, &rad_, 2, double_getter);
    sf_debug_scope_add_var(d_, &deg_, 3, double_getter, double_setter);
    sf_debug_eml_line(d_, 1, chart_, inst_, 0, -1, 4, 0.5, 0);
    deg_ = rad_ * 57.2957795;
    sf_debug_eml_line(d_, 1, chart_, inst_, 0, -1, -4, 0.5, 0);
    sf_debug_leave_scope(d_);
    return deg_;
  }

  DebugInstance* d_ = nullptr;
  int chartInstance_ = 0;  // stands for the chart's ChartInstance
  ChartMethods methods_{};
  SFcnBlock block_{};
  uint32_t chart_ = 0, inst_ = 0;
  double nargin_ = 0.0, nargout_ = 0.0, rad_ = 0.0, deg_ = 0.0;
  int32_t scratch_[5] = {7, 7, 7, 7, 7};
};

TEST_F(LineStops, EnterScopeFillsTheScratchArrayAndKeepsTheNames) {
  sf_debug_enter_scope(d_, 0, 4, 4, kNames, scratch_);
  EXPECT_EQ(std::vector<int32_t>(scratch_, scratch_ + 5),
            (std::vector<int32_t>{-1, -1, -1, -1, 7}));
  const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(d_);
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->names, (std::vector<std::string>{"nargin", "nargout", "Rad", "Deg"}));
  EXPECT_EQ(scope->scratch, scratch_);
  sf_debug_scope_add_readonly_var(d_, &rad_, 2, double_getter);
  sf_debug_scope_add_var(d_, &deg_, 3, double_getter, double_setter);
  sf_debug_scope_add_var(d_, &deg_, 4, double_getter, double_setter);  // no symbol 4
  EXPECT_EQ(zqdbg::counts(d_).unmatched, 1u);
  EXPECT_FALSE(scope->symbols[0].added);
  EXPECT_TRUE(scope->symbols[2].added);
  EXPECT_EQ(scope->symbols[2].address, &rad_);
  EXPECT_EQ(scope->symbols[2].setter, nullptr);
  EXPECT_EQ(scope->symbols[3].setter, &double_setter);
  sf_debug_leave_scope(d_);
  EXPECT_EQ(zqdbg::innermost_scope(d_), nullptr);
  sf_debug_leave_scope(d_);  // nothing open: counted, harmless
  EXPECT_EQ(zqdbg::counts(d_).unmatched, 2u);
}

// At line 4 the action reads the input and sees the chart instance of the
// block; at line -4 it assigns the output, which is what the step returns.
TEST_F(LineStops, ReadAndAssignThroughTheGetterAndSetter) {
  double seenRad = 0.0;
  std::vector<std::string> seenNames;
  zqdbg::add_line_action(d_, 4, [&](const zqdbg::LineStop& stop) {
    EXPECT_EQ(stop.chart_number(), chart_);
    EXPECT_EQ(stop.instance_number(), inst_);
    EXPECT_EQ(stop.line(), 4);
    EXPECT_EQ(bits(stop.time()), bits(0.5));
    seenNames = stop.symbol_names();
    mxArray* value = stop.read("Rad");
    ASSERT_NE(value, nullptr);
    seenRad = mxGetScalar(value);
    mxDestroyArray(value);
  });
  zqdbg::add_line_action(d_, -4, [](const zqdbg::LineStop& stop) {
    EXPECT_EQ(stop.assign("Deg", mxCreateDoubleScalar(-0.0)), "");
  });
  double out = step(2.0);
  EXPECT_EQ(bits(seenRad), bits(2.0));
  EXPECT_EQ(seenNames, (std::vector<std::string>{"nargin", "nargout", "Rad", "Deg"}));
  EXPECT_EQ(bits(out), bits(-0.0));
  EXPECT_EQ(g_callbacks.getterCalls, 1);
  EXPECT_EQ(g_callbacks.setterCalls, 1);
  EXPECT_EQ(g_callbacks.chartInstance, &chartInstance_);
  EXPECT_EQ(g_callbacks.address, &deg_);
  EXPECT_EQ(g_callbacks.name, "Deg");
}

// A value assigned at the line that computes the variable is overwritten by it.
TEST_F(LineStops, AssignmentBeforeTheAssigningLineIsOverwritten) {
  zqdbg::add_line_action(d_, 4, [](const zqdbg::LineStop& stop) {
    EXPECT_EQ(stop.assign("Deg", mxCreateDoubleScalar(99.0)), "");
    EXPECT_EQ(stop.assign("nargin", mxCreateDoubleScalar(5.0)), "");
  });
  EXPECT_EQ(bits(step(1.0)), bits(57.2957795));
  EXPECT_EQ(nargin_, 5.0);
  EXPECT_EQ(g_callbacks.setterCalls, 2);
}

// Assigning a read-only symbol is refused with the runtime's message before
// any chart code runs; the value is destroyed (the leak check sees it).
TEST_F(LineStops, ReadOnlySymbolIsRefusedWithTheRuntimeMessage) {
  std::string refusal, unknown, missing, readError;
  mxArray* unknownRead = reinterpret_cast<mxArray*>(1);
  zqdbg::add_line_action(d_, 4, [&](const zqdbg::LineStop& stop) {
    refusal = stop.assign("Rad", mxCreateDoubleScalar(10.0));
    unknown = stop.assign("rad", mxCreateDoubleScalar(10.0));
    missing = stop.assign("Deg", nullptr);
    unknownRead = stop.read("Radx", &readError);
  });
  EXPECT_EQ(bits(step(1.0)), bits(57.2957795));  // the input kept its value
  EXPECT_EQ(refusal,
            "Cannot change value of 'Rad' at debugger prompt. This might be because the data "
            "being modified:\n1. Is Stateflow data of CONSTANT or INPUT scope. \n2. Is MATLAB "
            "function data that has been optimized during model compilation and is not "
            "writable.");
  EXPECT_EQ(refusal, zqdbg::read_only_message("Rad"));
  EXPECT_EQ(unknown, "No symbol 'rad' in the open scope.");
  EXPECT_EQ(missing, "No value given for 'Deg'.");
  EXPECT_EQ(unknownRead, nullptr);
  EXPECT_EQ(readError, "No symbol 'Radx' in the open scope.");
  EXPECT_EQ(g_callbacks.setterCalls, 0);
  EXPECT_EQ(g_callbacks.getterCalls, 0);
}

// Actions for one chart instance, or one line, do not run for others; removed
// actions do not run; actions run in the order they were added.
TEST_F(LineStops, ActionsAreFilteredByLineChartAndInstance) {
  uint32_t chart2 = 0, inst2 = 0;
  sf_debug_register_chart_instance(d_, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart2, &inst2, "m/b2",
                                   nullptr);
  ASSERT_EQ(inst2, 2u);
  std::vector<std::string> runs;
  zqdbg::add_line_action(d_, 4, [&](const zqdbg::LineStop&) { runs.push_back("any"); });
  zqdbg::add_line_action(
      d_, 4, [&](const zqdbg::LineStop&) { runs.push_back("instance 2"); }, chart_, 2);
  zqdbg::add_line_action(
      d_, 4, [&](const zqdbg::LineStop&) { runs.push_back("instance 1"); }, chart_, 1);
  zqdbg::add_line_action(
      d_, 4, [&](const zqdbg::LineStop&) { runs.push_back("chart 5"); }, 5, 0);
  int removed =
      zqdbg::add_line_action(d_, 4, [&](const zqdbg::LineStop&) { runs.push_back("removed"); });
  zqdbg::add_line_action(d_, 5, [&](const zqdbg::LineStop&) { runs.push_back("line 5"); });
  zqdbg::remove_line_action(d_, removed);
  sf_debug_eml_line(d_, 1, chart_, 1, 0, -1, 4, 0.0, 0);
  EXPECT_EQ(runs, (std::vector<std::string>{"any", "instance 1"}));
  runs.clear();
  sf_debug_eml_line(d_, 1, chart_, 2, 0, -1, 4, 0.0, 0);
  EXPECT_EQ(runs, (std::vector<std::string>{"any", "instance 2"}));
  zqdbg::clear_line_actions(d_);
  runs.clear();
  sf_debug_eml_line(d_, 1, chart_, 1, 0, -1, 4, 0.0, 0);
  EXPECT_TRUE(runs.empty());
  // No chart instance for a block that has none: callbacks get nullptr.
  double value = 4.0;
  sf_debug_enter_scope(d_, 0, 1, 1, kNames, scratch_);
  sf_debug_scope_add_var(d_, &value, 0, double_getter, double_setter);
  zqdbg::add_line_action(
      d_, 4, [](const zqdbg::LineStop& stop) { mxDestroyArray(stop.read("nargin")); }, chart_, 2);
  sf_debug_eml_line(d_, 1, chart_, 2, 0, -1, 4, 0.0, 0);
  EXPECT_EQ(g_callbacks.getterCalls, 1);
  EXPECT_EQ(g_callbacks.chartInstance, nullptr);
  sf_debug_leave_scope(d_);
}

// An error raised by the chart's setter ends the step inside the line notice;
// the debugger stays usable and the check of that step reports the open scope.
TEST_F(LineStops, SetterErrorsEndTheStepAndAreSeenByTheConsistencyCheck) {
  double value = 1.0;
  zqdbg::add_line_action(
      d_, 4, [](const zqdbg::LineStop& stop) { stop.assign("nargin", mxCreateDoubleScalar(2.0)); });
  sf_debug_event(d_, 1, chart_, inst_, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.0, 1);
  sf_debug_enter_scope(d_, 0, 4, 4, kNames, scratch_);
  sf_debug_scope_add_var(d_, &value, 0, double_getter, failing_setter);
  try {
    sf_debug_eml_line(d_, 1, chart_, inst_, 0, -1, 4, 0.0, 0);
    ADD_FAILURE() << "the setter's error did not propagate";
  } catch (const SfRuntimeError& error) {
    EXPECT_EQ(error.message, "Class mismatch for variable 'nargin'.");
  }
  EXPECT_EQ(value, 1.0);
  sf_debug_check_state_consistency(d_, 1, chart_, inst_);
  EXPECT_EQ(zqdbg::counts(d_).consistencyFaults, 1u);
  // The next step works with a fresh scope on top of the stale one.
  zqdbg::clear_line_actions(d_);
  sf_debug_event(d_, 1, chart_, inst_, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.0, 1);
  EXPECT_EQ(bits(step(1.0)), bits(57.2957795));
  sf_debug_event(d_, 1, chart_, inst_, 1, 1, stepExitTag, 1, -1, 0, nullptr, 0.0, 1);
  sf_debug_check_state_consistency(d_, 1, chart_, inst_);
  EXPECT_EQ(zqdbg::counts(d_).consistencyFaults, 1u);
  EXPECT_EQ(zqdbg::open_scope_count(d_), 1u);
}

}  // namespace
