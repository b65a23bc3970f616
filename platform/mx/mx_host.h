// Services of the embedded host's array library that only the embedded host and
// the tests use: the live-array count, the MATLAB session that mexCallMATLAB and
// the workspace calls reach, and the exception that carries a MATLAB error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "mex.h"

namespace zqmx {

// A MATLAB error raised by mexErrMsgTxt (or by a MATLAB function the session
// runs). It unwinds to the caller of the MEX function or to mexCallMATLAB.
class MexError {
 public:
  MexError(std::string id, std::string message)
      : id_(std::move(id)), message_(std::move(message)) {}
  const std::string& identifier() const { return id_; }
  const std::string& message() const { return message_; }

 private:
  std::string id_;
  std::string message_;
};

// Number of host arrays alive now (made and not yet destroyed), persistent ones
// included, and the number of those made persistent.
size_t live_arrays();
size_t persistent_arrays();
// Number of blocks mxMalloc and mxCalloc handed out, and mxFree took back,
// since the program started.
size_t memory_blocks_allocated();
size_t memory_blocks_freed();
// Number of mxDestroyArray calls refused because the pointer was not a live
// array (destroyed twice, or destroyed both alone and with its container).
size_t invalid_destroys();
void reset_invalid_destroys();

// A MATLAB function callable by name through mexCallMATLAB. It receives the
// arguments (still owned by the caller) and fills plhs[0..nlhs-1] with new
// arrays that the caller owns; it reports a failure by calling mexErrMsgTxt.
using MatlabFunction = std::function<void(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[])>;

// The MATLAB session that the MEX services talk to.
class Session {
 public:
  virtual ~Session() = default;
  // Returns false when no function of that name exists.
  virtual bool has_function(const std::string& name) const = 0;
  virtual void call_function(const std::string& name, int nlhs, mxArray* plhs[], int nrhs,
                             mxArray* prhs[]) = 0;
  // Workspaces "base", "caller", "global". put stores a duplicate; get returns
  // the stored array (still owned by the session) or nullptr.
  virtual bool put_variable(const std::string& workspace, const std::string& name,
                            const mxArray* value) = 0;
  virtual const mxArray* get_variable(const std::string& workspace,
                                      const std::string& name) const = 0;
};

// Installs the session the MEX services use (nullptr: none; every call then
// fails as "Undefined function"). Returns the previous one.
Session* set_session(Session* session);
Session* session();

// Module lock count, as mexLock/mexUnlock leave it.
int lock_count();
// Forget the lock count (a fresh load of the module).
void reset_lock_count();

}  // namespace zqmx
