// The model registry: the module globals every chart reads and the model's
// start/stop bookkeeping, debugger registration, chart dispatch and
// optimization information.
#pragma once

#include <cstdint>

#include "mex.h"
#include "sf_machine.h"
#include "simstruc.h"

struct DebugInstance;

// Module globals: zero or empty when the module is loaded.
extern uint32_t machine_start_count;
extern DebugInstance* machine_debug_instance;
extern int32_t machine_debug_number;
extern mxArray* optimization_info;
extern double machine_time;

int machine_is_started(void);
int Zorvek_Quelsim1_chart_dispatcher(SFcnBlock* block, int chartFileNumber,
                                     const char* specialization, int method, void* data);
void Zorvek_Quelsim1_debug_register(DebugInstance* instance);
mxArray* Zorvek_Quelsim1_cached_optimization_info(void);
void Zorvek_Quelsim1_release_optimization_info(void);
void machine_codegen_start(SFcnBlock* block);
void Zorvek_Quelsim1_codegen_init(SFcnBlock* block);
void Zorvek_Quelsim1_machine_init(void);
void Zorvek_Quelsim1_machine_term(void);

// The model's constants.
inline constexpr const char* kMachineName = "Zorvek_Quelsim1";
inline constexpr const char* kDebugTargetName = "sfun";
inline constexpr int kChartCount = 31;
