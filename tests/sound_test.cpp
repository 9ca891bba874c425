// The music and sound-effects dialogs, from the main screen.
#include "dialogs/music.h"
#include "dialogs/sfx.h"
#include "kit/dialog_fixture.h"
#include "ui/summary.h"

namespace {

// Fixture that plays a queue of keys into the music or effects dialog and then looks at what is
// left: the screen, the layer count and the records in the shared newc. Keys must be queued before
// Music or Fx is called, since the dialog runs on them inside Call. A run ends either as Returned,
// with the dialog's code in result, or as Dry, with the keys used up and the dialog still waiting.
class Sound : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    SaveScreen(); // the main screen the summary lives on
    newc = DMXINFO{};
    newc.numdig = 3;
  }
  // Assigned when a dialog returns, so a run that ends Dry leaves the previous case's value here;
  // Ended therefore reads it only for cases expected to return.
  int result = -99;
  End Music() {
    return Call([&] { result = SetupMusic(); });
  }
  End Fx() {
    return Call([&] { result = SetupFX(); });
  }
  // Checks how a case ended: still waiting with the bar at col, row when
  // `want` is -99, else returned `want` with only the main screen left.
  // True when the dialog returned, so the record is worth a look.
  bool Ended(End e, int want, int col, int row, const char *name) {
    // A waiting dialog has no return code, so the lit bar stands in as proof of which list is open
    // and which entry it opened on.
    if (want == -99) {
      EXPECT_EQ(e, End::Dry) << name;
      EXPECT_TRUE(IsLit(col, row)) << name;
      KeyFlush();
      return false;
    }
    EXPECT_EQ(e, End::Returned) << name;
    EXPECT_EQ(result, want) << name;
    EXPECT_EQ(layer, 1) << name;
    // Depends on how the run ended, not on the code matching, so a wrong code still gets its
    // record compared.
    return e == End::Returned;
  }
};

// Compares field by field, so a failure names both the case and the field that differs.
void Expect(const DMXCARD &c, DMXCARD want, const char *name) {
  EXPECT_EQ(c.card, want.card) << name;
  EXPECT_EQ(c.port, want.port) << name;
  EXPECT_EQ(c.midiport, want.midiport) << name;
  EXPECT_EQ(c.irq, want.irq) << name;
  EXPECT_EQ(c.dma, want.dma) << name;
}

// Key counts in the cases follow from these positions: AUCUNE is 8, Adlib 7, Sound Blaster 6, GUS
// 4, Sound Canvas 2 and AWE32 1. Six Ups from AUCUNE thus reach Sound Canvas.
constexpr int kCardRow[] = {8, 9, 10, 11, 12, 13, 14, 15, 16}; // mcard rows by list row

struct MusicCase {
  const char *name;
  DMXCARD before;
  std::vector<uint16_t> keys;
  int result; // -99: still waiting (the list named by litcol/litrow is open)
  // Not compared when result is -99, which is why those cases leave it empty.
  DMXCARD after;
  int litcol = 0, litrow = 0;
};

