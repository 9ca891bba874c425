// The emulator's command, and its dialect: forced, cached or asked.
#include "platform/emulator/findengine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/fdio.h"
#include "platform/platform.h"
#include "platform/quoted.h"

// Turns the settings into a command that can be run and the engine whose options it takes.
// FindEmulator fills the words, and IdentifyEmulator relies on them: it stats the first one, so
// the list must not be empty. A forced dialect ends the matter there; otherwise a cache line with
// the same identity answers, and failing that AskVersion runs the program and Remember stores what
// it said. Remember and SplitLine share one field order and must change together.
bool FindEmulator(const settings_t &settings, std::vector<std::string> &words) {
  const char *named = settings.dosbox;
  std::string all = named && *named ? named : "dosbox";
  for (size_t at = 0; (at = all.find_first_not_of(" \t\n", at)) != std::string::npos;) {
    const size_t end = all.find_first_of(" \t\n", at);
    words.push_back(all.substr(at, end - at));
    at = end;
  }
  if (words.empty())
    return false;
  if (words[0].find('/') != std::string::npos)
    return true; // tried as it is: a failure then says why
  const char *path = settings.path;
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  // The bound is <= so that an empty last entry counts: "/bin:" gives "/bin", then at 5 an empty
  // one, which is read as ".".
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(at, end - at);
    candidate = (candidate.empty() ? "." : candidate) + "/" + words[0];
    struct stat st;
    // A directory passes access with X_OK as well, hence the test for a regular file.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      words[0] = candidate;
      return true;
    }
    at = end + 1;
  }
  return false;
}

std::string AskVersion(const std::vector<std::string> &words, int seconds) {
  int out[2];
  // Closed on exec, so the program holds the pipe only through the copies dup2 makes, and end of
  // file comes when those are closed.
  if (pipe2(out, O_CLOEXEC) != 0)
    return "";
  std::vector<const char *> argv;
  for (const std::string &w : words)
    argv.push_back(w.c_str());
  // dosbox-staging would write its primary configuration on the way.
  argv.insert(argv.end(), {"--version", "--noprimaryconf", nullptr});
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    // execv searches no PATH: words[0] must already be the path FindEmulator settled on.
    execv(argv[0], const_cast<char *const *>(argv.data()));
    // _exit, as exit would flush this program's copied stdio buffers a second time.
    _exit(127);
  }
  // Our own write end must go, or read would never report the end.
  close(out[1]);
  std::string text;
  if (pid > 0) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    char buf[1024];
    for (;;) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // Counted afresh from the start each round, so output that trickles in cannot stretch the
      // wait. With 5 seconds, a start at 10.9 and now at 12.1: 5000 - 2000 + 800 = 3800 ms left.
      const long left = seconds * 1000L - (now.tv_sec - start.tv_sec) * 1000L - (now.tv_nsec - start.tv_nsec) / 1000000;
      pollfd p{out[0], POLLIN, 0};
      // The size is tested before a read, so the text may reach 8192 + 1024 bytes. An interrupted
      // poll leaves revents 0 and goes round again.
      if (left <= 0 || text.size() > 8192 || (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR))
        break;
      const ssize_t n = p.revents ? read(out[0], buf, sizeof buf) : 0;
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0 && p.revents)
        break;
      if (n > 0)
        text.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL); // one that lingers after its version, or never ends
    // Reaped even when killed, so that no zombie stays behind.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(out[0]);
  return text;
}

