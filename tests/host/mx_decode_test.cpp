/*
 * Checks the decoder that turns a compact text such as 100 S1x1'a'{{M[1]}} into a struct array.
 * Most tests go through "sf" with "mxDecode", so they need the current session HostTest provides
 * and see faults as MATLAB errors; the last one calls decode_struct_text directly and sees
 * exceptions. In the text, the dimensions and quoted field names come first, followed by one
 * braced entry per element with its values in field order. Good texts are checked by value, class
 * and shape, bad ones by the exact message and offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host_fixture.h"
#include "value_text.h"
#include "var_info_decode.h"

namespace {

using zqhost::MxPtr;
using zqtest::call_matlab;

// "sf" "mxDecode" on text, through mexCallMATLAB.
zqtest::MatlabCall decode(const std::string& text) {
  MxPtr command(mxCreateString("mxDecode"));
  // The text is passed as a C string and would end at an embedded null character, so the cases
  // here contain none.
  MxPtr argument(mxCreateString(text.c_str()));
  // The command and argument arrays are freed on return, while the results stay owned by the
  // MatlabCall handed back.
  return call_matlab("sf", 1, {command.get(), argument.get()});
}

// Names are read by field number, so a comparison with the returned list also checks the order of
// the fields.
std::vector<std::string> field_names(const mxArray* array) {
  std::vector<std::string> names;
  for (int i = 0; i < mxGetNumberOfFields(array); ++i) {
    names.emplace_back(mxGetFieldNameByNumber(array, i));
  }
  return names;
}

class MxDecodeTest : public zqtest::HostTest {};

TEST_F(MxDecodeTest, DecodesAConversionChartDescription) {
  // Each entry ends in a comma with nothing after it. That counts as a fourth, absent value, so
  // three written values still fill four fields.
  zqtest::MatlabCall call = decode(
      "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Deg\",},"
      "{M[8],M[0],T\"is_active_c2_Zorvek_Quelsim1\",}}");
  ASSERT_FALSE(call.failed) << call.message;
  const mxArray* info = call.results[0].get();
  ASSERT_TRUE(mxIsStruct(info));
  EXPECT_EQ(mxGetM(info), 1u);
  EXPECT_EQ(mxGetN(info), 2u);
  EXPECT_EQ(field_names(info), (std::vector<std::string>{"type", "srcId", "name", "auxInfo"}));

  struct Expected {
    double type, srcId;
    const char* name;
  };
  const Expected expected[] = {{1, 5, "Deg"}, {8, 0, "is_active_c2_Zorvek_Quelsim1"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const mxArray* type = mxGetField(info, i, "type");
    const mxArray* srcId = mxGetField(info, i, "srcId");
    // The null test comes first so that a missing field fails the assertion instead of being
    // passed to mxIsDouble.
    ASSERT_TRUE(type != nullptr && mxIsDouble(type) && mxGetNumberOfElements(type) == 1);
    ASSERT_TRUE(srcId != nullptr && mxIsDouble(srcId) && mxGetNumberOfElements(srcId) == 1);
    EXPECT_SAME_DOUBLE(expected[i].type, mxGetScalar(type));
    EXPECT_SAME_DOUBLE(expected[i].srcId, mxGetScalar(srcId));
    const mxArray* name = mxGetField(info, i, "name");
    ASSERT_TRUE(name != nullptr && mxIsChar(name));
    EXPECT_EQ(mxGetM(name), 1u);
    EXPECT_EQ(zqhost::char_text(name), expected[i].name);
    const mxArray* aux = mxGetField(info, i, "auxInfo");
    // An absent value becomes a real 0x0 double array, as MATLAB's [] is, not an unset field that
    // would read back as null.
    ASSERT_NE(aux, nullptr);
    EXPECT_TRUE(mxIsDouble(aux));
    EXPECT_EQ(mxGetM(aux), 0u);
    EXPECT_EQ(mxGetN(aux), 0u);
  }
}

TEST_F(MxDecodeTest, DecodesAnAttitudeChartDescriptionInOrder) {
  zqtest::MatlabCall call = decode(
      "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
      "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},"
      "{M[1],M[29],T\"bias1\",},{M[1],M[31],T\"y1\",},"
      "{M[8],M[0],T\"is_active_c1_Zorvek_Quelsim1\",}}");
  ASSERT_FALSE(call.failed) << call.message;
  const mxArray* info = call.results[0].get();
  // The loop below indexes eight entries, so a shorter result has to stop the test here.
  ASSERT_EQ(mxGetNumberOfElements(info), 8u);
  const char* names[] = {"Angolo", "Atan",  "K1", "P",
                         "angle1", "bias1", "y1", "is_active_c1_Zorvek_Quelsim1"};
  // The ids are neither ascending nor descending, so a decoder that sorted or reversed the entries
  // would not pass.
  const double ids[] = {5, 27, 30, 28, 32, 29, 31, 0};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(zqhost::char_text(mxGetField(info, i, "name")), names[i]);
    EXPECT_EQ(mxGetScalar(mxGetField(info, i, "srcId")), ids[i]);
  }
}

TEST_F(MxDecodeTest, ReadsNumbersExactly) {
  // The numbers are compared bit for bit, which is what separates "-0" from "0" and catches a
  // last-digit error in 57.2957795.
  struct Case {
    const char* number;
    double value;
  };
  const Case cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"27", 27.0},
      {"-3.5", -3.5},
      {"57.2957795", 57.2957795},
      {"1e-300", 1e-300},
      {"2.5E3", 2500.0},
      {"inf", std::numeric_limits<double>::infinity()},
      {"-Inf", -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    zqtest::MatlabCall call = decode(std::string("100 S1x1'v'{{M[") + c.number + "]}}");
    ASSERT_FALSE(call.failed) << call.message;
    EXPECT_SAME_DOUBLE(c.value, mxGetScalar(mxGetField(call.results[0].get(), 0, "v")));
  }
  zqtest::MatlabCall nan = decode("100 S1x1'v'{{M[NaN]}}");
  ASSERT_FALSE(nan.failed);
  // NaN is tested apart from the table because its bit pattern is left open; any NaN is accepted.
  EXPECT_TRUE(std::isnan(mxGetScalar(mxGetField(nan.results[0].get(), 0, "v"))));
}

TEST_F(MxDecodeTest, EmptyStructsAndColumnMajorShapes) {
  // Zero columns leave no entry to carry the names, yet the field list has to survive.
  zqtest::MatlabCall empty = decode("100 S1x0'a','b'{}");
  ASSERT_FALSE(empty.failed) << empty.message;
  EXPECT_EQ(mxGetN(empty.results[0].get()), 0u);
  EXPECT_EQ(field_names(empty.results[0].get()), (std::vector<std::string>{"a", "b"}));

  // Entries fill the array column by column: in a 2x2 array the third entry, 3, has linear index
  // 2, which is row 0 of column 1.
  zqtest::MatlabCall grid = decode("100 S2x2'v'{{M[1]},{M[2]},{M[3]},{M[4]}}");
  ASSERT_FALSE(grid.failed) << grid.message;
  EXPECT_EQ(mxGetM(grid.results[0].get()), 2u);
  EXPECT_EQ(mxGetN(grid.results[0].get()), 2u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mxGetScalar(mxGetField(grid.results[0].get(), i, "v")), i + 1.0);
  }
  // An empty text is a char value, not an absent one.
  zqtest::MatlabCall text = decode("100 S1x1'v'{{T\"\"}}");
  ASSERT_FALSE(text.failed) << text.message;
  EXPECT_TRUE(mxIsChar(mxGetField(text.results[0].get(), 0, "v")));
}

// Every kind of malformed text is a MATLAB error that names the fault and where
// it is; nothing is left allocated (the leak check covers every case).
TEST_F(MxDecodeTest, MalformedTextIsAMatlabError) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Offsets count from 0 over the whole text. A bad number is reported at its M and an
  // unterminated one just past the bracket; a wrong number of values points at the entry's closing
  // brace, as at 22 for two values in one field. A mismatch between entries and dimensions is
  // reported at offset 0. The twenty-digit column count exceeds 64 bits and is treated as no count
  // at all, and 1e999 is refused as out of range although "inf" is a valid number.
  const Case cases[] = {
      {"", "sf: mxDecode: expected the version \"100\" and a blank at offset 0."},
      {"101 S1x1'a'{{M[1]}}",
       "sf: mxDecode: expected the version \"100\" and a blank at offset 0."},
      {"100S1x1'a'{{M[1]}}", "sf: mxDecode: expected the version \"100\" and a blank at offset 0."},
      {"100  S1x1'a'{{M[1]}}", "sf: mxDecode: expected 'S' of a struct array at offset 4."},
      {"100 C1x1'a'{{M[1]}}", "sf: mxDecode: expected 'S' of a struct array at offset 4."},
      {"100 Sx1'a'{{M[1]}}", "sf: mxDecode: expected the row count at offset 5."},
      {"100 S1y1'a'{{M[1]}}", "sf: mxDecode: expected 'x' between the dimensions at offset 6."},
      {"100 S1x'a'{{M[1]}}", "sf: mxDecode: expected the column count at offset 7."},
      {"100 S1x99999999999999999999'a'{}", "sf: mxDecode: expected the column count at offset 7."},
      {"100 S1x1{{M[1]}}", "sf: mxDecode: expected a quoted field name at offset 8."},
      {"100 S1x1'a{{M[1]}}", "sf: mxDecode: unterminated field name at offset 9."},
      {"100 S1x1'1a'{{M[1]}}", "sf: mxDecode: invalid field name '1a' at offset 8."},
      {"100 S1x1''{{M[1]}}", "sf: mxDecode: invalid field name '' at offset 8."},
      {"100 S1x1'a','a'{{M[1],M[2]}}", "sf: mxDecode: duplicate field name 'a' at offset 12."},
      {"100 S1x1'a',{{M[1]}}", "sf: mxDecode: expected a quoted field name at offset 12."},
      {"100 S1x1'a'{M[1]}", "sf: mxDecode: expected '{' of an entry at offset 12."},
      {"100 S1x1'a'{{M[1]", "sf: mxDecode: expected '}' of an entry at offset 17."},
      {"100 S1x1'a'{{M[1]}", "sf: mxDecode: expected '}' after the entries at offset 18."},
      {"100 S1x1'a'{{M[1]}}x", "sf: mxDecode: text after the struct array at offset 19."},
      {"100 S1x1'a'{{M[1],M[2]}}",
       "sf: mxDecode: an entry has 2 values for 1 fields at offset 22."},
      {"100 S1x1'a','b'{{M[1]}}", "sf: mxDecode: an entry has 1 values for 2 fields at offset 21."},
      {"100 S1x2'a'{{M[1]}}", "sf: mxDecode: the struct array has 1 entries for 1x2 at offset 0."},
      {"100 S1x1'a'{{M[1]},{M[2]}}",
       "sf: mxDecode: the struct array has 2 entries for 1x1 at offset 0."},
      {"100 S1x1'a'{{M[1}}", "sf: mxDecode: unterminated number at offset 15."},
      {"100 S1x1'a'{{M[]}}", "sf: mxDecode: invalid number '' at offset 13."},
      {"100 S1x1'a'{{M[1.5.2]}}", "sf: mxDecode: invalid number '1.5.2' at offset 13."},
      {"100 S1x1'a'{{M[+1]}}", "sf: mxDecode: invalid number '+1' at offset 13."},
      {"100 S1x1'a'{{M[ 1]}}", "sf: mxDecode: invalid number ' 1' at offset 13."},
      {"100 S1x1'a'{{M[0x10]}}", "sf: mxDecode: invalid number '0x10' at offset 13."},
      {"100 S1x1'a'{{M[1e999]}}", "sf: mxDecode: invalid number '1e999' at offset 13."},
      {"100 S1x1'a'{{T\"Deg}}", "sf: mxDecode: unterminated text at offset 15."},
      {"100 S1x1'a'{{T'Deg'}}",
       "sf: mxDecode: expected a value (M[...], T\"...\" or nothing) at offset 13."},
      {"100 S1x1'a'{{7}}",
       "sf: mxDecode: expected a value (M[...], T\"...\" or nothing) at offset 13."},
      {"100 S1x1'a'{{S1x1'b'{{M[1]}}}}",
       "sf: mxDecode: expected a value (M[...], T\"...\" or nothing) at offset 13."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    zqtest::MatlabCall call = decode(c.text);
    EXPECT_TRUE(call.failed);
    // The whole message is compared, so changing the wording or the offset rule in the decoder
    // means updating this table.
    EXPECT_EQ(call.message, c.message);
  }
}

TEST_F(MxDecodeTest, ArgumentsMustBeOneText) {
  MxPtr command(mxCreateString("mxDecode"));
  MxPtr number(mxCreateDoubleScalar(100.0));
  MxPtr text(mxCreateString("100 S1x1'a'{{M[1]}}"));
  // The three lists cover a missing argument, one of the wrong class and one too many; they share
  // a single message. The last repeats a text that is valid by itself, so only the argument count
  // can be at fault.
  const std::vector<std::vector<mxArray*>> bad = {
      {command.get()},
      {command.get(), number.get()},
      {command.get(), text.get(), text.get()},
  };
  for (const auto& args : bad) {
    zqtest::MatlabCall call = call_matlab("sf", 1, args);
    EXPECT_TRUE(call.failed);
    EXPECT_EQ(call.message, "sf: mxDecode expects one text.");
  }
}

// The decoder reads only the characters it is given: a text cut short at any
// point is refused, never read past its end.
TEST(VarInfoDecodeTest, EveryPrefixOfAGoodTextIsRefused) {
  // The final brace closes the struct array, so even the text short of just that character is
  // incomplete.
  const std::string good =
      "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Deg\",},"
      "{M[8],M[0],T\"is_active_c2_Zorvek_Quelsim1\",}}";
  // The loop stops before the full length, since the complete text is valid; n = 0 covers the
  // empty text.
  for (size_t n = 0; n < good.size(); ++n) {
    // A heap copy of exactly n characters, so an over-read shows under the sanitizers.
    std::unique_ptr<char[]> cut(new char[n == 0 ? 1 : n]);
    // No terminator is copied, so the decoder has to rely on the view's length alone.
    std::copy_n(good.data(), n, cut.get());
    EXPECT_THROW(zqhost::decode_struct_text(std::string_view(cut.get(), n)), zqhost::DecodeError)
        << n;
  }
  // Decoding the uncut text shows that the refusals above came from the cuts and not from a fault
  // in the sample itself.
  MxPtr whole(zqhost::decode_struct_text(good));
  EXPECT_EQ(mxGetNumberOfElements(whole.get()), 2u);
}

}  // namespace
