// The MATLAB side of the module's code-generation optimization information:
// "sf" "Private" "preload_infomatman_for_rtw_optimization_info" and
// "rtw_optimization_info", and "sf" "RegisterMachineParentedDataDwork".
//
// The information array that the preload returns is a 1x1 struct with the
// fields "machineName" and "mainMachineName" (the two names it was given).
// "rtw_optimization_info"(info, N, checksum, name) answers from a table of
// answers by name, for every chart or for one chart number. A new service holds
// these answers: "chart_inlinable" 1, "RTWCG" 1,
// "gatewayCannotBeInlinedMultipleTimes" 0, and an empty 0x0 double for
// "expressionable_inputs", "reusable_outputs", "dworkInfo", "machineDataVarInfo"
// and the action "updateBuildInfo". Any other name, or a name whose answers were
// cleared, is a MATLAB error. Every call is recorded; a call name can be made to
// fail with a MATLAB error.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mx_host.h"

namespace zqhost {

struct RtwInfoCall {
  std::string name;  // property, action, "preload_infomatman_for_rtw_optimization_info"
                     // or "RegisterMachineParentedDataDwork"
  std::vector<std::string> args;  // every argument after the name, as value_text shows it
  std::string infoMachine;        // "machineName" of the information argument, if it has one
  double chartNumber;             // the N argument of "rtw_optimization_info"; NaN otherwise
  std::string checksum;           // its checksum argument; empty otherwise
};

class RtwInfoService {
 public:
  static constexpr double kAnyChart = -1.0;

  RtwInfoService();
  ~RtwInfoService();
  RtwInfoService(const RtwInfoService&) = delete;
  RtwInfoService& operator=(const RtwInfoService&) = delete;

  // Sets the answer for name (for chart number `chart`, or every chart); the
  // service takes the array over. A chart's own answer wins over kAnyChart.
  void set_answer(const std::string& name, mxArray* answer, double chart = kAnyChart);
  void set_answer(const std::string& name, double value, double chart = kAnyChart);
  void set_answer_row(const std::string& name, const std::vector<double>& values,
                      double chart = kAnyChart);
  void clear_answers();  // defaults included

  // Every later call of `name` raises a MATLAB error with `message`.
  void fail(const std::string& name,
            std::string message = "Simulated failure of the optimization information.");
  void clear_failures() { failures_.clear(); }

  const std::vector<RtwInfoCall>& calls() const { return calls_; }
  std::vector<RtwInfoCall> calls_of(const std::string& name) const;
  void clear_calls() { calls_.clear(); }

  // The functions behind "sf"; prhs[0] is "Private" (first two) or
  // "RegisterMachineParentedDataDwork".
  void preload(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]);
  void query(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]);
  void register_dwork(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]);

 private:
  void check_failure(const std::string& name) const;
  const mxArray* find_answer(const std::string& name, double chart) const;

  // Keyed by name and the bits of the chart number.
  std::map<std::pair<std::string, uint64_t>, mxArray*> answers_;
  std::map<std::string, std::string> failures_;
  std::vector<RtwInfoCall> calls_;
};

}  // namespace zqhost
