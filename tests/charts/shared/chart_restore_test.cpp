// Every carried chart's refused restores, from its facts: an entry of the
// wrong size or class stops the restore there, naming it, with the entries
// before it restored and the later ones and the flag untouched; a flag given
// as a double leaves every output restored and the flag as it was; a raw form
// that is not a cell of the chart's entries is refused before anything is
// written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_state_support.h"
#include "mx_host.h"

namespace zqcharttest {
namespace {

using zqhost::MxPtr;

class ChartRestoreTest : public ChartStateTest {
 protected:
  static constexpr uint8_t kFlag = 2;

  void SetUp() override {
    ChartStateTest::SetUp();
    if (HasFatalFailure()) return;
    before_ = zqtest::distinct_outputs(facts(), 0.0);
    saved_ = zqtest::distinct_outputs(facts(), 50.0);
  }

  // Puts the block back to `before_` with the flag kFlag, then restores `raw`
  // (taken over) through method 145; returns the MATLAB error's message. The
  // refused restore leaves no host array behind.
  std::string restore(HostBlock& block, mxArray* raw) {
    zqtest::load_outputs(block, facts(), before_);
    instance(block)->is_active = kFlag;
    answer_high2raw(raw);
    const MxPtr state = any_state();
    const size_t live = zqmx::live_arrays();
    const zqhost::MethodResult result = zqhost::set_sim_state(block, state.get());
    EXPECT_EQ(zqmx::live_arrays(), live);
    EXPECT_TRUE(result.matlabError);
    return result.message;
  }

  // The outputs after a restore that stopped at entry `stop`: the entries
  // before it restored, every other output as before.
  zqtest::PortValues restored_before(size_t stop) {
    zqtest::PortValues expected = before_;
    for (size_t i = 0; i < stop; ++i) {
      const zqfacts::OutputEntry& e = facts().outputEntries[i];
      const int port = zqfacts::port_of(facts(), zqfacts::data_number(facts(), e.name));
      expected[static_cast<size_t>(port - 1)] = saved_[static_cast<size_t>(port - 1)];
    }
    return expected;
  }

  // The raw cell of saved_ with entry i replaced by `wrong`.
  mxArray* raw_with(size_t i, mxArray* wrong) {
    mxArray* raw = raw_cell_of(facts(), saved_, 1);
    mxDestroyArray(mxGetCell(raw, i));
    mxSetCell(raw, i, wrong);
    return raw;
  }

  zqtest::PortValues before_;
  zqtest::PortValues saved_;
};

TEST_P(ChartRestoreTest, EntryOfTheWrongSizeStopsTheRestoreThere) {
  HostBlock& block = running();
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const zqfacts::StateEntry& e = entries[i];
    SCOPED_TRACE("entry " + e.name);
    const size_t wrongCols = static_cast<size_t>(e.rows * e.cols + 1);
    const std::string message =
        restore(block, raw_with(i, mxCreateDoubleMatrix(1, wrongCols, mxREAL)));
    EXPECT_EQ(message, "Size mismatch for MATLAB expression '" + e.name +
                           "'. Expected = " + zqfacts::size_text(e.rows, e.cols) + " Actual = 1x" +
                           std::to_string(wrongCols));
    zqtest::expect_outputs(facts(), restored_before(i), block);
    EXPECT_EQ(instance(block)->is_active, kFlag);
  }
  zqhost::terminate(block);
}

// A matrix entry with its own number of elements in another shape (a row of
// them; for a matrix of more than one column a column of them, or its rows and
// columns with a dimension 1 between them), or with fewer elements in a column
// shape, stops the restore the same way as a wrong number of elements.
class ChartMatrixRestoreTest : public ChartRestoreTest {};

TEST_P(ChartMatrixRestoreTest, MatrixEntryOfAnotherShapeStopsTheRestoreThere) {
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  HostBlock& block = running();
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const zqfacts::StateEntry& e = entries[i];
    if (e.rows * e.cols == 1) continue;
    const size_t rows = static_cast<size_t>(e.rows);
    const size_t cols = static_cast<size_t>(e.cols);
    // The dimensions of each shape the entry is given in.
    std::vector<std::vector<mwSize>> shapes = {{1, rows * cols}};
    if (cols > 1) {
      shapes.push_back({rows * cols, 1});
      shapes.push_back({rows, cols - 1});
      shapes.push_back({rows, 1, cols});
    }
    for (const std::vector<mwSize>& wrong : shapes) {
      std::string given;
      for (mwSize d : wrong) given += (given.empty() ? "" : "x") + std::to_string(d);
      SCOPED_TRACE("entry " + e.name + " given " + given);
      const std::string message = restore(
          block,
          raw_with(i, mxCreateNumericArray(wrong.size(), wrong.data(), mxDOUBLE_CLASS, mxREAL)));
      EXPECT_EQ(message, "Size mismatch for MATLAB expression '" + e.name + "'. Expected = " +
                             zqfacts::size_text(e.rows, e.cols) + " Actual = " + given);
      zqtest::expect_outputs(facts(), restored_before(i), block);
      EXPECT_EQ(instance(block)->is_active, kFlag);
    }
  }
  zqhost::terminate(block);
}