TEST_F(Sound, MusicLists) {
  using namespace key;
  // The record is written as the dialog goes, and Esc does not roll it back. Sound Canvas starts
  // with MIDI port 300, stores 330 and clears port, irq and dma on Enter, so Esc in the next list
  // returns -1 with those changes kept. Esc in the card list itself comes before any write and
  // leaves the record whole.
  const MusicCase cases[] = {
      {"GUS opens on its row and keeps port, irq, dma",
       {M_GUS, 0x240, 0x330, 11, 1},
       {Enter},
       0,
       {M_GUS, 0x240, -1, 11, 1}},
      {"PC speaker opens on AUCUNE", {M_PC, 0x220, -1, 5, 1}, {}, -99, {}, 26, kCardRow[8]},
      {"unknown device opens on AUCUNE", {42, 0x220, -1, 5, 1}, {}, -99, {}, 26, kCardRow[8]},
      {"AUCUNE clears everything", {M_SB, 0x220, 0x330, 5, 1}, {Down, Down, Enter}, 0, {M_NONE, -1, -1, -1, -1}},
      {"Adlib clears everything", {M_NONE, 0x220, 0x330, 5, 1}, {Up, Enter}, 0, {M_ADLIB, -1, -1, -1, -1}},
      {"Sound Canvas opens the MIDI list on 330",
       {M_NONE, 0x220, 0x300, 5, 1},
       {Up, Up, Up, Up, Up, Up, Enter},
       -99,
       {},
       32,
       12},
      {"Sound Canvas stores 330 before the list",
       {M_NONE, 0x220, 0x300, 5, 1},
       {Up, Up, Up, Up, Up, Up, Enter, Esc},
       -1,
       {M_CANVAS, -1, 0x330, -1, -1}},
      {"AWE32 picks a MIDI port",
       {M_NONE, 0x220, 0x300, 5, 1},
       {Up, Up, Up, Up, Up, Up, Up, Enter, Down, Enter},
       0,
       {M_SBAWE32, -1, 0x332, -1, -1}},
      {"General MIDI with no MIDI port opens on 220", {M_GMIDI, 0x220, -1, 5, 1}, {Enter}, -99, {}, 32, 6},
      {"WaveBlaster keeps a 300 MIDI port", {M_WAVE, 0x220, 0x300, 5, 1}, {Enter}, -99, {}, 32, 10},
      {"WaveBlaster takes the last MIDI port",
       {M_WAVE, 0x220, 0x300, 5, 1},
       {Enter, Down, Down, Down, Down, Down, Down, Down, Down, Enter},
       0,
       {M_WAVE, -1, 0x360, -1, -1}},
      {"Sound Blaster with no port opens on 220", {M_SB, -1, 0x330, 5, 1}, {Enter}, -99, {}, 32, 10},
      {"Sound Blaster with 270 opens on 220", {M_SB, 0x270, 0x330, 5, 1}, {Enter}, -99, {}, 32, 10},
      {"Sound Blaster keeps all and takes a port",
       {M_SB, 0x220, 0x330, 5, 1},
       {Enter, Up, F10},
       0,
       {M_SB, 0x210, 0x330, 5, 1}},
      {"Esc in the port list keeps the card",
       {M_GUS, 0x260, 0x330, 5, 1},
       {Down, Down, Enter, Esc},
       -1,
       {M_SB, 0x260, 0x330, 5, 1}},
      {"Esc in the card list changes nothing",
       {M_GUS, 0x260, 0x330, 5, 1},
       {Down, Esc},
       -1,
       {M_GUS, 0x260, 0x330, 5, 1}},
      {"F1 and F2 stay put", {M_GUS, 0x260, 0x330, 5, 1}, {Down, F1, F2}, -99, {}, 26, kCardRow[5]},
  };
  for (const MusicCase &c : cases) {
    // A case that ended waiting never closed its windows, so the count is put back to the main
    // screen alone before the next one.
    layer = 1;
    newc.m = c.before;
    for (uint16_t k : c.keys)
      hl.Key(k);
    if (Ended(Music(), c.result, c.litcol, c.litrow, c.name))
      Expect(newc.m, c.after, c.name);
  }
}

TEST_F(Sound, SummaryShowsTheNewNameWithNoLeftovers) {
  newc.m.card = M_SBAWE32;
  newc.m.midiport = 0x330;
  ASSERT_EQ(Call([] { DrawCurrentConfig(); }), End::Returned);
  EXPECT_EQ(Text(6, 42, 20), "Sound Blaster AWE32");
  hl.Keys({key::Down, key::Down, key::Down, key::Enter}); // from AWE32 to GUS
  ASSERT_EQ(Music(), End::Returned);
  // The new name has 18 characters and the old one 19, so without blanking the last 2 of AWE32
  // would still show; reading 25 cells catches it.
  EXPECT_EQ(Text(6, 42, 25), "Gravis Ultra Sound");
}

