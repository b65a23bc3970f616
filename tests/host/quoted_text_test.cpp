#include "quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zqhost::quote_path;
using zqhost::quote_text;

TEST(QuotedTextTest, QuotesEscapesAndCuts) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string a39(39, 'a');
  const Case cases[] = {
      {"", "''"},
      {"Rad", "'Rad'"},
      {"it's", "'it's'"},
      {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
      {std::string(41, 'x'), "'" + std::string(40, 'x') + "'... (cut from 41 bytes)"},
      // Control bytes, DEL, the backslash and a NUL.
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\r\n\t\x1B\x7F", "'\\x0D\\x0A\\x09\\x1B\\x7F'"},
      {"C:\\dir", "'C:\\\\dir'"},
      // UTF-8 passes as it is; bytes that are not UTF-8 are escaped.
      {"\xCE\x94t", "'\xCE\x94t'"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "'\xE2\x82\xAC\xF0\x9F\x98\x80'"},
      {"\xFF\xFE", "'\\xFF\\xFE'"},
      {"\x80x", "'\\x80x'"},
      {"\xC0\xAF", "'\\xC0\\xAF'"},                    // an overlong '/'
      {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},           // a surrogate
      {"\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},  // past U+10FFFF
      {"\xE2\x82", "'\\xE2\\x82'"},                    // cut off
      // C1 controls, bidi controls and line separators are escaped whole;
      // the characters around them pass.
      {"a\xC2\x9B"
       "2J",
       "'a\\xC2\\x9B2J'"},
      {"\xC2\x85\xC2\xA0", "'\\xC2\\x85\xC2\xA0'"},
      {"x\xE2\x80\xAE"
       "abc",
       "'x\\xE2\\x80\\xAEabc'"},
      {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\xA8",
       "'\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9\\xE2\\x80\\xA8'"},
      {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5", "'\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5'"},
      // U+FEFF shows as nothing: escaped wherever it stands; its neighbours
      // U+FEFE and U+FFFD pass.
      {"\xEF\xBB\xBFt", "'\\xEF\\xBB\\xBFt'"},
      {"Ra\xEF\xBB\xBF"
       "d",
       "'Ra\\xEF\\xBB\\xBFd'"},
      {"\xEF\xBB\xBE\xEF\xBF\xBD", "'\xEF\xBB\xBE\xEF\xBF\xBD'"},
      // A cut never splits a character: 39 bytes and a 2-byte character make 41.
      {a39 + "\xCE\x94" + "b", "'" + a39 + "'... (cut from 42 bytes)"},
      {a39 + "\xCE", "'" + a39 + "\\xCE'"},
      // Escapes do not count against the length: the input's bytes do.
      {std::string(40, '\x01'), "'" +
                                    [] {
                                      std::string s;
                                      for (int i = 0; i < 40; ++i) s += "\\x01";
                                      return s;
                                    }() +
                                    "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quote_text(c.text), c.expected);
  }
}

// A path escapes as a text does but is shown whole, however long.
TEST(QuotedTextTest, PathsEscapeAlikeAndAreNeverCut) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const std::string deep = "/data/" + std::string(300, 'd') + "/in.csv";
  const Case cases[] = {
      {"in.csv", "'in.csv'"},
      {deep, "'" + deep + "'"},
      {"no\x1B[2Jdir/x.csv", "'no\\x1B[2Jdir/x.csv'"},
      {"C:\\in \xEF\xBB\xBF.csv", "'C:\\\\in \\xEF\\xBB\\xBF.csv'"},
      {"\xFF" + std::string(60, 'p'), "'\\xFF" + std::string(60, 'p') + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(quote_path(c.path), c.expected);
  }
}

}  // namespace
