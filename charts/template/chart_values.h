// The value functions of one data shape, the same in every chart: the
// validating import pair (by name, and the core with a MsgId) and the
// debugger's value callbacks (getter and setter). Every function owns the host
// array it receives and releases it before it returns; whatever it hands on is
// a fresh shared reference. The temporaries are locals: nothing here uses the
// heap beyond the host arrays the runtime makes.
#pragma once

#include <cstdint>

#include "held_array.h"
#include "mex.h"
#include "sf_runtime.h"

namespace zq_chart {

// Real doubles of Rows x Cols, marshalled with Dims dimensions: the 1x1 shape
// with none and element order 0; the others column-major (order 1), with the
// one dimension Rows of a column (Dims 1) or the two dimensions Rows and Cols
// (Dims 2).
template <int Rows, int Cols, int Dims>
struct DoubleValues {
  static constexpr int kCount = Rows * Cols;
  static constexpr bool kScalar = Rows == 1 && Cols == 1;
  static_assert(kScalar ? Dims == 0 : (Dims == 2 || (Dims == 1 && Cols == 1)),
                "a 1x1 value has no dimensions, a column one or two, a matrix two");

  // Import core: fills dest with kCount doubles once the runtime accepted the array.
  static void import_value(mxArray* array, const MsgId* id, double* dest) {
    HeldArray given(array);
    double temporary[kCount];
    if constexpr (kScalar) {
      sf_mx_to_native(id, sf_mx_share(given.get()), temporary, 1, sfTypeDouble, 0, 0, 0, 0);
    } else if constexpr (Dims == 1) {
      sf_mx_to_native(id, sf_mx_share(given.get()), temporary, 1, sfTypeDouble, 0, 1, 0, 1, Rows);
    } else {
      sf_mx_to_native(id, sf_mx_share(given.get()), temporary, 1, sfTypeDouble, 0, 1, 0, 2, Rows,
                      Cols);
    }
    for (int i = 0; i < kCount; ++i) dest[i] = temporary[i];
    given.release();
  }

  // Import by name: the name is quoted in the runtime's messages.
  static void import_named(mxArray* array, const char* name, double* dest) {
    HeldArray given(array);
    const MsgId id{name, nullptr};
    import_value(sf_mx_share(given.get()), &id, dest);
    given.release();
  }

  // The 1x1 imports answer the value itself.
  static double import_value_of(mxArray* array, const MsgId* id) requires kScalar {
    double value;
    import_value(array, id, &value);
    return value;
  }
  static double import_named_value(mxArray* array, const char* name) requires kScalar {
    double value;
    import_named(array, name, &value);
    return value;
  }

  // DataValueGetter: a new host array holding the value at data. The array
  // passes through sf_mx_take_copy `Copies` times, each time from the slot
  // the previous copy filled; each copy destroys its source, so one remains.
  template <int Copies>
  static mxArray* to_mx(void* /*chartInstance*/, void* data) {
    static_assert(Copies >= 1, "a getter hands on a copy of the array it made");
    double local[kCount];
    const double* source = static_cast<const double*>(data);
    for (int i = 0; i < kCount; ++i) local[i] = source[i];
    mxArray* made;
    if constexpr (kScalar) {
      made = sf_mx_from_native("y", local, sfTypeDouble, 0, 0, 0, 0);
    } else if constexpr (Dims == 1) {
      made = sf_mx_from_native("y", local, sfTypeDouble, 0, 1, 0, 1, Rows);
    } else {
      made = sf_mx_from_native("y", local, sfTypeDouble, 0, 1, 0, 2, Rows, Cols);
    }
    mxArray* result = nullptr;
    sf_mx_take_copy(&result, made, 0);
    for (int i = 1; i < Copies; ++i) {
      mxArray* copy = nullptr;
      sf_mx_take_copy(&copy, result, 0);
      result = copy;
    }
    return result;
  }

  // DataValueSetter: validates value under the name given and writes it to data.
  static void from_mx(void* /*chartInstance*/, mxArray* value, const char* name, void* data) {
    HeldArray given(value);
    HeldArray shared(sf_mx_share(given.get()));
    const MsgId id{name, nullptr};
    double temporary[kCount];
    import_value(sf_mx_share(shared.get()), &id, temporary);
    shared.release();
    double* destination = static_cast<double*>(data);
    for (int i = 0; i < kCount; ++i) destination[i] = temporary[i];
    given.release();
  }
};

// The chart-active flag: a 1x1 uint8, imported only (no debugger callbacks).
struct FlagValues {
  static uint8_t import_value(mxArray* array, const MsgId* id) {
    HeldArray given(array);
    uint8_t temporary = 0;
    sf_mx_to_native(id, sf_mx_share(given.get()), &temporary, 1, sfTypeUint8, 0, 0, 0, 0);
    const uint8_t result = temporary;
    given.release();
    return result;
  }

  static uint8_t import_named(mxArray* array, const char* name) {
    HeldArray given(array);
    const MsgId id{name, nullptr};
    const uint8_t result = import_value(sf_mx_share(given.get()), &id);
    given.release();
    return result;
  }
};

}  // namespace zq_chart
