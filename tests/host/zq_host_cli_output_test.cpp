// What the zq-host program leaves behind as its output: a file at the --out
// path after exit 0 is complete, a failed run keeps the file that was there,
// and a write that fails stops the run at once, naming the file and the cause.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "number_text.h"
#include "quoted_text.h"
#include "zq_host_cli_fixture.h"

namespace {

using zqtest::read_file;
namespace fs = std::filesystem;

constexpr const char* kOld = "t,Deg\n9,9\n";  // what --out held before the run

// The partial files of `name` in `dir`, or with no name all of them.
std::vector<fs::path> partials(const fs::path& dir, const std::string& name = "") {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (name.empty() ? file.find(".partial-") != std::string::npos
                     : file.rfind(name + ".partial-", 0) == 0) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Chart 2's output for rows t = 0, 1, ..., rows-1 with Rad = 1.
std::string counted_output(size_t rows) {
  std::string text = "t,Deg\n";
  for (size_t k = 0; k < rows; ++k) text += std::to_string(k) + ",57.2957795\n";
  return text;
}

class ZqHostOutputTest : public zqtest::ZqHostCliTest {
 protected:
  std::string quoted(const std::string& name) { return zqhost::quote_path((dir_ / name).string()); }
};

// A run that fails leaves an existing --out byte for byte as it was, and
// where there was none, no file at the path. The rows it wrote are in the
// partial file its message names, cut back to whole lines; when it wrote no
// row, no partial file stays.
TEST_F(ZqHostOutputTest, AFailedRunKeepsTheFileAtTheOutPath) {
  const size_t rows = 2000;  // over 4 KiB of output
  std::string counted = "t,Rad\n";
  for (size_t k = 0; k < rows; ++k) counted += std::to_string(k) + ",1\n";
  write("counted.csv", counted);
  ASSERT_EQ(run("run --chart 2 --in " + at("counted.csv") + " --out " + at("whole.csv")), 0)
      << err();
  const std::string whole = read_file(dir_ / "whole.csv");
  ASSERT_EQ(whole, counted_output(rows));
  // The first 4096 bytes, less the row they cut.
  const std::string limited = whole.substr(0, whole.rfind('\n', 4095) + 1);

  write("badheader.csv", "t,Rdd\n0,1\n");
  write("badrow.csv", "t,Rad\n0,1\n0.5,2\n1\n3,4\n");
  write("good.csv", "t,Rad\n0,1\n0.5,2\n");
  write("truth.csv", "t,Deg\n7,1\n");
  struct Case {
    const char* what;
    std::string command;
    std::string message;  // before the partial file's line, if any
    std::string rows;     // what the partial file holds; "": no partial file
  };
  const Case cases[] = {
      {"an unknown column",
       "$Z run --chart 2 --in " + at("badheader.csv") + " --out " + at("out.csv"),
       "zq-host: input line 1, column 2: unknown column 'Rdd' (chart 2 takes: t, Rad)\n", ""},
      {"a bad row after two",
       "$Z run --chart 2 --in " + at("badrow.csv") + " --out " + at("out.csv"),
       "zq-host: input line 4, column 2 ('Rad'): 1 field, expected 2\n",
       "t,Deg\n0,57.2957795\n0.5,114.591559\n"},
      {"no truth at the final step",
       "$Z run --chart 2 --in " + at("good.csv") + " --truth " + at("truth.csv") + " --out " +
           at("out.csv"),
       "zq-host: truth column 1 ('t'): no row at t = 0.5, the time of the final step (input "
       "line 3)\n",
       "t,Deg\n0,57.2957795\n0.5,114.591559\n"},
      // The shell counts the limit in blocks of 512 bytes, as POSIX does.
      {"a size limit of 4 KiB",
       "ulimit -f 8; $Z run --chart 2 --in " + at("counted.csv") + " --out " + at("out.csv"),
       "zq-host: cannot write " + quoted("out.csv") + ": File too large\n", limited},
  };
  for (const Case& c : cases) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", over a file" : ", no file before"));
      fs::remove(dir_ / "out.csv");
      if (existing) write("out.csv", kOld);
      EXPECT_EQ(shell(c.command), 1);  // exited, not killed
      if (existing) {
        EXPECT_EQ(read_file(dir_ / "out.csv"), kOld);
      } else {
        EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
      }
      const std::vector<fs::path> kept = partials(dir_, "out.csv");
      if (c.rows.empty()) {
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(err(), c.message);
        continue;
      }
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(read_file(kept[0]), c.rows);
      EXPECT_EQ(err(), c.message + "zq-host: the rows written before the failure are in '" +
                           kept[0].string() + "'\n");
      fs::remove(kept[0]);
    }
  }
}

