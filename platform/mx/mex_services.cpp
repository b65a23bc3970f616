// MEX services of the embedded host: MATLAB errors, printing, the module lock,
// persistent arrays, and the session behind mexCallMATLAB and the workspaces.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mx_host.h"
#include "mx_storage.h"

namespace {

// Borrowed, not owned: nothing here deletes the session, so whoever installs one must keep it
// alive until it is replaced. Null means that no session is installed.
zqmx::Session* g_session = nullptr;
int g_lock_count = 0;
bool g_trap_errors = false;

// Formats in two passes: the first only measures, the second writes. Measuring uses a copy because
// vsnprintf consumes its argument list. For "%d" with 42 the length is 2, the buffer 3 to fit the
// terminator, and the result the 2 characters.
std::string vformat(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length is a formatting error; it gives an empty string, as empty output does.
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), static_cast<size_t>(length));
}

bool known_workspace(const char* workspace) {
  if (workspace == nullptr) return false;
  return std::strcmp(workspace, "base") == 0 || std::strcmp(workspace, "caller") == 0 ||
         std::strcmp(workspace, "global") == 0;
}

// Clears each slot after destroying its array, so that the caller is not left with a dangling
// pointer it might destroy again.
void release_outputs(int count, mxArray* plhs[]) {
  for (int i = 0; i < count; ++i) {
    mxDestroyArray(plhs[i]);
    plhs[i] = nullptr;
  }
}

}  // namespace

namespace zqmx {

// Returns the session it replaces, so a caller can install one for a while and then put the former
// one back.
Session* set_session(Session* session) {
  Session* previous = g_session;
  g_session = session;
  return previous;
}

Session* session() {
  return g_session;
}

int lock_count() {
  return g_lock_count;
}
void reset_lock_count() {
  g_lock_count = 0;
}

}  // namespace zqmx

extern "C" {

void mexErrMsgTxt(const char* message) {
  throw zqmx::MexError("", message != nullptr ? message : "");
}

// The message is built in full before va_end and the throw, because the argument list ends with
// this call.
void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  throw zqmx::MexError(id != nullptr ? id : "", std::move(message));
}

void mexWarnMsgTxt(const char* message) {
  std::fprintf(stderr, "Warning: %s\n", message != nullptr ? message : "");
}

int mexPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // Writes the finished text by length, so a percent sign in it is not taken as a format again.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return static_cast<int>(text.size());
}

void mexLock(void) {
  ++g_lock_count;
}

// An unlock without a matching lock is ignored, which keeps the count from going below zero and
// swallowing a later mexLock.
void mexUnlock(void) {
  if (g_lock_count > 0) --g_lock_count;
}

int mexIsLocked(void) {
  return g_lock_count > 0 ? 1 : 0;
}

void mexMakeArrayPersistent(mxArray* array) {
  zqmx::detail::mark_persistent(array);
}

void mexSetTrapFlag(int flag) {
  g_trap_errors = flag != 0;
}

// Runs a session function and leaves either every requested output set or, on failure, all of them
// null. The return value is 0 on success and 1 for a trapped MATLAB error.
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name) {
  const std::string function = name != nullptr ? name : "";
  const int count = plhs != nullptr && nlhs > 0 ? nlhs : 0;
  // Clearing the slots first lets the check after the call spot unassigned outputs, and keeps
  // release_outputs from destroying leftover pointers of the caller.
  for (int i = 0; i < count; ++i) plhs[i] = nullptr;
  try {
    zqmx::Session* current = g_session;
    if (current == nullptr || !current->has_function(function)) {
      throw zqmx::MexError("MATLAB:UndefinedFunction", "Undefined function '" + function + "'.");
    }
    current->call_function(function, count, plhs, nrhs, prhs);
    // With two outputs requested and only plhs[0] assigned, this throws, and the handler below
    // destroys plhs[0] as well.
    for (int i = 0; i < count; ++i) {
      if (plhs[i] == nullptr) {
        throw zqmx::MexError(
            "MATLAB:unassignedOutputs",
            "One or more output arguments not assigned during call to '" + function + "'.");
      }
    }
  } catch (const zqmx::MexError&) {
    // Released before the trap flag is tested, so partial results are gone whether the error is
    // returned or rethrown.
    release_outputs(count, plhs);
    if (g_trap_errors) return 1;
    throw;
  } catch (...) {
    // Not a MATLAB error: nothing to trap, but the partial results still go.
    release_outputs(count, plhs);
    throw;
  }
  return 0;
}

int mexPutVariable(const char* workspace, const char* name, const mxArray* array) {
  if (g_session == nullptr || !known_workspace(workspace) || array == nullptr ||
      !zqmx::detail::is_valid_name(name)) {
    return 1;
  }
  return g_session->put_variable(workspace, name, array) ? 0 : 1;
}

// An unknown workspace, a missing session and a null name all answer null before the session is
// asked.
const mxArray* mexGetVariablePtr(const char* workspace, const char* name) {
  if (g_session == nullptr || !known_workspace(workspace) || name == nullptr) return nullptr;
  return g_session->get_variable(workspace, name);
}

mxArray* mexGetVariable(const char* workspace, const char* name) {
  const mxArray* stored = mexGetVariablePtr(workspace, name);
  return stored != nullptr ? mxDuplicateArray(stored) : nullptr;
}

}  // extern "C"
