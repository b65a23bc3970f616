// Decoding of struct arrays from encoded text chunks (sf_decode_struct_chunks)
// through MATLAB "sf" "mxDecode": the decoded fields and values, the chunk
// rule, and the decoding error with nothing leaked on every failure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "matlab_session.h"
#include "mx_host.h"
#include "sf_runtime.h"

namespace {

// Calls sf_decode_struct_chunks inside a test session and checks the struct array it assembles,
// the calls it makes to "sf" and the error it raises. Tests with encoded text use the session's
// own "sf"; tests of chunk borders and most failures first call serve(), which installs a function
// that answers from a prepared list and records each text in texts_. Failures pass through
// raised(), which turns the exception into its message for comparison with this constant. Live
// arrays are counted around failing calls, because the caller gets no result it could destroy.
constexpr const char* kDecodeError =
    "Stateflow Internal Error: \nError calling 'mxDecode' for encoded struct array.\n";

// Two elements with four fields each. The first entry decodes to type 1, srcId 5 and name "Deg";
// nothing follows its last comma, so auxInfo has no content.
constexpr const char* kC2Text =
    "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Deg\",},{M[8],M[0],T\"is_active_c2_"
    "Zorvek_Quelsim1\",}}";

// Eight elements whose srcId values are not in ascending order, so any sorting on the way would be
// noticed.
constexpr const char* kC1Text =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},{M["
    "1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],T\"bias1\",},{M["
    "1],M[31],T\"y1\",},{M[8],M[0],T\"is_active_c1_Zorvek_Quelsim1\",}}";

// Gives a fixed marker for null, for arrays that are not char and for text longer than 127
// characters. A comparison then fails with a readable message instead of crashing.
std::string text_of(const mxArray* a) {
  char buffer[128] = {};
  if (a == nullptr || mxGetString(a, buffer, sizeof buffer) != 0) return "<not text>";
  return buffer;
}

// Returns the empty string when nothing was thrown, so a missing error fails the comparison with
// the expected message. Exceptions of other types are not caught and fail the test on their own.
template <typename F>
std::string raised(F f) {
  try {
    f();
  } catch (const SfRuntimeError& e) {
    return e.message;
  }
  return "";
}

class DecodeTest : public ::testing::Test {
 public:
  // What the test's "sf" answers to one text: a 1 x n struct array with the
  // named fields (n < 0: a MATLAB error; no fields: a plain double).
  struct Answer {
    int n;
    std::vector<std::string> fields;
  };

 protected:
  // Replaces "sf": call k answers answers[k], its field "v" holding
  // 100*k + element; calls beyond the list fail.
  void serve(std::vector<Answer> answers) {
    // The list is captured by value because the function is called after serve() has returned.
    // texts_ is reached through this, so the fixture must still exist at every call.
    session_->set_function(
        "sf", [this, answers](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
          // Recorded before anything can fail, so texts_ also counts the calls that end in an
          // error. Its size gives the call number, starting at 0.
          texts_.push_back(nrhs == 2 ? text_of(prhs[1]) : "<bad arguments>");
          const size_t call = texts_.size() - 1;
          // The range is tested first, so answers[call] is never read beyond the list.
          // mexErrMsgTxt does not return, which keeps the lines below within it too.
          if (call >= answers.size() || answers[call].n < 0) mexErrMsgTxt("decode failed");
          const Answer& a = answers[call];
          if (a.fields.empty()) {
            plhs[0] = mxCreateDoubleScalar(1.0);
            return;
          }
          std::vector<const char*> names;
          // These pointers refer to the strings in the captured list, which outlives the call that
          // creates the struct.
          for (const std::string& f : a.fields) names.push_back(f.c_str());
          plhs[0] = mxCreateStructMatrix(1, a.n, static_cast<int>(names.size()), names.data());
          for (int k = 0; k < a.n; ++k) {
            // Only "v" gets a value and other fields stay null. Element 3 of the second text holds
            // 103, so each value tells which text and position it came from.
            mxSetField(plhs[0], k, "v", mxCreateDoubleScalar(100.0 * call + k));
          }
        });
  }

  zqtest::ScopedSession session_;
  std::vector<std::string> texts_;
};

TEST_F(DecodeTest, ConversionChartTextGivesItsDescription) {
  const char* chunks[] = {kC2Text};
  mxArray* info = sf_decode_struct_chunks(chunks, 2, 10);
  ASSERT_TRUE(mxIsStruct(info));
  EXPECT_EQ(mxGetM(info), 1u);
  EXPECT_EQ(mxGetN(info), 2u);
  ASSERT_EQ(mxGetNumberOfFields(info), 4);
  const char* fields[] = {"type", "srcId", "name", "auxInfo"};
  for (int f = 0; f < 4; ++f) EXPECT_STREQ(mxGetFieldNameByNumber(info, f), fields[f]);
  EXPECT_EQ(mxGetScalar(mxGetField(info, 0, "type")), 1.0);
  EXPECT_EQ(mxGetScalar(mxGetField(info, 0, "srcId")), 5.0);
  EXPECT_EQ(text_of(mxGetField(info, 0, "name")), "Deg");
  EXPECT_EQ(mxGetScalar(mxGetField(info, 1, "type")), 8.0);
  EXPECT_EQ(mxGetScalar(mxGetField(info, 1, "srcId")), 0.0);
  EXPECT_EQ(text_of(mxGetField(info, 1, "name")), "is_active_c2_Zorvek_Quelsim1");
  // Content left out may be represented as null or as an empty array; both are accepted.
  for (int k = 0; k < 2; ++k) {
    const mxArray* aux = mxGetField(info, k, "auxInfo");
    EXPECT_TRUE(aux == nullptr || mxIsEmpty(aux));
  }
  // One call of "sf" with "mxDecode" and the text.
  const auto calls = session_->calls_of("sf");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0], "'mxDecode'");
  // The session records text arguments with quotes around them. The quotes inside the text are
  // expected unchanged, not doubled.
  EXPECT_EQ(calls[0].args[1], std::string("'") + kC2Text + "'");
  mxDestroyArray(info);
}

