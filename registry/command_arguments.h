// Reading the arguments of the model's command-line commands: texts into fixed
// buffers and chart file numbers.
#pragma once

#include <cstddef>
#include <cstring>

#include "mex.h"

namespace zq_commands {

// True when the argument is a character array.
bool is_text(const mxArray* argument);

// Reads a text argument into a fixed buffer. The buffer is zero-filled first,
// so an argument that is not text (mxGetString refuses it) leaves it empty
// rather than holding whatever the stack held; the last byte is forced to zero
// after the read, so at most Size - 1 characters take part in a comparison and
// a text as long as the buffer never equals a shorter name.
template <size_t Size>
void read_text(const mxArray* argument, char (&buffer)[Size]) {
  std::memset(buffer, 0, Size);
  mxGetString(argument, buffer, Size);
  buffer[Size - 1] = '\0';
}

// Exact, case-sensitive comparison of a text read into a buffer with a name.
inline bool text_equals(const char* buffer, const char* name) {
  return std::strcmp(buffer, name) == 0;
}

// The chart file number an argument names: its first element read with
// mxGetScalar and truncated toward zero (2.9 gives 2, -0.5 gives 0). A value
// that is NaN, infinite or outside the int range, an argument that is neither
// numeric, logical nor text (cell, struct), and an empty array give 0, which
// names no chart: their conversion to int would otherwise be undefined or
// depend on the host. A text is read by its first character code.
int chart_number_argument(const mxArray* argument);

}  // namespace zq_commands
