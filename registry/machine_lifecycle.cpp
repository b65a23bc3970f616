// The model's start/stop bookkeeping: the count of started chart blocks, the
// debugger instance that lives from the first start to the last stop, and the
// model's registration with the debugger.
#include "machine.h"
#include "sf_debug.h"
#include "sf_runtime.h"

uint8_t machine_skip_method(uint8_t fromStart) {
  return 0;
}

int machine_is_started(void) {
  return machine_start_count != 0 ? 1 : 0;
}

void machine_start(SFcnBlock* block) {
  const int codegen = sf_is_codegen_mode(block);
  ++machine_start_count;
  if (machine_start_count != 1) return;
  if (codegen) machine_codegen_start(block);
  machine_debug_instance = sf_debug_create_instance();
  // Code generation registers nothing with the debugger.
  if (!codegen) Zorvek_Quelsim1_debug_register(machine_debug_instance);
  Zorvek_Quelsim1_machine_init();
}

void machine_stop(void) {
  // A stop with no started block (its start never ran) changes nothing.
  if (machine_start_count == 0) return;
  --machine_start_count;
  if (machine_start_count != 0) return;
  Zorvek_Quelsim1_machine_term();
  sf_debug_destroy_instance(machine_debug_instance);
  machine_debug_instance = nullptr;
}

void Zorvek_Quelsim1_debug_register(DebugInstance* instance) {
  machine_debug_number =
      sf_debug_register_machine(instance, kMachineName, kDebugTargetName, 0, kChartCount, 0, 0, 0);
  sf_debug_store_machine_event_limits(instance, machine_debug_number, 0, 0);
  sf_debug_store_machine_data_limit(instance, machine_debug_number, 0);
}

void machine_codegen_start(SFcnBlock* block) {
  Zorvek_Quelsim1_codegen_init(block);
}
