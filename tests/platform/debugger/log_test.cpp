// The call log: one record per call in call order, each argument formatted by
// its type, compared as whole sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "debug_recorder.h"
#include "sf_debug.h"

namespace {

using Records = std::vector<std::string>;
using zqdbg::pointer_text;

// The returned array is newly created, so its ownership passes to whoever calls the getter. In
// this suite the function serves as an address to be logged: the expected records spell it with
// pointer_text(getter_a).
mxArray* getter_a(void*, void* data) {
  return mxCreateDoubleScalar(*static_cast<double*>(data));
}
// Takes ownership of value: the number is copied out first and the array destroyed afterwards, so
// a caller must not use or destroy it again.
void setter_a(void*, mxArray* value, const char*, void* data) {
  *static_cast<double*>(data) = mxGetScalar(value);
  mxDestroyArray(value);
}

// The fixture leaves creation to the test bodies, because a new instance takes its enabled and
// logging state at creation and RegistrationSequence has to change the defaults before that.
class Log : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test that stops before creating its instance leaves d_ null, which the destroy call
    // accepts.
    sf_debug_destroy_instance(d_);
    // The last summary belongs to the process, not to an instance, so it is cleared after the
    // destroy that may have written it.
    zqdbg::clear_last_summary();
  }
  DebugInstance* d_ = nullptr;
};

// With logging on by default the model's registration is in the log from its
// first call.
TEST_F(Log, RegistrationSequence) {
  // Both defaults must be set before the instance is created and put back right after it.
  // Otherwise the registration calls would go unrecorded, or instances made by later tests would
  // start enabled.
  zqdbg::set_default_enabled(true);
  zqdbg::set_default_logging(true);
  d_ = sf_debug_create_instance();
  zqdbg::set_default_enabled(false);
  zqdbg::set_default_logging(false);

  // The machine number returned is 1, which is why the next two expected records begin with 1.
  int machine = sf_debug_register_machine(d_, "Zorvek_Quelsim1", "sfun", 0, 31, 0, 0, 0);
  sf_debug_store_machine_event_limits(d_, machine, 0, 0);
  sf_debug_store_machine_data_limit(d_, machine, 0);
  uint32_t chart = 0, inst = 0;
  SFcnBlock block{};
  // The record shows the addresses of chart and inst, not the numbers written through them. Those
  // numbers, both 1, appear as arguments in the records that follow.
  sf_debug_register_chart_instance(d_, machine, 2, 1, 1, 2, 0, 0, 0, 0, 0, &chart, &inst,
                                   "Zorvek_Quelsim1/Rad2Deg", &block);
  sf_debug_describe_chart_data(d_, machine, chart, 0, 1, 1, 0, "Rad");
  sf_cov_setup_script_function(d_, machine, chart, inst, 0, 0, "eML_blk_kernel", 0, -1, 58);
  sf_debug_store_state_action_spans(d_, machine, chart, 0, 0, nullptr, nullptr, 0, nullptr, nullptr,
                                    1, nullptr, nullptr, 0, nullptr, nullptr);
  const unsigned dims[2] = {2, 1};
  // With a dimension count of 2 the array is logged by content as {2,1}. The doubles 1.0 and 0.0
  // come out as 1 and 0, and the missing setter as null.
  sf_debug_describe_instance_data(d_, machine, chart, inst, 0, 0, 2, dims, 0, 0, 0, 1.0, 0.0, 0, 0,
                                  getter_a, nullptr);
  // No dimensions here: count 0 with a null array is logged as null, not as empty braces.
  sf_debug_describe_instance_data(d_, machine, chart, inst, 1, 0, 0, nullptr, 0, 0, 0, 1.0, 0.0, 0,
                                  0, getter_a, setter_a);
  double storage[2] = {0.0, 0.0};
  // A data pointer is logged as an address; the two doubles behind it do not appear in the record.
  sf_debug_push_data_ptr(d_, machine, chart, inst, 0, storage, nullptr);
  sf_debug_reset_instance(d_, machine, chart, inst);

  // The instance argument is left out of the records. Addresses differ from run to run, so they
  // are built from the same objects the calls received.
  const Records expected = {
      R"(sf_debug_register_machine("Zorvek_Quelsim1","sfun",0,31,0,0,0))",
      "sf_debug_store_machine_event_limits(1,0,0)",
      "sf_debug_store_machine_data_limit(1,0)",
      "sf_debug_register_chart_instance(1,2,1,1,2,0,0,0,0,0," + pointer_text(&chart) + "," +
          pointer_text(&inst) + R"(,"Zorvek_Quelsim1/Rad2Deg",)" + pointer_text(&block) + ")",
      R"(sf_debug_describe_chart_data(1,1,0,1,1,0,"Rad"))",
      R"(sf_cov_setup_script_function(1,1,1,0,0,"eML_blk_kernel",0,-1,58))",
      "sf_debug_store_state_action_spans(1,1,0,0,null,null,0,null,null,1,null,null,0,null,null)",
      "sf_debug_describe_instance_data(1,1,1,0,0,2,{2,1},0,0,0,1,0,0,0," + pointer_text(getter_a) +
          ",null)",
      "sf_debug_describe_instance_data(1,1,1,1,0,0,null,0,0,0,1,0,0,0," + pointer_text(getter_a) +
          "," + pointer_text(setter_a) + ")",
      "sf_debug_push_data_ptr(1,1,1,0," + pointer_text(storage) + ",null)",
      "sf_debug_reset_instance(1,1,1)",
  };
  EXPECT_EQ(zqdbg::log(d_), expected);
}

