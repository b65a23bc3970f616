// Scalar functions of the host math library, on the C++ library's own.
#include "mathutil.h"

#include <cmath>

double muDoubleScalarAtan2(double y, double x) {
  return std::atan2(y, x);
}

double muDoubleScalarSin(double x) {
  return std::sin(x);
}

double muDoubleScalarCos(double x) {
  return std::cos(x);
}
