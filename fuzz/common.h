// Shared by the fuzz targets: a scratch game directory, the input written
// into a file there, and the headless backend for the dialogs.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/keys.h"
#include "ui/screen.h"

// Stops the run with a message libFuzzer keeps with the crashing input.
#define FUZZ_CHECK(cond)                                                                                               \
  do {                                                                                                                 \
    if (!(cond)) {                                                                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                                    \
      abort();                                                                                                         \
    }                                                                                                                  \
  } while (0)

namespace fuzz {

// A fresh directory in memory where there is such a file system, so that
// the files of every run cost no disk.
inline const char *ScratchDir() {
  static char shm[] = "/dev/shm/gorxfuzz.XXXXXX";
  static char tmp[] = "/tmp/gorxfuzz.XXXXXX";
  static const char *dir = nullptr;
  if (!dir) {
    dir = mkdtemp(shm);
    if (!dir)
      dir = mkdtemp(tmp);
    if (!dir)
      abort();
    setenv("GORX_DRIVE_C", dir, 1);
  }
  return dir;
}

// The program runs in the scratch directory for one input; libFuzzer's own
// paths stay relative to where it was started.
class InScratch {
public:
  InScratch() : back(open(".", O_RDONLY | O_DIRECTORY)) {
    if (back < 0 || chdir(ScratchDir()) != 0)
      abort();
  }
  ~InScratch() {
    if (fchdir(back) != 0)
      abort();
    close(back);
  }

private:
  int back;
};

inline void WriteBytes(const char *name, const uint8_t *data, size_t n) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    abort();
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w <= 0)
      abort();
    data += w;
    n -= static_cast<size_t>(w);
  }
  close(fd);
}

inline std::string ReadBytes(const char *name) {
  std::string bytes;
  const int fd = open(name, O_RDONLY);
  char buf[4096];
  for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<size_t>(n));
  if (fd >= 0)
    close(fd);
  return bytes;
}

// The headless backend with an empty script, the key buffer and the layers
// as a fresh run has them.
inline Headless &FreshBackend() {
  static Headless *hl = new Headless;
  *hl = Headless();
  SetBackend(hl);
  KeyFlush();
  layer = 0;
  return *hl;
}

// Splits an input at its last NUL: the file's bytes before it, key bytes
// after it (none without a NUL).
inline size_t FileBytes(const uint8_t *data, size_t n) {
  for (size_t i = n; i > 0; i--)
    if (data[i - 1] == 0)
      return i - 1;
  return n;
}

// The keys of the scrolling lists, one a byte.
inline uint16_t ListKey(uint8_t b, bool withEnter) {
  static constexpr uint16_t keys[] = {key::Up, key::Down, key::PgUp, key::PgDn, key::Home, key::Enter};
  return keys[b % (withEnter ? 6 : 5)];
}

// A list dialog's input: the bytes before the last NUL become the file
// `name`, the bytes after it (64 at most) the keys pressed in the list.
inline void ListInput(const char *name, const uint8_t *data, size_t size) {
  const size_t file = FileBytes(data, size);
  WriteBytes(name, data, file);
  Headless &hl = FreshBackend();
  for (size_t i = file + 1; i < size && i < file + 65; i++)
    hl.Key(ListKey(data[i], true));
}

} // namespace fuzz
