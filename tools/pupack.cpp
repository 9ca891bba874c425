// pupack: packs the popup images' text art into C++ byte arrays.
//
// Usage:  pupack OUT.cpp OUT.h ITEMS.h ART.txt...   write the packed images
//                                                 and the tables of their items
//         pupack --show ART.txt...                  print each image as it decodes
//
// An art file, data/images/<name>.txt, holds one image named after the file:
//
//   # anything after '#' at the start of a line is a comment
//   at 24 5             screen column and row of the top-left cell (0-based)
//   size 32 15          optional: width and height, checked against the art
//   byte ¤ 00           optional: in the art, ¤ stands for byte 0x00
//   attr X 4E           optional: in the colours, X stands for attribute 0x4E
//   art
//   |┌──────┐|          one line per row, the cells between the two '|'
//   ...
//   colours
//   |FFFFFFFF|          one letter per cell, the cell's colour role
//   ...
//   menu mainitems      optional: '=' and '_' below mark the menu mainitems
//   radios p netp 2 3 4 optional: 'p' marks the radios netp, of values 2 3 4
//   field f phonefield  optional: 'f' marks the one field phonefield
//   fields n modemrows  optional: 'n' marks the fields modemrows[]
//   items               optional: where the items lie
//   |=== p fff|         one mark per cell, ' ' for none
//   ...
//
// Art cells are UTF-8 characters as code page 437 draws them (box lines,
// accented letters, ▒); each must be the glyph of exactly one byte.  Byte
// 0x20 is the blank; bytes whose glyph is blank or shared (0x00, 0xFF) are
// written with a "byte" line.  The colour letters:
//
//   F 1B  frame lines, separators, blank background, the "=" of key lines
//   T 1F  item texts, radio labels, explanations in key lines
//   K 1A  key names, captions set into separators
//   B 71  title bar
//   G 19  inner group frames
//   E 0F  editable fields
//   M 1C  warning message text
//   R 14  red caption
//   L 17  light grey on blue
//   S 78  dark grey on light grey
//   N 70  black on light grey
//   P 77  light grey on light grey
//   W 7F  white on light grey
//
// In the items layer a run of one mark on a row is one item: '=' a bar of
// the menu, '_' a menu item whose cells the dialog fills with a value, a
// letter a field or a radio (one cell).  Items are numbered block by block
// from the top, a block being the rows that follow one another, and inside
// a block column by column; a menu item's Left and Right neighbours are
// the items beside it on its row.
//
// The image must fit the 80x25 screen.  A file that breaks a rule stops the
// build with the file, the line and what is wrong.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "ui/pup.h"
#include "pupart.h"

