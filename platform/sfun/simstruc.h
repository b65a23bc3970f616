// The host's per-block simulation structure (`SFcnBlock`) as the S-function
// wrapper, the chart runtime and the charts see it, and the wrapper's accessors.
// The host (the embedded host, or a test gateway under another MEX host) owns
// every block record and its port buffers.
#pragma once

#include <cstdint>
#include <string>

#include "mex.h"

struct SFcnBlock;

// Host requests a block can send (the host decides what they mean).
enum HostRequestCode : int {
  requestBlockHandle = 21,
  requestChartInlinable = 31,
  requestParameterNotice = 33,
  requestCode92 = 92,
  requestCode93 = 93,
  requestGatewayInlineLimit = 98,
  requestCode197 = 197,
  requestStackSize = 203,
};

// The host-request service: (block, code, integer argument, pointer argument).
typedef int (*SFcnHostRequestFn)(SFcnBlock* block, int code, int intArg, void* ptrArg);

// A method slot of the block (a runtime entry the wrapper installed at 111).
typedef void (*SFcnMethodFn)(SFcnBlock* block);
typedef mxArray* (*SFcnGetSimStateFn)(SFcnBlock* block);
typedef void (*SFcnSetSimStateFn)(SFcnBlock* block, const mxArray* state);

// A count of the input-port accessor's asks (see ssCheckedInputPortSignal).
// Not an int-sized type: a store through it could then change the block's
// numInputPorts or a port's width as far as the compiler knows, and every
// take would read them again.
using SFcnTakeCount = uint64_t;

// One input or output port: its signal (real doubles, column-major) and flags.
struct SFcnPort {
  double* signal;  // nullptr: the port has no signal
  int width;       // number of doubles in the signal
  uint32_t portFlags;
};

// Simulation modes of the host's model information.
enum SFcnSimMode : int {
  simModeNormal = 0,
  simModeAccelerator = 1,
  simModeCodeGen = 2,  // with sub-mode 1, 3 or 4 the block is built for code generation
  simModeExternal = 3,
};

// The runtime's method entries, stored in the block by the wrapper at method 111.
struct SFcnMethodSlots {
  SFcnMethodFn setWorkWidths;         // 111
  SFcnMethodFn start;                 // 117
  SFcnMethodFn processParameters;     // 118
  SFcnMethodFn initializeConditions;  // 102
  SFcnMethodFn outputs;               // 104
  SFcnMethodFn derivatives;           // 106
  SFcnMethodFn terminate;             // 107
  SFcnMethodFn unnamed108;            // 108
  SFcnMethodFn rtw;                   // 119
  SFcnMethodFn extModeExec;           // 134
  SFcnMethodFn enable;                // 139
  SFcnMethodFn disable;               // 140
  SFcnGetSimStateFn getSimState;      // 144
  SFcnSetSimStateFn setSimState;      // 145
};

// One name/value pair of the block's code-generation record.
struct SFcnRtwRecordEntry {
  std::string name;
  std::string value;
};

struct SFcnBlock {
  // Members the charts use.
  void* userData;            // the chart's ChartMethods from construction to terminate
  uint32_t options;          // option word
  uint32_t blockFlags;       // bits 19..22: the host's simulation-state setting
  uint32_t sfcnChecksum[4];  // S-function checksum words
  SFcnMethodFn derivativesMethod;
  int32_t numDialogParams;
  const uint32_t* dialogParamFlags;  // one word per dialog parameter
  int numInputPorts;
  SFcnPort* inputPorts;
  int numOutputPorts;
  SFcnPort* outputPorts;          // record 0 exists and is never touched by a chart
  void* hostExtension;            // only tested for being set
  SFcnHostRequestFn hostRequest;  // may be empty: then no request is sent
  void* hostContext;              // the host's own pointer for its request service

  // Model information the runtime reads.
  double time;             // current simulation time
  double sampleTimeValue;  // -1.0, 0.0 or a sample period
  double otherTime;        // the second time the output hook path compares with
  int simMode;             // SFcnSimMode
  int simSubMode;
  uint32_t modelInfoFlags;  // flags of the root structure's model information (bit 15)
  int outputFlag;           // the model-information flag of the output rule
  const char* path;         // the block's full path "model/.../block"

  // Results the host reads back.
  std::string errorStatus;          // empty: no error
  SFcnMethodSlots methods;          // installed by the wrapper at method 111
  SFcnRtwRecordEntry rtwRecord[8];  // code-generation record
  int rtwRecordCount;

  // For tests: one count of the accessor's asks per input port, or nullptr
  // (see ssCheckedInputPortSignal). Last, so that the members every step
  // reads keep their places.
  SFcnTakeCount* inputPortTakes;
};

// Shift and mask of the simulation-state setting in blockFlags.
constexpr uint32_t kSimStateSettingShift = 19;
constexpr uint32_t kSimStateSettingMask = 0xFu << kSimStateSettingShift;

// Accessors of the S-function wrapper.

// Address of input port k's signal; for an index outside the block's input
// ports or a port without a signal it records the error as the block's error
// status (unless one is set already: the hosts clear it before every method,
// so that is an earlier error of the same method) and yields nullptr; it does
// not end the method. The charts ask for every input at every output
// step, so the accessor is inline; only a refused access calls out, to the
// function that reports it.
//
// A count of the asks, for tests: while the block's inputPortTakes points at
// one count per input port, every call for an index within the block's input
// ports (numInputPorts, with port records present) adds one to that port's
// count before the signal is checked, so a port without a signal counts too;
// an index outside them counts nothing and touches no count. The counts wrap
// (unsigned): a test reads what a method took as the difference of the
// counts after and before it. With none set (the default; no host sets one
// but for a test) an ask only tests a pointer, which the compiler tests once
// for a chart's whole run of takes. The counts are kept apart from the port
// records: a count in each record, written on every ask, made the quiet step
// of a chart with many inputs measurably slower.
void ssReportInputPortSignalFault(SFcnBlock* block, int port);
[[gnu::always_inline]] inline const double* ssCheckedInputPortSignal(SFcnBlock* block, int port) {
  if (block != nullptr && port >= 0 && port < block->numInputPorts &&
      block->inputPorts != nullptr) {
    if (block->inputPortTakes != nullptr) [[unlikely]]
      ++block->inputPortTakes[port];
    const double* signal = block->inputPorts[port].signal;
    if (signal != nullptr) return signal;
  }
  ssReportInputPortSignalFault(block, port);
  return nullptr;
}
// The block handle: host request 21, 0.0 when the block has no request service.
double ssQueryBlockHandle(SFcnBlock* block);
// Adds a name/value pair to the block's code-generation record. Kind 1 takes one
// text value. An empty name or a null value sets the block's error status and
// returns 0; success returns 1.
int ssWriteRTWNameValuePair(SFcnBlock* block, int valueKind, const char* name, ...);
void ssSetErrorStatus(SFcnBlock* block, const char* message);

// The method-code switch behind mexFunction: a method call carries the block in
// plhs[1] and the method code as a double in prhs[3]; method 144 answers in
// plhs[0] and method 145 takes the state in prhs[4].
void sfun_dispatch_method(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// How a method call carries its block through a host-array slot.
inline SFcnBlock* sfun_block_from_slot(mxArray* slot) {
  return reinterpret_cast<SFcnBlock*>(slot);
}
inline mxArray* sfun_slot_from_block(SFcnBlock* block) {
  return reinterpret_cast<mxArray*>(block);
}
