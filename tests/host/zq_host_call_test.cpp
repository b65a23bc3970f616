// zq-host call: arguments as host arrays, answers as JSON, and whole calls of
// the module from the command line.
#include "zq_host_call.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "mx_host.h"
#include "mx_ptr.h"
#include "value_text.h"

namespace {

using Json = nlohmann::ordered_json;
using zqhost::array_json;
using zqhost::MxPtr;

// Comparing the raw bits tells -0.0 from 0.0, which == would call equal, and shows a change in
// even the last digit of a double.
uint64_t bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

// Builds a 1-by-N real double array, copying the values in through mxGetPr. The returned MxPtr
// owns the array, so a test that calls this frees nothing itself.
MxPtr row(const std::vector<double>& values) {
  MxPtr array(mxCreateDoubleMatrix(1, values.size(), mxREAL));
  for (size_t i = 0; i < values.size(); ++i) mxGetPr(array.get())[i] = values[i];
  return array;
}

TEST(ZqHostCallJson, FiniteDoublesReadBackBitForBitAndTheOthersAreNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The list holds both zeros, two values below the normal range (5e-324 and -1e-310), a large
  // one, 2^32 - 1, both infinities, NaN, and 1/3, which has no short decimal form.
  const std::vector<double> values = {0.1,      -0.0,      0.0,     57.2957795,
                                      1e300,    5e-324,    -1e-310, 4294967295.0,
                                      HUGE_VAL, -HUGE_VAL, nan,     1.0 / 3.0};
  const MxPtr array = row(values);
  const Json json = array_json(array.get());
  ASSERT_EQ(json["class"], "double");
  ASSERT_EQ(json["size"], Json::parse("[1, 12]"));
  // Read back from the printed text, as a consumer of the output would.
  const Json read = Json::parse(json.dump());
  // This has to be an ASSERT, because the loop below indexes read["data"] by the positions of
  // values.
  ASSERT_EQ(read["data"].size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& element = read["data"][i];
    // JSON has no number for NaN or the infinities, so they are expected as strings. They are
    // sorted out before the number check, which a string would fail.
    if (std::isnan(values[i])) {
      EXPECT_EQ(element, "NaN");
    } else if (std::isinf(values[i])) {
      EXPECT_EQ(element, values[i] > 0 ? "Inf" : "-Inf");
    } else {
      ASSERT_TRUE(element.is_number()) << element.dump();
      EXPECT_EQ(bits(element.get<double>()), bits(values[i])) << element.dump();
    }
  }
}

TEST(ZqHostCallJson, MatricesListTheirElementsInColumnMajorOrder) {
  MxPtr matrix(mxCreateDoubleMatrix(2, 3, mxREAL));
  // Storage runs down each column, so the rows of this matrix are 1 3 5 and 2 4 6. A listing by
  // rows would give 1,3,5,2,4,6 and fail the comparison.
  for (int i = 0; i < 6; ++i) mxGetPr(matrix.get())[i] = i + 1;  // column-major storage
  EXPECT_EQ(array_json(matrix.get()).dump(),
            R"({"class":"double","size":[2,3],"data":[1.0,2.0,3.0,4.0,5.0,6.0]})");
  const mwSize dims[] = {1, 2, 2};
  MxPtr cube(mxCreateNumericArray(3, dims, mxUINT8_CLASS, mxREAL));
  // The four elements get 0, 10, 20 and 30, all within uint8. The expected text has them without
  // the ".0" that whole doubles carry.
  for (int i = 0; i < 4; ++i) static_cast<uint8_t*>(mxGetData(cube.get()))[i] = 10 * i;
  EXPECT_EQ(array_json(cube.get()).dump(),
            R"({"class":"uint8","size":[1,2,2],"data":[0,10,20,30]})");
}

// Makes a 1-by-1 array of any numeric class by copying the value's raw bytes in. `bytes` must be
// the element size of `id`: more would write past the single element, fewer would leave part of it
// unset.
MxPtr numeric_scalar(mxClassID id, const void* value, size_t bytes) {
  MxPtr array(mxCreateNumericMatrix(1, 1, id, mxREAL));
  std::memcpy(mxGetData(array.get()), value, bytes);
  return array;
}

TEST(ZqHostCallJson, OtherNumericAndLogicalClassesKeepTheirNamesAndExactValues) {
  const int8_t i8 = -128;
  const uint32_t u32 = 4294967295u;
  // The magnitude is 2^53 + 1, so a detour through double would print -9007199254740992 instead.
  const int64_t i64 = -9007199254740993;  // not a double
  // This is 2^64 - 1, the largest uint64, which a signed 64-bit conversion could not hold.
  const uint64_t u64 = 18446744073709551615u;
  const float f = 0.1f;
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    MxPtr array;
    const char* json;
  } rows[] = {
      {numeric_scalar(mxINT8_CLASS, &i8, 1), R"({"class":"int8","size":[1,1],"data":[-128]})"},
      {numeric_scalar(mxUINT32_CLASS, &u32, 4),
       R"({"class":"uint32","size":[1,1],"data":[4294967295]})"},
      {numeric_scalar(mxINT64_CLASS, &i64, 8),
       R"({"class":"int64","size":[1,1],"data":[-9007199254740993]})"},
      {numeric_scalar(mxUINT64_CLASS, &u64, 8),
       R"({"class":"uint64","size":[1,1],"data":[18446744073709551615]})"},
      {numeric_scalar(mxSINGLE_CLASS, &fnan, 4),
       R"({"class":"single","size":[1,1],"data":["NaN"]})"},
      {MxPtr(mxCreateLogicalScalar(true)), R"({"class":"logical","size":[1,1],"data":[1]})"},
      {MxPtr(mxCreateLogicalScalar(false)), R"({"class":"logical","size":[1,1],"data":[0]})"},
  };
  // The comparison is of whole texts, so it also fixes the order of the keys: class, size, data.
  for (const Row& r : rows) EXPECT_EQ(array_json(r.array.get()).dump(), r.json);

