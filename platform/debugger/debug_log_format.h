// Text of one call record of the debugger's log: the operation's name and its
// arguments, each formatted by its type.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace zqdbg::detail {

// A dimension array shown by content: {2,1}.
struct DimsArg {
  const unsigned* dims;
  int count;
};
// A coverage table of 32-bit integers shown by content: {28,38}.
struct Int32TableArg {
  const int32_t* values;
  int count;
};
// A symbol-name table shown by content: {"nargin","nargout"}.
struct NamesArg {
  const char* const* names;
  int count;
};

void append_integer(std::string& out, long long value);
void append_unsigned(std::string& out, unsigned long long value);
void append_double(std::string& out, double value);
void append_text(std::string& out, const char* text);
void append_address(std::string& out, uintptr_t address);
void append_dims(std::string& out, const DimsArg& dims);
void append_names(std::string& out, const NamesArg& names);
void append_int32_table(std::string& out, const Int32TableArg& table);

inline void append_arg(std::string& out, int value) {
  append_integer(out, value);
}
inline void append_arg(std::string& out, unsigned value) {
  append_unsigned(out, value);
}
inline void append_arg(std::string& out, double value) {
  append_double(out, value);
}
inline void append_arg(std::string& out, const char* text) {
  append_text(out, text);
}
inline void append_arg(std::string& out, const DimsArg& dims) {
  append_dims(out, dims);
}
inline void append_arg(std::string& out, const NamesArg& names) {
  append_names(out, names);
}
inline void append_arg(std::string& out, const Int32TableArg& table) {
  append_int32_table(out, table);
}
// Any other pointer (data or function) by its address.
template <class T>
void append_arg(std::string& out, T* pointer) {
  append_address(out, reinterpret_cast<uintptr_t>(pointer));
}

template <class... Args>
std::string format_call(const char* operation, const Args&... args) {
  std::string out(operation);
  out += '(';
  [[maybe_unused]] bool first = true;
  ((out += (first ? "" : ","), first = false, append_arg(out, args)), ...);
  out += ')';
  return out;
}

}  // namespace zqdbg::detail
