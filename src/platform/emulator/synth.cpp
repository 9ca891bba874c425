// The software synthesizer a DOS program's MIDI music goes to.
#include "platform/emulator/synth.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names the synthesizers give their sequencer clients.
constexpr const char *kSynths[] = {"FLUID Synth", "TiMidity"};

bool IsSynth(const std::string &line) {
  for (const char *name : kSynths)
    if (line.find(name) != std::string::npos)
      return true;
  return false;
}

// "  Port   0 : "NAME" (RWe-)": the port's number when others may subscribe
// to write to it ('W' second), else -1.  The flags follow the name's last
// quote, whatever the name holds.
int WritablePort(const std::string &line) {
  int port;
  const size_t flags = line.rfind("\" (");
  if (std::sscanf(line.c_str(), " Port %d :", &port) != 1 || flags == std::string::npos || line.size() < flags + 5)
    return -1;
  return line[flags + 4] == 'W' ? port : -1;
}

// More than a full sequencer lists (192 clients) is not read.
constexpr size_t kMost = 1 << 20;

} // namespace

std::string SynthPort(const std::string &clients) {
  int client = -1;
  bool synth = false;
  for (size_t at = 0; at < clients.size();) {
    size_t end = clients.find('\n', at);
    if (end == std::string::npos)
      end = clients.size();
    const std::string line = clients.substr(at, end - at);
    at = end + 1;
    if (std::sscanf(line.c_str(), "Client %d :", &client) == 1) {
      synth = IsSynth(line);
      continue;
    }
    const int port = synth ? WritablePort(line) : -1;
    if (port >= 0)
      return std::to_string(client) + ":" + std::to_string(port);
  }
  return "";
}

std::string SequencerClients(const settings_t &settings) {
  const char *named = settings.seqclients;
  const int fd = open(named && *named ? named : "/proc/asound/seq/clients", O_RDONLY | O_CLOEXEC);
  std::string text;
  if (fd < 0)
    return text;
  char buf[4096];
  for (ssize_t n; text.size() < kMost && (n = read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

std::string FindSoundFont(const settings_t &settings) {
  // Debian's and Ubuntu's, then Fedora's and Arch's, then the player's own.
  static const char *const kSystem[] = {
      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
  };
  std::vector<std::string> places(std::begin(kSystem), std::end(kSystem));
  const char *data = settings.dataHome;
  if (data && data[0] == '/')
    places.push_back(std::string(data) + "/soundfonts/default.sf2");
  else if (settings.home && settings.home[0] == '/')
    places.push_back(std::string(settings.home) + "/.local/share/soundfonts/default.sf2");
  for (const std::string &place : places) {
    struct stat st;
    if (stat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      return place;
  }
  return "";
}
