#include "quoted_text.h"

namespace zqhost {

namespace {

// The length of the UTF-8 character that starts text (1 to 4 bytes), or 0
// when text does not start with one: a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF, or a cut-off sequence.
size_t utf8_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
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
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Whether a UTF-8 character is one a terminal acts on or that reorders or
// splits the text around it: the C1 controls U+0080 to U+009F, the bidi
// embeddings, overrides and isolates U+202A to U+202E and U+2066 to U+2069,
// the line and paragraph separators U+2028 and U+2029, and U+FEFF, which
// shows as nothing (a name holding it reads as the name without it).
bool is_control(std::string_view character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(character[i]); };
  if (character.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
  if (character == "\xEF\xBB\xBF") return true;
  if (character.size() != 3 || byte(0) != 0xE2) return false;
  if (byte(1) == 0x80) return byte(2) >= 0xA8 && byte(2) <= 0xAE;
  if (byte(1) == 0x81) return byte(2) >= 0xA6 && byte(2) <= 0xA9;
  return false;
}

void append_escaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Appends text as messages show it, at most `limit` bytes of it (a backslash
// doubled when `backslashes`); returns how many bytes of text it took.
size_t append_shown(std::string& out, std::string_view text, size_t limit, bool backslashes) {
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    const size_t length = utf8_length(text.substr(at));
    if (at + (length == 0 ? 1 : length) > limit) break;
    if (byte == '\\' && backslashes) {
      out += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F || is_control(text.substr(at, length))) {
      for (size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        append_escaped(out, static_cast<unsigned char>(text[at + i]));
      }
    } else {
      out.append(text.substr(at, length));
    }
    at += length == 0 ? 1 : length;
  }
  return at;
}

// 'text' with at most `limit` bytes of it shown.
std::string quote(std::string_view text, size_t limit) {
  std::string out = "'";
  const size_t shown = append_shown(out, text, limit, true);
  out += '\'';
  if (shown < text.size()) out += "... (cut from " + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace

std::string quote_text(std::string_view text) {
  return quote(text, kQuotedLength);
}

std::string quote_path(std::string_view path) {
  return quote(path, path.size());
}

std::string escape_text(std::string_view text) {
  std::string out;
  append_shown(out, text, text.size(), false);
  return out;
}

}  // namespace zqhost
