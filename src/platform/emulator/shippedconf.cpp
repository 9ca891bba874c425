// What of a game's directory the DOS emulator is handed: a shipped
// dosbox.conf cut down to the emulator's look and speed, and the links that
// would lead the DOS program out of its drives.
#include "platform/emulator/shippedconf.h"

#include "platform/catalogue.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <unistd.h>

namespace {

// What a configuration that came with the game may set: how the emulator's
// window looks and how fast its PC runs (the keys of DOSBox 0.74 and of the
// emulators that took them over, and dosbox-staging's own for the same).
// Nothing that names a file, a directory, a device, a program or a network
// end is here, and no sound card: those are the setup's or the player's.
struct section_t {
  const char *name;
  std::vector<const char *> keys;
};
const section_t kTaken[] = {
    {"sdl",
     {"fullscreen", "fulldouble", "fullresolution", "windowresolution", "output", "autolock", "sensitivity",
      "waitonerror", "priority", "vsync"}},
    {"dosbox", {"machine", "memsize"}},
    {"render", {"frameskip", "aspect", "scaler", "integer_scaling", "monochrome_palette"}},
    {"cpu", {"core", "cputype", "cycles", "cycleup", "cycledown", "cpu_cycles", "cpu_cycles_protected"}},
    {"mixer", {"nosound", "rate", "blocksize", "prebuffer"}},
};

// A value that passes: a word, a number or a few of them ("max 90%",
// "1024x768", "higher,normal").  No '/', so no path; nothing the
// emulator's messages could echo as a control.
constexpr size_t kValueMax = 64;
bool PlainValue(const std::string &v) {
  if (v.size() > kValueMax)
    return false;
  for (unsigned char c : v)
    if (!std::isalnum(c) && (c == 0 || !std::strchr(" .,:+-_%", c)))
      return false;
  return true;
}

// How a name from the file is listed: printable ASCII only, cut short.
constexpr size_t kNameShown = 32;
std::string ListedName(const std::string &name) {
  std::string shown;
  for (unsigned char c : name.substr(0, kNameShown))
    shown += c >= ' ' && c < 0x7F ? static_cast<char>(c) : '?';
  return shown.size() < name.size() ? shown + "..." : shown;
}

std::string Trimmed(const std::string &s) {
  const size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos)
    return "";
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

std::string Lower(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const section_t *Taken(const std::string &section) {
  for (const section_t &s : kTaken)
    if (section == s.name)
      return &s;
  return nullptr;
}

bool TakenKey(const section_t *s, const std::string &key) {
  if (s)
    for (const char *k : s->keys)
      if (key == k)
        return true;
  return false;
}

void LeaveOut(shippedconf_t &out, const std::string &what) {
  for (const std::string &had : out.leftOut)
    if (had == what)
      return;
  out.leftOut.push_back(what);
}

} // namespace

shippedconf_t ShippedConf(const std::string &text, const dosmachine_t &pc) {
  shippedconf_t out;
  std::string section, opened; // the section the file is in, the one `kept` is in
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    line = Trimmed(line);
    if (line.empty() || line[0] == '#')
      continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = Lower(Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      if (!Taken(section))
        LeaveOut(out, "[" + ListedName(section) + "]");
      continue;
    }
    const section_t *s = Taken(section);
    if (!s)
      continue; // its section is listed already
    const size_t equals = line.find('=');
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string value = equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
    if (equals == std::string::npos || !TakenKey(s, key) || !PlainValue(value)) {
      LeaveOut(out, "[" + section + "] " + ListedName(key));
      continue;
    }
    if (opened != section)
      out.kept += "[" + section + "]\n";
    opened = section;
    out.kept += key + "=" + value + "\n";
  }
  // A port the setup puts nothing on is off: not a device of the host's
  // that the file named, nor one the emulator has by default.
  std::string serial;
  for (int n = 0; n < 4; n++)
    if (pc.com[n] == COM_NOTHING)
      serial += "serial" + std::to_string(n + 1) + "=disabled\n";
  if (!serial.empty())
    out.kept += "[serial]\n" + serial;
  return out;
}

std::string ShippedNote(const char *name, const std::vector<std::string> &leftOut) {
  constexpr size_t kListed = 8;
  if (leftOut.empty())
    return "";
  std::string list;
  for (size_t i = 0; i < leftOut.size() && i < kListed; i++)
    list += (i ? ", " : "") + leftOut[i];
  if (leftOut.size() > kListed)
    list += TrFormat(" and %zu more", leftOut.size() - kListed);
  return TrFormat(
      "%s came with the game: only how the emulator looks and how fast it runs is taken from it; left out: %s", name,
      list.c_str());
}

// ---- links out of a mounted directory -----------------------------------------

namespace {

// The walk's state: nftw's callback takes no context of its own.
struct linkwalk_t {
  std::string root;
  size_t most;
  std::vector<std::string> found;
};
linkwalk_t *walk;

bool Inside(const std::string &root, const std::string &path) {
  return path == root || (path.compare(0, root.size(), root) == 0 && path[root.size()] == '/') || root == "/";
}

// Where the link at `path` ends, followed to its end; for a link to
// nothing, where the file it names would be made.  "" when that cannot be
// told (a circle of links, a directory that is not there).
std::string Destination(const char *path, const std::string &target) {
  char real[PATH_MAX];
  if (realpath(path, real))
    return real;
  // The named file's directory must be there, and the name itself not a
  // link (else realpath would have followed it or said ELOOP).
  std::string whole = target[0] == '/' ? target : std::string(path, std::strrchr(path, '/') - path) + "/" + target;
  while (whole.size() > 1 && whole.back() == '/')
    whole.pop_back();
  const size_t slash = whole.rfind('/');
  const std::string dir = slash == 0 ? "/" : whole.substr(0, slash), base = whole.substr(slash + 1);
  if (base.empty() || base == "." || base == ".." || !realpath(dir.c_str(), real))
    return "";
  return std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + base;
}

int Visit(const char *path, const struct stat *, int kind, struct FTW *) {
  if (kind != FTW_SL && kind != FTW_SLN)
    return 0;
  char target[PATH_MAX];
  const ssize_t n = readlink(path, target, sizeof target - 1);
  if (n <= 0)
    return 0; // gone meanwhile
  target[n] = 0;
  const std::string end = Destination(path, target);
  if (end.empty() || !Inside(walk->root, end)) {
    const char *name = path + walk->root.size() + (walk->root == "/" ? 0 : 1);
    walk->found.push_back(std::string(name) + " -> " + target);
  }
  return walk->found.size() >= walk->most ? 1 : 0;
}

} // namespace

std::vector<std::string> LinksOut(const std::string &root, size_t most) {
  linkwalk_t here{root, most, {}};
  walk = &here;
  nftw(root.c_str(), Visit, 32, FTW_PHYS);
  walk = nullptr;
  return here.found;
}
