// The screen registry: the menus, radio groups and fields of every popup
// image, in the order of registry.h.
#include "ui/registry.h"

#include <array>
#include <iterator>

#include "ui/images.h"

namespace {

constexpr item_s Bar(int16_t id, int16_t x, int16_t y, int16_t w) { return {id, x, y, w, -1, -1}; }

// A menu over all of `items`, opening on row `start` until one is accepted.
template <class Items> constexpr menu_t Menu(const Items &items, int16_t start) {
  return {std::data(items), start, static_cast<int16_t>(std::size(items))};
}

} // namespace

// ---- idmain2, quitwin, show ----------------------------------------------

const item_s mainitems[] = {Bar(0, 21, 12, 39), Bar(1, 21, 13, 39), Bar(2, 21, 14, 39), Bar(3, 21, 15, 39),
                            Bar(4, 21, 16, 39), Bar(5, 21, 18, 39), Bar(6, 21, 19, 39)};

const item_s quitwinitems[] = {Bar(0, 35, 11, 7), Bar(1, 35, 12, 7)};

const item_s summaryfields[] = {Bar(0, 42, 5, 20), Bar(1, 42, 6, 20), Bar(2, 42, 7, 20)};

// ---- mcard, sbport, midiport ---------------------------------------------

const item_s mcarditems[] = {Bar(0, 26, 8, 28),  Bar(1, 26, 9, 28),  Bar(2, 26, 10, 28),
                             Bar(3, 26, 11, 28), Bar(4, 26, 12, 28), Bar(5, 26, 13, 28),
                             Bar(6, 26, 14, 28), Bar(7, 26, 15, 28), Bar(8, 26, 16, 28)};

const item_s sbportitems[] = {Bar(0, 32, 9, 13),  Bar(1, 32, 10, 13), Bar(2, 32, 11, 13), Bar(3, 32, 12, 13),
                              Bar(4, 32, 13, 13), Bar(5, 32, 14, 13), Bar(6, 32, 15, 13)};

const item_s midiportitems[] = {Bar(0, 32, 6, 13),  Bar(1, 32, 7, 13),  Bar(2, 32, 8, 13),   Bar(3, 32, 9, 13),
                                Bar(4, 32, 10, 13), Bar(5, 32, 11, 13), Bar(6, 32, 12, 13),  Bar(7, 32, 13, 13),
                                Bar(8, 32, 14, 13), Bar(9, 32, 15, 13), Bar(10, 32, 16, 13), Bar(11, 32, 17, 13)};

// ---- idcard, sbirq, sbdma, numdig ----------------------------------------

const item_s idcarditems[] = {Bar(0, 27, 10, 25), Bar(1, 27, 11, 25), Bar(2, 27, 12, 25), Bar(3, 27, 13, 25),
                              Bar(4, 27, 14, 25)};

const item_s sbirqitems[] = {Bar(0, 35, 11, 7), Bar(1, 35, 12, 7), Bar(2, 35, 13, 7)};

const item_s sbdmaitems[] = {Bar(0, 35, 9, 7),  Bar(1, 35, 10, 7), Bar(2, 35, 11, 7),
                             Bar(3, 35, 12, 7), Bar(4, 35, 13, 7), Bar(5, 35, 14, 7)};

const item_s numdigitems[] = {Bar(0, 36, 8, 7),  Bar(1, 36, 9, 7),  Bar(2, 36, 10, 7), Bar(3, 36, 11, 7),
                              Bar(4, 36, 12, 7), Bar(5, 36, 13, 7), Bar(6, 36, 14, 7), Bar(7, 36, 15, 7)};

// ---- control, consel, idkeysel, idmousel, idjoysel -----------------------

const item_s controlitems[] = {Bar(0, 26, 11, 28), Bar(1, 26, 12, 28), Bar(2, 26, 13, 28)};

const item_s conselitems[] = {Bar(0, 31, 11, 14), Bar(1, 31, 12, 14), Bar(2, 31, 13, 14)};

const item_s idkeyselitems[] = {Bar(0, 47, 5, 8),  Bar(1, 47, 6, 8),  Bar(2, 47, 7, 8),  Bar(3, 47, 8, 8),
                                Bar(4, 47, 12, 8), Bar(5, 47, 13, 8), Bar(6, 47, 14, 8), Bar(7, 47, 15, 8),
                                Bar(8, 47, 16, 8), Bar(9, 47, 17, 8)};

const item_s idmouselitems[] = {Bar(0, 44, 9, 13), Bar(1, 44, 10, 13), Bar(2, 44, 11, 13)};

const item_s idjoyselitems[] = {Bar(0, 42, 10, 9), Bar(1, 42, 11, 9), Bar(2, 42, 12, 9), Bar(3, 42, 13, 9)};

// ---- macros --------------------------------------------------------------

namespace {

constexpr item_s MacroField(int16_t id) { return Bar(id, 22, static_cast<int16_t>(7 + id), 40); }

} // namespace

const item_s macrositems[] = {MacroField(0), MacroField(1), MacroField(2), MacroField(3), MacroField(4),
                              MacroField(5), MacroField(6), MacroField(7), MacroField(8), MacroField(9)};

// ---- netplay -------------------------------------------------------------

const item_s netplayitems[] = {Bar(0, 26, 9, 27), Bar(1, 26, 10, 27), Bar(2, 26, 11, 27), Bar(3, 26, 13, 27),
                               Bar(4, 26, 14, 27)};