TEST_P(ChartRestoreTest, EntryOfTheWrongClassStopsTheRestoreThere) {
  HostBlock& block = running();
  const std::vector<zqfacts::StateEntry> entries = zqfacts::state_entries(facts());
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const zqfacts::StateEntry& e = entries[i];
    SCOPED_TRACE("entry " + e.name);
    const std::string message = restore(
        block,
        raw_with(i, mxCreateNumericMatrix(static_cast<size_t>(e.rows), static_cast<size_t>(e.cols),
                                          mxSINGLE_CLASS, mxREAL)));
    EXPECT_EQ(message,
              "Class mismatch for variable '" + e.name + "'. Expected 'double', Actual 'single'.");
    zqtest::expect_outputs(facts(), restored_before(i), block);
    EXPECT_EQ(instance(block)->is_active, kFlag);
  }
  zqhost::terminate(block);
}

TEST_P(ChartRestoreTest, FlagAsADoubleFailsWithEveryOutputRestored) {
  HostBlock& block = running();
  const size_t flagEntry = facts().outputEntries.size();
  const std::string message = restore(block, raw_with(flagEntry, mxCreateDoubleScalar(1.0)));
  EXPECT_EQ(message, "Class mismatch for variable '" + zqfacts::flag_name(number()) +
                         "'. Expected 'uint8', Actual 'double'.");
  zqtest::expect_outputs(facts(), saved_, block);
  EXPECT_EQ(instance(block)->is_active, kFlag);
  zqhost::terminate(block);
}

// Raw forms that are not a cell of the chart's entries, even where their
// first entries would pass.
TEST_P(ChartRestoreTest, ARawFormThatIsNotACellOfTheEntriesIsRefusedBeforeAnythingIsWritten) {
  HostBlock& block = running();
  const size_t n = facts().outputEntries.size() + 1;
  const auto cell_of = [&](size_t entries) {
    mxArray* full = raw_cell_of(facts(), saved_, 1);
    mxArray* cell = mxCreateCellMatrix(entries, 1);
    for (size_t i = 0; i < entries; ++i) {
      mxSetCell(cell, i, i < n ? mxDuplicateArray(mxGetCell(full, i)) : uint8_scalar(1));
    }
    mxDestroyArray(full);
    return cell;
  };
  const struct {
    const char* what;
    mxArray* raw;
  } forms[] = {
      {"a double", mxCreateDoubleScalar(2.5)},     {"a text", mxCreateString("ab")},
      {"an empty cell", mxCreateCellMatrix(0, 0)}, {"a cell one entry short", cell_of(n - 1)},
      {"a cell one entry long", cell_of(n + 1)},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    EXPECT_EQ(restore(block, form.raw), zqfacts::raw_form_message(facts()));
    zqtest::expect_outputs(facts(), before_, block);
    EXPECT_EQ(instance(block)->is_active, kFlag);
  }
  zqhost::terminate(block);
}

