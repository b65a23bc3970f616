// Records the runtime's marshalling calls (sf_mx_from_native, sf_mx_to_native,
// sf_mx_take_copy) with their arguments while it lives.
#pragma once

#include <vector>

#include "sf_mx_trace.h"

namespace zqtest {

// Construction registers the static record function with this as its context pointer, and record
// casts that back to append each call to calls_. The runtime holds the object's address, so
// copying is deleted.
class MarshalRecorder {
 public:
  MarshalRecorder() { previous_ = sf_mx_set_recorder(&MarshalRecorder::record, this); }
  ~MarshalRecorder() { sf_mx_set_recorder(previous_, nullptr); }
  MarshalRecorder(const MarshalRecorder&) = delete;
  MarshalRecorder& operator=(const MarshalRecorder&) = delete;

  const std::vector<SfMxCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

  // Scans the calls kept since construction or the last clear(), so clearing between steps counts
  // one step alone.
  size_t count(SfMxFunction function) const {
    size_t n = 0;
    for (const SfMxCall& c : calls_) n += c.function == function ? 1 : 0;
    return n;
  }

 private:
  static void record(const SfMxCall& call, void* self) {
    static_cast<MarshalRecorder*>(self)->calls_.push_back(call);
  }

  std::vector<SfMxCall> calls_;
  SfMxRecorder previous_ = nullptr;
};

}  // namespace zqtest
