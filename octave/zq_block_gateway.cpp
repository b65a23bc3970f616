// A test-only MEX gateway that stands in, inside GNU Octave, for the part of a
// simulation host that owns chart blocks: it keeps block records (the
// SFcnBlock the module sees, with its port buffers, identity and request
// service) by handle, answers the block questions that sfprivate.m passes on,
// and sends block methods to the module's mexFunction the way a host does
// (nlhs = -1, the block in plhs[1], the method code as a double in prhs[3];
// method 144 answers in plhs[0], method 145 takes the state in prhs[4]).
//
// Octave cannot call a MEX function with a negative left-hand count, so the
// gateway loads the module file itself (dlopen of the file Octave finds for
// "Zorvek_Quelsim1_sfun"; the dynamic loader hands back the copy Octave may
// already have loaded, so both share one module state). The gateway stays in
// memory once loaded (see pin_gateway), and so does the module.
//
// Usage from Octave (h is a block handle, a double):
//   h = zq_block_gateway('create', chart, inputWidths, outputWidths[, name])
//   zq_block_gateway('destroy', h)        terminates (107) a block that still
//                                         holds a chart instance, then drops it
//   n = zq_block_gateway('count')         number of block records
//   zq_block_gateway('destroy_all')
//   zq_block_gateway('set_input', h, port, values)
//   zq_block_gateway('set_output', h, port, values)   output port 0 included
//   v = zq_block_gateway('input', h, port)            column of the port's values
//   v = zq_block_gateway('output', h, port)
//   zq_block_gateway('set_time', h, t)
//   zq_block_gateway('set_identity', h, modelName, chartNumber)
//   zq_block_gateway('set_sim_state_setting', h, setting)
//   s = zq_block_gateway('status', h)     the block's error status after its last method
//   p = zq_block_gateway('path', h)
//   answer = zq_block_gateway('method', h, code[, state])
//       answer: what method 144 returned (0x0 double for every other method);
//       a method that left an error status raises it as an Octave error with
//       the identifier "zq_block_gateway:blockError"
//   [model, chart] = zq_block_gateway('machine_and_chart', h)
//   text = zq_block_gateway('specialization', h, flag)
//   tf = zq_block_gateway('has_block', h)
//   path = zq_block_gateway('module'[, path])   the module file in use (loads it)
//   [...] = zq_block_gateway('command', args...)
//       a command-line call of the module made from inside the gateway's own
//       call, so that what the module does to "its" MEX function (the lock)
//       falls on the gateway, as it does during the block methods
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mex.h"
#include "simstruc.h"