// A device that is full, as --out or as the standard output, stops a run
// whose input never ends at the first write; the device is written, never
// replaced. "call" checks its answer's write too.
TEST_F(ZqHostOutputTest, AWriteThatFailsStopsTheRunAtOnce) {
  const std::string endless = "(echo t,Rad; yes 0,1) | ";
  const std::string full = "No space left on device\n";
  struct Case {
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {endless + "$Z run --chart 2 --out /dev/full", "zq-host: cannot write '/dev/full': " + full},
      {endless + "$Z run --chart 2 >/dev/full",
       "zq-host: cannot write the standard output: " + full},
      {"$Z call sf_get_check_sum >/dev/full", "zq-host: cannot write the standard output: " + full},
      {"$Z call --help >/dev/full", "zq-host: cannot write the standard output: " + full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(shell(c.command), 1);
    EXPECT_EQ(err(), c.message);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

// On a disk that fills up (a 1 MiB tmpfs in a mount namespace of its own)
// the run stops with the cause; the file that was there stays, and the rows
// that fitted are in the partial file, whole lines only.
TEST_F(ZqHostOutputTest, AFullDiskStopsTheRunAndKeepsTheRowsThatFitted) {
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  const std::string d = "'" + disk.string() + "'";
  write("disk.sh", "mount -t tmpfs -o size=1m tmpfs " + d + " || exit 0\n" + "echo mounted > " +
                       at("mounted") + "\n" + "cp " + at("old.csv") + " " + d + "/out.csv\n" +
                       "awk 'BEGIN { print \"t,Rad\"; for (k = 0; ; k++) print k \",1\" }' |\n" +
                       "  \"$Z\" run --chart 2 --out " + d + "/out.csv\n" + "echo $? > " +
                       at("status") + "\n" + "cp " + d + "/out.csv " + at("after.csv") + "\n" +
                       "cp " + d + "/out.csv.partial-* " + at("kept.csv") + "\n" + "ls " + d +
                       " > " + at("listing") + "\n");
  write("old.csv", kOld);
  const int status = shell("unshare -rm sh " + at("disk.sh"));
  if (!fs::exists(dir_ / "mounted")) {
    GTEST_SKIP() << "a tmpfs cannot be mounted in a mount namespace here (unshare exit status "
                 << status << "): " << err();
  }
  EXPECT_EQ(read_file(dir_ / "status"), "1\n");
  EXPECT_EQ(read_file(dir_ / "after.csv"), kOld);
  const std::vector<std::string> listing = zqtest::split(read_file(dir_ / "listing"), '\n');
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0], "out.csv");
  EXPECT_EQ(listing[1].rfind("out.csv.partial-", 0), 0u) << listing[1];
  const std::string kept = read_file(dir_ / "kept.csv");
  const size_t rows = static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')) - 1;
  EXPECT_GT(kept.size(), 900u * 1024);  // most of the disk
  EXPECT_EQ(kept, counted_output(rows));
  EXPECT_EQ(err(), "zq-host: cannot write " + zqhost::quote_path(disk.string() + "/out.csv") +
                       ": No space left on device\nzq-host: the rows written before the failure "
                       "are in '" +
                       (disk / listing[1]).string() + "'\n");
}

// A run whose rows are all written but whose file cannot take the path (it
// became a directory while the run read its input) fails in the commit: exit
// 1, the cause named, and every row kept in the partial file.
TEST_F(ZqHostOutputTest, AFailedCommitKeepsEveryRowInThePartialFile) {
  write("out.csv", kOld);
  const std::string out = at("out.csv");
  // The input ends only once the rows reached the partial file (the run
  // flushes them before it waits for more input) and the path was taken.
  const std::string input = "{ echo t,Rad; echo 0,1; echo 1,-0; n=0; until grep -qs '^1,' " + out +
                            ".partial-*; do n=$((n + 1)); [ $n -gt 3000 ] && break; " +
                            "sleep 0.01; done; rm " + out + "; mkdir " + out + "; }";
  EXPECT_EQ(shell(input + " | $Z run --chart 2 --out " + out), 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "out.csv"));
  const std::vector<fs::path> kept = partials(dir_, "out.csv");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept[0]), "t,Deg\n0,57.2957795\n1,-0\n");
  EXPECT_EQ(err(), "zq-host: cannot write " + quoted("out.csv") +
                       ": Is a directory\nzq-host: the rows written before the failure are in '" +
                       kept[0].string() + "'\n");
}

