// The coverage tool: set-up of an instance's coverage objects, state marks,
// data-range records and evaluation records.
#include <cmath>
#include <cstdint>
#include <vector>

#include "debug_state.h"

using zqdbg::detail::datum_or_unmatched;
using zqdbg::detail::instance_or_unmatched;
using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

// The set-up belongs to one instance, not to the chart: two instances of the same chart each carry
// their own values, and a repeated call replaces them.
void sf_cov_setup_chart(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                        uint32_t instanceNumber, int a, int b, int c, int d) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupChart, machineNumber, chartNumber, instanceNumber, a, b, c, d);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // Separates a set-up whose four values are all 0 from no set-up at all.
  record->coverageChart.stored = true;
  record->coverageChart.values = {a, b, c, d};
}

void sf_cov_setup_state(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                        uint32_t instanceNumber, int state, int a, int b, int c, int d, int e,
                        const unsigned* p1, const unsigned* p2) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupState, machineNumber, chartNumber, instanceNumber, state, a, b, c,
            d, e, p1, p2);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // The result of chart_record is used without a null test. This relies on the lookup above having
  // found an instance under the same chart number, so the range check must stay after it.
  if (state < 0 || state >= zqdbg::detail::chart_record(instance, chartNumber)->stateCount) {
    ++instance->counts.unmatched;
    return;
  }
  // p1 and p2 are kept as addresses and nothing is read through them here. Whoever reads them
  // later depends on the caller's arrays still being there.
  record->coverageStates[state] = zqdbg::CoverageStateSetup{{a, b, c, d, e}, p1, p2};
}

void sf_cov_setup_transition(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                             uint32_t instanceNumber, int transition, int a, const unsigned* p1,
                             const unsigned* p2, int b, const unsigned* p3) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupTransition, machineNumber, chartNumber, instanceNumber,
            transition, a, p1, p2, b, p3);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // Transition numbers run from 0 to transitionCount - 1, the count given when the chart was first
  // registered. As with states, the chart is looked up only after its instance was found.
  if (transition < 0 ||
      transition >= zqdbg::detail::chart_record(instance, chartNumber)->transitionCount) {
    ++instance->counts.unmatched;
    return;
  }
  record->coverageTransitions[transition] = zqdbg::CoverageTransitionSetup{a, p1, p2, b, p3};
}

// Sets up the script of one state or transition. It has to run before the calls that add the
// script's functions, ifs and MCDC entries, because those are checked against the counts stored
// here and end as unmatched when there is no script.
void sf_cov_setup_script(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                         uint32_t instanceNumber, int objectNumber, int isState, int functionCount,
                         int ifCount, int c2, int c3, int c4, int c5, int c6, int c7, int c8) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupScript, machineNumber, chartNumber, instanceNumber, objectNumber,
            isState, functionCount, ifCount, c2, c3, c4, c5, c6, c7, c8);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  const zqdbg::ChartRecord* chart = zqdbg::detail::chart_record(instance, chartNumber);
  // The meaning of objectNumber depends on isState. In a chart with 3 states and 5 transitions,
  // object 4 is accepted as a transition but refused as a state.
  int objects = isState ? chart->stateCount : chart->transitionCount;
  if (objectNumber < 0 || objectNumber >= objects) {
    ++instance->counts.unmatched;
    return;
  }
  // The order of the eight counts matters, since script_for picks them by position: ifCount is at
  // 0 and c8 at 7. functionCount stays outside that array and is checked by
  // sf_cov_setup_script_function itself.
  record->coverageScripts[objectNumber] =
      zqdbg::CoverageScriptSetup{isState, functionCount, {ifCount, c2, c3, c4, c5, c6, c7, c8}};
}

