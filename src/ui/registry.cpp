// The screen registry: each menu over the items marked in its image, and
// the row it opens on.
#include "ui/registry.h"

#include <iterator>

#include "state/devices.h"
#include "ui/images.h"

namespace {

// A menu over all of `items`, opening on row `start` until one is accepted.
template <class Items> constexpr menu_t Menu(const Items &items, int16_t start) {
  return {std::data(items), start, static_cast<int16_t>(std::size(items))};
}

} // namespace

// The dialogs count on the marks being these.
static_assert(phonenames[0].y == kListTop && phonenumbers[0].y == kListTop);
static_assert(cmodemitems[kDialItem].y == phonefield.y);
static_assert(std::size(cwarpitems) == kWarpToggles + kWarpMaps);
static_assert(std::size(mcarditems) == kMusicCards.size(), "the music list's picture and kDevices differ in rows");
static_assert(std::size(idcarditems) == kFxCards.size(), "the effects list's picture and kDevices differ in rows");

// ---- the menus, as a run starts ------------------------------------------

constexpr menus_t kMenusAtStart = {
    .main = Menu(mainitems, 0),
    .quitwin = Menu(quitwinitems, 0),
    .mcard = Menu(mcarditems, OpeningRow(kMusicList, M_NONE)),
    .sbport = Menu(sbportitems, 1),
    .midiport = Menu(midiportitems, 6),
    .idcard = Menu(idcarditems, OpeningRow(kFxList, M_NONE)),
    .sbirq = Menu(sbirqitems, 1),
    .sbdma = Menu(sbdmaitems, 3),
    .numdig = Menu(numdigitems, 3),
    .control = Menu(controlitems, 0),
    .consel = Menu(conselitems, 0),
    .idkeysel = Menu(idkeyselitems, 0),
    .idmousel = Menu(idmouselitems, 0),
    .idjoysel = Menu(idjoyselitems, 0),
    .macros = Menu(macrositems, 0),
    .netplay = Menu(netplayitems, 0),
    .netwk = Menu(netwkitems, 0),
    .cserial = Menu(cserialitems, 0),
    .cmodem = Menu(cmodemitems, 0),
    .cwarp = Menu(cwarpitems, 0),
};
menus_t menus = kMenusAtStart;

void ResetToolkit() {
  menus = kMenusAtStart;
  ResetMenuEngine();
  ResetLayers();
}

// ---- every menu with the image it lies over ------------------------------

const menuscreen_t kMenuScreens[] = {
    {"mainmenu", &menus.main, &idmain2},          {"quitwinmenu", &menus.quitwin, &quitwin},
    {"mcardmenu", &menus.mcard, &mcard},          {"sbportmenu", &menus.sbport, &sbport},
    {"midiportmenu", &menus.midiport, &midiport}, {"idcardmenu", &menus.idcard, &idcard},
    {"sbirqmenu", &menus.sbirq, &sbirq},          {"sbdmamenu", &menus.sbdma, &sbdma},
    {"numdigmenu", &menus.numdig, &numdig},       {"controlmenu", &menus.control, &control},
    {"conselmenu", &menus.consel, &consel},       {"idkeyselmenu", &menus.idkeysel, &idkeysel},
    {"idmouselmenu", &menus.idmousel, &idmousel}, {"idjoyselmenu", &menus.idjoysel, &idjoysel},
    {"macrosmenu", &menus.macros, &macros},       {"netplaymenu", &menus.netplay, &netplay},
    {"netwkmenu", &menus.netwk, &netwk2},         {"cserialmenu", &menus.cserial, &cserial},
    {"cmodemmenu", &menus.cmodem, &cmodem},       {"cwarpmenu", &menus.cwarp, &cwarp},
};
const int kNumMenuScreens = static_cast<int>(std::size(kMenuScreens));
