// Every sound device, walked by its enum value: it has a row in a list whose
// picture names it, choosing it shows its name in the summary, and it puts
// hardware in the PC.
#include <cstdlib>

#include "dialogs/music.h"
#include "dialogs/sfx.h"
#include "kit/dialog_fixture.h"
#include "state/devices.h"
#include "state/pc.h"
#include "ui/images.h"

namespace {

class Devices : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    SaveScreen(); // the main screen the summary lives on
    setup.numdig = 3;
  }
  DMXINFO setup{}; // the record the dialogs edit

  // Runs the music or effects dialog from the main screen on `keys`.
  End Run(bool music, const Keys &keys) {
    Fresh();
    SaveScreen();
    Press(keys);
    return Call([&] { music ? SetupMusic(setup) : SetupFX(setup); });
  }
};

TEST_F(Devices, EveryDeviceValueHasAListRowANameAndHardware) {
  for (int v = 0; v < M_LAST; v++) {
    const device_t *d = DeviceOf(v);
    ASSERT_TRUE(d) << "device " << v;
    SCOPED_TRACE(d->name);
    EXPECT_TRUE(d->music.row >= 0 || d->fx.row >= 0) << "no list offers it";
    EXPECT_STRNE(d->name, "");

    for (const bool music : {true, false}) {
      const devicerow_t &r = music ? d->music : d->fx;
      if (r.row < 0)
        continue;
      const item_s &bar = (music ? mcarditems : idcarditems)[r.row];
      DMXCARD &card = music ? setup.m : setup.d;
      card = {static_cast<int16_t>(v == M_NONE ? M_SB : M_NONE), 0x220, 0x330, 5, 1};
      // From where the list opens, Up or Down to its row.
      const int from = OpeningRow(music ? kMusicList : kFxList, card.card);
      const Keys moves = Times(r.row < from ? key::Up : key::Down, std::abs(r.row - from));
      ASSERT_EQ(Run(music, moves), End::Dry);
      EXPECT_TRUE(IsLit(bar.x, bar.y));
      EXPECT_TRUE(RowShows(bar.y, d->label));
      ASSERT_EQ(Run(music, moves + Keys{key::Enter} + Times(key::Esc, 4)), End::Returned);
      EXPECT_EQ(card.card, v);
      const item_s &field = summaryfields[music ? 1 : 2];
      EXPECT_EQ(Text(field.y, field.x, field.w), d->name);
    }

    DMXINFO alone{};
    alone.m = {static_cast<int16_t>(v), 0x220, 0x330, 5, 1};
    const dosmachine_t pc = DescribePC(alone, false, PC_ALONE);
    const bool hardware = pc.sb.model != SB_NONE || pc.gus.on || pc.mpuport || pc.opl || pc.speaker;
    EXPECT_EQ(hardware, v != M_NONE) << "the PC's sound hardware";
  }
}

} // namespace
