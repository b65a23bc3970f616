// Argument readers of the model's command-line commands.
#include "command_arguments.h"

#include <climits>
#include <cmath>

namespace zq_commands {

bool is_text(const mxArray* argument) {
  return argument != nullptr && mxIsChar(argument);
}

int chart_number_argument(const mxArray* argument) {
  // A cell, a struct or another non-numeric class has no first value that every
  // host reads alike (a host may raise an error): it names no chart. A text's
  // first value is its first character code.
  if (argument == nullptr ||
      !(mxIsNumeric(argument) || mxIsLogical(argument) || mxIsChar(argument))) {
    return 0;
  }
  // An empty array has no first element and names no chart. It is not read:
  // a host may refuse to read an empty array as a scalar and raise an error of
  // its own, where a chart number that names no chart must give the empty answer.
  if (mxIsEmpty(argument)) return 0;
  const double value = mxGetScalar(argument);
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(value);
  if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(whole);
}

}  // namespace zq_commands
