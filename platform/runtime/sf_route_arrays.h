// Host arrays the runtime makes for one MATLAB call (its arguments and the
// results it gets back): owned here and destroyed on every way out, so that a
// call that fails and raises an error leaves none behind.
#pragma once

#include <cstddef>
#include <string>

#include "mex.h"

namespace sf_route {

class OwnedArrays {
 public:
  static constexpr int kCapacity = 8;

  OwnedArrays() = default;
  ~OwnedArrays() {
    for (int i = 0; i < count_; ++i) mxDestroyArray(arrays_[i]);
  }
  OwnedArrays(const OwnedArrays&) = delete;
  OwnedArrays& operator=(const OwnedArrays&) = delete;

  // Takes over array (a null array is kept as null).
  mxArray* add(mxArray* array) {
    if (count_ == kCapacity) {
      mxDestroyArray(array);
      return nullptr;
    }
    arrays_[count_++] = array;
    return array;
  }
  int size() const { return count_; }
  mxArray** data() { return arrays_; }
  mxArray* operator[](int i) const { return arrays_[i]; }

 private:
  mxArray* arrays_[kCapacity] = {};
  int count_ = 0;
};

// The text of a char array ("" for anything else).
inline std::string array_text(const mxArray* array) {
  if (array == nullptr || !mxIsChar(array)) return std::string();
  char* text = mxArrayToString(array);
  if (text == nullptr) return std::string();
  std::string copy(text);
  mxFree(text);
  return copy;
}

}  // namespace sf_route
