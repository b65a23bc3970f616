// Simulation-state save and restore of the conversion charts beyond what the
// shared suites check for every chart: signed zeros and NaN payloads, complex
// and missing entries, the unpack on its own, failed conversions and decodes.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_facts.h"
#include "chart_roles.h"
#include "conversion_charts.h"
#include "mx_host.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

// Builds a real 1x1 uint8 array and stores the value through its data pointer.
// mxCreateDoubleScalar would give a double, which the flag's import refuses by class even when the
// number fits.
mxArray* uint8_scalar(uint8_t value) {
  mxArray* a = mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL);
  *static_cast<uint8_t*>(mxGetData(a)) = value;
  return a;
}

// A raw cell of the given entries (taken over).
mxArray* raw_cell(std::vector<mxArray*> entries) {
  // One column with a row per entry: row 0 is the output value, row 1 the activity flag. mxSetCell
  // hands each array to the cell, so destroying the cell destroys them too and no caller may free
  // an entry itself.
  mxArray* cell = mxCreateCellMatrix(entries.size(), 1);
  for (size_t i = 0; i < entries.size(); ++i) mxSetCell(cell, i, entries[i]);
  return cell;
}

class SimStateTest : public ChartTest {
 protected:
  // Makes "chart_simctx_high2raw" answer with duplicates of `raw` (taken over).
  void answer_high2raw(mxArray* raw) {
    // The answer does not depend on the state passed to the set, so a test chooses exactly what
    // the unpack receives without building a matching state.
    session().set_subcommand("sfprivate", "chart_simctx_high2raw", zqhost::answering_function(raw));
  }
  // Its content does not matter to the tests that use it, because they replace the conversion or
  // the decode with a fixed answer or a failure. The set only needs an array to hand on.
  MxPtr any_state() { return MxPtr(mxCreateDoubleScalar(0.0)); }
};

TEST_F(SimStateTest, RawFormHoldsTheOutputPortAndTheFlag) {
  HostBlock& block = running_block(2);
  // -0.0 == 0.0 is true, so an ordinary comparison would miss a lost sign. That is why the value
  // is checked below with EXPECT_SAME_DOUBLE.
  block.output(1)[0] = -0.0;
  // A value other than 0 and 1, so a pack that reduced the flag to true or false would show at the
  // last check.
  instance(block)->is_active = 3;
  // The pack returns a new array that the caller owns; MxPtr frees it at the end of the test.
  MxPtr raw(c2_Zorvek_Quelsim1_pack_raw_simctx(instance(block)));
  // An assertion that stops the test, because the mxGetCell calls below are only valid on a cell.
  ASSERT_TRUE(mxIsCell(raw.get()));
  EXPECT_EQ(mxGetM(raw.get()), 2u);
  EXPECT_EQ(mxGetN(raw.get()), 1u);
  const mxArray* deg = mxGetCell(raw.get(), 0);
  ASSERT_TRUE(mxIsDouble(deg));
  EXPECT_FALSE(mxIsComplex(deg));
  EXPECT_EQ(mxGetNumberOfElements(deg), 1u);
  EXPECT_SAME_DOUBLE(-0.0, *mxGetPr(deg));
  const mxArray* flag = mxGetCell(raw.get(), 1);
  ASSERT_TRUE(mxIsUint8(flag));
  EXPECT_EQ(mxGetNumberOfElements(flag), 1u);
  EXPECT_EQ(*static_cast<const uint8_t*>(mxGetData(flag)), 3);
  zqhost::terminate(block);
}

