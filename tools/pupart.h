// Popup image text art: reading the art files and packing cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One image as cells: characters and attributes, row by row.
struct PupArt {
  std::string name;
  int x = -1, y = -1, width = 0, height = 0;
  std::vector<uint8_t> chars, attrs;
};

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