namespace {

using MexEntry = void (*)(int, mxArray*[], int, const mxArray*[]);

constexpr const char* kModuleFunction = "Zorvek_Quelsim1_sfun";
constexpr const char* kModelName = "Zorvek_Quelsim1";
constexpr const char* kBlockErrorId = "zq_block_gateway:blockError";
constexpr const char* kUsageId = "zq_block_gateway:usage";
// Output port 0 of every block holds this value; no chart may change it.
constexpr double kPort0Sentinel = -12345.5;
// The simulation-state setting under which the host allows methods 144 and 145.
constexpr uint32_t kSimStateAllowed = 3;
constexpr int kSetSimState = 145;
constexpr int kTerminate = 107;

struct GatewayBlock {
  SFcnBlock block{};
  double handle = 0.0;
  std::string path;
  std::string modelName = kModelName;
  double chartNumber = 0.0;
  std::vector<std::vector<double>> inputs;
  std::vector<std::vector<double>> outputs;  // port 0 included
  std::vector<SFcnPort> inputPorts;
  std::vector<SFcnPort> outputPorts;
  // Set once a terminate was sent on the way to dropping the record, so that
  // a terminate that failed is not sent again.
  bool terminateSent = false;
};

// Every record is reached through its handle; the module keeps the address of
// the SFcnBlock from start to terminate, so records never move.
std::map<double, std::unique_ptr<GatewayBlock>> g_blocks;
// Handles of blocks whose method is running now (the module may call back into
// the gateway through sfprivate.m while it works on one).
std::set<double> g_busy;
double g_next_handle = 1000.5;

void* g_module = nullptr;
MexEntry g_module_entry = nullptr;
std::string g_module_path;

[[noreturn]] void usage(const std::string& message) {
  mexErrMsgIdAndTxt(kUsageId, "%s", message.c_str());
  std::abort();  // not reached: mexErrMsgIdAndTxt leaves the call
}

std::string text_arg(const mxArray* value, const char* what) {
  if (value == nullptr || !mxIsChar(value)) usage(std::string(what) + " must be text.");
  char* chars = mxArrayToString(value);
  if (chars == nullptr) usage(std::string(what) + " must be a text row.");
  std::string text(chars);
  mxFree(chars);
  return text;
}

double scalar_arg(const mxArray* value, const char* what) {
  if (value == nullptr || !mxIsDouble(value) || mxIsComplex(value) || mxIsSparse(value) ||
      mxGetNumberOfElements(value) != 1) {
    usage(std::string(what) + " must be a real double scalar.");
  }
  return mxGetPr(value)[0];
}

int integer_arg(const mxArray* value, const char* what) {
  const double number = scalar_arg(value, what);
  if (!(number >= -2147483648.0 && number <= 2147483647.0) || std::trunc(number) != number) {
    usage(std::string(what) + " must be an integer.");
  }
  return static_cast<int>(number);
}

std::vector<int> widths_arg(const mxArray* value, const char* what) {
  if (value == nullptr || !mxIsDouble(value) || mxIsComplex(value) || mxIsSparse(value)) {
    usage(std::string(what) + " must be a real double vector.");
  }
  const size_t n = mxGetNumberOfElements(value);
  const double* data = mxGetPr(value);
  std::vector<int> widths;
  for (size_t i = 0; i < n; ++i) {
    const double w = data[i];
    if (!(w >= 0.0 && w <= 1048576.0) || std::trunc(w) != w) {
      usage(std::string(what) + " must hold port widths from 0 to 1048576.");
    }
    widths.push_back(static_cast<int>(w));
  }
  return widths;
}

void need_args(int nrhs, int wanted, const char* command) {
  if (nrhs != wanted) {
    usage(std::string(command) + " takes " + std::to_string(wanted - 1) + " arguments.");
  }
}

void need_args_between(int nrhs, int least, int most, const char* command) {
  if (nrhs < least || nrhs > most) {
    usage(std::string(command) + " takes " + std::to_string(least - 1) + " to " +
          std::to_string(most - 1) + " arguments.");
  }
}

// The record of a handle, or nullptr. Handles are finite numbers: a NaN key
// would compare equivalent to every key of the map and find some other block.
GatewayBlock* find_block(double handle) {
  if (!std::isfinite(handle)) return nullptr;
  auto found = g_blocks.find(handle);
  return found != g_blocks.end() ? found->second.get() : nullptr;
}

GatewayBlock& block_arg(const mxArray* value) {
  GatewayBlock* record = find_block(scalar_arg(value, "a block handle"));
  if (record == nullptr) usage("no block has that handle.");
  return *record;
}

// The host-request service: request 21 answers the block handle through the
// pointer argument; every other request is acknowledged with 0.
int serve_request(SFcnBlock* block, int code, int intArg, void* ptrArg) {
  const GatewayBlock* owner = static_cast<const GatewayBlock*>(block->hostContext);
  if (code == requestBlockHandle && ptrArg != nullptr && owner != nullptr) {
    // The sender chooses where the double lives: copy it bytewise.
    std::memcpy(ptrArg, &owner->handle, sizeof owner->handle);
  }
  return 0;
}

void make_ports(const std::vector<int>& widths, std::vector<std::vector<double>>& buffers,
                std::vector<SFcnPort>& ports) {
  buffers.resize(widths.size());
  ports.resize(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) {
    buffers[i].assign(static_cast<size_t>(widths[i]), 0.0);
    ports[i].signal = widths[i] > 0 ? buffers[i].data() : nullptr;
    ports[i].width = widths[i];
    ports[i].portFlags = 0;
  }
}

void set_sim_state_setting(SFcnBlock& block, uint32_t setting) {
  block.blockFlags = (block.blockFlags & ~kSimStateSettingMask) |
                     ((setting << kSimStateSettingShift) & kSimStateSettingMask);
}

// Loads the module file (once); an explicit path is used as given, otherwise
// the file Octave finds for the module's function name.
void load_module(const std::string& explicitPath) {
  if (g_module_entry != nullptr) {
    if (!explicitPath.empty() && explicitPath != g_module_path) {
      usage("the module is already loaded from " + g_module_path + ".");
    }
    return;
  }
  std::string path = explicitPath;
  if (path.empty()) {
    mxArray* name = mxCreateString(kModuleFunction);
    mxArray* found = nullptr;
    mexCallMATLAB(1, &found, 1, &name, "which");
    mxDestroyArray(name);
    if (found != nullptr && mxIsChar(found)) {
      char* chars = mxArrayToString(found);
      if (chars != nullptr) path = chars;
      mxFree(chars);
    }
    mxDestroyArray(found);
    if (path.empty()) usage(std::string(kModuleFunction) + " is not on Octave's path.");
  }
  void* module = dlopen(path.c_str(), RTLD_NOW);
  if (module == nullptr) {
    const char* why = dlerror();
    usage("cannot load " + path + ": " + (why != nullptr ? why : "unknown error"));
  }
  void* entry = dlsym(module, "mexFunction");
  if (entry == nullptr) {
    dlclose(module);
    usage(path + " has no mexFunction.");
  }
  g_module = module;
  g_module_entry = reinterpret_cast<MexEntry>(entry);
  g_module_path = path;
}

// Keeps the gateway's code and block records in memory for the rest of the
// process: the module holds the address of every started block and calls its
// request service, so a "clear zq_block_gateway" must not unload them. Loaded
// again, the gateway finds its records as they were.
void pin_gateway() {
  static bool pinned = false;
  if (pinned) return;
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&serve_request), &self) != 0 && self.dli_fname != nullptr &&
      dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr) {
    pinned = true;
  }
}

