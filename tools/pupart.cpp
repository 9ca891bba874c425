// Popup image text art: the art file reader and the packer.
#include "pupart.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/cp437.h"

namespace {

// ParsePupArt refuses an image that passes these limits, which also keeps its place and size small
// enough for the single header bytes PackPup gives them.
constexpr int kCols = 80, kRows = 25;
// Stored low byte first at the head of each packed image: 1002 is 0x03EA, so the bytes are EA 03.
constexpr int16_t kPupId = 1002;

// One built-in colour letter. ParsePupArt copies these into its own map for each file, while
// PupRoleAttr searches them directly.
struct Role {
  char32_t letter;
  uint8_t attr;
};

// The colour roles of the images; a file adds its own letters with "attr".
constexpr Role kRoles[] = {
    {U'F', 0x1B}, // frame lines, separators, blank background, "=" of key lines
    {U'T', 0x1F}, // item texts, radio labels, explanations in key lines
    {U'K', 0x1A}, // key names, captions set into separators
    {U'B', 0x71}, // title bar
    {U'G', 0x19}, // inner group frames
    {U'E', 0x0F}, // editable fields
    {U'M', 0x1C}, // warning message
    {U'R', 0x14}, // red caption
    {U'L', 0x17}, // light grey on blue: message text, the background shade
    {U'S', 0x78}, // the summary
    {U'N', 0x70}, // black on light grey
    {U'P', 0x77}, // light grey on light grey
    {U'W', 0x7F}, // white on light grey
};

std::string Hex2(int v) {
  // Only the low eight bits of v count, so a caller splits a wider number into bytes first.
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[(v >> 4) & 15], digits[v & 15]};
}

std::string Utf8(char32_t u) {
  // Four bytes hold the longest UTF-8 sequence. No terminating zero is relied on, so the length
  // goes to the string explicitly.
  char buf[4];
  int n = Utf8Encode(u, buf);
  return std::string(buf, static_cast<size_t>(n));
}

std::string Describe(char32_t u) {
  // The code is printed as two bytes of two digits each, so ▒ gives 25 and 92, shown as U+2592.
  std::ostringstream s;
  s << "'" << Utf8(u) << "' (U+" << Hex2(static_cast<int>(u >> 8)) << Hex2(static_cast<int>(u & 0xFF)) << ")";
  return s.str();
}

// Decodes one line of UTF-8; gives false on a malformed sequence.
bool DecodeUtf8(const std::string &line, std::u32string &out) {
  out.clear();
  const auto *p = reinterpret_cast<const uint8_t *>(line.data());
  for (size_t i = 0; i < line.size();) {
    const Utf8Char c = Utf8Decode(p + i, line.size() - i);
    // A size of 0 must fail as well, or i would stand still and the loop would not end.
    if (c.bad || c.size == 0)
      return false;
    out.push_back(c.code);
    i += c.size;
  }
  return true;
}

std::vector<std::string> Words(const std::u32string &line) {
  // Runs of blanks add no empty words, so each word has at least one character. ParsePupArt
  // depends on that when it looks at w[0][0].
  std::vector<std::string> words;
  std::string cur;
  for (char32_t u : line) {
    if (u == U' ' || u == U'\t') {
      if (!cur.empty())
        words.push_back(cur);
      cur.clear();
    } else {
      cur += Utf8(u);
    }
  }
  if (!cur.empty())
    words.push_back(cur);
  return words;
}

bool ParseInt(const std::string &s, int base, int &v) {
  if (s.empty())
    return false;
  char *end = nullptr;
  // strtol stops at the first character it cannot use, so anything left at end, as in "12x", makes
  // the word no number. On failure v keeps its old value.
  long n = std::strtol(s.c_str(), &end, base);
  if (*end != 0 || n < INT_MIN || n > INT_MAX)
    return false;
  v = static_cast<int>(n);
  return true;
}

// A row of a block: the text between the first and the last '|'.
bool BlockRow(const std::u32string &line, std::u32string &row) {
  // Blanks after the closing bar are dropped, but those inside the bars are cells and stay. A lone
  // '|' is refused because one bar cannot both open and close a row, while "||" gives an empty
  // row.
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == U' ' || line[end - 1] == U'\t'))
    end--;
  if (end < 2 || line[0] != U'|' || line[end - 1] != U'|')
    return false;
  row = line.substr(1, end - 2);
  return true;
}

