// A recorder of the runtime's host-array marshalling, for tests: while one is
// set, every sf_mx_from_native, sf_mx_to_native and sf_mx_take_copy call is
// reported with its arguments as the caller passed them, before the call does
// anything else. With none set (the default) a call only tests a pointer.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

enum class SfMxFunction { FromNative, ToNative, TakeCopy };

struct SfMxCall {
  SfMxFunction function;
  std::string name;  // the array name, or the MsgId's identifier ("" for none)
  int exact = 0;     // sf_mx_to_native only
  int typeCode = 0;
  int complexity = 0;
  int elementOrder = 0;
  int nativeElementBytes = 0;
  int ndims = 0;
  std::vector<int> dims;  // the ndims dimensions passed (at most 16 are read)
  int persistent = 0;     // sf_mx_take_copy only
};

using SfMxRecorder = void (*)(const SfMxCall& call, void* context);

// Sets the recorder (nullptr: none) and returns the one it replaces.
SfMxRecorder sf_mx_set_recorder(SfMxRecorder recorder, void* context);

namespace sf_mx_trace {

extern SfMxRecorder recorder;
extern void* context;

// Reports a marshalling call; `dims` holds the ndims dimension arguments.
void report(SfMxFunction function, const char* name, int exact, int typeCode, int complexity,
            int elementOrder, int nativeElementBytes, int ndims, va_list dims);
void report_take_copy(int persistent);

}  // namespace sf_mx_trace
