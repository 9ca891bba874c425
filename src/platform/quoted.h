// Names and values from outside as the messages show them.
#pragma once

#include <cstddef>

// Past this many bytes a shown text is cut, with a mark.
inline constexpr size_t kShownMax = 160;

// `text` in double quotes, each control byte as '?', cut (on a character's
// start) with "…" past kShownMax bytes.  Allocates nothing: a save's note
// is made while the program runs.
struct Shown {
  explicit Shown(const char *text);
  char text[kShownMax + sizeof "\"…\""];
};
