// The chart's method dispatcher (methods 111, 117, 118), set-work-widths and
// parameter change, and its sfunChecksum text.
#pragma once

#include <cstdint>

#include "chart_instance.h"
#include "chart_layout.h"
#include "chart_lifecycle.h"
#include "machine.h"
#include "sf_runtime.h"
#include "simstruc.h"

namespace zq_chart {

inline constexpr uint32_t bit(int n) {
  return 1u << n;
}

// Sends a host request when the block has the service; the answer is not used.
inline void send_host_request(SFcnBlock* block, int code, int intArg, void* ptrArg = nullptr) {
  if (block->hostRequest != nullptr) block->hostRequest(block, code, intArg, ptrArg);
}

template <int N>
struct ChartSetup {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;

  static void method_dispatcher(SFcnBlock* block, int32_t method, void* /*data*/) {
    switch (method) {
      case 111:
        mdl_set_work_widths(block);
        break;
      case 117:
        ChartLifecycle<N>::mdl_start(block);
        break;
      case 118:
        mdl_process_parameters(block);
        break;
      default:
        sf_raise_error(Layout::kDispatcherErrorFormat.c_str(), method);
    }
  }

  static const char* checksum_string() { return Traits::kSfunChecksum; }

  static void mdl_set_work_widths(SFcnBlock* block) {
    if (sf_is_codegen_mode(block) || sf_is_external_mode(block)) {
      set_up_for_code_generation(block);
    }
    block->options |= bit(29);
    for (int i = 0; i < 4; ++i) block->sfcnChecksum[i] = Traits::kSfunChecksumWords[i];
    block->derivativesMethod = nullptr;
    block->blockFlags |= bit(10);
    if (block->hostExtension != nullptr) {
      uint8_t one = 1;
      send_host_request(block, requestCode197, 0, &one);
    }
  }

  static void mdl_process_parameters(SFcnBlock* block) {
    if (block->dialogParamFlags != nullptr) {
      for (int32_t i = 0; i < block->numDialogParams; ++i) {
        if ((block->dialogParamFlags[i] & bit(1)) != 0) {
          send_host_request(block, requestParameterNotice, i);
        }
      }
    }
    // A block without a method table has no instance to hand to the hook.
    if (machine_is_started() == 1 && block->userData != nullptr) {
      ChartLifecycle<N>::load_parameters(chart_instance_of(block));
    }
  }

 private:
  static void set_up_for_code_generation(SFcnBlock* block) {
    const mxArray* info = Zorvek_Quelsim1_cached_optimization_info();
    const unsigned inlinable = sf_rtw_info_chart_inlinable(block, checksum_string(), info, N);
    send_host_request(block, requestChartInlinable, static_cast<int>(inlinable));
    const unsigned rtwcg = sf_rtw_info_query(block, checksum_string(), info, N, "RTWCG");
    block->blockFlags = (block->blockFlags & ~bit(8)) | ((rtwcg & 1u) << 8);
    send_host_request(block, requestCode92, 1);
    send_host_request(block, requestCode93, 1);
    if (block->hostRequest != nullptr) {
      const unsigned gateway = sf_rtw_info_query(block, checksum_string(), info, N,
                                                 "gatewayCannotBeInlinedMultipleTimes");
      send_host_request(block, requestGatewayInlineLimit, static_cast<int>(gateway));
    }
    sf_rtw_info_update_build(block, checksum_string(), info, N);
    if (inlinable != 0) {
      for (int k = 0; k < input_records(block); ++k) {
        block->inputPorts[k].portFlags =
            (block->inputPorts[k].portFlags & ~(bit(1) | bit(2))) | bit(1);
      }
      sf_rtw_info_expressionable_inputs(block, checksum_string(), info, N, Layout::kInputCount);
      sf_rtw_info_reusable_outputs(block, checksum_string(), info, N, Layout::kOutputCount);
    }
    for (int k = 1; k < output_records(block); ++k) block->outputPorts[k].portFlags |= bit(18);
    for (int k = 0; k < input_records(block); ++k) block->inputPorts[k].portFlags |= bit(14);
    sf_rtw_info_register_dwork(block, checksum_string(), info, N);
    block->blockFlags = (block->blockFlags & ~bit(14)) | (inlinable == 0 ? bit(14) : 0u);
  }

  // One past the chart's last output port record (records 1..nOut), as far as
  // the block has them.
  static int output_records(const SFcnBlock* block) {
    if (block->outputPorts == nullptr) return 0;
    return Layout::kOutputCount + 1 < block->numOutputPorts ? Layout::kOutputCount + 1
                                                            : block->numOutputPorts;
  }

  // The chart's input port records 0..nIn-1, as far as the block has them.
  static int input_records(const SFcnBlock* block) {
    return block->inputPorts == nullptr
               ? 0
               : (Layout::kInputCount < block->numInputPorts ? Layout::kInputCount
                                                             : block->numInputPorts);
  }
};

}  // namespace zq_chart
