// The music and sound-effects dialogs, from the main screen.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/music.h"
#include "dialogs/sfx.h"
#include "kit/cases.h"
#include "kit/dialog_fixture.h"
#include "ui/summary.h"

namespace {

// A run of a dialog: the device record it opens on, the effect count, the
// keys.
struct SoundRun {
  // The case loops copy this into setup.m for music or setup.d for effects; the other record is
  // left alone.
  DMXCARD before;
  Keys keys;
  // The music cases never read this. In the effects cases it decides the row on which the count
  // list opens.
  int numdig = 3;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; a failing case then prints a readable line instead of raw bytes.
void PrintTo(const SoundRun &r, std::ostream *os) {
  *os << "device " << r.before.card << ", " << r.keys.size() << " keys, count " << r.numdig;
}

// How it ended: returned `result` with the record as `record` (card, port,
// MIDI port, IRQ, DMA; and the effect count for the effects dialog), or
// still waiting (-99) with the bar where `lit` says.
struct Outcome {
  int result;
  std::vector<int> record;
  std::string lit;
  // All three members are compared, so a case that expects to be left waiting must give an empty
  // record, and one that expects a return must give an empty lit.
  bool operator==(const Outcome &) const = default;
};
void PrintTo(const Outcome &o, std::ostream *os) {
  if (o.result == -99)
    *os << "waiting, lit: " << o.lit;
  else
    *os << "returned " << o.result << " with " << ::testing::PrintToString(o.record) << " " << o.lit;
}

class Sound : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    SaveScreen(); // the main screen the summary lives on
    // The record starts zeroed, so tests that set no count of their own get 3 here.
    setup.numdig = 3;
  }
  DMXINFO setup{}; // the record the dialogs edit
  // Assigned only when a dialog returns. It is not reset between the cases of one test, so after a
  // dry run it may still hold the value of an earlier case.
  int result = -99;
  End Music() {
    return Call([&] { result = SetupMusic(setup); });
  }
  End Fx() {
    return Call([&] { result = SetupFX(setup); });
  }
  // How a run ended; `record` reads the record once the dialog returned.
  Outcome Ended(End e, const std::function<std::vector<int>()> &record) {
    // The keys ran out while the dialog was still waiting. The literal -99 is used here rather
    // than the member, which may be stale, and the record is left out because the dialog has not
    // finished with it.
    if (e == End::Dry) {
      const std::string lit = LitRuns();
      // The bar is read first, then the input is cleared so that nothing carries over into the
      // next case.
      KeyFlush();
      return {-99, {}, lit};
    }
    // EXPECT rather than ASSERT, since an ASSERT can only be used in a function returning void.
    // Any other end is reported and an outcome is still built.
    EXPECT_EQ(e, End::Returned);
    EXPECT_EQ(layer, 1) << "only the main screen left";
    return {result, record(), ""};
  }
};

// The order here must match the one in which the expected records of the tables are written.
std::vector<int> Fields(const DMXCARD &c) { return {c.card, c.port, c.midiport, c.irq, c.dma}; }

// The bars of the lists, as LitRuns tells them.
std::string Bar(int row, int col, int width) {
  // The last column is inclusive, hence the minus one: Bar(16, 26, 28) gives "row 16 columns
  // 26-53". The text must match LitRuns to the letter.
  return "row " + std::to_string(row) + " columns " + std::to_string(col) + "-" + std::to_string(col + width - 1);
}
std::string CardBar(int row) { return Bar(row, 26, 28); }
std::string FxBar(int row) { return Bar(row, 27, 25); }
std::string PortBar(int row) { return Bar(row, 32, 13); }
std::string ValueBar(int row) { return Bar(row, 35, 7); } // the IRQ and DMA lists
std::string CountBar(int row) { return Bar(row, 36, 7); }

