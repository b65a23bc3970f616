// Numbers as the embedded host reads and writes them in text: the shortest form
// that reads back to the same double, with "NaN", "Inf", "-Inf" and "-0".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zqhost {

// Shortest round-trip text of value; NaN of either sign prints "NaN".
std::string format_double(double value);

// The whole of text as a double (std::from_chars, general format; also "NaN",
// "Inf", "-Inf", "inf", "nan"), or nothing when text is not exactly one number.
std::optional<double> parse_double(std::string_view text);

}  // namespace zqhost
