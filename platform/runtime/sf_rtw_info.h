// Internals of the runtime's code-generation optimization queries, shared by
// the queries and the DWork registration, and what they leave in the block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mex.h"
#include "sf_route_arrays.h"
#include "simstruc.h"

// Port flag bits the queries set or clear: an input port whose signal may be
// passed as an expression, an output port whose buffer may be reused.
constexpr uint32_t kPortExpressionableFlag = 1u << 16;
constexpr uint32_t kPortReusableFlag = 1u << 16;

namespace sf_rtw {

// Asks "sf" "Private" "rtw_optimization_info" for `name` of chart N. With
// wantAnswer the answer is returned (kept in `keep`, never null); without, the
// call is an action and asks for no result. A failed call raises the runtime's
// internal error naming `name`.
mxArray* ask(sf_route::OwnedArrays& keep, const mxArray* info, int chartFileNumber,
             const char* checksum, const char* name, bool wantAnswer);

// The runtime's internal error for an answer it cannot use.
[[noreturn]] void raise_unexpected_answer(const char* name);

}  // namespace sf_rtw

// The DWork names the registration gave a block, in order (empty when none, or
// after sf_release_dwork_names released them).
std::vector<std::string> sf_dwork_names(const SFcnBlock* block);
