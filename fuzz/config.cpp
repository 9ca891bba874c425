// Fuzz target: the configuration file reader, and the save after it, which
// must read back as the very state it wrote, or, where it was refused (a
// file that is no configuration), leave the file as it was.
#include "common.h"
#include "state/default.h"

namespace {

char arg0[] = "gorxsetup";
char *args[] = {arg0, nullptr};

// Every variable the file keeps, and the controller type loading derives
// from them.  (The effects port is copied from the music port on loading;
// the check after each load covers it.)
struct Snapshot {
  int16_t values[64];
  char macros[kNumMacros][kMacroSize];
  int16_t control;

  bool operator==(const Snapshot &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

Snapshot Take() {
  Snapshot s;
  std::memset(&s, 0, sizeof s);
  int i = 0;
  for (const default_t *d = defaults; *d->name; d++, i++)
    if (std::strncmp(d->name, "chatmacro", 9) != 0)
      s.values[i] = *static_cast<const int16_t *>(d->location);
  for (int m = 0; m < kNumMacros; m++) // the text; what lies past its end is no state
    std::strncpy(s.macros[m], chatmacros[m], kMacroSize);
  s.control = newc.control;
  return s;
}

// Names the first variable in which two states differ.
void Explain(const Snapshot &a, const Snapshot &b) {
  int i = 0;
  for (const default_t *d = defaults; *d->name; d++, i++)
    if (a.values[i] != b.values[i])
      std::fprintf(stderr, "%s: %d, then %d\n", d->name, a.values[i], b.values[i]);
  for (int m = 0; m < kNumMacros; m++)
    if (std::memcmp(a.macros[m], b.macros[m], kMacroSize) != 0)
      std::fprintf(stderr, "chatmacro%d: \"%.39s\", then \"%.39s\"\n", m, a.macros[m], b.macros[m]);
  if (a.control != b.control)
    std::fprintf(stderr, "control %d, then %d\n", a.control, b.control);
}

void CheckLoaded() {
  for (const char *m : chatmacros)
    FUZZ_CHECK(memchr(m, 0, kMacroSize) != nullptr);
  FUZZ_CHECK(newc.control >= C_KEY && newc.control < C_LAST);
  FUZZ_CHECK(newc.d.port == newc.m.port);
}

Headless *hl;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::ScratchDir();
  hl = &fuzz::FreshBackend();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::InScratch here;
  // Bytes no loading would leave behind, so a macro that is not terminated
  // shows.
  std::memset(chatmacros, 'x', sizeof chatmacros);
  fuzz::WriteBytes("default.cfg", data, size);
  FUZZ_CHECK(M_LoadDefaults(ReadCommandLine(1, args)) == 1);
  CheckLoaded();

  const Snapshot loaded = Take();
  M_SaveDefaults();
  // A save that is skipped says so in a note.
  TellNotes();
  const bool refused = !hl->errors.empty();
  hl->errors.clear();
  if (refused)
    FUZZ_CHECK(fuzz::ReadBytes("default.cfg") == std::string(reinterpret_cast<const char *>(data), size));
  // The save may settle the port and the flags; a skipped one keeps the file.
  const Snapshot saved = refused ? loaded : Take();
  std::memset(chatmacros, 'x', sizeof chatmacros);
  FUZZ_CHECK(M_LoadDefaults(ReadCommandLine(1, args)) == 1);
  CheckLoaded();
  const Snapshot again = Take();
  if (!(again == saved))
    Explain(saved, again);
  FUZZ_CHECK(again == saved);
  return 0;
}
