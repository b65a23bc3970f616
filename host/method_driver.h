// Sends block methods through the module's mexFunction exactly as a host does:
// nlhs = -1, plhs[1] = the block, prhs[3] = the method code as a double;
// method 144 answers in plhs[0]; method 145 passes the state in prhs[4].
// prhs[0..2] are empty doubles (time, states and inputs travel in the block).
//
// Each call clears the block's error status first and reads it afterwards; a
// MATLAB error (zqmx::MexError) ends the call and is kept in the result. Every
// host array the driver makes is destroyed before it returns, except a state
// that method 144 hands to the caller.
#pragma once

#include <string>
#include <vector>

#include "host_block.h"
#include "mx_ptr.h"

namespace zqhost {

struct MethodResult {
  bool matlabError = false;  // the call ended in a MATLAB error
  std::string errorId;       // its identifier and message
  std::string message;
  std::string errorStatus;  // the block's error status after the call ("" = none)

  bool ok() const { return !matlabError && errorStatus.empty(); }
  // The MATLAB error's message, else the error status, else "".
  const std::string& failure() const { return matlabError ? message : errorStatus; }
};

// Method codes the host sends.
enum MethodCode : int {
  kInitializeConditions = 102,
  kOutputs = 104,
  kDerivatives = 106,
  kTerminate = 107,
  kMethod108 = 108,
  kSetWorkWidths = 111,
  kStart = 117,
  kProcessParameters = 118,
  kRtw = 119,
  kExtModeExec = 134,
  kEnable = 139,
  kDisable = 140,
  kGetSimState = 144,
  kSetSimState = 145,
};

// Any method code (for 145 give the state; it stays the caller's). Whatever the
// call leaves in plhs[0] is destroyed: use get_sim_state to keep a 144 answer.
MethodResult call_method(HostBlock& block, int method, const mxArray* state = nullptr);

// Method calls that share one set of right-hand arguments, made once: a run's
// steps pass the same arrays every time, as a host does.
class MethodCaller {
 public:
  MethodCaller();
  MethodResult call(HostBlock& block, int method, const mxArray* state = nullptr);
  MethodResult step(HostBlock& block, double time);  // time, then 104

 private:
  MethodResult send(SFcnBlock* sfcn, int method, const mxArray* state);

  MxPtr time_, states_, inputs_, code_;
  double* codeValue_;  // code_'s one element, written before each call
};

MethodResult set_up(HostBlock& block);              // 111
MethodResult start(HostBlock& block);               // 117
MethodResult initialize(HostBlock& block);          // 102
MethodResult step(HostBlock& block, double time);   // time, then 104
MethodResult enable(HostBlock& block);              // 139
MethodResult disable(HostBlock& block);             // 140
MethodResult terminate(HostBlock& block);           // 107
MethodResult write_rtw(HostBlock& block);           // 119
MethodResult process_parameters(HostBlock& block);  // 118

struct StateResult {
  MethodResult result;
  MxPtr state;  // what 144 answered (null when it answered nothing)
};
StateResult get_sim_state(HostBlock& block);                         // 144
MethodResult set_sim_state(HostBlock& block, const mxArray* state);  // 145

// A command-line call (nlhs >= 0) of mexFunction with text arguments; results
// stay the caller's (nlhs of them, null where none).
struct CommandResult {
  bool matlabError = false;
  std::string errorId;
  std::string message;
  std::vector<MxPtr> results;
};
CommandResult call_command(int nlhs, const std::vector<const mxArray*>& args);

}  // namespace zqhost
