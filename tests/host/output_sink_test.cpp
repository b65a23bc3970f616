#include "output_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A non-blocking pipe fills after 64 KiB: the sink waits for room and goes on
// with the rest of each short write, so the reader gets every byte in order.
TEST(OutputSinkTest, AFdSinkWritesEveryByteThroughAFullNonBlockingPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string sent;
  for (size_t k = 0; sent.size() < 1024 * 1024; ++k) sent += std::to_string(k * 7919) + ',';
  std::string received;
  std::thread reader([&] {
    char buffer[1000];  // smaller than a write, so the writer keeps meeting a full pipe
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(got));
    }
  });
  zqhost::FdSink sink(ends[1], "the pipe");
  for (size_t at = 0, size = 1; at < sent.size(); at += size, size = size * 3 % 200003 + 1) {
    size = std::min(size, sent.size() - at);
    sink.write(sent.data() + at, size);
  }
  sink.flush();
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_TRUE(received == sent) << received.size() << " bytes of " << sent.size();
}

// A write that fails names the sink and the cause.
TEST(OutputSinkTest, AFailedWriteNamesTheSinkAndTheCause) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);  // a pipe nobody reads
  const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  ASSERT_GE(full, 0);
  struct Case {
    int fd;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {full, "'/dev/full'", "cannot write '/dev/full': No space left on device"},
      {ends[1], "the pipe", "cannot write the pipe: Broken pipe"},
      {readOnly, "'/dev/null'", "cannot write '/dev/null': Bad file descriptor"},
  };
  // The broken pipe is an error of the write here, not a signal.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zqhost::FdSink sink(c.fd, c.name);
    try {
      sink.write("t,Deg\n", 6);
      ADD_FAILURE() << "no error";
    } catch (const zqhost::OutputError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  sigaction(SIGPIPE, &previous, nullptr);
  for (int fd : {ends[1], readOnly, full}) close(fd);

  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  zqhost::StreamSink stream(failed);
  for (const bool flush : {false, true}) {
    try {
      flush ? stream.flush() : stream.write("t", 1);
      ADD_FAILURE() << "no error";
    } catch (const zqhost::OutputError& error) {
      EXPECT_STREQ(error.what(), "cannot write the output stream: the stream failed");
    }
  }
}

}  // namespace
