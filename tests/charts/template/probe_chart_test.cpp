// The template with data the conversion charts do not have: matrix shapes,
// interleaved inputs and outputs, a local symbol, a separate kernel and a
// terminate-time export. A small chart of this program's own (number 901,
// unknown to the registry) is built from the template exactly as the model's
// charts are, and its roles are called directly.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "chart_entry_points.h"
#include "chart_roles.h"
#include "mx_host.h"

namespace zq_chart {

// Describes a small chart by its traits, expands the entry-point macros over them, and calls the
// resulting functions directly. probe_block() wires a block, gives it a debugger instance of its
// own, registers the data, then starts and initializes the chart; step() runs one output with a
// fresh log. The kernel sets t to 2a, s to the sum of v, and fills M from a, v and t, so results
// can be worked out by hand. The checks read the ports, the debugger's log and scope, the base
// workspace and the packed state.
template <>
struct ChartTraits<901> {
  // Data numbers: 0 a (input port 0), 1 s (output port 1), 2 v (input port 1),
  // 3 M (output port 2).
  static constexpr std::array<DataItem, 4> kData = {{
      {"a", Scope::Input, kScalar},
      {"s", Scope::Output, kScalar},
      {"v", Scope::Input, kColumn2},
      {"M", Scope::Output, kMatrix2x2},
  }};
  static constexpr std::array<uint32_t, 4> kSfunChecksumWords = {1u, 2u, 3u, 4u};
  static constexpr const char* kSfunChecksum = "probeSfun";
  // The last word is the largest uint32_t. Taken through a signed 32-bit integer it would come out
  // as -1, which the checksum test below would catch.
  static constexpr std::array<uint32_t, 4> kChartChecksumWords = {5u, 6u, 7u, 4294967295u};
  static constexpr const char* kAutoinheritanceChecksum = "probeAuto";
  static constexpr int kChartObjectNumber = 42;
  static constexpr int kScriptEndOffset = 99;
  static constexpr auto kVarInfoHead = FixedText(
      "100 S1x3'type','srcId','name','auxInfo'{{M[1],M[7],T\"M\",},{M[1],M[6],T\"s\",},{M[8],M["
      "0],T\"");
  static constexpr auto kVarInfoTail = FixedText("\",}}");
  // An empty list is a case of its own: the builder then returns an empty double array, checked
  // below.
  static constexpr std::array<ResolvedFunctionRecord, 0> kResolvedFunctions{};
  // The step closes its line events with the negative of this number, the -6 in the expected log.
  // It equals the last line the kernel reports.
  static constexpr int kLastLine = 6;
  static constexpr int kGetterCopies = 1;
  static constexpr AddressOrder kRegistrationAddresses = AddressOrder::DescendingData;
  static constexpr auto kCoverage = kFunctionCoverage;
  // The number is the data number, not the port: "vv" is v (2), "aa" is a (0) and "MM" is M (3).
  // The order differs from kData and s is left out, so the export test can tell that the list
  // decides.
  static constexpr std::array<ExportItem, 3> kExports = {{{"vv", 2}, {"aa", 0}, {"MM", 3}}};

  // Storage for the function's symbols during a step. kSymbols finds each member by offsetof, so a
  // renamed, removed or resized member has to be changed there too.
  struct Vars {
    double t;
    double nargin;
    double nargout;
    double a;
    double v[2];
    double s;
    // Four elements in column-major order: M[1] is row 2, column 1.
    double M[4];
  };
  // The last value is the data number behind the symbol, or -1 for a symbol with none. The two
  // orders differ: v is symbol 4 but datum 2, and s is symbol 5 but datum 1. Read-only symbols
  // enter the debugger's scope without a setter.
  static constexpr std::array<Symbol, 7> kSymbols = {{
      {"t", SymbolKind::Local, Access::ReadWrite, kScalar, offsetof(Vars, t), -1},
      {"nargin", SymbolKind::Nargin, Access::ReadWrite, kScalar, offsetof(Vars, nargin), -1},
      {"nargout", SymbolKind::Nargout, Access::ReadWrite, kScalar, offsetof(Vars, nargout), -1},
      {"a", SymbolKind::Input, Access::ReadOnly, kScalar, offsetof(Vars, a), 0},
      {"v", SymbolKind::Input, Access::ReadOnly, kColumn2, offsetof(Vars, v), 2},
      {"s", SymbolKind::Output, Access::ReadWrite, kScalar, offsetof(Vars, s), 1},
      {"M", SymbolKind::Output, Access::ReadWrite, kMatrix2x2, offsetof(Vars, M), 3},
  }};