  // 0.1f has no exact short decimal, so its printed digits are not fixed here. What must hold is
  // that the text, read as a double and narrowed to float, gives the same float again.
  const MxPtr single = numeric_scalar(mxSINGLE_CLASS, &f, 4);
  const Json read = Json::parse(array_json(single.get()).dump());
  EXPECT_EQ(read["class"], "single");
  EXPECT_EQ(static_cast<float>(read["data"][0].get<double>()), f);
}

TEST(ZqHostCallJson, ComplexAndSparseArrays) {
  MxPtr complex(mxCreateDoubleMatrix(1, 2, mxCOMPLEX));
  mxGetPr(complex.get())[0] = 1.5;
  mxGetPr(complex.get())[1] = -2.0;
  // The imaginary parts sit in their own array, reached by mxGetPi. They are expected under a
  // separate "imag" key, with infinities named there just as in "data".
  mxGetPi(complex.get())[0] = 0.5;
  mxGetPi(complex.get())[1] = -HUGE_VAL;
  EXPECT_EQ(array_json(complex.get()).dump(),
            R"({"class":"double","size":[1,2],"data":[1.5,-2.0],"imag":[0.5,"-Inf"]})");
  // A 3-by-2 sparse array with room for one nonzero. The expected text has "sparse":true and no
  // "data" key, so its elements are not listed.
  MxPtr sparse(mxCreateSparse(3, 2, 1, mxREAL));
  EXPECT_EQ(array_json(sparse.get()).dump(), R"({"class":"double","size":[3,2],"sparse":true})");
}

