#include "number_text.h"

#include <algorithm>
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

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The digits of text from `at` on; returns where they end.
size_t skip_digits(std::string_view text, size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

size_t skip_zeros(std::string_view text, size_t at) {
  while (at < text.size() && text[at] == '0') ++at;
  return at;
}

// Whether write_double lays out a number of n significant digits whose first
// is at 10^exponent in the scientific layout: the shorter of the two, without
// the sign, fixed on a tie.
bool scientific_is_chosen(int n, int exponent) {
  const int scientificLength = n + (n > 1 ? 1 : 0) + (exponent <= -100 || exponent >= 100 ? 5 : 4);
  const int fixedLength =
      exponent >= 0 ? std::max(n, exponent + 1) + (n > exponent + 1 ? 1 : 0) : n + 1 - exponent;
  return scientificLength < fixedLength;
}

}  // namespace

// write_double prints the shortest decimal that reads back to the double and
// lays it out as std::to_chars does: fixed ("0.001", "1234.5", "100") or
// scientific ("1e-05", "1.5e+300", exponent signed with at least two digits),
// whichever is shorter, fixed on a tie. A text is vouched for when it has that
// layout and at most 15 significant digits in the normal range: distinct
// decimals of at most 15 digits read as distinct doubles there, so no shorter
// or other decimal of as many digits reads back to the same double, and the
// shortest decimal of the double is the text's own. Fixed texts stay below
// 10^15, where a whole number's trailing zeros are exact.
bool prints_as_itself(std::string_view text) {
  const size_t size = text.size();
  size_t at = text.empty() || text[0] != '-' ? 0 : 1;
  const size_t whole = at;
  if (at == size || !is_digit(text[at])) return false;
  const bool leadingZero = text[at] == '0';
  at = leadingZero ? at + 1 : skip_digits(text, at);
  const size_t wholeDigits = at - whole;
  if (leadingZero && at == size) return true;  // "0", "-0"
  if (leadingZero && text[at] != '.') return false;
  size_t fraction = at, fractionDigits = 0;
  if (at < size && text[at] == '.') {
    fraction = at + 1;
    at = skip_digits(text, fraction);
    fractionDigits = at - fraction;
    if (fractionDigits == 0 || text[at - 1] == '0') return false;
  }
  // The significant digits and the power of ten of the first of them.
  size_t significant = 0;
  int exponent = 0;
  if (at < size) {
    // Scientific: one digit (not 0), the fraction, e, a sign, two or three digits.
    if (text[at] != 'e' || leadingZero || wholeDigits != 1 || size - at < 4) return false;
    const char sign = text[at + 1];
    if (sign != '+' && sign != '-') return false;
    const size_t digits = size - (at + 2);
    if (skip_digits(text, at + 2) != size || digits > 3 || (digits == 3 && text[at + 2] == '0')) {
      return false;
    }
    for (size_t i = at + 2; i < size; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (sign == '-') {
      if (exponent == 0) return false;  // written "e+00"
      exponent = -exponent;
    }
    significant = 1 + fractionDigits;
  } else if (leadingZero) {
    const size_t zeros = skip_zeros(text, fraction) - fraction;
    significant = fractionDigits - zeros;
    exponent = -static_cast<int>(zeros) - 1;
  } else {
    exponent = static_cast<int>(wholeDigits) - 1;
    size_t wholeSignificant = wholeDigits;
    if (fractionDigits == 0) {
      while (text[whole + wholeSignificant - 1] == '0') --wholeSignificant;
    }
    significant = wholeSignificant + fractionDigits;
  }
  if (significant > 15 || exponent < -307 || exponent > 307) return false;
  // A whole number of 2^53 or more is written in full in the fixed layout
  // ("542505905881302016", not "542505905881302000"): left to write_double.
  if (at == size && exponent > 14) return false;
  return scientific_is_chosen(static_cast<int>(significant), exponent) == (at < size);
}

namespace {

// What read_short_decimal saw of a text: its sign, whether it has a point,
// its count of digits, of digits after the point and of digits before it.
struct ShortDecimal {
  bool negative = false;
  bool point = false;
  size_t digits = 0;
  size_t places = 0;
  size_t whole = 0;
};

// Short plain decimals ("0.001", "-12.5", "1.0"), the most common fields, read
// without the general algorithm: a decimal of at most 15 digits whose point
// sits at most 22 places from its end is a whole number m < 2^53 divided by
// 10^k (k <= 22), both exact doubles, so the one IEEE division is the
// correctly rounded value that std::from_chars gives as well. Anything else
// (an exponent, more digits, no digit before or after the point) is left to
// std::from_chars.
bool read_short_decimal(std::string_view text, double& value, ShortDecimal& shape) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // A sign, 15 digits and a point at most: a longer text is not looked at.
  size_t at = 0;
  const bool negative = text[0] == '-';
  if (negative) ++at;
  if (text.size() - at > 16) return false;
  // The whole part's digits, then a point and the fraction's digits.
  const char* p = text.data() + at;
  const char* const end = text.data() + text.size();
  uint64_t mantissa = 0;
  const char* const wholeStart = p;
  for (; p != end && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  const size_t whole = static_cast<size_t>(p - wholeStart);
  size_t places = 0;
  const bool point = p != end;
  if (point) {
    if (*p != '.') return false;
    const char* const fractionStart = ++p;
    for (; p != end && is_digit(*p); ++p) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (p != end) return false;
    places = static_cast<size_t>(p - fractionStart);
  }
  const size_t digits = whole + places;
  if (digits > 15 || whole == 0 || (point && places == 0)) return false;
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[places];
  value = negative ? -magnitude : magnitude;
  shape = {negative, point, digits, places, whole};
  return true;
}

// prints_as_itself for a text that read_short_decimal read: at most 15
// digits, no exponent, below 10^15, so only its layout is left to check.
bool short_decimal_prints_as_itself(std::string_view text, const ShortDecimal& shape) {
  const size_t lead = shape.negative ? 1 : 0;
  if (shape.point && text.back() == '0') return false;  // a trailing zero
  if (text[lead] == '0') {
    if (shape.whole > 1) return false;  // a leading zero
    if (!shape.point) return true;      // "0", "-0"
    size_t zeros = 0;
    while (text[lead + 2 + zeros] == '0') ++zeros;
    return !scientific_is_chosen(static_cast<int>(shape.places - zeros),
                                 -static_cast<int>(zeros) - 1);
  }
  int significant = static_cast<int>(shape.digits);
  if (!shape.point) {
    for (size_t at = text.size() - 1; text[at] == '0'; --at) --significant;
  }
  return !scientific_is_chosen(significant, static_cast<int>(shape.whole) - 1);
}

bool read_general(std::string_view text, double& value) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
  // Out-of-range decimals are refused as well: they would not read back.
  return ec == std::errc() && end == last;
}

}  // namespace

bool read_double(std::string_view text, double& value) {
  if (text.empty()) return false;
  ShortDecimal shape;
  if (read_short_decimal(text, value, shape)) return true;
  return read_general(text, value);
}

bool read_double(std::string_view text, double& value, bool& printsAsItself) {
  printsAsItself = false;
  if (text.empty()) return false;
  ShortDecimal shape;
  if (read_short_decimal(text, value, shape)) {
    printsAsItself = short_decimal_prints_as_itself(text, shape);
    return true;
  }
  if (!read_general(text, value)) return false;
  printsAsItself = prints_as_itself(text);
  return true;
}

std::optional<double> parse_double(std::string_view text) {
  double value = 0.0;
  if (!read_double(text, value)) return std::nullopt;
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