namespace {

// The cache's line for a program: its identity (device, inode, size and
// time of the program, each and a tab), its dialect's word ("?" for an
// unknown engine), a tab, its version ("-" for none), a tab and the
// command.  Who the program is: the identity, and the command after it.
struct identity_t {
  std::string program, command;
  bool operator==(const identity_t &o) const { return program == o.program && command == o.command; }
};

// False when the program cannot be statted; the cache is then neither read nor written. The time
// goes down to nanoseconds, so a program replaced within the same second still differs.
bool Identity(const emulator_t &e, identity_t &id) {
  struct stat st;
  if (stat(e.words[0].c_str(), &st) != 0)
    return false;
  id.command.clear();
  for (const std::string &w : e.words)
    id.command += (id.command.empty() ? "" : " ") + w;
  char head[128];
  std::snprintf(head, sizeof head, "%llu\t%llu\t%lld\t%lld.%09ld\t", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  id.program = head;
  return true;
}

// Relative directories are ignored, and "" means there is no cache. With `make` false nothing is
// created, so a mere lookup leaves no directories behind.
std::string CacheFile(const settings_t &s, bool make) {
  std::string dir;
  if (s.cacheHome && s.cacheHome[0] == '/')
    dir = s.cacheHome;
  else if (s.home && s.home[0] == '/')
    dir = std::string(s.home) + "/.cache";
  else
    return "";
  if (make)
    mkdir(dir.c_str(), 0700);
  dir += "/gorxsetup";
  if (make)
    mkdir(dir.c_str(), 0700);
  return dir + "/engines";
}

constexpr size_t kCacheLines = 32;

std::vector<std::string> CacheLines(const std::string &file) {
  std::vector<std::string> lines;
  // A file that is missing or is a link reads as an empty cache.
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return lines;
  std::string text;
  char buf[4096];
  for (ssize_t n; text.size() < (1 << 16) && (n = read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(fd);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      break; // a line cut short is not kept
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

struct cacheline_t {
  identity_t id;
  std::string word, version;
};

// Takes six fields that each end in a tab; the rest is the command. The first four get their tabs
// back, so that the identity compares equal to the text Identity builds.
bool SplitLine(const std::string &line, cacheline_t &c) {
  size_t at = 0;
  std::string fields[6];
  for (std::string &f : fields) {
    const size_t tab = line.find('\t', at);
    if (tab == std::string::npos)
      return false;
    f = line.substr(at, tab - at);
    at = tab + 1;
  }
  c.id = {fields[0] + "\t" + fields[1] + "\t" + fields[2] + "\t" + fields[3] + "\t", line.substr(at)};
  c.word = fields[4];
  c.version = fields[5];
  return true;
}

// Rewrites the whole file, dropping malformed lines and the program's earlier line, so an identity
// appears once.
void Remember(const std::string &file, const cacheline_t &fresh) {
  std::vector<std::string> kept;
  for (const std::string &old : CacheLines(file)) {
    cacheline_t c;
    if (SplitLine(old, c) && !(c.id == fresh.id))
      kept.push_back(old);
  }
  const std::string line = fresh.id.program + fresh.word + "\t" + fresh.version + "\t" + fresh.id.command;
  // The newest line is last, so the oldest go first: with 32 kept, 32 - 32 + 1 = 1 is erased and
  // the new line makes 32 again.
  if (kept.size() >= kCacheLines)
    kept.erase(kept.begin(), kept.begin() + static_cast<long>(kept.size() - kCacheLines + 1));
  kept.push_back(line);
  std::string text;
  for (const std::string &l : kept)
    text += l + "\n";
  // Written beside the cache and renamed over it, so a reader finds the old file or the new one,
  // not half of one. The pid keeps two processes from sharing a part file.
  const std::string part = file + "." + std::to_string(getpid());
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  const bool written = WriteAll(fd, text.data(), text.size());
  // close comes first in the test so that it runs even after a failed write.
  if (close(fd) == 0 && written && rename(part.c_str(), file.c_str()) == 0)
    return;
  unlink(part.c_str());
}

} // namespace

void IdentifyEmulator(const settings_t &settings, emulator_t &e) {
  e.engine = &Engine(DIALECT_074);
  dialect_t forced;
  if (settings.dosboxDialect && *settings.dosboxDialect) {
    // A forced dialect runs nothing and leaves the version empty; a misspelt one is noted and then
    // ignored.
    if (DialectNamed(settings.dosboxDialect, forced)) {
      e.engine = &Engine(forced);
      e.version.clear();
      return;
    }
    DosNote("GORX_DOSBOX_DIALECT=%s: no such dialect (0.74, staging or x); the emulator was asked",
            Shown(settings.dosboxDialect).text);
  }
  identity_t identity;
  const bool identified = Identity(e, identity);
  const std::string file = CacheFile(settings, false);
  engineid_t id{DIALECT_074, "", false};
  bool cached = false;
  for (const std::string &line : identified && !file.empty() ? CacheLines(file) : std::vector<std::string>{}) {
    cacheline_t c;
    if (!SplitLine(line, c) || !(c.id == identity))
      continue;
    // A word that names no dialect leaves `cached` false: the program is asked again and its line
    // replaced.
    cached = c.word == "?" || DialectNamed(c.word.c_str(), id.dialect);
    id.known = c.word != "?";
    // The version as a --version of the engine would give it.
    if (id.known && c.version != "-")
      id.version = IdentifyEngine(Engine(id.dialect).versionMark + c.version).version;
    break;
  }
  if (!cached) {
    const std::string text = AskVersion(e.words, 5);
    id = IdentifyEngine(text);
    // One that said nothing may do better next time.
    if (identified && !file.empty() && !text.empty())
      Remember(CacheFile(settings, true),
               {identity, id.known ? Engine(id.dialect).setting : "?", id.version.empty() ? "-" : id.version});
  }
  e.engine = &Engine(id.dialect);
  e.version = id.version;
  // This also holds for a "?" from the cache, so the note comes back at each start.
  if (!id.known)
    DosNote("%s names no emulator known here (dosbox 0.74, dosbox-staging, DOSBox-X) by its --version: it is "
            "given dosbox 0.74's options; GORX_DOSBOX_DIALECT=staging or x names another",
            Shown(e.words[0].c_str()).text);
}