TEST(ZqHostCallJson, CharArraysAreUtf8TextInColumnMajorOrder) {
  // The size counts the 17 characters of the text itself; the backslashes that JSON adds for the
  // quotes, the backslash and the newline do not count.
  MxPtr plain(mxCreateString("a \"quoted\"\\ text\n"));
  EXPECT_EQ(array_json(plain.get()).dump(),
            R"({"class":"char","size":[1,17],"text":"a \"quoted\"\\ text\n"})");
  MxPtr empty(mxCreateString(""));
  EXPECT_EQ(array_json(empty.get())["text"], "");

  // e acute, the euro sign, a surrogate pair (U+1F600) and a lone surrogate.
  const mxChar units[] = {0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xD800};
  // The five x's only give the array five elements; the copy below overwrites them. The string
  // must stay as long as `units`, or the copy would run past the array or leave an x behind.
  MxPtr chars(mxCreateString("xxxxx"));
  std::memcpy(mxGetChars(chars.get()), units, sizeof units);
  // The pair D83D DE00 must join into one four-byte sequence, F0 9F 98 80, rather than two
  // three-byte ones. The lone D800 has no UTF-8 form and becomes EF BF BD, the replacement
  // character U+FFFD.
  EXPECT_EQ(array_json(chars.get())["text"].get<std::string>(),
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD");

  const char* lines[] = {"ab", "cd"};
  // The strings are the rows of the matrix, so reading down the columns gives a, c, b, d.
  MxPtr matrix(mxCreateCharMatrixFromStrings(2, lines));
  EXPECT_EQ(array_json(matrix.get()).dump(), R"({"class":"char","size":[2,2],"text":"acbd"})");
}

TEST(ZqHostCallJson, CellsAndStructsNestWithFieldsInTheirOwnOrder) {
  MxPtr cell(mxCreateCellMatrix(2, 1));
  // The cell takes over the new scalar and frees it with itself, so the scalar gets no MxPtr of
  // its own. The second cell is left unset and must print as null.
  mxSetCell(cell.get(), 0, mxCreateDoubleScalar(7));
  EXPECT_EQ(
      array_json(cell.get()).dump(),
      R"({"class":"cell","size":[2,1],"cells":[{"class":"double","size":[1,1],"data":[7.0]},null]})");

  const char* fields[] = {"zeta", "alpha"};
  MxPtr structs(mxCreateStructMatrix(1, 2, 2, fields));
  // Each element sets just one of its two fields. The other must still appear, as null, and "zeta"
  // must stay ahead of "alpha" rather than being sorted.
  mxSetField(structs.get(), 0, "zeta", mxCreateString("z"));
  mxSetField(structs.get(), 1, "alpha", mxCreateCellMatrix(1, 0));
  EXPECT_EQ(array_json(structs.get()).dump(),
            R"({"class":"struct","size":[1,2],"fields":["zeta","alpha"],"elements":[)"
            R"({"zeta":{"class":"char","size":[1,1],"text":"z"},"alpha":null},)"
            R"({"zeta":null,"alpha":{"class":"cell","size":[1,0],"cells":[]}}]})");

  // Without fields an element is still listed, as an empty object, so the number of elements
  // agrees with the size.
  MxPtr noFields(mxCreateStructMatrix(1, 1, 0, nullptr));
  EXPECT_EQ(array_json(noFields.get()).dump(),
            R"({"class":"struct","size":[1,1],"fields":[],"elements":[{}]})");
  EXPECT_EQ(array_json(nullptr).dump(), "null");
}