// One step's notices; doubles in their shortest exact form.
TEST_F(Log, StepSequenceAndNumberForms) {
  d_ = sf_debug_create_instance();
  // Logging needs both switches: the instance is created with the defaults off, and a disabled
  // instance logs nothing even with its log on.
  zqdbg::set_enabled(d_, true);
  zqdbg::set_logging(d_, true);
  const char* const names[4] = {"nargin", "nargout", "Rad", "Deg"};
  int32_t scratch[4];
  double rad = 0.1, deg = 0.0;
  // Event tags are logged as numbers: stepEntryTag gives 0, functionEntryTag below gives 3 and
  // stepExitTag gives 999.
  sf_debug_event(d_, 1, 1, 1, 1, 1, stepEntryTag, 1, -1, 0, nullptr, 0.01, 1);
  sf_cov_record_data_range(d_, 1, 1, 1, 0, 57.2957795);
  // Negative zero keeps its sign and is logged as -0, so it stays distinct from 0.
  sf_cov_record_data_range(d_, 1, 1, 1, 1, -0.0);
  sf_cov_record_data_range(d_, 1, 1, 1, 1, 1e300);
  sf_cov_record_data_range(d_, 1, 1, 1, 1, -std::numeric_limits<double>::infinity());
  sf_cov_record_data_range(d_, 1, 1, 1, 1, std::numeric_limits<double>::quiet_NaN());
  // The sum is not the double nearest to 0.3, and its shortest exact form needs 17 digits:
  // 0.30000000000000004. Rounding to fewer digits would hide the difference.
  sf_cov_record_data_range(d_, 1, 1, 1, 1, 0.1 + 0.2);
  sf_debug_event(d_, 1, 1, 1, 1, 1, functionEntryTag, 1, -1, 0, nullptr, 0.01, 1);
  // The count of 4 tells the formatter how many names to read from the array; the scratch buffer
  // is logged by address.
  sf_debug_enter_scope(d_, 0, 4, 4, names, scratch);
  sf_debug_scope_add_readonly_var(d_, &rad, 2, getter_a);
  sf_debug_scope_add_var(d_, &deg, 3, getter_a, setter_a);
  sf_cov_record_eval(d_, 1, 1, 1, 0, 0, 1, 0, 0);
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 4, 0.01, 0);
  // Line numbers are signed, and -4 must not be folded into 4.
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, -4, 0.01, 0);
  sf_debug_leave_scope(d_);
  sf_debug_event(d_, 1, 1, 1, 1, 1, stepExitTag, 1, -1, 0, nullptr, 0.01, 1);
  sf_debug_check_state_consistency(d_, 1, 1, 1);

  const Records expected = {
      "sf_debug_event(1,1,1,1,1,0,1,-1,0,null,0.01,1)",
      "sf_cov_record_data_range(1,1,1,0,57.2957795)",
      "sf_cov_record_data_range(1,1,1,1,-0)",
      "sf_cov_record_data_range(1,1,1,1,1e+300)",
      "sf_cov_record_data_range(1,1,1,1,-inf)",
      "sf_cov_record_data_range(1,1,1,1,nan)",
      "sf_cov_record_data_range(1,1,1,1,0.30000000000000004)",
      "sf_debug_event(1,1,1,1,1,3,1,-1,0,null,0.01,1)",
      R"(sf_debug_enter_scope(0,4,4,{"nargin","nargout","Rad","Deg"},)" + pointer_text(scratch) +
          ")",
      "sf_debug_scope_add_readonly_var(" + pointer_text(&rad) + ",2," + pointer_text(getter_a) +
          ")",
      "sf_debug_scope_add_var(" + pointer_text(&deg) + ",3," + pointer_text(getter_a) + "," +
          pointer_text(setter_a) + ")",
      "sf_cov_record_eval(1,1,1,0,0,1,0,0)",
      "sf_debug_eml_line(1,1,1,0,-1,4,0.01,0)",
      "sf_debug_eml_line(1,1,1,0,-1,-4,0.01,0)",
      "sf_debug_leave_scope()",
      "sf_debug_event(1,1,1,1,1,999,1,-1,0,null,0.01,1)",
      "sf_debug_check_state_consistency(1,1,1)",
  };
  // Comparing whole vectors makes a missing, extra or reordered record fail the test, not just a
  // wrongly formatted one.
  EXPECT_EQ(zqdbg::log(d_), expected);
}

