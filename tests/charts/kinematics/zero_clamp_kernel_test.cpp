// The zero clamps' kernels on their own, driven by a context that logs every
// line notice and coverage record and answers each record as a chosen
// recorder would: the value it was given, the opposite, always 0 or always 2,
// so that a kernel that branched on its own test rather than on the answer
// fails.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "zero_clamp_cases.h"
#include "zero_clamp_charts.h"

namespace zqcharttest {
namespace {

// ---------------------------------------------------------------------------
// Recorders and the reference.

// What a coverage recorder answers for a record of `kind` and `index` that
// was given `value`.
using Answer = std::function<int(int kind, int index, int value)>;

struct Recorder {
  const char* what;
  Answer answer;
};

const Recorder kEcho{"echo", [](int, int, int value) { return value; }};
const Recorder kRecorders[] = {
    kEcho,
    {"opposite", [](int, int, int value) { return value == 0 ? 1 : 0; }},
    {"always 0", [](int, int, int) { return 0; }},
    {"always 2", [](int, int, int) { return 2; }},
    {"opposite for condition 1 only",
     [](int kind, int index, int value) {
       return kind == kCondition && index == 1 ? (value == 0 ? 1 : 0) : value;
     }},
};

struct KernelRun {
  Trace trace;
  double output;
};

// c30's statements with a recorder: line 3, the ordered test u <= 0.0 as 1
// or 0 recorded as if decision 0; line 4 and u = +0.0 when the recorder
// answered nonzero; line 6, y = u.
KernelRun reference_c30(double u, const Answer& answer) {
  KernelRun run;
  run.trace.push_back(line(3));
  const int test = u <= 0.0 ? 1 : 0;
  run.trace.push_back(eval(kIf, 0, test));
  if (answer(kIf, 0, test) != 0) {
    run.trace.push_back(line(4));
    u = 0.0;
  }
  run.trace.push_back(line(6));
  run.output = u;
  return run;
}

// c32's statements with a recorder: line 3; Z's test recorded as condition 0;
// only when that answer is nonzero, W's test as condition 1; the decision's
// outcome (1 when both answers were nonzero, else 0) recorded as
// multi-condition decision 0, then as if decision 0; line 4 and W = +0.0 on
// outcome 1; line 6, Wz = W.
KernelRun reference_c32(double W, double Z, const Answer& answer) {
  KernelRun run;
  run.trace.push_back(line(3));
  const int zTest = Z <= 0.0 ? 1 : 0;
  run.trace.push_back(eval(kCondition, 0, zTest));
  int outcome = 0;
  if (answer(kCondition, 0, zTest) != 0) {
    const int wTest = W <= 0.0 ? 1 : 0;
    run.trace.push_back(eval(kCondition, 1, wTest));
    if (answer(kCondition, 1, wTest) != 0) outcome = 1;
  }
  run.trace.push_back(eval(kMcdc, 0, outcome));
  run.trace.push_back(eval(kIf, 0, outcome));
  if (outcome == 1) {
    run.trace.push_back(line(4));
    W = 0.0;
  }
  run.trace.push_back(line(6));
  run.output = W;
  return run;
}

// ---------------------------------------------------------------------------
// The kernels on their own.

// Logs each line notice and coverage record with all its arguments and
// answers each record as its recorder does.
struct RecordingContext {
  Trace* trace;
  Answer answer;
  void line(int n) const { trace->push_back(zqcharttest::line(n)); }
  int record_eval(int kind, int objectNumber, int isState, int index, int value) const {
    trace->push_back("eval " + std::to_string(kind) + " " + std::to_string(objectNumber) + " " +
                     std::to_string(isState) + " " + std::to_string(index) + " " +
                     std::to_string(value));
    return answer(kind, index, value);
  }
};

using C30Vars = zq_chart::ChartTraits<30>::Vars;
using C32Vars = zq_chart::ChartTraits<32>::Vars;

// One kernel run of c30 from the variables the step leaves: nargin and
// nargout set, u copied in, y not yet given a value. u and y as it leaves
// them, nargin and nargout untouched.
KernelRun run_c30(double u, const Answer& answer) {
  C30Vars v;
  v.nargin = 1.0;
  v.nargout = 1.0;
  v.u = u;
  v.y = kMarker;
  KernelRun run;
  zq_chart::ChartTraits<30>::kernel(v, RecordingContext{&run.trace, answer});
  run.output = v.y;
  EXPECT_SAME_DOUBLE(v.y, v.u) << "y is the working copy of u";
  EXPECT_SAME_DOUBLE(1.0, v.nargin);
  EXPECT_SAME_DOUBLE(1.0, v.nargout);
  return run;
}

KernelRun run_c32(double W, double Z, const Answer& answer) {
  C32Vars v;
  v.nargin = 2.0;
  v.nargout = 1.0;
  v.W = W;
  v.Z = Z;
  v.Wz = kMarker;
  KernelRun run;
  zq_chart::ChartTraits<32>::kernel(v, RecordingContext{&run.trace, answer});
  run.output = v.Wz;
  EXPECT_SAME_DOUBLE(v.Wz, v.W) << "Wz is the working copy of W";
  EXPECT_SAME_DOUBLE(Z, v.Z) << "Z is never assigned";
  EXPECT_SAME_DOUBLE(2.0, v.nargin);
  EXPECT_SAME_DOUBLE(1.0, v.nargout);
  return run;
}

size_t eval_count(const Trace& trace) {
  size_t n = 0;
  for (const std::string& entry : trace) n += entry.rfind("eval ", 0) == 0 ? 1 : 0;
  return n;
}

// The table's rows are the ordered comparison with zero: a NaN fails it,
// both zeros pass it; the module's test gives the same 1 or 0.
TEST(ZeroClampKernel, AtOrBelowZeroIsTheOrderedComparison) {
  for (const C30Case& c : kC30Cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.atOrBelowZero, c.u <= 0.0);
    EXPECT_EQ(zq_chart::at_or_below_zero(c.u), c.atOrBelowZero ? 1 : 0);
  }
}

// With a recorder that answers what it is given, each case is its row of the
// outcome table: one record (if decision 0 with the test's value), line 4
// only when clamping, +0.0 (sign bit clear) when clamped, the input's very
// bits otherwise (NaN payloads and subnormals included).
TEST(ZeroClampKernel, C30FollowsTheOutcomeTable) {
  for (const C30Case& c : kC30Cases) {
    SCOPED_TRACE(c.what);
    const KernelRun run = run_c30(c.u, kEcho.answer);
    EXPECT_EQ(run.trace, c30_table_trace(c.atOrBelowZero));
    EXPECT_SAME_DOUBLE(c30_table_output(c), run.output);
    EXPECT_EQ(eval_count(run.trace), 1u);
  }
}

// Z is tested first; W is tested and condition 1 recorded only when Z
// passed; then the decision's outcome and the if's, in that order.
TEST(ZeroClampKernel, C32FollowsTheOutcomeTable) {
  for (const C32Case& c : kC32Cases) {
    SCOPED_TRACE(c.what);
    const KernelRun run = run_c32(c.W, c.Z, kEcho.answer);
    EXPECT_EQ(run.trace, c32_table_trace(c.row));
    EXPECT_SAME_DOUBLE(c32_table_output(c), run.output);
    EXPECT_EQ(eval_count(run.trace), c.row == WzRow::ZFails ? 3u : 4u);
  }
}

// The reference that the recorder tests below take their expectations from
// gives the outcome table with a recorder that answers what it is given.
TEST(ZeroClampKernel, ReferenceWithAnEchoingRecorderIsTheTable) {
  for (const C30Case& c : kC30Cases) {
    SCOPED_TRACE(c.what);
    const KernelRun run = reference_c30(c.u, kEcho.answer);
    EXPECT_EQ(run.trace, c30_table_trace(c.atOrBelowZero));
    EXPECT_SAME_DOUBLE(c30_table_output(c), run.output);
  }
  for (const C32Case& c : kC32Cases) {
    SCOPED_TRACE(c.what);
    const KernelRun run = reference_c32(c.W, c.Z, kEcho.answer);
    EXPECT_EQ(run.trace, c32_table_trace(c.row));
    EXPECT_SAME_DOUBLE(c32_table_output(c), run.output);
  }
}

// Every case under every recorder: the records carry the tests' own values,
// the branches follow the answers.
TEST(ZeroClampKernel, BranchesFollowTheRecordersAnswer) {
  for (const Recorder& recorder : kRecorders) {
    SCOPED_TRACE(recorder.what);
    for (const C30Case& c : kC30Cases) {
      SCOPED_TRACE(c.what);
      const KernelRun want = reference_c30(c.u, recorder.answer);
      const KernelRun got = run_c30(c.u, recorder.answer);
      EXPECT_EQ(got.trace, want.trace);
      EXPECT_SAME_DOUBLE(want.output, got.output);
    }
    for (const C32Case& c : kC32Cases) {
      SCOPED_TRACE(c.what);
      const KernelRun want = reference_c32(c.W, c.Z, recorder.answer);
      const KernelRun got = run_c32(c.W, c.Z, recorder.answer);
      EXPECT_EQ(got.trace, want.trace);
      EXPECT_SAME_DOUBLE(want.output, got.output);
    }
  }
}

// The same, spelled out for a few cases: a recorder that contradicts the
// test makes a positive u clamp and lets -0.0 through with its sign; one
// that answers 0 keeps W untested; one that answers 2 counts as nonzero,
// and the outcome it leads to is recorded as 1.
TEST(ZeroClampKernel, ContradictingRecordersDecideTheBranch) {
  const Answer opposite = kRecorders[1].answer;
  const Answer zero = kRecorders[2].answer;
  const Answer two = kRecorders[3].answer;

  KernelRun run = run_c30(2.5, opposite);
  EXPECT_EQ(run.trace, (Trace{line(3), eval(kIf, 0, 0), line(4), line(6)}));
  EXPECT_SAME_DOUBLE(+0.0, run.output);

  run = run_c30(-0.0, opposite);
  EXPECT_EQ(run.trace, (Trace{line(3), eval(kIf, 0, 1), line(6)}));
  EXPECT_SAME_DOUBLE(-0.0, run.output);

  run = run_c30(-3.0, two);
  EXPECT_EQ(run.trace, (Trace{line(3), eval(kIf, 0, 1), line(4), line(6)}));
  EXPECT_SAME_DOUBLE(+0.0, run.output);

  run = run_c32(-1.0, -1.0, zero);
  EXPECT_EQ(run.trace,
            (Trace{line(3), eval(kCondition, 0, 1), eval(kMcdc, 0, 0), eval(kIf, 0, 0), line(6)}));
  EXPECT_SAME_DOUBLE(-1.0, run.output);

  run = run_c32(3.0, 2.0, two);
  EXPECT_EQ(run.trace, (Trace{line(3), eval(kCondition, 0, 0), eval(kCondition, 1, 0),
                              eval(kMcdc, 0, 1), eval(kIf, 0, 1), line(4), line(6)}));
  EXPECT_SAME_DOUBLE(+0.0, run.output);

  run = run_c32(-0.0, -5.0, opposite);
  EXPECT_EQ(run.trace,
            (Trace{line(3), eval(kCondition, 0, 1), eval(kMcdc, 0, 0), eval(kIf, 0, 0), line(6)}));
  EXPECT_SAME_DOUBLE(-0.0, run.output);
}

}  // namespace
}  // namespace zqcharttest
