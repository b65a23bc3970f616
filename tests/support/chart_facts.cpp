/*
 * Holds the expected facts of the model's charts as constant tables and derives from them what
 * tests compare with. Charts of one family share arrays for data, symbols, outputs and resolved
 * functions; a builder function per family joins these with the values that differ by chart, and
 * table() collects the results once, on first use. The lookup functions return pointers or views
 * into that table, and the remaining functions work out ports, registration order, state entries
 * and message texts from one row. The list of carried charts is separate: it comes from charts.def
 * and is not checked here against the table.
 */
#include "chart_facts.h"

#include <algorithm>
#include <array>

namespace zqfacts {

namespace {

constexpr Scope kIn = Scope::Input;
constexpr Scope kOut = Scope::Output;

// A string literal, so that it joins with the literal after it at compile time: ZQ_EML_LIB
// "ops/mtimes.m" becomes one path, and the tables can stay constexpr.
#define ZQ_EML_LIB "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/"

// ---------------------------------------------------------------------------
// Unit-conversion charts: twelve radian-to-degree and three degree-to-radian
// charts. Rad is data 0 and Deg data 1 in both groups.

constexpr std::array<Datum, 2> kRadToDegData = {{{"Rad", kIn, 1, 1}, {"Deg", kOut, 1, 1}}};
// Only the scopes are swapped, not the order. Deg is data 1 but input port 0, and Rad is data 0
// but output port 1.
constexpr std::array<Datum, 2> kDegToRadData = {{{"Rad", kOut, 1, 1}, {"Deg", kIn, 1, 1}}};

// Symbols have an order of their own: nargin and nargout, then the inputs, then the outputs. The
// flag after the name marks a symbol as read-only, and here it is set for the input.
constexpr std::array<Symbol, 4> kRadToDegSymbols = {
    {{"nargin", false, 1, 1}, {"nargout", false, 1, 1}, {"Rad", true, 1, 1}, {"Deg", false, 1, 1}}};
// Deg comes before Rad because inputs go first, the reverse of the data order.
constexpr std::array<Symbol, 4> kDegToRadSymbols = {
    {{"nargin", false, 1, 1}, {"nargout", false, 1, 1}, {"Deg", true, 1, 1}, {"Rad", false, 1, 1}}};

// The number is the output's srcId, and it has to agree with the second M[...] of the same name in
// the matching variable info text.
constexpr std::array<OutputEntry, 1> kRadToDegEntries = {{{"Deg", 5}}};
constexpr std::array<OutputEntry, 1> kDegToRadEntries = {{{"Rad", 4}}};

// Lists the outputs in entry order and then the activity flag, so the 2 in S1x2 is one output plus
// the flag. var_info_text() puts the chart number in place of <N>, which lets all charts of the
// group share the text.
constexpr const char* kRadToDegVarInfo =
    "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Deg\",},{M[8],M[0],"
    "T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
constexpr const char* kDegToRadVarInfo =
    "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[4],T\"Rad\",},{M[8],M[0],"
    "T\"is_active_c<N>_Zorvek_Quelsim1\",}}";

// A scalar conversion needs just the product, hence the single record.
constexpr std::array<ResolvedFunction, 1> kConversionResolved = {{
    {"", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u},
}};

// These charts differ only in their chart and object numbers. The values are positional and must
// follow the member order of ChartFacts. Coverage, the last member, is not given here and keeps
// its default.
ChartFacts rad_to_deg(int number, int objectNumber) {
  return {number,
          "conversion",
          "59v8o0LDGp68rBKY7ryNMC",
          "DhqQY2qGJicnD642AbU8C",
          kRadToDegData,
          kRadToDegSymbols,
          {},
          objectNumber,
          58,
          {1569240468u, 4284349536u, 3019285856u, 1350265893u},
          {3132743756u, 3385245169u, 4157176650u, 367929754u},
          kRadToDegVarInfo,
          kRadToDegEntries,
          kConversionResolved,
          {},
          4,
          RegistrationOrder::DescendingData,
          1,
          ColumnDimensions::RowsAndOne,
          1};
}

// Has the same layout as rad_to_deg(), with its own checksums, script end, tables and texts.
ChartFacts deg_to_rad(int number, int objectNumber) {
  return {number,
          "conversion",
          "Y3EvsL5U2WOwij8bzG86vH",
          "ijQDBxw0X7PuGcYyaLbnBH",
          kDegToRadData,
          kDegToRadSymbols,
          {},
          objectNumber,
          60,
          {1642590098u, 1514808890u, 2836689363u, 620561495u},
          {420641254u, 2599561609u, 1054429644u, 2609629514u},
          kDegToRadVarInfo,
          kDegToRadEntries,
          kConversionResolved,
          {},
          4,
          RegistrationOrder::DescendingData,
          1,
          ColumnDimensions::RowsAndOne,
          1};
}

// ---------------------------------------------------------------------------
// Attitude charts c1, c6, c11: 19 data, 25 symbols; identity values per chart.

constexpr std::array<Datum, 19> kAttitudeData = {{
    {"Qangolo", kIn, 1, 1}, {"Angolo", kOut, 1, 1}, {"Qbias", kIn, 1, 1},   {"Rmisura", kIn, 1, 1},
    {"dt", kIn, 1, 1},      {"gyro", kIn, 1, 1},    {"accZ", kIn, 1, 1},    {"accX", kIn, 1, 1},
    {"Piii", kIn, 2, 2},    {"bias", kIn, 1, 1},    {"K", kIn, 2, 1},       {"y", kIn, 1, 1},
    {"angle", kIn, 1, 1},   {"Atan", kOut, 1, 1},   {"P", kOut, 2, 2},      {"bias1", kOut, 1, 1},
    {"K1", kOut, 2, 1},     {"y1", kOut, 1, 1},     {"angle1", kOut, 1, 1},
}};

// Four locals, nargin and nargout, twelve inputs and seven outputs make the 25. Angolo is data 1,
// yet it stands behind all the inputs here because it is an output.
constexpr std::array<Symbol, 25> kAttitudeSymbols = {{
    {"newRate", false, 1, 1}, {"newAngle", false, 1, 1}, {"rate", false, 1, 1},
    {"S", false, 1, 1},       {"nargin", false, 1, 1},   {"nargout", false, 1, 1},
    {"Qangolo", true, 1, 1},  {"Qbias", true, 1, 1},     {"Rmisura", true, 1, 1},
    {"dt", true, 1, 1},       {"gyro", true, 1, 1},      {"accZ", true, 1, 1},
    {"accX", true, 1, 1},     {"Piii", true, 2, 2},      {"bias", true, 1, 1},
    {"K", true, 2, 1},        {"y", true, 1, 1},         {"angle", true, 1, 1},
    {"Angolo", false, 1, 1},  {"Atan", false, 1, 1},     {"P", false, 2, 2},
    {"bias1", false, 1, 1},   {"K1", false, 2, 1},       {"y1", false, 1, 1},
    {"angle1", false, 1, 1},
}};

// Sorted by name with capitals before small letters, not by data number or srcId: K1 with 30
// stands before P with 28, and angle1 comes after P. state_entries() keeps this order, so moving a
// row changes the expected state layout.
constexpr std::array<OutputEntry, 7> kAttitudeEntries = {{
    {"Angolo", 5},
    {"Atan", 27},
    {"K1", 30},
    {"P", 28},
    {"angle1", 32},
    {"bias1", 29},
    {"y1", 31},
}};

// Repeats the names and srcIds of kAttitudeEntries in the same order. Seven outputs and the flag
// give S1x8, so an added or dropped output means changing both this text and the entries.
constexpr const char* kAttitudeVarInfo =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
    "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],"
    "T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";

// The order matters: atan2 is followed by the three functions its own file resolves, then come the
// product and the division with its helpers. The seventh value is non-zero only for mrdivide,
// which resolves to a .p file.
constexpr std::array<ResolvedFunction, 9> kAttitudeResolved = {{
    {"", "atan2", "double", ZQ_EML_LIB "elfun/atan2.m", 1343830372u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/atan2.m", "eml_scalar_eg", "double", ZQ_EML_LIB "eml/eml_scalar_eg.m",
     1286818796u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/atan2.m", "eml_scalexp_alloc", "double",
     ZQ_EML_LIB "eml/eml_scalexp_alloc.m", 1352424860u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/atan2.m", "eml_scalar_atan2", "double",
     ZQ_EML_LIB "elfun/eml_scalar_atan2.m", 1286818720u, 0u, 0u, 0u},
    {"", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u},
    {"", "mrdivide", "double", ZQ_EML_LIB "ops/mrdivide.p", 1357951548u, 0u, 1319729966u, 0u},
    {ZQ_EML_LIB "ops/mrdivide.p", "rdivide", "double", ZQ_EML_LIB "ops/rdivide.m", 1346510388u, 0u,
     0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_scalexp_compatible", "double",
     ZQ_EML_LIB "eml/eml_scalexp_compatible.m", 1286818796u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_div", "double", ZQ_EML_LIB "eml/eml_div.m", 1313347810u, 0u,
     0u, 0u},
}};

// The last Angolo from its output port, the filter values from their inputs.
constexpr std::array<Export, 6> kAttitudeExports = {
    {{"Angolo", 1}, {"Piii", 8}, {"bias", 9}, {"K", 10}, {"y", 11}, {"angle", 12}}};

// What differs between charts 1, 6 and 11. Everything else in their rows comes from the shared
// attitude tables.
struct AttitudeIdentity {
  const char* autoinheritanceChecksum;
  const char* sfunChecksum;
  int objectNumber;
  int scriptEndOffset;
  Words sfunWords;
  Words chartWords;
};

// Uses the symbols' full set of exports and passes no read-only locals, since none of the four
// locals is flagged read-only.
ChartFacts attitude(int number, const AttitudeIdentity& id) {
  return {number,
          "attitude",
          id.autoinheritanceChecksum,
          id.sfunChecksum,
          kAttitudeData,
          kAttitudeSymbols,
          {},
          id.objectNumber,
          id.scriptEndOffset,
          id.sfunWords,
          id.chartWords,
          kAttitudeVarInfo,
          kAttitudeEntries,
          kAttitudeResolved,
          kAttitudeExports,
          34,
          RegistrationOrder::DescendingData,
          1,
          ColumnDimensions::RowsAndOne,
          2};
}

// ---------------------------------------------------------------------------
// Velocity charts c23-c27, c29: 16 data, 23 symbols; one set of identity
// values for all six.

constexpr std::array<Datum, 16> kVelocityData = {{
    {"Qangolo", kIn, 1, 1},
    {"P", kOut, 2, 2},
    {"bias1", kOut, 1, 1},
    {"K1", kOut, 2, 1},
    {"y1", kOut, 1, 1},
    {"Qbias", kIn, 1, 1},
    {"Rmisura", kIn, 1, 1},
    {"dt", kIn, 1, 1},
    {"ax", kIn, 1, 1},
    {"vxgps", kIn, 1, 1},
    {"Piii", kIn, 2, 2},
    {"bias", kIn, 1, 1},
    {"K", kIn, 2, 1},
    {"y", kIn, 1, 1},
    {"Vx", kOut, 1, 1},
    {"vxk", kIn, 1, 1},
}};

// Here angle is a local, while in the attitude charts it is an input. Five locals, nargin and
// nargout, eleven inputs and five outputs make the 23, with vxk as the last input although its
// data number, 15, is higher than that of the output Vx.
constexpr std::array<Symbol, 23> kVelocitySymbols = {{
    {"angle", false, 1, 1},   {"newRate", false, 1, 1}, {"newAngle", false, 1, 1},
    {"rate", false, 1, 1},    {"S", false, 1, 1},       {"nargin", false, 1, 1},
    {"nargout", false, 1, 1}, {"Qangolo", true, 1, 1},  {"Qbias", true, 1, 1},
    {"Rmisura", true, 1, 1},  {"dt", true, 1, 1},       {"ax", true, 1, 1},
    {"vxgps", true, 1, 1},    {"Piii", true, 2, 2},     {"bias", true, 1, 1},
    {"K", true, 2, 1},        {"y", true, 1, 1},        {"vxk", true, 1, 1},
    {"P", false, 2, 2},       {"bias1", false, 1, 1},   {"K1", false, 2, 1},
    {"y1", false, 1, 1},      {"Vx", false, 1, 1},
}};

// In name order again: Vx is data 14 but stands third, ahead of bias1, which is data 2.
constexpr std::array<OutputEntry, 5> kVelocityEntries = {{
    {"K1", 30},
    {"P", 28},
    {"Vx", 27},
    {"bias1", 29},
    {"y1", 31},
}};

// Five outputs and the flag give S1x6, in the order of kVelocityEntries.
constexpr const char* kVelocityVarInfo =
    "100 S1x6'type','srcId','name','auxInfo'{{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},"
    "{M[1],M[27],T\"Vx\",},{M[1],M[29],T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],"
    "T\"is_active_c<N>_Zorvek_Quelsim1\",}}";

// The same five records that end kAttitudeResolved, since these charts use the product and the
// division but not atan2.
constexpr std::array<ResolvedFunction, 5> kVelocityResolved = {{
    {"", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u},
    {"", "mrdivide", "double", ZQ_EML_LIB "ops/mrdivide.p", 1357951548u, 0u, 1319729966u, 0u},
    {ZQ_EML_LIB "ops/mrdivide.p", "rdivide", "double", ZQ_EML_LIB "ops/rdivide.m", 1346510388u, 0u,
     0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_scalexp_compatible", "double",
     ZQ_EML_LIB "eml/eml_scalexp_compatible.m", 1286818796u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_div", "double", ZQ_EML_LIB "eml/eml_div.m", 1313347810u, 0u,
     0u, 0u},
}};

// The filter values as they enter the step, from input ports 6 to 9.
constexpr std::array<Export, 4> kVelocityExports = {
    {{"Piii", 10}, {"bias", 11}, {"K", 12}, {"y", 13}}};

// Takes only two numbers because the six charts share even their checksums. This is the family
// that registers its inputs backwards: registration_ports() gives input ports 10 down to 0 and
// then output ports 1 to 5.
ChartFacts velocity(int number, int objectNumber) {
  return {number,
          "velocity",
          "3PrFSEwLxC6KDPQBczFh6F",
          "b251bdJF9K1P8w4enqCjUG",
          kVelocityData,
          kVelocitySymbols,
          {},
          objectNumber,
          1010,
          {3523158828u, 2232094914u, 1394396185u, 418542726u},
          {3421032916u, 3345044622u, 959010005u, 2071541093u},
          kVelocityVarInfo,
          kVelocityEntries,
          kVelocityResolved,
          kVelocityExports,
          32,
          RegistrationOrder::InputsDescendingThenOutputs,
          2,
          ColumnDimensions::RowsAndOne,
          1};
}

// ---------------------------------------------------------------------------
// Frame-rotation charts c22, c28, c31: six scalar inputs, three scalar
// outputs; the function's vectors are 3x1 and its rotation matrices 3x3.

constexpr std::array<Datum, 9> kGravityRemovalData = {{
    {"ax", kIn, 1, 1},
    {"ay", kIn, 1, 1},
    {"az", kIn, 1, 1},
    {"The", kIn, 1, 1},
    {"Phi", kIn, 1, 1},
    {"Psi", kIn, 1, 1},
    {"AX", kOut, 1, 1},
    {"AY", kOut, 1, 1},
    {"AZ", kOut, 1, 1},
}};

// With all inputs ahead of the outputs, an input's port equals its data number, and VX, data 6, is
// output port 1.
constexpr std::array<Datum, 9> kBodyToInertialData = {{
    {"U", kIn, 1, 1},
    {"V", kIn, 1, 1},
    {"W", kIn, 1, 1},
    {"The", kIn, 1, 1},
    {"Phi", kIn, 1, 1},
    {"Psi", kIn, 1, 1},
    {"VX", kOut, 1, 1},
    {"VY", kOut, 1, 1},
    {"VZ", kOut, 1, 1},
}};

// The angles come first, and the outputs stand between Vx and Vy.
constexpr std::array<Datum, 9> kInertialToBodyData = {{
    {"Phi", kIn, 1, 1},
    {"The", kIn, 1, 1},
    {"Psi", kIn, 1, 1},
    {"Vx", kIn, 1, 1},
    {"U", kOut, 1, 1},
    {"V", kOut, 1, 1},
    {"W", kOut, 1, 1},
    {"Vy", kIn, 1, 1},
    {"Vz", kIn, 1, 1},
}};

// ge is a local, yet it is flagged read-only like an input, which is why it is also named in
// kGravityRemovalConstants. Eleven locals, nargin and nargout, six inputs and three outputs make
// the 22.
constexpr std::array<Symbol, 22> kGravityRemovalSymbols = {{
    {"aa", false, 3, 1},      {"ge", true, 3, 1},       {"cos_Psi", false, 1, 1},
    {"sin_Psi", false, 1, 1}, {"cos_The", false, 1, 1}, {"sin_The", false, 1, 1},
    {"cos_Phi", false, 1, 1}, {"sin_Phi", false, 1, 1}, {"Rib", false, 3, 3},
    {"Rbi", false, 3, 3},     {"Ab", false, 3, 1},      {"nargin", false, 1, 1},
    {"nargout", false, 1, 1}, {"ax", true, 1, 1},       {"ay", true, 1, 1},
    {"az", true, 1, 1},       {"The", true, 1, 1},      {"Phi", true, 1, 1},
    {"Psi", true, 1, 1},      {"AX", false, 1, 1},      {"AY", false, 1, 1},
    {"AZ", false, 1, 1},
}};

// Has one rotation matrix, Rib, where the other two charts of this family list Rbi as well.
constexpr std::array<Symbol, 20> kBodyToInertialSymbols = {{
    {"aa", false, 3, 1},      {"cos_Psi", false, 1, 1}, {"sin_Psi", false, 1, 1},
    {"cos_The", false, 1, 1}, {"sin_The", false, 1, 1}, {"cos_Phi", false, 1, 1},
    {"sin_Phi", false, 1, 1}, {"Rib", false, 3, 3},     {"Ab", false, 3, 1},
    {"nargin", false, 1, 1},  {"nargout", false, 1, 1}, {"U", true, 1, 1},
    {"V", true, 1, 1},        {"W", true, 1, 1},        {"The", true, 1, 1},
    {"Phi", true, 1, 1},      {"Psi", true, 1, 1},      {"VX", false, 1, 1},
    {"VY", false, 1, 1},      {"VZ", false, 1, 1},
}};

// The inputs keep their data order with the outputs taken out, so Vx, Vy and Vz stand together
// here although U, V and W separate them in the data.
constexpr std::array<Symbol, 21> kInertialToBodySymbols = {{
    {"Vel", false, 3, 1},     {"Vbi", false, 3, 1},     {"cos_Psi", false, 1, 1},
    {"sin_Psi", false, 1, 1}, {"cos_The", false, 1, 1}, {"sin_The", false, 1, 1},
    {"cos_Phi", false, 1, 1}, {"sin_Phi", false, 1, 1}, {"Rib", false, 3, 3},
    {"Rbi", false, 3, 3},     {"nargin", false, 1, 1},  {"nargout", false, 1, 1},
    {"Phi", true, 1, 1},      {"The", true, 1, 1},      {"Psi", true, 1, 1},
    {"Vx", true, 1, 1},       {"Vy", true, 1, 1},       {"Vz", true, 1, 1},
    {"U", false, 1, 1},       {"V", false, 1, 1},       {"W", false, 1, 1},
}};

// The gravity vector: copied into its symbol at every step, never written by
// the debugger.
constexpr std::array<const char*, 1> kGravityRemovalConstants = {"ge"};

// srcIds 5, 9, 10: one per output in entry order.
constexpr std::array<OutputEntry, 3> kGravityRemovalEntries = {{{"AX", 5}, {"AY", 9}, {"AZ", 10}}};
// The srcIds are the same in all three charts although the data numbers are not: VX is data 6 and
// U is data 4, and both have srcId 5. A srcId therefore cannot be computed from a data number.
constexpr std::array<OutputEntry, 3> kBodyToInertialEntries = {{{"VX", 5}, {"VY", 9}, {"VZ", 10}}};
constexpr std::array<OutputEntry, 3> kInertialToBodyEntries = {{{"U", 5}, {"V", 9}, {"W", 10}}};

// Three outputs and the flag give S1x4 in each of the three rotation texts; only the output names
// differ.
constexpr const char* kGravityRemovalVarInfo =
    "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"AX\",},{M[1],M[9],T\"AY\",},"
    "{M[1],M[10],T\"AZ\",},{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
constexpr const char* kBodyToInertialVarInfo =
    "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"VX\",},{M[1],M[9],T\"VY\",},"
    "{M[1],M[10],T\"VZ\",},{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
constexpr const char* kInertialToBodyVarInfo =
    "100 S1x4'type','srcId','name','auxInfo'{{M[1],M[5],T\"U\",},{M[1],M[9],T\"V\",},"
    "{M[1],M[10],T\"W\",},{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";

// Kept as a macro because one record needs this path with "!below_threshold" joined to it, which
// works only with literals. It expands through ZQ_EML_LIB, so that macro has to stay defined for
// as long as this one is used.
#define ZQ_XGEMM_EXTERNAL ZQ_EML_LIB "eml/blas/external/eml_blas_xgemm.m"

// cos and sin with their scalar cores, then mtimes and the functions the
// matrix product resolves; the same 13 records in all three charts.
constexpr std::array<ResolvedFunction, 13> kRotationResolved = {{
    {"", "cos", "double", ZQ_EML_LIB "elfun/cos.m", 1343830372u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/cos.m", "eml_scalar_cos", "double", ZQ_EML_LIB "elfun/eml_scalar_cos.m",
     1286818722u, 0u, 0u, 0u},
    {"", "sin", "double", ZQ_EML_LIB "elfun/sin.m", 1343830386u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/sin.m", "eml_scalar_sin", "double", ZQ_EML_LIB "elfun/eml_scalar_sin.m",
     1286818736u, 0u, 0u, 0u},
    {"", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/mtimes.m", "eml_index_class", "", ZQ_EML_LIB "eml/eml_index_class.m",
     1323170578u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/mtimes.m", "eml_scalar_eg", "double", ZQ_EML_LIB "eml/eml_scalar_eg.m",
     1286818796u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/mtimes.m", "eml_xgemm", "char", ZQ_EML_LIB "eml/blas/eml_xgemm.m", 1299076772u,
     0u, 0u, 0u},
    {ZQ_EML_LIB "eml/blas/eml_xgemm.m", "eml_blas_inline", "",
     ZQ_EML_LIB "eml/blas/eml_blas_inline.m", 1299076768u, 0u, 0u, 0u},
    {ZQ_XGEMM_EXTERNAL "!below_threshold", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m",
     1289519692u, 0u, 0u, 0u},
    {ZQ_XGEMM_EXTERNAL, "eml_index_class", "", ZQ_EML_LIB "eml/eml_index_class.m", 1323170578u, 0u,
     0u, 0u},
    {ZQ_XGEMM_EXTERNAL, "eml_scalar_eg", "double", ZQ_EML_LIB "eml/eml_scalar_eg.m", 1286818796u,
     0u, 0u, 0u},
    {ZQ_XGEMM_EXTERNAL, "eml_refblas_xgemm", "char",
     ZQ_EML_LIB "eml/blas/refblas/eml_refblas_xgemm.m", 1299076774u, 0u, 0u, 0u},
}};

#undef ZQ_XGEMM_EXTERNAL

// The spans and pointers own nothing. They refer to arrays and literals with static lifetime, so a
// row built from a temporary RotationChart stays valid after the temporary is gone; a local array
// passed here would not.
struct RotationChart {
  const char* autoinheritanceChecksum;
  const char* sfunChecksum;
  std::span<const Datum> data;
  std::span<const Symbol> symbols;
  std::span<const char* const> readOnlyLocals;
  int objectNumber;
  int scriptEndOffset;
  Words sfunWords;
  Words chartWords;
  const char* varInfo;
  std::span<const OutputEntry> entries;
  int lastLine;
};

// The only builder with ascending inputs and with RowsOnly, under which marshal_dims() describes a
// 3x1 column as {3} and not as {3, 1}.
ChartFacts rotation(int number, const RotationChart& c) {
  return {number,
          "rotation",
          c.autoinheritanceChecksum,
          c.sfunChecksum,
          c.data,
          c.symbols,
          c.readOnlyLocals,
          c.objectNumber,
          c.scriptEndOffset,
          c.sfunWords,
          c.chartWords,
          c.varInfo,
          c.entries,
          kRotationResolved,
          {},
          c.lastLine,
          RegistrationOrder::InputsThenOutputs,
          1,
          ColumnDimensions::RowsOnly,
          2};
}

// ---------------------------------------------------------------------------
// Signal charts of scalars: c5 field correction, c10 position differencing,
// c30 and c32 zero clamps. Their outputs stand between their inputs in data
// order; every signal is fetched in descending data number.

constexpr std::array<Datum, 7> kFieldCorrectionData = {{
    {"The", kIn, 1, 1},
    {"Cxxx", kOut, 1, 1},
    {"Phi", kIn, 1, 1},
    {"Bx", kIn, 1, 1},
    {"By", kIn, 1, 1},
    {"Bz", kIn, 1, 1},
    {"Cyyy", kOut, 1, 1},
}};

// Inputs and outputs are mixed, so ports have to be counted within a scope. Y is data 4 but input
// port 1, and Xold is data 9 but output port 4, after Vx, Vy and Vz.
constexpr std::array<Datum, 12> kPositionDifferenceData = {{
    {"X", kIn, 1, 1},
    {"Vx", kOut, 1, 1},
    {"Vy", kOut, 1, 1},
    {"Vz", kOut, 1, 1},
    {"Y", kIn, 1, 1},
    {"Z", kIn, 1, 1},
    {"Xo", kIn, 1, 1},
    {"Yo", kIn, 1, 1},
    {"Zo", kIn, 1, 1},
    {"Xold", kOut, 1, 1},
    {"Yold", kOut, 1, 1},
    {"Zold", kOut, 1, 1},
}};

constexpr std::array<Datum, 2> kZeroClampData = {{{"u", kIn, 1, 1}, {"y", kOut, 1, 1}}};
// Registered in descending data order, this gives Z as input port 1, Wz as output port 1 and then
// W as input port 0.
constexpr std::array<Datum, 3> kWzClampData = {
    {{"W", kIn, 1, 1}, {"Wz", kOut, 1, 1}, {"Z", kIn, 1, 1}}};

// Four locals, nargin and nargout, five inputs and two outputs make the 13. The inputs stand
// together although Cxxx lies between The and Phi in the data.
constexpr std::array<Symbol, 13> kFieldCorrectionSymbols = {{
    {"cos_roll", false, 1, 1},
    {"sin_roll", false, 1, 1},
    {"cos_pitch", false, 1, 1},
    {"sin_pitch", false, 1, 1},
    {"nargin", false, 1, 1},
    {"nargout", false, 1, 1},
    {"The", true, 1, 1},
    {"Phi", true, 1, 1},
    {"Bx", true, 1, 1},
    {"By", true, 1, 1},
    {"Bz", true, 1, 1},
    {"Cxxx", false, 1, 1},
    {"Cyyy", false, 1, 1},
}};

// Td is the one local flagged read-only, in step with kPositionDifferenceConstants. Adding such a
// local means naming it in both places.
constexpr std::array<Symbol, 18> kPositionDifferenceSymbols = {{
    {"Xd", false, 1, 1},
    {"Yd", false, 1, 1},
    {"Zd", false, 1, 1},
    {"Td", true, 1, 1},
    {"nargin", false, 1, 1},
    {"nargout", false, 1, 1},
    {"X", true, 1, 1},
    {"Y", true, 1, 1},
    {"Z", true, 1, 1},
    {"Xo", true, 1, 1},
    {"Yo", true, 1, 1},
    {"Zo", true, 1, 1},
    {"Vx", false, 1, 1},
    {"Vy", false, 1, 1},
    {"Vz", false, 1, 1},
    {"Xold", false, 1, 1},
    {"Yold", false, 1, 1},
    {"Zold", false, 1, 1},
}};

// u and W are offered read-only although the kernels assign them.
constexpr std::array<Symbol, 4> kZeroClampSymbols = {
    {{"nargin", false, 1, 1}, {"nargout", false, 1, 1}, {"u", true, 1, 1}, {"y", false, 1, 1}}};
constexpr std::array<Symbol, 5> kWzClampSymbols = {{{"nargin", false, 1, 1},
                                                    {"nargout", false, 1, 1},
                                                    {"W", true, 1, 1},
                                                    {"Z", true, 1, 1},
                                                    {"Wz", false, 1, 1}}};

// The difference interval: set by its line, never written by the debugger.
constexpr std::array<const char*, 1> kPositionDifferenceConstants = {"Td"};

constexpr std::array<OutputEntry, 2> kFieldCorrectionEntries = {{{"Cxxx", 5}, {"Cyyy", 10}}};
// Name order puts Vy and Vz, with srcIds 18 and 19, ahead of Xold with 13. Sorting by srcId would
// break the match with the variable info text.
constexpr std::array<OutputEntry, 6> kPositionDifferenceEntries = {
    {{"Vx", 5}, {"Vy", 18}, {"Vz", 19}, {"Xold", 13}, {"Yold", 14}, {"Zold", 15}}};
constexpr std::array<OutputEntry, 1> kZeroClampEntries = {{{"y", 5}}};
constexpr std::array<OutputEntry, 1> kWzClampEntries = {{{"Wz", 5}}};

constexpr const char* kFieldCorrectionVarInfo =
    "100 S1x3'type','srcId','name','auxInfo'{{M[1],M[5],T\"Cxxx\",},{M[1],M[10],T\"Cyyy\",},"
    "{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
// Six outputs and the flag give S1x7.
constexpr const char* kPositionDifferenceVarInfo =
    "100 S1x7'type','srcId','name','auxInfo'{{M[1],M[5],T\"Vx\",},{M[1],M[18],T\"Vy\",},"
    "{M[1],M[19],T\"Vz\",},{M[1],M[13],T\"Xold\",},{M[1],M[14],T\"Yold\",},"
    "{M[1],M[15],T\"Zold\",},{M[8],M[0],T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
constexpr const char* kZeroClampVarInfo =
    "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"y\",},{M[8],M[0],"
    "T\"is_active_c<N>_Zorvek_Quelsim1\",}}";
constexpr const char* kWzClampVarInfo =
    "100 S1x2'type','srcId','name','auxInfo'{{M[1],M[5],T\"Wz\",},{M[8],M[0],"
    "T\"is_active_c<N>_Zorvek_Quelsim1\",}}";

// Equal to the first five records of kRotationResolved. The products here are of scalars, so the
// records of the matrix product do not follow.
constexpr std::array<ResolvedFunction, 5> kFieldCorrectionResolved = {{
    {"", "cos", "double", ZQ_EML_LIB "elfun/cos.m", 1343830372u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/cos.m", "eml_scalar_cos", "double", ZQ_EML_LIB "elfun/eml_scalar_cos.m",
     1286818722u, 0u, 0u, 0u},
    {"", "sin", "double", ZQ_EML_LIB "elfun/sin.m", 1343830386u, 0u, 0u, 0u},
    {ZQ_EML_LIB "elfun/sin.m", "eml_scalar_sin", "double", ZQ_EML_LIB "elfun/eml_scalar_sin.m",
     1286818736u, 0u, 0u, 0u},
    {"", "mtimes", "double", ZQ_EML_LIB "ops/mtimes.m", 1289519692u, 0u, 0u, 0u},
}};

// mrdivide resolves to a .p file: the one record with an M-file time.
constexpr std::array<ResolvedFunction, 4> kPositionDifferenceResolved = {{
    {"", "mrdivide", "double", ZQ_EML_LIB "ops/mrdivide.p", 1357951548u, 0u, 1319729966u, 0u},
    {ZQ_EML_LIB "ops/mrdivide.p", "rdivide", "double", ZQ_EML_LIB "ops/rdivide.m", 1346510388u, 0u,
     0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_scalexp_compatible", "double",
     ZQ_EML_LIB "eml/eml_scalexp_compatible.m", 1286818796u, 0u, 0u, 0u},
    {ZQ_EML_LIB "ops/rdivide.m", "eml_div", "double", ZQ_EML_LIB "eml/eml_div.m", 1313347810u, 0u,
     0u, 0u},
}};

// The clamps' decisions: one if decision each; c32's test is the conjunction
// of two conditions, Z's first.
constexpr std::array<IfDecisionFacts, 1> kZeroClampIfs = {{{{30, 39, -1, 52}}}};
// The first two offsets span the whole test. Their end, 44, is also the end of the second
// condition in kWzClampEnds.
constexpr std::array<IfDecisionFacts, 1> kWzClampIfs = {{{{24, 44, -1, 59}}}};
// Starts and ends pair up by index: the conditions cover 28 to 34 and 38 to 44. The MCDC decision
// below runs from the first start to the last end, 28 to 44, so these arrays and that row have to
// change together.
constexpr std::array<int32_t, 2> kWzClampStarts = {28, 38};
constexpr std::array<int32_t, 2> kWzClampEnds = {34, 44};
constexpr std::array<int32_t, 3> kWzClampPredicate = {0, 1, -3};
constexpr std::array<McdcDecisionFacts, 1> kWzClampMcdcs = {
    {{28, 44, 0, kWzClampStarts, kWzClampEnds, kWzClampPredicate}}};

// The counts must agree with the lists beside them. c32 ends its counts with 2 and 1 for two
// conditions and one MCDC decision, while c30 has 0 and 0 there and an empty MCDC list.
constexpr CoverageFacts kZeroClampCoverage = {{1, 1, 0, 0, 0, 0, 0, 0, 0}, kZeroClampIfs, {}};
constexpr CoverageFacts kWzClampCoverage = {
    {1, 1, 0, 0, 0, 0, 0, 2, 1}, kWzClampIfs, kWzClampMcdcs};

// Carries the family name, the resolved functions and the coverage per chart, which RotationChart
// does not need because its charts share them. As there, the spans must refer to arrays that
// outlive the table.
struct SignalChart {
  const char* family;
  const char* autoinheritanceChecksum;
  const char* sfunChecksum;
  std::span<const Datum> data;
  std::span<const Symbol> symbols;
  std::span<const char* const> readOnlyLocals;
  int objectNumber;
  int scriptEndOffset;
  Words sfunWords;
  Words chartWords;
  const char* varInfo;
  std::span<const OutputEntry> entries;
  std::span<const ResolvedFunction> resolved;
  int lastLine;
  CoverageFacts coverage;
};

// The only builder that passes coverage on. The exports are left empty, so a signal chart that
// gained exports would need a new member in SignalChart.
ChartFacts signal_chart(int number, const SignalChart& c) {
  return {number,
          c.family,
          c.autoinheritanceChecksum,
          c.sfunChecksum,
          c.data,
          c.symbols,
          c.readOnlyLocals,
          c.objectNumber,
          c.scriptEndOffset,
          c.sfunWords,
          c.chartWords,
          c.varInfo,
          c.entries,
          c.resolved,
          {},
          c.lastLine,
          RegistrationOrder::DescendingData,
          1,
          ColumnDimensions::RowsAndOne,
          1,
          c.coverage};
}

#undef ZQ_EML_LIB

// Built on the first call and never changed afterwards, so references and pointers to its rows
// hold until the program ends. The rows ascend by chart number and skip 15, which makes 31, the
// chart count the model registers with the debugger.
const std::vector<ChartFacts>& table() {
  static const std::vector<ChartFacts> rows = {
      attitude(1, {"2J2krS0SNA8Kffv2gYZvY",
                   "xpWRUr9LQQETXM0mLprBd",
                   0,
                   1111,
                   {573745200u, 4098850807u, 1430704748u, 3506501701u},
                   {438674547u, 4225490029u, 4006977771u, 3055597671u}}),
      rad_to_deg(2, 1),
      rad_to_deg(3, 2),
      rad_to_deg(4, 3),
      signal_chart(5, {"correction",
                       "sQT95gE6KxTRtQPMbyVBSE",
                       "U8oslJaEcNt8MP8MOcVtkE",
                       kFieldCorrectionData,
                       kFieldCorrectionSymbols,
                       {},
                       4,
                       562,
                       {2589346118u, 239816717u, 100881000u, 3135244365u},
                       {563672739u, 1756193237u, 351280468u, 3426353703u},
                       kFieldCorrectionVarInfo,
                       kFieldCorrectionEntries,
                       kFieldCorrectionResolved,
                       11,
                       kFunctionOnlyCoverage}),
      attitude(6, {"gEUHybcnkAUl0lk0MTNA8B",
                   "ISL2U7M5LT0hkRBg77msD",
                   5,
                   1110,
                   {1379799003u, 258496196u, 840939589u, 717204968u},
                   {1161729332u, 2390175620u, 2160114983u, 2180825761u}}),
      rad_to_deg(7, 6),
      rad_to_deg(8, 7),
      rad_to_deg(9, 8),
      signal_chart(10, {"differencing",
                        "kAWj62XqVv6OCoHR0p3aJH",
                        "mTtvU8F3kmvmG1OMaD9f6B",
                        kPositionDifferenceData,
                        kPositionDifferenceSymbols,
                        kPositionDifferenceConstants,
                        9,
                        212,
                        {1172348399u, 1350359003u, 1221465878u, 1076085730u},
                        {4184016618u, 3422663599u, 868711672u, 2244133159u},
                        kPositionDifferenceVarInfo,
                        kPositionDifferenceEntries,
                        kPositionDifferenceResolved,
                        13,
                        kFunctionOnlyCoverage}),
      attitude(11, {"vHeTFZGxE0deSTr50wQIgF",
                    "PRLYBoyjJXBJV3rgXXFAhG",
                    10,
                    1102,
                    {2422316829u, 239684761u, 2496315302u, 1054954123u},
                    {331505387u, 1560656680u, 1440565911u, 3061196425u}}),
      rad_to_deg(12, 5),
      rad_to_deg(13, 6),
      rad_to_deg(14, 7),
      deg_to_rad(16, 15),
      rad_to_deg(17, 16),
      rad_to_deg(18, 17),
      rad_to_deg(19, 18),
      deg_to_rad(20, 19),
      deg_to_rad(21, 20),
      rotation(22, {"LP1bhONLM6URRtpESXsqsE",
                    "gjkCTdNeNM2iB2PsTAoF4C",
                    kGravityRemovalData,
                    kGravityRemovalSymbols,
                    kGravityRemovalConstants,
                    20,
                    573,
                    {1648989296u, 2927522705u, 4177369884u, 3899403474u},
                    {2788659934u, 832843847u, 1144573610u, 193028135u},
                    kGravityRemovalVarInfo,
                    kGravityRemovalEntries,
                    18}),
      velocity(23, 22),
      velocity(24, 23),
      velocity(25, 24),
      velocity(26, 25),
      velocity(27, 26),
      rotation(28, {"7xzTK6sirBdw0WeBX2HeCB",
                    "UlhGRwG0VQ0l8eEo4j2gVD",
                    kBodyToInertialData,
                    kBodyToInertialSymbols,
                    {},
                    26,
                    529,
                    {2585636706u, 3105251555u, 1436358759u, 252168901u},
                    {2740826752u, 442924882u, 2342217910u, 3677628136u},
                    kBodyToInertialVarInfo,
                    kBodyToInertialEntries,
                    16}),
      velocity(29, 28),
      signal_chart(30, {"clamp",
                        "nShAwdPDpXiR3DVbVJ8PtG",
                        "Tj7RH2bu4o207a9GyAPYuD",
                        kZeroClampData,
                        kZeroClampSymbols,
                        {},
                        29,
                        59,
                        {417405815u, 1602248735u, 221783697u, 3977675548u},
                        {3480919876u, 1467832716u, 2303675959u, 3569617922u},
                        kZeroClampVarInfo,
                        kZeroClampEntries,
                        {},
                        6,
                        kZeroClampCoverage}),
      rotation(31, {"AMpNJxsHumkrByOI3kEbEG",
                    "Fz9YQEWMrrbIVYIlaDTMjC",
                    kInertialToBodyData,
                    kInertialToBodySymbols,
                    {},
                    29,
                    563,
                    {1378677547u, 2212759653u, 4133080456u, 3390181410u},
                    {465292897u, 1627745914u, 2407618250u, 2744631786u},
                    kInertialToBodyVarInfo,
                    kInertialToBodyEntries,
                    19}),
      signal_chart(32, {"clamp",
                        "4NpdAzbDpyPnOxfrR3QLCB",
                        "vRCbBrpHpZ8Gv0S1yQWQtB",
                        kWzClampData,
                        kWzClampSymbols,
                        {},
                        30,
                        67,
                        {1512077263u, 90272117u, 2503560485u, 3387325502u},
                        {4270313573u, 2905724859u, 707564639u, 4027437696u},
                        kWzClampVarInfo,
                        kWzClampEntries,
                        {},
                        6,
                        kWzClampCoverage}),
  };
  return rows;
}

// One line of charts.def, reduced to the chart number and the family name as text.
struct CarriedChart {
  int number;
  const char* family;
};

// The macro turns each entry of charts.def into an initializer: ZQ_CHART(5, correction) would
// become {5, "correction"}. It has to be defined right before the include and is removed after it,
// so that other users of charts.def can give it their own meaning.
constexpr CarriedChart kCarried[] = {
#define ZQ_CHART(N, family) {N, #family},
#include "charts.def"
#undef ZQ_CHART
};

}  // namespace

// A view of the static table, so the caller may keep it without copying the rows.
std::span<const ChartFacts> model_charts() {
  return table();
}

// Returns a pointer into the static table, which the caller must not free, or null for a number
// without a row, such as 15. Callers have to check before they use it.
const ChartFacts* chart_facts(int number) {
  for (const ChartFacts& chart : table()) {
    if (chart.number == number) return &chart;
  }
  return nullptr;
}

// The lambda runs once, on the first call, and keeps the order of charts.def, which need not be
// that of the table.
const std::vector<int>& carried_charts() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const CarriedChart& chart : kCarried) out.push_back(chart.number);
    return out;
  }();
  return numbers;
}

