#include "number_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace zqhost {

char* write_double(char* first, double value) {
  const auto copy = [first](const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(first, text, length);
    return first + length;
  };
  if (std::isnan(value)) return copy("NaN");
  if (std::isinf(value)) return copy(value > 0 ? "Inf" : "-Inf");
  auto [end, ec] = std::to_chars(first, first + kDoubleTextSize, value);
  if (ec != std::errc()) return copy("NaN");  // cannot happen: 32 bytes hold any double
  return end;
}

std::string format_double(double value) {
  char buffer[kDoubleTextSize];
  return std::string(buffer, write_double(buffer, value));
}

namespace {

// Short plain decimals ("0.001", "-12.5", "1.0"), the most common fields, read
// without the general algorithm: a decimal of at most 15 digits whose point
// sits at most 22 places from its end is a whole number m < 2^53 divided by
// 10^k (k <= 22), both exact doubles, so the one IEEE division is the
// correctly rounded value that std::from_chars gives as well. Anything else
// (an exponent, more digits, no digit before or after the point) is left to
// std::from_chars.
bool read_short_decimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t at = 0;
  const bool negative = text[0] == '-';
  if (negative) ++at;
  uint64_t mantissa = 0;
  size_t digits = 0, places = 0, whole = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (++digits > 15) return false;
      if (point) ++places;
    } else if (c == '.' && !point) {
      point = true;
      whole = digits;
    } else {
      return false;
    }
  }
  if (!point) whole = digits;
  if (digits == 0 || whole == 0 || (point && places == 0)) return false;
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[places];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (double fast = 0.0; read_short_decimal(text, fast)) return fast;
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Out-of-range decimals are refused as well: they would not read back.
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<int> parse_int(std::string_view text) {
  const std::optional<double> value = parse_double(text);
  if (!value || !std::isfinite(*value) || std::trunc(*value) != *value) return std::nullopt;
  if (*value < static_cast<double>(INT_MIN) || *value > static_cast<double>(INT_MAX)) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

}  // namespace zqhost
