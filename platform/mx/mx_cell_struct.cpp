// Elements of cell arrays and fields of struct arrays. A container owns what is
// stored in it; storing over a slot leaves the previous value to the caller.
#include "mx_storage.h"

namespace {

// The sign is tested before the cast, since -1 would turn into a huge size_t. This is also what
// rejects the -1 that mxGetFieldNumber gives for an unknown name.
bool valid_field(const mxArray* array, int number) {
  return array != nullptr && array->class_id == mxSTRUCT_CLASS && number >= 0 &&
         static_cast<size_t>(number) < array->fields.size();
}

// Callers test valid_field first, so the array is known to be a non-null struct array by the time
// its elements are counted.
bool valid_index(const mxArray* array, mwIndex index) {
  return index < mxGetNumberOfElements(array);
}

}  // namespace

extern "C" {

mxArray* mxGetCell(const mxArray* array, mwIndex index) {
  if (!mxIsCell(array) || index >= array->cells.size()) return nullptr;
  return array->cells[index];
}

// The old pointer is simply overwritten, so fetch it with mxGetCell beforehand if it must be
// destroyed. When the call is refused, the value still belongs to the caller.
void mxSetCell(mxArray* array, mwIndex index, mxArray* value) {
  if (!mxIsCell(array) || index >= array->cells.size()) return;
  array->cells[index] = value;
}

int mxGetNumberOfFields(const mxArray* array) {
  return mxIsStruct(array) ? static_cast<int>(array->fields.size()) : 0;
}

const char* mxGetFieldNameByNumber(const mxArray* array, int number) {
  if (!valid_field(array, number)) return nullptr;
  // The pointer refers to the array's own name storage, and mxAddField may move that storage; copy
  // the name if it must outlive such a change.
  return array->field_names[number].c_str();
}

int mxGetFieldNumber(const mxArray* array, const char* name) {
  if (!mxIsStruct(array) || name == nullptr) return -1;
  for (size_t f = 0; f < array->field_names.size(); ++f) {
    if (array->field_names[f] == name) return static_cast<int>(f);
  }
  return -1;
}

// Refuses an invalid name or one already present with -1; otherwise returns the number of the new
// field, so a third field gets 2.
int mxAddField(mxArray* array, const char* name) {
  if (!mxIsStruct(array) || !zqmx::detail::is_valid_name(name)) return -1;
  if (mxGetFieldNumber(array, name) >= 0) return -1;
  // A name and its values share one index across the two lists, so both must grow together.
  array->field_names.emplace_back(name);
  // Values are kept per field, then per element: a 2-by-3 struct array gets a row of 6 null slots
  // for the new field.
  array->fields.emplace_back(mxGetNumberOfElements(array), nullptr);
  return static_cast<int>(array->fields.size() - 1);
}

mxArray* mxGetFieldByNumber(const mxArray* array, mwIndex index, int number) {
  if (!valid_field(array, number) || !valid_index(array, index)) return nullptr;
  return array->fields[number][index];
}

mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name) {
  return mxGetFieldByNumber(array, index, mxGetFieldNumber(array, name));
}

void mxSetFieldByNumber(mxArray* array, mwIndex index, int number, mxArray* value) {
  if (!valid_field(array, number) || !valid_index(array, index)) return;
  array->fields[number][index] = value;
}

// An unknown name does not create the field: the lookup gives -1, nothing is stored, and the value
// stays with the caller.
void mxSetField(mxArray* array, mwIndex index, const char* name, mxArray* value) {
  mxSetFieldByNumber(array, index, mxGetFieldNumber(array, name), value);
}

}  // extern "C"