// A number that charts.def does not list gives an empty string and not an error.
std::string carried_family(int number) {
  for (const CarriedChart& chart : kCarried) {
    if (chart.number == number) return chart.family;
  }
  return "";
}

// For chart 2 this is is_active_c2_Zorvek_Quelsim1, the same text that the variable info patterns
// yield once <N> is filled in.
std::string flag_name(int number) {
  return "is_active_c" + std::to_string(number) + "_Zorvek_Quelsim1";
}

// Replaces the first <N> only, which is enough because each pattern holds one. A null pattern
// gives an empty text, since building a std::string from null is not allowed.
std::string var_info_text(const ChartFacts& chart) {
  std::string text = chart.varInfoPattern == nullptr ? "" : chart.varInfoPattern;
  const size_t at = text.find("<N>");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(chart.number));
  return text;
}

// There is no space before the first line break, unlike in raw_form_message(). Tests that compare
// whole messages depend on that difference.
std::string dispatcher_message(int number, int method) {
  return "Stateflow Internal Error:\nError calling c" + std::to_string(number) +
         "_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method " + std::to_string(method) +
         ".\n";
}

// The cell holds one entry per output and one for the activity flag: chart 5 with Cxxx and Cyyy
// expects 3, an attitude chart 8.
std::string raw_form_message(const ChartFacts& chart) {
  return "Stateflow Internal Error: \nThe simulation state given to chart c" +
         std::to_string(chart.number) + "_Zorvek_Quelsim1 is not a cell of " +
         std::to_string(chart.outputEntries.size() + 1) + " entries.\n";
}

