// The command line's record.
#include "state/cmdline.h"

#include <algorithm>
#include <cstring>

// Builds a record that points into argv without copying, so argv must outlive it.
commandline_t ReadCommandLine(int argc, char *const *argv) {
  commandline_t line;
  if (argc > 1)
    line.args = {argv + 1, static_cast<size_t>(argc - 1)};
  const auto is = [](const char *word) { return [word](const char *arg) { return std::strcmp(arg, word) == 0; }; };
  line.cdrom = std::any_of(line.args.begin(), line.args.end(), is("-cdrom"));
  // The next word is taken whatever it is: "-config -cdrom" names the file "-cdrom" and sets cdrom
  // too.
  const auto config = std::find_if(line.args.begin(), line.args.end(), is("-config"));
  if (config != line.args.end() && config + 1 != line.args.end()) // "-config" as the last word names nothing
    line.config = config[1];
  return line;
}
