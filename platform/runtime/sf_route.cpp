// The runtime's method router: asks MATLAB which model and chart a block runs
// and hands the method to that model's registry dispatcher.
#include <cmath>
#include <cstring>

#include "sf_machine.h"
#include "sf_route_arrays.h"
#include "sf_runtime.h"

namespace {

using sf_route::OwnedArrays;

// The model name is read into a buffer of this size; its last byte is forced
// to zero.
constexpr size_t kMachineNameBuffer = 1000;
// A path part this long or longer is quoted by its last characters only.
constexpr size_t kQuotedPathLimit = 900;

// The chart file number MATLAB answered, truncated toward zero. A value that
// is no number, is infinite or lies outside the int range names no chart and
// becomes 0 (converting it would be undefined).
int chart_number_from(const mxArray* answer) {
  if (answer == nullptr || !(mxIsNumeric(answer) || mxIsLogical(answer)) ||
      mxGetNumberOfElements(answer) == 0) {
    return 0;
  }
  const double value = mxGetScalar(answer);
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
  return static_cast<int>(std::trunc(value));
}

std::string block_specialization(double handle, int flag) {
  OwnedArrays args;
  args.add(mxCreateString("get_sfun_block_specialization"));
  args.add(mxCreateDoubleScalar(handle));
  args.add(mxCreateDoubleScalar(static_cast<double>(flag)));
  OwnedArrays results;
  mxArray* answer[1] = {nullptr};
  const int status = sf_call_matlab_trapped(1, answer, args.size(), args.data(), "sfprivate");
  results.add(answer[0]);
  if (status != 0 || answer[0] == nullptr) {
    sf_raise_error("Stateflow Internal Error: \nError calling get_sfun_block_specialization.\n");
  }
  return sf_route::array_text(answer[0]);
}

void machine_and_chart(double handle, char (&machineName)[kMachineNameBuffer], int& chartNumber) {
  OwnedArrays args;
  args.add(mxCreateString("get_machine_and_chart_file_number"));
  args.add(mxCreateDoubleScalar(handle));
  OwnedArrays results;
  mxArray* answer[2] = {nullptr, nullptr};
  const int status = sf_call_matlab_trapped(2, answer, args.size(), args.data(), "sfprivate");
  results.add(answer[0]);
  results.add(answer[1]);
  if (status != 0 || answer[0] == nullptr || answer[1] == nullptr) {
    sf_raise_error(
        "Stateflow Internal Error: \nError calling get_machine_and_chart_file_number.\n");
  }
  machineName[0] = '\0';
  if (mxIsChar(answer[0])) mxGetString(answer[0], machineName, kMachineNameBuffer);
  machineName[kMachineNameBuffer - 1] = '\0';
  chartNumber = chart_number_from(answer[1]);
}

[[noreturn]] void raise_chart_not_present(const SFcnBlock* block) {
  // The chart is named by the block's path without its model part.
  const char* path = block->path != nullptr ? block->path : "";
  const char* slash = std::strchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const size_t length = std::strlen(name);
  if (length >= kQuotedPathLimit) {
    sf_raise_error(
        "The chart name ...%s is not present in the compiled state machine. Cannot continue "
        "simulation.",
        name + (length - kQuotedPathLimit));
  }
  sf_raise_error(
      "The chart name %s is not present in the compiled state machine. Cannot continue "
      "simulation.",
      name);
}

}  // namespace

void sf_route_method_to_chart(SFcnBlock* block, int method, int flag) {
  const double handle = ssQueryBlockHandle(block);
  const std::string specialization = block_specialization(handle, flag);
  char machineName[kMachineNameBuffer];
  int chartNumber = 0;
  machine_and_chart(handle, machineName, chartNumber);
  if (machine_registry_dispatcher(block, machineName, chartNumber, specialization.c_str(), method,
                                  nullptr) == 0) {
    raise_chart_not_present(block);
  }
}
