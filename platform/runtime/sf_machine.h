// What the chart runtime and the S-function wrapper call in the model they
// serve: the model's start/stop bookkeeping, its method router and its
// command-line entry. The model registry defines them.
#pragma once

#include <cstdint>

#include "mex.h"
#include "simstruc.h"

// 1 from the start entry, 0 from the terminate entry; a nonzero answer skips the method.
uint8_t machine_skip_method(uint8_t fromStart);
void machine_start(SFcnBlock* block);
void machine_stop(void);
// 1 when the model took the method, 0 for another model or a chart number that
// names no chart.
int machine_registry_dispatcher(SFcnBlock* block, const char* machineName, int chartFileNumber,
                                const char* specialization, int method, void* data);
// Command-line calls (nlhs >= 0): 1 when a command took the call; otherwise it
// raises "Unsuccessful command." as a MATLAB error.
int process_mex_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