namespace {

int Fail(const std::string &what) {
  std::fprintf(stderr, "pupack: %s\n", what.c_str());
  return 1;
}

char RoleLetter(uint8_t attr) {
  static const char letters[] = "FTKBGEMRLSNPW";
  for (const char *l = letters; *l; l++)
    if (PupRoleAttr(static_cast<char32_t>(*l)) == attr)
      return *l;
  return '?';
}

void Show(const PupArt &art, size_t bytes) {
  std::printf("%s: %dx%d at %d,%d, %zu bytes\n", art.name.c_str(), art.width, art.height, art.x, art.y, bytes);
  for (int r = 0; r < art.height; r++) {
    std::string cells, roles;
    for (int c = 0; c < art.width; c++) {
      const size_t i = static_cast<size_t>(r * art.width + c);
      char buf[4];
      cells.append(buf, static_cast<size_t>(Utf8Encode(kCp437Unicode[art.chars[i]], buf)));
      roles += RoleLetter(art.attrs[i]);
    }
    std::printf("%2d |%s|  |%s|\n", art.y + r, cells.c_str(), roles.c_str());
  }
  for (const PupTable &t : art.tables) {
    std::printf("%s:", t.name.c_str());
    for (const PupItem &i : t.items)
      std::printf(t.kind == PupTable::kRadios ? " %d,%d=%d" : " %d,%d+%d", i.x, i.y,
                  t.kind == PupTable::kRadios ? i.value : i.w);
    std::printf("\n");
  }
}

// The item tables of the images as C++ constants, and a list of them all.
std::string ItemTables(const std::vector<PupArt> &arts) {
  std::string h = "// The items marked in the popup images of data/images, found by pupack; do not edit.\n"
                  "#pragma once\n\n#include \"ui/menu.h\"\n#include \"ui/screen.h\"\n";
  std::string all;
  int count = 0;
  auto num = [](int v) { return std::to_string(v); };
  for (const PupArt &a : arts)
    for (const PupTable &t : a.tables) {
      if (&t == &a.tables.front())
        h += "\n// " + a.name + "\n";
      const bool radios = t.kind == PupTable::kRadios, one = t.kind == PupTable::kField;
      h += "inline constexpr " + std::string(radios ? "radio_t " : "item_s ") + t.name + (one ? " = " : "[] = {\n");
      for (size_t i = 0; i < t.items.size(); i++) {
        const PupItem &it = t.items[i];
        h += (one ? "{" : "    {") +
             (radios ? num(it.x) + ", " + num(it.y) + ", " + num(it.value)
                     : num(static_cast<int>(i)) + ", " + num(it.x) + ", " + num(it.y) + ", " + num(it.w) + ", " +
                           num(it.left) + ", " + num(it.right)) +
             (one ? "};\n" : "},\n");
      }
      if (!one)
        h += "};\n";
      const std::string items = radios ? "nullptr" : one ? "&" + t.name : t.name;
      all += "    {\"" + a.name + "\", \"" + t.name + "\", " + items + ", " + (radios ? t.name : "nullptr") + ", " +
             num(static_cast<int>(t.items.size())) + "},\n";
      count++;
    }
  return h +
         "\n// Every table, for tests: its image, its name, its items or radios and how many.\n"
         "struct pupitems_t {\n  const char *image, *name;\n  const item_s *items;\n  const radio_t *radios;\n"
         "  int count;\n};\ninline constexpr pupitems_t kAllItemTables[] = {\n" +
         all + "};\ninline constexpr int kNumItemTables = " + num(count) + ";\n";
}

std::string ByteArray(const std::vector<uint8_t> &data) {
  std::string s;
  char buf[8];
  for (size_t i = 0; i < data.size(); i++) {
    std::snprintf(buf, sizeof buf, "0x%02X,", data[i]);
    s += (i % 12 == 0) ? "\n    " : " ";
    s += buf;
  }
  return s;
}

// The cells the program's decoder finds in `data`.
void Collect(void *context, int index, uint8_t ch, uint8_t attr) {
  PupArt &art = *static_cast<PupArt *>(context);
  art.chars[static_cast<size_t>(index)] = ch;
  art.attrs[static_cast<size_t>(index)] = attr;
}

// True when the program decodes `data` to exactly the art's place and cells,
// reading every byte; else says what differs.
bool RoundTrip(const std::vector<uint8_t> &data, const PupArt &art, std::string &error) {
  const pup_t h = PupHeader(data.data());
  if (h.x != art.x || h.y != art.y || h.width != art.width || h.height != art.height) {
    error = "has another place or size in its header";
    return false;
  }
  PupArt back;
  back.chars.assign(art.chars.size(), 0);
  back.attrs.assign(art.attrs.size(), 0);
  const pupspan_t span = DecodePupCells(data.data(), data.size(), Collect, &back);
  if (span.cells != art.width * art.height) {
    error = "breaks off after " + std::to_string(span.cells) + " cells";
    return false;
  }
  if (span.bytes != data.size()) {
    error = "leaves " + std::to_string(data.size() - span.bytes) + " bytes after the last cell";
    return false;
  }
  if (back.chars != art.chars || back.attrs != art.attrs) {
    error = "decodes to other cells";
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool show = !args.empty() && args[0] == "--show";
  if (show ? args.size() < 2 : args.size() < 4)
    return Fail("usage: pupack OUT.cpp OUT.h ITEMS.h ART.txt...  |  pupack --show ART.txt...");
  const size_t first = show ? 1 : 3;

  std::vector<PupArt> arts;
  std::vector<std::vector<uint8_t>> packed;
  for (size_t i = first; i < args.size(); i++) {
    PupArt art;
    std::string error;
    if (!ReadPupArt(args[i], art, error))
      return Fail(error);
    if (!IsIdentifier(art.name))
      return Fail(args[i] + ": \"" + art.name + "\" cannot name a C++ object");
    for (const PupArt &a : arts) {
      if (a.name == art.name)
        return Fail(args[i] + ": a second image named " + art.name);
      for (const PupTable &t : a.tables)
        for (const PupTable &u : art.tables)
          if (t.name == u.name)
            return Fail(args[i] + ": " + u.name + " names items of " + a.name + " too");
    }
    std::vector<uint8_t> data = PackPup(art);
    // The packer must agree with the program: decode what it made with the
    // program's own decoder.
    if (!RoundTrip(data, art, error))
      return Fail(args[i] + ": packed stream " + error);
    arts.push_back(art);
    packed.push_back(data);
  }

  if (show) {
    for (size_t i = 0; i < arts.size(); i++)
      Show(arts[i], packed[i].size());
    return 0;
  }

  std::string h = "// The popup images, packed by pupack from data/images; do not edit.\n"
                  "#pragma once\n\n#include \"ui/pup.h\"\n\n";
  std::string cpp = "// The popup images, packed by pupack from data/images; do not edit.\n"
                    "#include \"ui/images.h\"\n\nnamespace {\n";
  std::string table = "const Pup *const kAllPups[] = {";
  std::string names = "const char *const kAllPupNames[] = {";
  for (size_t i = 0; i < arts.size(); i++) {
    const std::string &n = arts[i].name;
    h += "extern const Pup " + n + ";\n";
    cpp += "\n// " + n + ": " + std::to_string(arts[i].width) + "x" + std::to_string(arts[i].height) + " at " +
           std::to_string(arts[i].x) + "," + std::to_string(arts[i].y) + "\nconst uint8_t " + n + "_bytes[] = {" +
           ByteArray(packed[i]) + "\n};\n";
    table += (i ? ", &" : "&") + n;
    names += (i ? ", \"" : "\"") + n + "\"";
  }
  h += "\n// Every image, for tests and tools.\nextern const Pup *const kAllPups[];\n"
       "extern const char *const kAllPupNames[];\nextern const int kNumPups;\n";
  cpp += "\n} // namespace\n\n";
  for (const PupArt &a : arts)
    cpp += "const Pup " + a.name + " = {" + a.name + "_bytes, sizeof " + a.name + "_bytes};\n";
  cpp += "\n" + table + "};\n" + names + "};\nconst int kNumPups = " + std::to_string(arts.size()) + ";\n";

  for (const auto &[path, text] :
       {std::pair{args[0], cpp}, std::pair{args[1], h}, std::pair{args[2], ItemTables(arts)}}) {
    std::ofstream out(path, std::ios::binary);
    if (!(out << text) || !out.flush())
      return Fail(path + ": cannot be written");
  }
  return 0;
}