  template <typename Context>
  static void kernel(Vars& x, const Context& at) {
    // Each line is reported before its statements run, so a line action can change a variable in
    // time for the statements that follow.
    at.line(3);
    x.t = x.a * 2.0;
    at.line(4);
    x.s = x.v[0] + x.v[1];
    at.line(6);
    // Filled by columns, this gives [a v[1]; v[0] t].
    x.M[0] = x.a;
    x.M[1] = x.v[0];
    x.M[2] = x.v[1];
    x.M[3] = x.t;
  }
};

}  // namespace zq_chart

// clang-format off
ZQ_DECLARE_CHART(901, attitude)
ZQ_DEFINE_CHART_ENTRY_POINTS(901, attitude)
static_assert(zq_chart::ChartLayout<901>::kOutputCount == 2);
// clang-format on

namespace zqcharttest {
namespace {

using Log = std::vector<std::string>;
using zqhost::MxPtr;

// Replaces the machine's debugger instance and number for the length of a test and puts the saved
// ones back afterwards. The chart's entry points are called directly, so the fixture also has to
// end the chart itself.
class ProbeChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // Saved after the base set-up, so that the values restored later are the ones the base class
    // left.
    savedInstance_ = machine_debug_instance;
    savedNumber_ = machine_debug_number;
  }
  // Undoes the set-up in reverse: the chart ends while its debugger instance still exists, then
  // that instance is destroyed, then the globals are restored for the base class.
  void TearDown() override {
    // A test that terminated the chart itself has left userData null, so the record is not freed
    // twice. block_ is null in tests that do not call probe_block().
    if (block_ != nullptr && block_->sfcn()->userData != nullptr) {
      c901_Zorvek_Quelsim1_terminate_chart(instance(*block_));
    }
    // The pointers differ once probe_block() has made an instance; without that call the saved one
    // is still current and must not be destroyed.
    if (machine_debug_instance != savedInstance_) {
      sf_debug_destroy_instance(machine_debug_instance);
    }
    machine_debug_instance = savedInstance_;
    machine_debug_number = savedNumber_;
    ChartTest::TearDown();
  }

  // A started and initialized block of the probe chart, with an enabled,
  // logging debugger instance of its own.
  HostBlock& probe_block() {
    zqhost::BlockShape wiring;
    wiring.path = "Zorvek_Quelsim1/Probe";
    wiring.chartNumber = 901;
    // The widths must agree with the shapes in kData: a has 1 element and v has 2.
    wiring.inputWidths = {1, 2};
    // One element for s and four for the 2x2 matrix M.
    wiring.outputWidths = {1, 4};
    block_ = &block(wiring);
    machine_debug_instance = sf_debug_create_instance();
    // Switched on before registration and start, so that both already meet an enabled debugger.
    zqdbg::set_enabled(machine_debug_instance, true);
    zqdbg::set_logging(machine_debug_instance, true);
    Zorvek_Quelsim1_debug_register(machine_debug_instance);
    // Start must come first: it puts the instance on userData, from which instance() obtains it
    // for the next call.
    c901_Zorvek_Quelsim1_mdl_start(block_->sfcn());
    c901_Zorvek_Quelsim1_initialize_chart(instance(*block_));
    return *block_;
  }

  void step(HostBlock& b) {
    // Drops what registration, initialize or an earlier step logged, so that the log afterwards
    // holds this step alone.
    zqdbg::clear_log(machine_debug_instance);
    ChartInstance* inst = instance(b);
    c901_Zorvek_Quelsim1_chart_output(inst, &inst->methods);
  }

  // Addresses change from run to run, so each is masked as "ptr" before the log is compared with
  // literal text.
  Log masked_log() {
    Log out;
    for (const std::string& r : zqdbg::log(machine_debug_instance)) {
      out.push_back(zqdbg::mask_pointers(r));
    }
    return out;
  }

 private:
  HostBlock* block_ = nullptr;
  DebugInstance* savedInstance_ = nullptr;
  int32_t savedNumber_ = 0;
};

