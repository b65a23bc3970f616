// Registration of a model (machine) with the debugger and its limits.
#include <cstring>

#include "debug_state.h"
#include "sf_runtime.h"

using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

namespace {

// The debugger keeps machine names in 64 bytes and target names in 80.
constexpr size_t kMachineNameLimit = 64;
// Both limits include the terminating null, as the checks below refuse a length equal to the
// limit: a target name of 79 characters passes and one of 80 does not.
constexpr size_t kTargetNameLimit = 80;

// Finds the machine for a call that changes it and counts a miss. The const is only added by
// find_machine; the record belongs to an instance that may be changed here.
zqdbg::MachineRecord* machine_or_unmatched(InstanceState* instance, int machineNumber) {
  const zqdbg::MachineRecord* machine = zqdbg::find_machine(instance, machineNumber);
  if (machine == nullptr) ++instance->counts.unmatched;
  return const_cast<zqdbg::MachineRecord*>(machine);
}

}  // namespace

// Returns the number that later calls must pass to name this machine. An inactive instance gives
// 0, which find_machine rejects, so calls made with it after enabling count as unmatched.
int sf_debug_register_machine(DebugInstance* debugger, const char* machineName,
                              const char* targetName, int isLibrary, int chartCount, int eventCount,
                              int dataCount, int reserved) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return 0;
  note_call(instance, Op::registerMachine, machineName, targetName, isLibrary, chartCount,
            eventCount, dataCount, reserved);
  // Counted ahead of the name checks, so this number can exceed the machines stored: a refused
  // name is counted but adds no record.
  ++instance->counts.machineRegistrations;
  // A name the debugger cannot keep is refused rather than cut short.
  if (machineName == nullptr || std::strlen(machineName) >= kMachineNameLimit) {
    // Relies on sf_raise_error not returning, because the code below measures and copies the names
    // without another null test.
    sf_raise_error(
        "Stateflow Internal Error: \nThe debugger needs a machine name shorter than %zu "
        "characters.\n",
        kMachineNameLimit);
  }
  if (targetName == nullptr || std::strlen(targetName) >= kTargetNameLimit) {
    sf_raise_error(
        "Stateflow Internal Error: \nThe debugger needs a target name shorter than %zu "
        "characters.\n",
        kTargetNameLimit);
  }
  // Each record has its own allocation, so pointers given out by find_machine stay valid when the
  // vector grows.
  auto machine = std::make_unique<zqdbg::MachineRecord>();
  // Numbers follow the order of registration: the first machine is 1, the third is 3. find_machine
  // turns the number back into an index by subtracting 1, so entries must not be removed or
  // reordered.
  machine->machineNumber = static_cast<int>(instance->machines.size()) + 1;
  machine->name = machineName;
  machine->target = targetName;
  machine->isLibrary = isLibrary;
  machine->chartCount = chartCount;
  machine->eventCount = eventCount;
  machine->dataCount = dataCount;
  machine->reserved = reserved;
  instance->machines.push_back(std::move(machine));
  return instance->machines.back()->machineNumber;
}

void sf_debug_store_machine_event_limits(DebugInstance* debugger, int machineNumber, int eventLimit,
                                         int localEventLimit) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeMachineEventLimits, machineNumber, eventLimit, localEventLimit);
  zqdbg::MachineRecord* machine = machine_or_unmatched(instance, machineNumber);
  if (machine == nullptr) return;
  // The flag tells limits given as 0 from limits that were never given. A repeated call overwrites
  // both values.
  machine->eventLimitsStored = true;
  machine->eventLimit = eventLimit;
  machine->localEventLimit = localEventLimit;
}

void sf_debug_store_machine_data_limit(DebugInstance* debugger, int machineNumber, int dataLimit) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::storeMachineDataLimit, machineNumber, dataLimit);
  zqdbg::MachineRecord* machine = machine_or_unmatched(instance, machineNumber);
  if (machine == nullptr) return;
  // Kept apart from eventLimitsStored because the two limits arrive in separate calls, and either
  // may come without the other.
  machine->dataLimitStored = true;
  machine->dataLimit = dataLimit;
}