// A line that names the items of a letter of the items layer; the menu's
// bars ('=') and fields ('_') share one table.
struct Declaration {
  PupTable::Kind kind;
  std::string name;
  char32_t letter; // '=' for the menu
  // Filled for radios alone, in the order written on the line; empty for the other kinds.
  std::vector<int> values;
  // Where the declaration stands in the art file, so that a wrong number of marks is reported
  // there.
  int line;
};

// Puts the items in reading order (see PupTable) and links a menu's items
// to their neighbours on the same row.
void Order(PupTable &table) {
  std::vector<PupItem> &items = table.items;
  // The screen rows on which this table has an item. Marks of other tables do not count, so they
  // neither join nor split its blocks.
  std::set<int> rows;
  for (const PupItem &i : items)
    rows.insert(i.y);
  // Climbs from row y while the row above also holds an item. With items on rows 3, 4, 5 and 9,
  // row 5 gives 3 and row 9 gives 9, so all rows of one block share a key.
  auto blockTop = [&](int y) {
    while (rows.count(y - 1))
      y--;
    return y;
  };
  // Block first, then column, then row: items at 2,3 and 20,3 and 2,4 come out as 2,3 then 2,4
  // then 20,3.
  std::sort(items.begin(), items.end(), [&](const PupItem &a, const PupItem &b) {
    return std::tuple(blockTop(a.y), a.x, a.y) < std::tuple(blockTop(b.y), b.x, b.y);
  });
  if (table.kind != PupTable::kMenu)
    return;
  // Inside a block a row's items now follow one another from left to right.
  for (size_t i = 0; i < items.size(); i++)
    for (size_t j = i + 1; j < items.size(); j++)
      if (items[j].y == items[i].y) {
        // The first later item on the same row is the nearest to the right, so the search stops
        // there and both ends of the link are set. Items at the ends of a row keep the -1 that
        // MarkItems gave them.
        items[i].right = static_cast<int>(j);
        items[j].left = static_cast<int>(i);
        break;
      }
}

bool IsLetter(const std::string &s) {
  return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// Reads a line that names a letter's items: "menu NAME", "radios L NAME
// VALUE...", "field L NAME" or "fields L NAME".  Gives false when the line
// is none of these, else true and what is wrong with it, if anything.
bool ReadDeclaration(const std::vector<std::string> &w, int line, Declaration &d, std::string &what) {
  // The caller passes at least one word and an empty what, since text in what is how this function
  // tells itself and the caller that the line is faulty.
  static const std::pair<const char *, PupTable::Kind> kinds[] = {{"menu", PupTable::kMenu},
                                                                  {"radios", PupTable::kRadios},
                                                                  {"field", PupTable::kField},
                                                                  {"fields", PupTable::kFields}};
  const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto &k) { return w[0] == k.first; });
  if (kind == std::end(kinds))
    return false;
  const PupTable::Kind k = kind->second;
  const size_t named = k == PupTable::kMenu ? 1 : 2; // the word that names the table
  // Radios need at least one value, so four words or more; the other kinds take exactly the words
  // up to the name.
  const bool fits = k == PupTable::kRadios ? w.size() > 3 : w.size() == named + 1;
  if (!fits)
    what = k == PupTable::kMenu     ? "\"menu\" wants the name of the menu's items"
           : k == PupTable::kRadios ? "\"radios\" wants a letter, a name and the radios' values"
                                    : "\"" + w[0] + "\" wants a letter and a name";
  else if (named == 2 && !IsLetter(w[1]))
    what = "\"" + w[1] + "\" is no letter";
  else if (!IsIdentifier(w[named]))
    what = "\"" + w[named] + "\" cannot name a C++ object";
  if (!what.empty())
    return true;
  // Every table needs a letter to be looked up by, so a menu, which has none on its line, gets
  // '='.
  d = Declaration{k, w[named], named == 2 ? static_cast<char32_t>(w[1][0]) : U'=', {}, line};
  // Only a "radios" line has words left after the name, so for the other kinds this loop does not
  // run.
  for (size_t i = named + 1; i < w.size(); i++) {
    int v;
    if (!ParseInt(w[i], 10, v) || v < INT16_MIN || v > INT16_MAX) {
      what = "\"" + w[i] + "\" is no value";
      return true;
    }
    d.values.push_back(v);
  }
  return true;
}

