// The least a poll loop can cost: says it is ready, then only waits on its
// terminal every N milliseconds (50 unless told), as a capture window does.
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

int main(int argc, char **argv) {
  const int ms = argc > 1 ? std::atoi(argv[1]) : 50;
  static const char ready[] = "poll floor ready\r\n";
  if (write(1, ready, sizeof ready - 1) < 0)
    return 1;
  for (;;) {
    struct pollfd p = {0, POLLIN, 0};
    if (poll(&p, 1, ms) > 0) {
      char c;
      if (read(0, &c, 1) <= 0 || c == 'q')
        return 0;
    }
  }
}
