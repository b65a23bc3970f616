// The module's single export. A call with a negative left-hand count is a
// block method; any other is a command-line call. Errors of the module leave
// only as MATLAB errors: the message is copied into a static buffer and raised
// with mexErrMsgTxt after the handler has been left, because under a host where
// mexErrMsgTxt jumps out of the call nothing with a destructor may still be
// alive. A MATLAB error raised below (the host's own) passes through untouched.
#include <cstring>
#include <new>
#include <stdexcept>

#include "sf_machine.h"
#include "sf_runtime.h"
#include "simstruc.h"

#if defined(HAVE_OCTAVE)
// GNU Octave raises its MATLAB errors, interrupts and exit requests as C++
// exceptions derived from std::exception. They are the host's: catching them
// as a library failure would raise the error a second time, with the module's
// name put before its message again and its identifier lost.
#include "quit.h"
#endif

namespace {

char g_error_message[8192];

void keep_message(const char* message) {
  std::strncpy(g_error_message, message != nullptr ? message : "", sizeof g_error_message - 1);
  g_error_message[sizeof g_error_message - 1] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[],
                                                                   int nrhs,
                                                                   const mxArray* prhs[]) {
  bool failed = false;
  try {
    if (nlhs < 0) {
      sfun_dispatch_method(nlhs, plhs, nrhs, prhs);
    } else {
      process_mex_command(nlhs, plhs, nrhs, prhs);
    }
  } catch (const SfRuntimeError& error) {
    keep_message(error.message.c_str());
    failed = true;
  }
#if defined(HAVE_OCTAVE)
  catch (const octave::execution_exception&) {
    throw;
  } catch (const octave::interrupt_exception&) {
    throw;
  } catch (const octave::exit_exception&) {
    throw;
  }
#endif
  catch (const std::bad_alloc&) {
    keep_message("Out of memory.");
    failed = true;
  } catch (const std::exception& error) {
    keep_message(error.what());
    failed = true;
  }
  if (failed) mexErrMsgTxt(g_error_message);
}
