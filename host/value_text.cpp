/*
 * Renders host arrays as short one-line text for people to read, and extracts plain text from char
 * arrays. value_text picks the form, trying the specific ones first and falling back to by_size,
 * which names only class, dimensions and storage kind.
 */
#include "value_text.h"

#include "number_text.h"

namespace zqhost {

namespace {

// The limit is inclusive: an 8x8 double is written out, a 5x13 one is shown by size.
constexpr size_t kMaxShownElements = 64;

std::string by_size(const mxArray* value) {
  std::string text = "<";
  text += mxGetClassName(value);
  text += ' ';
  text += size_text(value);
  if (mxIsComplex(value)) text += " complex";
  if (mxIsSparse(value)) text += " sparse";
  text += '>';
  return text;
}

// Real double matrix of two dimensions in row form.
std::string matrix_text(const mxArray* value) {
  const size_t rows = mxGetM(value);
  const size_t cols = mxGetN(value);
  const double* data = mxGetPr(value);
  std::string text = "[";
  for (size_t r = 0; r < rows; ++r) {
    if (r > 0) text += "; ";
    for (size_t c = 0; c < cols; ++c) {
      if (c > 0) text += ' ';
      // Storage is column-major while the text runs by rows: a 2x2 array stored as 1, 2, 3, 4
      // gives "[1 3; 2 4]".
      text += format_double(data[r + c * rows]);
    }
  }
  text += ']';
  return text;
}

}  // namespace

std::string size_text(const mxArray* value) {
  const mwSize ndims = mxGetNumberOfDimensions(value);
  const mwSize* dims = mxGetDimensions(value);
  std::string text;
  for (mwSize i = 0; i < ndims; ++i) {
    if (i > 0) text += 'x';
    text += std::to_string(dims[i]);
  }
  return text;
}

std::string char_text(const mxArray* value) {
  if (value == nullptr || !mxIsChar(value)) return "";
  const size_t n = mxGetNumberOfElements(value);
  const mxChar* chars = mxGetChars(value);
  std::string text;
  text.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // The host's characters are UTF-16 code units; the module only uses ASCII.
    const char16_t c = chars[i];
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

std::string value_text(const mxArray* value) {
  if (value == nullptr) return "null";
  // Has to come first, because the branches below read the data as full and real.
  if (mxIsSparse(value) || mxIsComplex(value)) return by_size(value);
  if (mxIsChar(value) && mxGetM(value) <= 1) return "'" + char_text(value) + "'";
  const size_t n = mxGetNumberOfElements(value);
  if (mxIsDouble(value) && mxGetNumberOfDimensions(value) == 2 && n <= kMaxShownElements) {
    if (n == 1) return format_double(mxGetPr(value)[0]);
    // Only 0x0 becomes "[]"; a 0x3 double falls through and shows as "<double 0x3>", keeping its
    // shape visible.
    if (n == 0 && mxGetM(value) == 0 && mxGetN(value) == 0) return "[]";
    if (n > 0) return matrix_text(value);
  }
  if (mxIsNumeric(value) && n == 1) {
    return std::string(mxGetClassName(value)) + "(" + format_double(mxGetScalar(value)) + ")";
  }
  if (mxIsLogical(value) && n == 1) {
    return std::string("logical(") + (mxGetScalar(value) != 0.0 ? "1" : "0") + ")";
  }
  return by_size(value);
}

}  // namespace zqhost
