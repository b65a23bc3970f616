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
      // Each range at its edges, the first and last character in it escaped
      // and the characters just outside passing. C0 controls end at U+001F,
      // DEL is U+007F alone, and 0x80 alone is no character.
      {std::string("\0\x1F ", 3), "'\\x00\\x1F '"},
      {"~\x7F\x80", "'~\\x7F\\x80'"},
      // C1 controls: U+0080 to U+009F; U+00A0 passes.
      {"\xC2\x80\xC2\x9F\xC2\xA0", "'\\xC2\\x80\\xC2\\x9F\xC2\xA0'"},
      // The separators and bidi controls: U+2028 to U+202E and U+2066 to
      // U+2069; U+2027, U+202F, U+2065 and U+206A pass, and so do the
      // characters with the same last byte under other leads.
      {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9",
       "'\\xE2\\x80\\xA8\\xE2\\x80\\xA9\\xE2\\x80\\xAE\\xE2\\x81\\xA6\\xE2\\x81\\xA9'"},
      {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "'\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA'"},
      {"\xE2\x82\xA8\xE3\x80\xAE\xE2\x82\xA6", "'\xE2\x82\xA8\xE3\x80\xAE\xE2\x82\xA6'"},
      // U+FEFF's neighbour above, U+FF00, passes.
      {"\xEF\xBB\xBF\xEF\xBC\x80", "'\\xEF\\xBB\\xBF\xEF\xBC\x80'"},
      // Overlong forms are escaped byte by byte up to the first well-formed
      // character of each length: U+0080 (C2 80, a C1 control), U+0800 and
      // U+10000.
      {"\xC0\x80\xC1\xBF", "'\\xC0\\x80\\xC1\\xBF'"},
      {"\xE0\x80\x80\xE0\x9F\xBF\xE0\xA0\x80", "'\\xE0\\x80\\x80\\xE0\\x9F\\xBF\xE0\xA0\x80'"},
      {"\xF0\x80\x80\x80\xF0\x8F\xBF\xBF\xF0\x90\x80\x80",
       "'\\xF0\\x80\\x80\\x80\\xF0\\x8F\\xBF\\xBF\xF0\x90\x80\x80'"},
      {"\xDF\xBF\xEF\xBF\xBF", "'\xDF\xBF\xEF\xBF\xBF'"},  // U+07FF and U+FFFF
      // Continuation bytes end at 0xBF: 0xC0 after a lead ends its sequence.
      {"\xC2\xC0\xE2\x82\xC0\xF0\x9F\x98\xC0", "'\\xC2\\xC0\\xE2\\x82\\xC0\\xF0\\x9F\\x98\\xC0'"},
      // An ill-formed sequence takes no byte after it: the A that follows passes.
      {"\xE0\x80"
       "A\xE0\xA0"
       "A\xF0\x90\x80"
       "A",
       "'\\xE0\\x80A\\xE0\\xA0A\\xF0\\x90\\x80A'"},
      // Surrogates U+D800 to U+DFFF; U+D7FF and U+E000 pass.
      {"\xED\xA0\x80\xED\xBF\xBF", "'\\xED\\xA0\\x80\\xED\\xBF\\xBF'"},
      {"\xED\x9F\xBF\xEE\x80\x80", "'\xED\x9F\xBF\xEE\x80\x80'"},
      // U+10FFFF passes; past it, and a lead from F5 on, is escaped.
      {"\xF4\x8F\xBF\xBF", "'\xF4\x8F\xBF\xBF'"},
      {"\xF4\x90\x80\x80\xF5\x80\x80\x80", "'\\xF4\\x90\\x80\\x80\\xF5\\x80\\x80\\x80'"},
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
