// The runtime's error routine. It formats the message printf-style and leaves
// the current method by throwing SfRuntimeError: a guarded method entry turns
// it into the block's error status, and mexFunction turns any other into a
// MATLAB error.
#include "sf_error.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "sf_runtime.h"

namespace {

bool g_error_pending = false;
std::string g_error_message;

std::string format_message(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace

void sf_raise_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = format_message(format, args);
  va_end(args);
  g_error_pending = true;
  g_error_message = message;
  throw SfRuntimeError{std::move(message)};
}

void sf_reset_error_state() {
  g_error_pending = false;
  g_error_message.clear();
}

bool sf_error_pending() {
  return g_error_pending;
}

const char* sf_pending_error_message() {
  return g_error_message.c_str();
}