TEST_F(ProbeChartTest, StepWithSeparateKernelInOrder) {
  HostBlock& b = probe_block();
  b.set_input(0, {1.5});
  b.set_input(1, {2.0, 3.0});
  // The outputs hold 9 to 13 before the step. The log quotes these old values in its data ranges,
  // which shows that the ranges are recorded before the kernel runs.
  b.output(1)[0] = 9.0;
  b.output(2)[0] = 10.0;
  b.output(2)[1] = 11.0;
  b.output(2)[2] = 12.0;
  b.output(2)[3] = 13.0;
  b.sfcn()->time = 0.5;
  step(b);
  const Log expected = {
      "sf_debug_event(1,1,1,1,1,0,42,-1,0,null,0.5,1)",
      "sf_cov_record_data_range(1,1,1,0,1.5)",
      "sf_cov_record_data_range(1,1,1,1,9)",
      "sf_cov_record_data_range(1,1,1,2,2)",
      "sf_cov_record_data_range(1,1,1,2,3)",
      "sf_cov_record_data_range(1,1,1,3,10)",
      "sf_cov_record_data_range(1,1,1,3,11)",
      "sf_cov_record_data_range(1,1,1,3,12)",
      "sf_cov_record_data_range(1,1,1,3,13)",
      "sf_debug_event(1,1,1,1,1,3,42,-1,0,null,0.5,1)",
      "sf_debug_enter_scope(0,7,7,{\"t\",\"nargin\",\"nargout\",\"a\",\"v\",\"s\",\"M\"},ptr)",
      "sf_debug_scope_add_var(ptr,0,ptr,ptr)",
      "sf_debug_scope_add_var(ptr,1,ptr,ptr)",
      "sf_debug_scope_add_var(ptr,2,ptr,ptr)",
      "sf_debug_scope_add_readonly_var(ptr,3,ptr)",
      "sf_debug_scope_add_readonly_var(ptr,4,ptr)",
      "sf_debug_scope_add_var(ptr,5,ptr,ptr)",
      "sf_debug_scope_add_var(ptr,6,ptr,ptr)",
      "sf_cov_record_eval(1,1,1,0,0,1,0,0)",
      "sf_debug_eml_line(1,1,1,0,-1,3,0.5,0)",
      "sf_debug_eml_line(1,1,1,0,-1,4,0.5,0)",
      "sf_debug_eml_line(1,1,1,0,-1,6,0.5,0)",
      "sf_debug_eml_line(1,1,1,0,-1,-6,0.5,0)",
      "sf_debug_leave_scope()",
      "sf_debug_event(1,1,1,1,1,999,42,-1,0,null,0.5,1)",
      "sf_debug_check_state_consistency(1,1,1)",
  };
  EXPECT_EQ(masked_log(), expected);
  // s is 2 + 3, the sum of v.
  EXPECT_SAME_DOUBLE(5.0, b.output(1)[0]);
  // M is a, v[0], v[1] and t, with t = 2 * 1.5 = 3.
  EXPECT_SAME_DOUBLES((std::vector<double>{1.5, 2.0, 3.0, 3.0}), b.output(2));
  EXPECT_SAME_DOUBLES((std::vector<double>{2.0, 3.0}), b.input(1));
}

TEST_F(ProbeChartTest, ScopeUsesTheCallbacksOfEachSymbolsShape) {
  HostBlock& b = probe_block();
  b.set_input(0, {1.0});
  b.set_input(1, {4.0, 5.0});
  // The checks sit inside the line action, so without this flag a stop that did not happen would
  // pass unnoticed.
  bool stopped = false;
  zqdbg::add_line_action(machine_debug_instance, 3, [&](const zqdbg::LineStop& stop) {
    stopped = true;
    const zqdbg::ScopeRecord* scope = zqdbg::innermost_scope(machine_debug_instance);
    // A failed assertion here leaves the action, not the test; the step then carries on.
    ASSERT_NE(scope, nullptr);
    ASSERT_EQ(scope->symbols.size(), 7u);
    const DataValueGetter scalar = &c901_Zorvek_Quelsim1_data_to_mx_double;
    const DataValueGetter column = &c901_Zorvek_Quelsim1_data_to_mx_double_2x1;
    const DataValueGetter matrix = &c901_Zorvek_Quelsim1_data_to_mx_double_2x2;
    const DataValueGetter getters[] = {scalar, scalar, scalar, scalar, column, scalar, matrix};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(scope->symbols[i].getter, getters[i]) << i;
    // v is an input and read-only, so the debugger is given no way to write it.
    EXPECT_EQ(scope->symbols[4].setter, nullptr);
    EXPECT_EQ(scope->symbols[6].setter, &c901_Zorvek_Quelsim1_data_from_mx_double_2x2);
    MxPtr nargin(stop.read("nargin"));
    MxPtr nargout(stop.read("nargout"));
    // The counts are of arguments, not elements: v has two elements but adds one to nargin, as M
    // adds one to nargout.
    EXPECT_SAME_DOUBLE(2.0, mxGetScalar(nargin.get()));
    EXPECT_SAME_DOUBLE(2.0, mxGetScalar(nargout.get()));
    MxPtr v(stop.read("v"));
    ASSERT_EQ(mxGetM(v.get()), 2u);
    EXPECT_SAME_DOUBLE(5.0, mxGetPr(v.get())[1]);
  });
  // An assignment to the local at a later stop enters the lines after it.
  zqdbg::add_line_action(machine_debug_instance, 4, [](const zqdbg::LineStop& stop) {
    stop.assign("t", mxCreateDoubleScalar(-8.0));
  });
  step(b);
  EXPECT_TRUE(stopped);
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 4.0, 5.0, -8.0}), b.output(2));
  // The first action holds references to locals of this test, so it must not stay registered once
  // they are gone.
  zqdbg::clear_line_actions(machine_debug_instance);
}

