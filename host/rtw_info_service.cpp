#include "rtw_info_service.h"

#include <bit>
#include <cmath>

#include "mx_ptr.h"
#include "value_text.h"

namespace zqhost {

namespace {

uint64_t chart_key(double chart) {
  return std::bit_cast<uint64_t>(chart);
}

bool is_text(const mxArray* value) {
  return value != nullptr && mxIsChar(value);
}

bool is_real_scalar(const mxArray* value) {
  return value != nullptr && mxIsDouble(value) && !mxIsComplex(value) && !mxIsSparse(value) &&
         mxGetNumberOfElements(value) == 1;
}

// Fills the results the caller asked for with new empty doubles.
void answer_nothing(int nlhs, mxArray* plhs[]) {
  for (int i = 0; i < nlhs; ++i) plhs[i] = mxCreateDoubleMatrix(0, 0, mxREAL);
}

std::vector<std::string> describe(int from, int nrhs, mxArray* prhs[]) {
  std::vector<std::string> args;
  for (int i = from; i < nrhs; ++i) args.push_back(value_text(prhs[i]));
  return args;
}

std::string machine_of(const mxArray* info) {
  if (info == nullptr || !mxIsStruct(info) || mxGetNumberOfElements(info) < 1) return "";
  return char_text(mxGetField(info, 0, "machineName"));
}

}  // namespace

RtwInfoService::RtwInfoService() {
  set_answer("chart_inlinable", 1.0);
  set_answer("RTWCG", 1.0);
  set_answer("gatewayCannotBeInlinedMultipleTimes", 0.0);
  for (const char* name : {"expressionable_inputs", "reusable_outputs", "dworkInfo",
                           "machineDataVarInfo", "updateBuildInfo"}) {
    set_answer(name, mxCreateDoubleMatrix(0, 0, mxREAL));
  }
}

RtwInfoService::~RtwInfoService() {
  clear_answers();
}

void RtwInfoService::set_answer(const std::string& name, mxArray* answer, double chart) {
  mxArray*& slot = answers_[{name, chart_key(chart)}];
  mxDestroyArray(slot);
  slot = answer;
}

void RtwInfoService::set_answer(const std::string& name, double value, double chart) {
  set_answer(name, mxCreateDoubleScalar(value), chart);
}

void RtwInfoService::set_answer_row(const std::string& name, const std::vector<double>& values,
                                    double chart) {
  mxArray* row = mxCreateDoubleMatrix(1, values.size(), mxREAL);
  for (size_t i = 0; i < values.size(); ++i) mxGetPr(row)[i] = values[i];
  set_answer(name, row, chart);
}

void RtwInfoService::clear_answers() {
  for (auto& entry : answers_) mxDestroyArray(entry.second);
  answers_.clear();
}

void RtwInfoService::fail(const std::string& name, std::string message) {
  failures_[name] = std::move(message);
}

std::vector<RtwInfoCall> RtwInfoService::calls_of(const std::string& name) const {
  std::vector<RtwInfoCall> found;
  for (const RtwInfoCall& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

void RtwInfoService::check_failure(const std::string& name) const {
  auto it = failures_.find(name);
  if (it != failures_.end()) mexErrMsgTxt(it->second.c_str());
}

const mxArray* RtwInfoService::find_answer(const std::string& name, double chart) const {
  auto own = answers_.find({name, chart_key(chart)});
  if (own != answers_.end()) return own->second;
  auto any = answers_.find({name, chart_key(kAnyChart)});
  return any == answers_.end() ? nullptr : any->second;
}

void RtwInfoService::preload(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  const std::string name = "preload_infomatman_for_rtw_optimization_info";
  calls_.push_back({name, describe(2, nrhs, prhs), "", std::nan(""), ""});
  check_failure(name);
  if (nrhs != 4 || !is_text(prhs[2]) || !is_text(prhs[3])) {
    mexErrMsgTxt("sf: preload_infomatman_for_rtw_optimization_info expects two model names.");
  }
  if (nlhs > 1) mexErrMsgTxt("sf: too many output arguments.");
  const char* fields[] = {"machineName", "mainMachineName"};
  MxPtr info(mxCreateStructMatrix(1, 1, 2, fields));
  mxSetField(info.get(), 0, "machineName", mxDuplicateArray(prhs[2]));
  mxSetField(info.get(), 0, "mainMachineName", mxDuplicateArray(prhs[3]));
  if (nlhs >= 1) plhs[0] = info.release();
}

void RtwInfoService::query(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  // "Private", "rtw_optimization_info", info, N, checksum, name.
  RtwInfoCall call{"", describe(2, nrhs, prhs), "", std::nan(""), ""};
  if (nrhs == 6 && is_text(prhs[5])) call.name = char_text(prhs[5]);
  if (nrhs >= 3) call.infoMachine = machine_of(prhs[2]);
  if (nrhs >= 4 && is_real_scalar(prhs[3])) call.chartNumber = mxGetScalar(prhs[3]);
  if (nrhs >= 5 && is_text(prhs[4])) call.checksum = char_text(prhs[4]);
  calls_.push_back(call);
  if (nrhs != 6 || !is_real_scalar(prhs[3]) || !is_text(prhs[4]) || !is_text(prhs[5])) {
    mexErrMsgTxt(
        "sf: rtw_optimization_info expects the information, a chart number, a checksum and a "
        "property name.");
  }
  check_failure(call.name);
  if (nlhs > 1) mexErrMsgTxt("sf: too many output arguments.");
  const mxArray* answer = find_answer(call.name, call.chartNumber);
  if (answer == nullptr) {
    const std::string message = "sf: rtw_optimization_info has no answer for '" + call.name + "'.";
    mexErrMsgTxt(message.c_str());
  }
  if (nlhs >= 1) plhs[0] = mxDuplicateArray(answer);
}

void RtwInfoService::register_dwork(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  const std::string name = "RegisterMachineParentedDataDwork";
  calls_.push_back({name, describe(1, nrhs, prhs), "", std::nan(""), ""});
  check_failure(name);
  answer_nothing(nlhs, plhs);
}

}  // namespace zqhost
