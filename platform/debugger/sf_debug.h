// The chart debugger and coverage tool as the module calls them. Every call
// with a null instance, or with an instance that is not enabled, returns at once
// and does nothing but count the call on a disabled instance (the register call
// then answers 0 and writes no number).
//
// The operations a chart calls at every output step test this inline and call
// out only for an enabled instance, to the recording functions (*_recorded)
// behind them. A chart's step tests once, at its start, whether the debugger
// records (sf_debug_is_recording); a step it does not record makes no call at
// all, and a recorded step calls the plain names.
#pragma once

#include <cstdint>

#include "mex.h"
#include "simstruc.h"

// A debugger instance, as the module sees it: whether it records. The debugger
// makes each instance (sf_debug_create_instance) as a record of its own that
// begins with this part, and destroys it (sf_debug_destroy_instance).
struct DebugInstance {
  bool enabled = false;

 protected:
  DebugInstance() = default;
  ~DebugInstance() = default;
  DebugInstance(const DebugInstance&) = delete;
  DebugInstance& operator=(const DebugInstance&) = delete;
};

// True when calls on `instance` are recorded: it exists and is enabled.
[[gnu::always_inline]] inline bool sf_debug_is_recording(const DebugInstance* instance) {
  return instance != nullptr && instance->enabled;
}

// Counts a call that reached a disabled instance (the count lets a test see
// that a step the debugger does not record calls it not at all).
void sf_debug_count_disabled_call(DebugInstance* instance);

// The test every call of the debugger starts with: true when the call is
// recorded; a call on a disabled instance is counted and goes no further.
[[gnu::always_inline]] inline bool sf_debug_takes_call(DebugInstance* instance) {
  if (instance == nullptr) return false;
  if (instance->enabled) return true;
  sf_debug_count_disabled_call(instance);
  return false;
}

// Value callbacks a chart gives for each data shape: the getter returns a new
// host array the caller owns; the setter takes over the array it is given.
typedef mxArray* (*DataValueGetter)(void* chartInstance, void* data);
typedef void (*DataValueSetter)(void* chartInstance, mxArray* value, const char* name, void* data);

// Step notice tags.
enum DebugEventTag : int { stepEntryTag = 0, functionEntryTag = 3, stepExitTag = 999 };

// Model level.
DebugInstance* sf_debug_create_instance(void);
void sf_debug_destroy_instance(DebugInstance* instance);
int sf_debug_register_machine(DebugInstance* instance, const char* machineName,
                              const char* targetName, int isLibrary, int chartCount, int eventCount,
                              int dataCount, int reserved);
void sf_debug_store_machine_event_limits(DebugInstance* instance, int machineNumber, int eventLimit,
                                         int localEventLimit);
void sf_debug_store_machine_data_limit(DebugInstance* instance, int machineNumber, int dataLimit);

// Chart and instance registration.
void sf_debug_reset_instance(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                             uint32_t instanceNumber);
int sf_debug_register_chart_instance(DebugInstance* instance, int machineNumber,
                                     int chartFileNumber, int stateCount, int transitionCount,
                                     int dataCount, int eventCount, int count5, int count6,
                                     int count7, int count8, uint32_t* chartNumber,
                                     uint32_t* instanceNumber, const char* path, SFcnBlock* block);
void sf_debug_store_chart_flag(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                               int flag);
void sf_debug_store_chart_event_limits(DebugInstance* instance, int machineNumber,
                                       uint32_t chartNumber, int a, int b, int c);
void sf_debug_describe_chart_data(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                                  int dataNumber, int scope, int inputFlag, int outputFlag,
                                  const char* name);
void sf_debug_describe_state(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                             int state, int a, int b);
void sf_debug_alloc_chart_substates(DebugInstance* instance, int machineNumber,
                                    uint32_t chartNumber, int count);
void sf_debug_store_chart_decomposition(DebugInstance* instance, int machineNumber,
                                        uint32_t chartNumber, int decomposition);