// Walks the outputs in entry order and takes each one's size from the data table by name. In chart
// 1, K1 is found as data 16 with 2x1, so its dimensions are {2, 1}.
std::vector<StateEntry> state_entries(const ChartFacts& chart) {
  std::vector<StateEntry> entries;
  for (const OutputEntry& entry : chart.outputEntries) {
    const int d = data_number(chart, entry.name);
    // A name that is missing from the data gives 0x0 and avoids indexing with -1, so a misspelt
    // entry shows up as a size mismatch.
    const int rows = d < 0 ? 0 : chart.data[static_cast<size_t>(d)].rows;
    const int cols = d < 0 ? 0 : chart.data[static_cast<size_t>(d)].cols;
    entries.push_back({entry.name, 1, entry.srcId, StateClass::Double, rows, cols,
                       marshal_dims(chart, rows, cols)});
  }
  // The flag comes last, a uint8 scalar with type 8 and srcId 0, just as the variable info texts
  // end with M[8],M[0].
  entries.push_back({flag_name(chart.number), 8, 0, StateClass::Uint8, 1, 1, {}});
  return entries;
}

// Signed on purpose: registration_ports() counts down from this value minus one until it passes
// zero, which an unsigned type could never do.
int input_count(const ChartFacts& chart) {
  return static_cast<int>(input_data(chart).size());
}

