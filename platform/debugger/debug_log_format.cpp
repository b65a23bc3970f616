// Formatting of the debugger log's arguments.
#include "debug_log_format.h"

#include <charconv>
#include <cstdio>

#include "debug_recorder.h"

namespace zqdbg::detail {

void append_integer(std::string& out, long long value) {
  out += std::to_string(value);
}

void append_unsigned(std::string& out, unsigned long long value) {
  out += std::to_string(value);
}

void append_double(std::string& out, double value) {
  // Shortest text that reads back as the same double.
  char buffer[64];
  // to_chars ignores the locale and writes no terminating null, so result.ptr marks the end of the
  // text. The shortest form of a double needs at most 24 characters, well within the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A null pointer gives the bare word null, while the text "null" appears in quotes, so the two
// stay distinct in the log.
void append_text(std::string& out, const char* text) {
  if (text == nullptr) {
    out += "null";
    return;
  }
  out += '"';
  for (const char* p = text; *p != '\0'; ++p) {
    // As unsigned values, bytes from 0x80 up fall through to the plain copy, so UTF-8 text stays
    // readable. With a signed char they would be negative and pass the test for control
    // characters.
    unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void append_address(std::string& out, uintptr_t address) {
  if (address == 0) {
    out += "null";
    return;
  }
  // Room for "0x", two digits per byte and the terminating null: 19 characters for an 8-byte
  // address.
  char buffer[2 + 2 * sizeof(uintptr_t) + 1];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(address));
  out += buffer;
}

void append_dims(std::string& out, const DimsArg& dims) {
  if (dims.dims == nullptr) {
    out += "null";
    return;
  }
  out += '{';
  // Stops at the smaller of count and kMaxDims, so a longer array is cut without a mark. A count
  // of 0 or less prints "{}", unlike the null of a missing array.
  for (int k = 0; k < dims.count && k < kMaxDims; ++k) {
    if (k > 0) out += ',';
    append_unsigned(out, dims.dims[k]);
  }
  out += '}';
}

void append_names(std::string& out, const NamesArg& names) {
  if (names.names == nullptr) {
    out += "null";
    return;
  }
  out += '{';
  for (int k = 0; k < names.count && k < kMaxScopeSymbols; ++k) {
    if (k > 0) out += ',';
    // A null entry inside the table prints as null without quotes, since append_text handles it.
    append_text(out, names.names[k]);
  }
  out += '}';
}

void append_int32_table(std::string& out, const Int32TableArg& table) {
  if (table.values == nullptr) {
    out += "null";
    return;
  }
  out += '{';
  for (int k = 0; k < table.count && k < kMaxCoverageTable; ++k) {
    if (k > 0) out += ',';
    append_integer(out, table.values[k]);
  }
  out += '}';
}

}  // namespace zqdbg::detail
