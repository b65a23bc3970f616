#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "quoted_text.h"
#include "zq_host_run.h"

namespace zqhost {

namespace {

constexpr const char* kPartialMark = ".partial-";
constexpr int kMaxLinks = 40;  // as the kernel follows them

// The path with its symbolic links followed, as far as they lead: a link to a
// file that does not exist yet leads to the name the file will have.
std::string follow_links(std::string path, const std::string& name) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw OutputError::from_errno(name, errno);
    target.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (!target.empty() && target.front() != '/' && slash != std::string::npos) {
      target = path.substr(0, slash + 1) + target;
    }
    path = std::move(target);
  }
  throw OutputError::from_errno(name, ELOOP);
}

mode_t created_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The offset just past the file's last line end (0 when it has none), and
// whether another line ends before that one: a header and at least one row.
struct LineEnds {
  off_t last = 0;
  bool hasRow = false;
};

// Reads into a buffer of its own, allocating nothing: it runs after a run
// that ran out of memory too, and must not lose the rows by throwing.
LineEnds line_ends(int fd) {
  LineEnds ends;
  struct stat status {};
  if (::fstat(fd, &status) != 0) return ends;
  char block[4096];
  bool foundLast = false;
  for (off_t end = status.st_size; end > 0;) {
    const off_t begin = std::max<off_t>(0, end - static_cast<off_t>(sizeof block));
    const ssize_t got = ::pread(fd, block, static_cast<size_t>(end - begin), begin);
    if (got != end - begin) return ends;
    for (off_t at = end - 1; at >= begin; --at) {
      if (block[static_cast<size_t>(at - begin)] != '\n') continue;
      if (foundLast) {
        ends.hasRow = true;
        return ends;
      }
      foundLast = true;
      ends.last = at + 1;
    }
    end = begin;
  }
  return ends;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : sink_(-1, quote_path(path)) {
  const std::string name = quote_path(path);
  // What the path leads to decides, its links followed by the system: a
  // descriptor's link such as /dev/stdout names a pipe by no path of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    replaces_ = S_ISREG(status.st_mode);
    mode_ = status.st_mode & 07777;
    // A file the user may not write stays as it is, as a plain open would
    // leave it, though its folder would let it be replaced.
    if (replaces_ && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      throw OutputError::from_errno(name, errno);
    }
  } else if (errno == ENOENT) {
    replaces_ = true;
    mode_ = created_mode();
  } else {
    throw OutputError::from_errno(name, errno);
  }
  if (replaces_) {
    // Written beside the file it replaces, where the path's links lead.
    target_ = follow_links(path, name);
    std::string partial = target_ + kPartialMark + "XXXXXX";
    fd_ = ::mkostemp(partial.data(), O_CLOEXEC);
    writingPath_ = std::move(partial);
  } else {
    // A device or a FIFO: what is written goes to it as it is written.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writingPath_ = path;
  }
  if (fd_ < 0) throw OutputError::from_errno(name, errno);
  sink_ = FdSink(fd_, name);
}

OutputFile::~OutputFile() {
  // Neither committed nor abandoned: nothing of the run is kept.
  if (fd_ >= 0) ::close(fd_);
  if (replaces_ && !writingPath_.empty()) ::unlink(writingPath_.c_str());
}

void OutputFile::commit() {
  const int fd = fd_;
  fd_ = -1;
  if (!replaces_) {
    if (::close(fd) != 0) throw OutputError::from_errno(sink_.name(), errno);
    return;
  }
  // Synced before the rename, so that after a crash the path holds the old
  // file or the whole new one, not an empty one.
  if (::fsync(fd) != 0 || ::fchmod(fd, mode_) != 0) {
    const int error = errno;
    ::close(fd);
    throw OutputError::from_errno(sink_.name(), error);
  }
  if (::close(fd) != 0 || ::rename(writingPath_.c_str(), target_.c_str()) != 0) {
    throw OutputError::from_errno(sink_.name(), errno);
  }
  writingPath_.clear();
}

std::string OutputFile::abandon() {
  if (!replaces_) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return "";
  }
  if (writingPath_.empty()) return "";
  if (fd_ < 0) fd_ = ::open(writingPath_.c_str(), O_RDWR | O_CLOEXEC);
  bool keep = false;
  if (fd_ >= 0) {
    // A write that failed may have cut the last row: the file keeps its whole
    // lines only.
    const LineEnds ends = line_ends(fd_);
    // Kept with the mode the output would have had, readable as it would be.
    if (ends.hasRow && ::ftruncate(fd_, ends.last) == 0) {
      ::fchmod(fd_, mode_);
      keep = true;
    }
    ::close(fd_);
    fd_ = -1;
  }
  if (!keep) ::unlink(writingPath_.c_str());
  // Handed over, not copied: nothing here may throw once the file is cut.
  std::string kept = keep ? std::move(writingPath_) : std::string();
  writingPath_.clear();
  return kept;
}

int finish_output_file(OutputFile& file, int status, std::ostream& err) {
  if (status == kExitOk) {
    try {
      file.commit();
      return kExitOk;
    } catch (const OutputError& error) {
      err << "zq-host: " << error.what() << '\n';
      status = kExitRunError;
    }
  }
  const std::string kept = file.abandon();
  if (!kept.empty()) {
    err << "zq-host: the rows written before the failure are in " << quote_path(kept) << '\n';
  }
  return status;
}

}  // namespace zqhost
