// DOS files on a Linux file system: drive paths, names found regardless of
// case, CR LF text, and saves that never destroy the old file.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "dosfault.h"
#include "dospath.h"
#include "platform.h"

void DosExecResolved(const char *path, const char *const argv[]);

namespace {

bool Exists(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

// Copies at most n - 1 bytes and terminates; false when it did not fit.
bool Copy(char *out, size_t n, const char *a, const char *b = "") {
  int len = std::snprintf(out, n, "%s%s", a, b);
  return len >= 0 && static_cast<size_t>(len) < n;
}

} // namespace

bool DriveCRoot(char *out, size_t n) {
  const char *env = std::getenv("GORX_DRIVE_C");
  if (env && *env)
    return Copy(out, n, env);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and is ignored.
  const char *data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/')
    return Copy(out, n, data, "/gorxsetup/drive_c");
  const char *home = std::getenv("HOME");
  if (!home || !*home)
    return false;
  return Copy(out, n, home, "/.local/share/gorxsetup/drive_c");
}

bool DosToHostPath(const char *dos, char *out, size_t n) {
  char root[PATH_MAX] = "";
  const char *rest = dos;
  if ((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z' && dos[1] == ':') {
    if ((dos[0] | 0x20) != 'c' || !DriveCRoot(root, sizeof root))
      return false; // only drive C: is known
    rest = dos + 2;
    if (*rest != '\\' && *rest != '/')
      return false; // a drive's current directory means nothing here
  }
  size_t len = std::strlen(root);
  if (len + std::strlen(rest) + 1 > n)
    return false;
  std::memcpy(out, root, len);
  for (const char *p = rest; *p; p++)
    out[len++] = *p == '\\' ? '/' : *p;
  out[len] = 0;
  return true;
}

bool FindHostFile(const char *dos, char *out, size_t n) {
  if (!DosToHostPath(dos, out, n))
    return false;
  if (Exists(out))
    return true;
  // Not there as spelled: look for the last component in any case.
  char *slash = std::strrchr(out, '/');
  const char *base = slash ? slash + 1 : out;
  char dir[PATH_MAX];
  if (slash) {
    size_t dlen = static_cast<size_t>(slash - out);
    if (dlen + 1 >= sizeof dir)
      return true;
    std::memcpy(dir, out, dlen);
    dir[dlen] = 0;
    if (dlen == 0)
      Copy(dir, sizeof dir, "/");
  } else {
    Copy(dir, sizeof dir, ".");
  }
  DIR *d = opendir(dir);
  if (!d)
    return true;
  char found[NAME_MAX + 1] = "";
  while (dirent *e = readdir(d)) {
    if (strcasecmp(e->d_name, base) == 0) {
      Copy(found, sizeof found, e->d_name);
      break;
    }
  }
  closedir(d);
  if (*found) {
    size_t blen = static_cast<size_t>(base - out);
    if (blen + std::strlen(found) < n)
      std::memcpy(out + blen, found, std::strlen(found) + 1);
  }
  return true;
}

// ---- text files ----------------------------------------------------------

struct DosFile {
  FILE *fp = nullptr;
  bool writing = false;
  bool failed = false;
  bool ended = false;
  char target[PATH_MAX]; // the file a write replaces
  char temp[PATH_MAX];
};

namespace {

DosFile files[4];

// One step of a save; true when the test hook makes it fail.
bool Injected() { return saveFault && saveFault(); }

DosFile *Slot() {
  for (DosFile &f : files)
    if (!f.fp)
      return &f;
  return nullptr;
}

} // namespace

bool (*saveFault)();

DosFile *DosOpenRead(const char *name) {
  char path[PATH_MAX];
  DosFile *f = Slot();
  if (!f || !FindHostFile(name, path, sizeof path))
    return nullptr;
  struct stat st;
  if (stat(path, &st) != 0 || S_ISDIR(st.st_mode))
    return nullptr;
  FILE *fp = std::fopen(path, "rb");
  if (!fp)
    return nullptr;
  *f = DosFile{};
  f->fp = fp;
  return f;
}

int DosGetc(DosFile *f) {
  if (f->ended)
    return -1;
  int c = std::getc(f->fp);
  if (c == '\r') {
    int next = std::getc(f->fp);
    if (next == '\n')
      return '\n';
    if (next != EOF)
      std::ungetc(next, f->fp);
  }
  if (c == EOF || c == 0x1A) {
    f->ended = true;
    return -1;
  }
  return c;
}

DosFile *DosOpenWrite(const char *name) {
  DosFile *f = Slot();
  char path[PATH_MAX];
  if (!f || !FindHostFile(name, path, sizeof path))
    return nullptr;
  *f = DosFile{};
  // A link stays a link: the file it points to is the one replaced.
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (!realpath(path, f->target))
      return nullptr;
  } else if (!Copy(f->target, sizeof f->target, path)) {
    return nullptr;
  }
  // A file we may not write stays as it is, though the directory would let
  // us put a new one in its place.
  if (lstat(f->target, &st) == 0 && faccessat(AT_FDCWD, f->target, W_OK, AT_EACCESS) != 0)
    return nullptr;
  if (!Copy(f->temp, sizeof f->temp, f->target, ".XXXXXX"))
    return nullptr;
  int fd = Injected() ? -1 : mkstemp(f->temp);
  if (fd < 0)
    return nullptr;
  mode_t mode;
  if (stat(f->target, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  f->fp = fdopen(fd, "wb");
  if (!f->fp) {
    close(fd);
    unlink(f->temp);
    return nullptr;
  }
  f->writing = true;
  return f;
}

int DosFprintf(DosFile *f, const char *fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (Injected() || n < 0 || n >= static_cast<int>(sizeof text)) {
    f->failed = true;
    return -1;
  }
  for (int i = 0; i < n; i++) {
    if (text[i] == '\n' && std::fputc('\r', f->fp) == EOF)
      f->failed = true;
    if (std::fputc(text[i], f->fp) == EOF)
      f->failed = true;
  }
  return n;
}

bool DosClose(DosFile *f) {
  if (!f || !f->fp)
    return false;
  bool ok = true;
  if (f->writing) {
    ok = !f->failed && std::fflush(f->fp) == 0 && !Injected();
    ok = ok && fsync(fileno(f->fp)) == 0 && !Injected();
    ok = std::fclose(f->fp) == 0 && !Injected() && ok;
    ok = ok && !Injected() && std::rename(f->temp, f->target) == 0;
    if (!ok)
      unlink(f->temp);
  } else {
    std::fclose(f->fp);
  }
  f->fp = nullptr;
  return ok;
}

bool DosFileExists(const char *name) {
  char path[PATH_MAX];
  return FindHostFile(name, path, sizeof path) && Exists(path);
}

void DosMkdir(const char *path) {
  char host[PATH_MAX];
  if (!DosToHostPath(path, host, sizeof host))
    return;
  // The host directory that stands for the drive may not exist yet.
  for (char *p = host + 1; *p; p++) {
    if (*p == '/') {
      *p = 0;
      mkdir(host, 0777);
      *p = '/';
    }
  }
  mkdir(host, 0777);
}

const char *DosGetEnv(const char *name) { return std::getenv(name); }

void DosExec(const char *prog, const char *const argv[]) {
  char path[PATH_MAX];
  // The current directory only: no search path.
  if (std::strchr(prog, '/') || !FindHostFile(prog, path, sizeof path))
    return;
  char local[PATH_MAX + 2];
  if (!Copy(local, sizeof local, "./", path))
    return;
  DosExecResolved(local, argv);
}
