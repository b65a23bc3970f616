/*
 * Describes charts by number, kind, and the name, rows and columns of their inputs and outputs,
 * and builds host blocks from those descriptions. Charts with the same ports share one pair of
 * arrays through small constexpr helpers. To make a block, the number is looked up in kCharts, the
 * chart's data are reduced to port widths, and the resulting shape goes to a new HostBlock
 * together with the registry.
 */
#include "chart_table.h"

#include <array>

namespace zqhost {

namespace {

constexpr std::array<ChartData, 1> kRadIn = {{{"Rad", 1, 1}}};
constexpr std::array<ChartData, 1> kDegIn = {{{"Deg", 1, 1}}};
constexpr std::array<ChartData, 1> kRadOut = kRadIn;
constexpr std::array<ChartData, 1> kDegOut = kDegIn;

// The order of entries becomes the order of inputWidths, so moving one renumbers the ports after
// it. P and Piii are both 2 by 2, and K1 and K both 2 by 1, which lets those outputs be looped
// back to those inputs.
constexpr std::array<ChartData, 12> kAttitudeIn = {{
    {"Qangolo", 1, 1},
    {"Qbias", 1, 1},
    {"Rmisura", 1, 1},
    {"dt", 1, 1},
    {"gyro", 1, 1},
    {"accZ", 1, 1},
    {"accX", 1, 1},
    {"Piii", 2, 2},
    {"bias", 1, 1},
    {"K", 2, 1},
    {"y", 1, 1},
    {"angle", 1, 1},
}};
constexpr std::array<ChartData, 7> kAttitudeOut = {{
    {"Angolo", 1, 1},
    {"Atan", 1, 1},
    {"P", 2, 2},
    {"bias1", 1, 1},
    {"K1", 2, 1},
    {"y1", 1, 1},
    {"angle1", 1, 1},
}};

// Shares many names with the attitude inputs but not their positions: Piii is at index 6 here and
// at index 7 there, so an index can't be carried from one family to the other.
constexpr std::array<ChartData, 11> kVelocityIn = {{
    {"Qangolo", 1, 1},
    {"Qbias", 1, 1},
    {"Rmisura", 1, 1},
    {"dt", 1, 1},
    {"ax", 1, 1},
    {"vxgps", 1, 1},
    {"Piii", 2, 2},
    {"bias", 1, 1},
    {"K", 2, 1},
    {"y", 1, 1},
    {"vxk", 1, 1},
}};
constexpr std::array<ChartData, 5> kVelocityOut = {{
    {"P", 2, 2},
    {"bias1", 1, 1},
    {"K1", 2, 1},
    {"y1", 1, 1},
    {"Vx", 1, 1},
}};

// Three vector components and the three Euler angles in, the rotated vector
// out; c31 takes its angles first.
constexpr std::array<ChartData, 6> kGravityRemovalIn = {{
    {"ax", 1, 1},
    {"ay", 1, 1},
    {"az", 1, 1},
    {"The", 1, 1},
    {"Phi", 1, 1},
    {"Psi", 1, 1},
}};
constexpr std::array<ChartData, 3> kGravityRemovalOut = {{
    {"AX", 1, 1},
    {"AY", 1, 1},
    {"AZ", 1, 1},
}};
constexpr std::array<ChartData, 6> kBodyToInertialIn = {{
    {"U", 1, 1},
    {"V", 1, 1},
    {"W", 1, 1},
    {"The", 1, 1},
    {"Phi", 1, 1},
    {"Psi", 1, 1},
}};
constexpr std::array<ChartData, 3> kBodyToInertialOut = {{
    {"VX", 1, 1},
    {"VY", 1, 1},
    {"VZ", 1, 1},
}};
// Phi comes before The here, while the other two rotations take The first.
constexpr std::array<ChartData, 6> kInertialToBodyIn = {{
    {"Phi", 1, 1},
    {"The", 1, 1},
    {"Psi", 1, 1},
    {"Vx", 1, 1},
    {"Vy", 1, 1},
    {"Vz", 1, 1},
}};
constexpr std::array<ChartData, 3> kInertialToBodyOut = {{
    {"U", 1, 1},
    {"V", 1, 1},
    {"W", 1, 1},
}};

// c5: two angles and a field vector in, the two corrected components out.
constexpr std::array<ChartData, 5> kFieldCorrectionIn = {{
    {"The", 1, 1},
    {"Phi", 1, 1},
    {"Bx", 1, 1},
    {"By", 1, 1},
    {"Bz", 1, 1},
}};
constexpr std::array<ChartData, 2> kFieldCorrectionOut = {{
    {"Cxxx", 1, 1},
    {"Cyyy", 1, 1},
}};
// c10: a position and a reference position in, velocities and the position out.
constexpr std::array<ChartData, 6> kPositionDifferenceIn = {{
    {"X", 1, 1},
    {"Y", 1, 1},
    {"Z", 1, 1},
    {"Xo", 1, 1},
    {"Yo", 1, 1},
    {"Zo", 1, 1},
}};
constexpr std::array<ChartData, 6> kPositionDifferenceOut = {{
    {"Vx", 1, 1},
    {"Vy", 1, 1},
    {"Vz", 1, 1},
    {"Xold", 1, 1},
    {"Yold", 1, 1},
    {"Zold", 1, 1},
}};
// The clamps: c30 clamps u, c32 clamps W where Z is at or below zero too.
constexpr std::array<ChartData, 1> kZeroClampIn = {{{"u", 1, 1}}};
constexpr std::array<ChartData, 1> kZeroClampOut = {{{"y", 1, 1}}};
constexpr std::array<ChartData, 2> kWzClampIn = {{
    {"W", 1, 1},
    {"Z", 1, 1},
}};
constexpr std::array<ChartData, 1> kWzClampOut = {{{"Wz", 1, 1}}};

constexpr ChartTraits radToDeg(int n) {
  return {n, "conversion", kRadIn, kDegOut};
}
constexpr ChartTraits degToRad(int n) {
  return {n, "conversion", kDegIn, kRadOut};
}
constexpr ChartTraits attitude(int n) {
  return {n, "attitude", kAttitudeIn, kAttitudeOut};
}
constexpr ChartTraits velocity(int n) {
  return {n, "velocity", kVelocityIn, kVelocityOut};
}

// Position and number part ways because there is no chart 15: chart 16 sits at index 14. Lookups
// therefore compare the number field and never index by it. The array size has to grow with each
// chart added.
const std::array<ChartTraits, 31> kCharts = {{
    attitude(1),
    radToDeg(2),
    radToDeg(3),
    radToDeg(4),
    {5, "correction", kFieldCorrectionIn, kFieldCorrectionOut},
    attitude(6),
    radToDeg(7),
    radToDeg(8),
    radToDeg(9),
    {10, "differencing", kPositionDifferenceIn, kPositionDifferenceOut},
    attitude(11),
    radToDeg(12),
    radToDeg(13),
    radToDeg(14),
    degToRad(16),
    radToDeg(17),
    radToDeg(18),
    radToDeg(19),
    degToRad(20),
    degToRad(21),
    {22, "rotation", kGravityRemovalIn, kGravityRemovalOut},
    velocity(23),
    velocity(24),
    velocity(25),
    velocity(26),
    velocity(27),
    {28, "rotation", kBodyToInertialIn, kBodyToInertialOut},
    velocity(29),
    {30, "clamp", kZeroClampIn, kZeroClampOut},
    {31, "rotation", kInertialToBodyIn, kInertialToBodyOut},
    {32, "clamp", kWzClampIn, kWzClampOut},
}};

}  // namespace

// The pointer leads into the constant table, so it stays valid and nobody frees it. A number
// without an entry, such as 15 or 33, gives nullptr.
const ChartTraits* find_chart_ports(int number) {
  for (const ChartTraits& chart : kCharts) {
    if (chart.number == number) return &chart;
  }
  return nullptr;
}

BlockShape chart_block_shape(const ChartTraits& chart, std::string path) {
  BlockShape shape;
  // An empty path gets a default built from the number, for example "Zorvek_Quelsim1/Chart5" for
  // chart 5.
  shape.path = path.empty() ? "Zorvek_Quelsim1/Chart" + std::to_string(chart.number) : path;
  // Only widths are passed on, one per entry and in table order; the names, rows and columns stay
  // in the ChartTraits. Chart 1 yields twelve input widths and seven output widths.
  for (const ChartData& data : chart.inputs) shape.inputWidths.push_back(data.width());
  for (const ChartData& data : chart.outputs) shape.outputWidths.push_back(data.width());
  shape.chartNumber = chart.number;
  return shape;
}

std::unique_ptr<HostBlock> make_chart_block(int number, BlockRegistry* registry, std::string path) {
  const ChartTraits* chart = find_chart_ports(number);
  // An unlisted number ends here with no block built, so callers have to test the result.
  if (chart == nullptr) return nullptr;
  return std::make_unique<HostBlock>(chart_block_shape(*chart, std::move(path)), registry);
}

}  // namespace zqhost
