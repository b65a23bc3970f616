// The model's facts about each chart, written once for the tests: data and
// ports, the debugger symbol table, step and coverage numbers, checksums and
// texts, the simulation-state entries, the resolved library functions and the
// terminate-time export. The values are the model's own, written down
// independently of the module's chart tables, so that a test built from them
// catches a wrong value in the module.
//
// Values a family (or a group of it) shares are written once and every row of
// the family points at them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zqfacts {

enum class Scope { Input = 1, Output = 2 };

// One datum of the chart, in data-number order. Its port follows from that
// order: the k-th input is input port k, the k-th output is output port k + 1.
struct Datum {
  const char* name;
  Scope scope;
  int rows;
  int cols;
  int elements() const { return rows * cols; }
};

// One name of the chart's debugger symbol table (debugSymbolNames), in scope
// order; read-only symbols get no setter.
struct Symbol {
  const char* name;
  bool readOnly;
  int rows;
  int cols;
};

// One entry of the raw simulation state. The outputs come first, in byte
// order of their names; the activity flag (type 8, srcId 0, uint8 1x1) last.
enum class StateClass { Double, Uint8 };
struct StateEntry {
  std::string name;
  int type;  // 1 output data, 8 chart-active flag
  int srcId;
  StateClass mxClass;
  int rows;
  int cols;
  std::vector<int> dims;  // the dimensions its import passes (none for 1x1)
};
// What the family tables hold for an output entry; the flag is added per chart.
struct OutputEntry {
  const char* name;
  int srcId;
};

struct ResolvedFunction {
  const char* context;
  const char* name;
  const char* dominantType;
  const char* resolved;
  uint32_t fileTimeLo;
  uint32_t fileTimeHi;
  uint32_t mFileTimeLo;
  uint32_t mFileTimeHi;
};

// One base-workspace variable written at terminate, from its datum's port.
struct Export {
  const char* variable;
  int dataNumber;
};

using Words = std::array<uint32_t, 4>;

// The decision coverage the chart's registration sets up for its function:
// the nine counts of the script (functions, if decisions, five further
// kinds, conditions, multi-condition decisions), each if decision's four
// text offsets and each multi-condition decision's span and tables.
struct IfDecisionFacts {
  std::array<int, 4> offsets;
};
struct McdcDecisionFacts {
  int spanStart;
  int spanEnd;
  int firstCondition;
  std::span<const int32_t> conditionStarts;  // one per condition
  std::span<const int32_t> conditionEnds;
  std::span<const int32_t> predicate;
};
struct CoverageFacts {
  std::array<int, 9> counts;
  std::span<const IfDecisionFacts> ifs;
  std::span<const McdcDecisionFacts> mcdcs;
};
// One function and nothing else: every chart without a branch.
inline constexpr CoverageFacts kFunctionOnlyCoverage = {{1, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {}};

// The order in which a block's start (its debugger registration) fetches the
// port signal addresses: every datum in descending data number; the inputs
// from the last input port down to port 0 and then the outputs from port 1 up;
// or the inputs from port 0 up to the last and then the outputs from port 1 up.
enum class RegistrationOrder { DescendingData, InputsDescendingThenOutputs, InputsThenOutputs };

// How the chart's marshalling (its value callbacks and the imports of a
// restore) passes the dimensions of a column datum (n x 1): as two
// dimensions n and 1, or as the one dimension n. A 1x1 datum passes none, a
// matrix its rows and columns.
enum class ColumnDimensions { RowsAndOne, RowsOnly };

struct ChartFacts {
  int number;
  const char* family;  // as charts.def names it
  const char* autoinheritanceChecksum;
  const char* sfunChecksum;
  std::span<const Datum> data;
  std::span<const Symbol> symbols;
  // The function's locals the debugger may read but not write: its constants.
  std::span<const char* const> readOnlyLocals;
  int chartObjectNumber;
  int scriptEndOffset;
  Words sfunChecksumWords;
  Words chartChecksumWords;
  // The VarInfoText with "<N>" where the chart number stands in the flag's name.
  const char* varInfoPattern;
  std::span<const OutputEntry> outputEntries;  // in raw-state order
  std::span<const ResolvedFunction> resolvedFunctions;
  std::span<const Export> exports;
  int lastLine;  // reported negated at the end of the function
  RegistrationOrder registrationOrder;
  // How many duplicate-and-destroy passes a debugger value getter hands its
  // new array through before the caller gets it.
  int getterCopies;
  ColumnDimensions columnDimensions;
  // How many times one output step takes each input port's signal through
  // the wrapper's accessor: a step split into a body and a kernel takes them
  // again in its kernel.
  int stepSignalTakes;
  CoverageFacts coverage = kFunctionOnlyCoverage;
};

// Every chart of the model the table knows, in chart-number order.
std::span<const ChartFacts> model_charts();
// The row of chart `number`, or nullptr.
const ChartFacts* chart_facts(int number);
// The charts the module carries: charts.def, in its order.
const std::vector<int>& carried_charts();
// The family charts.def gives chart `number` ("" when it is not carried).
std::string carried_family(int number);

// Derived facts.
std::string flag_name(int number);  // is_active_c<N>_Zorvek_Quelsim1
std::string var_info_text(const ChartFacts& chart);
std::string dispatcher_message(int number, int method);
std::string raw_form_message(const ChartFacts& chart);
std::vector<StateEntry> state_entries(const ChartFacts& chart);
int input_count(const ChartFacts& chart);
int output_count(const ChartFacts& chart);
// Data numbers of the inputs in input-port order, of the outputs in
// output-port order.
std::vector<int> input_data(const ChartFacts& chart);
std::vector<int> output_data(const ChartFacts& chart);
// The port of a datum: input port k or output port k + 1.
int port_of(const ChartFacts& chart, int dataNumber);
// The data number of a named datum, or -1.
int data_number(const ChartFacts& chart, const std::string& name);
// The input and output ports in the order the start fetches their signals.
struct PortRef {
  bool output;
  int port;
};
std::vector<PortRef> registration_ports(const ChartFacts& chart);
// "RxC".
std::string size_text(int rows, int cols);
// The dimensions the chart's marshalling passes for a rows x cols datum.
std::vector<int> marshal_dims(const ChartFacts& chart, int rows, int cols);

}  // namespace zqfacts