TEST_F(Log, TextsAreQuotedAndEscaped) {
  d_ = sf_debug_create_instance();
  zqdbg::set_enabled(d_, true);
  zqdbg::set_logging(d_, true);
  // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
  // and f is one: joined, \x01f would be a single character. The expected text is a raw string, so
  // its backslashes are literal.
  sf_debug_describe_chart_data(d_, 1, 1, 0, 1, 1, 0,
                               "a\"b\\c\nd\te\x01"
                               "f\x7f");
  // A null text is logged as null without quotes, and the empty text below as two quotes, so the
  // two can be told apart.
  sf_debug_describe_chart_data(d_, 1, 1, 0, 1, 1, 0, nullptr);
  sf_debug_describe_chart_data(d_, 1, 1, 0, 1, 1, 0, "");
  const char* const names[2] = {"x", nullptr};
  // A null entry inside the array prints as null between the braces, while the null array in the
  // next call prints as a bare null although its count is 3.
  sf_debug_enter_scope(d_, 0, 2, 2, names, nullptr);
  sf_debug_enter_scope(d_, 0, 3, 3, nullptr, nullptr);
  const Records expected = {
      R"(sf_debug_describe_chart_data(1,1,0,1,1,0,"a\"b\\c\nd\te\x01f\x7f"))",
      "sf_debug_describe_chart_data(1,1,0,1,1,0,null)",
      R"(sf_debug_describe_chart_data(1,1,0,1,1,0,""))",
      R"(sf_debug_enter_scope(0,2,2,{"x",null},null))",
      "sf_debug_enter_scope(0,3,3,null,null)",
  };
  EXPECT_EQ(zqdbg::log(d_), expected);
}

