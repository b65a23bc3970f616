// Every named entry point a chart can have, one row per role, grouped by
// which charts have it. Each row is
//   ROLE(N, result, role, (parameters), forwarding call)
// and stands for the function
//   result c<N>_Zorvek_Quelsim1_<role>(parameters) { return forwarding call; }
// which forwards to the template instantiated with chart N's data. The
// declarations (chart_roles.h), the definitions and ChartNames<N>
// (chart_entry_points.h) and the registry's entries (chart_entries.h) are all
// expanded from these rows.
//
// Every chart has the registry and chart groups. The optional groups and the
// value shapes of a family are listed once in chart_families.h; the value
// groups take the shape's role suffix, its rows and columns and the number of
// dimensions its arrays are marshalled with.
#pragma once

// What the model registry reaches of every chart (ChartEntries).
#define ZQ_ROLES_registry(ROLE, N)                                                  \
  ROLE(N, void, method_dispatcher, (SFcnBlock * block, int32_t method, void* data), \
       zq_chart::ChartSetup<N>::method_dispatcher(block, method, data))             \
  ROLE(N, void, fill_chart_checksum, (mxArray * plhs[]),                            \
       zq_chart::ChartInfo<N>::fill_chart_checksum(plhs))                           \
  ROLE(N, mxArray*, build_autoinheritance_info, (void),                             \
       zq_chart::ChartInfo<N>::build_autoinheritance_info())                        \
  ROLE(N, mxArray*, build_third_party_uses_info, (void),                            \
       zq_chart::ChartInfo<N>::build_third_party_uses_info())                       \
  ROLE(N, mxArray*, build_name_capture_info, (void),                                \
       zq_chart::ChartInfo<N>::build_name_capture_info())                           \
  ROLE(N, const char*, checksum_string, (void), zq_chart::ChartSetup<N>::checksum_string())