// ---- netwk2 --------------------------------------------------------------

const radio_t netp[] = {{28, 5, 2}, {28, 6, 3}, {28, 7, 4}};
const radio_t netskill[] = {{28, 9, 1}, {28, 10, 2}, {28, 11, 3}, {28, 12, 4}, {28, 13, 5}};
const radio_t netdeath[] = {{28, 15, 0}, {28, 16, 1}};

const item_s netwkitems[] = {Bar(0, 31, 5, 20),  Bar(1, 31, 6, 20),  Bar(2, 31, 7, 20),  Bar(3, 31, 9, 20),
                             Bar(4, 31, 10, 20), Bar(5, 31, 11, 20), Bar(6, 31, 12, 20), Bar(7, 31, 13, 20),
                             Bar(8, 31, 15, 20), Bar(9, 31, 16, 20), Bar(10, 28, 18, 12)};

// ---- cserial -------------------------------------------------------------

const radio_t sskill[] = {{28, 7, 1}, {28, 8, 2}, {28, 9, 3}, {28, 10, 4}};
const radio_t sdeath[] = {{28, 12, 0}, {28, 13, 1}};
const radio_t scom[] = {{28, 15, 1}, {28, 16, 2}, {42, 15, 3}, {42, 16, 4}};

// The port items are two columns: Left and Right move between them.
const item_s cserialitems[] = {
    {0, 31, 7, 20, -1, -1},  {1, 31, 8, 20, -1, -1},  {2, 31, 9, 20, -1, -1}, {3, 31, 10, 20, -1, -1},
    {4, 31, 12, 20, -1, -1}, {5, 31, 13, 20, -1, -1}, {6, 31, 15, 4, -1, 8},  {7, 31, 16, 4, -1, 9},
    {8, 45, 15, 4, 6, -1},   {9, 45, 16, 4, 7, -1},
};

// ---- cmodem --------------------------------------------------------------

const radio_t mskill[] = {{28, 5, 1}, {28, 6, 2}, {28, 7, 3}, {28, 8, 4}};
const radio_t mdeath[] = {{28, 10, 0}, {28, 11, 1}};
const radio_t mcomport[] = {{28, 13, 1}, {28, 14, 2}, {42, 13, 3}, {42, 14, 4}};
const radio_t mcomtype[] = {{28, 16, 0}, {28, 17, 1}, {28, 18, 2}};

const item_s cmodemitems[] = {
    {0, 31, 5, 20, -1, -1},  {1, 31, 6, 20, -1, -1},  {2, 31, 7, 20, -1, -1},   {3, 31, 8, 20, -1, -1},
    {4, 31, 10, 20, -1, -1}, {5, 31, 11, 20, -1, -1}, {6, 31, 13, 4, -1, 8},    {7, 31, 14, 4, -1, 9},
    {8, 45, 13, 4, 6, -1},   {9, 45, 14, 4, 7, -1},   {10, 31, 16, 20, -1, -1}, {11, 31, 17, 20, -1, -1},
    {12, 31, 18, 7, -1, -1},
};
const item_s phonefield = {2, 39, 18, 13, -1, -1};

// ---- cwarp ---------------------------------------------------------------

namespace {

// Three toggles, then the maps in three columns of ten; Left and Right move
// between the columns along a row.
constexpr std::array<item_s, kWarpToggles + kWarpMaps> MakeWarpItems() {
  std::array<item_s, kWarpToggles + kWarpMaps> items{};
  for (int16_t id = 0; id < kWarpToggles; id++)
    items[id] = {id, 35, static_cast<int16_t>(5 + id), 14, -1, -1};
  for (int16_t id = kWarpToggles; id < kWarpToggles + kWarpMaps; id++) {
    const int column = (id - kWarpToggles) / 10, row = (id - kWarpToggles) % 10;
    items[id] = {id, static_cast<int16_t>(31 + 7 * column),           static_cast<int16_t>(9 + row),
                 6,  static_cast<int16_t>(column > 0 ? id - 10 : -1), static_cast<int16_t>(column < 2 ? id + 10 : -1)};
  }
  return items;
}

} // namespace

const std::array<item_s, kWarpToggles + kWarpMaps> cwarpitems = MakeWarpItems();

// ---- the menus, as a run starts ------------------------------------------

constexpr menus_t kMenusAtStart = {
    .main = Menu(mainitems, 0),
    .quitwin = Menu(quitwinitems, 0),
    .mcard = Menu(mcarditems, 8),
    .sbport = Menu(sbportitems, 1),
    .midiport = Menu(midiportitems, 6),
    .idcard = Menu(idcarditems, 4),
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

// ---- every image with what lies over it ----------------------------------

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

const radioscreen_t kRadioScreens[] = {
    {"netp", netp, std::size(netp), &netwk2},
    {"netskill", netskill, std::size(netskill), &netwk2},
    {"netdeath", netdeath, std::size(netdeath), &netwk2},
    {"sskill", sskill, std::size(sskill), &cserial},
    {"sdeath", sdeath, std::size(sdeath), &cserial},
    {"scom", scom, std::size(scom), &cserial},
    {"mskill", mskill, std::size(mskill), &cmodem},
    {"mdeath", mdeath, std::size(mdeath), &cmodem},
    {"mcomport", mcomport, std::size(mcomport), &cmodem},
    {"mcomtype", mcomtype, std::size(mcomtype), &cmodem},
};
const int kNumRadioScreens = static_cast<int>(std::size(kRadioScreens));
