// What a block must hold after a simulation-state restore, worked out from
// what the block held before it and from the raw cell the host's conversion
// answered, without asking the module.
//
// The raw cell holds the outputs (in the order of the state's "values"
// fields) and then the activity flag. The restore takes it only as a cell of
// exactly those entries; then it writes the entries in order, each one only
// when it is a real, dense array of exactly the entry's class (double, the
// flag uint8) and size (trailing singleton dimensions aside), and stops at the
// first that is not: the entries before it are written, it and the entries
// after it (the flag last of all) keep their values. A restore whose
// conversion raised an error or answered nothing changes nothing.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "chart_table.h"
#include "fuzz_arrays.h"
#include "fuzz_input.h"
#include "mx_ptr.h"

namespace zqfuzz {

// Every output port of a block (port 0 included), bit for bit.
inline std::vector<std::string> port_images(zqhost::HostBlock& block) {
  std::vector<std::string> ports;
  for (int p = 0; p < block.num_outputs(); ++p) {
    const std::span<const double> values = block.output(p);
    ports.emplace_back(reinterpret_cast<const char*>(values.data()),
                       values.size() * sizeof(double));
  }
  return ports;
}

// Whether an array is what the restore takes for an entry of this class and
// rows x cols.
inline bool takes_entry(const mxArray* entry, mxClassID id, int rows, int cols) {
  if (entry == nullptr || mxGetClassID(entry) != id || mxIsComplex(entry) || mxIsSparse(entry)) {
    return false;
  }
  std::vector<mwSize> dims(mxGetDimensions(entry),
                           mxGetDimensions(entry) + mxGetNumberOfDimensions(entry));
  while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
  return dims.size() == 2 && dims[0] == static_cast<mwSize>(rows) &&
         dims[1] == static_cast<mwSize>(cols);
}

struct RestoreExpectation {
  bool accepted = false;             // the restore must succeed
  std::string refusedName;           // the datum of the refused entry ("" otherwise)
  bool refusedEntryMissing = false;  // that entry is unset (the message names no datum)
  zqhost::MxPtr state;               // the state a save must give after the restore
  std::vector<std::string> ports;    // the output ports after the restore
};

// `saved`: the block's state before the restore (a save); `ports`: its output
// ports then; `raw`: what the conversion answered (nullopt: it was not called,
// raised an error or answered nothing).
inline RestoreExpectation expect_restore(const zqhost::ChartTraits& traits, const mxArray* saved,
                                         std::vector<std::string> ports, const mxArray* raw) {
  RestoreExpectation out;
  out.state.reset(mxDuplicateArray(saved));
  out.ports = std::move(ports);
  mxArray* values = mxGetField(out.state.get(), 0, "values");
  const size_t n = traits.outputs.size() + 1;
  ZQ_FUZZ_CHECK(values != nullptr && static_cast<size_t>(mxGetNumberOfFields(values)) == n,
                "chart %d: a saved state without %zu values", traits.number, n);
  if (raw == nullptr || !mxIsCell(raw) || mxGetNumberOfElements(raw) != n) return out;
  for (size_t i = 0; i < n; ++i) {
    const char* name = mxGetFieldNameByNumber(values, static_cast<int>(i));
    const mxArray* entry = mxGetCell(raw, i);
    mxArray* written = nullptr;
    if (i + 1 == n) {
      if (!takes_entry(entry, mxUINT8_CLASS, 1, 1)) {
        out.refusedName = name;
        out.refusedEntryMissing = entry == nullptr;
        return out;
      }
      written = mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL);
      std::memcpy(mxGetData(written), mxGetData(entry), 1);
    } else {
      int port = -1;
      for (size_t k = 0; k < traits.outputs.size(); ++k) {
        if (traits.outputs[k].name == name) port = static_cast<int>(k) + 1;
      }
      ZQ_FUZZ_CHECK(port > 0, "chart %d: the state holds '%s', which is no output", traits.number,
                    name);
      const zqhost::ChartData& datum = traits.outputs[port - 1];
      if (!takes_entry(entry, mxDOUBLE_CLASS, datum.rows, datum.cols)) {
        out.refusedName = name;
        out.refusedEntryMissing = entry == nullptr;
        return out;
      }
      written = mxCreateDoubleMatrix(datum.rows, datum.cols, mxREAL);
      const size_t bytes = static_cast<size_t>(datum.width()) * sizeof(double);
      std::memcpy(mxGetData(written), mxGetData(entry), bytes);
      out.ports[port].assign(static_cast<const char*>(mxGetData(entry)), bytes);
    }
    mxDestroyArray(mxGetFieldByNumber(values, 0, static_cast<int>(i)));
    mxSetFieldByNumber(values, 0, static_cast<int>(i), written);
  }
  out.accepted = true;
  return out;
}

}  // namespace zqfuzz