int output_count(const ChartFacts& chart) {
  return static_cast<int>(output_data(chart).size());
}

namespace {
// Returns the numbers in ascending order. port_of() relies on this, because the position in the
// list determines the port.
std::vector<int> data_of(const ChartFacts& chart, Scope scope) {
  std::vector<int> numbers;
  for (size_t d = 0; d < chart.data.size(); ++d) {
    if (chart.data[d].scope == scope) numbers.push_back(static_cast<int>(d));
  }
  return numbers;
}
}  // namespace

std::vector<int> input_data(const ChartFacts& chart) {
  return data_of(chart, Scope::Input);
}

std::vector<int> output_data(const ChartFacts& chart) {
  return data_of(chart, Scope::Output);
}

// Input ports count from 0 and output ports from 1, each within its own scope. In chart 10 the
// inputs are data 0 and 4 to 8, so Xo, data 6, is port 3; the outputs are 1, 2, 3 and 9 to 11, so
// Xold, data 9, is port 3 + 1 = 4. The data number must be valid, as it is used as an index
// unchecked.
int port_of(const ChartFacts& chart, int dataNumber) {
  const Scope scope = chart.data[static_cast<size_t>(dataNumber)].scope;
  const std::vector<int> same = data_of(chart, scope);
  const int k = static_cast<int>(std::find(same.begin(), same.end(), dataNumber) - same.begin());
  return scope == Scope::Input ? k : k + 1;
}

