// Every carried chart's simulation state from its facts: the raw cell (the
// outputs in byte order of their names, each of its class and size from its
// own port, then the flag), the description MATLAB decodes, the round trip
// through "sfprivate" that gives back the same bytes and the flag, and the
// imports a restore hands the runtime.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "chart_info_checks.h"
#include "chart_state_support.h"
#include "value_text.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

// Adds nothing to its base; the suite has its own name so that the instantiation at the end can
// run its tests once for each carried chart.
class ChartSimStateTest : public ChartStateTest {};

TEST_P(ChartSimStateTest, RawCellHoldsTheOutputsInNameOrderThenTheFlag) {
  HostBlock& block = running();
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  // Both passes use the same running block, so the second also shows that a save follows the
  // current state and not an earlier one.
  for (uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE("flag " + std::to_string(flag));
    // The offset is 0 in the first pass and 10 in the second, so an output cell left over from the
    // first pass would not match.
    const zqtest::PortValues outputs = zqtest::distinct_outputs(facts(), 10.0 * flag);
    zqtest::load_outputs(block, facts(), outputs);
    instance(block)->is_active = flag;
    // raw_state puts a capturing function in place of the conversion to the high-level form,
    // saves, then removes it. What comes back is a duplicate of the cell the chart handed over,
    // owned here.
    const MxPtr raw = raw_state(block);
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(mxIsCell(raw.get()));
    ASSERT_EQ(mxGetM(raw.get()), entries.size());
    ASSERT_EQ(mxGetN(raw.get()), 1u);
    for (size_t i = 0; i < entries.size(); ++i) {
      const zqfacts::StateEntry& e = entries[i];
      SCOPED_TRACE("entry " + std::to_string(i) + " " + e.name);
      const mxArray* entry = mxGetCell(raw.get(), i);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(mxGetClassID(entry),
                e.mxClass == zqfacts::StateClass::Uint8 ? mxUINT8_CLASS : mxDOUBLE_CLASS);
      EXPECT_FALSE(mxIsComplex(entry));
      EXPECT_EQ(mxGetNumberOfDimensions(entry), 2u);
      EXPECT_EQ(mxGetM(entry), static_cast<size_t>(e.rows));
      EXPECT_EQ(mxGetN(entry), static_cast<size_t>(e.cols));
      // Type 8 marks the flag's entry, which is compared with the value set in the instance; the
      // other entries are looked up by name among the output ports.
      if (e.type == 8) {
        ASSERT_TRUE(mxIsUint8(entry));
        EXPECT_EQ(*static_cast<const uint8_t*>(mxGetData(entry)), flag);
      } else {
        const std::vector<double>& values = entry_values(facts(), outputs, e.name);
        ASSERT_TRUE(mxIsDouble(entry));
        // Must stop the test on a mismatch: the span below takes its length from the expected
        // values and would run past the end of a shorter array.
        ASSERT_EQ(mxGetNumberOfElements(entry), values.size());
        EXPECT_SAME_DOUBLES(values, std::span<const double>(mxGetPr(entry), values.size()));
      }
    }
  }
  zqhost::terminate(block);
}

TEST_P(ChartSimStateTest, DescriptionDecodesToTheEntries) {
  HostBlock& block = started();
  MxPtr info(instance(block)->methods.simStateInfoFn());
  ASSERT_NE(info, nullptr);
  zqtest::expect_field_names(info.get(), {"chartChecksum", "varInfo"});
  ASSERT_EQ(mxGetNumberOfElements(info.get()), 1u);
  const mxArray* checksum = mxGetField(info.get(), 0, "chartChecksum");
  zqtest::expect_real_double(checksum, 1, 4, "chartChecksum");
  ASSERT_EQ(mxGetNumberOfElements(checksum), 4u);
  // A double holds every 32-bit unsigned value exactly, so the widened words can be compared
  // without tolerance.
  std::vector<double> words;
  for (uint32_t w : facts().chartChecksumWords) words.push_back(static_cast<double>(w));
  EXPECT_SAME_DOUBLES(words, std::span<const double>(mxGetPr(checksum), 4));

  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  const mxArray* varInfo = mxGetField(info.get(), 0, "varInfo");
  zqtest::expect_field_names(varInfo, {"type", "srcId", "name", "auxInfo"});
  ASSERT_EQ(mxGetM(varInfo), 1u);
  ASSERT_EQ(mxGetN(varInfo), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const mxArray* type = mxGetField(varInfo, i, "type");
    const mxArray* srcId = mxGetField(varInfo, i, "srcId");
    const mxArray* name = mxGetField(varInfo, i, "name");
    const mxArray* auxInfo = mxGetField(varInfo, i, "auxInfo");
    // Checked before the values are read, because mxGetField gives null for a field that is absent
    // or unset.
    ASSERT_TRUE(type != nullptr && srcId != nullptr && name != nullptr && auxInfo != nullptr);
    zqtest::expect_real_double(type, 1, 1, "type");
    zqtest::expect_real_double(srcId, 1, 1, "srcId");
    EXPECT_SAME_DOUBLE(static_cast<double>(entries[i].type), mxGetScalar(type));
    EXPECT_SAME_DOUBLE(static_cast<double>(entries[i].srcId), mxGetScalar(srcId));
    EXPECT_TRUE(mxIsChar(name));
    EXPECT_EQ(mxGetM(name), 1u);
    EXPECT_EQ(zqhost::char_text(name), entries[i].name);
    EXPECT_TRUE(mxIsEmpty(auxInfo));
  }
  zqhost::terminate(block);
}

