/*
 * Decodes the text form of a struct array into a new host array. A Parser moves one cursor forward
 * through the text, collecting field names and then entries as plain C++ values, and only after
 * the whole text has matched does build create host arrays. Any mismatch throws a DecodeError
 * carrying the offset.
 */
#include "var_info_decode.h"

#include <charconv>
#include <cstdint>
#include <variant>
#include <vector>

#include "mx_ptr.h"

namespace zqhost {

namespace {

// Stands for a left-out value and keeps it apart from T"" (an empty text) and M[0].
struct EmptyValue {};
using Value = std::variant<EmptyValue, double, std::string>;

// Applies MATLAB's rules for field names: at most 63 characters, a letter first, then letters,
// digits or underscores. The explicit ranges keep the result independent of the locale.
bool is_field_name(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !digit(c) && c != '_') return false;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  mxArray* parse() {
    expect("100 ", "the version \"100\" and a blank");
    expect("S", "'S' of a struct array");
    const uint64_t rows = count("the row count");
    expect("x", "'x' between the dimensions");
    const uint64_t cols = count("the column count");
    parse_names();
    expect("{", "'{' before the entries");
    // Entries are read before anything is allocated, so a huge count in a short
    // text costs nothing: it simply does not match.
    std::vector<std::vector<Value>> entries;
    // "{}" right after the names means no entries, which fits only when one of the dimensions is
    // 0.
    if (!at('}')) {
      for (;;) {
        entries.push_back(parse_entry());
        if (!at(',')) break;
        ++pos_;
      }
    }
    expect("}", "'}' after the entries");
    if (pos_ != text_.size()) fail("text after the struct array");
    // Dividing avoids the overflow that rows * cols could hit: with both at 2^32 the product would
    // wrap to 0 and match an empty entry list. The test for zero rows prevents a division by zero.
    if (rows != 0 && cols > UINT64_MAX / rows) fail("dimensions too large", 0);
    if (rows * cols != entries.size()) {
      fail("the struct array has " + std::to_string(entries.size()) + " entries for " +
               std::to_string(rows) + "x" + std::to_string(cols),
           0);
    }
    return build(rows, cols, entries);
  }

 private:
  [[noreturn]] void fail(const std::string& what) { fail(what, pos_); }
  [[noreturn]] void fail(const std::string& what, size_t at) {
    throw DecodeError("mxDecode: " + what + " at offset " + std::to_string(at) + ".");
  }

  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  // substr would throw if pos_ were past the end, but the cursor only advances over characters
  // that have matched, so it never exceeds the text size. Near the end the shortened substring
  // simply fails to match.
  void expect(std::string_view token, const char* what) {
    if (text_.substr(pos_, token.size()) != token) fail(std::string("expected ") + what);
    pos_ += token.size();
  }

  uint64_t count(const char* what) {
    uint64_t value = 0;
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    // from_chars takes neither blanks nor a sign for an unsigned type and reports overflow through
    // ec, so "-1" and a count beyond 64 bits both fail. It stops at the first non-digit, which
    // leaves the 'x' for the next step.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end == first) fail(std::string("expected ") + what);
    pos_ += static_cast<size_t>(end - first);
    return value;
  }

  // Reads up to (not including) the next `close`; the text must have one.
  std::string_view until(char close, const char* what) {
    const size_t end = text_.find(close, pos_);
    if (end == std::string_view::npos) fail(std::string("unterminated ") + what);
    std::string_view body = text_.substr(pos_, end - pos_);
    // The closing character is consumed as well, though it is not part of the returned view.
    pos_ = end + 1;
    return body;
  }

  void parse_names() {
    for (;;) {
      // Kept so that errors about a name point at its opening quote and not behind it.
      const size_t start = pos_;
      expect("'", "a quoted field name");
      std::string_view name = until('\'', "field name");
      if (!is_field_name(name)) fail("invalid field name '" + std::string(name) + "'", start);
      for (const std::string& earlier : names_) {
        if (earlier == name) fail("duplicate field name '" + std::string(name) + "'", start);
      }
      // Copied into a std::string because build needs NUL-terminated names, which a view into the
      // text cannot give.
      names_.emplace_back(name);
      if (!at(',')) break;
      ++pos_;
    }
  }

  // Reads at least one value, so "{}" is an entry with one left-out value and fits a single field.
  // "{M[8],}" gives two values, 8 and a left-out one.
  std::vector<Value> parse_entry() {
    expect("{", "'{' of an entry");
    std::vector<Value> values;
    for (;;) {
      values.push_back(parse_value());
      if (!at(',')) break;
      ++pos_;
    }
    if (values.size() != names_.size()) {
      fail("an entry has " + std::to_string(values.size()) + " values for " +
           std::to_string(names_.size()) + " fields");
    }
    expect("}", "'}' of an entry");
    return values;
  }

  Value parse_value() {
    // The delimiter stays unread, since parse_entry uses it to decide whether another value
    // follows.
    if (at(',') || at('}')) return EmptyValue{};
    if (text_.substr(pos_, 2) == "M[") {
      const size_t start = pos_;
      pos_ += 2;
      std::string_view number = until(']', "number");
      double value = 0.0;
      const char* last = number.data() + number.size();
      auto [end, ec] = std::from_chars(number.data(), last, value, std::chars_format::general);
      // The number must fill the brackets completely: "1e3" gives 1000, while "1x" stops early at
      // 'x' and is refused.
      if (number.empty() || ec != std::errc() || end != last) {
        fail("invalid number '" + std::string(number) + "'", start);
      }
      return value;
    }
    if (text_.substr(pos_, 2) == "T\"") {
      pos_ += 2;
      const size_t start = pos_;
      std::string_view chars = until('"', "text");
      // build passes the text on as a C string, which would end at the first NUL and silently lose
      // the rest.
      if (chars.find('\0') != std::string_view::npos) fail("a NUL character in a text", start);
      return std::string(chars);
    }
    fail("expected a value (M[...], T\"...\" or nothing)");
  }

  mxArray* build(uint64_t rows, uint64_t cols, const std::vector<std::vector<Value>>& entries) {
    // These pointers refer to the strings in names_, which must not change until the struct has
    // been created.
    std::vector<const char*> fields;
    for (const std::string& name : names_) fields.push_back(name.c_str());
    MxPtr array(mxCreateStructMatrix(rows, cols, static_cast<int>(fields.size()), fields.data()));
    // Entry i becomes linear element i, so entries run down the columns: in a 2x2 array the second
    // entry lands in row 2, column 1.
    for (size_t i = 0; i < entries.size(); ++i) {
      for (size_t f = 0; f < names_.size(); ++f) {
        const Value& value = entries[i][f];
        mxArray* element = nullptr;
        if (const double* number = std::get_if<double>(&value)) {
          element = mxCreateDoubleScalar(*number);
        } else if (const std::string* chars = std::get_if<std::string>(&value)) {
          element = mxCreateString(chars->c_str());
        } else {
          element = mxCreateDoubleMatrix(0, 0, mxREAL);
        }
        // The struct takes over the element, and array owns the struct until release, so an
        // exception midway frees what was built so far.
        mxSetFieldByNumber(array.get(), i, static_cast<int>(f), element);
      }
    }
    return array.release();
  }

  // A view of the caller's text, which has to outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
  std::vector<std::string> names_;
};

}  // namespace

mxArray* decode_struct_text(std::string_view text) {
  return Parser(text).parse();
}

}  // namespace zqhost