// The items of the items layer: each run of one mark on a row is an item of
// the table its mark names.  On failure gives false, the line and what is
// wrong.
bool MarkItems(const std::vector<std::u32string> &rows, const std::vector<int> &lines,
               const std::vector<Declaration> &declarations, PupArt &art, int &line, std::string &what) {
  // tables[i] belongs to declarations[i] throughout. A table is made even for a letter that is
  // never marked, so the second pass can report it as empty.
  std::vector<PupTable> tables;
  for (const Declaration &d : declarations)
    tables.push_back({d.kind, d.name, {}});
  for (size_t r = 0; r < rows.size(); r++)
    for (size_t c = 0, end; c < rows[r].size(); c = end) {
      const char32_t mark = rows[r][c];
      // Measures the run from c, and the outer loop goes on at its end. Since only equal marks
      // join, "==__" is two items side by side, and two neighbouring items with the same mark need
      // a blank between them.
      for (end = c + 1; end < rows[r].size() && rows[r][end] == mark;)
        end++;
      if (mark == U' ')
        continue;
      // Both menu marks lead to the one declaration with the letter '='; the difference survives
      // only in the item's last member.
      const char32_t letter = mark == U'_' ? U'=' : mark;
      const auto d = std::find_if(declarations.begin(), declarations.end(),
                                  [&](const Declaration &x) { return x.letter == letter; });
      // Set before the checks, because the caller reads line only when this function fails.
      line = lines[r];
      const std::string cell = "cell " + std::to_string(c + 1) + ": ";
      if (d == declarations.end()) {
        what = cell + Describe(mark) +
               (letter == U'=' ? " marks the menu, but no \"menu\" line names it"
                               : " is no letter of a \"radios\" or \"field\" line");
        return false;
      }
      if (d->kind == PupTable::kRadios && end - c > 1) {
        what = cell + "a radio is one cell";
        return false;
      }
      // Cells become screen positions by adding the image's corner. With "at 24 5" and the first
      // row "=== p fff", the bar lies at 24,5 with width 3, the radio at 28,5 and the field at
      // 30,5 with width 3.
      tables[static_cast<size_t>(d - declarations.begin())].items.push_back(
          {art.x + static_cast<int>(c), art.y + static_cast<int>(r), static_cast<int>(end - c), -1, -1, mark == U'_'});
    }
  for (size_t i = 0; i < tables.size(); i++) {
    const Declaration &d = declarations[i];
    PupTable &t = tables[i];
    // From here a fault concerns a whole table rather than a cell, so the declaration's line is
    // blamed.
    line = d.line;
    const std::string n = std::to_string(t.items.size());
    if (t.items.empty())
      what = "no cells are marked " + Describe(d.letter);
    else if (d.kind == PupTable::kField && t.items.size() != 1)
      what = "\"field\" is one run of cells; " + Describe(d.letter) + " marks " + n;
    else if (d.kind == PupTable::kRadios && t.items.size() != d.values.size())
      what = std::to_string(d.values.size()) + " values for " + n + " radios";
    if (!what.empty())
      return false;
    // Sorting must come before the values are handed out: they follow the reading order of the
    // radios, not the row by row order in which the marks were found. The count check above keeps
    // k within the items.
    Order(t);
    for (size_t k = 0; k < d.values.size(); k++)
      t.items[k].value = d.values[k];
  }
  // Stored only once each table has passed, so a failure leaves art without tables.
  art.tables = tables;
  return true;
}

} // namespace