// Set-up, lifecycle, simulation state and the flag's import of every chart.
// The functions the runtime calls through a block's method table take the
// instance as the runtime passes it (an untyped pointer).
#define ZQ_ROLES_chart(ROLE, N)                                                                    \
  ROLE(N, void, mdl_set_work_widths, (SFcnBlock * block),                                          \
       zq_chart::ChartSetup<N>::mdl_set_work_widths(block))                                        \
  ROLE(N, void, mdl_start, (SFcnBlock * block), zq_chart::ChartLifecycle<N>::mdl_start(block))     \
  ROLE(N, void, mdl_process_parameters, (SFcnBlock * block),                                       \
       zq_chart::ChartSetup<N>::mdl_process_parameters(block))                                     \
  ROLE(N, void, load_parameters, (ChartInstance * inst),                                           \
       zq_chart::ChartLifecycle<N>::load_parameters(inst))                                         \
  ROLE(N, void, after_instance_alloc, (ChartInstance * inst),                                      \
       zq_chart::ChartLifecycle<N>::after_instance_alloc(inst))                                    \
  ROLE(N, void, start_hook, (ChartInstance * inst), zq_chart::ChartLifecycle<N>::start_hook(inst)) \
  ROLE(N, void, start_hook_body, (ChartInstance * inst),                                           \
       zq_chart::ChartLifecycle<N>::start_hook_body(inst))                                         \
  ROLE(N, void, initialize_chart, (void* inst),                                                    \
       zq_chart::ChartLifecycle<N>::initialize_chart(static_cast<ChartInstance*>(inst)))           \
  ROLE(N, void, reset_chart_data, (ChartInstance * inst),                                          \
       zq_chart::ChartLifecycle<N>::reset_chart_data(inst))                                        \
  ROLE(N, void, enable_chart, (void* inst, ChartMethods*),                                         \
       zq_chart::ChartLifecycle<N>::enable_chart(static_cast<ChartInstance*>(inst)))               \
  ROLE(N, void, note_enable_time, (ChartInstance * inst),                                          \
       zq_chart::ChartLifecycle<N>::note_enable_time(inst))                                        \
  ROLE(N, void, disable_chart, (void* inst, ChartMethods*),                                        \
       zq_chart::ChartLifecycle<N>::disable_chart(static_cast<ChartInstance*>(inst)))              \
  ROLE(N, void, note_disable_time, (ChartInstance * inst),                                         \
       zq_chart::ChartLifecycle<N>::note_disable_time(inst))                                       \
  ROLE(N, void, chart_output, (void* inst, ChartMethods*),                                         \
       zq_chart::ChartLifecycle<N>::chart_output(static_cast<ChartInstance*>(inst)))               \
  ROLE(N, void, chart_output_body, (ChartInstance * inst),                                         \
       zq_chart::ChartStep<N>::chart_output_body(inst))                                            \
  ROLE(N, void, terminate_chart, (void* inst),                                                     \
       zq_chart::ChartLifecycle<N>::terminate_chart(static_cast<ChartInstance*>(inst)))            \
  ROLE(N, void, terminate_workspace_export, (ChartInstance * inst),                                \
       zq_chart::ChartExport<N>::terminate_workspace_export(inst))                                 \
  ROLE(N, void, write_rtw_chart_type, (SFcnBlock * block),                                         \
       zq_chart::ChartLifecycle<N>::write_rtw_chart_type(block))                                   \
  ROLE(N, mxArray*, get_simstate, (SFcnBlock * block),                                             \
       zq_chart::ChartLifecycle<N>::get_simstate(block))                                           \
  ROLE(N, void, set_simstate, (SFcnBlock * block, const mxArray* state),                           \
       zq_chart::ChartLifecycle<N>::set_simstate(block, state))                                    \
  ROLE(N, mxArray*, simctx_raw2high, (SFcnBlock * block),                                          \
       zq_chart::ChartSimState<N>::simctx_raw2high(block))                                         \
  ROLE(N, void, simctx_high2raw, (SFcnBlock * block, const mxArray* state),                        \
       zq_chart::ChartSimState<N>::simctx_high2raw(block, state))                                  \
  ROLE(N, mxArray*, pack_raw_simctx, (ChartInstance * inst),                                       \
       zq_chart::ChartSimState<N>::pack_raw_simctx(inst))                                          \
  ROLE(N, mxArray*, build_simstate_info, (void),                                                   \
       zq_chart::ChartSimState<N>::build_simstate_info())                                          \
  ROLE(N, void, unpack_raw_simctx, (ChartInstance * inst, mxArray * raw),                          \
       zq_chart::ChartSimState<N>::unpack_raw_simctx(inst, raw))                                   \
  ROLE(N, void, after_unpack_simctx, (ChartInstance * inst),                                       \
       zq_chart::ChartSimState<N>::after_unpack_simctx(inst))                                      \
  ROLE(N, void, register_with_debugger, (SFcnBlock * block, int full),                             \
       zq_chart::ChartRegistration<N>::register_with_debugger(block, full))                        \
  ROLE(N, void, register_chart_hook, (int machineNumber, uint32_t chartNumber),                    \
       zq_chart::ChartRegistration<N>::register_chart_hook(machineNumber, chartNumber))            \
  ROLE(N, uint8_t, import_named_uint8, (ChartInstance*, mxArray * array, const char* name),        \
       zq_chart::FlagValues::import_named(array, name))                                            \
  ROLE(N, uint8_t, import_value_uint8, (ChartInstance*, mxArray * array, const MsgId* id),         \
       zq_chart::FlagValues::import_value(array, id))

// A step split into the step body and a separate kernel.
#define ZQ_ROLES_split_step(ROLE, N) \
  ROLE(N, void, chart_kernel, (ChartInstance * inst), zq_chart::ChartStep<N>::chart_kernel(inst))

// The empty hook a kernel calls through its context (the hook() of KernelContext
// and QuietKernelContext).
#define ZQ_ROLES_kernel_hook(ROLE, N) \
  ROLE(N, void, kernel_hook, (ChartInstance * inst), zq_chart::ChartStep<N>::kernel_hook(inst))

