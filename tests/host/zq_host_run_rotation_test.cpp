// zq-host run over the rotation charts c22, c28 and c31: a few rows each,
// bit for bit, read by column name and printed in port order; the charts
// export nothing at terminate. Once through the function for every chart and
// once as a user runs the program on c22.
//
// The numbers come from an independent python3 computation of each chart's
// lines (IEEE doubles, no fused operations, python's math.cos and math.sin):
// the rotation matrix Rz(Psi) Ry(The) Rx(Phi) element by element, each row of
// a matrix-vector product summed from +0 in column order; c22 subtracts the
// transposed matrix times [0; 0; -9.81] from the acceleration, c28 multiplies
// by the matrix, c31 by its transpose.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "number_text.h"
#include "zq_host_run.h"

namespace {

namespace fs = std::filesystem;
using zqhost::format_double;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Step {
  const char* inputs;  // the row after its t column
  double outputs[3];   // in port order
};

struct ChartRun {
  int chart;
  const char* header;  // t, then the inputs in the row's order
  const char* outputHeader;
  std::vector<Step> steps;
};

const ChartRun kGravityRemoval = {
    22,
    "t,ax,ay,az,The,Phi,Psi",
    "t,AX,AY,AZ",
    {
        {"0.5,-1.25,9.5,0.1,-0.2,0.3",
         {-0x1.eadedf7096768p-2, -0x1.983804833dffdp+1, 0x1.31100f5f39356p+4}},
        // Level: the gravity vector comes off the third component only.
        {"1,2,-9.81,0,0,0", {1.0, 2.0, 0.0}},
        // Pitched by the double nearest pi/2: gravity lies on the first axis.
        {"0,0,0,1.5707963267948966,0,0", {-0x1.39eb851eb851fp+3, 0.0, 0x1.5a46166f4ce4ap-51}},
        {"0.25,-3.5,-9,-1.2,2.5,4",
         {0x1.2c95f114f2fc9p+3, -0x1.5f62477a17bb8p+0, -0x1.7b219404ca82ap+3}},
        // Every row sum starts from +0: turned by -pi with The = -0, each
        // product of the first row is -0, and -0 less that +0 stays -0.
        {"-0,0,0,-0,0,-3.141592653589793", {-0.0, 0.0, 0x1.39eb851eb851fp+3}},
        // A NaN angle reaches every component, the zeros of gravity included.
        {"1,1,1,0,0,NaN", {kNaN, kNaN, kNaN}},
    },
};

const ChartRun kBodyToInertial = {
    28,
    "t,U,V,W,The,Phi,Psi",
    "t,VX,VY,VZ",
    {
        {"1.5,-0.75,0.25,0.1,-0.2,0.3",
         {0x1.aa7cf8cee9fc1p+0, -0x1.9ddc6f5a4fb00p-3, 0x1.f03b044b8fa1cp-3}},
        {"-0,2,-3,0,0,0", {0.0, 2.0, -3.0}},
        // Every row sum starts from +0, so three -0 products give +0.
        {"-0,-0,-0,0,0,0", {0.0, 0.0, 0.0}},
        {"3,-2,0.5,-1.2,2.5,4",
         {-0x1.6532014534aa8p-1, -0x1.669003ba19c4ap+1, 0x1.1bceae697745fp+1}},
        {"NaN,1,1,0.1,0.2,0.3", {kNaN, kNaN, kNaN}},
    },
};

// The columns in another order than the input ports (Phi, The, Psi, Vx, Vy,
// Vz): each is taken by its name.
const ChartRun kInertialToBody = {
    31,
    "t,Vx,Vy,Vz,Phi,The,Psi",
    "t,U,V,W",
    {
        {"1.5,-0.75,0.25,-0.2,0.1,0.3",
         {0x1.2e2bb584dfb4bp+0, -0x1.35c9bba463a46p+0, 0x1.0e2358d314a7ep-3}},
        {"-0,2,-3,0,0,0", {0.0, 2.0, -3.0}},
        {"-0,-0,0,0,0,0", {0.0, 0.0, 0.0}},
        {"3,-2,0.5,2.5,-1.2,4",
         {0x1.3738c83fd892ep-2, -0x1.410fee388ec76p+1, -0x1.4f6693a80e32ep+1}},
        {"1,1,NaN,0.1,0.2,0.3", {kNaN, kNaN, kNaN}},
    },
};

const ChartRun* const kRuns[] = {&kGravityRemoval, &kBodyToInertial, &kInertialToBody};

std::string time_of(size_t k) {
  return format_double(static_cast<double>(k) * 0.25);
}

std::string input_text(const ChartRun& run) {
  std::string text = std::string(run.header) + "\n";
  for (size_t k = 0; k < run.steps.size(); ++k)
    text += time_of(k) + "," + run.steps[k].inputs + "\n";
  return text;
}

std::string expected_out(const ChartRun& run) {
  std::string text = std::string(run.outputHeader) + "\n";
  for (size_t k = 0; k < run.steps.size(); ++k) {
    text += time_of(k);
    for (double v : run.steps[k].outputs) text += "," + format_double(v);
    text += "\n";
  }
  return text;
}

TEST(ZqHostRunRotationTest, EachChartPrintsItsRotatedVectorsBitForBit) {
  for (const ChartRun* run : kRuns) {
    SCOPED_TRACE("chart " + std::to_string(run->chart));
    zqhost::RunOptions options;
    options.chart = run->chart;
    std::istringstream in(input_text(*run));
    std::ostringstream out, err;
    const int status = zqhost::run_zq_host(options, in, out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), expected_out(*run));
    // No workspace variable, no message.
    EXPECT_EQ(err.str(), "");
  }
}

TEST(ZqHostRunRotationTest, AMissingOrForeignColumnNamesTheChartsInputs) {
  struct Case {
    int chart;
    const char* input;
    const char* err;
  };
  const Case cases[] = {
      {22, "t,ax,ay,az,The,Phi\n0,1,2,3,4,5\n",
       "zq-host: input line 1: missing input column 'Psi'\n"},
      {31, "t,U,Vy,Vz,Phi,The,Psi\n0,1,2,3,4,5,6\n",
       "zq-host: input line 1, column 2: unknown column 'U' (chart 31 takes: t, Phi, The, Psi, "
       "Vx, Vy, Vz)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    zqhost::RunOptions options;
    options.chart = c.chart;
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(zqhost::run_zq_host(options, in, out, err), zqhost::kExitRunError);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), c.err);
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ZqHostRunRotationTest, TheProgramRunsTheGravityRemovalChartFromTheCommandLine) {
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zq-host";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  const fs::path dir = fs::temp_directory_path() / ("zq_host_rotation_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "in.csv", std::ios::binary) << input_text(kGravityRemoval);
  const std::string command = "'" + program.string() + "' run --chart 22 <'" +
                              (dir / "in.csv").string() + "' >'" + (dir / "stdout").string() +
                              "' 2>'" + (dir / "stderr").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir / "stderr");
  EXPECT_EQ(read_file(dir / "stdout"), expected_out(kGravityRemoval));
  EXPECT_EQ(read_file(dir / "stderr"), "");
  fs::remove_all(dir);
}

}  // namespace
