// What the start-up asks and learns of the terminal: terminals that take
// the questions they do not know their own way still get the page drawn,
// and BS is the key the terminal's settings say it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "kit/modelterm.h"
#include "platform/platform.h"
#include "kit/ptyprogram.h"

namespace modelterm {
namespace {

// A menu like the main one over the shaded background: the bar on row
// 12 + i, its focus on its first cell, as the menu engine leaves them.
void DrawMenu(int i) {
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) {
      uint8_t *c = textpage + (y * 80 + x) * 2;
      const bool menu = y >= 10 && y < 20 && x >= 20 && x < 60;
      c[0] = y == 0 || y == 24 ? ' ' : menu ? 'a' + (y - 10) : 177;
      c[1] = y == 0 || y == 24 ? 0x70 : !menu ? 0x17 : y == 12 + i ? 0x7F : 0x1F;
    }
  std::memcpy(textpage + 2, "S\x70" "e\x70" "t\x70" "u\x70" "p\x70", 10);
  SetFocus(20, 12 + i);
}

TEST(TerminalStartup, TerminalsThatMisreadTheQuestionsStillShowThePage) {
  const struct {
    const char *term;
    ModelTerm::Quirk quirk;
    const char *answer; // to the device attributes
  } cases[] = {
      {"st-256color", ModelTerm::Quirk::RestoreOnU, "\x1b[?6c"},
      {"st-256color", ModelTerm::Quirk::Home, "\x1b[?6c"},
      {"xterm-256color", ModelTerm::Quirk::RestoreOnU, "\x1b[?62;22c"},
      {"xterm-256color", ModelTerm::Quirk::PrintsFinal, "\x1b[?62;22c"},
  };
  // Of this run alone: another suite may run beside it (a package build).
  const std::string pageFile = testing::TempDir() + "gorx-startup-page." + std::to_string(getpid());
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.term) + " quirk " + std::to_string(static_cast<int>(c.quirk)));
    PtyProgram p;
    p.Run(c.term, c.answer, [pageFile] {
      for (int i = 0; i < 3; i++) {
        DrawMenu(i);
        if (i == 2) {
          std::ofstream(pageFile, std::ios::binary).write(reinterpret_cast<const char *>(textpage), 4000);
          Report("moved");
        }
        bioskey(KB_READ); // shows the page, then waits
      }
      return 0;
    });
    p.Idle(100);
    p.Send("\x1b[B");
    p.Idle(100);
    p.Send("\x1b[B");
    ASSERT_EQ(p.Await("moved"), "");
    p.Idle(200);
    std::ifstream f(pageFile, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(page.size(), 4000u);

    const TermCaps caps = CapsFor(c.term);
    ModelTerm t(80, 25, caps.am, caps.xenl, caps.bce);
    t.quirk = c.quirk;
    t.Feed(p.out.data(), p.out.size());
    if (c.quirk == ModelTerm::Quirk::PrintsFinal)
      t.unknown.clear(); // the printed finals are its own doing
    const ColourDepth depth = ChooseColours(caps, nullptr, nullptr, Multiplexer::None);
    EXPECT_TRUE(Shows(t, caps, true, reinterpret_cast<const uint8_t *>(page.data()), 0, 0, depth));
    p.Send("x");
    ASSERT_TRUE(p.End());
  }
  std::remove(pageFile.c_str());
}

// BS is Backspace only where the terminal's Backspace does not send DEL:
// by its erase character, or terminfo's kbs where it has none.
TEST(TerminalStartup, BackspaceOrCtrlHByWhatTheTerminalsBackspaceSends) {
  const struct {
    const char *term;
    cc_t erase;
    const char *word; // of BS
  } cases[] = {
      {"xterm-256color", 0x7F, "2308"}, // Ctrl+H
      {"vt100", 0x7F, "2308"},
      {"xterm-256color", 0x08, "0e08"}, // Backspace
      {"xterm-256color", 0, "2308"},    // kbs=^?
      {"vt100", 0, "0e08"},             // kbs=^H
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.term) + " erase " + std::to_string(c.erase));
    PtyProgram p;
    p.erase = c.erase;
    p.Run(c.term, "\x1b[?62;22c", [] {
      Report("key %04x", bioskey(KB_READ));
      return 0;
    });
    p.Send("\x08");
    EXPECT_EQ(p.Await("key"), c.word);
    ASSERT_TRUE(p.End());
  }
}

} // namespace
} // namespace modelterm