TEST_F(ProbeChartTest, RegistrationDescribesMatrixShapes) {
  HostBlock& b = probe_block();
  // The debugger instance is new and the probe is the first chart registered with it, so it is
  // found as chart 1, instance 1, and not under 901.
  const auto data = [](int d) {
    return zqdbg::find_instance_data(machine_debug_instance, 1, 1, d);
  };
  struct Case {
    int dataNumber;
    int ndims;
    std::vector<unsigned> dims;
    DataValueGetter getter;
    DataValueSetter setter;
  };
  // Scalars are registered with no dimensions and a null dimension pointer, the column and the
  // matrix with two each. The inputs, 0 and 2, have no setter.
  const Case cases[] = {
      {0, 0, {}, &c901_Zorvek_Quelsim1_data_to_mx_double, nullptr},
      {1,
       0,
       {},
       &c901_Zorvek_Quelsim1_data_to_mx_double,
       &c901_Zorvek_Quelsim1_data_from_mx_double},
      {2, 2, {2, 1}, &c901_Zorvek_Quelsim1_data_to_mx_double_2x1, nullptr},
      {3,
       2,
       {2, 2},
       &c901_Zorvek_Quelsim1_data_to_mx_double_2x2,
       &c901_Zorvek_Quelsim1_data_from_mx_double_2x2},
  };
  // Indexed by data number, which is why inputs and outputs alternate. The registered addresses
  // must be the ports' own storage.
  void* addresses[] = {b.input(0).data(), b.output(1).data(), b.input(1).data(),
                       b.output(2).data()};
  for (const Case& c : cases) {
    const zqdbg::InstanceDataRecord* r = data(c.dataNumber);
    ASSERT_NE(r, nullptr) << c.dataNumber;
    EXPECT_EQ(r->ndims, c.ndims) << c.dataNumber;
    EXPECT_EQ(r->dims, c.dims) << c.dataNumber;
    EXPECT_EQ(r->dimsIsNull, c.ndims == 0) << c.dataNumber;
    EXPECT_EQ(r->getter, c.getter) << c.dataNumber;
    EXPECT_EQ(r->setter, c.setter) << c.dataNumber;
    EXPECT_EQ(r->address, addresses[c.dataNumber]) << c.dataNumber;
  }
  const zqdbg::ChartRecord* chart = zqdbg::find_chart(machine_debug_instance, 1);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->dataCount, 4);
  EXPECT_EQ(chart->data.at(2).name, "v");
  EXPECT_EQ(chart->data.at(3).scope, 2);
}

