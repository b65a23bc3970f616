// zq-host run over a velocity chart with its filter state looped: two steps
// bit for bit, the second fed by the first's outputs, and the base workspace
// after terminate holding the last step's inputs; once through the function
// and once as a user runs the program.
//
// The numbers come from an independent python3 computation of the velocity
// function's lines (IEEE doubles, no fused operations): step 1 from the
// worked inputs, step 2 from the same settings with Piii, bias, K, y and vxk
// taken from step 1's P, bias1, K1, y1 and Vx.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "number_text.h"
#include "zq_host_run.h"

namespace {

namespace fs = std::filesystem;
using zqhost::format_double;

const char* kVelocityHeader =
    "Qangolo,Qbias,Rmisura,dt,ax,vxgps,Piii(1,1),Piii(2,1),Piii(1,2),Piii(2,2),bias,K(1,1),"
    "K(2,1),y,vxk\n";
// The worked step's inputs; row 2's looped columns are not used.
const char* kRows =
    "0,0,1,1,2,6,1,0,0,1,1,0,0,0,3\n"
    "0,0,1,1,2,6,9,9,9,9,9,9,9,9,9\n";

// P (4), bias1, K1 (2), y1, Vx of each step.
const double kStep1[9] = {0x1.5555555555556p-1,  -0x1.8e38e38e38e39p-1, -0x1.5555555555556p-2,
                          0x1.c71c71c71c71cp-1,  0x1.5555555555556p-2,  0x1.5555555555555p-1,
                          -0x1.5555555555555p-2, 0x1.0000000000000p+1,  0x1.5555555555555p+2};
const double kStep2[9] = {0x1.745d1745d1746p-1,  -0x1.5609df8f299bdp+0, -0x1.5555555555556p-2,
                          0x1.79890cede6243p-1,  0x1.9364d9364d936p-1,  0x1.745d1745d1746p-1,
                          -0x1.d1745d1745d16p-2, -0x1.0000000000000p+0, 0x1.91745d1745d17p+2};

std::string row(const std::string& t, const double (&values)[9]) {
  std::string text = t;
  for (double v : values) text += "," + format_double(v);
  return text + "\n";
}

std::string expected_out() {
  return "t,\"P(1,1)\",\"P(2,1)\",\"P(1,2)\",\"P(2,2)\",bias1,\"K1(1,1)\",\"K1(2,1)\",y1,Vx\n" +
         row("0", kStep1) + row(format_double(0.01), kStep2);
}

// The export at terminate: input ports 6 to 9 of the last step, which hold
// the first step's outputs.
std::string expected_err() {
  const auto f = format_double;
  return "Piii = [" + f(kStep1[0]) + " " + f(kStep1[2]) + "; " + f(kStep1[1]) + " " + f(kStep1[3]) +
         "]\nbias = " + f(kStep1[4]) + "\nK = [" + f(kStep1[5]) + "; " + f(kStep1[6]) +
         "]\ny = " + f(kStep1[7]) + "\n";
}

TEST(ZqHostRunVelocityTest, LoopsCarryTheFilterStateAndTheExportShowsTheLastInputs) {
  for (int chart : {23, 24, 25, 26, 27, 29}) {
    SCOPED_TRACE("chart " + std::to_string(chart));
    zqhost::RunOptions options;
    options.chart = chart;
    options.loops = {{"P", "Piii"}, {"bias1", "bias"}, {"K1", "K"}, {"y1", "y"}, {"Vx", "vxk"}};
    std::istringstream in(std::string(kVelocityHeader) + kRows);
    std::ostringstream out, err;
    const int status = zqhost::run_zq_host(options, in, out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), expected_out());
    EXPECT_EQ(err.str(), expected_err());
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ZqHostRunVelocityTest, TheProgramRunsAVelocityChartFromTheCommandLine) {
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zq-host";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  const fs::path dir = fs::temp_directory_path() / ("zq_host_velocity_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "in.csv", std::ios::binary) << kVelocityHeader << kRows;
  const std::string command = "'" + program.string() +
                              "' run --chart 23 --loop P=Piii --loop bias1=bias --loop K1=K "
                              "--loop y1=y --loop Vx=vxk --in '" +
                              (dir / "in.csv").string() + "' >'" + (dir / "stdout").string() +
                              "' 2>'" + (dir / "stderr").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir / "stderr");
  EXPECT_EQ(read_file(dir / "stdout"), expected_out());
  EXPECT_EQ(read_file(dir / "stderr"), expected_err());
  fs::remove_all(dir);
}

}  // namespace
