// The blanks around a table's field: a space or a tab. The tables and the
// command line's numbers drop them the same way, through these.
#pragma once

#include <string_view>

namespace zqhost {

inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// `text` without the blanks at its start and end.
inline std::string_view trim_blanks(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first != last && is_blank(*first)) ++first;
  while (first != last && is_blank(last[-1])) --last;
  return std::string_view(first, static_cast<size_t>(last - first));
}

}  // namespace zqhost
