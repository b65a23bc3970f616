// Accessors of the S-function wrapper: the report of a refused input-port
// access (the accessor itself is inline in simstruc.h), the block handle, the
// code-generation record and the block's error status.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "simstruc.h"

namespace {

constexpr int kRtwRecordCapacity =
    static_cast<int>(sizeof(SFcnBlock::rtwRecord) / sizeof(SFcnBlock::rtwRecord[0]));

void set_error(SFcnBlock* block, const std::string& message) {
  ssSetErrorStatus(block, message.c_str());
}

}  // namespace

void ssSetErrorStatus(SFcnBlock* block, const char* message) {
  if (block == nullptr) return;
  block->errorStatus = message != nullptr ? message : "";
}

// The error of an input-port access that ssCheckedInputPortSignal refused: a
// port outside the block's input ports, or one without a signal. A valid port
// sets nothing. The accessor does not end the method: a chart may go on taking
// its other ports, and the first error the method met stays the one the host
// is told about.
void ssReportInputPortSignalFault(SFcnBlock* block, int port) {
  if (block == nullptr || !block->errorStatus.empty()) return;
  if (port < 0 || port >= block->numInputPorts || block->inputPorts == nullptr) {
    set_error(block, "Input port " + std::to_string(port) + " does not exist: the block has " +
                         std::to_string(block->numInputPorts < 0 ? 0 : block->numInputPorts) +
                         " input ports.");
    return;
  }
  if (block->inputPorts[port].signal == nullptr) {
    set_error(block, "Input port " + std::to_string(port) + " has no signal.");
  }
}

double ssQueryBlockHandle(SFcnBlock* block) {
  if (block == nullptr || block->hostRequest == nullptr) return 0.0;
  double handle = 0.0;
  block->hostRequest(block, requestBlockHandle, 0, &handle);
  return handle;
}

int ssWriteRTWNameValuePair(SFcnBlock* block, int valueKind, const char* name, ...) {
  if (block == nullptr) return 0;
  if (name == nullptr || name[0] == '\0') {
    set_error(block, "ssWriteRTWNameValuePair: the parameter name is empty.");
    return 0;
  }
  if (valueKind != 1) {
    set_error(block, "ssWriteRTWNameValuePair: value kind " + std::to_string(valueKind) + " of '" +
                         name + "' is not supported.");
    return 0;
  }
  va_list args;
  va_start(args, name);
  const char* value = va_arg(args, const char*);
  va_end(args);
  if (value == nullptr) {
    set_error(block, std::string("ssWriteRTWNameValuePair: no value for '") + name + "'.");
    return 0;
  }
  if (block->rtwRecordCount < 0 || block->rtwRecordCount >= kRtwRecordCapacity) {
    set_error(block, std::string("ssWriteRTWNameValuePair: no room for '") + name +
                         "' in the code-generation record.");
    return 0;
  }
  SFcnRtwRecordEntry& entry = block->rtwRecord[block->rtwRecordCount++];
  entry.name = name;
  entry.value = value;
  return 1;
}
