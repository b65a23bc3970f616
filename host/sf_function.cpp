/*
 * Dispatches calls of the "sf" function on their leading text arguments. The decode command is
 * handled here through decode_struct_text, while the others are forwarded with their full argument
 * lists to the session's RtwInfoService, so prhs[0] still names the command there. Complaints made
 * here go through raise, which ends the call with a MATLAB error.
 */
#include <string>

#include "matlab_session.h"
#include "session_functions.h"
#include "value_text.h"
#include "var_info_decode.h"

namespace zqhost {

namespace {

[[noreturn]] void raise(const std::string& message) {
  mexErrMsgTxt(("sf: " + message).c_str());
}

// An absent, null or non-char argument reads as "", which matches no command, so the dispatcher
// needs no bounds checks of its own.
std::string text_arg(int nrhs, mxArray* prhs[], int index) {
  if (index >= nrhs || prhs[index] == nullptr || !mxIsChar(prhs[index])) return "";
  return char_text(prhs[index]);
}

void decode(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  if (nrhs != 2 || prhs[1] == nullptr || !mxIsChar(prhs[1]) || mxGetM(prhs[1]) > 1) {
    raise("mxDecode expects one text.");
  }
  if (nlhs > 1) raise("too many output arguments for mxDecode.");
  std::string failure;
  mxArray* decoded = nullptr;
  try {
    decoded = decode_struct_text(char_text(prhs[1]));
  } catch (const DecodeError& error) {
    failure = error.what();
  }
  // Raised outside the handler, so only the message lives on.
  if (decoded == nullptr) raise(failure);
  // With no output requested the text is still decoded, so a malformed one raises an error either
  // way; the unclaimed result is then freed here.
  if (nlhs >= 1) {
    plhs[0] = decoded;
  } else {
    mxDestroyArray(decoded);
  }
}

}  // namespace

zqmx::MatlabFunction make_sf_function(MatlabSession& session) {
  // The session is captured by reference and must outlive the returned function.
  return [&session](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
    const std::string command = text_arg(nrhs, prhs, 0);
    if (command == "mxDecode") {
      decode(nlhs, plhs, nrhs, prhs);
    } else if (command == "Private") {
      const std::string what = text_arg(nrhs, prhs, 1);
      if (what == "preload_infomatman_for_rtw_optimization_info") {
        session.rtw_info().preload(nlhs, plhs, nrhs, prhs);
      } else if (what == "rtw_optimization_info") {
        session.rtw_info().query(nlhs, plhs, nrhs, prhs);
      } else {
        raise("unknown private command '" + what + "'.");
      }
    } else if (command == "RegisterMachineParentedDataDwork") {
      session.rtw_info().register_dwork(nlhs, plhs, nrhs, prhs);
    } else {
      raise(command.empty() ? "the first argument must name a command."
                            : "unknown command '" + command + "'.");
    }
  };
}

}  // namespace zqhost