void sf_cov_setup_script_function(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                                  uint32_t instanceNumber, int state, int functionIndex,
                                  const char* functionName, int startOffset, int a, int endOffset) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupScriptFunction, machineNumber, chartNumber, instanceNumber, state,
            functionIndex, functionName, startOffset, a, endOffset);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // Only a function of a script that was set up, within its function count.
  auto script = record->coverageScripts.find(state);
  // The test against end() comes first so that a missing script is never dereferenced. With a
  // functionCount of 2, indexes 0 and 1 pass and 2 is counted as unmatched.
  if (script == record->coverageScripts.end() || functionIndex < 0 ||
      functionIndex >= script->second.functionCount) {
    ++instance->counts.unmatched;
    return;
  }
  // Keyed by state and function index together, so function 0 of one script does not overwrite
  // function 0 of another.
  record->coverageScriptFunctions[{state, functionIndex}] = zqdbg::CoverageScriptFunction{
      zqdbg::detail::copy_text(functionName), startOffset, a, endOffset};
}

namespace {

// The script that coverage object `objectNumber` set up, when `index` is
// within its `countSlot`-th count; otherwise the call is unmatched (nullptr).
const zqdbg::CoverageScriptSetup* script_for(InstanceState* instance,
                                             const zqdbg::InstanceRecord& record, int objectNumber,
                                             int index, size_t countSlot) {
  // Uses find, so that asking for a script that was not set up adds no empty entry.
  auto script = record.coverageScripts.find(objectNumber);
  // A count of 0 in the slot refuses every index, and a count of 3 admits 0 to 2. The end() test
  // guards the read through the iterator.
  if (script == record.coverageScripts.end() || index < 0 ||
      index >= script->second.counts[countSlot]) {
    ++instance->counts.unmatched;
    return nullptr;
  }
  return &script->second;
}

// The first `count` entries of a chart's table (none for null or a negative
// count), at most zqdbg::kMaxCoverageTable.
std::vector<int32_t> copy_table(const int32_t* table, int count) {
  // Returning early keeps a null table from being read and a negative count from forming a
  // backward range.
  if (table == nullptr || count <= 0) return {};
  // A longer table is cut without any sign in the result. Up to the limit, the caller's table must
  // really hold count entries, as all of them are read.
  const int kept = count < zqdbg::kMaxCoverageTable ? count : zqdbg::kMaxCoverageTable;
  return std::vector<int32_t>(table, table + kept);
}

// Positions of the counts of sf_cov_setup_script after the function count.
constexpr size_t kIfCountSlot = 0;
// The eighth and last count, passed as c8 to sf_cov_setup_script. If the order of the counts there
// changes, this position has to change with it.
constexpr size_t kMcdcCountSlot = 7;

}  // namespace

void sf_cov_setup_script_if(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int objectNumber, int isState, int ifIndex,
                            int ifStart, int conditionEnd, int elseStart, int ifEnd) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::covSetupScriptIf, machineNumber, chartNumber, instanceNumber,
            objectNumber, isState, ifIndex, ifStart, conditionEnd, elseStart, ifEnd);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // Only the null test matters here; the script itself is not used. A failed check has already
  // been counted as unmatched by script_for, so this just leaves.
  if (script_for(instance, *record, objectNumber, ifIndex, kIfCountSlot) == nullptr) return;
  // One entry per object and if index: setting up the same if again replaces its four offsets.
  record->coverageIfs[{objectNumber, ifIndex}] =
      zqdbg::CoverageIfSetup{isState, {ifStart, conditionEnd, elseStart, ifEnd}};
}

