// The layers of src/ kept by their #include lines: each layer uses only the
// layers below it, modules include each other without a circle, and a dialog
// includes another dialog's header only where it opens that dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(GORX_SOURCE_DIR) / "src";

// Bottom to top; src/entry.cpp, the executable's main, sits above them all.
const std::vector<std::string> kLayers = {"platform", "state", "ui", "dialogs", "shell", "entry"};

// Which dialog opens which: the multiplayer chooser opens the network,
// modem and serial games and the macro editor; those three games open the
// level warp on F1; the sound-effects dialog opens the music dialog's I/O
// port list.
const std::set<std::pair<std::string, std::string>> kOpens = {
    {"dialogs/netplay", "dialogs/net"},    {"dialogs/netplay", "dialogs/modem"}, {"dialogs/netplay", "dialogs/serial"},
    {"dialogs/netplay", "dialogs/macros"}, {"dialogs/net", "dialogs/warp"},      {"dialogs/serial", "dialogs/warp"},
    {"dialogs/modem", "dialogs/warp"},     {"dialogs/sfx", "dialogs/music"},
};
// The one module that sees every dialog's records, to set them back for the
// tests; it opens none.
const std::string kDialogsReset = "dialogs/reset";

// A module is a header and its source: its path under src/ without the suffix.
std::string ModuleOf(const fs::path &file) {
  fs::path rel = fs::relative(file, kSrc);
  rel.replace_extension();
  return rel.generic_string();
}

int Rank(const std::string &module) {
  const std::string layer = module.substr(0, module.find('/'));
  for (size_t i = 0; i < kLayers.size(); i++)
    if (kLayers[i] == layer)
      return static_cast<int>(i);
  return -1;
}

struct Graph {
  std::map<std::string, std::set<std::string>> edges; // module -> modules it includes
  std::vector<std::string> problems;
};

// The header an include names: always by its path under src/, starting with
// its layer's folder, as each layer's include directory holds that layer
// alone; "" when it is none of ours.
fs::path Resolve(const std::string &name) {
  if (name.find("..") != std::string::npos || Rank(name) < 0 || !fs::exists(kSrc / name))
    return {};
  return fs::canonical(kSrc / name);
}

Graph Read() {
  Graph g;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto &entry : fs::recursive_directory_iterator(kSrc)) {
    const fs::path file = entry.path();
    if (file.extension() != ".h" && file.extension() != ".cpp")
      continue;
    const std::string module = ModuleOf(file);
    g.edges[module];
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, quoted))
        continue;
      const std::string name = m[1];
      if (name == "ui/images.h" || name == "ui/items.h") { // generated from data/images: the toolkit's pictures
        g.edges[module].insert(name.substr(0, name.size() - 2));
        continue;
      }
      const fs::path header = Resolve(name);
      if (header.empty()) {
        g.problems.push_back(module + " includes \"" + name + "\", which is no <layer>/<path> under src/");
        continue;
      }
      const std::string target = ModuleOf(header);
      if (target != module)
        g.edges[module].insert(target);
    }
  }
  return g;
}

// The circles of the graph, each as the path that closes it.
void FindCircles(const Graph &g, const std::string &at, std::vector<std::string> &path,
                 std::map<std::string, int> &state, std::vector<std::string> &circles) {
  state[at] = 1;
  path.push_back(at);
  for (const std::string &next : g.edges.at(at)) {
    if (!g.edges.count(next))
      continue;
    if (state[next] == 1) {
      std::string c;
      for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
        c += *it + " -> ";
      circles.push_back(c + next);
    } else if (state[next] == 0) {
      FindCircles(g, next, path, state, circles);
    }
  }
  path.pop_back();
  state[at] = 2;
}

TEST(Layers, EveryFileSitsInALayerAndEveryIncludeIsFound) {
  const Graph g = Read();
  for (const std::string &p : g.problems)
    ADD_FAILURE() << p;
  for (const auto &[module, targets] : g.edges)
    EXPECT_GE(Rank(module), 0) << module << " lies in no layer";
  // Two headers of one name, in whatever folders, make a newcomer open the
  // wrong one.
  std::map<std::string, std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(kSrc)) {
    if (entry.path().extension() != ".h")
      continue;
    const std::string module = ModuleOf(entry.path());
    const auto [at, fresh] = names.emplace(entry.path().filename().string(), module);
    EXPECT_TRUE(fresh) << entry.path().filename() << " is " << at->second << " and " << module;
  }
  // The picture of the program as the layers hold it.
  for (const char *m :
       {"platform/platform", "state/default", "ui/menu", "ui/registry", "dialogs/music", "shell/main", "entry"})
    EXPECT_TRUE(g.edges.count(m)) << m;
}

TEST(Layers, NothingIncludesALayerAboveIt) {
  const Graph g = Read();
  for (const auto &[module, targets] : g.edges)
    for (const std::string &t : targets)
      EXPECT_LE(Rank(t), Rank(module)) << module << " includes " << t << ", a layer above it";
}

TEST(Layers, NoModulesIncludeEachOtherInACircle) {
  const Graph g = Read();
  std::map<std::string, int> state;
  std::vector<std::string> path, circles;
  for (const auto &[module, targets] : g.edges)
    if (state[module] == 0)
      FindCircles(g, module, path, state, circles);
  for (const std::string &c : circles)
    ADD_FAILURE() << "circle: " << c;
}

TEST(Layers, ADialogIncludesAnotherOnlyWhereItOpensIt) {
  const Graph g = Read();
  for (const auto &[module, targets] : g.edges)
    for (const std::string &t : targets)
      if (module.rfind("dialogs/", 0) == 0 && t.rfind("dialogs/", 0) == 0 && module != kDialogsReset) {
        EXPECT_TRUE(kOpens.count({module, t})) << module << " includes " << t << " but does not open it";
      }
}

// The program above the machine sees two of its headers: the machine itself
// and the key words (whose constants come from the key table).
TEST(Layers, AboveThePlatformOnlyPlatformAndKeys) {
  const Graph g = Read();
  for (const auto &[module, targets] : g.edges)
    for (const std::string &t : targets)
      if (Rank(module) > 0 && module != "entry" && Rank(t) == 0) {
        EXPECT_TRUE(t == "platform/platform" || t == "platform/keys") << module << " includes " << t;
      }
}

// Only the machine knows it runs on Linux.
TEST(Layers, OnlyThePlatformIncludesTheSystemsHeaders) {
  const std::regex system(
      R"(^\s*#\s*include\s*<(unistd\.h|fcntl\.h|poll\.h|signal\.h|termios\.h|term\.h|curses\.h|ncurses\.h|dirent\.h|sys/[^>]+|linux/[^>]+)>)");
  for (const auto &entry : fs::recursive_directory_iterator(kSrc)) {
    const fs::path file = entry.path();
    if (!entry.is_regular_file() || Rank(ModuleOf(file)) == 0)
      continue;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      EXPECT_FALSE(std::regex_search(line, system)) << ModuleOf(file) << ": " << line;
  }
}

} // namespace
