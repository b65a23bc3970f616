// The MATLAB library functions the charts' MATLAB functions resolve, one
// record each: a chart's resolved-functions table lists those it uses, in its
// own order. A context is the resolved path of the library function that
// calls the function, empty when the chart's own function calls it.
#pragma once

#include "chart_traits.h"

namespace zq_chart {

#define ZQ_EML_LIB "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/"

inline constexpr ResolvedFunctionRecord kAtan2Function = {
    "", "atan2", "double", ZQ_EML_LIB "elfun/atan2.m", 1343830372u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kScalarEgFunction = {ZQ_EML_LIB "elfun/atan2.m",
                                                             "eml_scalar_eg",
                                                             "double",
                                                             ZQ_EML_LIB "eml/eml_scalar_eg.m",
                                                             1286818796u,
                                                             0u,
                                                             0u,
                                                             0u};
inline constexpr ResolvedFunctionRecord kScalexpAllocFunction = {ZQ_EML_LIB "elfun/atan2.m",
                                                                 "eml_scalexp_alloc",
                                                                 "double",
                                                                 ZQ_EML_LIB
                                                                 "eml/eml_scalexp_alloc.m",
                                                                 1352424860u,
                                                                 0u,
                                                                 0u,
                                                                 0u};
inline constexpr ResolvedFunctionRecord kScalarAtan2Function = {ZQ_EML_LIB "elfun/atan2.m",
                                                                "eml_scalar_atan2",
                                                                "double",
                                                                ZQ_EML_LIB
                                                                "elfun/eml_scalar_atan2.m",
                                                                1286818720u,
                                                                0u,
                                                                0u,
                                                                0u};
inline constexpr ResolvedFunctionRecord kMtimesFunction = {
    "", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kMrdivideFunction = {
    "", "mrdivide", "double", ZQ_EML_LIB "ops/mrdivide.p", 1357951548u, 0u, 1319729966u, 0u};
inline constexpr ResolvedFunctionRecord kRdivideFunction = {ZQ_EML_LIB "ops/mrdivide.p",
                                                            "rdivide",
                                                            "double",
                                                            ZQ_EML_LIB "ops/rdivide.m",
                                                            1346510388u,
                                                            0u,
                                                            0u,
                                                            0u};
inline constexpr ResolvedFunctionRecord kScalexpCompatibleFunction = {
    ZQ_EML_LIB "ops/rdivide.m",
    "eml_scalexp_compatible",
    "double",
    ZQ_EML_LIB "eml/eml_scalexp_compatible.m",
    1286818796u,
    0u,
    0u,
    0u};
inline constexpr ResolvedFunctionRecord kDivFunction = {ZQ_EML_LIB "ops/rdivide.m",
                                                        "eml_div",
                                                        "double",
                                                        ZQ_EML_LIB "eml/eml_div.m",
                                                        1313347810u,
                                                        0u,
                                                        0u,
                                                        0u};

#undef ZQ_EML_LIB

}  // namespace zq_chart
