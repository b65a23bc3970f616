#include "output_sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
namespace zqhost {

OutputError::OutputError(const std::string& name, const std::string& cause)
    : std::runtime_error("cannot write " + name + ": " + cause) {}

OutputError OutputError::from_errno(const std::string& name, int error) {
  return OutputError(name, std::strerror(error));
}

void FdSink::write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd_, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<size_t>(put);
    } else if (put == 0) {
      // No error and no progress: asking again would only spin.
      throw OutputError(name_, "the system took no bytes");
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd_, POLLOUT, 0};
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) throw OutputError::from_errno(name_, errno);
    } else if (errno != EINTR) {
      throw OutputError::from_errno(name_, errno);
    }
  }
}

void StreamSink::write(const char* data, size_t size) {
  out_.write(data, static_cast<std::streamsize>(size));
  if (!out_) throw OutputError(name_, "the stream failed");
}

void StreamSink::flush() {
  out_.flush();
  if (!out_) throw OutputError(name_, "the stream failed");
}

}  // namespace zqhost
