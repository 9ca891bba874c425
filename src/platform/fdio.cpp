// Writing a whole buffer to a descriptor.
#include "platform/fdio.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool WriteAll(int fd, const void *data, size_t n) {
  const char *p = static_cast<const char *>(data);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN) {
        struct pollfd pf = {fd, POLLOUT, 0};
        // The result is not needed: the loop tries the write again either way, so 100 ms bounds
        // one wait, not the call.
        poll(&pf, 1, 100);
        continue;
      }
      return false;
    }
    if (w == 0) {
      // A write of 0 sets no errno, so callers that print it get a reason.
      errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}