TEST_F(Sound, MusicLists) {
  using namespace key;
  // The card list runs down to AUCUNE on row 16, so six Ups from there reach Sound Canvas on row
  // 10 and seven reach AWE32 on row 9. Fields the chosen card has no use for come back as -1: GUS
  // loses its MIDI port, the MIDI devices lose port, IRQ and DMA. A choice is stored as soon as
  // its list is accepted, which is why Esc in a second list returns -1 yet leaves the new card in
  // the record.
  const Cases<SoundRun, Outcome> cases = {
      {"GUS opens on its row and keeps port, irq, dma",
       {{M_GUS, 0x240, 0x330, 11, 1}, {Enter}},
       {0, {M_GUS, 0x240, -1, 11, 1}, ""}},
      {"PC speaker opens on AUCUNE", {{M_PC, 0x220, -1, 5, 1}, {}}, {-99, {}, CardBar(16)}},
      {"unknown device opens on AUCUNE", {{42, 0x220, -1, 5, 1}, {}}, {-99, {}, CardBar(16)}},
      {"AUCUNE clears everything",
       {{M_SB, 0x220, 0x330, 5, 1}, {Down, Down, Enter}},
       {0, {M_NONE, -1, -1, -1, -1}, ""}},
      {"Adlib clears everything", {{M_NONE, 0x220, 0x330, 5, 1}, {Up, Enter}}, {0, {M_ADLIB, -1, -1, -1, -1}, ""}},
      {"Sound Canvas opens the MIDI list on 330",
       {{M_NONE, 0x220, 0x300, 5, 1}, Times(Up, 6) + Keys{Enter}},
       {-99, {}, PortBar(12)}},
      {"Sound Canvas stores 330 before the list",
       {{M_NONE, 0x220, 0x300, 5, 1}, Times(Up, 6) + Keys{Enter, Esc}},
       {-1, {M_CANVAS, -1, 0x330, -1, -1}, ""}},
      {"AWE32 picks a MIDI port",
       {{M_NONE, 0x220, 0x300, 5, 1}, Times(Up, 7) + Keys{Enter, Down, Enter}},
       {0, {M_SBAWE32, -1, 0x332, -1, -1}, ""}},
      {"General MIDI with no MIDI port opens on 220", {{M_GMIDI, 0x220, -1, 5, 1}, {Enter}}, {-99, {}, PortBar(6)}},
      {"WaveBlaster keeps a 300 MIDI port", {{M_WAVE, 0x220, 0x300, 5, 1}, {Enter}}, {-99, {}, PortBar(10)}},
      {"WaveBlaster takes the last MIDI port",
       {{M_WAVE, 0x220, 0x300, 5, 1}, Keys{Enter} + Downs(8) + Keys{Enter}},
       {0, {M_WAVE, -1, 0x360, -1, -1}, ""}},
      {"Sound Blaster with no port opens on 220", {{M_SB, -1, 0x330, 5, 1}, {Enter}}, {-99, {}, PortBar(10)}},
      {"Sound Blaster with 270 opens on 220", {{M_SB, 0x270, 0x330, 5, 1}, {Enter}}, {-99, {}, PortBar(10)}},
      {"Sound Blaster keeps all and takes a port",
       {{M_SB, 0x220, 0x330, 5, 1}, {Enter, Up, F10}},
       {0, {M_SB, 0x210, 0x330, 5, 1}, ""}},
      {"Esc in the port list keeps the card",
       {{M_GUS, 0x260, 0x330, 5, 1}, {Down, Down, Enter, Esc}},
       {-1, {M_SB, 0x260, 0x330, 5, 1}, ""}},
      {"Esc in the card list changes nothing",
       {{M_GUS, 0x260, 0x330, 5, 1}, {Down, Esc}},
       {-1, {M_GUS, 0x260, 0x330, 5, 1}, ""}},
      {"F1 and F2 stay put", {{M_GUS, 0x260, 0x330, 5, 1}, {Down, F1, F2}}, {-99, {}, CardBar(13)}},
  };
  cases.Run([this](const SoundRun &r) {
    // A case that ended waiting never closed its dialog, so the depth is set back to the main
    // screen alone before each run; Ended checks for the same 1 after a return.
    layer = 1;
    setup.m = r.before;
    Press(r.keys);
    return Ended(Music(), [this] { return Fields(setup.m); });
  });
}