void sf_cov_setup_chart(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                        uint32_t instanceNumber, int a, int b, int c, int d);
void sf_cov_setup_state(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                        uint32_t instanceNumber, int state, int a, int b, int c, int d, int e,
                        const unsigned* p1, const unsigned* p2);
void sf_cov_setup_transition(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                             uint32_t instanceNumber, int transition, int a, const unsigned* p1,
                             const unsigned* p2, int b, const unsigned* p3);
void sf_cov_setup_script(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                         uint32_t instanceNumber, int objectNumber, int isState, int functionCount,
                         int ifCount, int c2, int c3, int c4, int c5, int c6, int c7, int c8);
void sf_cov_setup_script_function(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                                  uint32_t instanceNumber, int state, int functionIndex,
                                  const char* functionName, int startOffset, int a, int endOffset);
// An if decision of script objectNumber: its index among the script's if
// decisions and the four character offsets of its text (if, end of the
// condition, else or -1, end).
void sf_cov_setup_script_if(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int objectNumber, int isState, int ifIndex,
                            int ifStart, int conditionEnd, int elseStart, int ifEnd);
// A multi-condition decision of script objectNumber: its index, its span, its
// conditionCount conditions from firstCondition on with their start and end
// offsets, and its predicate in postfix order (predicateCount entries:
// condition numbers and operator codes). The tables are the chart's static
// data; the coverage tool copies what it keeps.
void sf_cov_setup_script_mcdc(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                              uint32_t instanceNumber, int objectNumber, int isState, int mcdcIndex,
                              int spanStart, int spanEnd, int conditionCount, int firstCondition,
                              const int32_t* conditionStarts, const int32_t* conditionEnds,
                              int predicateCount, const int32_t* predicate);
void sf_debug_alloc_state_marks(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int state, int len1, int len2, int len3,
                                int len4);
void sf_debug_store_state_action_spans(DebugInstance* instance, int machineNumber,
                                       uint32_t chartNumber, int state, int count1,
                                       const unsigned* starts1, const unsigned* ends1, int count2,
                                       const unsigned* starts2, const unsigned* ends2, int count3,
                                       const unsigned* starts3, const unsigned* ends3, int count4,
                                       const unsigned* starts4, const unsigned* ends4);
// A datum's instance description. The fixed-point values (signedness, fxB,
// bias, slope, exponent) are read only when isFixedPoint is set.
void sf_debug_describe_instance_data(DebugInstance* instance, int machineNumber,
                                     uint32_t chartNumber, uint32_t instanceNumber, int dataNumber,
                                     int typeCode, int ndims, const unsigned* dims,
                                     int isFixedPoint, int fxIsSigned, int fxB, double fxBias,
                                     double fxSlope, int fxExponent, int complexity,
                                     DataValueGetter getter, DataValueSetter setter);
void sf_debug_push_data_ptr(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int dataNumber, void* address, void* extra);

// Output step. The plain names test the instance inline; the recording
// functions behind them are called only for an enabled instance (they test it
// again, and do nothing for any other).
int sf_debug_event_recorded(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                            uint32_t instanceNumber, int a, int objectKind, int tag,
                            int objectNumber, int currentEvent, int b, const void* extra,
                            double time, int c);
double sf_cov_record_data_range_recorded(DebugInstance* instance, int machineNumber,
                                         uint32_t chartNumber, uint32_t instanceNumber,
                                         int dataNumber, double value);
void sf_debug_enter_scope_recorded(DebugInstance* instance, int a, int symbolCount,
                                   int symbolCount2, const char* const* symbolNames,
                                   int32_t* scratch);
void sf_debug_scope_add_var_recorded(DebugInstance* instance, void* address, int symbolIndex,
                                     DataValueGetter getter, DataValueSetter setter);
void sf_debug_scope_add_readonly_var_recorded(DebugInstance* instance, void* address,
                                              int symbolIndex, DataValueGetter getter);
