#include "matlab_session.h"

#include <algorithm>
#include <memory>

#include "mx_ptr.h"
#include "session_functions.h"
#include "value_text.h"

namespace zqhost {

MatlabSession::MatlabSession() {
  functions_["sfprivate"] = make_sfprivate_function(*this);
  functions_["sf"] = make_sf_function(*this);
}

MatlabSession::~MatlabSession() {
  // Functions may hold arrays of their own (answering_function): drop them too.
  subcommands_.clear();
  functions_.clear();
  clear_workspaces();
}

bool MatlabSession::has_function(const std::string& name) const {
  return functions_.count(name) != 0;
}

void MatlabSession::record(const std::string& name, int nlhs, int nrhs, mxArray* prhs[]) {
  if (calls_.size() >= kMaxRecordedCalls) calls_.erase(calls_.begin());
  RecordedCall call{name, nlhs, {}};
  for (int i = 0; i < nrhs; ++i) call.args.push_back(value_text(prhs[i]));
  calls_.push_back(std::move(call));
}

void MatlabSession::call_function(const std::string& name, int nlhs, mxArray* plhs[], int nrhs,
                                  mxArray* prhs[]) {
  record(name, nlhs, nrhs, prhs);
  auto function = functions_.find(name);
  if (function == functions_.end()) {
    const std::string message = "Undefined function '" + name + "'.";
    mexErrMsgTxt(message.c_str());
  }
  if (nrhs >= 1 && prhs[0] != nullptr && mxIsChar(prhs[0]) && !subcommands_.empty()) {
    auto replaced = subcommands_.find({name, char_text(prhs[0])});
    if (replaced != subcommands_.end()) {
      // A copy: the replacement may replace itself while it runs.
      zqmx::MatlabFunction run = replaced->second;
      run(nlhs, plhs, nrhs, prhs);
      return;
    }
  }
  zqmx::MatlabFunction run = function->second;
  run(nlhs, plhs, nrhs, prhs);
}

MatlabSession::Workspace* MatlabSession::find_workspace(const std::string& name) {
  if (name == "base") return &base_;
  if (name == "caller") return &caller_;
  if (name == "global") return &global_;
  return nullptr;
}

const MatlabSession::Workspace* MatlabSession::find_workspace(const std::string& name) const {
  return const_cast<MatlabSession*>(this)->find_workspace(name);
}

bool MatlabSession::put_variable(const std::string& workspace, const std::string& name,
                                 const mxArray* value) {
  Workspace* space = find_workspace(workspace);
  if (space == nullptr || value == nullptr || name.empty()) return false;
  mxArray* copy = mxDuplicateArray(value);
  auto [it, inserted] = space->values.emplace(name, copy);
  if (inserted) {
    space->order.push_back(name);
  } else {
    mxDestroyArray(it->second);
    it->second = copy;
  }
  return true;
}

const mxArray* MatlabSession::get_variable(const std::string& workspace,
                                           const std::string& name) const {
  const Workspace* space = find_workspace(workspace);
  if (space == nullptr) return nullptr;
  auto it = space->values.find(name);
  return it == space->values.end() ? nullptr : it->second;
}

void MatlabSession::set_function(const std::string& name, zqmx::MatlabFunction function) {
  functions_[name] = std::move(function);
}

void MatlabSession::remove_function(const std::string& name) {
  functions_.erase(name);
}

void MatlabSession::set_subcommand(const std::string& function, const std::string& subcommand,
                                   zqmx::MatlabFunction replacement) {
  if (replacement) {
    subcommands_[{function, subcommand}] = std::move(replacement);
  } else {
    subcommands_.erase({function, subcommand});
  }
}

std::vector<std::string> MatlabSession::variable_names(const std::string& workspace) const {
  const Workspace* space = find_workspace(workspace);
  return space == nullptr ? std::vector<std::string>{} : space->order;
}

void MatlabSession::clear_workspace(const std::string& workspace) {
  Workspace* space = find_workspace(workspace);
  if (space == nullptr) return;
  for (auto& entry : space->values) mxDestroyArray(entry.second);
  space->values.clear();
  space->order.clear();
}

void MatlabSession::clear_workspaces() {
  for (const char* name : {"base", "caller", "global"}) clear_workspace(name);
}

std::vector<RecordedCall> MatlabSession::calls_of(const std::string& function) const {
  std::vector<RecordedCall> found;
  for (const RecordedCall& call : calls_) {
    if (call.function == function) found.push_back(call);
  }
  return found;
}

zqmx::MatlabFunction failing_function(std::string message) {
  return [message](int, mxArray*[], int, mxArray*[]) { mexErrMsgTxt(message.c_str()); };
}

zqmx::MatlabFunction answering_function(mxArray* value) {
  std::shared_ptr<mxArray> held(value, MxDeleter());
  return [held](int nlhs, mxArray* plhs[], int, mxArray*[]) {
    for (int i = 0; i < nlhs; ++i) plhs[i] = held ? mxDuplicateArray(held.get()) : nullptr;
  };
}

}  // namespace zqhost
