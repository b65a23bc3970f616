// The runtime's DWork registration at set-work-widths in code generation and
// external mode, and the release of what it gave the block.
//
// The chart's "dworkInfo" answer is either empty (the chart has no work
// records) or a 1x1 struct with the optional fields
//   "names"      a cell of char rows: one name per work record of the block,
//   "stackSize"  a double: the stack the chart's generated code needs, in bytes.
// The names are kept for the block until sf_release_dwork_names. The
// "machineDataVarInfo" answer describes the model-level data the chart uses;
// when it is not empty it is handed to "sf" "RegisterMachineParentedDataDwork"
// with the block handle. Last, the stack size (0 without "dworkInfo") goes to
// the host with request 203.
#include <map>
#include <string>
#include <vector>

#include "sf_route_arrays.h"
#include "sf_rtw_info.h"
#include "sf_runtime.h"

using sf_route::OwnedArrays;

namespace {

std::map<const SFcnBlock*, std::vector<std::string>>& dwork_names() {
  static std::map<const SFcnBlock*, std::vector<std::string>> names;
  return names;
}

struct DworkInfo {
  std::vector<std::string> names;
  int stackSize = 0;
};

DworkInfo read_dwork_info(const mxArray* answer) {
  const char* name = "dworkInfo";
  DworkInfo info;
  if (answer == nullptr) sf_rtw::raise_unexpected_answer(name);
  if (mxGetNumberOfElements(answer) == 0) return info;
  if (!mxIsStruct(answer) || mxGetNumberOfElements(answer) != 1) {
    sf_rtw::raise_unexpected_answer(name);
  }
  if (const mxArray* names = mxGetField(answer, 0, "names")) {
    if (!mxIsCell(names)) sf_rtw::raise_unexpected_answer(name);
    const size_t count = mxGetNumberOfElements(names);
    for (size_t i = 0; i < count; ++i) {
      const mxArray* entry = mxGetCell(names, i);
      if (entry == nullptr || !mxIsChar(entry) || mxGetM(entry) > 1) {
        sf_rtw::raise_unexpected_answer(name);
      }
      info.names.push_back(sf_route::array_text(entry));
    }
  }
  if (const mxArray* stack = mxGetField(answer, 0, "stackSize")) {
    if (!mxIsDouble(stack) || mxIsComplex(stack) || mxGetNumberOfElements(stack) != 1) {
      sf_rtw::raise_unexpected_answer(name);
    }
    const double value = mxGetScalar(stack);
    // A size is a whole number of bytes that the request's int argument holds.
    if (!(value >= 0.0 && value <= 2147483647.0) ||
        value != static_cast<double>(static_cast<int>(value))) {
      sf_rtw::raise_unexpected_answer(name);
    }
    info.stackSize = static_cast<int>(value);
  }
  return info;
}

void register_machine_data(SFcnBlock* block, const mxArray* varInfo) {
  OwnedArrays args;
  args.add(mxCreateString("RegisterMachineParentedDataDwork"));
  args.add(mxCreateDoubleScalar(ssQueryBlockHandle(block)));
  mxArray* prhs[3] = {args[0], args[1], const_cast<mxArray*>(varInfo)};
  if (sf_call_matlab_trapped(0, nullptr, 3, prhs, "sf") != 0) {
    sf_raise_error("Stateflow Internal Error: \nError calling RegisterMachineParentedDataDwork.\n");
  }
}

}  // namespace

void sf_rtw_info_register_dwork(SFcnBlock* block, const char* checksum, const mxArray* info,
                                int chartFileNumber) {
  if (block == nullptr) return;
  OwnedArrays keep;
  const DworkInfo dwork =
      read_dwork_info(sf_rtw::ask(keep, info, chartFileNumber, checksum, "dworkInfo", true));
  dwork_names()[block] = dwork.names;

  const mxArray* varInfo =
      sf_rtw::ask(keep, info, chartFileNumber, checksum, "machineDataVarInfo", true);
  if (mxGetNumberOfElements(varInfo) != 0) register_machine_data(block, varInfo);

  if (block->hostRequest != nullptr) {
    block->hostRequest(block, requestStackSize, dwork.stackSize, nullptr);
  }
}

void sf_release_dwork_names(SFcnBlock* block) {
  if (block == nullptr) return;
  if (!sf_is_codegen_mode(block) && !sf_is_external_mode(block)) return;
  dwork_names().erase(block);
}

std::vector<std::string> sf_dwork_names(const SFcnBlock* block) {
  auto it = dwork_names().find(block);
  return it != dwork_names().end() ? it->second : std::vector<std::string>();
}
