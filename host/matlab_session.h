// The MATLAB session of the embedded host: the functions the module calls by
// name through mexCallMATLAB and the "base", "caller" and "global" workspaces.
//
// A new session serves "sfprivate" (block specialization, model name and chart
// number of a block handle, simulation-state conversions) and "sf" ("mxDecode",
// "Private" optimization-information calls, "RegisterMachineParentedDataDwork").
// A test can add or replace whole functions, or replace one sub-command (the
// first text argument) of a function. Every call is recorded with its
// arguments as text.
//
// Install it with zqmx::set_session (or the ScopedSession of the tests). The
// session owns every array it holds and destroys them when cleared or destroyed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "block_registry.h"
#include "mx_host.h"
#include "rtw_info_service.h"

namespace zqhost {

// One call of a session function: its name, nlhs and each argument as
// value_text shows it.
struct RecordedCall {
  std::string function;
  int nlhs;
  std::vector<std::string> args;
};

class MatlabSession : public zqmx::Session {
 public:
  MatlabSession();
  ~MatlabSession() override;
  MatlabSession(const MatlabSession&) = delete;
  MatlabSession& operator=(const MatlabSession&) = delete;

  // zqmx::Session.
  bool has_function(const std::string& name) const override;
  void call_function(const std::string& name, int nlhs, mxArray* plhs[], int nrhs,
                     mxArray* prhs[]) override;
  bool put_variable(const std::string& workspace, const std::string& name,
                    const mxArray* value) override;
  const mxArray* get_variable(const std::string& workspace, const std::string& name) const override;

  // Adds or replaces a function; remove_function takes it away.
  void set_function(const std::string& name, zqmx::MatlabFunction function);
  void remove_function(const std::string& name);
  // Replaces the sub-command of a function whose first argument is the text
  // `subcommand` (e.g. "sfprivate", "chart_simctx_high2raw"); the replacement
  // receives the full argument list. An empty function removes the replacement.
  void set_subcommand(const std::string& function, const std::string& subcommand,
                      zqmx::MatlabFunction replacement);

  // Names in a workspace, in the order of their first put.
  std::vector<std::string> variable_names(const std::string& workspace) const;
  void clear_workspace(const std::string& workspace);
  void clear_workspaces();

  // Calls made so far (the record keeps the most recent kMaxRecordedCalls).
  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<RecordedCall> calls_of(const std::string& function) const;
  void clear_calls() { calls_.clear(); }
  static constexpr size_t kMaxRecordedCalls = 100000;

  BlockRegistry& blocks() { return blocks_; }
  RtwInfoService& rtw_info() { return rtw_info_; }

 private:
  struct Workspace {
    std::map<std::string, mxArray*> values;
    std::vector<std::string> order;
  };
  Workspace* find_workspace(const std::string& name);
  const Workspace* find_workspace(const std::string& name) const;
  void record(const std::string& name, int nlhs, int nrhs, mxArray* prhs[]);

  BlockRegistry blocks_;
  RtwInfoService rtw_info_;
  std::map<std::string, zqmx::MatlabFunction> functions_;
  std::map<std::pair<std::string, std::string>, zqmx::MatlabFunction> subcommands_;
  Workspace base_, caller_, global_;
  std::vector<RecordedCall> calls_;
};

// Ready-made functions for tests: one that raises a MATLAB error with `message`,
// and one that answers every call with duplicates of `value` (taken over; nlhs
// results, each a duplicate).
zqmx::MatlabFunction failing_function(std::string message);
zqmx::MatlabFunction answering_function(mxArray* value);

}  // namespace zqhost
