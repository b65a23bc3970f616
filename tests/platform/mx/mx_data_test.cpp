// Reading host-array data: scalars of every class, text, and char matrices.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "mx_host.h"

namespace {

// Puts known values into host arrays and checks what the readers return: mxGetScalar for the first
// element of any class, and mxGetString, mxArrayToString and mxGetChars for text. Scalar and
// string cases come from tables in which each row brings its input and expected result, and
// scalar_of builds most of the numeric inputs. Results that are doubles are compared as bits, and
// text buffers are filled with a marker first, so that a lost sign or a stray write becomes
// visible. The last test covers the allocation functions alone.
template <typename T>
mxArray* scalar_of(mxClassID cls, T value) {
  mxArray* a = mxCreateNumericMatrix(1, 2, cls, mxREAL);
  // The second element differs from the tested values, so reading the wrong element shows.
  T values[2] = {value, T(7)};
  // Copies raw bytes, so T must have exactly the element width of cls; a wider T would write past
  // the array.
  std::memcpy(mxGetData(a), values, sizeof values);
  return a;
}

struct ScalarCase {
  const char* label;
  std::function<mxArray*()> make;
  double expected;
};

void PrintTo(const ScalarCase& c, std::ostream* os) {
  *os << c.label;
}

class ScalarTest : public ::testing::TestWithParam<ScalarCase> {};

// Bits are compared because a NaN never equals itself and -0.0 equals 0.0. The value is printed as
// well, since the bit patterns are hard to read.
TEST_P(ScalarTest, FirstRealElementAsDouble) {
  mxArray* a = GetParam().make();
  EXPECT_EQ(std::bit_cast<uint64_t>(mxGetScalar(a)), std::bit_cast<uint64_t>(GetParam().expected))
      << mxGetScalar(a);
  mxDestroyArray(a);
}

// Every input yields a number: a char array gives the code of its first character, 65 for "Az",
// while empty arrays and cells give 0.0. A caller cannot tell these from a real zero by the result
// alone. The value 0.1f is expected with its single precision error, not as the double 0.1.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, ScalarTest,
    ::testing::Values(
        ScalarCase{"double_negative_zero", [] { return mxCreateDoubleScalar(-0.0); }, -0.0},
        ScalarCase{
            "double_nan_payload",
            [] { return mxCreateDoubleScalar(std::bit_cast<double>(0x7ff8000000000123ull)); },
            std::bit_cast<double>(0x7ff8000000000123ull)},
        ScalarCase{"double_first_of_two", [] { return scalar_of<double>(mxDOUBLE_CLASS, 2.5); },
                   2.5},
        ScalarCase{"single", [] { return scalar_of<float>(mxSINGLE_CLASS, 0.1f); },
                   static_cast<double>(0.1f)},
        ScalarCase{"int8", [] { return scalar_of<int8_t>(mxINT8_CLASS, -128); }, -128.0},
        ScalarCase{"uint8", [] { return scalar_of<uint8_t>(mxUINT8_CLASS, 255); }, 255.0},
        ScalarCase{"int16", [] { return scalar_of<int16_t>(mxINT16_CLASS, -32768); }, -32768.0},
        ScalarCase{"uint16", [] { return scalar_of<uint16_t>(mxUINT16_CLASS, 65535); }, 65535.0},
        ScalarCase{
            "int32",
            [] { return scalar_of<int32_t>(mxINT32_CLASS, std::numeric_limits<int32_t>::min()); },
            -2147483648.0},
        ScalarCase{"uint32", [] { return scalar_of<uint32_t>(mxUINT32_CLASS, 4294967295u); },
                   4294967295.0},
        ScalarCase{
            "int64",
            [] { return scalar_of<int64_t>(mxINT64_CLASS, std::numeric_limits<int64_t>::min()); },
            -9223372036854775808.0},
        ScalarCase{"uint64_rounds",
                   [] {
                     // The largest value, 2^64 - 1, needs 64 significant bits and a double has 53,
                     // so it rounds up to 2^64. The smallest int64 is a power of two and stays
                     // exact.
                     return scalar_of<uint64_t>(mxUINT64_CLASS,
                                                std::numeric_limits<uint64_t>::max());
                   },
                   18446744073709551616.0},
        ScalarCase{"logical_true", [] { return mxCreateLogicalScalar(true); }, 1.0},
        ScalarCase{"logical_false", [] { return mxCreateLogicalScalar(false); }, 0.0},
        ScalarCase{"char_code", [] { return mxCreateString("Az"); }, 65.0},
        ScalarCase{"empty_double", [] { return mxCreateDoubleMatrix(0, 3, mxREAL); }, 0.0},
        ScalarCase{"empty_char", [] { return mxCreateString(""); }, 0.0},
        ScalarCase{"cell", [] { return mxCreateCellMatrix(1, 1); }, 0.0}),
    [](const auto& p) { return std::string(p.param.label); });

// buflen includes the terminator and must not exceed the 16 bytes of the test's buffer. status is
// 0 when the whole text fitted and 1 when it was cut.
struct StringCase {
  const char* label;
  const char* text;
  mwSize buflen;
  const char* written;
  int status;
};

void PrintTo(const StringCase& c, std::ostream* os) {
  *os << c.label;
}

class GetStringTest : public ::testing::TestWithParam<StringCase> {};

