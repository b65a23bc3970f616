// Step notices: events, MATLAB line notices (where line-stop actions run) and
// the state-consistency check.
#include <vector>

#include "debug_state.h"

using zqdbg::detail::instance_or_unmatched;
using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

// Returns 0 on every path. The tag is counted before the chart instance is looked up, so the event
// totals include events whose instance has no record, and the lookup then counts those as
// unmatched too.
int sf_debug_event_recorded(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int a, int objectKind, int tag,
                            int objectNumber, int currentEvent, int b, const void* extra,
                            double time, int c) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return 0;
  note_call(instance, Op::event, machineNumber, chartNumber, instanceNumber, a, objectKind, tag,
            objectNumber, currentEvent, b, extra, time, c);
  switch (tag) {
    case stepEntryTag:
      ++instance->counts.stepEntries;
      break;
    case functionEntryTag:
      ++instance->counts.functionEntries;
      break;
    case stepExitTag:
      ++instance->counts.stepExits;
      break;
    default:
      ++instance->counts.otherEvents;
  }
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return 0;
  // The scope list belongs to the whole debugger instance, so a step may begin with scopes already
  // open. Entry therefore stores the current depth as a baseline, which
  // sf_debug_check_state_consistency_recorded compares against later; step exit leaves it in place
  // for that check.
  if (tag == stepEntryTag) {
    ++record->steps;
    record->inStep = true;
    record->scopeDepthAtEntry = instance->scopes.size();
  } else if (tag == stepExitTag) {
    record->inStep = false;
  }
  return 0;
}

void sf_debug_eml_line_recorded(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int objectNumber, int currentEvent,
                                int line, double time, int isScript) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::emlLine, machineNumber, chartNumber, instanceNumber, objectNumber,
            currentEvent, line, time, isScript);
  ++instance->counts.lineNotices;
  // Once the map holds kMaxLineKeys lines, those lines go on counting exactly, and only notices
  // for new lines fall into otherLineHits. This bounds the map's memory.
  auto hit = instance->lineHits.find(line);
  if (hit != instance->lineHits.end()) {
    ++hit->second;
  } else if (instance->lineHits.size() < zqdbg::kMaxLineKeys) {
    instance->lineHits.emplace(line, 1);
  } else {
    ++instance->otherLineHits;
  }
  // A missing record only skips lastLine; matching actions below still run.
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record) record->lastLine = line;

  if (instance->lineActions.empty()) return;
  // The actions that match, copied first: an action may add or remove actions.
  std::vector<zqdbg::LineAction> matching;
  for (const auto& entry : instance->lineActions) {
    if (entry.line != line) continue;
    if (entry.chartNumber != 0 && entry.chartNumber != chartNumber) continue;
    if (entry.instanceNumber != 0 && entry.instanceNumber != instanceNumber) continue;
    matching.push_back(entry.action);
  }
  zqdbg::LineStop stop(instance, machineNumber, chartNumber, instanceNumber, objectNumber,
                       currentEvent, line, time, isScript);
  // Actions run in the order they were added. Because these are copies, an action removed by an
  // earlier one still runs for this notice, and one added now waits for a later notice.
  for (const auto& action : matching) action(stop);
}

void sf_debug_check_state_consistency_recorded(DebugInstance* debugger, int machineNumber,
                                               uint32_t chartNumber, uint32_t instanceNumber) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::checkStateConsistency, machineNumber, chartNumber, instanceNumber);
  ++instance->counts.consistencyChecks;
  zqdbg::InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return;
  // After a step the instance must have sent its step exit and closed every
  // scope it opened.
  if (record->inStep || instance->scopes.size() != record->scopeDepthAtEntry) {
    ++instance->counts.consistencyFaults;
  }
}