bool IsIdentifier(const std::string &s) {
  // The letters are compared as ASCII ranges, so an accented letter is refused whatever the
  // locale.
  if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
    return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

int PupRoleAttr(char32_t letter) {
  // Knows only the built-in letters, not those a file adds with "attr". The int result leaves -1
  // free to mean no such letter.
  for (const Role &r : kRoles)
    if (r.letter == letter)
      return r.attr;
  return -1;
}

bool ParsePupArt(const std::string &text, const std::string &name, const std::string &where, PupArt &art,
                 std::string &error) {
  // The lines are first gathered with their numbers, and the cells are translated only after the
  // last one. So a "byte" or "attr" line also works below the blocks that use it, and "at" may
  // follow the items.
  art = PupArt{};
  art.name = name;
  std::map<char32_t, uint8_t> bytes, letters;
  // Seeding the map with the built-in roles lets an "attr" line replace one of them for this file
  // alone.
  for (const Role &r : kRoles)
    letters[r.letter] = r.attr;
  std::vector<std::u32string> artRows, colourRows, itemRows;
  std::vector<int> artLines, colourLines, itemLines;
  std::vector<Declaration> declarations;
  // A negative width means that no "size" line was seen, and the check is skipped.
  int sizeW = -1, sizeH = -1;

  std::vector<std::string> lines;
  {
    // Empty lines are kept so that indexes match line numbers. Dropping '\r' accepts files with
    // CRLF endings, and a last line without a newline still counts.
    std::string cur;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else if (c != '\r') {
        cur += c;
      }
    }
    if (!cur.empty())
      lines.push_back(cur);
  }

  // Returns false so that a caller can report and leave in one statement.
  auto fail = [&](int line, const std::string &what) {
    error = where + ":" + std::to_string(line) + ": " + what;
    return false;
  };

  // The block that rows are added to at the moment.
  enum { kNone, kArt, kColours, kItems } block = kNone;
  bool seenArt = false, seenColours = false, seenItems = false;
  for (size_t n = 0; n < lines.size(); n++) {
    const int lineNo = static_cast<int>(n) + 1;
    std::u32string line;
    if (!DecodeUtf8(lines[n], line))
      return fail(lineNo, "not valid UTF-8");
    std::u32string row;
    // Rows are taken before any word is looked at, so their cells can hold '#' or a keyword
    // without being read as a comment or a command.
    if (block != kNone && !line.empty() && line[0] == U'|') {
      if (!BlockRow(line, row))
        return fail(lineNo, "a row must start and end with '|'");
      (block == kArt ? artRows : block == kColours ? colourRows : itemRows).push_back(row);
      (block == kArt ? artLines : block == kColours ? colourLines : itemLines).push_back(lineNo);
      continue;
    }
    // Any line that is not a row closes the block, even an empty one or a comment. A row after
    // such a gap ends up as an unknown line and stops the build.
    block = kNone;
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#')
      continue;
    Declaration d;
    std::string what;
    if (ReadDeclaration(w, lineNo, d, what)) {
      if (!what.empty())
        return fail(lineNo, what);
      // Letters must be unique because MarkItems finds a table by its letter, and names because
      // they become C++ objects. A second "menu" line clashes through the shared '='.
      for (const Declaration &e : declarations)
        if (e.letter == d.letter || e.name == d.name)
          return fail(lineNo, e.letter == d.letter ? "a second line for " + Describe(d.letter) : "a second " + d.name);
      declarations.push_back(d);
    } else if (w[0] == "at" && w.size() == 3) {
      if (!ParseInt(w[1], 10, art.x) || !ParseInt(w[2], 10, art.y))
        return fail(lineNo, "\"at\" wants a column and a row");
    } else if (w[0] == "size" && w.size() == 3) {
      if (!ParseInt(w[1], 10, sizeW) || !ParseInt(w[2], 10, sizeH))
        return fail(lineNo, "\"size\" wants a width and a height");
    } else if ((w[0] == "byte" || w[0] == "attr") && w.size() == 3) {
      // The word came out of a line that was already decoded, so this cannot fail, and only the
      // number of characters needs a check.
      std::u32string glyph;
      DecodeUtf8(w[1], glyph);
      int v;
      if (glyph.size() != 1 || w[2].size() != 2 || !ParseInt(w[2], 16, v))
        return fail(lineNo, "\"" + w[0] + "\" wants one character and two hex digits");
      if (glyph[0] == U'|')
        return fail(lineNo, "'|' cannot stand for anything: it closes the rows");
      (w[0] == "byte" ? bytes : letters)[glyph[0]] = static_cast<uint8_t>(v);
    } else if (w[0] == "art" && w.size() == 1) {
      if (seenArt)
        return fail(lineNo, "a second \"art\" block");
      block = kArt;
      seenArt = true;
    } else if (w[0] == "colours" && w.size() == 1) {
      if (seenColours)
        return fail(lineNo, "a second \"colours\" block");
      block = kColours;
      seenColours = true;
    } else if (w[0] == "items" && w.size() == 1) {
      if (seenItems)
        return fail(lineNo, "a second \"items\" block");
      block = kItems;
      seenItems = true;
    } else {
      return fail(lineNo, "unknown line; expected at, size, byte, attr, art, colours, items, menu, radios or field");
    }
  }

  // Faults that belong to no single line are reported at the end of the file.
  const int last = static_cast<int>(lines.size());
  if (art.x < 0 || art.y < 0)
    return fail(last, "no \"at\" line with a column and a row of 0 or more");
  if (artRows.empty())
    return fail(last, "no \"art\" block");
  art.height = static_cast<int>(artRows.size());
  // The first row sets the width that the other art rows, the colours and the items are measured
  // against.
  art.width = static_cast<int>(artRows[0].size());
  if (art.width == 0)
    return fail(artLines[0], "an empty art row");
  if (sizeW >= 0 && (sizeW != art.width || sizeH != art.height))
    return fail(last, "the art is " + std::to_string(art.width) + "x" + std::to_string(art.height) +
                          ", \"size\" says " + std::to_string(sizeW) + "x" + std::to_string(sizeH));
  // An image may touch the edge: 32 columns from column 48 end exactly at 80, from column 49 they
  // do not fit.
  if (art.x + art.width > kCols || art.y + art.height > kRows)
    return fail(last, std::to_string(art.width) + "x" + std::to_string(art.height) + " at " + std::to_string(art.x) +
                          "," + std::to_string(art.y) + " leaves the 80x25 screen");
  if (colourRows.size() != artRows.size())
    return fail(last,
                std::to_string(artRows.size()) + " art rows but " + std::to_string(colourRows.size()) + " colour rows");

  for (int r = 0; r < art.height; r++) {
    if (static_cast<int>(artRows[static_cast<size_t>(r)].size()) != art.width)
      return fail(artLines[static_cast<size_t>(r)], "art row is " +
                                                        std::to_string(artRows[static_cast<size_t>(r)].size()) +
                                                        " cells, the first is " + std::to_string(art.width));
    if (static_cast<int>(colourRows[static_cast<size_t>(r)].size()) != art.width)
      return fail(colourLines[static_cast<size_t>(r)], "colour row is " +
                                                           std::to_string(colourRows[static_cast<size_t>(r)].size()) +
                                                           " cells, the art is " + std::to_string(art.width));
    for (int c = 0; c < art.width; c++) {
      // The row counts were compared above, so r is valid in both lists, and both widths were
      // checked just now, so c is too.
      char32_t g = artRows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // A "byte" line wins over the code page, which is how a glyph can stand for a byte it does
      // not normally draw. The count test keeps the lookup from adding an entry.
      int b = bytes.count(g) ? bytes[g] : Cp437FromUnicode(g);
      if (b < 0)
        return fail(artLines[static_cast<size_t>(r)],
                    "cell " + std::to_string(c + 1) + ": " + Describe(g) + " has no code page 437 byte");
      char32_t l = colourRows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (!letters.count(l))
        return fail(colourLines[static_cast<size_t>(r)],
                    "cell " + std::to_string(c + 1) + ": " + Describe(l) + " is no colour letter");
      // Cells are stored row by row, so cell c of row r is at r * width + c, as Show and PackPup
      // expect.
      art.chars.push_back(static_cast<uint8_t>(b));
      art.attrs.push_back(letters[l]);
    }
  }

  // Either an "items" block or a declaration makes the layer compulsory. A declaration without the
  // block then fails on the row count, with 0 item rows.
  if (!seenItems && declarations.empty())
    return true;
  if (itemRows.size() != artRows.size())
    return fail(last,
                std::to_string(artRows.size()) + " art rows but " + std::to_string(itemRows.size()) + " item rows");
  for (size_t r = 0; r < itemRows.size(); r++)
    if (static_cast<int>(itemRows[r].size()) != art.width)
      return fail(itemLines[r], "item row is " + std::to_string(itemRows[r].size()) + " cells, the art is " +
                                    std::to_string(art.width));
  // MarkItems sets both before it returns false; after a success neither is read.
  int line;
  std::string what;
  return MarkItems(itemRows, itemLines, declarations, art, line, what) || fail(line, what);
}

