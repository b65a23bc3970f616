// The runtime's code-generation optimization queries. Each one calls MATLAB
// "sf" with "Private", "rtw_optimization_info", the model's information array,
// the chart file number as a double, the chart's checksum text and the name of
// the property or action; a MATLAB error there, or an answer the runtime cannot
// use, is the runtime's internal error.
#include "sf_rtw_info.h"

#include "sf_route_arrays.h"
#include "sf_runtime.h"

using sf_route::OwnedArrays;

namespace sf_rtw {

mxArray* ask(OwnedArrays& keep, const mxArray* info, int chartFileNumber, const char* checksum,
             const char* name, bool wantAnswer) {
  OwnedArrays args;
  args.add(mxCreateString("Private"));
  args.add(mxCreateString("rtw_optimization_info"));
  // Without loaded information the call still gets an (empty) information argument.
  mxArray* infoArg =
      info != nullptr ? const_cast<mxArray*>(info) : args.add(mxCreateDoubleMatrix(0, 0, mxREAL));
  mxArray* number = args.add(mxCreateDoubleScalar(static_cast<double>(chartFileNumber)));
  mxArray* checksumArg = args.add(mxCreateString(checksum != nullptr ? checksum : ""));
  mxArray* nameArg = args.add(mxCreateString(name));
  mxArray* prhs[6] = {args[0], args[1], infoArg, number, checksumArg, nameArg};

  mxArray* answer[1] = {nullptr};
  const int nlhs = wantAnswer ? 1 : 0;
  const int status = sf_call_matlab_trapped(nlhs, answer, 6, prhs, "sf");
  keep.add(answer[0]);
  if (status != 0 || (wantAnswer && answer[0] == nullptr)) {
    sf_raise_error("Stateflow Internal Error: \nError calling rtw_optimization_info for '%s'.\n",
                   name);
  }
  return answer[0];
}

void raise_unexpected_answer(const char* name) {
  sf_raise_error(
      "Stateflow Internal Error: \nUnexpected answer of rtw_optimization_info for '%s'.\n", name);
}

}  // namespace sf_rtw

namespace {

bool is_plain_number_array(const mxArray* array) {
  return array != nullptr && (mxIsDouble(array) || mxIsLogical(array)) && !mxIsComplex(array) &&
         !mxIsSparse(array);
}

// A scalar answer as an unsigned number, truncated toward zero.
unsigned unsigned_answer(const mxArray* answer, const char* name) {
  if (!is_plain_number_array(answer) || mxGetNumberOfElements(answer) != 1) {
    sf_rtw::raise_unexpected_answer(name);
  }
  const double value = mxGetScalar(answer);
  // Only values whose truncation is an unsigned 32-bit number convert.
  if (!(value > -1.0 && value < 4294967296.0)) sf_rtw::raise_unexpected_answer(name);
  return static_cast<unsigned>(value);
}

bool element_set(const mxArray* answer, size_t i) {
  if (mxIsLogical(answer)) return static_cast<const mxLogical*>(mxGetData(answer))[i];
  return mxGetPr(answer)[i] != 0.0;
}

// Sets or clears `bit` in ports[first .. first+count-1] from a per-port answer:
// an empty answer marks nothing, an answer of `count` entries marks each port by
// its entry, any other count is the runtime's internal error.
void mark_ports(const mxArray* answer, const char* name, SFcnPort* ports, int portCount, int first,
                int count, uint32_t bit) {
  if (!is_plain_number_array(answer)) sf_rtw::raise_unexpected_answer(name);
  const size_t entries = mxGetNumberOfElements(answer);
  if (entries == 0) return;
  if (count < 0 || entries != static_cast<size_t>(count)) {
    sf_raise_error(
        "Stateflow Internal Error: \nrtw_optimization_info for '%s' answered %zu entries for %d "
        "ports.\n",
        name, entries, count);
  }
  if (ports == nullptr || first + count > portCount) {
    sf_raise_error("Stateflow Internal Error: \nThe block has %d ports; '%s' needs %d.\n",
                   portCount, name, first + count);
  }
  for (int k = 0; k < count; ++k) {
    uint32_t& flags = ports[first + k].portFlags;
    flags = element_set(answer, static_cast<size_t>(k)) ? (flags | bit) : (flags & ~bit);
  }
}

}  // namespace

mxArray* sf_rtw_info_preload(const char* machineName, const char* mainMachineName) {
  OwnedArrays args;
  args.add(mxCreateString("Private"));
  args.add(mxCreateString("preload_infomatman_for_rtw_optimization_info"));
  args.add(mxCreateString(machineName != nullptr ? machineName : ""));
  args.add(mxCreateString(mainMachineName != nullptr ? mainMachineName : ""));
  mxArray* answer[1] = {nullptr};
  const int status = sf_call_matlab_trapped(1, answer, args.size(), args.data(), "sf");
  if (status != 0 || answer[0] == nullptr) {
    mxDestroyArray(answer[0]);
    sf_raise_error(
        "Stateflow Internal Error: \nError calling "
        "preload_infomatman_for_rtw_optimization_info.\n");
  }
  return answer[0];
}

unsigned sf_rtw_info_chart_inlinable(SFcnBlock* block, const char* checksum, const mxArray* info,
                                     int chartFileNumber) {
  return sf_rtw_info_query(block, checksum, info, chartFileNumber, "chart_inlinable");
}

unsigned sf_rtw_info_query(SFcnBlock* block, const char* checksum, const mxArray* info,
                           int chartFileNumber, const char* property) {
  const char* name = property != nullptr ? property : "";
  OwnedArrays keep;
  const mxArray* answer = sf_rtw::ask(keep, info, chartFileNumber, checksum, name, true);
  return unsigned_answer(answer, name);
}

void sf_rtw_info_update_build(SFcnBlock* block, const char* checksum, const mxArray* info,
                              int chartFileNumber) {
  OwnedArrays keep;
  sf_rtw::ask(keep, info, chartFileNumber, checksum, "updateBuildInfo", false);
}

void sf_rtw_info_expressionable_inputs(SFcnBlock* block, const char* checksum, const mxArray* info,
                                       int chartFileNumber, int nIn) {
  const char* name = "expressionable_inputs";
  if (block == nullptr) return;
  OwnedArrays keep;
  const mxArray* answer = sf_rtw::ask(keep, info, chartFileNumber, checksum, name, true);
  mark_ports(answer, name, block->inputPorts, block->numInputPorts, 0, nIn,
             kPortExpressionableFlag);
}

void sf_rtw_info_reusable_outputs(SFcnBlock* block, const char* checksum, const mxArray* info,
                                  int chartFileNumber, int nOut) {
  const char* name = "reusable_outputs";
  if (block == nullptr) return;
  OwnedArrays keep;
  const mxArray* answer = sf_rtw::ask(keep, info, chartFileNumber, checksum, name, true);
  // The chart's outputs are output ports 1..nOut; port 0 is never marked.
  mark_ports(answer, name, block->outputPorts, block->numOutputPorts, 1, nOut, kPortReusableFlag);
}