TEST_F(Sound, SummaryShowsTheNewNameWithNoLeftovers) {
  // The old name has 19 characters and the new one 18, so a redraw that did not blank the field
  // would leave the final "2" behind. The second read is wider, 25 columns, to catch such a
  // remnant.
  setup.m.card = M_SBAWE32;
  setup.m.midiport = 0x330;
  ASSERT_EQ(Call([this] { DrawCurrentConfig(setup); }), End::Returned);
  EXPECT_EQ(Text(6, 42, 20), "Sound Blaster AWE32");
  // Three rows down, from row 9 to row 12; GUS asks for nothing more, so this Enter ends the
  // dialog.
  hl.Keys({key::Down, key::Down, key::Down, key::Enter}); // from AWE32 to GUS
  ASSERT_EQ(Music(), End::Returned);
  EXPECT_EQ(Text(6, 42, 25), "Gravis Ultra Sound");
}

TEST_F(Sound, EffectsLists) {
  using namespace key;
  // Sound Blaster asks for port, IRQ, DMA and count in turn. In the full case the keys move 220 to
  // 230, IRQ 5 to 7, DMA 1 to 3 and the count 2 to 4. Esc in one of the first lists returns -1 and
  // keeps what was accepted before it, but Esc in the count list returns 0 with the old count. A
  // count n from 4 to 8 sits on row n + 7, and counts of 0 and 9 fall back to 4 on row 11.
  const Cases<SoundRun, Outcome> cases = {
      {"WaveBlaster opens on Sound Blaster", {{M_WAVE, 0x220, -1, 5, 1}, {}}, {-99, {}, FxBar(12)}},
      {"Adlib opens on AUCUNE", {{M_ADLIB, 0x220, -1, 5, 1}, {}}, {-99, {}, FxBar(14)}},
      {"General MIDI opens on AUCUNE", {{M_GMIDI, 0x220, -1, 5, 1}, {}}, {-99, {}, FxBar(14)}},
      {"GUS keeps port irq dma and asks the count",
       {{M_NONE, 0x240, 0x330, 11, 1}, Times(Up, 4) + Keys{Enter, Down, Enter}},
       {0, {M_GUS, 0x240, -1, 11, 1, 4}, ""}},
      {"PAS asks the count", {{M_PAS, 0x240, 0x330, 11, 1}, {Enter, Enter}}, {0, {M_PAS, 0x240, 0x330, 11, 1, 3}, ""}},
      {"PC speaker clears everything", {{M_SB, 0x240, 0x330, 5, 1}, {Down, Enter}}, {0, {M_PC, -1, -1, -1, -1, 3}, ""}},
      {"AUCUNE clears everything",
       {{M_SB, 0x240, 0x330, 5, 1}, {Down, Down, Enter}},
       {0, {M_NONE, -1, -1, -1, -1, 3}, ""}},
      {"Sound Blaster: port, irq, dma, count",
       {{M_SB, 0x220, -1, 5, 1}, {Enter, Down, Enter, Down, Enter, Down, Enter, Down, Down, Enter}, 2},
       {0, {M_SB, 0x230, -1, 7, 3, 4}, ""}},
      {"count of 0 opens on 4", {{M_PAS, 0x240, 0x330, 11, 1}, {Enter}, 0}, {-99, {}, CountBar(11)}},
      {"count of 9 opens on 4", {{M_PAS, 0x240, 0x330, 11, 1}, {Enter}, 9}, {-99, {}, CountBar(11)}},
      {"count of 8 opens on 8", {{M_PAS, 0x240, 0x330, 11, 1}, {Enter}, 8}, {-99, {}, CountBar(15)}},
      {"Esc in the count list still succeeds",
       {{M_PAS, 0x240, 0x330, 11, 1}, {Enter, Up, Esc}, 6},
       {0, {M_PAS, 0x240, 0x330, 11, 1, 6}, ""}},
      {"Esc in the port list",
       {{M_PAS, 0x240, 0x330, 5, 1}, {Down, Enter, Up, Esc}},
       {-1, {M_SB, 0x240, 0x330, 5, 1, 3}, ""}},
      {"Esc in the irq list keeps the port",
       {{M_SB, 0x240, 0x330, 5, 1}, {Enter, Up, Enter, Up, Esc}},
       {-1, {M_SB, 0x230, 0x330, 5, 1, 3}, ""}},
      {"Esc in the dma list keeps port and irq",
       {{M_SB, 0x240, 0x330, 5, 1}, {Enter, Enter, Down, Enter, Esc}},
       {-1, {M_SB, 0x240, 0x330, 7, 1, 3}, ""}},
      {"dma 2 opens on 1", {{M_SB, 0x240, 0x330, 5, 2}, {Enter, Enter, Enter}}, {-99, {}, ValueBar(10)}},
      {"dma -1 opens on 1", {{M_SB, 0x240, 0x330, 5, -1}, {Enter, Enter, Enter}}, {-99, {}, ValueBar(10)}},
      {"dma 7 opens on 7", {{M_SB, 0x240, 0x330, 5, 7}, {Enter, Enter, Enter}}, {-99, {}, ValueBar(14)}},
      {"irq 9 opens on 5 without a warning", {{M_SB, 0x240, 0x330, 9, 1}, {Enter, Enter}}, {-99, {}, ValueBar(12)}},
      {"irq 2 opens on 2", {{M_SB, 0x240, 0x330, 2, 1}, {Enter, Enter}}, {-99, {}, ValueBar(11)}},
      {"Esc in the device list", {{M_SB, 0x240, 0x330, 2, 1}, {Down, Esc}}, {-1, {M_SB, 0x240, 0x330, 2, 1, 3}, ""}},
  };
  cases.Run([this](const SoundRun &r) {
    layer = 1;
    setup.d = r.before;
    setup.numdig = static_cast<int16_t>(r.numdig);
    Press(r.keys);
    return Ended(Fx(), [this] {
      // The count is not part of the card record, so it is added as a sixth value, after the DMA.
      std::vector<int> f = Fields(setup.d);
      f.push_back(setup.numdig);
      return f;
    });
  });
}

