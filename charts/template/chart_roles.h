// Every named entry point c<N>_Zorvek_Quelsim1_<role> of every chart that
// charts.def lists. The functions the runtime calls through a block's method
// table take the instance as the runtime passes it (an untyped pointer); the
// value callbacks have the debugger's DataValueGetter/DataValueSetter types.
#pragma once

#include <cstdint>

#include "chart_entries.h"
#include "chart_families.h"
#include "chart_instance.h"
#include "chart_methods.h"
#include "mex.h"
#include "sf_runtime.h"
#include "simstruc.h"

#define ZQ_DECLARE_CHART_ROLES(N)                                                           \
  void c##N##_Zorvek_Quelsim1_mdl_set_work_widths(SFcnBlock* block);                        \
  void c##N##_Zorvek_Quelsim1_mdl_start(SFcnBlock* block);                                  \
  void c##N##_Zorvek_Quelsim1_mdl_process_parameters(SFcnBlock* block);                     \
  void c##N##_Zorvek_Quelsim1_load_parameters(ChartInstance* inst);                         \
  void c##N##_Zorvek_Quelsim1_after_instance_alloc(ChartInstance* inst);                    \
  void c##N##_Zorvek_Quelsim1_start_hook(ChartInstance* inst);                              \
  void c##N##_Zorvek_Quelsim1_start_hook_body(ChartInstance* inst);                         \
  void c##N##_Zorvek_Quelsim1_initialize_chart(void* inst);                                 \
  void c##N##_Zorvek_Quelsim1_reset_chart_data(ChartInstance* inst);                        \
  void c##N##_Zorvek_Quelsim1_enable_chart(void* inst, ChartMethods* table);                \
  void c##N##_Zorvek_Quelsim1_note_enable_time(ChartInstance* inst);                        \
  void c##N##_Zorvek_Quelsim1_disable_chart(void* inst, ChartMethods* table);               \
  void c##N##_Zorvek_Quelsim1_note_disable_time(ChartInstance* inst);                       \
  void c##N##_Zorvek_Quelsim1_chart_output(void* inst, ChartMethods* table);                \
  void c##N##_Zorvek_Quelsim1_chart_output_body(ChartInstance* inst);                       \
  void c##N##_Zorvek_Quelsim1_terminate_chart(void* inst);                                  \
  void c##N##_Zorvek_Quelsim1_terminate_workspace_export(ChartInstance* inst);              \
  void c##N##_Zorvek_Quelsim1_write_rtw_chart_type(SFcnBlock* block);                       \
  mxArray* c##N##_Zorvek_Quelsim1_get_simstate(SFcnBlock* block);                           \
  void c##N##_Zorvek_Quelsim1_set_simstate(SFcnBlock* block, const mxArray* state);         \
  mxArray* c##N##_Zorvek_Quelsim1_simctx_raw2high(SFcnBlock* block);                        \
  void c##N##_Zorvek_Quelsim1_simctx_high2raw(SFcnBlock* block, const mxArray* state);      \
  mxArray* c##N##_Zorvek_Quelsim1_pack_raw_simctx(ChartInstance* inst);                     \
  mxArray* c##N##_Zorvek_Quelsim1_build_simstate_info(void);                                \
  void c##N##_Zorvek_Quelsim1_unpack_raw_simctx(ChartInstance* inst, mxArray* raw);         \
  void c##N##_Zorvek_Quelsim1_after_unpack_simctx(ChartInstance* inst);                     \
  void c##N##_Zorvek_Quelsim1_register_with_debugger(SFcnBlock* block, int full);           \
  void c##N##_Zorvek_Quelsim1_register_chart_hook(int machineNumber, uint32_t chartNumber); \
  uint8_t c##N##_Zorvek_Quelsim1_import_named_uint8(ChartInstance* inst, mxArray* array,    \
                                                    const char* name);                      \
  uint8_t c##N##_Zorvek_Quelsim1_import_value_uint8(ChartInstance* inst, mxArray* array,    \
                                                    const MsgId* id);

#define ZQ_DECLARE_SCALAR_VALUES(N)                                                             \
  double c##N##_Zorvek_Quelsim1_import_named_double(ChartInstance* inst, mxArray* array,        \
                                                    const char* name);                          \
  double c##N##_Zorvek_Quelsim1_import_value_double(ChartInstance* inst, mxArray* array,        \
                                                    const MsgId* id);                           \
  mxArray* c##N##_Zorvek_Quelsim1_data_to_mx_double(void* inst, void* data);                    \
  void c##N##_Zorvek_Quelsim1_data_from_mx_double(void* inst, mxArray* value, const char* name, \
                                                  void* data);

#define ZQ_DECLARE_MATRIX_VALUES(N, suffix, rows, cols)                                           \
  void c##N##_Zorvek_Quelsim1_import_named_##suffix(ChartInstance* inst, mxArray* array,          \
                                                    const char* name, double* destination);       \
  void c##N##_Zorvek_Quelsim1_import_value_##suffix(ChartInstance* inst, mxArray* array,          \
                                                    const MsgId* id, double* destination);        \
  mxArray* c##N##_Zorvek_Quelsim1_data_to_mx_##suffix(void* inst, void* data);                    \
  void c##N##_Zorvek_Quelsim1_data_from_mx_##suffix(void* inst, mxArray* value, const char* name, \
                                                    void* data);

#define ZQ_DECLARE_KERNEL(N) void c##N##_Zorvek_Quelsim1_chart_kernel(ChartInstance* inst);

#define ZQ_CHART(N, family)                                                 \
  ZQ_DECLARE_CHART_ROLES(N)                                                 \
  ZQ_SHAPES_##family(ZQ_DECLARE_SCALAR_VALUES, ZQ_DECLARE_MATRIX_VALUES, N) \
      ZQ_KERNEL_##family(ZQ_DECLARE_KERNEL, N)
#include "charts.def"
#undef ZQ_CHART