TEST_F(ProbeChartTest, TerminateExportsTheListedDataInOrder) {
  HostBlock& b = probe_block();
  b.set_input(0, {-0.0});
  b.set_input(1, {6.0, 7.0});
  // No step runs in this test. The export takes what the ports hold at terminate, so M must arrive
  // as 20 to 23 and not as kernel results.
  for (int i = 0; i < 4; ++i) b.output(2)[i] = 20.0 + i;
  c901_Zorvek_Quelsim1_terminate_chart(instance(b));
  // The record is already freed here, so the fixture's tear-down finds nothing left to terminate.
  EXPECT_EQ(b.sfcn()->userData, nullptr);
  // The names follow kExports, neither data number nor alphabet, and s is absent because it is not
  // listed.
  EXPECT_EQ(session().variable_names("base"), (std::vector<std::string>{"vv", "aa", "MM"}));
  const mxArray* vv = session().get_variable("base", "vv");
  ASSERT_NE(vv, nullptr);
  EXPECT_EQ(mxGetM(vv), 2u);
  EXPECT_EQ(mxGetN(vv), 1u);
  EXPECT_SAME_DOUBLES((std::vector<double>{6.0, 7.0}), std::span<const double>(mxGetPr(vv), 2));
  const mxArray* aa = session().get_variable("base", "aa");
  ASSERT_NE(aa, nullptr);
  EXPECT_SAME_DOUBLE(-0.0, mxGetScalar(aa));
  const mxArray* mm = session().get_variable("base", "MM");
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mxGetM(mm), 2u);
  EXPECT_EQ(mxGetN(mm), 2u);
  EXPECT_SAME_DOUBLES((std::vector<double>{20.0, 21.0, 22.0, 23.0}),
                      std::span<const double>(mxGetPr(mm), 4));
  // The exported variables live in the session's workspace, not in the block, and are cleared so
  // that they do not outlast this test.
  session().clear_workspaces();
}

TEST_F(ProbeChartTest, RawStateSortsOutputsByNameBytes) {
  HostBlock& b = probe_block();
  b.output(1)[0] = 0.5;
  for (int i = 0; i < 4; ++i) b.output(2)[i] = 1.0 + i;
  MxPtr raw(c901_Zorvek_Quelsim1_pack_raw_simctx(instance(b)));
  // Two outputs and the flag. Sorted by bytes, "M" comes before "s" because capitals precede small
  // letters in ASCII, although s has the lower data number and port. The flag comes last.
  ASSERT_EQ(mxGetNumberOfElements(raw.get()), 3u);
  const mxArray* m = mxGetCell(raw.get(), 0);
  EXPECT_EQ(mxGetM(m), 2u);
  EXPECT_EQ(mxGetN(m), 2u);
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}),
                      std::span<const double>(mxGetPr(m), 4));
  EXPECT_SAME_DOUBLE(0.5, mxGetScalar(mxGetCell(raw.get(), 1)));
  EXPECT_TRUE(mxIsUint8(mxGetCell(raw.get(), 2)));

  // A restore stops at the first refused entry; the entries before it are in.
  mxArray* bad = mxDuplicateArray(raw.get());
  double* mvalues = mxGetPr(mxGetCell(bad, 0));
  for (int i = 0; i < 4; ++i) mvalues[i] = -1.0 - i;
  // mxSetCell does not free the entry it replaces, so the old one is destroyed first.
  mxDestroyArray(mxGetCell(bad, 1));
  // Right class, wrong size: entry 1 is refused after entry 0, the matrix M, has been accepted.
  mxSetCell(bad, 1, mxCreateDoubleMatrix(1, 2, mxREAL));
  // Neither the packed 0.5 nor a value from the altered copy, so finding 77 afterwards proves that
  // s was not written.
  b.output(1)[0] = 77.0;
  EXPECT_EQ(raised_message([&] { c901_Zorvek_Quelsim1_unpack_raw_simctx(instance(b), bad); }),
            "Size mismatch for MATLAB expression 's'. Expected = 1x1 Actual = 1x2");
  // There is no rollback: M keeps the new values although the restore as a whole failed.
  EXPECT_SAME_DOUBLES((std::vector<double>{-1.0, -2.0, -3.0, -4.0}), b.output(2));
  EXPECT_SAME_DOUBLE(77.0, b.output(1)[0]);
}

