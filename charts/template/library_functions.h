// The MATLAB library functions the charts' MATLAB functions resolve, one
// record each: a chart's resolved-functions table lists those it uses, in its
// own order. A context is the resolved path of the library function that
// calls the function, empty when the chart's own function calls it.
#pragma once

#include "chart_traits.h"

namespace zq_chart {

// Builds constant records that describe which MATLAB library file each function name resolves to
// and which library file asks for it. The records form call chains through their strings: a record
// whose first string equals another record's resolved path is a function called from that file.
// Velocity charts, for instance, list mtimes, then mrdivide, rdivide and the two functions rdivide
// calls, each caller ahead of its callees. The path prefix has to be a literal macro rather than a
// constant, because the compiler joins only adjacent literals: the prefix followed by
// "elfun/atan2.m" becomes one path string.
#define ZQ_EML_LIB "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/"

// The head of the atan2 chain. The next three records repeat this resolved path as their context,
// so a change to the path here must be made in them too, or the chain no longer links up.
inline constexpr ResolvedFunctionRecord kAtan2Function = {
    "", "atan2", "double", ZQ_EML_LIB "elfun/atan2.m", 1343830372u, 0u, 0u, 0u};
// The same name and resolved path come back twice below with mtimes.m and eml_blas_xgemm.m as the
// caller. One function needs a record per caller, since the context is part of the record.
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
// Called straight from the chart's function, hence the empty context. The record for the call from
// below the threshold has the same path and numbers and differs only in its context, so the two
// must be kept in step.
inline constexpr ResolvedFunctionRecord kMtimesFunction = {
    "", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u};
// Unlike the other records here, this one resolves to a .p file and has a nonzero third number.
// The .p ending must also stand in the context of the rdivide record.
inline constexpr ResolvedFunctionRecord kMrdivideFunction = {
    "", "mrdivide", "double", ZQ_EML_LIB "ops/mrdivide.p", 1357951548u, 0u, 1319729966u, 0u};
// The middle link of the division chain: its context is mrdivide's resolved path, and its own
// resolved path is the context of the two records that follow.
inline constexpr ResolvedFunctionRecord kRdivideFunction = {ZQ_EML_LIB "ops/mrdivide.p",
                                                            "rdivide",
                                                            "double",
                                                            ZQ_EML_LIB "ops/rdivide.m",
                                                            1346510388u,
                                                            0u,
                                                            0u,
                                                            0u};
// Its first number, 1286818796, is also that of the eml_scalar_eg records, though the file is
// another one. That number therefore cannot serve as a key for a function.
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

// The functions the frame-rotation charts resolve: cos and sin with their
// scalar cores, and mtimes with the BLAS-style product it reaches.
#define ZQ_ELFUN ZQ_EML_LIB "elfun/"
// These shorthands expand where they are used, not where they are defined, so the library prefix
// must stay defined until the last record that uses them. Each serves both as a resolved path and
// as a context, or as the context of several records, which keeps the spelling identical.
#define ZQ_MTIMES ZQ_EML_LIB "ops/mtimes.m"
#define ZQ_XGEMM ZQ_EML_LIB "eml/blas/eml_xgemm.m"
#define ZQ_BLAS_XGEMM ZQ_EML_LIB "eml/blas/external/eml_blas_xgemm.m"
// Has the same first number as atan2 but its own path. The sine record differs from it in both.
inline constexpr ResolvedFunctionRecord kCosFunction = {
    "", "cos", "double", ZQ_ELFUN "cos.m", 1343830372u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kScalarCosFunction = {ZQ_ELFUN "cos.m",
                                                              "eml_scalar_cos",
                                                              "double",
                                                              ZQ_ELFUN "eml_scalar_cos.m",
                                                              1286818722u,
                                                              0u,
                                                              0u,
                                                              0u};
inline constexpr ResolvedFunctionRecord kSinFunction = {
    "", "sin", "double", ZQ_ELFUN "sin.m", 1343830386u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kScalarSinFunction = {ZQ_ELFUN "sin.m",
                                                              "eml_scalar_sin",
                                                              "double",
                                                              ZQ_ELFUN "eml_scalar_sin.m",
                                                              1286818736u,
                                                              0u,
                                                              0u,
                                                              0u};
inline constexpr ResolvedFunctionRecord kMtimesIndexClassFunction = {
    ZQ_MTIMES, "eml_index_class", "", ZQ_EML_LIB "eml/eml_index_class.m", 1323170578u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kMtimesScalarEgFunction = {
    ZQ_MTIMES, "eml_scalar_eg", "double", ZQ_EML_LIB "eml/eml_scalar_eg.m", 1286818796u, 0u, 0u,
    0u};
// Links two levels: mtimes.m is its context, and its resolved path is in turn the context of
// eml_blas_inline.
inline constexpr ResolvedFunctionRecord kXgemmFunction = {
    ZQ_MTIMES, "eml_xgemm", "char", ZQ_XGEMM, 1299076772u, 0u, 0u, 0u};
inline constexpr ResolvedFunctionRecord kBlasInlineFunction = {
    ZQ_XGEMM, "eml_blas_inline", "", ZQ_EML_LIB "eml/blas/eml_blas_inline.m", 1299076768u, 0u, 0u,
    0u};
// The suffix is joined to the path, giving a context that ends in
// "eml_blas_xgemm.m!below_threshold". It is thus a different string from the plain path used by
// the three records after it, and an exact comparison does not match them.
inline constexpr ResolvedFunctionRecord kBelowThresholdMtimesFunction = {
    ZQ_BLAS_XGEMM "!below_threshold", "mtimes", "double", ZQ_MTIMES, 1289519692u, 0u, 0u, 0u};
// Equal to the record for the call from mtimes.m in all but the context; a change to the path or
// numbers belongs in both.
inline constexpr ResolvedFunctionRecord kBlasXgemmIndexClassFunction = {
    ZQ_BLAS_XGEMM,
    "eml_index_class",
    "",
    ZQ_EML_LIB "eml/eml_index_class.m",
    1323170578u,
    0u,
    0u,
    0u};
inline constexpr ResolvedFunctionRecord kBlasXgemmScalarEgFunction = {ZQ_BLAS_XGEMM,
                                                                      "eml_scalar_eg",
                                                                      "double",
                                                                      ZQ_EML_LIB
                                                                      "eml/eml_scalar_eg.m",
                                                                      1286818796u,
                                                                      0u,
                                                                      0u,
                                                                      0u};
inline constexpr ResolvedFunctionRecord kRefblasXgemmFunction = {
    ZQ_BLAS_XGEMM,
    "eml_refblas_xgemm",
    "char",
    ZQ_EML_LIB "eml/blas/refblas/eml_refblas_xgemm.m",
    1299076774u,
    0u,
    0u,
    0u};
#undef ZQ_ELFUN
#undef ZQ_MTIMES
#undef ZQ_XGEMM
#undef ZQ_BLAS_XGEMM

#undef ZQ_EML_LIB

}  // namespace zq_chart
