// Fuzz target: a dosbox.conf that came with the game, cut down to what it
// may set of the emulator.  The input is the file; its first byte, where
// there is one, says which serial ports the setup uses.
#include "common.h"
#include "platform/emulator/shippedconf.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  dosmachine_t pc{};
  for (int n = 0; n < 4 && size > 0; n++)
    pc.com[n] = static_cast<comlink_t>((data[0] >> (2 * n)) % 3);
  const shippedconf_t out = ShippedConf(std::string(reinterpret_cast<const char *>(data), size), pc);
  // What passes is sections and key=value lines of printable bytes, no
  // path among them; every unused port is off, and no other serial line.
  std::string section;
  std::set<int> off;
  for (size_t at = 0; at < out.kept.size();) {
    const size_t end = out.kept.find('\n', at);
    FUZZ_CHECK(end != std::string::npos);
    const std::string line = out.kept.substr(at, end - at);
    at = end + 1;
    FUZZ_CHECK(!line.empty());
    for (unsigned char c : line)
      FUZZ_CHECK(c >= ' ' && c < 0x7F && c != '/' && c != '\\');
    if (line[0] == '[') {
      section = line;
      FUZZ_CHECK(section == "[sdl]" || section == "[dosbox]" || section == "[render]" || section == "[cpu]" ||
                 section == "[mixer]" || section == "[serial]");
      continue;
    }
    FUZZ_CHECK(!section.empty() && line.find('=') != std::string::npos && line.find('=') > 0);
    if (section == "[serial]") {
      FUZZ_CHECK(line.size() == 16 && line.compare(0, 6, "serial") == 0 && line.compare(7, 9, "=disabled") == 0);
      off.insert(line[6] - '1');
    }
  }
  for (int n = 0; n < 4; n++)
    FUZZ_CHECK(off.count(n) == (pc.com[n] == COM_NOTHING));
  for (const std::string &what : out.leftOut) {
    FUZZ_CHECK(!what.empty() && what[0] == '[');
    for (unsigned char c : what)
      FUZZ_CHECK(c >= ' ' && c < 0x7F);
  }
  const std::string note = ShippedNote("\"dosbox.conf\"", out.leftOut);
  FUZZ_CHECK(note.find('\n') == std::string::npos);
  return 0;
}
