#include "csv_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "byte_source.h"
#include "host_fixture.h"
#include "line_reader.h"
#include "number_text.h"
#include "output_writer.h"
#include "value_text.h"

namespace {

using zqhost::format_double;
using zqhost::parse_double;

const zqhost::ChartTraits& chart(int number) {
  return *zqhost::find_chart_ports(number);
}

TEST(NumberTextTest, FormatsTheShortestTextThatReadsBack) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {57.2957795, "57.2957795"},
      {0.0174532925, "0.0174532925"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {-1.5, "-1.5"},
      {inf, "Inf"},
      {-inf, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_double(c.value), c.text);
    const std::optional<double> back = parse_double(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(*back));
    } else {
      EXPECT_SAME_DOUBLE(c.value, *back);
    }
  }
}

TEST(NumberTextTest, ReadsOnlyWholeNumbers) {
  for (const char* good : {"1", "-0", "2.5e-3", "NaN", "nan", "Inf", "-Inf", "inf", "1E5"}) {
    EXPECT_TRUE(parse_double(good).has_value()) << good;
  }
  for (const char* bad : {"", " 1", "1 ", "+1", "1,5", "0x1p3", "1e999", "abc", "1.2.3", "--1"}) {
    EXPECT_FALSE(parse_double(bad).has_value()) << bad;
  }
}

// Short plain decimals take a faster road than std::from_chars: every text
// must read as std::from_chars reads it, bit for bit, and be refused alike.
TEST(NumberTextTest, EveryDecimalReadsAsFromCharsReadsIt) {
  std::mt19937_64 random(20261231);
  const auto digits = [&](size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  std::vector<std::string> texts = {"0",     "-0",   "0.0",  "-0.0", "1.",    ".5",
                                    "-.5",   "-",    ".",    "1..2", "00012", "9007199254740993",
                                    "0.001", "0.03", "1e22", "1e23", "-1e-5", "123456789012345.6"};
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    text += digits(random() % 18);
    if (random() % 3 != 0) text += "." + digits(random() % 18);
    if (random() % 8 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0.0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, expected);
    const std::optional<double> value = parse_double(text);
    if (ec != std::errc() || end != last) {
      EXPECT_FALSE(value.has_value()) << text;
      continue;
    }
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_SAME_DOUBLE(*value, expected) << text;
  }
}

TEST(NumberTextTest, WholeNumbersForTheCommandLine) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"2", 2},
      {"2.0", 2},
      {"2e0", 2},
      {"-0", 0},
      {"32", 32},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"2.5", std::nullopt},
      {"0x2", std::nullopt},
      {"+2", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"NaN", std::nullopt},
      {"Inf", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zqhost::parse_int(c.text), c.value) << c.text;
  }
}

TEST(ValueTextTest, ShowsValuesReadably) {
  zqhost::MxPtr scalar(mxCreateDoubleScalar(-0.0));
  zqhost::MxPtr matrix = zqtest::double_matrix(2, 2, {1, 2, 3, 4});
  zqhost::MxPtr column = zqtest::double_matrix(2, 1, {0.5, NAN});
  zqhost::MxPtr empty(mxCreateDoubleMatrix(0, 0, mxREAL));
  zqhost::MxPtr text(mxCreateString("Deg"));
  zqhost::MxPtr flag(mxCreateNumericMatrix(1, 1, mxUINT8_CLASS, mxREAL));
  static_cast<unsigned char*>(mxGetData(flag.get()))[0] = 7;
  zqhost::MxPtr cell(mxCreateCellMatrix(2, 1));
  zqhost::MxPtr complex(mxCreateDoubleMatrix(1, 1, mxCOMPLEX));
  EXPECT_EQ(zqhost::value_text(scalar.get()), "-0");
  EXPECT_EQ(zqhost::value_text(matrix.get()), "[1 3; 2 4]");
  EXPECT_EQ(zqhost::value_text(column.get()), "[0.5; NaN]");
  EXPECT_EQ(zqhost::value_text(empty.get()), "[]");
  EXPECT_EQ(zqhost::value_text(text.get()), "'Deg'");
  EXPECT_EQ(zqhost::value_text(flag.get()), "uint8(7)");
  EXPECT_EQ(zqhost::value_text(cell.get()), "<cell 2x1>");
  EXPECT_EQ(zqhost::value_text(complex.get()), "<double 1x1 complex>");
  EXPECT_EQ(zqhost::value_text(nullptr), "null");
}