TEST_F(Log, PointerTextsAndMasking) {
  EXPECT_EQ(pointer_text(nullptr), "null");
  EXPECT_EQ(zqdbg::pointer_text_of_address(0xabc123), "0xabc123");
  // Addresses are written without zero padding, so 0x10 stays four characters long.
  EXPECT_EQ(pointer_text(reinterpret_cast<const void*>(uintptr_t{0x10})), "0x10");
  // Masking replaces 0x plus hex digits when it stands as an argument of its own. In the third
  // case nothing matches: 10x1 and a0x2 have a character before the 0x, and 0x and 0xg have no hex
  // digit after it. The word null is kept.
  struct Case {
    const char* record;
    const char* masked;
  } cases[] = {
      {"sf_debug_scope_add_var(0x7ffc0a10,2,0x55d0e1,null)",
       "sf_debug_scope_add_var(ptr,2,ptr,null)"},
      {"f(0x1)", "f(ptr)"},
      {"f(10x1,a0x2,0x,0xg)", "f(10x1,a0x2,0x,0xg)"},
      {"f(1,2.5,-0,nan)", "f(1,2.5,-0,nan)"},
  };
  for (const Case& c : cases) EXPECT_EQ(zqdbg::mask_pointers(c.record), c.masked) << c.record;
}

// Counting goes on while the log is off; the log resumes when turned on again.
TEST_F(Log, TurningTheLogOffAndOn) {
  d_ = sf_debug_create_instance();
  zqdbg::set_enabled(d_, true);
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 1, 0.0, 0);
  zqdbg::set_logging(d_, true);
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 2, 0.0, 0);
  zqdbg::set_logging(d_, false);
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 3, 0.0, 0);
  zqdbg::set_logging(d_, true);
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 4, 0.0, 0);
  EXPECT_EQ(zqdbg::log(d_), (Records{"sf_debug_eml_line(1,1,1,0,-1,2,0,0)",
                                     "sf_debug_eml_line(1,1,1,0,-1,4,0,0)"}));
  EXPECT_EQ(zqdbg::counts(d_).lineNotices, 4u);
  // A disabled instance logs nothing even with its log on.
  zqdbg::set_enabled(d_, false);
  // The log switch is still on here, so the unchanged size of 2 comes from the instance being
  // disabled.
  sf_debug_eml_line(d_, 1, 1, 1, 0, -1, 5, 0.0, 0);
  EXPECT_EQ(zqdbg::log(d_).size(), 2u);
  zqdbg::clear_log(d_);
  EXPECT_TRUE(zqdbg::log(d_).empty());
  EXPECT_EQ(zqdbg::counts(d_).lineNotices, 4u);  // clearing the log keeps the counts
}

// The log holds a bounded number of records; later ones are only counted.
TEST_F(Log, TheLogIsBounded) {
  d_ = sf_debug_create_instance();
  zqdbg::set_enabled(d_, true);
  zqdbg::set_logging(d_, true);
  // Three calls beyond the limit give exactly three dropped records, while the call count still
  // includes them.
  const size_t calls = zqdbg::kMaxLogRecords + 3;
  // No scope is open here, yet the calls are recorded and counted.
  for (size_t k = 0; k < calls; ++k) sf_debug_leave_scope(d_);
  EXPECT_EQ(zqdbg::log(d_).size(), zqdbg::kMaxLogRecords);
  EXPECT_EQ(zqdbg::dropped_log_records(d_), 3u);
  EXPECT_EQ(zqdbg::call_count(d_, "sf_debug_leave_scope"), calls);
  // Clearing resets the dropped count along with the records, but the test above shows that the
  // notice counts survive it.
  zqdbg::clear_log(d_);
  EXPECT_EQ(zqdbg::dropped_log_records(d_), 0u);
}

}  // namespace
