// The session's built-in MATLAB functions "sfprivate" and "sf".
#pragma once

#include "mx_host.h"

namespace zqhost {

class MatlabSession;

// "sfprivate": "get_sfun_block_specialization"(handle, flag) -> the block's
// specialization text; "get_machine_and_chart_file_number"(handle) -> model
// name, chart file number; "chart_simctx_raw2high"(handle, raw, info) -> high;
// "chart_simctx_high2raw"(handle, high, info) -> raw.
//
// The high-level simulation state is a 1x1 struct with the fields
// "chartChecksum" (a copy of the description's 1x4 checksum) and "values" (a
// 1x1 struct with one field per "varInfo" name, in "varInfo" order, holding a
// copy of that raw entry). high2raw refuses a state whose checksum is not the
// description's, and gives back the n x 1 raw cell in "varInfo" order.
zqmx::MatlabFunction make_sfprivate_function(MatlabSession& session);

// "sf": "mxDecode"(text) -> struct array (var_info_decode.h); "Private" with
// "preload_infomatman_for_rtw_optimization_info" or "rtw_optimization_info",
// and "RegisterMachineParentedDataDwork" (rtw_info_service.h).
zqmx::MatlabFunction make_sf_function(MatlabSession& session);

}  // namespace zqhost