TEST(ZqHostCallArguments, NumbersBecomeDoublesAndEverythingElseText) {
  // `value` matters just where `number` is true; the text rows carry 0 as filler.
  struct Row {
    const char* text;
    bool number;
    double value;
  } rows[] = {
      {"2", true, 2.0},        {"2.9", true, 2.9},
      {"-0", true, -0.0},      {"-0.5", true, -0.5},
      {"1e300", true, 1e300},  {"NaN", true, std::numeric_limits<double>::quiet_NaN()},
      {"Inf", true, HUGE_VAL}, {"-Inf", true, -HUGE_VAL},
      {"1e400", false, 0},  // out of range: it would not read back
      {"+2", false, 0},        {" 2", false, 0},
      {"2 ", false, 0},        {"0x10", false, 0},
      {"1e", false, 0},        {"", false, 0},
      {"chart", false, 0},     {"59v8o0LDGp68rBKY7ryNMC", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("'") + r.text + "'");
    const MxPtr array(zqhost::call_argument(r.text));
    ASSERT_NE(array, nullptr);
    if (r.number) {
      // Both conditions come before the dereference below, which needs a double array with one
      // element.
      ASSERT_TRUE(mxIsDouble(array.get()) && mxGetNumberOfElements(array.get()) == 1);
      const double got = *mxGetPr(array.get());
      // NaN is checked by kind, since its bit pattern is not unique. The other numbers are
      // compared by bits so that "-0" has to keep its sign.
      if (std::isnan(r.value)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_EQ(bits(got), bits(r.value));
      }
    } else {
      ASSERT_TRUE(mxIsChar(array.get()));
      // For the empty text this expects a char array of zero elements, not a null pointer.
      EXPECT_EQ(mxGetNumberOfElements(array.get()), std::strlen(r.text));
      EXPECT_EQ(zqhost::char_text(array.get()), r.text);
    }
  }
}

struct CallOutput {
  int status;
  std::string out;
  std::string err;
};

// Runs the command in this process with string streams in place of the standard ones. No shell is
// involved, so each string arrives as one argument, unsplit; "call" itself is not among them.
CallOutput call(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = zqhost::zq_host_call_main(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ZqHostCall, PrintsTheAnswerOfAChecksumQuery) {
  // Taken before the first call and compared after the second, so a session left in place by
  // either one shows up.
  zqmx::Session* before = zqmx::session();
  const CallOutput model = call({"sf_get_check_sum"});
  EXPECT_EQ(model.status, 0) << model.err;
  EXPECT_EQ(model.out,
            R"({"class":"double","size":[1,4],"data":[455028366.0,2131594706.0,3765250113.0,)"
            R"(3866698875.0]})"
            "\n");
  EXPECT_EQ(model.err, "");
  // Numbers on the command line are doubles: 2.9 names chart 2.
  const CallOutput chart = call({"sf_get_check_sum", "chart", "2.9"});
  EXPECT_EQ(chart.out,
            R"({"class":"double","size":[1,4],"data":[3132743756.0,3385245169.0,4157176650.0,)"
            R"(367929754.0]})"
            "\n");
  EXPECT_EQ(zqmx::session(), before) << "the call did not put the previous session back";
}

TEST(ZqHostCall, PrintsAStructAnswer) {
  const CallOutput result =
      call({"--", "get_autoinheritance_info", "Zorvek_Quelsim1", "16", "Y3EvsL5U2WOwij8bzG86vH"});
  ASSERT_EQ(result.status, 0) << result.err;
  // back() on an empty string is undefined, so an empty output has to end the test here.
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), '\n');
  // The first newline must also be the last character, which rules out an answer spread over
  // several lines.
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "not one line";
  const Json json = Json::parse(result.out);
  const Json port = Json::parse(
      R"({"class":"struct","size":[1,1],"fields":["size","type","complexity"],"elements":[)"
      R"({"size":{"class":"double","size":[1,2],"data":[1.0,1.0]},)"
      R"("type":{"class":"struct","size":[1,1],"fields":["base","fixpt"],"elements":[)"
      R"({"base":{"class":"double","size":[1,1],"data":[10.0]},)"
      R"("fixpt":{"class":"double","size":[0,0],"data":[]}}]},)"
      R"("complexity":{"class":"double","size":[1,1],"data":[0.0]}}]})");
  const Json empty = Json::parse(R"({"class":"double","size":[0,0],"data":[]})");
  // ordered_json keeps keys in insertion order and compares objects in that order, so the keys
  // below are added in the order the output must have them.
  Json expected = Json::object();
  expected["class"] = "struct";
  expected["size"] = Json::parse("[1,1]");
  expected["fields"] = Json::parse(R"(["checksum","inputs","parameters","outputs","locals"])");
  Json element = Json::object();
  element["checksum"] =
      Json::parse(R"({"class":"char","size":[1,22],"text":"Y3EvsL5U2WOwij8bzG86vH"})");
  element["inputs"] = port;
  element["parameters"] = empty;
  element["outputs"] = port;
  element["locals"] = empty;
  expected["elements"] = Json::array({element});
  EXPECT_EQ(json, expected) << result.out;
}

