// Compile-time texts: a chart's names and messages are made from its number
// and fixed texts once, when the module is built, and live in static storage.
#pragma once

#include <cstddef>

namespace zq_chart {

template <size_t L>
struct FixedText {
  char chars[L + 1] = {};

  constexpr FixedText() = default;
  constexpr FixedText(const char (&text)[L + 1]) {
    for (size_t i = 0; i <= L; ++i) chars[i] = text[i];
  }
  constexpr const char* c_str() const { return chars; }
  static constexpr size_t size() { return L; }
};

template <size_t M>
FixedText(const char (&)[M]) -> FixedText<M - 1>;

template <size_t A, size_t B>
constexpr FixedText<A + B> operator+(const FixedText<A>& a, const FixedText<B>& b) {
  FixedText<A + B> out;
  for (size_t i = 0; i < A; ++i) out.chars[i] = a.chars[i];
  for (size_t i = 0; i < B; ++i) out.chars[A + i] = b.chars[i];
  out.chars[A + B] = '\0';
  return out;
}

constexpr size_t decimal_digits(int value) {
  size_t n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

// The decimal text of a non-negative number.
template <int Value>
constexpr FixedText<decimal_digits(Value)> decimal_text() {
  static_assert(Value >= 0);
  FixedText<decimal_digits(Value)> out;
  int v = Value;
  for (size_t i = decimal_digits(Value); i > 0; --i) {
    out.chars[i - 1] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out;
}

}  // namespace zq_chart