// A complete run replaces the file at --out as a whole: with the mode of the
// file it replaces, or of a new file under the umask; through a symbolic link
// it replaces the file the link leads to and the link stays. A device, or the
// standard output's pipe by its name, is written as it is. No partial file
// stays behind.
TEST_F(ZqHostOutputTest, ACompleteRunReplacesTheFileWhereTheLinkLeads) {
  write("in.csv", "t,Rad\n0,1\n");
  const std::string expected = "t,Deg\n0,57.2957795\n";
  write("kept_mode.csv", kOld);
  fs::permissions(dir_ / "kept_mode.csv", fs::perms(0604));
  write("target.csv", kOld);
  fs::permissions(dir_ / "target.csv", fs::perms(0660));
  fs::create_symlink("target.csv", dir_ / "link.csv");
  fs::create_directories(dir_ / "sub");
  fs::create_symlink("sub/new.csv", dir_ / "dangling.csv");
  struct Case {
    const char* out;   // the --out path, in the scratch folder
    const char* file;  // where the rows end up
    unsigned mode;
  };
  const Case cases[] = {
      {"kept_mode.csv", "kept_mode.csv", 0604},
      {"new.csv", "new.csv", 0640},
      {"link.csv", "target.csv", 0660},
      {"dangling.csv", "sub/new.csv", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(shell("umask 027; $Z run --chart 2 --in " + at("in.csv") + " --out " + at(c.out)), 0)
        << err();
    EXPECT_EQ(read_file(dir_ / c.file), expected);
    struct stat status {};
    ASSERT_EQ(stat((dir_ / c.file).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    EXPECT_EQ(err(), "");
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.csv"));
  EXPECT_TRUE(partials(dir_).empty());
  EXPECT_TRUE(partials(dir_ / "sub").empty());

  EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + " --out /dev/null"), 0) << err();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The standard output by its name, a pipe that has no path of its own.
  shell("$Z run --chart 2 --in " + at("in.csv") + " --out /dev/stdout | cat");
  EXPECT_EQ(out(), expected);
  EXPECT_EQ(err(), "");
  EXPECT_EQ(run("run --chart 2 --in " + at("in.csv") + " --out " + at("missing/out.csv")), 1);
  EXPECT_EQ(err(),
            "zq-host: cannot write " + quoted("missing/out.csv") + ": No such file or directory\n");
}

// A file the user may not write is not replaced, though its folder would let
// it be: the run stops before it starts, as a plain open would stop it.
TEST_F(ZqHostOutputTest, AFileTheUserMayNotWriteIsLeftAlone) {
  if (std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "setpriv, to run the program as another user, is not installed";
  }
  const fs::path open = dir_ / "open";
  fs::create_directories(open);
  fs::permissions(open, fs::perms::all);
  write("open/in.csv", "t,Rad\n0,1\n");
  write("open/locked.csv", kOld);
  fs::permissions(open / "locked.csv", fs::perms(0444));
  EXPECT_EQ(shell("setpriv --reuid=65534 --regid=65534 --clear-groups $Z run --chart 2 --in " +
                  at("open/in.csv") + " --out " + at("open/locked.csv")),
            1);
  EXPECT_EQ(err(), "zq-host: cannot write " + quoted("open/locked.csv") + ": Permission denied\n");
  EXPECT_EQ(read_file(open / "locked.csv"), kOld);
  EXPECT_TRUE(partials(open).empty());
}

}  // namespace