// Lines of every end (LF, CR, CRLF, a CRLF split by a read), blank lines, a
// byte-order mark and a last line without an end, over many reads: each line
// comes out as a plain split of the text gives it, with its number.
TEST(LineReaderTest, EveryMixOfLineEndsAcrossReads) {
  std::mt19937_64 random(20260417);
  std::string text = "\xEF\xBB\xBF";
  std::vector<std::string> expected;
  for (int i = 0; i < 40000; ++i) {
    std::string line;
    const size_t length = random() % 8 == 0 ? 0 : random() % 40;
    for (size_t k = 0; k < length; ++k) line += static_cast<char>('0' + random() % 10);
    if (random() % 500 == 0) line.append(70000, 'x');  // longer than a read
    expected.push_back(line);
    text += line;
    const char* ends[] = {"\n", "\r", "\r\n"};
    // Mostly LF, as most files are, so that long runs of one end occur too.
    size_t end = random() % 4 == 0 ? 1 + random() % 2 : 0;
    // A lone CR, then an empty line ended by a LF, would be one CRLF.
    if (end == 0 && line.empty() && text.back() == '\r') end = 1;
    if (i + 1 < 40000) text += ends[end];
  }
  std::istringstream in(text);
  zqhost::StreamSource source(in);
  zqhost::LineReader lines(source);
  std::string_view line;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(lines.next(line)) << i;
    ASSERT_EQ(line, expected[i]) << "line " << i + 1;
    ASSERT_EQ(lines.line(), i + 1);
  }
  EXPECT_FALSE(lines.next(line));
}

// Every line of a text, or the reader's error where it stops.
struct ReadLines {
  std::vector<size_t> lengths;
  std::string error;
};

ReadLines read_lines(zqhost::ByteSource& source) {
  ReadLines read;
  zqhost::LineReader lines(source);
  std::string_view line;
  try {
    while (lines.next(line)) read.lengths.push_back(line.size());
  } catch (const zqhost::InputError& error) {
    read.error = error.what();
  }
  return read;
}