TEST_F(DecodeTest, AttitudeChartTextKeepsEntryOrder) {
  const char* chunks[] = {kC1Text};
  mxArray* info = sf_decode_struct_chunks(chunks, 8, 10);
  ASSERT_EQ(mxGetNumberOfElements(info), 8u);
  const char* names[] = {"Angolo", "Atan",  "K1", "P",
                         "angle1", "bias1", "y1", "is_active_c1_Zorvek_Quelsim1"};
  const double src[] = {5, 27, 30, 28, 32, 29, 31, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(text_of(mxGetField(info, k, "name")), names[k]);
    EXPECT_EQ(mxGetScalar(mxGetField(info, k, "srcId")), src[k]);
  }
  mxDestroyArray(info);
}

TEST_F(DecodeTest, ResultIsIndependentOfTheDecodedArrays) {
  // Two decodings give two arrays; destroying one leaves the other intact.
  const char* chunks[] = {kC2Text};
  mxArray* a = sf_decode_struct_chunks(chunks, 2, 10);
  mxArray* b = sf_decode_struct_chunks(chunks, 2, 10);
  // Different pointers show that the two results do not share their field values, which would make
  // the second destroy invalid.
  ASSERT_NE(mxGetField(a, 0, "name"), mxGetField(b, 0, "name"));
  mxDestroyArray(a);
  EXPECT_EQ(text_of(mxGetField(b, 0, "name")), "Deg");
  mxDestroyArray(b);
}

