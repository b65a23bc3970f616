/*
 * Gives blocking reads and non-waiting readiness checks over a descriptor or a stream buffer. Both
 * reads report the end as true with a count of 0, and a failure as false with error_ set, so a
 * caller has to look at the result before the count.
 */
#include "byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <system_error>

namespace zqhost {

bool FdSource::read(char* buffer, size_t size, size_t& count) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) {
      count = static_cast<size_t>(got);
      return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd_, POLLIN, 0};
      // Waits without a time limit; when a signal interrupts the poll, the loop simply tries the
      // read again.
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) {
        error_ = errno;
        return false;
      }
    } else if (errno != EINTR) {
      error_ = errno;
      return false;
    }
  }
}

bool FdSource::ready() {
  pollfd query{fd_, POLLIN, 0};
  for (;;) {
    const int count = ::poll(&query, 1, 0);
    if (count >= 0) return count > 0;
    if (errno != EINTR) return false;
  }
}

bool StreamSource::ready() {
  std::streambuf* bytes = in_.rdbuf();
  return bytes != nullptr && bytes->in_avail() > 0;
}

bool StreamSource::read(char* buffer, size_t size, size_t& count) {
  count = 0;
  if (in_.bad()) {
    error_ = EIO;
    return false;
  }
  std::streambuf* bytes = in_.rdbuf();
  if (bytes == nullptr || in_.eof()) return true;
  std::streamsize got = 0;
  try {
    got = bytes->sgetn(buffer, static_cast<std::streamsize>(size));
  } catch (const std::ios_base::failure& failure) {
    // A file stream's buffer throws with the read's errno.
    const std::error_category& category = failure.code().category();
    const bool cause = category == std::generic_category() || category == std::system_category();
    error_ = cause && failure.code().value() != 0 ? failure.code().value() : EIO;
    return false;
  }
  if (got <= 0) {
    // sgetn works on the buffer and leaves the stream's state alone, so the end is recorded here
    // and the next read returns before touching the buffer.
    in_.setstate(std::ios::eofbit);
    return true;
  }
  count = static_cast<size_t>(got);
  return true;
}

}  // namespace zqhost
