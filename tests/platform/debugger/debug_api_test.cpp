// The "sf_debug_api" command interface: which calls it takes, what a null or
// disabled instance does, and its sub-commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_recorder.h"
#include "mx_host.h"
#include "sf_debug.h"
#include "sf_runtime.h"

namespace {

// Host arguments for one call, destroyed at the end of the test.
class Args {
 public:
  // The text and number helpers both end in add and return the object itself, so a whole argument
  // list can be built in one chained expression, in the order the command will see it.
  Args& text(const char* value) { return add(mxCreateString(value)); }
  Args& number(double value) { return add(mxCreateDoubleScalar(value)); }
  // Takes ownership of the array: the caller must not destroy it, and must not add the same array
  // twice, since the destructor destroys each entry once.
  Args& add(mxArray* value) {
    arrays_.push_back(value);
    return *this;
  }
  ~Args() {
    for (mxArray* a : arrays_) mxDestroyArray(a);
  }
  int count() const { return static_cast<int>(arrays_.size()); }
  // The vector holds non-const pointers because the destructor has to destroy the arrays, while
  // the dispatcher expects an array of const ones; the cast bridges the two. The pointer is valid
  // only until the next add, which may move the storage.
  const mxArray** data() { return const_cast<const mxArray**>(arrays_.data()); }

