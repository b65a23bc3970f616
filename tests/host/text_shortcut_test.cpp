// The shortcuts of zq-host run's reading and writing must not change a byte:
// an input time copied to the output as it stands is exactly what formatting
// would write, and a field that is not read again (it repeats the row above)
// has the value reading would give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "csv_input.h"
#include "host_fixture.h"
#include "number_text.h"
#include "output_writer.h"
#include "zq_host_run.h"

namespace {

using zqhost::format_double;
using zqhost::parse_double;
using zqhost::prints_as_itself;

// What formatting writes for the number a text reads as, or "" when it reads
// as none.
std::string written_form(const std::string& text) {
  const std::optional<double> value = parse_double(text);
  return value ? format_double(*value) : "";
}

// Both ways of asking (alone, and while reading) give the same answer, and a
// text vouched for is what formatting writes.
void expect_sound(const std::string& text) {
  bool whileReading = false;
  double value = 0.0;
  const bool read = zqhost::read_double(text, value, whileReading);
  const std::optional<double> plain = parse_double(text);
  ASSERT_EQ(read, plain.has_value()) << text;
  if (read) {
    EXPECT_SAME_DOUBLE(*plain, value) << text;
  }
  EXPECT_EQ(whileReading, prints_as_itself(text)) << text;
  if (prints_as_itself(text)) {
    EXPECT_EQ(written_form(text), text);
  }
}

TEST(TextShortcutTest, TextsThatPrintAsThemselves) {
  struct Case {
    const char* text;
    bool vouched;  // what prints_as_itself answers
  };
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"0.1", true},
      {"-2.5", true},
      {"12345.67", true},
      {"0.001", true},  // fixed wins the tie with "1e-03"
      {"1e-05", true},  // shorter than "0.00001"
      {"1e-04", true},  // shorter than "0.0001"
      {"1e+05", true},  // shorter than "100000"
      {"10000", true},  // not longer than "1e+04"
      {"1.5e+300", true},
      {"-1.25e-100", true},
      {"1e-307", true},
      {"1e+21", true},
      {"123456789012345", true},       // 15 digits
      {"0.10", false},                 // written "0.1"
      {"0.0", false},                  // written "0"
      {"00", false},                   // written "0"
      {"007", false},                  // written "7"
      {"1.", false},                   // not a number
      {".5", false},                   // written "0.5"
      {"100000", false},               // written "1e+05"
      {"0.0001", false},               // written "1e-04"
      {"100000000000000", false},      // written "1e+14"
      {"1e-5", false},                 // written "1e-05"
      {"1e+005", false},               // written "1e+05"
      {"1e-00", false},                // written "1"
      {"1.5e300", false},              // written "1.5e+300"
      {"1E+05", false},                // written "1e+05"
      {"123456789012345678", false},   // written "123456789012345680"
      {"542505905881302000", false},   // written "542505905881302016"
      {"1234567890123456", false},     // 16 digits: not vouched for, though exact
      {"0.35000000000000003", false},  // 17 digits: not vouched for, though exact
      {"5e-324", false},               // below the normal range
      {"1e+308", false},               // near the top of the range
      {"NaN", false},
      {"Inf", false},
      {"-Inf", false},
      {"", false},
      {"-", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prints_as_itself(c.text), c.vouched) << c.text;
    expect_sound(c.text);
  }
}

// Random doubles of every length and size, as formatting writes them and as
// other programs write them: a vouched text is always what formatting writes,
// and a formatted text of at most 15 digits in the range is vouched for.
TEST(TextShortcutTest, EveryVouchedTextIsWhatFormattingWrites) {
  std::mt19937_64 random(20260101);
  int vouched = 0;
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const int exponent = static_cast<int>(random() % 640) - 320;
    std::string mantissa(1, static_cast<char>('1' + random() % 9));
    for (int k = 1; k < digits; ++k) mantissa += static_cast<char>('0' + random() % 10);
    std::string decimal =
        mantissa.substr(0, 1) + "." + mantissa.substr(1) + "e" + std::to_string(exponent);
    const std::optional<double> value = parse_double(decimal);
    if (!value) continue;
    std::string text = format_double(*value);
    if (random() % 2 == 0) text = format_double(-*value);
    expect_sound(text);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    const size_t e = text.find('e');
    const std::string significand = text.substr(0, e);
    size_t count = 0;
    for (char c : significand) count += c >= '0' && c <= '9';
    if (count <= 15 && *value >= 1e-307 && *value < 1e15) {
      EXPECT_TRUE(prints_as_itself(format_double(*value))) << format_double(*value);
    }
    vouched += prints_as_itself(format_double(*value));
    char other[64];
    std::snprintf(other, sizeof other, "%.*e", static_cast<int>(random() % 17), *value);
    expect_sound(other);
    std::snprintf(other, sizeof other, "%.*f", static_cast<int>(random() % 12), *value);
    expect_sound(other);
    std::snprintf(other, sizeof other, "%g", *value);
    expect_sound(other);
    expect_sound(format_double(*value) + "0");
  }
  EXPECT_GT(vouched, 50000);  // the shortcut is taken, not only safe
}