// A line holds up to kMaxLineLength bytes, whatever its end and wherever the
// reads cut it; one byte more is refused with the line's number.
TEST(LineReaderTest, ALineLongerThanTheBoundIsRefused) {
  constexpr size_t kMax = zqhost::kMaxLineLength;
  ASSERT_EQ(kMax, 1048576u);
  const std::string longest(kMax, '7');
  const std::string refused = ": longer than 1048576 bytes, the longest line read";
  struct Case {
    std::string text;
    std::vector<size_t> lengths;
    std::string error;
  };
  const Case cases[] = {
      {longest + "\n1\n", {kMax, 1}, ""},
      {"a\r" + longest + "\r\n" + longest, {1, kMax, kMax}, ""},
      {"\xEF\xBB\xBF" + longest.substr(3) + "\n", {kMax - 3}, ""},  // the mark counts
      {longest + "7\n1\n", {}, "line 1" + refused},
      {"a\n\nb\r\n" + longest + "7", {1, 0, 1}, "line 4" + refused},
      {"t\n" + std::string(3 * kMax, '\0'), {1}, "line 2" + refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::istringstream in(c.text);
    zqhost::StreamSource source(in);
    const ReadLines read = read_lines(source);
    EXPECT_EQ(read.lengths, c.lengths);
    EXPECT_EQ(read.error, c.error);
  }
}

// A line that never ends is refused after the bound and one read past it:
// the reader does not take in more of it.
TEST(LineReaderTest, ALineThatNeverEndsIsRefusedWithinOneReadOfTheBound) {
  class Endless : public zqhost::ByteSource {
   public:
    Endless() : ByteSource("the endless source") {}
    bool read(char* buffer, size_t size, size_t& count) override {
      std::fill_n(buffer, size, 'x');
      count = size;
      given += size;
      return true;
    }
    bool ready() override { return true; }
    size_t given = 0;
  } source;
  const ReadLines read = read_lines(source);
  EXPECT_EQ(read.error, "line 1: longer than 1048576 bytes, the longest line read");
  EXPECT_GT(source.given, zqhost::kMaxLineLength);
  EXPECT_LE(source.given, zqhost::kMaxLineLength + 64 * 1024);
}

// A read that fails names the source, the line it was reading and the cause:
// a C++ file stream over a directory fails with the read's own errno.
TEST(LineReaderTest, AFailedReadNamesTheSourceTheLineAndTheCause) {
  const std::string directory = ::testing::TempDir();
  std::ifstream in(directory, std::ios::binary);
  ASSERT_TRUE(in.is_open()) << directory;
  zqhost::StreamSource source(in, "'" + directory + "'");
  const ReadLines read = read_lines(source);
  EXPECT_EQ(read.lengths, std::vector<size_t>{});
  EXPECT_EQ(read.error, "line 1: reading '" + directory + "' failed: Is a directory");
}

// A non-blocking pipe that has no bytes yet is waited for, not taken for a
// failed read: a slow writer's chunks, cut inside lines and between a CR and
// its LF, come out as whole lines in order.
TEST(LineReaderTest, ANonBlockingPipeWithNoBytesYetIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  const std::vector<std::string> chunks = {"t,R", "ad\r", "\n0,1\n0.", "5,2\r\n1,3", "\n", "1.5,4"};
  std::thread writer([&] {
    for (const std::string& chunk : chunks) {
      // The pause lets the reader find the pipe empty; the lines it reads do
      // not depend on how long it is.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(write(ends[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    }
    close(ends[1]);
  });
  zqhost::FdSource source(ends[0], "the pipe");
  zqhost::LineReader lines(source);
  std::vector<std::string> read;
  std::vector<zqhost::LineNumber> numbers;
  std::string error;
  try {
    for (std::string_view line; lines.next(line);) {
      read.emplace_back(line);
      numbers.push_back(lines.line());
    }
  } catch (const zqhost::InputError& failure) {
    error = failure.what();
  }
  writer.join();
  close(ends[0]);
  EXPECT_EQ(error, "");
  EXPECT_EQ(read, (std::vector<std::string>{"t,Rad", "0,1", "0.5,2", "1,3", "1.5,4"}));
  EXPECT_EQ(numbers, (std::vector<zqhost::LineNumber>{1, 2, 3, 4, 5}));
}

TEST(CsvInputTest, ReadsColumnsInAnyOrderIntoTheirPorts) {
  std::istringstream in(
      "\n"
      "K(2,1), y ,angle,Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,Piii(1,1),Piii(2,1),"
      "Piii(1,2),Piii(2,2),bias,K(1,1),t\r\n"
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,0.5\n"
      "\n"
      "-0,NaN,-Inf,0,0,0,0,0,0,0,0,0,0,0,0,0,1\n");
  std::vector<zqhost::InputRow> rows = zqhost::read_input_table(in, chart(1));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 3u);
  EXPECT_EQ(rows[1].line, 5u);
  ASSERT_TRUE(rows[0].time.has_value());
  EXPECT_SAME_DOUBLE(0.5, *rows[0].time);
  const std::vector<std::vector<double>> expected = {
      {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11, 12, 13, 14}, {15}, {16, 1}, {2}, {3}};
  ASSERT_EQ(rows[0].ports.size(), expected.size());
  for (size_t port = 0; port < expected.size(); ++port) {
    EXPECT_SAME_DOUBLES(expected[port], rows[0].ports[port]) << "port " << port;
  }
  EXPECT_SAME_DOUBLE(-0.0, rows[1].ports[9][1]);
  EXPECT_TRUE(std::isnan(rows[1].ports[10][0]));
  EXPECT_SAME_DOUBLE(-std::numeric_limits<double>::infinity(), rows[1].ports[11][0]);
}

TEST(CsvInputTest, ScalarsMayBeWrittenWithTheirIndexAndTimeIsOptional) {
  std::istringstream in("Rad(1,1)\n1.5\n");
  std::vector<zqhost::InputRow> rows = zqhost::read_input_table(in, chart(2));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].time.has_value());
  EXPECT_SAME_DOUBLES(std::vector<double>{1.5}, rows[0].ports[0]);
}