 private:
  std::vector<mxArray*> arrays_;
};

// One dispatch; the answer in plhs[0], if any, is handed to the caller.
struct Result {
  int taken;
  mxArray* answer;
};
// The arguments come by reference because a copy would hold the same pointers and both destructors
// would destroy them. They stay with the caller, so one Args can be dispatched repeatedly.
Result dispatch(DebugInstance* instance, Args& args) {
  // Starts as null so that a command without an answer can be told from one that gives an array.
  mxArray* plhs[1] = {nullptr};
  int taken = sf_debug_api_dispatch(instance, 1, plhs, args.count(), args.data());
  return Result{taken, plhs[0]};
}

// Returns the message of the raised error. If nothing is raised, the answer is destroyed and a
// fixed text comes back, which makes the caller's comparison fail with a readable value.
std::string raised_by(DebugInstance* instance, Args& args) {
  try {
    Result r = dispatch(instance, args);
    mxDestroyArray(r.answer);
  } catch (const SfRuntimeError& error) {
    return error.message;
  }
  return "(nothing raised)";
}

// Reads one scalar of the status struct. A missing field fails the test by name and yields -1.0,
// so the remaining fields can still be compared.
double field(const mxArray* status, const char* name) {
  const mxArray* value = mxGetField(status, 0, name);
  EXPECT_NE(value, nullptr) << name;
  return value ? mxGetScalar(value) : -1.0;
}

class DebugApi : public ::testing::Test {
 protected:
  // The instance is left as created, with the debugger disabled; tests that need it enabled switch
  // it on themselves.
  void SetUp() override { d_ = sf_debug_create_instance(); }
  void TearDown() override {
    sf_debug_destroy_instance(d_);
    zqdbg::clear_last_summary();
  }
  DebugInstance* d_ = nullptr;
};

// Covers too few arguments, a first argument that is not text, and names that are shorter, longer,
// in other case or simply different.
TEST_F(DebugApi, CallsThatAreNotOursAreNotTaken) {
  mxArray* sparse = mxCreateSparse(1, 1, 1, mxREAL);
  Args none;
  Args alone;
  alone.text("sf_debug_api");
  Args number;
  number.number(1.0).text("on");
  Args longer;
  longer.text("sf_debug_apix").text("on");
  Args upper;
  upper.text("SF_DEBUG_API").text("on");
  Args shorter;
  shorter.text("sf_debug_ap").text("on");
  Args overlong;
  overlong.text("sf_debug_api_with_a_very_long_tail_that_is_cut").text("on");
  Args other;
  other.text("sf_get_check_sum").text("machine");
  Args sparseFirst;
  sparseFirst.add(sparse).text("on");
  for (Args* args :
       {&none, &alone, &number, &longer, &upper, &shorter, &overlong, &other, &sparseFirst}) {
    Result r = dispatch(d_, *args);
    EXPECT_EQ(r.taken, 0);
    EXPECT_EQ(r.answer, nullptr);
  }
  // Most of the lists carry "on", so a name matched too loosely would have enabled the debugger.
  EXPECT_FALSE(zqdbg::is_enabled(d_));
  // The count claims two arguments but the pointer is null: the call must be declined without
  // reading them.
  EXPECT_EQ(sf_debug_api_dispatch(d_, 0, nullptr, 2, nullptr), 0);
}

// A second argument that is not text: taken, and nothing else happens.
TEST_F(DebugApi, NonTextSubCommandIsTakenAndIgnored) {
  Args numberArg;
  numberArg.text("sf_debug_api").number(1.0);
  Args cellArg;
  cellArg.text("sf_debug_api").add(mxCreateCellMatrix(1, 1));
  for (Args* args : {&numberArg, &cellArg}) {
    Result r = dispatch(d_, *args);
    EXPECT_EQ(r.taken, 1);
    EXPECT_EQ(r.answer, nullptr);
  }
  EXPECT_FALSE(zqdbg::is_enabled(d_));
}

// Before the model's first start there is no instance: every sub-command, even
// an unknown one, is taken and does nothing.
TEST_F(DebugApi, NullInstanceDoesNothing) {
  for (const char* name : {"on", "off", "status", "summary", "records", "clear", "bogus"}) {
    Args args;
    args.text("sf_debug_api").text(name).number(1.0);
    Result r = dispatch(nullptr, args);
    EXPECT_EQ(r.taken, 1) << name;
    EXPECT_EQ(r.answer, nullptr) << name;
  }
  Args log;
  log.text("sf_debug_api").text("log");  // missing argument: still nothing
  EXPECT_EQ(dispatch(nullptr, log).taken, 1);
}

// The first call runs on a disabled instance and the later ones on an enabled one, so the error
// does not depend on that state. Names are case-sensitive, and an empty string counts as text,
// hence it is an unknown command and not an ignored argument.
TEST_F(DebugApi, UnknownSubCommandRaisesTheInternalError) {
  Args bogus;
  bogus.text("sf_debug_api").text("bogus");
  EXPECT_EQ(raised_by(d_, bogus),
            "Stateflow Internal Error: \nUnknown sf_debug_api command 'bogus'.\n");
  zqdbg::set_enabled(d_, true);
  Args upper;
  upper.text("sf_debug_api").text("ON");
  EXPECT_EQ(raised_by(d_, upper),
            "Stateflow Internal Error: \nUnknown sf_debug_api command 'ON'.\n");
  Args empty;
  empty.text("sf_debug_api").text("");
  EXPECT_EQ(raised_by(d_, empty), "Stateflow Internal Error: \nUnknown sf_debug_api command ''.\n");
}

TEST_F(DebugApi, OnOffAndStatus) {
  Args status;
  status.text("sf_debug_api").text("status");
  Result before = dispatch(d_, status);
  ASSERT_EQ(before.taken, 1);
  ASSERT_NE(before.answer, nullptr);
  EXPECT_TRUE(mxIsStruct(before.answer));
  EXPECT_EQ(mxGetNumberOfElements(before.answer), 1u);
  EXPECT_EQ(field(before.answer, "enabled"), 0.0);
  mxDestroyArray(before.answer);

  Args on;
  on.text("sf_debug_api").text("on");
  Result onResult = dispatch(d_, on);
  EXPECT_EQ(onResult.taken, 1);
  EXPECT_EQ(onResult.answer, nullptr);  // "on" has no answer
  EXPECT_TRUE(zqdbg::is_enabled(d_));

  uint32_t chart = 0, inst = 0;
  sf_debug_register_chart_instance(d_, 1, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart, &inst, "m/b", nullptr);
  sf_debug_event(d_, 1, chart, inst, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.0, 1);
  sf_debug_eml_line(d_, 1, chart, inst, 0, -1, 4, 0.0, 0);
  sf_debug_eml_line(d_, 1, chart, inst, 0, -1, -4, 0.0, 0);
  sf_cov_record_data_range(d_, 1, chart, inst, 0, 1.0);

  Result after = dispatch(d_, status);
  ASSERT_NE(after.answer, nullptr);
  struct Expected {
    const char* name;
    double value;
  } fields[] = {
      {"enabled", 1.0},
      {"logging", 0.0},
      {"stepEntries", 1.0},
      {"functionEntries", 0.0},
      {"stepExits", 0.0},
      {"otherEvents", 0.0},
      {"dataRanges", 1.0},
      {"evaluations", 0.0},
      {"lineNotices", 2.0},
      {"scopes", 0.0},
      {"machineRegistrations", 0.0},
      {"chartRegistrations", 1.0},
      {"resets", 0.0},
      {"consistencyChecks", 0.0},
      {"consistencyFaults", 0.0},
      {"unmatched", 0.0},
      {"logRecords", 0.0},
  };
  // Comparing the number of fields first, then each name by position, pins the struct's exact
  // layout: a field added, dropped or moved fails here.
  ASSERT_EQ(mxGetNumberOfFields(after.answer), static_cast<int>(std::size(fields)));
  for (int k = 0; k < static_cast<int>(std::size(fields)); ++k) {
    EXPECT_STREQ(mxGetFieldNameByNumber(after.answer, k), fields[k].name);
    EXPECT_EQ(field(after.answer, fields[k].name), fields[k].value) << fields[k].name;
  }
  mxDestroyArray(after.answer);

  Args off;
  off.text("sf_debug_api").text("off");
  EXPECT_EQ(dispatch(d_, off).taken, 1);
  EXPECT_FALSE(zqdbg::is_enabled(d_));
  sf_debug_eml_line(d_, 1, chart, inst, 0, -1, 4, 0.0, 0);  // now ignored
  // Switching off keeps the counts collected so far: still the two notices from before.
  EXPECT_EQ(zqdbg::counts(d_).lineNotices, 2u);
  // "on" works again on the disabled instance.
  EXPECT_EQ(dispatch(d_, on).taken, 1);
  EXPECT_TRUE(zqdbg::is_enabled(d_));
}

TEST_F(DebugApi, LogSwitchAndItsArgument) {
  zqdbg::set_enabled(d_, true);
  struct Case {
    mxArray* argument;
    bool logging;
  } cases[] = {
      {mxCreateDoubleScalar(1.0), true},
      {mxCreateDoubleScalar(0.0), false},
      {mxCreateLogicalScalar(true), true},
      {mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL), false},
  };
  // The expected states alternate, starting from logging off, so a call that left the switch
  // untouched would fail in every round. The uint8 matrix is created zero-filled and therefore
  // reads as 0.
  for (const Case& c : cases) {
    Args args;
    args.text("sf_debug_api").text("log").add(c.argument);
    EXPECT_EQ(dispatch(d_, args).taken, 1);
    EXPECT_EQ(zqdbg::is_logging(d_), c.logging);
  }
  const char* message =
      "Stateflow Internal Error: \nsf_debug_api command 'log' needs 1 or 0 as its argument.\n";
  Args missing;
  missing.text("sf_debug_api").text("log");
  EXPECT_EQ(raised_by(d_, missing), message);
  Args textArg;
  // Text is refused even when it spells a digit, and so is a numeric array of two elements.
  textArg.text("sf_debug_api").text("log").text("1");
  EXPECT_EQ(raised_by(d_, textArg), message);
  Args pair;
  pair.text("sf_debug_api").text("log").add(mxCreateDoubleMatrix(1, 2, mxREAL));
  EXPECT_EQ(raised_by(d_, pair), message);
  // The last accepted argument was 0, and none of the refused calls changed that.
  EXPECT_FALSE(zqdbg::is_logging(d_));
}