TEST(ZqHostCall, AnAnswerOfNothingPrintsNull) {
  const CallOutput result = call({"sf_mex_unlock"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "null\n");
  EXPECT_EQ(result.err, "");
}

TEST(ZqHostCall, AMatlabErrorGoesToTheErrorStreamWithStatusOne) {
  // Each of these fails inside the module, and each must give the same message, status 1 and an
  // empty output stream.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"no_such_command"},
        // The checksum query made its answer before it gave up: not printed.
        std::vector<std::string>{"sf_get_check_sum", "Machine"},
        std::vector<std::string>{"sf_get_check_sum", "chart", "2", "0"}}) {
    SCOPED_TRACE(args[0]);
    const CallOutput result = call(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Unsuccessful command.\n");
  }
}

TEST(ZqHostCall, TheCommandLineAfterCall) {
  const CallOutput help = call({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this checks that the help begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: zq-host call ARG...\n", 0), 0u) << help.out;
  const CallOutput none = call({});
  // A missing argument list is a usage error with status 2, distinct from the 1 of a failed
  // command. The usage text goes to the error stream here, but to the output when help is asked
  // for.
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("Usage: zq-host call ARG..."), std::string::npos);
  // After "--", "--help" is a text argument of the module: no command takes it.
  const CallOutput text = call({"--", "--help"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err, "Unsuccessful command.\n");
}

// The program itself, spawned as a user runs it.
class ZqHostCallProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // /proc/self/exe links to the running test binary. Two steps up from it is the folder above
    // the tests folder, where the program is expected.
    program_ =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "zq-host";
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test tries to spawn a
    // missing program.
    ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built";
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("zq_host_call_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // `arguments` goes to the shell unquoted, so it is split at blanks and must already be quoted
  // where that matters. The paths are in single quotes. Each run overwrites "out" and "err", so
  // they must be read before the next one.
  int run(const std::string& arguments) {
    const std::string command = "'" + program_.string() + "' call " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only when
    // the shell exited normally, which this checks.
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return WEXITSTATUS(status);
  }
  // Returns the file's bytes unchanged, so newlines can be compared exactly. A file that cannot be
  // opened reads as an empty string.
  std::string read(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path program_;
  std::filesystem::path dir_;
};

TEST_F(ZqHostCallProgram, NegativeNumbersAreArgumentsOfTheCall) {
  // -Inf starts with a dash like an option, yet it must reach the module as a number. Status 0 and
  // a row of four zeros show that it did.
  ASSERT_EQ(run("sf_get_check_sum chart -Inf"), 0) << read("err");
  EXPECT_EQ(read("out"), R"({"class":"double","size":[1,4],"data":[0.0,0.0,0.0,0.0]})"
                         "\n");
  ASSERT_EQ(run("get_eml_resolved_functions_info Zorvek_Quelsim1 -1"), 0) << read("err");
  EXPECT_EQ(read("out"), R"({"class":"double","size":[0,0],"data":[]})"
                         "\n");
}

TEST_F(ZqHostCallProgram, AnErrorExitsWithStatusOne) {
  // The in-process tests see the returned status; this one checks that it becomes the exit status
  // of the real process, with the message on standard error and nothing on standard output.
  EXPECT_EQ(run("get_autoinheritance_info Zorvek_Quelsim1 3"), 1);
  EXPECT_EQ(read("out"), "");
  EXPECT_EQ(read("err"), "Unsuccessful command.\n");
}

}  // namespace
