// DOS text files: CR LF lines read and written, Ctrl-Z at the end, and the
// file services of platform.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosrecord.h"

namespace {

DosFile files[4];

DosFile *Slot() {
  for (DosFile &f : files)
    if (f.fd < 0)
      return &f;
  return nullptr;
}

// The next byte, -1 at the end, at a read error or at the limit.
int NextByte(DosFile *f) {
  if (f->pos == f->len) {
    if (f->taken >= kReadLimit || f->failed)
      return -1;
    ssize_t n;
    do
      n = read(f->fd, f->buf, sizeof f->buf);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n < 0) {
        f->failed = true;
        f->err = errno;
      }
      return -1;
    }
    f->pos = 0;
    f->len = static_cast<size_t>(n);
    f->taken += n;
  }
  return f->buf[f->pos++];
}

} // namespace

int OpenRegular(const char *path, bool *unreadable) {
  if (unreadable)
    *unreadable = false;
  // Only a regular file holds text: a FIFO, a device or a directory counts
  // as missing.  It is looked at before it is opened, so that no device is
  // ever opened, and opened without waiting should a FIFO take its place
  // meanwhile.
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (unreadable)
      *unreadable = errno != ENOENT && errno != ENOTDIR && errno != ELOOP;
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

DosFile *DosOpenRead(const char *name, bool *unreadable) {
  if (unreadable)
    *unreadable = false;
  char path[PATH_MAX];
  DosFile *f = Slot();
  if (!f || !FindHostFile(name, path, sizeof path))
    return nullptr;
  const int fd = OpenRegular(path, unreadable);
  if (fd < 0)
    return nullptr;
  *f = DosFile{};
  f->fd = fd;
  return f;
}

int DosGetc(DosFile *f) {
  if (f->ended)
    return -1;
  int c = NextByte(f);
  if (c == '\r') {
    // A CR ends a line, alone as some editors leave it or before its LF.
    const int next = NextByte(f);
    if (next >= 0 && next != '\n')
      f->pos--;
    return '\n';
  }
  if (c < 0 || c == 0x1A) {
    f->ended = true;
    return -1;
  }
  return c;
}

DosFile *DosOpenWrite(const char *name) {
  DosFile *f = Slot();
  if (!f)
    return nullptr;
  *f = DosFile{};
  if (!OpenSave(f, name)) {
    *f = DosFile{};
    return nullptr;
  }
  return f;
}

bool SaveHostFile(const char *path, const char *bytes, size_t len) {
  DosFile *f = Slot();
  if (!f)
    return false;
  *f = DosFile{};
  if (!OpenHostSave(f, path)) {
    *f = DosFile{};
    return false;
  }
  if (len > sizeof f->buf) {
    f->failed = true;
    f->err = EFBIG;
  } else {
    std::memcpy(f->buf, bytes, len);
    f->len = len;
  }
  return DosClose(f);
}

int DosFprintf(DosFile *f, const char *fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  const bool injected = SaveStepFails();
  if (injected || n < 0 || n >= static_cast<int>(sizeof text)) {
    f->failed = true;
    f->err = injected ? EIO : EFBIG;
    return -1;
  }
  for (int i = 0; i < n; i++) {
    if (f->len + 2 > sizeof f->buf) {
      f->failed = true;
      f->err = EFBIG;
      return -1;
    }
    if (text[i] == '\n')
      f->buf[f->len++] = '\r';
    f->buf[f->len++] = static_cast<unsigned char>(text[i]);
  }
  return n;
}

bool DosClose(DosFile *f) {
  if (!f || f->fd < 0)
    return false;
  bool ok;
  if (f->writing) {
    ok = CloseSave(f);
  } else {
    ok = !f->failed;
    close(f->fd);
  }
  f->fd = -1;
  f->writing = false;
  return ok;
}

void DosAbandonSaves() {
  for (DosFile &f : files)
    AbandonSave(&f);
}

bool DosFileExists(const char *name) {
  char path[PATH_MAX];
  return FindHostFile(name, path, sizeof path) && HostPathExists(path);
}

void DosMkdir(const char *path) {
  char host[PATH_MAX];
  if (IsDrivePath(path))
    MakeDriveRoot(); // the host directory that stands for the drive
  // A directory that is there in another case is the one meant.
  if (FindHostFile(path, host, sizeof host))
    mkdir(host, 0777);
}

const char *DosGetEnv(const char *name) { return std::getenv(name); }
