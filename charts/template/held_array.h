// A host-array reference that a chart function owns: released when the
// function leaves, also when an error raised by the runtime unwinds it, so no
// reference is lost on any path.
#pragma once

#include "mex.h"
#include "sf_runtime.h"

namespace zq_chart {

class HeldArray {
 public:
  explicit HeldArray(mxArray* array = nullptr) : slot_(array) {}
  ~HeldArray() { sf_mx_release(&slot_); }
  HeldArray(const HeldArray&) = delete;
  HeldArray& operator=(const HeldArray&) = delete;

  mxArray* get() const { return slot_; }
  mxArray** slot() { return &slot_; }
  // Destroys the array now and clears the slot.
  void release() { sf_mx_release(&slot_); }
  // Hands the array on; the slot no longer owns it.
  mxArray* take() {
    mxArray* array = slot_;
    slot_ = nullptr;
    return array;
  }

 private:
  mxArray* slot_;
};

}  // namespace zq_chart
