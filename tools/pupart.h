// Popup image text art: reading the art files and packing cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One item marked in an image's items layer, in screen cells.
struct PupItem {
  int x, y, w;
  int left = -1, right = -1; // a menu item's neighbours on its row, by index
  bool field = false;        // a menu item whose cells the dialog fills
  int value = 0;             // a radio's
};

// The items of one name: a menu's bars and fields, a radio group, one field
// or a row of fields.  Items are in the order the eye reads a form: block
// by block from the top, where a block is a run of rows that hold items of
// the table, and inside a block column by column.
struct PupTable {
  enum Kind { kMenu, kRadios, kField, kFields } kind;
  std::string name;
  std::vector<PupItem> items;
};

// One image as cells: characters and attributes, row by row; and the
// tables of the items over it.
struct PupArt {
  std::string name;
  int x = -1, y = -1, width = 0, height = 0;
  std::vector<uint8_t> chars, attrs;
  std::vector<PupTable> tables;
};

// True when `s` can name a C++ object.
bool IsIdentifier(const std::string &s);

// The attribute a colour letter stands for when a file does not redefine it,
// or -1 for a letter with no built-in role.
int PupRoleAttr(char32_t letter);

// Parses the text of one art file.  `name` is the image's name (the file's
// stem); `where` names the file in messages.  On failure gives false and a
// message "where:line: what".
bool ParsePupArt(const std::string &text, const std::string &name, const std::string &where, PupArt &art,
                 std::string &error);
// Reads and parses data/images/<name>.txt style files; the name is the stem.
bool ReadPupArt(const std::string &path, PupArt &art, std::string &error);

// The 9-byte header, the pad byte where the stream needs one, and the
// shortest cell stream that gives exactly the art's cells.
std::vector<uint8_t> PackPup(const PupArt &art);