// Stores one MCDC entry of a script. The three tables are copied, unlike the offset arrays of the
// state and transition set-ups, so the record does not need the caller's tables after the call.
void sf_cov_setup_script_mcdc(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                              uint32_t instanceNumber, int objectNumber, int isState, int mcdcIndex,
                              int spanStart, int spanEnd, int conditionCount, int firstCondition,
                              const int32_t* conditionStarts, const int32_t* conditionEnds,
                              int predicateCount, const int32_t* predicate) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  // Each table is handed over together with its count, because a bare pointer does not tell how
  // many entries belong to it.
  note_call(instance, Op::covSetupScriptMcdc, machineNumber, chartNumber, instanceNumber,
            objectNumber, isState, mcdcIndex, spanStart, spanEnd, conditionCount, firstCondition,
            zqdbg::detail::Int32TableArg{conditionStarts, conditionCount},
            zqdbg::detail::Int32TableArg{conditionEnds, conditionCount}, predicateCount,
            zqdbg::detail::Int32TableArg{predicate, predicateCount});
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  if (script_for(instance, *record, objectNumber, mcdcIndex, kMcdcCountSlot) == nullptr) return;
  // conditionCount and predicateCount are stored as given, while copy_table may keep fewer entries
  // or none. Code that walks these tables has to go by the size of the vector, not by the count
  // beside it.
  record->coverageMcdcs[{objectNumber, mcdcIndex}] =
      zqdbg::CoverageMcdcSetup{isState,
                               spanStart,
                               spanEnd,
                               conditionCount,
                               firstCondition,
                               copy_table(conditionStarts, conditionCount),
                               copy_table(conditionEnds, conditionCount),
                               predicateCount,
                               copy_table(predicate, predicateCount)};
}

void sf_debug_alloc_state_marks(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int state, int len1, int len2, int len3,
                                int len4) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::allocStateMarks, machineNumber, chartNumber, instanceNumber, state, len1,
            len2, len3, len4);
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  if (state < 0 || state >= zqdbg::detail::chart_record(instance, chartNumber)->stateCount) {
    ++instance->counts.unmatched;
    return;
  }
  // Keeps the four lengths as numbers only; no marks are allocated here.
  record->stateMarks[state] = {len1, len2, len3, len4};
}

// Hands back value unchanged on every path, including an inactive debugger and an unmatched data
// number, so the caller can use the call in place of the value itself.
double sf_cov_record_data_range_recorded(DebugInstance* debugger, int machineNumber,
                                         uint32_t chartNumber, uint32_t instanceNumber,
                                         int dataNumber, double value) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return value;
  note_call(instance, Op::covRecordDataRange, machineNumber, chartNumber, instanceNumber,
            dataNumber, value);
  // Counts the call even when the data number is not matched below, so this total can exceed the
  // sum of the per-datum records.
  ++instance->counts.dataRanges;
  zqdbg::InstanceDataRecord* datum =
      datum_or_unmatched(instance, chartNumber, instanceNumber, dataNumber);
  if (datum == nullptr) return value;
  // NaN is sorted out first because every comparison with it is false: taken as the first minimum,
  // it would never be replaced. rangeRecords counts all values and nanRecords the NaN ones, so
  // equal counts mean no usable value has come yet. For NaN, 3, -1 the counts are 1 and 1 when 3
  // arrives, which sets both bounds to 3; then -1 lowers the minimum, leaving -1 to 3.
  if (std::isnan(value)) {
    ++datum->nanRecords;
  } else if (datum->rangeRecords == datum->nanRecords) {
    datum->minValue = value;  // the first value that is not NaN
    datum->maxValue = value;
  } else {
    if (value < datum->minValue) datum->minValue = value;
    if (value > datum->maxValue) datum->maxValue = value;
  }
  // Must follow the branches above. Raised earlier, it would make the counts differ for the first
  // usable value, which would then be compared with bounds that were never set.
  ++datum->rangeRecords;
  return value;
}

// Passes result through untouched whatever happens to the record, so an evaluation gives the same
// outcome with the debugger active or not.
int sf_cov_record_eval_recorded(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int a, int objectNumber, int isState,
                                int b, int result) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return result;
  note_call(instance, Op::covRecordEval, machineNumber, chartNumber, instanceNumber, a,
            objectNumber, isState, b, result);
  ++instance->counts.evaluations;
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  // The instance's own count covers matched calls only, while counts.evaluations above includes
  // those whose instance was not found. The object number is not checked against the chart here.
  if (record) ++record->evaluations;
  return result;
}
