// What one chart is made of: the records of its data table, its MATLAB
// function's symbols, its resolved library functions and its terminate-time
// export. Each chart family fills a ChartTraits<N> with constants of these types
// and the template (chart_module.h) does the rest.
//
// A ChartTraits<N> provides:
//   kData                       std::array<DataItem, nData>, in data-number order
//   kSfunChecksumWords          std::array<uint32_t, 4>, written into the block at set-up
//   kSfunChecksum               const char*, the chart's key in code-generation queries
//   kChartChecksumWords         std::array<uint32_t, 4>, the chart checksum
//   kAutoinheritanceChecksum    const char*
//   kChartObjectNumber          int, object number of the step notices
//   kScriptEndOffset            int, end of the MATLAB function's text for coverage
//   kVarInfoHead, kVarInfoTail  FixedText: the VarInfoText around the flag's name
//   kResolvedFunctions          std::array<ResolvedFunctionRecord, K>
//   Vars                        standard-layout struct holding the kernel's symbols
//   kSymbols                    std::array<Symbol, nSymbols>, in debugSymbolNames order
//   kLastLine                   int, the function's last line (reported negated at the end)
//   kExports                    std::array<ExportItem, E>, written to the base workspace
//                               at terminate, in this order
//   kGetterCopies               int, how many times a value getter passes its new array
//                               through sf_mx_take_copy before returning it (1 or more)
//   kRegistrationAddresses      AddressOrder, the order in which the registration fetches
//                               the data's storage addresses from the block's ports
//   kCoverage                   ScriptCoverage: the coverage objects of the MATLAB function
//                               (kFunctionCoverage for a function with no decision)
//   template <typename Context> static void kernel(Vars&, const Context&)
//                               the MATLAB function's lines, each reported through the
//                               context before it runs (kernel_context.h)
// Whether the step calls a separate chart_kernel, and which other optional roles
// a chart has, is its family's list of role groups (chart_families.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zq_chart {

// The native form of a datum: real doubles, rows x cols, column-major.
struct Shape {
  int rows;
  int cols;
  constexpr int elements() const { return rows * cols; }
  constexpr bool scalar() const { return rows == 1 && cols == 1; }
};

inline constexpr Shape kScalar{1, 1};
inline constexpr Shape kColumn2{2, 1};
inline constexpr Shape kMatrix2x2{2, 2};
inline constexpr Shape kColumn3{3, 1};
inline constexpr Shape kMatrix3x3{3, 3};

constexpr bool operator==(Shape a, Shape b) {
  return a.rows == b.rows && a.cols == b.cols;
}

// Debugger data scope.
enum class Scope : int { Input = 1, Output = 2 };

// One datum of the chart; its port follows from the data order: the k-th input
// is input port k, the k-th output is output port k + 1.
struct DataItem {
  const char* name;
  Scope scope;
  Shape shape;
};

// One symbol of the MATLAB function's debugger scope. Its kind says where its
// value comes from; its access whether the debugger may write it (a read-only
// symbol is offered with a getter alone).
enum class SymbolKind { Local, Nargin, Nargout, Input, Output };
enum class Access { ReadWrite, ReadOnly };

struct Symbol {
  const char* name;
  SymbolKind kind;
  Access access;
  Shape shape;
  size_t offset;   // offsetof the symbol's storage in the chart's Vars
  int dataNumber;  // the datum an input or output symbol stands for; -1 otherwise
};

// The order in which a chart fetches its data's signal addresses from the
// block. Inputs come through the wrapper's checked accessor, one call each,
// so the order is what the host sees.
enum class AddressOrder {
  DescendingData,               // highest data number first, inputs and outputs mixed
  InputsDescendingThenOutputs,  // input ports last to first, then output ports 1, 2, ...
  InputsThenOutputs,            // input ports 0, 1, ..., then output ports 1, 2, ...
};

// One library function the chart's MATLAB function resolved.
struct ResolvedFunctionRecord {
  const char* context;
  const char* name;
  const char* dominantType;
  const char* resolved;
  uint32_t fileTimeLo;
  uint32_t fileTimeHi;
  uint32_t mFileTimeLo;
  uint32_t mFileTimeHi;
};

// One base-workspace variable written at terminate from a datum's port.
struct ExportItem {
  const char* variable;
  int dataNumber;
};

// An if decision of the MATLAB function: the character offsets of its "if",
// of the end of its condition, of its "else" (-1: none) and of its end.
struct IfDecision {
  int ifStart;
  int conditionEnd;
  int elseStart;
  int ifEnd;
};

// A decision of several conditions: the span of its expression, its
// conditions (numbered from firstCondition) with their start and end offsets,
// and its predicate in postfix order. The tables are static data of the chart.
struct McdcDecision {
  int spanStart;
  int spanEnd;
  int conditionCount;
  int firstCondition;
  const int32_t* conditionStarts;
  const int32_t* conditionEnds;
  int predicateCount;
  const int32_t* predicate;
};

// The coverage objects of the chart's MATLAB function (script object 0): the
// nine counts the coverage tool is given (functions, if decisions, five
// further kinds, conditions, multi-condition decisions) and the decisions
// themselves, in index order.
template <size_t Ifs, size_t Mcdcs>
struct ScriptCoverage {
  std::array<int, 9> counts;
  std::array<IfDecision, Ifs> ifs;
  std::array<McdcDecision, Mcdcs> mcdcs;
};

// One function and nothing to decide.
inline constexpr ScriptCoverage<0, 0> kFunctionCoverage{{1, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {}};

// The data of chart N; each family specializes it for its charts.
template <int N>
struct ChartTraits;

}  // namespace zq_chart
