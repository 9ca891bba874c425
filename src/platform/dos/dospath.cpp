// DOS paths on a Linux file system: drive C: mapped to a host directory and
// names found regardless of case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dospath.h"

namespace {

// Copies at most n - 1 bytes and terminates; false when it did not fit.
bool Copy(char *out, size_t n, const char *a, const char *b = "") {
  int len = std::snprintf(out, n, "%s%s", a, b);
  return len >= 0 && static_cast<size_t>(len) < n;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The path on drive C: after its root: every separator a '/', and "." and
// ".." taken as DOS takes them, ".." staying at the root.  Ends in a
// separator where the DOS path does.
bool MapOnDrive(const char *rest, char *out, size_t n, size_t root) {
  size_t len = root;
  for (const char *p = rest; *p;) {
    while (IsSeparator(*p))
      p++;
    const char *end = p;
    while (*end && !IsSeparator(*end))
      end++;
    const size_t part = static_cast<size_t>(end - p);
    if (part == 2 && p[0] == '.' && p[1] == '.') {
      while (len > root && out[len - 1] != '/')
        len--;
      if (len > root)
        len--; // the separator before the dropped component
    } else if (part > 0 && !(part == 1 && *p == '.')) {
      if (len + 1 + part + 1 > n)
        return false;
      out[len++] = '/';
      std::memcpy(out + len, p, part);
      len += part;
    }
    p = end;
  }
  const size_t given = std::strlen(rest);
  if ((len == root || (given && IsSeparator(rest[given - 1]))) && len + 2 <= n)
    out[len++] = '/';
  out[len] = 0;
  return len < n;
}

// As DosToHostPath; *fixed is the length of the host directory standing for
// the drive, which is the user's own and is taken as spelled.
bool MapPath(const char *dos, char *out, size_t n, size_t *fixed) {
  if (IsDrivePath(dos)) {
    // "c:name" is the file in the drive's current directory, which is its
    // root here: no program of ours changes it.
    if ((dos[0] | 0x20) != 'c' || !DriveCRoot(out, n))
      return false; // only drive C: is known
    *fixed = std::strlen(out);
    return MapOnDrive(dos + 2, out, n, *fixed);
  }
  const size_t len = std::strlen(dos);
  if (len + 1 > n)
    return false;
  *fixed = 0;
  for (size_t i = 0; i <= len; i++)
    out[i] = dos[i] == '\\' ? '/' : dos[i];
  return true;
}

// The component that starts at `part` (terminated there) is missing as
// spelled: looks for it in its directory regardless of case and, when one
// is there, writes its spelling over it (a match has the same length).
// Of several spellings the lowest byte order wins, so the choice never
// depends on the directory's order.
bool MatchCase(char *path, char *part) {
  char dir[PATH_MAX];
  size_t dlen = static_cast<size_t>(part - path);
  std::memcpy(dir, path, dlen);
  dir[dlen] = 0;
  DIR *d = opendir(dlen ? dir : ".");
  if (!d)
    return false;
  char best[NAME_MAX + 1] = "";
  while (dirent *e = readdir(d))
    if (strcasecmp(e->d_name, part) == 0 && (!*best || std::strcmp(e->d_name, best) < 0))
      Copy(best, sizeof best, e->d_name);
  closedir(d);
  if (!*best || std::strlen(best) != std::strlen(part))
    return false;
  std::memcpy(part, best, std::strlen(best));
  return true;
}

// Each component from `from` on that is missing as spelled takes the
// spelling it has on disk; from the first one found in no case on, the
// rest stays as the program spells it.
void FoldCase(char *path, size_t from) {
  char *p = path + from;
  while (*p == '/')
    p++;
  while (*p) {
    char *end = std::strchr(p, '/');
    if (!end)
      end = p + std::strlen(p);
    const char saved = *end;
    *end = 0;
    const bool found = HostPathExists(path) || MatchCase(path, p);
    *end = saved;
    if (!found)
      return;
    for (p = end; *p == '/';)
      p++;
  }
}

} // namespace

bool HostPathExists(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

bool IsDrivePath(const char *dos) { return ((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z') && dos[1] == ':'; }

void MakeDriveRoot() {
  char root[PATH_MAX];
  if (!DriveCRoot(root, sizeof root))
    return;
  for (char *p = root + 1; *p; p++) {
    if (*p == '/') {
      *p = 0;
      mkdir(root, 0777);
      *p = '/';
    }
  }
  mkdir(root, 0777);
}

bool DriveCRoot(const settings_t &settings, char *out, size_t n) {
  const char *env = settings.drivec;
  if (env && *env)
    return Copy(out, n, env);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and is ignored.
  const char *data = settings.dataHome;
  if (data && data[0] == '/')
    return Copy(out, n, data, "/gorxsetup/drive_c");
  const char *home = settings.home;
  if (!home || !*home)
    return false;
  return Copy(out, n, home, "/.local/share/gorxsetup/drive_c");
}

namespace {
char driveC[PATH_MAX];
bool driveCKnown;
} // namespace

void UseDriveC(const settings_t &settings) { driveCKnown = DriveCRoot(settings, driveC, sizeof driveC); }

bool DriveCRoot(char *out, size_t n) { return driveCKnown && Copy(out, n, driveC); }

bool DosToHostPath(const char *dos, char *out, size_t n) {
  size_t fixed;
  return MapPath(dos, out, n, &fixed);
}

bool FindHostFile(const char *dos, char *out, size_t n) {
  size_t fixed;
  if (!MapPath(dos, out, n, &fixed))
    return false;
  if (!HostPathExists(out))
    FoldCase(out, fixed);
  return true;
}