// Marks a block busy for the duration of one method call, on every way out
// (a MATLAB error of the module leaves the gateway as a C++ exception).
class BusyScope {
 public:
  explicit BusyScope(double handle) : handle_(handle) { g_busy.insert(handle_); }
  ~BusyScope() { g_busy.erase(handle_); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  double handle_;
};

void refuse_if_busy(const GatewayBlock& record, const char* command) {
  if (g_busy.count(record.handle) != 0) {
    usage(std::string(command) + ": the block is running a method.");
  }
}

// Sends one method to the module. Returns what it left in plhs[0] (the state
// of method 144), or nullptr.
mxArray* send_method(GatewayBlock& record, int method, const mxArray* state) {
  load_module("");
  SFcnBlock& block = record.block;
  block.errorStatus.clear();
  mxArray* time = mxCreateDoubleMatrix(0, 0, mxREAL);
  mxArray* states = mxCreateDoubleMatrix(0, 0, mxREAL);
  mxArray* inputs = mxCreateDoubleMatrix(0, 0, mxREAL);
  mxArray* code = mxCreateDoubleScalar(static_cast<double>(method));
  const mxArray* prhs[5] = {time, states, inputs, code, state};
  mxArray* plhs[2] = {nullptr, sfun_slot_from_block(&block)};
  const int nrhs = (method == kSetSimState && state != nullptr) ? 5 : 4;
  {
    BusyScope busy(record.handle);
    g_module_entry(-1, plhs, nrhs, prhs);
  }
  mxDestroyArray(time);
  mxDestroyArray(states);
  mxDestroyArray(inputs);
  mxDestroyArray(code);
  return plhs[0];
}

mxArray* column_of(const std::vector<double>& values) {
  mxArray* column = mxCreateDoubleMatrix(static_cast<mwSize>(values.size()), 1, mxREAL);
  if (!values.empty()) std::memcpy(mxGetPr(column), values.data(), values.size() * sizeof(double));
  return column;
}

std::vector<double>& port_buffer(std::vector<std::vector<double>>& ports, const mxArray* index,
                                 const char* what) {
  const int port = integer_arg(index, what);
  if (port < 0 || static_cast<size_t>(port) >= ports.size()) {
    usage(std::string(what) + " " + std::to_string(port) + " does not exist.");
  }
  return ports[static_cast<size_t>(port)];
}

void fill_port(std::vector<double>& buffer, const mxArray* values) {
  if (values == nullptr || !mxIsDouble(values) || mxIsComplex(values) || mxIsSparse(values)) {
    usage("port values must be real doubles.");
  }
  if (mxGetNumberOfElements(values) != buffer.size()) {
    usage("the port takes " + std::to_string(buffer.size()) + " values.");
  }
  if (!buffer.empty()) std::memcpy(buffer.data(), mxGetPr(values), buffer.size() * sizeof(double));
}

void cmd_create(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args_between(nrhs, 4, 5, "create");
  // An integer, so that the default block name can spell it (set_identity
  // takes any double later).
  const int chart = integer_arg(prhs[1], "the chart number");
  const std::vector<int> inputWidths = widths_arg(prhs[2], "the input widths");
  std::vector<int> outputWidths = widths_arg(prhs[3], "the output widths");
  std::string name = nrhs == 5 ? text_arg(prhs[4], "the block name") : "";
  if (name.empty()) name = "Chart" + std::to_string(chart);

  auto record = std::make_unique<GatewayBlock>();
  record->handle = g_next_handle;
  record->path = std::string(kModelName) + "/" + name;
  record->chartNumber = chart;
  outputWidths.insert(outputWidths.begin(), 1);
  make_ports(inputWidths, record->inputs, record->inputPorts);
  make_ports(outputWidths, record->outputs, record->outputPorts);
  record->outputs[0][0] = kPort0Sentinel;

  SFcnBlock& block = record->block;
  block.numInputPorts = static_cast<int>(record->inputPorts.size());
  block.inputPorts = record->inputPorts.empty() ? nullptr : record->inputPorts.data();
  block.numOutputPorts = static_cast<int>(record->outputPorts.size());
  block.outputPorts = record->outputPorts.data();
  block.hostRequest = serve_request;
  block.hostContext = record.get();
  block.path = record->path.c_str();
  block.sampleTimeValue = -1.0;
  block.simMode = simModeNormal;
  set_sim_state_setting(block, kSimStateAllowed);

  const double handle = record->handle;
  g_blocks.emplace(handle, std::move(record));
  g_next_handle += 1.0;
  plhs[0] = mxCreateDoubleScalar(handle);
}

void destroy(GatewayBlock& record) {
  refuse_if_busy(record, "destroy");
  const double handle = record.handle;
  if (record.block.userData != nullptr && !record.terminateSent) {
    // The module still holds the block's address: let it free its instance.
    record.terminateSent = true;
    mxArray* answer = send_method(record, kTerminate, nullptr);
    mxDestroyArray(answer);
  }
  g_blocks.erase(handle);
}

void cmd_destroy(int nrhs, const mxArray* prhs[]) {
  need_args(nrhs, 2, "destroy");
  destroy(block_arg(prhs[1]));
}

void cmd_destroy_all(int nrhs) {
  need_args(nrhs, 1, "destroy_all");
  while (!g_blocks.empty()) destroy(*g_blocks.begin()->second);
}

void cmd_method(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args_between(nrhs, 3, 4, "method");
  GatewayBlock& record = block_arg(prhs[1]);
  refuse_if_busy(record, "method");
  const int method = integer_arg(prhs[2], "the method code");
  const mxArray* state = nrhs == 4 ? prhs[3] : nullptr;
  mxArray* answer = send_method(record, method, state);
  const std::string status = record.block.errorStatus;
  if (!status.empty()) {
    mxDestroyArray(answer);
    mexErrMsgIdAndTxt(kBlockErrorId, "%s", status.c_str());
    return;
  }
  plhs[0] = answer != nullptr ? answer : mxCreateDoubleMatrix(0, 0, mxREAL);
}

void cmd_machine_and_chart(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args(nrhs, 2, "machine_and_chart");
  const GatewayBlock& record = block_arg(prhs[1]);
  plhs[0] = mxCreateString(record.modelName.c_str());
  if (nlhs >= 2) plhs[1] = mxCreateDoubleScalar(record.chartNumber);
}

void cmd_specialization(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args(nrhs, 3, "specialization");
  const GatewayBlock& record = block_arg(prhs[1]);
  scalar_arg(prhs[2], "the specialization flag");
  plhs[0] = mxCreateString(record.path.c_str());
}

void cmd_has_block(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args(nrhs, 2, "has_block");
  const mxArray* value = prhs[1];
  bool known = false;
  if (value != nullptr && mxIsDouble(value) && !mxIsComplex(value) && !mxIsSparse(value) &&
      mxGetNumberOfElements(value) == 1) {
    known = find_block(mxGetPr(value)[0]) != nullptr;
  }
  plhs[0] = mxCreateLogicalScalar(known);
}

void cmd_ports(const std::string& command, int nlhs, mxArray* plhs[], int nrhs,
               const mxArray* prhs[]) {
  const bool setter = command == "set_input" || command == "set_output";
  need_args(nrhs, setter ? 4 : 3, command.c_str());
  GatewayBlock& record = block_arg(prhs[1]);
  const bool input = command == "input" || command == "set_input";
  std::vector<double>& buffer = port_buffer(input ? record.inputs : record.outputs, prhs[2],
                                            input ? "input port" : "output port");
  if (setter) {
    refuse_if_busy(record, command.c_str());
    fill_port(buffer, prhs[3]);
  } else {
    plhs[0] = column_of(buffer);
  }
}

void cmd_set_identity(int nrhs, const mxArray* prhs[]) {
  need_args(nrhs, 4, "set_identity");
  GatewayBlock& record = block_arg(prhs[1]);
  refuse_if_busy(record, "set_identity");
  record.modelName = text_arg(prhs[2], "the model name");
  record.chartNumber = scalar_arg(prhs[3], "the chart number");
}

void cmd_module(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  need_args_between(nrhs, 1, 2, "module");
  load_module(nrhs == 2 ? text_arg(prhs[1], "the module path") : "");
  plhs[0] = mxCreateString(g_module_path.c_str());
}

void cmd_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  load_module("");
  g_module_entry(nlhs, plhs, nrhs - 1, prhs + 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[],
                                                                   int nrhs,
                                                                   const mxArray* prhs[]) {
  pin_gateway();
  if (nrhs < 1) usage("the first argument must name a command.");
  const std::string command = text_arg(prhs[0], "the command");
  if (command == "create") {
    cmd_create(nlhs, plhs, nrhs, prhs);
  } else if (command == "destroy") {
    cmd_destroy(nrhs, prhs);
  } else if (command == "destroy_all") {
    cmd_destroy_all(nrhs);
  } else if (command == "count") {
    need_args(nrhs, 1, "count");
    plhs[0] = mxCreateDoubleScalar(static_cast<double>(g_blocks.size()));
  } else if (command == "method") {
    cmd_method(nlhs, plhs, nrhs, prhs);
  } else if (command == "input" || command == "output" || command == "set_input" ||
             command == "set_output") {
    cmd_ports(command, nlhs, plhs, nrhs, prhs);
  } else if (command == "set_time") {
    need_args(nrhs, 3, "set_time");
    GatewayBlock& record = block_arg(prhs[1]);
    refuse_if_busy(record, "set_time");
    record.block.time = scalar_arg(prhs[2], "the time");
  } else if (command == "set_identity") {
    cmd_set_identity(nrhs, prhs);
  } else if (command == "set_sim_state_setting") {
    need_args(nrhs, 3, "set_sim_state_setting");
    GatewayBlock& record = block_arg(prhs[1]);
    const int setting = integer_arg(prhs[2], "the simulation-state setting");
    if (setting < 0 || setting > 15) usage("the simulation-state setting takes 4 bits.");
    set_sim_state_setting(record.block, static_cast<uint32_t>(setting));
  } else if (command == "status") {
    need_args(nrhs, 2, "status");
    plhs[0] = mxCreateString(block_arg(prhs[1]).block.errorStatus.c_str());
  } else if (command == "path") {
    need_args(nrhs, 2, "path");
    plhs[0] = mxCreateString(block_arg(prhs[1]).path.c_str());
  } else if (command == "machine_and_chart") {
    cmd_machine_and_chart(nlhs, plhs, nrhs, prhs);
  } else if (command == "specialization") {
    cmd_specialization(nlhs, plhs, nrhs, prhs);
  } else if (command == "has_block") {
    cmd_has_block(nlhs, plhs, nrhs, prhs);
  } else if (command == "command") {
    cmd_command(nlhs, plhs, nrhs, prhs);
  } else if (command == "module") {
    cmd_module(nlhs, plhs, nrhs, prhs);
  } else {
    usage("unknown command '" + command + "'.");
  }
}
