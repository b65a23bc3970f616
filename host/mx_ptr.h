// Ownership of host arrays on the host side: an MxPtr destroys its array when it
// goes out of scope, so every array the host makes is accounted for on every path.
#pragma once

#include <memory>

#include "mex.h"

namespace zqhost {

struct MxDeleter {
  void operator()(mxArray* array) const { mxDestroyArray(array); }
};
using MxPtr = std::unique_ptr<mxArray, MxDeleter>;

}  // namespace zqhost