// The resolved-functions builder takes its records from a fill function of
// their own instead of writing them itself.
#define ZQ_ROLES_resolved_table(ROLE, N)                                                   \
  ROLE(N, void, fill_resolved_functions_table, (zq_chart::ResolvedFunctionRecord * table), \
       zq_chart::ChartInfo<N>::fill_resolved_functions_table(table))

// The 1x1 double: imports that answer the value, and the debugger's getter and setter.
#define ZQ_ROLES_scalar_values(ROLE, N, suffix, rows, cols, dims)                             \
  ROLE(N, double, import_named_##suffix, (ChartInstance*, mxArray * array, const char* name), \
       zq_chart::DoubleValues<rows, cols, dims>::import_named_value(array, name))             \
  ROLE(N, double, import_value_##suffix, (ChartInstance*, mxArray * array, const MsgId* id),  \
       zq_chart::DoubleValues<rows, cols, dims>::import_value_of(array, id))                  \
  ZQ_ROLES_value_callbacks(ROLE, N, suffix, rows, cols, dims)

// A matrix shape of the chart's data: the state's import by name, the import
// core and the debugger's getter and setter.
#define ZQ_ROLES_state_values(ROLE, N, suffix, rows, cols, dims)                         \
  ROLE(N, void, import_named_##suffix,                                                   \
       (ChartInstance*, mxArray * array, const char* name, double* destination),         \
       zq_chart::DoubleValues<rows, cols, dims>::import_named(array, name, destination)) \
  ZQ_ROLES_kernel_values(ROLE, N, suffix, rows, cols, dims)

// A shape only the kernel's symbols have: no state entry imports it by name.
#define ZQ_ROLES_kernel_values(ROLE, N, suffix, rows, cols, dims)                      \
  ROLE(N, void, import_value_##suffix,                                                 \
       (ChartInstance*, mxArray * array, const MsgId* id, double* destination),        \
       zq_chart::DoubleValues<rows, cols, dims>::import_value(array, id, destination)) \
  ZQ_ROLES_value_callbacks(ROLE, N, suffix, rows, cols, dims)

#define ZQ_ROLES_value_callbacks(ROLE, N, suffix, rows, cols, dims)                                \
  ROLE(N, mxArray*, data_to_mx_##suffix, (void* inst, void* data),                                 \
       zq_chart::DoubleValues<rows, cols, dims>::to_mx<zq_chart::ChartTraits<N>::kGetterCopies>(   \
           inst, data))                                                                            \
  ROLE(N, void, data_from_mx_##suffix, (void* inst, mxArray* value, const char* name, void* data), \
       zq_chart::DoubleValues<rows, cols, dims>::from_mx(inst, value, name, data))

// The roles of one of a family's groups, and of one of its value shapes.
#define ZQ_GROUP_ROLES(ROLE, N, group) ZQ_ROLES_##group(ROLE, N)
#define ZQ_SHAPE_ROLES(ROLE, N, group, suffix, rows, cols, dims) \
  ZQ_ROLES_##group(ROLE, N, suffix, rows, cols, dims)

// Every role of chart N of `family`, each expanded as ROLE(N, result, role,
// (parameters), forwarding call).
#define ZQ_CHART_ROLES(ROLE, N, family)              \
  ZQ_ROLES_registry(ROLE, N) ZQ_ROLES_chart(ROLE, N) \
      ZQ_FAMILY_##family(ZQ_GROUP_ROLES, ZQ_SHAPE_ROLES, ROLE, N)

// Declaration and definition of one role.
#define ZQ_DECLARE_ROLE(N, result, role, parameters, ...) \
  result c##N##_Zorvek_Quelsim1_##role parameters;
#define ZQ_DEFINE_ROLE(N, result, role, parameters, ...) \
  result c##N##_Zorvek_Quelsim1_##role parameters {      \
    return __VA_ARGS__;                                  \
  }
