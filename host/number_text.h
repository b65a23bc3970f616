// Numbers as the embedded host reads and writes them in text: the shortest form
// that reads back to the same double, with "NaN", "Inf", "-Inf" and "-0". The
// input tables and the command line read numbers in one syntax: decimal, no
// hexadecimal, no sign '+', nothing around the number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zqhost {

// Room that write_double needs.
inline constexpr size_t kDoubleTextSize = 32;

// Writes the text of value at `first` (kDoubleTextSize bytes of room) and
// returns its end.
char* write_double(char* first, double value);
// Shortest round-trip text of value; NaN of either sign prints "NaN".
std::string format_double(double value);

// Whether `text` is byte for byte what write_double writes for the number
// parse_double reads from it, told from the text alone, without formatting:
// a text whose number can be copied to the output as it stands. False for any
// text it cannot vouch for (more than 15 significant digits, a number near the
// ends of the double range, a form write_double would not choose, NaN, Inf).
bool prints_as_itself(std::string_view text);

// The whole of text as a double (std::from_chars, general format; also "NaN",
// "Inf", "-Inf", "inf", "nan"), or nothing when text is not exactly one number.
std::optional<double> parse_double(std::string_view text);
// parse_double into `value`: false (value unspecified) when text is not
// exactly one number. The readers of long tables use these; the second also
// tells whether prints_as_itself(text) holds, mostly in the same pass.
bool read_double(std::string_view text, double& value);
bool read_double(std::string_view text, double& value, bool& printsAsItself);
// The whole of text as an int: a number as parse_double reads it whose value is
// whole and fits an int ("2", "2.0", "2e0"), or nothing.
std::optional<int> parse_int(std::string_view text);

}  // namespace zqhost
