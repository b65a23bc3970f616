// The fixture of the tests that spawn the zq-host program as a user would run
// it: a scratch folder of its own per test, the program's exit status, and its
// standard output and error as files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zqtest {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The source tree: ZQ_SOURCE_DIR as CTest sets it, else the tree this file is in.
inline fs::path source_dir() {
  if (const char* source = std::getenv("ZQ_SOURCE_DIR")) return source;
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// A scratch folder of its own for each test, removed afterwards.
class ZqHostCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program sits next to the tests folder of the build tree.
    program_ = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zq-host";
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("zq_host_cli_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs a shell command line (sh; the program is $Z in it, exported) with
  // its standard output and error going to files; returns its exit status.
  int shell(const std::string& command) {
    const std::string line = "Z='" + program_.string() + "'; export Z; { " + command + "; } >'" +
                             (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() +
                             "'";
    const int status = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << line;
    return WEXITSTATUS(status);
  }
  // Runs the program with `arguments` (already quoted for the shell).
  int run(const std::string& arguments) { return shell("\"$Z\" " + arguments); }
  std::string out() { return read_file(dir_ / "stdout"); }
  std::string err() { return read_file(dir_ / "stderr"); }
  std::string at(const std::string& name) { return "'" + (dir_ / name).string() + "'"; }

  fs::path program_;
  fs::path dir_;
};

}  // namespace zqtest