TEST_F(DecodeTest, EachTextCoversItsChunkOfElements) {
  // 23 elements in chunks of 10: texts 0, 1, 2 cover 0-9, 10-19, 20-22. The
  // later texts' extra field is not taken; the result has the first text's
  // fields in their order.
  serve({{10, {"v", "w"}}, {10, {"w", "v", "extra"}}, {3, {"v", "w"}}});
  const char* chunks[] = {"first", "second", "third"};
  mxArray* out = sf_decode_struct_chunks(chunks, 23, 10);
  EXPECT_EQ(texts_, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_EQ(mxGetN(out), 23u);
  ASSERT_EQ(mxGetNumberOfFields(out), 2);
  EXPECT_STREQ(mxGetFieldNameByNumber(out, 0), "v");
  EXPECT_STREQ(mxGetFieldNameByNumber(out, 1), "w");
  for (int e = 0; e < 23; ++e) {
    // Element 13 is number 3 of text 1 and must hold 103. Element 22, the last, holds 202.
    EXPECT_EQ(mxGetScalar(mxGetField(out, e, "v")), 100.0 * (e / 10) + e % 10) << e;
  }
  mxDestroyArray(out);
}

// With no elements the text list is not looked at, so null is allowed and "sf" is not called. The
// result is still a struct array, which the caller owns.
TEST_F(DecodeTest, NoElementsNeedsNoText) {
  mxArray* out = sf_decode_struct_chunks(nullptr, 0, 10);
  ASSERT_TRUE(mxIsStruct(out));
  EXPECT_EQ(mxGetNumberOfElements(out), 0u);
  EXPECT_TRUE(session_->calls_of("sf").empty());
  mxDestroyArray(out);
}

// answers goes to serve() and n is the number of elements requested, always in chunks of 10.
struct FailureCase {
  const char* label;
  std::vector<DecodeTest::Answer> answers;
  int n;
};

// Failures name the case, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.label;
}

// DecodeTest is a plain fixture, so the parameter comes from WithParamInterface; this way serve()
// and the session are shared with the other tests.
class DecodeFailureTest : public DecodeTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure raises the decoding error, and whatever was made on the way
// (arguments, decoded values, a partly filled result) is gone.
TEST_P(DecodeFailureTest, RaisesDecodingErrorWithoutLeak) {
  serve(GetParam().answers);
  const char* chunks[] = {"a", "b", "c"};
  // Read just before the call, so only what the decoding itself leaves behind can change it.
  const size_t before = zqmx::live_arrays();
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, GetParam().n, 10); }), kDecodeError);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// 15 elements need texts of 10 and 5, so a second answer of 4 is too short; 21 elements need a
// third text for the last one. Failing at the second or third text matters, because by then
// earlier values have been decoded and must be released.
INSTANTIATE_TEST_SUITE_P(
    Failures, DecodeFailureTest,
    ::testing::Values(FailureCase{"MatlabError", {{-1, {}}}, 2},
                      FailureCase{"NotAStruct", {{2, {}}}, 2},
                      FailureCase{"TooFewElements", {{1, {"v"}}}, 2},
                      FailureCase{"SecondTextFails", {{10, {"v"}}, {-1, {}}}, 15},
                      FailureCase{"SecondTextTooShort", {{10, {"v"}}, {4, {"v"}}}, 15},
                      FailureCase{"ThirdTextNotAStruct", {{10, {"v"}}, {10, {"v"}}, {1, {}}}, 21}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.label; });

// The text breaks off inside its first value. The decoder's own failure must come out as the one
// decoding error, not under another message.
TEST_F(DecodeTest, MalformedTextFromTheRealDecoderIsTheDecodingError) {
  const char* chunks[] = {"100 S1x2'type'{{M[1"};
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, 2, 10); }), kDecodeError);
}

// A chunk size of 0 cannot divide the elements into texts, and a null list is an error as soon as
// there are elements to decode.
TEST_F(DecodeTest, ImpossibleArgumentsAreTheDecodingError) {
  const char* chunks[] = {kC2Text};
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, -1, 10); }), kDecodeError);
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, 2, 0); }), kDecodeError);
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(nullptr, 2, 10); }), kDecodeError);
}

// 12 elements in chunks of 10 need a second text, which is null here.
TEST_F(DecodeTest, MissingLaterTextIsTheDecodingErrorWithoutLeak) {
  serve({{10, {"v"}}});
  const char* chunks[] = {"a", nullptr};
  const size_t before = zqmx::live_arrays();
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, 12, 10); }), kDecodeError);
  // Only the first text reached "sf"; the null entry is refused without a call.
  EXPECT_EQ(texts_.size(), 1u);
  EXPECT_EQ(zqmx::live_arrays(), before);
}

// Uses no fixture, since that would provide a session. The error is caught inside raised(), so the
// previous session is put back even when the comparison fails.
TEST(DecodeNoSession, WithoutMatlabTheDecodingFails) {
  zqmx::Session* previous = zqmx::set_session(nullptr);
  const char* chunks[] = {kC2Text};
  EXPECT_EQ(raised([&] { sf_decode_struct_chunks(chunks, 2, 10); }), kDecodeError);
  zqmx::set_session(previous);
}

}  // namespace