// A run's t column, whatever form its texts have, comes out as formatting
// writes each time: copied where the text is that already, formatted where not.
TEST(TextShortcutTest, ARunWritesEveryTimeAsFormattingWritesIt) {
  const std::vector<std::string> times = {"-0",
                                          "0",
                                          "1e-05",
                                          "0.0001",
                                          "0.001",
                                          "0.0010",
                                          "0.1",
                                          "0.10",
                                          "0.5",
                                          "1",
                                          "1.0",
                                          "2",
                                          "10000",
                                          "1e+05",
                                          "100000",
                                          "123456.5",
                                          "1234567890123456",
                                          "1234567890123456.5",
                                          "1e+21",
                                          "1.5e300",
                                          "1.5e+300"};
  std::string input = "t,Rad\n";
  std::string expected = "t,Deg\n";
  for (const std::string& time : times) {
    input += time + ",1\n";
    expected += written_form(time) + "," + format_double(57.2957795) + "\n";
  }
  zqhost::RunOptions options;
  options.chart = 2;
  std::istringstream in(input);
  std::ostringstream out, err;
  ASSERT_EQ(zqhost::run_zq_host(options, in, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), expected);
}

// A t text that repeats over more input than one read brings (so its copy
// is taken from a field not read again), then changes: every row's time is
// still its own line's text.
TEST(TextShortcutTest, ARepeatedTimeTextIsWrittenFromItsOwnLine) {
  const std::vector<std::pair<std::string, int>> runs = {
      {"0.5", 30000}, {"0.75", 3}, {"0.875", 20000}, {"1", 1}, {"1.25", 2}};
  std::string input = "t,Rad\n";
  std::string expected = "t,Deg\n";
  const std::string deg = format_double(57.2957795);
  for (const auto& [time, count] : runs) {
    for (int row = 0; row < count; ++row) {
      input += time + ",1\n";
      expected += time + "," + deg + "\n";
    }
  }
  ASSERT_GT(input.size(), size_t{4} * 64 * 1024);
  zqhost::RunOptions options;
  options.chart = 2;
  std::istringstream in(input);
  std::ostringstream out, err;
  ASSERT_EQ(zqhost::run_zq_host(options, in, out, err), 0) << err.str();
  EXPECT_TRUE(out.str() == expected) << "the output differs from the input's times";
}

// The writer copies a value that repeats the row above from where it wrote
// it: after a flush of a part-full buffer, a spill of a full one, a time text
// longer than the buffer and with rows of changing width, every row is still
// what formatting writes.
TEST(TextShortcutTest, RepeatedValuesAreWrittenAsFormattingWritesThem) {
  std::mt19937_64 random(99);
  std::ostringstream out;
  zqhost::OutputWriter writer(out);
  std::string expected;
  const double pool[] = {0.1, -0.0, 57.2957795, 1e300, -2.5, 3.0};
  std::vector<double> row = {0.5, 0.5, 0.5};
  for (int n = 0; n < 20000; ++n) {
    for (double& value : row) {
      if (random() % 4 == 0) value = pool[random() % std::size(pool)];
    }
    const size_t width = 1 + random() % row.size();
    const int kind = static_cast<int>(random() % 200);
    if (kind == 0) {
      const std::string time(70000 + random() % 10000, '7');
      writer.begin_row(time);
      expected += time;
    } else {
      const double time = static_cast<double>(n) * 0.25;
      writer.begin_row(time);
      expected += format_double(time);
    }
    writer.values(std::span<const double>(row.data(), width));
    for (size_t k = 0; k < width; ++k) expected += "," + format_double(row[k]);
    writer.end_row();
    expected += "\n";
    if (kind < 20) writer.flush();
  }
  writer.flush();
  EXPECT_TRUE(out.str() == expected) << "the written rows differ from their formatted values";
}

// A column that changes on every row, then settles, then changes again (and
// a blank around a field): every value is what reading the field gives.
TEST(TextShortcutTest, FieldsNotReadAgainHaveTheValueReadingGives) {
  std::mt19937_64 random(7);
  std::string input = "t,Rad\n";
  std::vector<std::string> rads;
  for (int row = 0; row < 1000; ++row) {
    const int phase = (row / 150) % 3;  // changing, settled, changing in runs of a few
    std::string rad;
    if (phase == 0) {
      rad = format_double(static_cast<double>(random() % 100000) / 7.0);
    } else if (phase == 1) {
      rad = row % 2 == 0 ? "0.25" : " 0.25";
    } else {
      rad = format_double(static_cast<double>((row / 3) % 5) * 0.1);
    }
    rads.push_back(rad);
    input += std::to_string(row) + "," + rad + "\n";
  }
  std::istringstream in(input);
  const std::vector<zqhost::InputRow> rows =
      zqhost::read_input_table(in, *zqhost::find_chart_ports(2));
  ASSERT_EQ(rows.size(), rads.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    const std::string trimmed = rads[row].substr(rads[row].find_first_not_of(' '));
    EXPECT_SAME_DOUBLE(*parse_double(trimmed), rows[row].ports[0][0]) << row;
    EXPECT_SAME_DOUBLE(static_cast<double>(row), *rows[row].time) << row;
  }
}

}  // namespace
