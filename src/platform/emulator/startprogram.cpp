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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/catalogue.h"
#include "platform/display.h"
#include "platform/emulator/dosbox.h"
#include "platform/emulator/findengine.h"
#include "platform/emulator/privatedir.h"
#include "platform/emulator/shippedconf.h"
#include "platform/emulator/sandbox.h"
#include "platform/emulator/synth.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosrecord.h"
#include "platform/fdio.h"
#include "platform/platform.h"
#include "platform/quoted.h"

namespace {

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
// before it starts.  A sandbox inherits no descriptor: there each is named
// by its path.  Closed again once the emulator has ended.
struct handed_t {
  bool byPath;
  std::vector<int> fds;
  ~handed_t() {
    for (int fd : fds)
      close(fd);
  }
  // The name for `fd` (taken over), `path` itself where /proc does not
  // show it.
  std::string Take(int fd, const std::string &path) {
    if (fd >= 0 && byPath)
      close(fd);
    if (fd < 0 || byPath)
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

// The directory this program was in, entered again when it goes on.
struct workdir_t {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ~workdir_t() {
    if (fd >= 0) {
      (void)!fchdir(fd);
      close(fd);
    }
  }
};

// The longest configuration's name the emulator reads (it aborts on a
// longer one), for where /proc is not there.
constexpr size_t kConfNameMax = 450;

// The dosbox.conf in the game's directory (any case), which came with the
// game, as it is handed on: what it may set of the emulator, with a note of
// what was left out.  "" when there is none or it cannot be read.
std::string ShippedConfText(const dosmachine_t &pc) {
  char found[PATH_MAX];
  struct stat st;
  if (!FindHostFile("dosbox.conf", found, sizeof found) || lstat(found, &st) != 0)
    return "";
  const int fd = open(found, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string text;
  bool readable = regular;
  char buf[8192];
  for (ssize_t n; readable && text.size() <= kReadLimit && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno != EINTR)
      readable = false;
    else if (n > 0)
      text.append(buf, static_cast<size_t>(n));
  }
  if (fd >= 0)
    close(fd);
  const char *why = fd < 0 || (regular && !readable) ? N_("it could not be read")
                    : !regular                       ? N_("it is not a regular file")
                    : text.size() > kReadLimit       ? N_("it is larger than 1 MiB")
                                                     : nullptr;
  if (why) {
    DosNote("%s left out: %s", Shown(found).text, Tr(why));
    return "";
  }
  const shippedconf_t shipped = ShippedConf(text, pc);
  const std::string note = ShippedNote(Shown(found).text, shipped.leftOut);
  if (!note.empty())
    DosNote("%s", note.c_str());
  return "# What " + std::string(Shown(found).text) + " of the game's directory may set.\n" + shipped.kept;
}

// The links that would lead the DOS program out of the directory `dir`,
// mounted as `drive`: named, and the start refused.
bool NoLinkOut(const char *dir, char drive, const char *path) {
  constexpr size_t kNamed = 4;
  const std::vector<std::string> out = LinksOut(dir, kNamed + 1);
  if (out.empty())
    return true;
  std::string named;
  for (size_t i = 0; i < out.size() && i < kNamed; i++)
    named += std::string(i ? ", " : "") + Shown(out[i].c_str()).text;
  DosLateNote("%s is not started: %s, its drive %c:, holds links that lead outside it (%s%s), which the DOS program "
              "could follow; remove them",
              path, Shown(dir).text, drive, named.c_str(), out.size() > kNamed ? " and more" : "");
  return false;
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

// The configurations in the order the engine reads them: its own user
// configuration, then ours, which opens with what the game directory's
// dosbox.conf may set, so that the setup's PC wins.  The one place that
// order is made.
std::vector<std::string> Configurations(const std::string &user, const std::string &ours) {
  std::vector<std::string> confs;
  for (const std::string *conf : {&user, &ours})
    if (!conf->empty())
      confs.push_back(*conf);
  return confs;
}

// The emulator's words, its start options and configurations (the
// configurations' [autoexec] is not run: the session's commands are ours).
std::vector<std::string> Command(std::vector<std::string> args, const engine_t &engine,
                                 const std::vector<std::string> &confs, const std::vector<std::string> &commands) {
  args.insert(args.end(), engine.startOptions.begin(), engine.startOptions.end());
  for (const std::string &conf : confs)
    args.insert(args.end(), {engine.confOption, conf});
  args.push_back(engine.noAutoexec);
  for (const std::string &command : commands)
    args.insert(args.end(), {engine.command, command});
  return args;
}

// The directory a sandbox sees for what is written for it, made where it
// is missing; "" with the line said when there is none.
std::string SandboxDir(const settings_t &settings) {
  std::string state = SandboxStateDir(settings.stateHome, settings.home);
  if (state.empty()) {
    DosLateNote("the sandboxed DOS emulator sees the home, and HOME is not set");
    return "";
  }
  for (size_t at = 1; (at = state.find('/', at)) != std::string::npos; at++)
    mkdir(state.substr(0, at).c_str(), 0700);
  mkdir(state.c_str(), 0700);
  return state;
}

// What a launch leaves in its private directory: the directory the
// session marks its start in and, where the engine needs it kept, our
// configuration.  Removed when the launch is over.
struct launchfiles_t {
  std::string dir, mark, conf, book;
  ~launchfiles_t() { Remove(); }
  // Whether the session left its mark (in DOS's own case).
  bool Started() const {
    struct stat st;
    for (const char *name : {kMarkFile, "started"})
      if (lstat((dir + "/" + mark + "/" + name).c_str(), &st) == 0)
        return true;
    return false;
  }
  void Remove() {
    for (std::string *file : {&conf, &book}) {
      if (!file->empty())
        unlink(file->c_str());
      file->clear();
    }
    const int fd = mark.empty() ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      RemoveMarks(fd, mark.c_str());
      close(fd);
    }
    mark.clear();
  }
};

size_t ArgCount(const char *const argv[]) {
  size_t n = 0;
  while (argv[n])
    n++;
  return n;
}

// The status the emulator ended with: its own, or the signal's as a shell
// gives it.
int StatusOf(int wait) { return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + (WIFSIGNALED(wait) ? WTERMSIG(wait) : 0); }

// Runs the DOS program at `path` in the emulator, beside us, and ends with
// its status when the program ran.  Returns when it could not, with the
// line that says why for after the caller's message.
void StartInEmulator(const char *path, const char *const givenArgv[], const dosmachine_t &pc,
                     const doslinks_t &links, const dosdial_t &dial, const settings_t &settings) {
  emulator_t emu;
  if (!FindEmulator(settings, emu.words)) {
    DosLateNote("the DOS emulator is needed to start %s: install the dosbox package, or name one in GORX_DOSBOX", path);
    return;
  }
  if (!HasDisplay(settings)) {
    DosLateNote("the DOS emulator needs a display to start %s, and neither DISPLAY nor WAYLAND_DISPLAY is set", path);
    return;
  }
  const sandboxplan_t sandbox = PlanSandbox(emu.words, settings.dosboxSandbox);
  IdentifyEmulator(settings, emu);
  const engine_t &engine = *emu.engine;
  char game[PATH_MAX] = "", driveC[PATH_MAX] = "", root[PATH_MAX];
  handed_t handed{sandbox.sandboxed, {}};
  if (!getcwd(game, sizeof game) && errno != ERANGE)
    return; // a current directory gone: the caller's message says it all
  if (sandbox.sandboxed && !*game) {
    DosLateNote("the sandboxed DOS emulator is shown the game's directory by its name, and it is too long");
    return;
  }
  const std::string gameName = handed.Take(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), game);
  std::string driveCName;
  if (pc.cdrom) {
    if (!DriveCRoot(root, sizeof root) || !realpath(root, driveC)) {
      DosLateNote("drive C: for %s is not there", path);
      return;
    }
    driveCName = handed.Take(open(driveC, O_RDONLY | O_DIRECTORY | O_CLOEXEC), driveC);
  }
  if (!NoLinkOut(game, pc.cdrom ? 'D' : 'C', path) || (pc.cdrom && !NoLinkOut(driveC, 'C', path)))
    return;
  // The configuration's directory: a sandbox's own /tmp and runtime
  // directory are not ours, its home is.
  std::string dir, why;
  const std::string state = sandbox.sandboxed ? SandboxDir(settings) : "";
  if (sandbox.sandboxed && state.empty())
    return;
  if (!(sandbox.sandboxed ? PrivateDir(state.c_str(), state.c_str(), &dir, &why)
                          : PrivateDir(settings.runtimeDir, "/tmp", &dir, &why))) {
    DosLateNote("no private directory for the emulator's configuration: %s", why.c_str());
    return;
  }
  std::vector<std::string> words = emu.words;
  if (!ShowToSandbox(sandbox, {game, pc.cdrom ? driveC : "", dir}, settings.home, words, &why)) {
    DosLateNote("%s", why.c_str());
    return;
  }
  RemoveStaleConfs(dir);
  launchfiles_t files{dir, "run-" + std::to_string(getpid()), "", ""};
  const std::string marks = dir + "/" + files.mark;
  if (mkdir(marks.c_str(), 0700) != 0) {
    DosLateNote("could not make %s: %s", Shown(marks.c_str()).text, std::strerror(errno));
    return;
  }
  const std::string marksName = handed.Take(open(marks.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), marks);
  // The MIDI goes to the engine's own synthesizer, or to the one that runs
  // as the emulator starts.
  const std::string synth = pc.mpuport && !engine.soundfontKey ? SynthPort(SequencerClients(settings)) : "";
  std::string soundfont = pc.mpuport && engine.soundfontKey ? FindSoundFont(settings) : "";
  soundfont = ShowSystemFile(sandbox, soundfont, words);
  doslinks_t found = links;
  found.synth = synth.c_str();
  found.soundfont = soundfont.c_str();
  // An engine with a phone book of its own looks the number up there: the
  // driver dials the number, as on DOS, and the address book is that
  // phone book, written beside the configuration.
  std::vector<const char *> argv(givenArgv, givenArgv + ArgCount(givenArgv) + 1);
  const bool booked = engine.phonebook && dial.arg > 0 && dial.arg < static_cast<int>(argv.size()) - 1 &&
                      !dial.number.empty() && !dial.book.empty();
  const std::string book = dir + "/phonebook-" + std::to_string(getpid()) + ".txt";
  if (booked) {
    argv[static_cast<size_t>(dial.arg)] = dial.number.c_str();
    files.book = book;
    if (!WriteConf(book, dial.book)) {
      DosLateNote("could not write %s: %s", Shown(book.c_str()).text, std::strerror(errno));
      return;
    }
    found.phonebook = book.c_str();
  }
  dossession_t session;
  if (!DosboxSession(engine, pc, found, dosdrives_t{gameName.c_str(), driveCName.c_str(), marksName.c_str()}, path,
                     argv.data(), session)) {
    DosLateNote("%s", session.error.c_str());
    return;
  }
  if (!SerialDeviceThere(pc, links.serial))
    return;
  for (const std::string &note : session.notes)
    DosNote("%s", note.c_str());
  const std::string conf = dir + "/dosbox-" + std::to_string(getpid()) + ".conf";
  const std::string text = ShippedConfText(pc) + "# The machine gorxsetup sets up for " + std::string(path) + " on " +
                           engine.name + "; written at each start.\n" + session.conf;
  files.conf = conf;
  if (!WriteConf(conf, text)) {
    DosLateNote("could not write %s: %s", Shown(conf.c_str()).text, std::strerror(errno));
    return;
  }
  // Open, the file has done its work for an engine that reads it by its
  // descriptor.  Elsewhere it stays until the emulator has ended.
  const std::string ours = handed.Take(open(conf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), conf);
  if (ours != conf && engine.confByDescriptor) {
    unlink(conf.c_str());
    files.conf.clear();
  }
  const std::string user = UserConf(
      engine, emu.version, settings.home,
      sandbox.sandboxed ? SandboxConfigHome(sandbox, settings.home, settings.configHome).c_str() : settings.configHome);
  const std::string userName = user.empty() ? "" : handed.Take(open(user.c_str(), O_RDONLY | O_CLOEXEC), user);
  const std::vector<std::string> confs = Configurations(userName, ours);
  for (const std::string &name : confs) {
    if (name.size() > kConfNameMax) {
      DosLateNote("the emulator cannot read a configuration whose name is over %zu characters long: %s", kConfNameMax,
                  name.c_str());
      return;
    }
  }
  const std::vector<std::string> args = Command(words, engine, confs, session.commands);
  // Started in the private directory, the emulator finds no file of the
  // game's by a name of its own (dosbox-staging reads a dosbox.conf where
  // it starts unless told not to).  Back here when it fails.
  const workdir_t back;
  if (chdir(dir.c_str()) != 0) {
    DosLateNote("could not enter %s: %s", Shown(dir.c_str()).text, std::strerror(errno));
    return;
  }
  std::vector<const char *> vector;
  for (const std::string &a : args)
    vector.push_back(a.c_str());
  vector.push_back(nullptr);
  Backend *backend = CurrentBackend();
  backend->Restore();
  TellNotes();
  const int wait = backend->Spawn(vector[0], vector.data());
  const int error = errno;
  const bool started = files.Started();
  files.Remove();
  if (wait < 0) {
    DosLateNote("could not start the DOS emulator %s: %s", Shown(vector[0]).text, std::strerror(error));
    return;
  }
  if (!started) {
    DosLateNote("%s never ran: %s could not mount the game's directory or read what it was given", path, engine.name);
    return;
  }
  // Started from a desktop, nobody saw the lines before the start: the
  // window shows them once the game is over.
  if (!isatty(2))
    for (const std::string &note : session.notes)
      DosPrintf("gorxsetup: %s\n", note.c_str());
  DosExit(StatusOf(wait));
}

} // namespace

void DosExec(const char *prog, const char *const argv[], const dosmachine_t &pc, const doslinks_t &links,
             const dosdial_t &dial, const settings_t &settings) {
  char path[PATH_MAX];
  // The current directory only: no search path.
  if (std::strchr(prog, '/') || !FindHostFile(prog, path, sizeof path))
    return;
  if (ProgramKind(path) == PROG_DOS) {
    StartInEmulator(path, argv, pc, links, dial, settings);
    return;
  }
  char local[PATH_MAX + 2];
  if (std::strlen(path) + 3 > sizeof local)
    return;
  std::strcpy(local, "./");
  std::strcat(local, path);
  ExecInPlace(local, argv);
}
