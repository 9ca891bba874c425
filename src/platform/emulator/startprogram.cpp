// Programs started in this one's place, from the current directory: a Linux
// program as it is, a DOS program in the DOS emulator.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/emulator/dosbox.h"
#include "platform/emulator/privatedir.h"
#include "platform/emulator/synth.h"
#include "platform/dos/dospath.h"
#include "platform/fdio.h"
#include "platform/platform.h"
#include "platform/quoted.h"

namespace {

// GORX_DOSBOX split into words, else "dosbox"; the first word found on the
// PATH unless it names a path itself.  False when there is none.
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
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(at, end - at);
    candidate = (candidate.empty() ? "." : candidate) + "/" + words[0];
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      words[0] = candidate;
      return true;
    }
    at = end + 1;
  }
  return false;
}

// The emulator opens a window of its own, unless SDL is given a driver that
// needs no display (dummy, as headless runs use).
bool HasDisplay(const settings_t &settings) {
  const char *driver = settings.sdlVideo;
  return DisplayThere(settings) || (driver && *driver);
}

// In this program's place, the terminal or window given back first.
void ExecInPlace(const char *path, const char *const argv[]) {
  Backend *backend = CurrentBackend();
  backend->Restore();
  TellNotes();
  backend->Exec(path, argv);
}

bool WriteConf(const std::string &path, const std::string &text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool written = WriteAll(fd, text.data(), text.size());
  return close(fd) == 0 && written;
}

// What the emulator is handed open.  Its names for the game's directory,
// drive C:'s and the configurations are /proc/self/fd/N, which it
// inherits: no name of the host, however long and whatever it holds,
// reaches its command line or its batch lines, and a file of ours can go
// before it starts.  Closed again when the start fails.
struct handed_t {
  std::vector<int> fds;
  ~handed_t() {
    for (int fd : fds)
      close(fd);
  }
  // The name for `fd` (taken over), `path` itself where /proc does not
  // show it.
  std::string Take(int fd, const std::string &path) {
    if (fd < 0)
      return path;
    fds.push_back(fd);
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    struct stat mine, shown;
    if (fcntl(fd, F_SETFD, 0) == 0 && fstat(fd, &mine) == 0 && stat(name.c_str(), &shown) == 0 &&
        mine.st_dev == shown.st_dev && mine.st_ino == shown.st_ino)
      return name;
    return path;
  }
};

// The longest configuration's name the emulator reads (it aborts on a
// longer one), for where /proc is not there.
constexpr size_t kConfNameMax = 450;