TEST_F(DebugApi, SummaryRecordsAndClear) {
  Args summary;
  summary.text("sf_debug_api").text("summary");
  Args records;
  records.text("sf_debug_api").text("records");
  Args clear;
  clear.text("sf_debug_api").text("clear");

  // Disabled: the summary answers, the enabled-only sub-commands do nothing.
  zqdbg::set_logging(d_, true);
  Result r = dispatch(d_, records);
  EXPECT_EQ(r.taken, 1);
  EXPECT_EQ(r.answer, nullptr);

  zqdbg::set_enabled(d_, true);
  // No chart is registered and no scope is open, yet both calls leave a log record.
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 4, 0.0, 0);
  sf_debug_leave_scope(d_);
  Result text = dispatch(d_, summary);
  ASSERT_NE(text.answer, nullptr);
  ASSERT_TRUE(mxIsChar(text.answer));
  EXPECT_EQ(mxGetM(text.answer), 1u);
  char* answer = mxArrayToString(text.answer);
  EXPECT_EQ(std::string(answer), zqdbg::summary(d_));
  mxFree(answer);
  mxDestroyArray(text.answer);

  Result cell = dispatch(d_, records);
  ASSERT_NE(cell.answer, nullptr);
  ASSERT_TRUE(mxIsCell(cell.answer));
  // A column with one cell per record, in the order of the calls.
  ASSERT_EQ(mxGetM(cell.answer), 2u);
  ASSERT_EQ(mxGetN(cell.answer), 1u);
  std::vector<std::string> lines;
  for (size_t k = 0; k < 2; ++k) {
    // The cell's element stays owned by the cell array; only the string made from it is freed
    // here.
    char* line = mxArrayToString(mxGetCell(cell.answer, k));
    lines.push_back(line);
    mxFree(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"sf_debug_eml_line(1,1,1,0,-1,4,0,0)",
                                             "sf_debug_leave_scope()"}));
  mxDestroyArray(cell.answer);

  // Clearing covers the log, the counters and the per-line hits together.
  EXPECT_EQ(dispatch(d_, clear).taken, 1);
  EXPECT_TRUE(zqdbg::log(d_).empty());
  EXPECT_EQ(zqdbg::counts(d_).lineNotices, 0u);
  EXPECT_TRUE(zqdbg::line_hits(d_).empty());
}

}  // namespace
