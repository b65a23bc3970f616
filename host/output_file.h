// The file --out names, written so that a run never leaves there a file that
// could pass for a complete result unless it is one.
//
// The rows go to a new file beside it, "NAME.partial-XXXXXX" (created with
// O_EXCL, mode 0600 while it is written). After a run that succeeded, commit()
// syncs it to the disk, gives it the mode of the file it replaces (or 0666 less
// the umask for a new one) and renames it over the path: a reader sees the old
// file or the whole new one, never a part. After a run that failed, abandon()
// keeps the partial file when it holds a row (cut back to its last whole line)
// and removes it otherwise; the file at the path is left as it was.
//
// A symbolic link at the path is followed: the file it points to is replaced,
// the link stays. A path that leads to neither a regular file nor nothing (a
// device such as /dev/null, a FIFO, /dev/stdout over a pipe) is opened and
// written as it is.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>

#include "output_sink.h"

namespace zqhost {

class OutputFile {
 public:
  // Opens the file for writing; an OutputError ("cannot write 'PATH': CAUSE")
  // when that fails.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  ByteSink& sink() { return sink_; }
  // The path the rows go to while they are written: the partial file, or the
  // path itself when it is written as it is.
  const std::string& writing_path() const { return writingPath_; }

  // The written file takes the path; an OutputError when syncing, closing or
  // renaming fails (the partial file then stays, as after abandon()).
  void commit();
  // After a failed run: the partial file's path when it was kept, else "".
  std::string abandon();

 private:
  int fd_ = -1;
  bool replaces_ = false;  // written beside the path, to be renamed over it
  mode_t mode_ = 0;        // the mode it takes when it is renamed
  std::string target_;     // the path, its symbolic links followed
  std::string writingPath_;
  FdSink sink_;
};

// The end of a run written to `file`: commits it after status 0 (a failure to
// commit makes the status 1); after a failure says where the rows written are
// kept, if anywhere. Returns the program's exit status.
int finish_output_file(OutputFile& file, int status, std::ostream& err);

}  // namespace zqhost
