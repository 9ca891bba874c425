// What the keys of the PC keyboard table give, and the layout in use.
#include "platform/keytable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/quoted.h"

namespace {

// Shared by the whole process and written only by SetCurrentLayout; the functions here that take a
// layout never read it.
Layout current = LAYOUT_US;

// Indexed by Layout, so the order must match the enum: LayoutByName casts the index straight back.
const char *const kLayoutNames[kLayouts] = {"us", "uk", "fr", "be", "de", "ch", "es", "it"};

// The n-th character of a short UTF-8 string, 0 past its end.
char32_t NthChar(const char *s, int n) {
  const auto *p = reinterpret_cast<const uint8_t *>(s);
  size_t left = std::strlen(s);
  for (int i = 0; left > 0; i++) {
    const Utf8Char c = Utf8Decode(p, left);
    if (c.bad || c.size == 0)
      return 0; // the table is written in UTF-8: never here
    if (i == n)
      return c.code;
    p += c.size;
    left -= c.size;
  }
  return 0;
}

// A character without a code page 437 byte gives 0, the same as no character. On the French layout
// é on scan code 3 gives 0x0382, while € gives 0.
uint16_t WordOfChar(uint8_t scan, char32_t c) {
  int b = c ? Cp437FromUnicode(c) : -1;
  return b < 0 ? 0 : static_cast<uint16_t>(scan << 8 | b);
}

} // namespace

char32_t PcKeyChar(const PcKey &k, Layout layout, int level) {
  if (layout >= kLayouts || level < 0 || level > 2)
    return 0;
  if (k.chars[layout])
    return NthChar(k.chars[layout], level);
  // word[2] is the Ctrl word, not AltGr, so level 2 must not reach the lookup below.
  if (level == 2)
    return 0;
  return k.word[level] & 0xFF;
}

uint16_t PcKeyWord(const PcKey &k, uint8_t mods, Layout layout, bool altgr) {
  // With `altgr` set, a held KB_ALT is ignored here and the key goes on to its AltGr character.
  if ((mods & KB_ALT) && !altgr)
    return k.word[3];
  const bool typed = layout < kLayouts && k.chars[layout];
  const uint8_t scan = ScanOf(k.word[0]);
  if (mods & KB_CTRL) {
    // Ctrl goes by the letter the key carries on its layout.
    char32_t c = typed ? PcKeyChar(k, layout, 0) : 0;
    // The French key 0x10 types a, so Ctrl gives 0x1001, not the 0x1011 of its table row.
    if (c >= 'a' && c <= 'z')
      return static_cast<uint16_t>(scan << 8 | (c - 'a' + 1));
    return k.word[2];
  }
  const int level = altgr ? 2 : (mods & (KB_LSHIFT | KB_RSHIFT)) ? 1 : 0;
  if (!typed)
    return level == 2 ? 0 : k.word[level];
  return WordOfChar(scan, PcKeyChar(k, layout, level));
}

const PcKey *PcKeyTyping(char32_t c, Layout layout, int *level) {
  // PcKeyChar gives 0 for a missing level, so a search for 0 would match the first gap.
  if (c == 0 || layout >= kLayouts)
    return nullptr;
  // The first row wins: on US, 7 is found on the main key 0x08, before the keypad's shifted Home.
  for (const PcKey &k : kPcKeys)
    for (int l = 0; l < 3; l++)
      if (PcKeyChar(k, layout, l) == c) {
        *level = l;
        return &k;
      }
  return nullptr;
}

bool LayoutByName(const char *name, Layout *layout) {
  if (!name)
    return false;
  char word[8];
  // The name ends at the first separator: "fr,us" gives "fr". A leading separator leaves nothing
  // and is refused.
  size_t n = std::strcspn(name, ",( \t\"'\r\n");
  if (n == 0 || n >= sizeof word)
    return false;
  for (size_t i = 0; i < n; i++)
    word[i] = static_cast<char>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
  word[n] = 0;
  if (std::strcmp(word, "gb") == 0) // the X keyboard name of the UK layout
    std::strcpy(word, "uk");
  for (int i = 0; i < kLayouts; i++)
    if (std::strcmp(word, kLayoutNames[i]) == 0) {
      *layout = static_cast<Layout>(i);
      return true;
    }
  return false;
}

const char *LayoutName(Layout layout) { return layout < kLayouts ? kLayoutNames[layout] : ""; }

Layout LayoutFromSettings(const char *asked, const char *settingsFile) {
  Layout l = LAYOUT_US;
  if (LayoutByName(asked, &l))
    return l;
  // An empty value counts as not set and brings no note.
  if (asked && *asked) {
    // Said once the terminal is given back, where it can be read.
    char known[64] = "";
    for (const char *name : kLayoutNames)
      std::snprintf(known + std::strlen(known), sizeof known - std::strlen(known), "%s%s", *known ? ", " : "",
                    std::strcmp(name, "uk") == 0 ? "uk (gb)" : name);
    DosNote("GORX_KEYBOARD=%s: no such layout (known: %s); the system's layout was used", Shown(asked).text, known);
  }
  if (std::FILE *f = settingsFile ? std::fopen(settingsFile, "r") : nullptr) {
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
      const char *p = line + std::strspn(line, " \t");
      if (std::strncmp(p, "XKBLAYOUT=", 10) != 0)
        continue;
      p += 10;
      // Only the opening quote is skipped; LayoutByName stops at the closing one.
      p += std::strspn(p, "\"'");
      found = LayoutByName(p, &l);
      if (!found)
        l = LAYOUT_US;
      // The first XKBLAYOUT line decides, even when its layout is unknown and US stays.
      break;
    }
    std::fclose(f);
  }
  return l;
}

Layout CurrentLayout() { return current; }
// Keeps `current` below kLayouts, so it can always index the layout tables.
void SetCurrentLayout(Layout layout) { current = layout < kLayouts ? layout : LAYOUT_US; }
