// Text from outside (a field, a column name, a loop name) as a message quotes
// it: between single quotes, readable whatever the input held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zqhost {

// The longest stretch of a text a message shows, in bytes.
inline constexpr size_t kQuotedLength = 40;

// 'text'. Control bytes, bytes that are not UTF-8, the C1 controls, the bidi
// embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069), the
// line and paragraph separators and U+FEFF (the zero-width no-break space,
// also the byte-order mark) are written as \xHH (each of their bytes), and the
// backslash as \\, so that nothing in a message moves the terminal's cursor,
// reorders or hides what follows. A text longer than kQuotedLength bytes
// shows its first characters up to that length, and the mark "... (cut from
// N bytes)" after the closing quote.
std::string quote_text(std::string_view text);

// A file's path as messages name it: quoted and escaped as quote_text does,
// but never cut (a path cut short names no file).
std::string quote_path(std::string_view path);

// A whole message line written by another library (the option parser, which
// echoes the arguments it refuses): its control bytes and ill-formed bytes
// escaped as quote_text escapes them, neither quoted nor cut, and backslashes
// left as they are (the line may hold texts quote_text already quoted).
std::string escape_text(std::string_view text);

}  // namespace zqhost