TEST_F(Sound, HighIrqWarnsBeforeTheListAndAnyKeyCloses) {
  // Enter, Esc and Up would each act on the IRQ list if they got through: Enter would accept 5,
  // Esc would leave the dialog and Up would move the bar.
  for (uint16_t closer : {key::Space, key::Enter, key::Esc, key::Up}) {
    layer = 1;
    // IRQ 10 is above the limit of 9 named in the message; the table above has 9 itself opening
    // the list with no warning.
    setup.d = DMXCARD{M_SB, 0x240, -1, 10, 1};
    hl.Keys({key::Enter, key::Enter}); // Sound Blaster, port 240
    // The first run stops with the warning still up, which shows that it comes before the list and
    // waits for a key.
    EXPECT_EQ(Fx(), End::Dry);
    EXPECT_TRUE(RowShows(8, "IRQ settings higher than 9 are not"));
    EXPECT_TRUE(RowShows(17, "PRESS ANY KEY TO CONTINUE"));
    KeyFlush();

    // The first run was abandoned inside the dialog, so the depth and the record are set up afresh
    // for the run that closes the warning.
    layer = 1;
    setup.d = DMXCARD{M_SB, 0x240, -1, 10, 1};
    hl.Keys({key::Enter, key::Enter, closer});
    // Dry again: the closing key was used up by the warning, and the dialog now waits in the IRQ
    // list.
    EXPECT_EQ(Fx(), End::Dry);
    EXPECT_FALSE(RowShows(8, "IRQ settings"));
    EXPECT_TRUE(IsLit(35, 12)) << "the list opens on 5 and the key did not reach it";
    // Opening the list on 5 is only a proposal; the record keeps 10 until a row is accepted.
    EXPECT_EQ(setup.d.irq, 10);
    KeyFlush();
  }
}

} // namespace
