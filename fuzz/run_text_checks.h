// Reading of the run's texts for zq_host_run_fuzz, kept apart from the host's
// own readers so that a fault in those does not hide itself: the data rows of
// an input CSV, the fields of an output row, and the bytes of a message a
// terminal would act on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zqfuzz {

// The lines of `text` as the input tables end them: at LF, CR or CRLF (the
// last needs no end), with a UTF-8 byte-order mark at the start skipped.
inline std::vector<std::string_view> csv_lines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

// Whether a line holds nothing but blanks (space, tab): a line the tables skip.
inline bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The rows after the header of an input CSV (the first line that is not blank).
inline size_t data_rows(std::string_view text) {
  size_t lines = 0;
  for (std::string_view line : csv_lines(text)) {
    if (!blank_line(line)) ++lines;
  }
  return lines == 0 ? 0 : lines - 1;
}

// The comma-separated fields of an output row.
inline std::vector<std::string_view> split_fields(std::string_view row) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = row.find(',', start);
    fields.push_back(row.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Whether an output field is spelt as the output writes numbers: digits, a
// point, a sign and an exponent, or one of "NaN", "Inf", "-Inf".
inline bool output_spelling(std::string_view field) {
  if (field == "NaN" || field == "Inf" || field == "-Inf") return true;
  return !field.empty() && field.find_first_not_of("0123456789.-+e") == std::string_view::npos;
}

// The offset of the first byte of `text` that starts something a terminal acts
// on or that reorders the text after it, else npos: a control byte other than
// LF, DEL, a C1 control in UTF-8 (C2 80 to C2 9F), a bidi embedding, override
// or isolate (U+202A to U+202E, U+2066 to U+2069), a line or paragraph
// separator (U+2028, U+2029), U+FEFF (which shows as nothing, so a name
// holding it reads as the name without it), or a byte that is not part of
// valid UTF-8.
inline size_t control_byte_at(std::string_view text) {
  const auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  size_t i = 0;
  while (i < text.size()) {
    const unsigned lead = at(i);
    if (lead < 0x80) {
      if ((lead < 0x20 && lead != '\n') || lead == 0x7F) return i;
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (at(1 + i) < low || at(1 + i) > high) return i;
    for (size_t k = 2; k < length; ++k) {
      if (at(i + k) < 0x80 || at(i + k) > 0xBF) return i;
    }
    if (lead == 0xC2 && at(i + 1) <= 0x9F) return i;
    if (lead == 0xE2 && at(i + 1) == 0x80 && at(i + 2) >= 0xA8 && at(i + 2) <= 0xAE) return i;
    if (lead == 0xE2 && at(i + 1) == 0x81 && at(i + 2) >= 0xA6 && at(i + 2) <= 0xA9) return i;
    if (lead == 0xEF && at(i + 1) == 0xBB && at(i + 2) == 0xBF) return i;
    i += length;
  }
  return std::string_view::npos;
}

// Up to `most` bytes of `text` from `offset` as hex, for a failure report.
inline std::string hex_near(std::string_view text, size_t offset, size_t most = 12) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = offset; i < text.size() && i < offset + most; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    out += ' ';
  }
  return out;
}

}  // namespace zqfuzz
