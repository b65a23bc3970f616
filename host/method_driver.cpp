#include "method_driver.h"

#include "mx_host.h"

namespace zqhost {

namespace {

void keep_error(MethodResult& result, const zqmx::MexError& error) {
  result.matlabError = true;
  result.errorId = error.identifier();
  result.message = error.message();
}

}  // namespace

MethodCaller::MethodCaller()
    : time_(mxCreateDoubleMatrix(0, 0, mxREAL)),
      states_(mxCreateDoubleMatrix(0, 0, mxREAL)),
      inputs_(mxCreateDoubleMatrix(0, 0, mxREAL)),
      code_(mxCreateDoubleScalar(0.0)),
      codeValue_(mxGetPr(code_.get())) {}

// The body of call and step, inlined into both so a step reaches mexFunction
// without another call in between.
[[gnu::always_inline]] inline MethodResult MethodCaller::send(SFcnBlock* sfcn, int method,
                                                              const mxArray* state) {
  if (!sfcn->errorStatus.empty()) sfcn->errorStatus.clear();
  *codeValue_ = static_cast<double>(method);
  const mxArray* prhs[5] = {time_.get(), states_.get(), inputs_.get(), code_.get(), state};
  mxArray* plhs[2] = {nullptr, sfun_slot_from_block(sfcn)};
  const int nrhs = method == kSetSimState ? 5 : 4;

  MethodResult result;
  try {
    mexFunction(-1, plhs, nrhs, prhs);
  } catch (const zqmx::MexError& error) {
    keep_error(result, error);
  }
  // Only 144 answers; anything else left in plhs[0] is not the host's to keep.
  if (plhs[0] != nullptr) mxDestroyArray(plhs[0]);
  // The status is copied only when the block reported an error.
  if (!sfcn->errorStatus.empty()) result.errorStatus = sfcn->errorStatus;
  return result;
}

MethodResult MethodCaller::call(HostBlock& block, int method, const mxArray* state) {
  return send(block.sfcn(), method, state);
}

MethodResult MethodCaller::step(HostBlock& block, double time) {
  SFcnBlock* sfcn = block.sfcn();
  sfcn->time = time;
  return send(sfcn, kOutputs, nullptr);
}

MethodResult call_method(HostBlock& block, int method, const mxArray* state) {
  return MethodCaller().call(block, method, state);
}

MethodResult set_up(HostBlock& block) {
  return call_method(block, kSetWorkWidths);
}
MethodResult start(HostBlock& block) {
  return call_method(block, kStart);
}
MethodResult initialize(HostBlock& block) {
  return call_method(block, kInitializeConditions);
}
MethodResult enable(HostBlock& block) {
  return call_method(block, kEnable);
}
MethodResult disable(HostBlock& block) {
  return call_method(block, kDisable);
}
MethodResult terminate(HostBlock& block) {
  return call_method(block, kTerminate);
}
MethodResult write_rtw(HostBlock& block) {
  return call_method(block, kRtw);
}
MethodResult process_parameters(HostBlock& block) {
  return call_method(block, kProcessParameters);
}

MethodResult step(HostBlock& block, double time) {
  return MethodCaller().step(block, time);
}

StateResult get_sim_state(HostBlock& block) {
  SFcnBlock* sfcn = block.sfcn();
  sfcn->errorStatus.clear();
  MxPtr time(mxCreateDoubleMatrix(0, 0, mxREAL));
  MxPtr states(mxCreateDoubleMatrix(0, 0, mxREAL));
  MxPtr inputs(mxCreateDoubleMatrix(0, 0, mxREAL));
  MxPtr code(mxCreateDoubleScalar(static_cast<double>(kGetSimState)));
  const mxArray* prhs[4] = {time.get(), states.get(), inputs.get(), code.get()};
  mxArray* plhs[2] = {nullptr, sfun_slot_from_block(sfcn)};

  StateResult out;
  try {
    mexFunction(-1, plhs, 4, prhs);
  } catch (const zqmx::MexError& error) {
    keep_error(out.result, error);
  }
  out.state.reset(plhs[0]);
  out.result.errorStatus = sfcn->errorStatus;
  return out;
}

MethodResult set_sim_state(HostBlock& block, const mxArray* state) {
  return call_method(block, kSetSimState, state);
}

CommandResult call_command(int nlhs, const std::vector<const mxArray*>& args) {
  std::vector<mxArray*> plhs(static_cast<size_t>(nlhs > 0 ? nlhs : 1), nullptr);
  CommandResult out;
  try {
    mexFunction(nlhs, plhs.data(), static_cast<int>(args.size()),
                const_cast<const mxArray**>(args.data()));
  } catch (const zqmx::MexError& error) {
    out.matlabError = true;
    out.errorId = error.identifier();
    out.message = error.message();
  }
  for (int i = 0; i < nlhs; ++i) out.results.emplace_back(plhs[static_cast<size_t>(i)]);
  // A command that set plhs[0] with nlhs 0 (MATLAB's "ans") hands it over as well.
  if (nlhs == 0 && plhs[0] != nullptr) out.results.emplace_back(plhs[0]);
  return out;
}

}  // namespace zqhost