// The output's quoted matrix names are accepted on input as well.
TEST(CsvInputTest, QuotedHeaderNamesKeepTheirComma) {
  std::istringstream in(
      "Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,\"Piii(1,1)\",\"Piii(2,1)\", \"Piii(1,2)\" ,"
      "Piii( 2 , 2 ),bias,\"K(1,1)\",K(2,1),y,angle\n"
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n");
  std::vector<zqhost::InputRow> rows = zqhost::read_input_table(in, chart(11));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_SAME_DOUBLES((std::vector<double>{8, 9, 10, 11}), rows[0].ports[7]);
  EXPECT_SAME_DOUBLES((std::vector<double>{13, 14}), rows[0].ports[9]);
}

// Each fault names its line and, where there is one, its column.
TEST(CsvInputTest, ErrorsNameTheLineAndTheColumn) {
  struct Case {
    int chart;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {2, "", "the input has no header line"},
      {2, "\n  \n", "the input has no header line"},
      {2, "t\n0\n", "line 1: missing input column 'Rad'"},
      {2, "t,Deg\n", "line 1, column 2: unknown column 'Deg' (chart 2 takes: t, Rad)"},
      {16, "Rad\n", "line 1, column 1: unknown column 'Rad' (chart 16 takes: t, Deg)"},
      {2, "Rad,Rad\n", "line 1, column 2: duplicate column 'Rad'"},
      {2, "Rad,Rad(1,1)\n", "line 1, column 2: duplicate column 'Rad(1,1)'"},
      {2, "t,Rad,t\n", "line 1, column 3: duplicate column 't'"},
      {2, "Rad(1,2)\n", "line 1, column 1: unknown column 'Rad(1,2)' (chart 2 takes: t, Rad)"},
      {2, "\nRad,\n", "line 2, column 2: unknown column '' (chart 2 takes: t, Rad)"},
      {2, "Rad\n1\n1,2\n", "line 3, column 2: 2 fields, expected 1"},
      {2, "t,Rad\n0,1\n\n0.01\n", "line 4, column 2 ('Rad'): 1 field, expected 2"},
      {2, "t,Rad\n0,1\n0.01,x\n", "line 3, column 2 ('Rad'): 'x' is not a number"},
      {2, "t,Rad\n,1\n", "line 2, column 1 ('t'): '' is not a number"},
      {2, "Rad\n\"1\"\n", "line 2, column 1 ('Rad'): '\"1\"' is not a number"},
      // Decimal only, no sign '+', nothing around the number but blanks.
      {2, "Rad\n0x10\n", "line 2, column 1 ('Rad'): '0x10' is not a number"},
      {2, "Rad\n+1\n", "line 2, column 1 ('Rad'): '+1' is not a number"},
      {2, "Rad\n1e999\n", "line 2, column 1 ('Rad'): '1e999' is not a number"},
      {2, "Rad\n 1 x\n", "line 2, column 1 ('Rad'): '1 x' is not a number"},
      // A wrong count of fields is told before a bad number in them.
      {2, "Rad\nx,2\n", "line 2, column 2: 2 fields, expected 1"},
      {2, "t,Rad\nx\n", "line 2, column 2 ('Rad'): 1 field, expected 2"},
      {2, "t,Rad\nx,1,\n", "line 2, column 3: 3 fields, expected 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    try {
      zqhost::read_input_table(in, chart(c.chart));
      ADD_FAILURE() << "no error";
    } catch (const zqhost::InputError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // A matrix input needs every element, named by index.
  const std::string allButOne =
      "Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,Piii(1,1),Piii(2,1),Piii(2,2),bias,K(1,1),K(2,1),"
      "y,angle\n";
  std::istringstream missing(allButOne);
  try {
    zqhost::read_input_table(missing, chart(1));
    ADD_FAILURE() << "no error";
  } catch (const zqhost::InputError& error) {
    EXPECT_STREQ(error.what(), "line 1: missing input column 'Piii(1,2)'");
  }
  std::istringstream unindexed("Piii\n");
  try {
    zqhost::read_input_table(unindexed, chart(1));
    ADD_FAILURE() << "no error";
  } catch (const zqhost::InputError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("line 1, column 1: unknown column 'Piii'", 0), 0u)
        << error.what();
  }
}

TEST(CsvInputTest, OutputColumnsFollowThePortsInColumnMajorOrder) {
  std::ostringstream out;
  zqhost::OutputWriter writer(out);
  writer.header(chart(6));
  writer.begin_row(0.01);
  const std::vector<std::vector<double>> ports = {{-0.0}, {NAN}, {1, 2, 3, 4}, {INFINITY},
                                                  {5, 6}, {7},   {8}};
  for (const std::vector<double>& port : ports) writer.values(port);
  writer.end_row();
  EXPECT_EQ(out.str(), "");  // buffered until flushed
  writer.flush();
  EXPECT_EQ(out.str(),
            "t,Angolo,Atan,\"P(1,1)\",\"P(2,1)\",\"P(1,2)\",\"P(2,2)\",bias1,\"K1(1,1)\","
            "\"K1(2,1)\",y1,angle1\n"
            "0.01,-0,NaN,1,2,3,4,Inf,5,6,7,8\n");
}

}  // namespace