// From the top: GUS, PAS, Sound Blaster, PC speaker, AUCUNE. Four Ups from AUCUNE therefore choose
// GUS.
constexpr int kFxRow[] = {10, 11, 12, 13, 14};

struct FxCase {
  const char *name;
  DMXCARD before;
  int numdig;
  std::vector<uint16_t> keys;
  int result; // -99: waiting with the bar at litcol, litrow
  DMXCARD after;
  // Like the record, ignored for waiting cases, where it is a filler 0.
  int numdigafter;
  int litcol = 0, litrow = 0;
};

TEST_F(Sound, EffectsLists) {
  using namespace key;
  // The full Sound Blaster path spends its keys list by list: Enter takes the card, Down and Enter
  // move port 220 to 230, then irq 5 to 7, then dma 1 to 3, and two Downs move the count from 2 to
  // 4. Esc returns -1 in the earlier lists and keeps the choices already entered, but in the count
  // list it returns 0 and leaves the old count. Counts 0 and 9 are not in that list, so the bar
  // falls back to 4 on row 11; 8 sits on row 15.
  const FxCase cases[] = {
      {"WaveBlaster opens on Sound Blaster", {M_WAVE, 0x220, -1, 5, 1}, 3, {}, -99, {}, 0, 27, kFxRow[2]},
      {"Adlib opens on AUCUNE", {M_ADLIB, 0x220, -1, 5, 1}, 3, {}, -99, {}, 0, 27, kFxRow[4]},
      {"General MIDI opens on AUCUNE", {M_GMIDI, 0x220, -1, 5, 1}, 3, {}, -99, {}, 0, 27, kFxRow[4]},
      {"GUS keeps port irq dma and asks the count",
       {M_NONE, 0x240, 0x330, 11, 1},
       3,
       {Up, Up, Up, Up, Enter, Down, Enter},
       0,
       {M_GUS, 0x240, -1, 11, 1},
       4},
      {"PAS asks the count", {M_PAS, 0x240, 0x330, 11, 1}, 3, {Enter, Enter}, 0, {M_PAS, 0x240, 0x330, 11, 1}, 3},
      {"PC speaker clears everything", {M_SB, 0x240, 0x330, 5, 1}, 3, {Down, Enter}, 0, {M_PC, -1, -1, -1, -1}, 3},
      {"AUCUNE clears everything", {M_SB, 0x240, 0x330, 5, 1}, 3, {Down, Down, Enter}, 0, {M_NONE, -1, -1, -1, -1}, 3},
      {"Sound Blaster: port, irq, dma, count",
       {M_SB, 0x220, -1, 5, 1},
       2,
       {Enter, Down, Enter, Down, Enter, Down, Enter, Down, Down, Enter},
       0,
       {M_SB, 0x230, -1, 7, 3},
       4},
      {"count of 0 opens on 4", {M_PAS, 0x240, 0x330, 11, 1}, 0, {Enter}, -99, {}, 0, 36, 11},
      {"count of 9 opens on 4", {M_PAS, 0x240, 0x330, 11, 1}, 9, {Enter}, -99, {}, 0, 36, 11},
      {"count of 8 opens on 8", {M_PAS, 0x240, 0x330, 11, 1}, 8, {Enter}, -99, {}, 0, 36, 15},
      {"Esc in the count list still succeeds",
       {M_PAS, 0x240, 0x330, 11, 1},
       6,
       {Enter, Up, Esc},
       0,
       {M_PAS, 0x240, 0x330, 11, 1},
       6},
      {"Esc in the port list",
       {M_PAS, 0x240, 0x330, 5, 1},
       3,
       {Down, Enter, Up, Esc},
       -1,
       {M_SB, 0x240, 0x330, 5, 1},
       3},
      {"Esc in the irq list keeps the port",
       {M_SB, 0x240, 0x330, 5, 1},
       3,
       {Enter, Up, Enter, Up, Esc},
       -1,
       {M_SB, 0x230, 0x330, 5, 1},
       3},
      {"Esc in the dma list keeps port and irq",
       {M_SB, 0x240, 0x330, 5, 1},
       3,
       {Enter, Enter, Down, Enter, Esc},
       -1,
       {M_SB, 0x240, 0x330, 7, 1},
       3},
      {"dma 2 opens on 1", {M_SB, 0x240, 0x330, 5, 2}, 3, {Enter, Enter, Enter}, -99, {}, 0, 35, 10},
      {"dma -1 opens on 1", {M_SB, 0x240, 0x330, 5, -1}, 3, {Enter, Enter, Enter}, -99, {}, 0, 35, 10},
      {"dma 7 opens on 7", {M_SB, 0x240, 0x330, 5, 7}, 3, {Enter, Enter, Enter}, -99, {}, 0, 35, 14},
      {"irq 9 opens on 5 without a warning", {M_SB, 0x240, 0x330, 9, 1}, 3, {Enter, Enter}, -99, {}, 0, 35, 12},
      {"irq 2 opens on 2", {M_SB, 0x240, 0x330, 2, 1}, 3, {Enter, Enter}, -99, {}, 0, 35, 11},
      {"Esc in the device list", {M_SB, 0x240, 0x330, 2, 1}, 3, {Down, Esc}, -1, {M_SB, 0x240, 0x330, 2, 1}, 3},
  };
  for (const FxCase &c : cases) {
    layer = 1;
    newc.d = c.before;
    newc.numdig = static_cast<int16_t>(c.numdig);
    for (uint16_t k : c.keys)
      hl.Key(k);
    if (Ended(Fx(), c.result, c.litcol, c.litrow, c.name)) {
      Expect(newc.d, c.after, c.name);
      // The count lives in newc beside the card record, so Expect does not cover it.
      EXPECT_EQ(newc.numdig, c.numdigafter) << c.name;
    }
  }
}

