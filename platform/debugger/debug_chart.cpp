// Registration of chart instances and the chart descriptions that the first
// instance of each chart makes.
#include "debug_state.h"

using zqdbg::detail::chart_or_unmatched;
using zqdbg::detail::copy_text;
using zqdbg::detail::instance_or_unmatched;
using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

namespace {

// A state number the chart declared at registration; otherwise the call is unmatched.
bool state_in_range(InstanceState* instance, const zqdbg::ChartRecord& chart, int state) {
  // Valid numbers run from 0 to stateCount - 1: a chart registered with 3 states takes 0, 1 and 2,
  // while 3 or -1 is counted as unmatched. A chart with no states takes none.
  if (state >= 0 && state < chart.stateCount) return true;
  ++instance->counts.unmatched;
  return false;
}

}  // namespace

// Gives one chart instance its chart and instance numbers, and makes the chart's record when its
// file number is new. Returns 0 when this call made the record and 1 when it was there already. An
// inactive debugger also yields 0, and then neither output number is written, so both keep
// whatever the caller put there.
int sf_debug_register_chart_instance(DebugInstance* debugger, int machineNumber,
                                     int chartFileNumber, int stateCount, int transitionCount,
                                     int dataCount, int eventCount, int count5, int count6,
                                     int count7, int count8, uint32_t* chartNumber,
                                     uint32_t* instanceNumber, const char* path, SFcnBlock* block) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return 0;
  note_call(instance, Op::registerChartInstance, machineNumber, chartFileNumber, stateCount,
            transitionCount, dataCount, eventCount, count5, count6, count7, count8, chartNumber,
            instanceNumber, path, block);
  ++instance->counts.chartRegistrations;

  int described = 1;
  auto known = instance->chartByFileNumber.find(chartFileNumber);
  zqdbg::ChartRecord* chart = nullptr;
  if (known != instance->chartByFileNumber.end()) {
    // Chart numbers start at 1 and the vector at 0, hence the - 1: chart number 1 sits in
    // charts[0].
    chart = instance->charts[known->second - 1].get();
  } else {
    described = 0;
    auto record = std::make_unique<zqdbg::ChartRecord>();
    // The size is read before the push_back below, so the first chart gets 1 and the third gets 3.
    // Because the number is also the position plus one, removing or reordering entries of charts
    // would break the numbers already given out.
    record->chartNumber = static_cast<uint32_t>(instance->charts.size()) + 1;
    record->machineNumber = machineNumber;
    record->chartFileNumber = chartFileNumber;
    // Only the first registration of a file number sets these counts; a later one that passes
    // other counts leaves them alone. stateCount, transitionCount and dataCount are the upper
    // bounds for the numbers that later calls may use.
    record->stateCount = stateCount;
    record->transitionCount = transitionCount;
    record->dataCount = dataCount;
    record->eventCount = eventCount;
    record->moreCounts = {count5, count6, count7, count8};
    // Taken before the move empties the unique_ptr. The record itself stays where it is on the
    // heap, so this pointer holds even when the vector grows.
    chart = record.get();
    instance->charts.push_back(std::move(record));
    instance->chartByFileNumber.emplace(chartFileNumber, chart->chartNumber);
  }

  auto record = std::make_unique<zqdbg::InstanceRecord>();
  record->chartNumber = chart->chartNumber;
  // Instances are numbered from 1 within their chart. Two charts can both have an instance 1, so
  // only the pair of chart and instance number names one instance.
  record->instanceNumber = static_cast<uint32_t>(chart->instances.size()) + 1;
  record->block = block;
  record->path = copy_text(path);
  // Keeps the fact that the caller gave null, so that it can be told from an empty path.
  record->pathIsNull = (path == nullptr);
  // Either output pointer may be null. The numbers are read here because the push_back below moves
  // the record away.
  if (chartNumber) *chartNumber = record->chartNumber;
  if (instanceNumber) *instanceNumber = record->instanceNumber;
  chart->instances.push_back(std::move(record));
  return described;
}

void sf_debug_reset_instance(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                             uint32_t instanceNumber) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  // Noted ahead of the lookup, so that a call naming an unknown instance is noted too.
  note_call(instance, Op::resetInstance, machineNumber, chartNumber, instanceNumber);
  // Rises for a missing instance as well, whereas the record's own count below rises only when the
  // instance was found.
  ++instance->counts.resets;
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // The numbers stay; what the debugger noted about the instance's steps goes.
  ++record->resets;
  record->inStep = false;
  record->lastLine = 0;
}

