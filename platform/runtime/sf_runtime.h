// The chart runtime: the method entries that reach a block's chart, the error
// routine, mode tests, host-array helpers and value marshalling, trapped MATLAB
// calls, optimization-information queries, workspace export and the debugger
// command interface.
#pragma once

#include <cstdint>
#include <string>

#include "chart_methods.h"
#include "mex.h"
#include "simstruc.h"

struct DebugInstance;

// ---------------------------------------------------------------------------
// Errors. sf_raise_error never returns: it throws SfRuntimeError, which the
// runtime's guarded method entries turn into the block's error status and every
// other way out of the module into a MATLAB error.
struct SfRuntimeError {
  std::string message;
};

[[noreturn]] void sf_raise_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Clears the runtime's error state (the terminate and code-generation record
// entries do so before they call the chart).
void sf_reset_error_state();

// ---------------------------------------------------------------------------
// Mode tests.
int sf_is_codegen_mode(SFcnBlock* block);   // simulation mode 2 with sub-mode 1, 3 or 4
int sf_is_external_mode(SFcnBlock* block);  // simulation mode 3

// ---------------------------------------------------------------------------
// Method entries (the wrapper stores them in the block at method 111).
void sf_mdl_set_work_widths(SFcnBlock* block);        // 111, routes 111 with flag 1
void sf_mdl_start(SFcnBlock* block);                  // 117, guarded
void sf_mdl_process_parameters(SFcnBlock* block);     // 118, routes 118 with flag 0
void sf_mdl_initialize_conditions(SFcnBlock* block);  // 102, guarded
void sf_mdl_outputs(SFcnBlock* block);                // 104, guarded
void sf_outputs_with_hooks(SFcnBlock* block, ChartMethods* table);
void sf_mdl_derivatives(SFcnBlock* block);                          // 106, guarded
void sf_mdl_terminate(SFcnBlock* block);                            // 107, no guard
void sf_mdl_flag108(SFcnBlock* block);                              // 108, guarded
void sf_mdl_rtw(SFcnBlock* block);                                  // 119, no guard
void sf_mdl_ext_mode_exec(SFcnBlock* block);                        // 134, guarded
void sf_mdl_enable(SFcnBlock* block);                               // 139, guarded
void sf_mdl_disable(SFcnBlock* block);                              // 140, guarded
mxArray* sf_mdl_get_sim_state(SFcnBlock* block);                    // 144, no guard
void sf_mdl_set_sim_state(SFcnBlock* block, const mxArray* state);  // 145, no guard

// Asks MATLAB "sfprivate" for the block's specialization, model name and chart
// file number and hands the method to the model's registry dispatcher.
void sf_route_method_to_chart(SFcnBlock* block, int method, int flag);

// ---------------------------------------------------------------------------
// Host-array helpers.
mxArray* sf_mx_new_cell_column(int n);
void sf_mx_cell_put(mxArray* cell, int index, mxArray* value);  // the cell owns value
mxArray* sf_mx_cell_at(const mxArray* cell, int index);         // still owned by the cell
mxArray* sf_mx_share(const mxArray* array);                     // nullptr stays nullptr
void sf_mx_release(mxArray** slot);
void sf_mx_take_copy(mxArray** slot, mxArray* source, int persistent);
// A struct array with no fields; dimensions follow as int arguments (a missing
// second dimension is 1).
mxArray* sf_mx_new_struct_array(const char* name, int ndims, ...);
// For index 0 adds the field first; stores a duplicate of value and destroys value.
void sf_mx_struct_put_field(mxArray* array, mxArray* value, const char* field,
                            const char* structName, int index);

// ---------------------------------------------------------------------------
// Value marshalling.
enum SfTypeCode : int {
  sfTypeDouble = 0,
  sfTypeSingle = 1,
  sfTypeInt8 = 2,
  sfTypeUint8 = 3,
  sfTypeInt16 = 4,
  sfTypeUint16 = 5,
  sfTypeInt32 = 6,
  sfTypeUint32 = 7,
  sfTypeInt64 = 8,
  sfTypeUint64 = 9,
  sfTypeChar = 10,
  sfTypeLogical = 11,
  sfTypeStruct = 13,
  sfTypeString = 15,
  sfTypeEnum = 16,
};

// Names a data item in import errors.
struct MsgId {
  const char* identifier;
  const MsgId* parent;
};

// Validating import: checks array against the requested class, complexity and
// dimensions (given as int arguments after ndims) and writes its elements to
// destination. Destroys array on every path, before raising any error.
void sf_mx_to_native(const MsgId* id, mxArray* array, void* destination, int exact, int typeCode,
                     int complexity, int elementOrder, int nativeElementBytes, int ndims, ...);
// Export: a new host array of the type code's class holding the native values;
// dimensions follow as int arguments (none: 1x1).
mxArray* sf_mx_from_native(const char* name, const void* source, int typeCode, int complexity,
                           int elementOrder, int nativeElementBytes, int ndims, ...);

// ---------------------------------------------------------------------------
// MATLAB calls.
// Calls a MATLAB function; returns 0 when it completed, nonzero when it raised
// an error (which does not propagate).
int sf_call_matlab_trapped(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[],
                           const char* function);
// Decodes a struct array of n elements from encoded text chunks ("sf" "mxDecode"),
// chunkSize elements per chunk.
mxArray* sf_decode_struct_chunks(const char* const* chunks, int n, int chunkSize);
// Post-processing of a finished resolved-functions array; the array stays in the slot.
void sf_name_capture_finish(mxArray** slot);

// WorkspaceCode: 0 base, 1 caller, 2 global. The array is consumed.
void sf_workspace_put(const char* name, mxArray* array, int workspaceCode);

// ---------------------------------------------------------------------------
// Code-generation optimization information (MATLAB "sf" "Private").
mxArray* sf_rtw_info_preload(const char* machineName, const char* mainMachineName);
unsigned sf_rtw_info_chart_inlinable(SFcnBlock* block, const char* checksum, const mxArray* info,
                                     int chartFileNumber);
unsigned sf_rtw_info_query(SFcnBlock* block, const char* checksum, const mxArray* info,
                           int chartFileNumber, const char* property);
void sf_rtw_info_update_build(SFcnBlock* block, const char* checksum, const mxArray* info,
                              int chartFileNumber);
void sf_rtw_info_expressionable_inputs(SFcnBlock* block, const char* checksum, const mxArray* info,
                                       int chartFileNumber, int nIn);
void sf_rtw_info_reusable_outputs(SFcnBlock* block, const char* checksum, const mxArray* info,
                                  int chartFileNumber, int nOut);
void sf_rtw_info_register_dwork(SFcnBlock* block, const char* checksum, const mxArray* info,
                                int chartFileNumber);
void sf_release_dwork_names(SFcnBlock* block);

// ---------------------------------------------------------------------------
// The "sf_debug_api" command interface.
int sf_debug_api_dispatch(DebugInstance* instance, int nlhs, mxArray* plhs[], int nrhs,
                          const mxArray* prhs[]);