TEST_F(Sound, HighIrqWarnsBeforeTheListAndAnyKeyCloses) {
  // Each key would do something different if it leaked into the irq list: Enter would accept 5 and
  // move on, Esc would leave the dialog, and Up would move the bar to 2 on row 11.
  for (uint16_t closer : {key::Space, key::Enter, key::Esc, key::Up}) {
    layer = 1;
    // 10 is above the limit the message names; irq 9 in the effects cases opens the list with no
    // warning.
    newc.d = DMXCARD{M_SB, 0x240, -1, 10, 1};
    hl.Keys({key::Enter, key::Enter}); // Sound Blaster, port 240
    // The two keys are spent on the card and the port, so the dialog runs dry with the message
    // still up.
    EXPECT_EQ(Fx(), End::Dry);
    EXPECT_TRUE(RowShows(8, "IRQ settings higher than 9 are not"));
    EXPECT_TRUE(RowShows(17, "PRESS ANY KEY TO CONTINUE"));
    KeyFlush();

    // The first run stopped under the message, so layer and record are set afresh to replay the
    // same path with one more key.
    layer = 1;
    newc.d = DMXCARD{M_SB, 0x240, -1, 10, 1};
    hl.Keys({key::Enter, key::Enter, closer});
    // Dry again, because the extra key was used up by the message and the irq list is now waiting
    // for its own.
    EXPECT_EQ(Fx(), End::Dry);
    EXPECT_FALSE(RowShows(8, "IRQ settings"));
    EXPECT_TRUE(IsLit(35, 12)) << "the list opens on 5 and the key did not reach it";
    // Opening the bar on 5 is a display default; the stored irq stays 10 until an entry is
    // accepted.
    EXPECT_EQ(newc.d.irq, 10);
    KeyFlush();
  }
}

} // namespace