ZQ_INSTANTIATE_FOR_CARRIED_CHARTS(ChartRestoreTest);

// The carried charts with a matrix output, from their facts.
std::vector<int> charts_with_matrix_entries() {
  std::vector<int> charts;
  for (int chart : zqfacts::carried_charts()) {
    const zqfacts::ChartFacts* facts = zqfacts::chart_facts(chart);
    if (facts == nullptr) continue;  // its shared suites fail its set-up
    for (int d : zqfacts::output_data(*facts)) {
      if (facts->data[static_cast<size_t>(d)].elements() > 1) {
        charts.push_back(chart);
        break;
      }
    }
  }
  return charts;
}

INSTANTIATE_TEST_SUITE_P(Carried, ChartMatrixRestoreTest,
                         ::testing::ValuesIn(charts_with_matrix_entries()), chart_param_name);

// Refused restores written out by hand for one chart of a family: the entry
// that stops the restore, the shape it is given in, the message, and the
// outputs the restore has already written by then.
struct NamedRefusal {
  int chart;
  const char* entry;
  int rows;
  int cols;
  const char* message;
  std::vector<std::string> restored;
};

const std::vector<NamedRefusal>& named_refusals() {
  static const std::vector<NamedRefusal> cases = {
      {11,
       "P",
       1,
       4,
       "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 1x4",
       {"Angolo", "Atan", "K1"}},
      {6,
       "P",
       4,
       1,
       "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 4x1",
       {"Angolo", "Atan", "K1"}},
      {23,
       "P",
       2,
       1,
       "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 2x1",
       {"K1"}},
      {29, "K1", 1, 2, "Size mismatch for MATLAB expression 'K1'. Expected = 2x1 Actual = 1x2", {}},
  };
  return cases;
}

std::vector<int> named_refusal_charts() {
  std::vector<int> charts;
  for (const NamedRefusal& c : named_refusals()) charts.push_back(c.chart);
  return charts;
}

class ChartNamedRefusalTest : public ChartRestoreTest {};

TEST_P(ChartNamedRefusalTest, StopsAtTheNamedEntryWithTheEntriesBeforeItRestored) {
  HostBlock& block = running();
  for (const NamedRefusal& c : named_refusals()) {
    if (c.chart != number()) continue;
    SCOPED_TRACE(std::string(c.entry) + " given " + zqfacts::size_text(c.rows, c.cols));
    size_t at = facts().outputEntries.size();
    for (size_t i = 0; i < facts().outputEntries.size(); ++i) {
      if (std::string(facts().outputEntries[i].name) == c.entry) at = i;
    }
    ASSERT_LT(at, facts().outputEntries.size());
    const std::string message =
        restore(block, raw_with(at, mxCreateDoubleMatrix(static_cast<size_t>(c.rows),
                                                         static_cast<size_t>(c.cols), mxREAL)));
    EXPECT_EQ(message, c.message);
    zqtest::PortValues expected = before_;
    for (const std::string& name : c.restored) {
      const int d = zqfacts::data_number(facts(), name);
      ASSERT_GE(d, 0) << name;
      const size_t port = static_cast<size_t>(zqfacts::port_of(facts(), d));
      expected[port - 1] = saved_[port - 1];
    }
    zqtest::expect_outputs(facts(), expected, block);
    EXPECT_EQ(instance(block)->is_active, kFlag);
  }
  zqhost::terminate(block);
}

INSTANTIATE_TEST_SUITE_P(Named, ChartNamedRefusalTest, ::testing::ValuesIn(named_refusal_charts()),
                         chart_param_name);

}  // namespace
}  // namespace zqcharttest