TEST_F(SimStateTest, GetThenSetPutsBackPortAndFlag) {
  HostBlock& block = running_block(2);
  block.set_input(0, {1.0});
  ASSERT_TRUE(zqhost::step(block, 0.0).ok());
  // Set after the step, so that the saved flag differs from the 0 that initialize leaves.
  instance(block)->is_active = 1;
  zqhost::StateResult saved = zqhost::get_sim_state(block);
  ASSERT_TRUE(saved.result.ok()) << saved.result.failure();
  ASSERT_NE(saved.state, nullptr);
  // A deep copy taken before the set. A set that wrote into its argument could otherwise not be
  // noticed, as there would be nothing left to compare it with.
  MxPtr copy(mxDuplicateArray(saved.state.get()));

  // Port and flag are both moved away from their saved values first. The 57.2957795 and the 1
  // found after the set can then come only from the restore.
  block.output(1)[0] = 0.0;
  ASSERT_TRUE(zqhost::initialize(block).ok());
  ASSERT_EQ(instance(block)->is_active, 0);
  const zqhost::MethodResult restored = zqhost::set_sim_state(block, saved.state.get());
  ASSERT_TRUE(restored.ok()) << restored.failure();
  EXPECT_SAME_DOUBLE(57.2957795, block.output(1)[0]);
  EXPECT_EQ(instance(block)->is_active, 1);
  // The state given to the set is unchanged by it.
  const mxArray* values = mxGetField(saved.state.get(), 0, "values");
  const mxArray* valuesCopy = mxGetField(copy.get(), 0, "values");
  ASSERT_NE(values, nullptr);
  EXPECT_SAME_DOUBLE(*mxGetPr(mxGetField(valuesCopy, 0, "Deg")),
                     *mxGetPr(mxGetField(values, 0, "Deg")));
  zqhost::terminate(block);
}

TEST_F(SimStateTest, GetBeforeAnyStepReportsThePortAndAClearedFlag) {
  HostBlock& block = started_block(16);
  // Written straight to the port with no step run, so finding 0.125 in entry 0 shows that the pack
  // reads the port's signal itself and not a result kept by a step.
  block.output(1)[0] = 0.125;
  MxPtr raw(c16_Zorvek_Quelsim1_pack_raw_simctx(instance(block)));
  EXPECT_SAME_DOUBLE(0.125, *mxGetPr(mxGetCell(raw.get(), 0)));
  EXPECT_EQ(*static_cast<const uint8_t*>(mxGetData(mxGetCell(raw.get(), 1))), 0);
  zqhost::terminate(block);
}

TEST_F(SimStateTest, RestoredValuesArriveUnchecked) {
  HostBlock& block = running_block(2);
  // A quiet NaN with a payload of its own. NaN compares unequal even to itself, so the check has
  // to look at the bits, and a restore that put another NaN in its place would fail.
  const double nan = std::bit_cast<double>(uint64_t{0x7ff800000000beefull});
  // Class and shape are right for both entries, so they are accepted whatever the values: the flag
  // arrives as 7 and is not brought down to 1.
  answer_high2raw(raw_cell({mxCreateDoubleScalar(nan), uint8_scalar(7)}));
  MxPtr state = any_state();
  const zqhost::MethodResult result = zqhost::set_sim_state(block, state.get());
  ASSERT_TRUE(result.ok()) << result.failure();
  EXPECT_SAME_DOUBLE(nan, block.output(1)[0]);
  EXPECT_EQ(instance(block)->is_active, 7);
  zqhost::terminate(block);
}

// One raw form that the restore must refuse, the message it must raise, and how far the restore
// got before that.
struct RefusedRestore {
  const char* name;
  // A function and not a ready array, so that nothing is allocated when the parameters are
  // registered and each test builds the array it gives away.
  mxArray* (*raw)();
  const char* message;
  // The output is restored before the flag. A bad flag therefore leaves the new output in the
  // port, while a bad output stops the restore with the old one still there.
  bool outputRestored;
};

// Failures name the case, not its bytes.
void PrintTo(const RefusedRestore& c, std::ostream* os) {
  *os << c.name;
}

class RefusedRestoreTest : public SimStateTest,
                           public ::testing::WithParamInterface<RefusedRestore> {};