bool ReadPupArt(const std::string &path, PupArt &art, std::string &error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Without a '/' find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole path.
  // The name ends at the first dot, so data/images/foo.txt gives foo.
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  return ParsePupArt(text.str(), stem, path, art, error);
}

// ---- packing ---------------------------------------------------------------

// The decoder's state after a cell: 0 after a literal, 1 inside a string of
// plain characters, 2 after a run or inside per-character attributes.  The
// current attribute is always that of the cell just placed, so the state
// alone says what the next cell may cost.
std::vector<uint8_t> PackPup(const PupArt &art) {
  // Finds the shortest stream as a cheapest path: dp[i][s] holds the fewest bytes that encode the
  // first i cells and leave the decoder in state s. Links back to the previous step then give the
  // operations to write.
  const int n = art.width * art.height;
  const auto &ch = art.chars;
  const auto &at = art.attrs;
  // Half of INT_MAX, so that adding the cost of a step to it could not overflow.
  constexpr int kInf = INT_MAX / 2;
  // kPlain is one character byte, kAttr a character with its attribute, kLiteral the same behind a
  // 0x00, and kRun a repeated cell in five bytes.
  enum Op : uint8_t { kPlain, kAttr, kLiteral, kRun };
  struct Step {
    int cost = kInf;
    int from = -1; // previous position
    int8_t fromState = -1;
    Op op = kPlain;
  };
  std::vector<std::array<Step, 3>> dp(static_cast<size_t>(n) + 1);
  // Nothing is placed yet and no string is open, so only state 0 is reachable at the start.
  dp[0][0].cost = 0;

  // Cells equal to cell i from i on.
  std::vector<int> same(static_cast<size_t>(n) + 1, 0);
  // Goes from right to left so that each cell can extend the count of the next: cells A A A B give
  // 3 2 1 1.
  for (int i = n - 1; i >= 0; i--)
    same[static_cast<size_t>(i)] = (i + 1 < n && ch[static_cast<size_t>(i)] == ch[static_cast<size_t>(i) + 1] &&
                                    at[static_cast<size_t>(i)] == at[static_cast<size_t>(i) + 1])
                                       ? same[static_cast<size_t>(i) + 1] + 1
                                       : 1;

  // Each step leads to a later position, so dp[i] is final when the main loop reaches i. On equal
  // cost the step found first stays.
  auto relax = [&](int to, int state, int cost, int from, int fromState, Op op) {
    Step &s = dp[static_cast<size_t>(to)][static_cast<size_t>(state)];
    if (cost < s.cost)
      s = Step{cost, from, static_cast<int8_t>(fromState), op};
  };

  for (int i = 0; i < n; i++) {
    const uint8_t c = ch[static_cast<size_t>(i)], a = at[static_cast<size_t>(i)];
    // In a string 0x00 ends it and 0xFF opens a run, so these two characters can only be placed by
    // a literal or a run.
    const bool plainable = c != 0x00 && c != 0xFF;
    // A run costs five bytes from any state, so it need only be tried from the cheapest one.
    int best = kInf, bestState = 0;
    for (int s = 0; s < 3; s++) {
      int cost = dp[static_cast<size_t>(i)][static_cast<size_t>(s)].cost;
      if (cost >= kInf)
        continue;
      if (cost < best) {
        best = cost;
        bestState = s;
      }
      // Plain characters need a current attribute, which the start lacks.
      if (plainable && s != 2 && i > 0 && at[static_cast<size_t>(i) - 1] == a)
        relax(i + 1, 1, cost + 1, i, s, kPlain);
      if (plainable && s != 0) // a string first switches with 0x00
        relax(i + 1, 2, cost + (s == 1 ? 3 : 2), i, s, kAttr);
      // A literal can hold any character from any state, so there is a way through every image.
      // Inside a string it costs one byte more, for the 0x00 that ends the string.
      relax(i + 1, 0, cost + (s == 1 ? 4 : 3), i, s, kLiteral);
    }
    // A run of byte 0 cannot open the stream: its second byte would be 0,
    // which asks for a pad, and a padded stream must open with a literal.
    if (best < kInf && !(i == 0 && c == 0x00))
      for (int k = 1; k <= same[static_cast<size_t>(i)]; k++)
        relax(i + k, 2, best + 5, i, bestState, kRun);
  }

  // The image may end in any state. Three equal plain cells cost 5 bytes both as a literal with
  // two characters and as a run, and the lower state wins; with four it is 6 against 5, and the
  // run wins.
  int endState = 0;
  for (int s = 1; s < 3; s++)
    if (dp[static_cast<size_t>(n)][static_cast<size_t>(s)].cost <
        dp[static_cast<size_t>(n)][static_cast<size_t>(endState)].cost)
      endState = s;

  // One operation to write: its first cell, the decoder's state before it and the number of cells
  // it covers.
  struct Emit {
    int at, state;
    Op op;
    int count;
  };
  std::vector<Emit> ops;
  // Walks the links back from the end. Each from lies before its position, so the walk reaches 0,
  // and the operations come out last first.
  for (int pos = n, s = endState; pos > 0;) {
    const Step &st = dp[static_cast<size_t>(pos)][static_cast<size_t>(s)];
    ops.push_back({st.from, st.fromState, st.op, pos - st.from});
    pos = st.from;
    s = st.fromState;
  }
  std::reverse(ops.begin(), ops.end());

  std::vector<uint8_t> stream;
  for (const Emit &e : ops) {
    // The first cell speaks for the whole operation, since a run covers only equal cells.
    const uint8_t c = ch[static_cast<size_t>(e.at)], a = at[static_cast<size_t>(e.at)];
    // The bytes written here must match the costs given to relax above, or the chosen path would
    // no longer be the shortest.
    switch (e.op) {
    case kPlain: stream.push_back(c); break;
    case kAttr:
      if (e.state == 1)
        stream.push_back(0x00);
      stream.insert(stream.end(), {c, a});
      break;
    case kLiteral:
      if (e.state == 1)
        stream.push_back(0x00);
      stream.insert(stream.end(), {0x00, c, a});
      break;
    case kRun: {
      // Both count bytes are read as signed: 200 is 0x01 0xC8.
      auto lo = static_cast<int8_t>(e.count & 0xFF);
      // Undoes the borrow of a negative low byte: for 200, lo is -56 and hi is (200 + 56) / 256 =
      // 1, and 1 * 256 - 56 is 200 again. A full screen of 2000 cells gives hi 8.
      int hi = (e.count - lo) / 256;
      stream.insert(stream.end(), {0xFF, c, a, static_cast<uint8_t>(hi), static_cast<uint8_t>(lo)});
      break;
    }
    }
  }

  // Nine header bytes, so the stream starts at offset 9 unless a pad is put in between.
  std::vector<uint8_t> out = {static_cast<uint8_t>(kPupId & 0xFF),
                              static_cast<uint8_t>(kPupId >> 8),
                              static_cast<uint8_t>(art.width),
                              static_cast<uint8_t>(art.height),
                              static_cast<uint8_t>(art.x),
                              static_cast<uint8_t>(art.y),
                              0,
                              0,
                              0};
  // The decoder takes a 0 at offset 10 for the sign of a pad byte at 9.
  if (stream.size() > 1 && stream[1] == 0x00)
    out.push_back(0x00);
  // The stream opens with a literal or a run, as the other two operations are ruled out at cell 0.
  // With runs of byte 0 barred there, only a literal of byte 0 has a 0 second, and after the pad
  // its leading 0x00 lands at offset 10, where the decoder looks for it.
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}