// The player's own dosbox.conf in the game's directory (any case), read by
// the emulator before ours: "" when there is none or it cannot be read.
std::string PlayerConf(const std::string &game, handed_t &handed) {
  char found[PATH_MAX];
  struct stat st;
  if (!FindHostFile("dosbox.conf", found, sizeof found) || lstat(found, &st) != 0)
    return "";
  const int fd = open(found, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char byte;
  const bool readable = regular && pread(fd, &byte, 1, 0) >= 0;
  if (!regular || !readable) {
    if (fd >= 0)
      close(fd);
    DosNote("%s left out: %s", Shown(found).text,
            fd < 0 || regular ? Tr("it could not be read") : Tr("it is not a regular file"));
    return "";
  }
  return handed.Take(fd, game + "/" + found);
}

// A real cable's device must be there and be a terminal: the emulator
// would start the game without the port, and say so where nobody looks.
bool SerialDeviceThere(const dosmachine_t &pc, const char *serial) {
  bool cable = false;
  for (comlink_t link : pc.com)
    cable |= link == COM_CABLE;
  if (!cable || !serial || serial[0] != '/')
    return true;
  const int fd = open(serial, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const int error = errno;
  const bool terminal = fd >= 0 && isatty(fd);
  if (fd >= 0)
    close(fd);
  if (fd < 0)
    DosLateNote("the serial device %s (GORX_SERIAL) cannot be opened: %s", serial, std::strerror(error));
  else if (!terminal)
    DosLateNote("%s (GORX_SERIAL) is not a serial device", serial);
  return terminal;
}

// The emulator's words, the player's configuration and then ours (the
// player's [autoexec] is not run: the session's commands are ours).
std::vector<std::string> Command(std::vector<std::string> args, const std::string &player, const std::string &conf,
                                 const std::vector<std::string> &commands) {
  if (!player.empty())
    args.insert(args.end(), {"-conf", player});
  args.insert(args.end(), {"-conf", conf, "-noautoexec"});
  for (const std::string &command : commands)
    args.insert(args.end(), {"-c", command});
  return args;
}

// Runs the DOS program at `path` in the emulator, in our place.  Returns
// when it could not, with the line that says why for after the caller's
// message.
void StartInEmulator(const char *path, const char *const argv[], const dosmachine_t &pc, const doslinks_t &links,
                     const settings_t &settings) {
  std::vector<std::string> emulator;
  if (!FindEmulator(settings, emulator)) {
    DosLateNote("the DOS emulator is needed to start %s: install the dosbox package, or name one in GORX_DOSBOX", path);
    return;
  }
  if (!HasDisplay(settings)) {
    DosLateNote("the DOS emulator needs a display to start %s, and neither DISPLAY nor WAYLAND_DISPLAY is set", path);
    return;
  }
  char game[PATH_MAX] = "", driveC[PATH_MAX] = "", root[PATH_MAX];
  handed_t handed;
  if (!getcwd(game, sizeof game) && errno != ERANGE)
    return; // a current directory gone: the caller's message says it all
  const std::string gameName = handed.Take(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), game);
  std::string driveCName;
  if (pc.cdrom) {
    if (!DriveCRoot(root, sizeof root) || !realpath(root, driveC)) {
      DosLateNote("drive C: for %s is not there", path);
      return;
    }
    driveCName = handed.Take(open(driveC, O_RDONLY | O_DIRECTORY | O_CLOEXEC), driveC);
  }
  // The MIDI goes to the synthesizer that runs as the emulator starts.
  const std::string synth = pc.mpuport ? SynthPort(SequencerClients(settings)) : "";
  doslinks_t withSynth = links;
  withSynth.synth = synth.c_str();
  dossession_t session;
  if (!DosboxSession(pc, withSynth, dosdrives_t{gameName.c_str(), driveCName.c_str()}, path, argv, session)) {
    DosLateNote("%s", session.error.c_str());
    return;
  }
  if (!SerialDeviceThere(pc, links.serial))
    return;
  for (const std::string &note : session.notes)
    DosNote("%s", note.c_str());
  std::string dir, why;
  if (!PrivateDir(settings.runtimeDir, "/tmp", &dir, &why)) {
    DosLateNote("no private directory for the emulator's configuration: %s", why.c_str());
    return;
  }
  RemoveStaleConfs(dir);
  const std::string conf = dir + "/dosbox-" + std::to_string(getpid()) + ".conf";
  const std::string text =
      "# The machine gorxsetup sets up for " + std::string(path) + "; written at each start.\n" + session.conf;
  if (!WriteConf(conf, text)) {
    DosLateNote("could not write %s: %s", Shown(conf.c_str()).text, std::strerror(errno));
    return;
  }
  // Open, the file has done its work: the emulator reads it by its
  // descriptor, and no launch leaves one behind.  Only where /proc is not
  // there does it stay, for the next start to remove.
  const std::string ours = handed.Take(open(conf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), conf);
  if (ours != conf)
    unlink(conf.c_str());
  const std::string player = PlayerConf(game, handed);
  for (const std::string *name : {&player, &ours}) {
    if (name->size() > kConfNameMax) {
      DosLateNote("the emulator cannot read a configuration whose name is over %zu characters long: %s", kConfNameMax,
                  name->c_str());
      return;
    }
  }
  const std::vector<std::string> args = Command(emulator, player, ours, session.commands);
  std::vector<const char *> vector;
  for (const std::string &a : args)
    vector.push_back(a.c_str());
  vector.push_back(nullptr);
  ExecInPlace(vector[0], vector.data());
  DosLateNote("could not start the DOS emulator %s: %s", Shown(vector[0]).text, std::strerror(errno));
}

} // namespace

void DosExec(const char *prog, const char *const argv[], const dosmachine_t &pc, const doslinks_t &links,
             const settings_t &settings) {
  char path[PATH_MAX];
  // The current directory only: no search path.
  if (std::strchr(prog, '/') || !FindHostFile(prog, path, sizeof path))
    return;
  if (ProgramKind(path) == PROG_DOS) {
    StartInEmulator(path, argv, pc, links, settings);
    return;
  }
  char local[PATH_MAX + 2];
  if (std::strlen(path) + 3 > sizeof local)
    return;
  std::strcpy(local, "./");
  std::strcat(local, path);
  ExecInPlace(local, argv);
}