void sf_debug_store_chart_flag(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                               int flag) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeChartFlag, machineNumber, chartNumber, flag);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  if (chart == nullptr) return;
  // Tells a stored flag of 0 from a flag that was never stored. A second call replaces the value.
  chart->flagStored = true;
  chart->flag = flag;
}

void sf_debug_store_chart_event_limits(DebugInstance* debugger, int machineNumber,
                                       uint32_t chartNumber, int a, int b, int c) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeChartEventLimits, machineNumber, chartNumber, a, b, c);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  if (chart == nullptr) return;
  // Set along with the limits, because three zeros could as well be a real set of limits.
  chart->eventLimitsStored = true;
  chart->eventLimits = {a, b, c};
}

void sf_debug_describe_chart_data(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                                  int dataNumber, int scope, int inputFlag, int outputFlag,
                                  const char* name) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::describeChartData, machineNumber, chartNumber, dataNumber, scope,
            inputFlag, outputFlag, name);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  if (chart == nullptr) return;
  // Data numbers start at 0: a dataCount of 4 from the registration admits 0 to 3, and 4 is
  // counted as unmatched without touching the chart's data.
  if (dataNumber < 0 || dataNumber >= chart->dataCount) {
    ++instance->counts.unmatched;
    return;
  }
  zqdbg::ChartDataRecord& datum = chart->data[dataNumber];
  datum.scope = scope;
  datum.inputFlag = inputFlag;
  datum.outputFlag = outputFlag;
  datum.name = copy_text(name);
  datum.nameIsNull = (name == nullptr);
}

void sf_debug_describe_state(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                             int state, int a, int b) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::describeState, machineNumber, chartNumber, state, a, b);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  // The null test has to come first, since state_in_range takes the chart by reference. That
  // function also does the unmatched count for a bad state, so nothing is added here.
  if (chart == nullptr || !state_in_range(instance, *chart, state)) return;
  chart->states[state] = zqdbg::StateRecord{a, b};
}

// Only notes the count in the chart's record; no storage for substates is set aside here.
void sf_debug_alloc_chart_substates(DebugInstance* debugger, int machineNumber,
                                    uint32_t chartNumber, int count) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::allocChartSubstates, machineNumber, chartNumber, count);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  if (chart == nullptr) return;
  chart->substatesStored = true;
  chart->substateCount = count;
}

void sf_debug_store_chart_decomposition(DebugInstance* debugger, int machineNumber,
                                        uint32_t chartNumber, int decomposition) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeChartDecomposition, machineNumber, chartNumber, decomposition);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  if (chart == nullptr) return;
  chart->decompositionStored = true;
  chart->decomposition = decomposition;
}

void sf_debug_store_state_action_spans(DebugInstance* debugger, int machineNumber,
                                       uint32_t chartNumber, int state, int count1,
                                       const unsigned* starts1, const unsigned* ends1, int count2,
                                       const unsigned* starts2, const unsigned* ends2, int count3,
                                       const unsigned* starts3, const unsigned* ends3, int count4,
                                       const unsigned* starts4, const unsigned* ends4) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeStateActionSpans, machineNumber, chartNumber, state, count1, starts1,
            ends1, count2, starts2, ends2, count3, starts3, ends3, count4, starts4, ends4);
  zqdbg::ChartRecord* chart = chart_or_unmatched(instance, chartNumber);
  // Spans belong to one state, and a second call for the same state replaces all four groups.
  // Group 0 holds count1 with its two arrays, group 3 holds count4 with its own.
  if (chart == nullptr || !state_in_range(instance, *chart, state)) return;
  // The offset arrays are kept by address only: the caller gives null ones with
  // nonzero counts, so nothing is read through them.
  chart->actionSpans[state] = {zqdbg::ActionSpanGroup{count1, starts1, ends1},
                               zqdbg::ActionSpanGroup{count2, starts2, ends2},
                               zqdbg::ActionSpanGroup{count3, starts3, ends3},
                               zqdbg::ActionSpanGroup{count4, starts4, ends4}};
}