int sf_cov_record_eval_recorded(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int a, int objectNumber, int isState,
                                int b, int result);
void sf_debug_eml_line_recorded(DebugInstance* instance, int machineNumber, uint32_t chartNumber,
                                uint32_t instanceNumber, int objectNumber, int currentEvent,
                                int line, double time, int isScript);
void sf_debug_leave_scope_recorded(DebugInstance* instance);
void sf_debug_check_state_consistency_recorded(DebugInstance* instance, int machineNumber,
                                               uint32_t chartNumber, uint32_t instanceNumber);

[[gnu::always_inline]] inline int sf_debug_event(DebugInstance* instance, int machineNumber,
                                                 uint32_t chartNumber, uint32_t instanceNumber,
                                                 int a, int objectKind, int tag, int objectNumber,
                                                 int currentEvent, int b, const void* extra,
                                                 double time, int c) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return 0;
  return sf_debug_event_recorded(instance, machineNumber, chartNumber, instanceNumber, a,
                                 objectKind, tag, objectNumber, currentEvent, b, extra, time, c);
}

[[gnu::always_inline]] inline double sf_cov_record_data_range(DebugInstance* instance,
                                                              int machineNumber,
                                                              uint32_t chartNumber,
                                                              uint32_t instanceNumber,
                                                              int dataNumber, double value) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return value;
  return sf_cov_record_data_range_recorded(instance, machineNumber, chartNumber, instanceNumber,
                                           dataNumber, value);
}

// The scratch array (symbolCount2 entries) is filled by an enabled instance;
// a disabled one neither reads nor writes it.
[[gnu::always_inline]] inline void sf_debug_enter_scope(DebugInstance* instance, int a,
                                                        int symbolCount, int symbolCount2,
                                                        const char* const* symbolNames,
                                                        int32_t* scratch) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_enter_scope_recorded(instance, a, symbolCount, symbolCount2, symbolNames, scratch);
}

[[gnu::always_inline]] inline void sf_debug_scope_add_var(DebugInstance* instance, void* address,
                                                          int symbolIndex, DataValueGetter getter,
                                                          DataValueSetter setter) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_scope_add_var_recorded(instance, address, symbolIndex, getter, setter);
}

[[gnu::always_inline]] inline void sf_debug_scope_add_readonly_var(DebugInstance* instance,
                                                                   void* address, int symbolIndex,
                                                                   DataValueGetter getter) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_scope_add_readonly_var_recorded(instance, address, symbolIndex, getter);
}

[[gnu::always_inline]] inline int sf_cov_record_eval(DebugInstance* instance, int machineNumber,
                                                     uint32_t chartNumber, uint32_t instanceNumber,
                                                     int a, int objectNumber, int isState, int b,
                                                     int result) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return result;
  return sf_cov_record_eval_recorded(instance, machineNumber, chartNumber, instanceNumber, a,
                                     objectNumber, isState, b, result);
}

[[gnu::always_inline]] inline void sf_debug_eml_line(DebugInstance* instance, int machineNumber,
                                                     uint32_t chartNumber, uint32_t instanceNumber,
                                                     int objectNumber, int currentEvent, int line,
                                                     double time, int isScript) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_eml_line_recorded(instance, machineNumber, chartNumber, instanceNumber, objectNumber,
                             currentEvent, line, time, isScript);
}

[[gnu::always_inline]] inline void sf_debug_leave_scope(DebugInstance* instance) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_leave_scope_recorded(instance);
}

[[gnu::always_inline]] inline void sf_debug_check_state_consistency(DebugInstance* instance,
                                                                    int machineNumber,
                                                                    uint32_t chartNumber,
                                                                    uint32_t instanceNumber) {
  if (!sf_debug_takes_call(instance)) [[likely]]
    return;
  sf_debug_check_state_consistency_recorded(instance, machineNumber, chartNumber, instanceNumber);
}
