#include "host_block.h"

#include <algorithm>
#include <cstring>

#include "block_registry.h"

namespace zqhost {

namespace {

void make_ports(const std::vector<int>& widths, std::vector<std::vector<double>>& buffers,
                std::vector<SFcnPort>& ports) {
  buffers.resize(widths.size());
  ports.resize(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) {
    const int width = std::max(widths[i], 0);
    buffers[i].assign(static_cast<size_t>(width), 0.0);
    ports[i].signal = width > 0 ? buffers[i].data() : nullptr;
    ports[i].width = width;
    ports[i].portFlags = 0;
  }
}

}  // namespace

HostBlock::HostBlock(const BlockShape& shape, BlockRegistry* registry)
    : path_(shape.path),
      modelName_(shape.modelName),
      specialization_(shape.path),
      chartNumber_(shape.chartNumber),
      registry_(registry) {
  std::vector<int> outputWidths;
  outputWidths.push_back(shape.outputPort0Width);
  outputWidths.insert(outputWidths.end(), shape.outputWidths.begin(), shape.outputWidths.end());
  make_ports(shape.inputWidths, inputs_, inputPorts_);
  make_ports(outputWidths, outputs_, outputPorts_);

  block_.numInputPorts = static_cast<int>(inputPorts_.size());
  block_.inputPorts = inputPorts_.empty() ? nullptr : inputPorts_.data();
  block_.numOutputPorts = static_cast<int>(outputPorts_.size());
  block_.outputPorts = outputPorts_.data();
  block_.hostRequest = shape.requestService ? &HostBlock::serve_request : nullptr;
  block_.hostContext = this;
  block_.path = path_.c_str();
  block_.sampleTimeValue = -1.0;
  block_.simMode = simModeNormal;
  set_sim_state_setting(3);

  if (registry_ != nullptr) {
    handle_ = registry_->next_handle();
    registry_->add(this);
  }
}

HostBlock::~HostBlock() {
  if (registry_ != nullptr) registry_->remove(this);
}

std::span<double> HostBlock::input(int port) {
  if (port < 0 || port >= num_inputs()) return {};
  return inputs_[static_cast<size_t>(port)];
}

std::span<double> HostBlock::output(int port) {
  if (port < 0 || port >= num_outputs()) return {};
  return outputs_[static_cast<size_t>(port)];
}

void HostBlock::set_input(int port, std::initializer_list<double> values) {
  std::span<double> buffer = input(port);
  std::copy_n(values.begin(), std::min(values.size(), buffer.size()), buffer.begin());
}

void HostBlock::set_handle(double handle) {
  if (registry_ != nullptr) registry_->remove(this);
  handle_ = handle;
  if (registry_ != nullptr) registry_->add(this);
}

void HostBlock::set_mode(int simMode, int simSubMode) {
  block_.simMode = simMode;
  block_.simSubMode = simSubMode;
}

void HostBlock::set_sim_state_setting(uint32_t setting) {
  block_.blockFlags = (block_.blockFlags & ~kSimStateSettingMask) |
                      ((setting << kSimStateSettingShift) & kSimStateSettingMask);
}

uint32_t HostBlock::sim_state_setting() const {
  return (block_.blockFlags & kSimStateSettingMask) >> kSimStateSettingShift;
}

void HostBlock::set_dialog_params(std::vector<uint32_t> flags) {
  dialogFlags_ = std::move(flags);
  block_.numDialogParams = static_cast<int32_t>(dialogFlags_.size());
  block_.dialogParamFlags = dialogFlags_.empty() ? nullptr : dialogFlags_.data();
}

void HostBlock::set_host_extension(bool present) {
  block_.hostExtension = present ? &extensionToken_ : nullptr;
}

void HostBlock::count_input_takes(bool on) {
  if (on) inputTakes_.assign(inputPorts_.size(), 0);
  block_.inputPortTakes = on && !inputTakes_.empty() ? inputTakes_.data() : nullptr;
}

void HostBlock::set_request_service(bool present) {
  block_.hostRequest = present ? &HostBlock::serve_request : nullptr;
}

std::vector<HostRequest> HostBlock::requests_of(int code) const {
  std::vector<HostRequest> found;
  for (const HostRequest& request : requests_) {
    if (request.code == code) found.push_back(request);
  }
  return found;
}

void HostBlock::set_request_answer(int code, int answer) {
  for (auto& entry : answers_) {
    if (entry.first == code) {
      entry.second = answer;
      return;
    }
  }
  answers_.emplace_back(code, answer);
}

int HostBlock::serve_request(SFcnBlock* block, int code, int intArg, void* ptrArg) {
  HostBlock* self = static_cast<HostBlock*>(block->hostContext);
  HostRequest request{code, intArg, ptrArg, -1};
  if (code == requestCode197 && ptrArg != nullptr) {
    request.byteValue = *static_cast<const unsigned char*>(ptrArg);
  }
  self->requests_.push_back(request);
  if (code == requestBlockHandle && ptrArg != nullptr) {
    // The double may sit at any address the sender chose: copy bytewise.
    std::memcpy(ptrArg, &self->handle_, sizeof self->handle_);
  }
  for (const auto& entry : self->answers_) {
    if (entry.first == code) return entry.second;
  }
  return 0;
}

}  // namespace zqhost