// Matches the full name with its case, so K does not find K1 and V does not find Vx. A result of
// -1 means that the chart has no such data.
int data_number(const ChartFacts& chart, const std::string& name) {
  for (size_t d = 0; d < chart.data.size(); ++d) {
    if (name == chart.data[d].name) return static_cast<int>(d);
  }
  return -1;
}

// Lists the ports in the order in which the chart registers its signals, with true marking an
// output. With DescendingData the two scopes mix: chart 2 gives output 1 for Deg and then input 0
// for Rad, while chart 16 gives input 0 first, because there Deg is the input.
std::vector<PortRef> registration_ports(const ChartFacts& chart) {
  std::vector<PortRef> ports;
  if (chart.registrationOrder == RegistrationOrder::DescendingData) {
    for (int d = static_cast<int>(chart.data.size()) - 1; d >= 0; --d) {
      ports.push_back(
          {chart.data[static_cast<size_t>(d)].scope == Scope::Output, port_of(chart, d)});
    }
    return ports;
  }
  if (chart.registrationOrder == RegistrationOrder::InputsThenOutputs) {
    for (int port = 0; port < input_count(chart); ++port) ports.push_back({false, port});
  } else {
    // Reached for InputsDescendingThenOutputs. A further order added to the enumeration would also
    // end up here unless it gets a branch of its own.
    for (int port = input_count(chart) - 1; port >= 0; --port) ports.push_back({false, port});
  }
  // Starts at 1 and includes the count itself, because output ports are numbered from 1. The
  // outputs ascend in both orders that get this far.
  for (int port = 1; port <= output_count(chart); ++port) ports.push_back({true, port});
  return ports;
}

std::string size_text(int rows, int cols) {
  return std::to_string(rows) + "x" + std::to_string(cols);
}

// A scalar has no dimensions at all, and that test must come first, or a 1x1 value in a RowsOnly
// chart would become {1}. A 3x1 column gives {3} with RowsOnly and {3, 1} otherwise; a 2x2 matrix
// gives {2, 2} in both cases.
std::vector<int> marshal_dims(const ChartFacts& chart, int rows, int cols) {
  if (rows == 1 && cols == 1) return {};
  if (cols == 1 && chart.columnDimensions == ColumnDimensions::RowsOnly) return {rows};
  return {rows, cols};
}

}  // namespace zqfacts
