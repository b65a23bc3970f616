#include "byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) return false;
    } else if (errno != EINTR) {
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
  if (in_.bad()) return false;
  std::streambuf* bytes = in_.rdbuf();
  if (bytes == nullptr || in_.eof()) return true;
  const std::streamsize got = bytes->sgetn(buffer, static_cast<std::streamsize>(size));
  if (got <= 0) {
    in_.setstate(std::ios::eofbit);
    return true;
  }
  count = static_cast<size_t>(got);
  return true;
}

}  // namespace zqhost