// With "hello" and a length of 5, four characters are copied, the terminator lands at index 4 and
// the status is 1. A cut text is thus still a valid C string.
TEST_P(GetStringTest, CopiesWhatFitsAndTerminates) {
  const StringCase& c = GetParam();
  mxArray* a = mxCreateString(c.text);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(mxGetString(a, buffer, c.buflen), c.status);
  const size_t n = std::strlen(c.written);
  // The length is given explicitly, so a missing terminator cannot make the comparison run past
  // the buffer.
  EXPECT_EQ(std::string(buffer, n), c.written);
  EXPECT_EQ(buffer[n], '\0');
  // Nothing is written beyond the terminator.
  for (size_t i = n + 1; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'x') << "byte " << i;
  mxDestroyArray(a);
}

// The accented text is four bytes long and fits in 5, so the byte comes back as it was and does
// not grow into a two-byte sequence.
INSTANTIATE_TEST_SUITE_P(Buffers, GetStringTest,
                         ::testing::Values(StringCase{"room_to_spare", "hello", 10, "hello", 0},
                                           StringCase{"exact_fit", "hello", 6, "hello", 0},
                                           StringCase{"one_short", "hello", 5, "hell", 1},
                                           StringCase{"only_terminator", "hello", 1, "", 1},
                                           StringCase{"empty_text", "", 1, "", 0},
                                           StringCase{"latin1_byte", "caf\xe9", 5, "caf\xe9", 0}),
                         [](const auto& p) { return std::string(p.param.label); });

// The failures differ in what they leave behind: a non-char array still produces an empty string,
// whereas a length of 0 leaves no room even for the terminator and nothing is written.
TEST(GetStringTest, RefusesNonCharAndEmptyBuffer) {
  mxArray* d = mxCreateDoubleScalar(65.0);
  mxArray* s = mxCreateString("abc");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(mxGetString(d, buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], '\0');
  // Puts the marker back, or the next check could not tell whether a byte was written.
  buffer[0] = 'x';
  EXPECT_EQ(mxGetString(s, buffer, 0), 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(mxGetString(s, nullptr, 4), 1);
  EXPECT_EQ(mxGetString(nullptr, buffer, sizeof buffer), 1);
  mxDestroyArray(d);
  mxDestroyArray(s);
}

// The returned text belongs to the caller, who releases it with mxFree whatever happens to the
// array. Arrays that are not char give null.
TEST(TextTest, ArrayToStringIsAnAllocatedCopy) {
  mxArray* s = mxCreateString("Zorvek");
  char* text = mxArrayToString(s);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Zorvek");
  mxDestroyArray(s);
  EXPECT_STREQ(text, "Zorvek");  // independent of the array
  mxFree(text);

  mxArray* d = mxCreateDoubleScalar(1.0);
  EXPECT_EQ(mxArrayToString(d), nullptr);
  mxDestroyArray(d);
}

TEST(TextTest, StringsAreRowsOfCharCodes) {
  mxArray* s = mxCreateString("Hi\xff");
  ASSERT_EQ(mxGetM(s), 1u);
  ASSERT_EQ(mxGetN(s), 3u);
  const mxChar* chars = mxGetChars(s);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars[0], u'H');
  EXPECT_EQ(chars[1], u'i');
  // The byte is widened as unsigned; a signed char would be extended to 0xffff.
  EXPECT_EQ(chars[2], char16_t{0xff});
  EXPECT_EQ(static_cast<const void*>(chars), mxGetData(s));
  mxDestroyArray(s);

  mxArray* empty = mxCreateString("");
  EXPECT_TRUE(mxIsChar(empty));
  EXPECT_TRUE(mxIsEmpty(empty));
  mxDestroyArray(empty);

  mxArray* d = mxCreateDoubleScalar(1.0);
  EXPECT_EQ(mxGetChars(d), nullptr);
  mxDestroyArray(d);
}

TEST(TextTest, CharMatrixIsBlankPaddedColumnMajor) {
  const char* rows[] = {"ab", "cde", ""};
  mxArray* m = mxCreateCharMatrixFromStrings(3, rows);
  ASSERT_EQ(mxGetM(m), 3u);
  ASSERT_EQ(mxGetN(m), 3u);
  // The length is 3 x 3, passed explicitly because char data need not end in a zero.
  const std::u16string got(mxGetChars(m), 9);
  // The padded rows are "ab ", "cde" and three blanks. Read down the columns they give "ac ", "bd
  // " and " e ".
  EXPECT_TRUE(got == std::u16string(u"ac bd  e ")) << "column-major with blank padding";
  char text[16];
  // mxGetString copies in storage order, so a matrix of several rows comes out interleaved and not
  // row by row.
  EXPECT_EQ(mxGetString(m, text, sizeof text), 0);
  EXPECT_STREQ(text, "ac bd  e ");
  mxDestroyArray(m);
}

// The request is for 64 items of 3 bytes, hence 192 bytes to look at. Memory from mxMalloc is not
// read, since its contents are not defined.
TEST(MemoryTest, CallocZeroesAndFreeAcceptsNull) {
  auto* p = static_cast<unsigned char*>(mxCalloc(64, 3));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 192; ++i) EXPECT_EQ(p[i], 0) << i;
  mxFree(p);
  void* q = mxMalloc(16);
  EXPECT_NE(q, nullptr);
  mxFree(q);
  mxFree(nullptr);
}

}  // namespace
