// The recording debugger's instance record and the helpers its operations
// share: the operation table, the activity test every operation starts with,
// counting and logging of a call, and the lookups of registered charts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debug_log_format.h"
#include "debug_recorder.h"
#include "sf_debug.h"

namespace zqdbg::detail {

// Every operation of sf_debug.h, in one table with its name.
#define ZQDBG_OPERATIONS(X)                                         \
  X(registerMachine, "sf_debug_register_machine")                   \
  X(storeMachineEventLimits, "sf_debug_store_machine_event_limits") \
  X(storeMachineDataLimit, "sf_debug_store_machine_data_limit")     \
  X(resetInstance, "sf_debug_reset_instance")                       \
  X(registerChartInstance, "sf_debug_register_chart_instance")      \
  X(storeChartFlag, "sf_debug_store_chart_flag")                    \
  X(storeChartEventLimits, "sf_debug_store_chart_event_limits")     \
  X(describeChartData, "sf_debug_describe_chart_data")              \
  X(describeState, "sf_debug_describe_state")                       \
  X(allocChartSubstates, "sf_debug_alloc_chart_substates")          \
  X(storeChartDecomposition, "sf_debug_store_chart_decomposition")  \
  X(covSetupChart, "sf_cov_setup_chart")                            \
  X(covSetupState, "sf_cov_setup_state")                            \
  X(covSetupTransition, "sf_cov_setup_transition")                  \
  X(covSetupScript, "sf_cov_setup_script")                          \
  X(covSetupScriptFunction, "sf_cov_setup_script_function")         \
  X(covSetupScriptIf, "sf_cov_setup_script_if")                     \
  X(covSetupScriptMcdc, "sf_cov_setup_script_mcdc")                 \
  X(allocStateMarks, "sf_debug_alloc_state_marks")                  \
  X(storeStateActionSpans, "sf_debug_store_state_action_spans")     \
  X(describeInstanceData, "sf_debug_describe_instance_data")        \
  X(pushDataPtr, "sf_debug_push_data_ptr")                          \
  X(event, "sf_debug_event")                                        \
  X(covRecordDataRange, "sf_cov_record_data_range")                 \
  X(enterScope, "sf_debug_enter_scope")                             \
  X(scopeAddVar, "sf_debug_scope_add_var")                          \
  X(scopeAddReadonlyVar, "sf_debug_scope_add_readonly_var")         \
  X(covRecordEval, "sf_cov_record_eval")                            \
  X(emlLine, "sf_debug_eml_line")                                   \
  X(leaveScope, "sf_debug_leave_scope")                             \
  X(checkStateConsistency, "sf_debug_check_state_consistency")

enum class Op : int {
#define ZQDBG_ENUM(id, name) id,
  ZQDBG_OPERATIONS(ZQDBG_ENUM)
#undef ZQDBG_ENUM
      count
};
inline constexpr size_t kOpCount = static_cast<size_t>(Op::count);
const char* op_name(Op op);

struct LineActionEntry {
  int id = 0;
  int line = 0;
  uint32_t chartNumber = 0;
  uint32_t instanceNumber = 0;
  LineAction action;
};

// The record behind every DebugInstance the debugger makes; the part the
// module sees (enabled) comes first.
struct InstanceState final : DebugInstance {
  bool logging = false;

  // Counts, in fixed memory.
  std::array<uint64_t, zqdbg::detail::kOpCount> calls{};
  zqdbg::Counts counts;
  std::map<int, uint64_t> lineHits;  // at most zqdbg::kMaxLineKeys keys
  uint64_t otherLineHits = 0;
  // Calls that reached the instance while it was disabled (each returned at once).
  uint64_t callsWhileDisabled = 0;

  // The call log.
  std::vector<std::string> log;
  uint64_t droppedLogRecords = 0;

  // Registrations.
  std::vector<std::unique_ptr<zqdbg::MachineRecord>> machines;  // machine k at k-1
  std::vector<std::unique_ptr<zqdbg::ChartRecord>> charts;      // chart k at k-1
  std::map<int, uint32_t> chartByFileNumber;

  // Open symbol scopes, innermost last, and the storage of the scope left
  // last, which the next scope reuses.
  std::deque<zqdbg::ScopeRecord> scopes;
  zqdbg::ScopeRecord spareScope;

  // Line-stop actions.
  std::vector<zqdbg::detail::LineActionEntry> lineActions;
  int nextLineActionId = 1;
};

// The record of an instance the debugger made (nullptr for none).
inline InstanceState* state_of(DebugInstance* instance) {
  return static_cast<InstanceState*>(instance);
}
inline const InstanceState* state_of(const DebugInstance* instance) {
  return static_cast<const InstanceState*>(instance);
}

// The test every operation starts with, before anything that could allocate:
// a call on a disabled instance is counted there and goes no further.
inline bool is_active(DebugInstance* instance) {
  return sf_debug_takes_call(instance);
}

// Counts a call of an active instance and, while its log is on, appends its record.
template <class... Args>
void note_call(InstanceState* instance, Op op, const Args&... args) {
  ++instance->calls[static_cast<size_t>(op)];
  if (!instance->logging) return;
  if (instance->log.size() >= kMaxLogRecords) {
    ++instance->droppedLogRecords;
    return;
  }
  instance->log.push_back(format_call(op_name(op), args...));
}

ChartRecord* chart_record(InstanceState* instance, uint32_t chartNumber);
const ChartRecord* chart_record(const InstanceState* instance, uint32_t chartNumber);
InstanceRecord* instance_record(InstanceState* instance, uint32_t chartNumber,
                                uint32_t instanceNumber);
const InstanceRecord* instance_record(const InstanceState* instance, uint32_t chartNumber,
                                      uint32_t instanceNumber);

// The same lookups, counting a miss as an unmatched call.
ChartRecord* chart_or_unmatched(InstanceState* instance, uint32_t chartNumber);
InstanceRecord* instance_or_unmatched(InstanceState* instance, uint32_t chartNumber,
                                      uint32_t instanceNumber);
// The record of a datum the chart declared at registration (0 <= dataNumber <
// its dataCount), made on first use; nullptr, counted unmatched, otherwise.
InstanceDataRecord* datum_or_unmatched(InstanceState* instance, uint32_t chartNumber,
                                       uint32_t instanceNumber, int dataNumber);

// A copy of a text that may be null.
inline std::string copy_text(const char* text) {
  return text ? std::string(text) : std::string();
}

}  // namespace zqdbg::detail