TEST_P(RefusedRestoreTest, RaisesNamingTheDatum) {
  const RefusedRestore c = GetParam();
  HostBlock& block = running_block(2);
  // 11.0 and 2 occur in none of the cases, so the value found afterwards tells whether the restore
  // wrote to the port or the flag.
  block.output(1)[0] = 11.0;
  instance(block)->is_active = 2;
  answer_high2raw(c.raw());
  MxPtr state = any_state();
  const zqhost::MethodResult result = zqhost::set_sim_state(block, state.get());
  EXPECT_TRUE(result.matlabError);
  EXPECT_EQ(result.message, c.message);
  EXPECT_SAME_DOUBLE(c.outputRestored ? 2.5 : 11.0, block.output(1)[0]);
  // The flag keeps its 2 in each case: either it is the refused entry itself, or the error comes
  // before its turn.
  EXPECT_EQ(instance(block)->is_active, 2);
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedRestoreTest,
    ::testing::Values(
        RefusedRestore{"FlagAsDouble",
                       [] {
                         // The 2.5 is valid and reaches the port; then the flag is refused for its
                         // class, although a double 1 would fit into a uint8.
                         return raw_cell({mxCreateDoubleScalar(2.5), mxCreateDoubleScalar(1)});
                       },
                       "Class mismatch for variable 'is_active_c2_Zorvek_Quelsim1'. Expected "
                       "'uint8', Actual 'double'.",
                       true},
        RefusedRestore{"ComplexOutput",
                       [] {
                         // The imaginary part is zero, as mxCreateDoubleMatrix fills with zeros.
                         // The array is refused for being stored as complex, not for its value.
                         return raw_cell({mxCreateDoubleMatrix(1, 1, mxCOMPLEX), uint8_scalar(1)});
                       },
                       "Assignment of complex data to noncomplex data 'Deg'.", false},
        RefusedRestore{"EmptyOutput",
                       [] {
                         // An empty array is not taken as zero; the import wants exactly 1x1.
                         return raw_cell({mxCreateDoubleMatrix(0, 0, mxREAL), uint8_scalar(1)});
                       },
                       "Size mismatch for MATLAB expression 'Deg'. Expected = 1x1 Actual = 0x0",
                       false},
        // An entry the cell holds no array for reaches the import as none.
        RefusedRestore{"UnsetOutputEntry",
                       [] {
                         // mxCreateCellMatrix leaves its entries null. Only entry 1 is filled,
                         // with a valid flag, so the refusal can come only from entry 0.
                         mxArray* cell = mxCreateCellMatrix(2, 1);
                         mxSetCell(cell, 1, uint8_scalar(1));
                         return cell;
                       },
                       "Stateflow Internal Error: \nAssertion failed: aSrcMx != NULL\n", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SimStateTest, UnpackRefusesAMalformedRawFormAndDestroysIt) {
  HostBlock& block = running_block(2);
  block.output(1)[0] = 11.0;
  // Counted before the raw form exists. Equal counts after the call mean that the cell and its
  // entry were both destroyed, although the unpack ended with an error.
  const size_t live = zqmx::live_arrays();
  // One entry where two are needed. The 2.5 alone would be a valid output, so a port still at 11.0
  // shows that the shape of the cell is checked before any entry is used.
  mxArray* raw = raw_cell({mxCreateDoubleScalar(2.5)});
  EXPECT_EQ(raised_message([&] { c2_Zorvek_Quelsim1_unpack_raw_simctx(instance(block), raw); }),
            zqfacts::raw_form_message(*zqfacts::chart_facts(2)));
  EXPECT_EQ(zqmx::live_arrays(), live);
  EXPECT_SAME_DOUBLE(11.0, block.output(1)[0]);
  EXPECT_EQ(instance(block)->is_active, 0);
  zqhost::terminate(block);
}

TEST_F(SimStateTest, FailedConversionsRaiseTheirMessages) {
  HostBlock& block = running_block(2);
  block.output(1)[0] = 4.0;
  session().set_subcommand("sfprivate", "chart_simctx_raw2high", zqhost::failing_function("no"));
  zqhost::StateResult got = zqhost::get_sim_state(block);
  EXPECT_TRUE(got.result.matlabError);
  // The message names the function that was called; the callee's own text, "no", does not appear
  // in it.
  EXPECT_EQ(got.result.message,
            "Stateflow Internal Error: \nError calling 'chart_simctx_raw2high'.\n");
  EXPECT_EQ(got.state, nullptr);

  session().set_subcommand("sfprivate", "chart_simctx_high2raw", zqhost::failing_function("no"));
  // The failing raw2high answer is still installed, but the set goes the other way and so names
  // high2raw.
  MxPtr state = any_state();
  const zqhost::MethodResult set = zqhost::set_sim_state(block, state.get());
  EXPECT_TRUE(set.matlabError);
  EXPECT_EQ(set.message, "Stateflow Internal Error: \nError calling 'chart_simctx_high2raw'.\n");
  EXPECT_SAME_DOUBLE(4.0, block.output(1)[0]);
  zqhost::terminate(block);
}

TEST_F(SimStateTest, FailedDecodeEndsTheGetBeforeAnyConversion) {
  HostBlock& block = running_block(2);
  block.output(1)[0] = 4.0;
  session().set_subcommand("sf", "mxDecode", zqhost::failing_function("bad text"));
  // Drops the calls recorded while the block was set up, so that the loop below sees only those of
  // the get.
  session().clear_calls();
  zqhost::StateResult got = zqhost::get_sim_state(block);
  EXPECT_TRUE(got.result.matlabError);
  EXPECT_EQ(got.result.message,
            "Stateflow Internal Error: \nError calling 'mxDecode' for encoded struct array.\n");
  for (const zqhost::RecordedCall& call : session().calls_of("sfprivate")) {
    ASSERT_FALSE(call.args.empty());
    // Other sfprivate calls are allowed; only a first argument that names one of the two
    // conversions fails the test.
    EXPECT_EQ(call.args[0].find("chart_simctx"), std::string::npos) << call.args[0];
  }
  EXPECT_SAME_DOUBLE(4.0, block.output(1)[0]);
  zqhost::terminate(block);
}

// A decode that fails, or gives no struct array of the chart's entries, ends
// the set while its description is built: before "chart_simctx_high2raw"
// (which here would give back a raw form that passes), so nothing changes.
TEST_F(SimStateTest, FailedDecodeEndsTheSetBeforeAnyConversion) {
  struct Case {
    const char* name;
    zqmx::MatlabFunction (*decode)();
  };
  const Case cases[] = {
      {"raises", [] { return zqhost::failing_function("bad text"); }},
      {"gives a double", [] { return zqhost::answering_function(mxCreateDoubleScalar(1.0)); }},
      {"gives one element",
       [] {
         // mxCreateStructMatrix expects an array of name pointers; the address of this single
         // pointer serves as an array of one.
         const char* field = "type";
         return zqhost::answering_function(mxCreateStructMatrix(1, 1, 1, &field));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostBlock& block = running_block(2);
    block.output(1)[0] = 11.0;
    instance(block)->is_active = 2;
    // Had the conversion been reached, the port would become 2.5 and the flag 1, so the unchanged
    // 11.0 and 2 below mean something.
    answer_high2raw(raw_cell({mxCreateDoubleScalar(2.5), uint8_scalar(1)}));
    session().set_subcommand("sf", "mxDecode", c.decode());
    MxPtr state = any_state();
    // The call list and the array count are both taken after the answers and the state are built,
    // so these do not count against the set.
    session().clear_calls();
    const size_t live = zqmx::live_arrays();
    const zqhost::MethodResult set = zqhost::set_sim_state(block, state.get());
    EXPECT_EQ(zqmx::live_arrays(), live);
    EXPECT_TRUE(set.matlabError);
    EXPECT_EQ(set.message,
              "Stateflow Internal Error: \nError calling 'mxDecode' for encoded struct array.\n");
    std::vector<std::string> calls;
    for (const zqhost::RecordedCall& call : session().calls()) {
      // Function name and first argument joined by a blank, enough to tell which subcommand was
      // asked for.
      calls.push_back(call.function + " " + (call.args.empty() ? "" : call.args[0]));
    }
    // Comparing the whole list shows that the decode is tried once and that nothing is called
    // after it fails.
    EXPECT_EQ(calls, std::vector<std::string>{"sf 'mxDecode'"});
    EXPECT_SAME_DOUBLE(11.0, block.output(1)[0]);
    EXPECT_EQ(instance(block)->is_active, 2);
    zqhost::terminate(block);
  }
}

}  // namespace
}  // namespace zqcharttest
