// Host-array helpers of the chart runtime: cells, references, slots and
// struct arrays built field by field.
//
// References: the host platform offers no shared references to an array, so
// a "shared reference" is a duplicate that its holder releases like any other
// array it owns. The ownership rules the charts follow are the same either way.
#include <cstdarg>
#include <string>
#include <vector>

#include "sf_marshal_types.h"
#include "sf_mx_trace.h"
#include "sf_runtime.h"

mxArray* sf_mx_new_cell_column(int n) {
  if (n < 0) sf_raise_error("Stateflow Internal Error: \nNegative cell size %d.\n", n);
  return mxCreateCellMatrix(static_cast<mwSize>(n), 1);
}

void sf_mx_cell_put(mxArray* cell, int index, mxArray* value) {
  if (cell == nullptr || !mxIsCell(cell) || index < 0 ||
      static_cast<size_t>(index) >= mxGetNumberOfElements(cell)) {
    // The value was handed over; it must not leak on the way out.
    mxDestroyArray(value);
    sf_raise_error("Stateflow Internal Error: \nCell index %d out of range.\n", index);
  }
  const mwIndex i = static_cast<mwIndex>(index);
  mxArray* previous = mxGetCell(cell, i);
  mxSetCell(cell, i, value);
  if (previous != value) mxDestroyArray(previous);
}

mxArray* sf_mx_cell_at(const mxArray* cell, int index) {
  if (cell == nullptr || !mxIsCell(cell) || index < 0 ||
      static_cast<size_t>(index) >= mxGetNumberOfElements(cell)) {
    return nullptr;
  }
  return mxGetCell(cell, static_cast<mwIndex>(index));
}

mxArray* sf_mx_share(const mxArray* array) {
  return array != nullptr ? mxDuplicateArray(array) : nullptr;
}

void sf_mx_release(mxArray** slot) {
  if (slot == nullptr) return;
  mxDestroyArray(*slot);
  *slot = nullptr;
}

void sf_mx_take_copy(mxArray** slot, mxArray* source, int persistent) {
  if (sf_mx_trace::recorder != nullptr) sf_mx_trace::report_take_copy(persistent);
  // The duplicate is made before anything is destroyed, so a source that is
  // the slot's own array is copied, not read after it was freed.
  mxArray* copy = source != nullptr ? mxDuplicateArray(source) : nullptr;
  if (copy != nullptr && persistent != 0) mexMakeArrayPersistent(copy);
  mxArray* previous = nullptr;
  if (slot != nullptr) {
    previous = *slot;
    *slot = copy;
  } else {
    mxDestroyArray(copy);
  }
  mxDestroyArray(previous);
  if (source != previous) mxDestroyArray(source);
}

mxArray* sf_mx_new_struct_array(const char* name, int ndims, ...) {
  const char* quoted = name != nullptr ? name : "";
  std::vector<size_t> dims;
  va_list args;
  va_start(args, ndims);
  const std::string error = sf_marshal::read_dims(quoted, ndims, args, dims);
  va_end(args);
  if (!error.empty()) sf_raise_error("%s", error.c_str());
  const std::vector<mwSize> d(dims.begin(), dims.end());
  return mxCreateStructArray(d.size(), d.data(), 0, nullptr);
}

void sf_mx_struct_put_field(mxArray* array, mxArray* value, const char* field,
                            const char* structName, int index) {
  const char* structText = structName != nullptr ? structName : "";
  const char* fieldText = field != nullptr ? field : "";
  if (array == nullptr || !mxIsStruct(array) || index < 0 ||
      static_cast<size_t>(index) >= mxGetNumberOfElements(array)) {
    mxDestroyArray(value);
    sf_raise_error("Stateflow Internal Error: \nElement %d of struct %s out of range.\n", index,
                   structText);
  }
  // The fields stand in the order of their first puts, which the builders
  // make on element 0; a field already there is reused.
  int number = field != nullptr ? mxGetFieldNumber(array, field) : -1;
  if (number < 0 && field != nullptr) number = mxAddField(array, field);
  if (number < 0) {
    mxDestroyArray(value);
    sf_raise_error("Cannot add field %s to struct %s.\n", fieldText, structText);
  }
  const mwIndex i = static_cast<mwIndex>(index);
  mxArray* previous = mxGetFieldByNumber(array, i, number);
  mxArray* copy = value != nullptr ? mxDuplicateArray(value) : nullptr;
  mxSetFieldByNumber(array, i, number, copy);
  mxDestroyArray(previous);
  if (value != previous) mxDestroyArray(value);
}
