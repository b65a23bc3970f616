// A block record of the embedded host: the SFcnBlock the module sees, with its
// port buffers, identity (path, handle, model name and chart number that
// "sfprivate" reports), modes and flags, and a host-request service that
// records every request.
//
// Ports: input ports 0..n-1 and output ports 0..m (output port 0 included, with
// a buffer of its own that no chart may touch). A width of 0 gives a port
// without a signal (signal nullptr). Buffers start as 0.0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "simstruc.h"

namespace zqhost {

class BlockRegistry;

struct BlockShape {
  std::string path = "Zorvek_Quelsim1/Chart";
  std::vector<int> inputWidths;   // input ports 0..n-1
  std::vector<int> outputWidths;  // output ports 1..m; port 0 is added below
  int outputPort0Width = 1;
  std::string modelName = "Zorvek_Quelsim1";
  double chartNumber = 0.0;  // what "get_machine_and_chart_file_number" answers
  bool requestService = true;
};

// One request the block sent to the host.
struct HostRequest {
  int code;
  int intArg;
  const void* ptrArg;  // as passed (may point to the sender's stack: compare only)
  int byteValue;       // request 197: the byte ptrArg pointed to; otherwise -1
};

class HostBlock {
 public:
  // registry may be null: then "sfprivate" knows nothing of the block.
  explicit HostBlock(const BlockShape& shape, BlockRegistry* registry = nullptr);
  ~HostBlock();
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  SFcnBlock* sfcn() { return &block_; }
  const SFcnBlock* sfcn() const { return &block_; }

  // Port buffers (empty span for a port without a signal).
  int num_inputs() const { return static_cast<int>(inputs_.size()); }
  int num_outputs() const { return static_cast<int>(outputs_.size()); }  // port 0 included
  std::span<double> input(int port);
  std::span<double> output(int port);
  // Copies values into the port's buffer from its start; values beyond its
  // width are ignored.
  void set_input(int port, std::initializer_list<double> values);

  // Identity.
  const std::string& path() const { return path_; }
  double handle() const { return handle_; }
  void set_handle(double handle);  // re-registers under the new handle
  const std::string& model_name() const { return modelName_; }
  void set_model_name(std::string name) { modelName_ = std::move(name); }
  double chart_number() const { return chartNumber_; }
  void set_chart_number(double number) { chartNumber_ = number; }
  // What "get_sfun_block_specialization" answers; the path by default.
  const std::string& specialization() const { return specialization_; }
  void set_specialization(std::string text) { specialization_ = std::move(text); }

  // Modes and flags.
  void set_mode(int simMode, int simSubMode);
  // The four-bit simulation-state setting in blockFlags (3 on a new block).
  void set_sim_state_setting(uint32_t setting);
  uint32_t sim_state_setting() const;
  void set_dialog_params(std::vector<uint32_t> flags);
  void set_host_extension(bool present);
  void set_request_service(bool present);

  // For tests: the wrapper's accessor counts its asks for each input port's
  // signal while counting is on (off on a new block); turning it on starts
  // every count at 0, turning it off keeps the counts as they are.
  void count_input_takes(bool on);
  std::span<const SFcnTakeCount> input_takes() const { return inputTakes_; }

  // Requests received, in order; the answer the service gives to one code
  // (default 0; request 21 also writes the handle through its pointer).
  const std::vector<HostRequest>& requests() const { return requests_; }
  std::vector<HostRequest> requests_of(int code) const;
  void clear_requests() { requests_.clear(); }
  void set_request_answer(int code, int answer);

 private:
  friend class BlockRegistry;
  static int serve_request(SFcnBlock* block, int code, int intArg, void* ptrArg);

  SFcnBlock block_{};
  std::string path_;
  std::string modelName_;
  std::string specialization_;
  double chartNumber_ = 0.0;
  double handle_ = 0.0;
  BlockRegistry* registry_ = nullptr;
  std::vector<std::vector<double>> inputs_;
  std::vector<std::vector<double>> outputs_;
  std::vector<SFcnPort> inputPorts_;
  std::vector<SFcnPort> outputPorts_;
  std::vector<SFcnTakeCount> inputTakes_;  // one count per input port while counting
  std::vector<uint32_t> dialogFlags_;
  std::vector<HostRequest> requests_;
  std::vector<std::pair<int, int>> answers_;
  int extensionToken_ = 0;
};

}  // namespace zqhost