TEST_F(ProbeChartTest, RestoreWantsACellOfEveryOutputAndTheFlag) {
  HostBlock& b = probe_block();
  b.output(1)[0] = 0.25;
  for (int i = 0; i < 4; ++i) b.output(2)[i] = 1.0 + i;
  // Entries for M and s that would pass, but none for the flag.
  mxArray* shortRaw = mxCreateCellMatrix(2, 1);
  mxSetCell(shortRaw, 0, zqtest::double_matrix(2, 2, {-1.0, -2.0, -3.0, -4.0}).release());
  mxSetCell(shortRaw, 1, mxCreateDoubleScalar(0.5));
  // Counted with the cell and its two entries already alive, which makes them the three missing
  // afterwards.
  const size_t live = zqmx::live_arrays();
  EXPECT_EQ(
      raised_message([&] { c901_Zorvek_Quelsim1_unpack_raw_simctx(instance(b), shortRaw); }),
      "Stateflow Internal Error: \nThe simulation state given to chart c901_Zorvek_Quelsim1 is "
      "not a cell of 3 entries.\n");
  // The cell and its two entries are gone.
  EXPECT_EQ(zqmx::live_arrays(), live - 3);
  // The number of entries is checked before anything is copied. Unlike a bad entry further on, a
  // short cell leaves every output as it was.
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}), b.output(2));
  EXPECT_SAME_DOUBLE(0.25, b.output(1)[0]);
}

TEST_F(ProbeChartTest, InformationOfAChartWithoutResolvedFunctions) {
  MxPtr none(c901_Zorvek_Quelsim1_build_name_capture_info());
  ASSERT_TRUE(mxIsDouble(none.get()));
  // The empty list gives a 0x1 double, not a struct array.
  EXPECT_EQ(mxGetM(none.get()), 0u);
  EXPECT_EQ(mxGetN(none.get()), 1u);
  MxPtr info(c901_Zorvek_Quelsim1_build_autoinheritance_info());
  const mxArray* inputs = mxGetField(info.get(), 0, "inputs");
  const mxArray* outputs = mxGetField(info.get(), 0, "outputs");
  ASSERT_EQ(mxGetN(inputs), 2u);
  ASSERT_EQ(mxGetN(outputs), 2u);
  const auto size = [](const mxArray* ports, int k) {
    // "size" holds rows and then columns, so v reads as {2, 1} and M as {2, 2}.
    const double* p = mxGetPr(mxGetField(ports, k, "size"));
    return std::vector<double>{p[0], p[1]};
  };
  EXPECT_EQ(size(inputs, 0), (std::vector<double>{1, 1}));
  EXPECT_EQ(size(inputs, 1), (std::vector<double>{2, 1}));
  EXPECT_EQ(size(outputs, 0), (std::vector<double>{1, 1}));
  EXPECT_EQ(size(outputs, 1), (std::vector<double>{2, 2}));
  mxArray* words[1] = {mxCreateDoubleMatrix(1, 4, mxREAL)};
  c901_Zorvek_Quelsim1_fill_chart_checksum(words);
  // The word must arrive as an unsigned value; a double holds every 32-bit integer exactly.
  EXPECT_SAME_DOUBLE(4294967295.0, mxGetPr(words[0])[3]);
  mxDestroyArray(words[0]);
}

TEST_F(ProbeChartTest, MatrixValueCallbacksKeepColumnMajorOrder) {
  double storage[4] = {1.0, 2.0, 3.0, 4.0};
  MxPtr m(c901_Zorvek_Quelsim1_data_to_mx_double_2x2(nullptr, storage));
  EXPECT_EQ(mxGetM(m.get()), 2u);
  EXPECT_EQ(mxGetN(m.get()), 2u);
  // [a c; b d] for storage (a, b, c, d).
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}),
                      std::span<const double>(mxGetPr(m.get()), 4));
  double back[4] = {};
  // release() gives up ownership, so the MxPtr does not destroy the array after the call.
  c901_Zorvek_Quelsim1_data_from_mx_double_2x2(nullptr, m.release(), "P", back);
  EXPECT_SAME_DOUBLES((std::vector<double>{1.0, 2.0, 3.0, 4.0}), std::span<const double>(back));
  EXPECT_EQ(raised_message([&] {
              c901_Zorvek_Quelsim1_data_from_mx_double_2x2(nullptr, mxCreateDoubleScalar(1.0), "P",
                                                           back);
            }),
            "Size mismatch for MATLAB expression 'P'. Expected = 2x2 Actual = 1x1");
  // A 1x2 array has the right number of elements for a 2x1 value and is still refused: the
  // dimensions are compared, not the count.
  double k[2] = {};
  EXPECT_EQ(raised_message([&] {
              c901_Zorvek_Quelsim1_import_named_double_2x1(
                  nullptr, mxCreateDoubleMatrix(1, 2, mxREAL), "K1", k);
            }),
            "Size mismatch for MATLAB expression 'K1'. Expected = 2x1 Actual = 1x2");
}

}  // namespace
}  // namespace zqcharttest
