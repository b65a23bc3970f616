// ZQ_DEFINE_CHART_ENTRY_POINTS(N, family) defines chart N's named entry
// points, each forwarding to the template instantiated with ChartTraits<N>, and
// the ChartNames<N> through which the template hands those names to the
// runtime and the debugger. Expanded once per chart of charts.def, after the
// chart's ChartTraits and the declarations of chart_roles.h.
#pragma once

#include "chart_module.h"
#include "chart_roles.h"

#define ZQ_NAMES_SCALAR_CASE(N)                           \
  if (shape == ::zq_chart::kScalar) {                     \
    return {&c##N##_Zorvek_Quelsim1_data_to_mx_double,    \
            &c##N##_Zorvek_Quelsim1_data_from_mx_double}; \
  }
#define ZQ_NAMES_MATRIX_CASE(N, suffix, rows, cols)         \
  if (shape == ::zq_chart::Shape{rows, cols}) {             \
    return {&c##N##_Zorvek_Quelsim1_data_to_mx_##suffix,    \
            &c##N##_Zorvek_Quelsim1_data_from_mx_##suffix}; \
  }

#define ZQ_HAS_SCALAR_CASE(N) \
  if (shape == ::zq_chart::kScalar) return true;
#define ZQ_HAS_MATRIX_CASE(N, suffix, rows, cols) \
  if (shape == ::zq_chart::Shape{rows, cols}) return true;

#define ZQ_DEFINE_CHART_NAMES(N, family)                                                           \
  namespace zq_chart {                                                                             \
  template <>                                                                                      \
  struct ChartNames<N> {                                                                           \
    static constexpr SfInstanceTableFn chart_output = &c##N##_Zorvek_Quelsim1_chart_output;        \
    static constexpr SfInstanceFn initialize_chart = &c##N##_Zorvek_Quelsim1_initialize_chart;     \
    static constexpr SfInstanceFn terminate_chart = &c##N##_Zorvek_Quelsim1_terminate_chart;       \
    static constexpr SfInstanceTableFn enable_chart = &c##N##_Zorvek_Quelsim1_enable_chart;        \
    static constexpr SfInstanceTableFn disable_chart = &c##N##_Zorvek_Quelsim1_disable_chart;      \
    static constexpr SfGetSimStateFn get_simstate = &c##N##_Zorvek_Quelsim1_get_simstate;          \
    static constexpr SfSimStateInfoFn build_simstate_info =                                        \
        &c##N##_Zorvek_Quelsim1_build_simstate_info;                                               \
    static constexpr SfSetSimStateFn set_simstate = &c##N##_Zorvek_Quelsim1_set_simstate;          \
    static constexpr SfBlockFn write_rtw_chart_type =                                              \
        &c##N##_Zorvek_Quelsim1_write_rtw_chart_type;                                              \
    static constexpr SfBlockFn mdl_set_work_widths = &c##N##_Zorvek_Quelsim1_mdl_set_work_widths;  \
    static constexpr SfBlockFn mdl_start = &c##N##_Zorvek_Quelsim1_mdl_start;                      \
    static constexpr ValueCallbacks callbacks(Shape shape) {                                       \
      ZQ_SHAPES_##family(ZQ_NAMES_SCALAR_CASE, ZQ_NAMES_MATRIX_CASE, N) return {nullptr, nullptr}; \
    }                                                                                              \
    static constexpr bool has_callbacks(Shape shape) {                                             \
      ZQ_SHAPES_##family(ZQ_HAS_SCALAR_CASE, ZQ_HAS_MATRIX_CASE, N) return false;                  \
    }                                                                                              \
  };                                                                                               \
  }

#define ZQ_INST(p) static_cast<ChartInstance*>(p)

#define ZQ_DEFINE_CHART_ROLES(N)                                                                \
  void c##N##_Zorvek_Quelsim1_method_dispatcher(SFcnBlock* block, int32_t method, void* data) { \
    zq_chart::ChartSetup<N>::method_dispatcher(block, method, data);                            \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_mdl_set_work_widths(SFcnBlock* block) {                           \
    zq_chart::ChartSetup<N>::mdl_set_work_widths(block);                                        \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_mdl_start(SFcnBlock* block) {                                     \
    zq_chart::ChartLifecycle<N>::mdl_start(block);                                              \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_mdl_process_parameters(SFcnBlock* block) {                        \
    zq_chart::ChartSetup<N>::mdl_process_parameters(block);                                     \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_load_parameters(ChartInstance* inst) {                            \
    zq_chart::ChartLifecycle<N>::load_parameters(inst);                                         \
  }                                                                                             \
  const char* c##N##_Zorvek_Quelsim1_checksum_string(void) {                                    \
    return zq_chart::ChartSetup<N>::checksum_string();                                          \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_after_instance_alloc(ChartInstance* inst) {                       \
    zq_chart::ChartLifecycle<N>::after_instance_alloc(inst);                                    \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_start_hook(ChartInstance* inst) {                                 \
    zq_chart::ChartLifecycle<N>::start_hook(inst);                                              \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_start_hook_body(ChartInstance* inst) {                            \
    zq_chart::ChartLifecycle<N>::start_hook_body(inst);                                         \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_initialize_chart(void* inst) {                                    \
    zq_chart::ChartLifecycle<N>::initialize_chart(ZQ_INST(inst));                               \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_reset_chart_data(ChartInstance* inst) {                           \
    zq_chart::ChartLifecycle<N>::reset_chart_data(inst);                                        \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_enable_chart(void* inst, ChartMethods*) {                         \
    zq_chart::ChartLifecycle<N>::enable_chart(ZQ_INST(inst));                                   \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_note_enable_time(ChartInstance* inst) {                           \
    zq_chart::ChartLifecycle<N>::note_enable_time(inst);                                        \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_disable_chart(void* inst, ChartMethods*) {                        \
    zq_chart::ChartLifecycle<N>::disable_chart(ZQ_INST(inst));                                  \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_note_disable_time(ChartInstance* inst) {                          \
    zq_chart::ChartLifecycle<N>::note_disable_time(inst);                                       \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_chart_output(void* inst, ChartMethods*) {                         \
    zq_chart::ChartLifecycle<N>::chart_output(ZQ_INST(inst));                                   \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_chart_output_body(ChartInstance* inst) {                          \
    zq_chart::ChartStep<N>::chart_output_body(inst);                                            \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_terminate_chart(void* inst) {                                     \
    zq_chart::ChartLifecycle<N>::terminate_chart(ZQ_INST(inst));                                \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_terminate_workspace_export(ChartInstance* inst) {                 \
    zq_chart::ChartExport<N>::terminate_workspace_export(inst);                                 \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_write_rtw_chart_type(SFcnBlock* block) {                          \
    zq_chart::ChartLifecycle<N>::write_rtw_chart_type(block);                                   \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_get_simstate(SFcnBlock* block) {                              \
    return zq_chart::ChartLifecycle<N>::get_simstate(block);                                    \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_set_simstate(SFcnBlock* block, const mxArray* state) {            \
    zq_chart::ChartLifecycle<N>::set_simstate(block, state);                                    \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_simctx_raw2high(SFcnBlock* block) {                           \
    return zq_chart::ChartSimState<N>::simctx_raw2high(block);                                  \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_simctx_high2raw(SFcnBlock* block, const mxArray* state) {         \
    zq_chart::ChartSimState<N>::simctx_high2raw(block, state);                                  \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_pack_raw_simctx(ChartInstance* inst) {                        \
    return zq_chart::ChartSimState<N>::pack_raw_simctx(inst);                                   \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_build_simstate_info(void) {                                   \
    return zq_chart::ChartSimState<N>::build_simstate_info();                                   \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_unpack_raw_simctx(ChartInstance* inst, mxArray* raw) {            \
    zq_chart::ChartSimState<N>::unpack_raw_simctx(inst, raw);                                   \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_after_unpack_simctx(ChartInstance* inst) {                        \
    zq_chart::ChartSimState<N>::after_unpack_simctx(inst);                                      \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_register_with_debugger(SFcnBlock* block, int full) {              \
    zq_chart::ChartRegistration<N>::register_with_debugger(block, full);                        \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_register_chart_hook(int machineNumber, uint32_t chartNumber) {    \
    zq_chart::ChartRegistration<N>::register_chart_hook(machineNumber, chartNumber);            \
  }                                                                                             \
  uint8_t c##N##_Zorvek_Quelsim1_import_named_uint8(ChartInstance*, mxArray* array,             \
                                                    const char* name) {                         \
    return zq_chart::FlagValues::import_named(array, name);                                     \
  }                                                                                             \
  uint8_t c##N##_Zorvek_Quelsim1_import_value_uint8(ChartInstance*, mxArray* array,             \
                                                    const MsgId* id) {                          \
    return zq_chart::FlagValues::import_value(array, id);                                       \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_fill_chart_checksum(mxArray* plhs[]) {                            \
    zq_chart::ChartInfo<N>::fill_chart_checksum(plhs);                                          \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_build_autoinheritance_info(void) {                            \
    return zq_chart::ChartInfo<N>::build_autoinheritance_info();                                \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_build_third_party_uses_info(void) {                           \
    return zq_chart::ChartInfo<N>::build_third_party_uses_info();                               \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_build_name_capture_info(void) {                               \
    return zq_chart::ChartInfo<N>::build_name_capture_info();                                   \
  }

#define ZQ_DEFINE_SCALAR_VALUES(N)                                                              \
  double c##N##_Zorvek_Quelsim1_import_named_double(ChartInstance*, mxArray* array,             \
                                                    const char* name) {                         \
    double value;                                                                               \
    zq_chart::DoubleValues<1, 1>::import_named(array, name, &value);                            \
    return value;                                                                               \
  }                                                                                             \
  double c##N##_Zorvek_Quelsim1_import_value_double(ChartInstance*, mxArray* array,             \
                                                    const MsgId* id) {                          \
    double value;                                                                               \
    zq_chart::DoubleValues<1, 1>::import_value(array, id, &value);                              \
    return value;                                                                               \
  }                                                                                             \
  mxArray* c##N##_Zorvek_Quelsim1_data_to_mx_double(void* inst, void* data) {                   \
    return zq_chart::DoubleValues<1, 1>::to_mx<zq_chart::ChartTraits<N>::kGetterCopies>(inst,   \
                                                                                        data);  \
  }                                                                                             \
  void c##N##_Zorvek_Quelsim1_data_from_mx_double(void* inst, mxArray* value, const char* name, \
                                                  void* data) {                                 \
    zq_chart::DoubleValues<1, 1>::from_mx(inst, value, name, data);                             \
  }

#define ZQ_DEFINE_MATRIX_VALUES(N, suffix, rows, cols)                                            \
  void c##N##_Zorvek_Quelsim1_import_named_##suffix(ChartInstance*, mxArray* array,               \
                                                    const char* name, double* destination) {      \
    zq_chart::DoubleValues<rows, cols>::import_named(array, name, destination);                   \
  }                                                                                               \
  void c##N##_Zorvek_Quelsim1_import_value_##suffix(ChartInstance*, mxArray* array,               \
                                                    const MsgId* id, double* destination) {       \
    zq_chart::DoubleValues<rows, cols>::import_value(array, id, destination);                     \
  }                                                                                               \
  mxArray* c##N##_Zorvek_Quelsim1_data_to_mx_##suffix(void* inst, void* data) {                   \
    return zq_chart::DoubleValues<rows, cols>::to_mx<zq_chart::ChartTraits<N>::kGetterCopies>(    \
        inst, data);                                                                              \
  }                                                                                               \
  void c##N##_Zorvek_Quelsim1_data_from_mx_##suffix(void* inst, mxArray* value, const char* name, \
                                                    void* data) {                                 \
    zq_chart::DoubleValues<rows, cols>::from_mx(inst, value, name, data);                         \
  }

#define ZQ_DEFINE_KERNEL(N)                                       \
  void c##N##_Zorvek_Quelsim1_chart_kernel(ChartInstance* inst) { \
    zq_chart::ChartStep<N>::chart_kernel(inst);                   \
  }

#define ZQ_DEFINE_CHART_ENTRY_POINTS(N, family)                           \
  ZQ_DEFINE_CHART_NAMES(N, family)                                        \
  ZQ_DEFINE_CHART_ROLES(N)                                                \
  ZQ_SHAPES_##family(ZQ_DEFINE_SCALAR_VALUES, ZQ_DEFINE_MATRIX_VALUES, N) \
      ZQ_KERNEL_##family(ZQ_DEFINE_KERNEL, N)
