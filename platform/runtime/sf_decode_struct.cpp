// Decoding of a struct array from encoded text chunks through MATLAB
// ("sf" "mxDecode"), as the charts' simulation-state descriptions need.
#include <string>
#include <vector>

#include "sf_runtime.h"

namespace {

constexpr const char* kDecodeError =
    "Stateflow Internal Error: \nError calling 'mxDecode' for encoded struct array.\n";

// Destroys what the decoding made so far, then raises the decoding error.
[[noreturn]] void fail(mxArray* decoded, mxArray* result) {
  mxDestroyArray(decoded);
  mxDestroyArray(result);
  sf_raise_error("%s", kDecodeError);
}

// One chunk decoded by MATLAB, or nullptr when the call failed.
mxArray* decode_chunk(const char* text) {
  mxArray* args[2] = {mxCreateString("mxDecode"), mxCreateString(text)};
  mxArray* decoded = nullptr;
  const int status = sf_call_matlab_trapped(1, &decoded, 2, args, "sf");
  mxDestroyArray(args[0]);
  mxDestroyArray(args[1]);
  if (status != 0) return nullptr;
  return decoded;
}

}  // namespace

// Text j of the table covers elements chunkSize*j to min(n, chunkSize*(j+1))-1
// of the result. The result is a 1 x n struct array with the fields of the
// first decoded text, in their order; each element receives duplicates of its
// decoded element's field values (a field that a later text lacks stays
// empty). A failed call, or a decoded value that is not a struct array of at
// least the chunk's element count, destroys everything made and raises the
// decoding error. No text is needed for n = 0 (a 1x0 struct with no fields).
mxArray* sf_decode_struct_chunks(const char* const* chunks, int n, int chunkSize) {
  if (n < 0 || chunkSize <= 0 || (n > 0 && chunks == nullptr)) fail(nullptr, nullptr);
  mxArray* result = nullptr;
  if (n == 0) return mxCreateStructMatrix(1, 0, 0, nullptr);

  std::vector<std::string> names;
  const int texts = (n - 1) / chunkSize + 1;
  for (int j = 0; j < texts; ++j) {
    const int first = j * chunkSize;
    const int count = (n - first < chunkSize) ? n - first : chunkSize;
    if (chunks[j] == nullptr) fail(nullptr, result);
    mxArray* decoded = decode_chunk(chunks[j]);
    if (decoded == nullptr || !mxIsStruct(decoded) ||
        mxGetNumberOfElements(decoded) < static_cast<size_t>(count)) {
      fail(decoded, result);
    }
    if (result == nullptr) {
      const int nf = mxGetNumberOfFields(decoded);
      std::vector<const char*> fieldNames;
      for (int f = 0; f < nf; ++f) {
        const char* fieldName = mxGetFieldNameByNumber(decoded, f);
        names.emplace_back(fieldName != nullptr ? fieldName : "");
      }
      for (const std::string& s : names) fieldNames.push_back(s.c_str());
      result = mxCreateStructMatrix(1, static_cast<mwSize>(n), nf, fieldNames.data());
      if (result == nullptr) fail(decoded, nullptr);
    }
    for (int k = 0; k < count; ++k) {
      for (int f = 0; f < static_cast<int>(names.size()); ++f) {
        const mxArray* value = mxGetField(decoded, static_cast<mwIndex>(k), names[f].c_str());
        if (value == nullptr) continue;
        mxSetFieldByNumber(result, static_cast<mwIndex>(first + k), f, mxDuplicateArray(value));
      }
    }
    mxDestroyArray(decoded);
  }
  return result;
}