TEST_P(ChartSimStateTest, RoundTripRestoresTheSameBytesAndTheFlag) {
  HostBlock& block = running();
  for (uint8_t flag : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE("flag " + std::to_string(flag));
    const zqtest::PortValues saved = zqtest::distinct_outputs(facts(), 5.0 + flag);
    zqtest::load_outputs(block, facts(), saved);
    instance(block)->is_active = flag;
    // Taken from the same loaded outputs and flag as the state saved next. The capture is gone by
    // the time raw_state returns, so it does not stand in for the conversion in that save.
    const MxPtr raw = raw_state(block);
    zqhost::StateResult state = zqhost::get_sim_state(block);
    ASSERT_TRUE(state.result.ok()) << state.result.failure();
    ASSERT_NE(state.state, nullptr);
    // Duplicated before the restore, to have something to compare the state with afterwards.
    const MxPtr copy(mxDuplicateArray(state.state.get()));

    // Other values overwrite the saved ones, so the outputs can match again only if the restore
    // writes them.
    zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 100.0));
    ASSERT_TRUE(zqhost::initialize(block).ok());
    ASSERT_EQ(instance(block)->is_active, 0);
    // Initialize has just left the flag at 0, which would hide a restore that skips it in the pass
    // where the saved flag is 0. With 7 in place, both 0 and 1 have to be written.
    instance(block)->is_active = 7;
    const zqhost::MethodResult restored = zqhost::set_sim_state(block, state.state.get());
    ASSERT_TRUE(restored.ok()) << restored.failure();
    zqtest::expect_outputs(facts(), saved, block);
    EXPECT_EQ(instance(block)->is_active, flag);
    // The state given to the set is unchanged; a new save gives the same bytes.
    expect_same_array(copy.get(), state.state.get(), "the state");
    const MxPtr again = raw_state(block);
    expect_same_array(raw.get(), again.get(), "the raw cell");
    // A restored flag stays through a step; the next initialize clears it.
    ASSERT_TRUE(zqhost::step(block, 0.0).ok());
    EXPECT_EQ(instance(block)->is_active, flag);
    ASSERT_TRUE(zqhost::initialize(block).ok());
    EXPECT_EQ(instance(block)->is_active, 0);
  }
  zqhost::terminate(block);
}

// A restore imports every entry once, in entry order, each under its name
// with the arguments of its shape (expect_entry_import), and each import
// writes its entry: the outputs and the flag are the restored ones.
TEST_P(ChartSimStateTest, RestoreImportsEachEntryOnceInOrderWithTheArgumentsOfItsShape) {
  HostBlock& block = running();
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  const zqtest::PortValues saved = zqtest::distinct_outputs(facts(), 3.0);
  zqtest::load_outputs(block, facts(), zqtest::distinct_outputs(facts(), 0.0));
  ASSERT_EQ(instance(block)->is_active, 0);
  // Replaces the conversion back to the raw form, so the restore gets this hand-built cell with
  // outputs at offset 3 and flag 1, while the block holds outputs at offset 0 and flag 0. The
  // session takes over the cell.
  answer_high2raw(raw_cell_of(facts(), saved, 1));
  // Only a placeholder argument: the replaced conversion answers with the prepared cell whatever
  // state it is given.
  const MxPtr state = any_state();
  // Created just before the restore, after the block has been started and the cell built.
  zqtest::MarshalRecorder recorder;
  const zqhost::MethodResult restored = zqhost::set_sim_state(block, state.get());
  ASSERT_TRUE(restored.ok()) << restored.failure();
  const std::vector<SfMxCall> imports = imports_of(recorder);
  std::vector<std::string> names;
  for (const SfMxCall& c : imports) names.push_back(c.name);
  std::vector<std::string> expectedNames;
  for (const zqfacts::StateEntry& e : entries) expectedNames.push_back(e.name);
  // Comparing the whole lists catches a missing, repeated or reordered import, and equal lengths
  // keep the indexing of imports below in range.
  ASSERT_EQ(names, expectedNames);
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i) + " " + entries[i].name);
    expect_entry_import(imports[i], entries[i]);
  }
  zqtest::expect_outputs(facts(), saved, block);
  EXPECT_EQ(instance(block)->is_active, 1);
  zqhost::terminate(block);
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartSimStateTest);

}  // namespace
}  // namespace zqcharttest
