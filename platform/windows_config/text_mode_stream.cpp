/*
 * Gives stdio a write callback that expands each LF into CR LF in a local buffer and hands full
 * buffers, then the rest, to write_all. No state outlives a call, since the descriptor itself
 * travels as the cookie pointer.
 */
#include "text_mode_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstddef>

namespace {

bool write_all(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Every LF becomes CR LF, a CR before it or not, as Windows' text mode does.
ssize_t write_translated(void *cookie, const char *data, std::size_t size) {
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
  char translated[8192];
  std::size_t used = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // One input byte can take two output bytes, so room for both is made first.
    if (used + 2 > sizeof translated) {
      if (!write_all(fd, translated, used)) {
        // A write callback of fopencookie reports an error as 0, not as a negative number.
        return 0;
      }
      used = 0;
    }
    if (data[i] == '\n') {
      translated[used++] = '\r';
    }
    translated[used++] = data[i];
  }
  if (!write_all(fd, translated, used)) {
    return 0;
  }
  return static_cast<ssize_t>(size);
}

} // namespace

FILE *open_text_mode_stream(int fd) {
  cookie_io_functions_t functions{};
  functions.write = write_translated;
  return fopencookie(reinterpret_cast<void *>(static_cast<std::intptr_t>(fd)), "w", functions);
}
