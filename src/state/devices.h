// The sound devices, one row each: the name the summary shows, what the
// device puts in the PC, and its row in the music and effects lists with
// the fields it clears and the lists that follow it.  Every other view of
// the devices (the lists, their opening rows, the summary, the PC) is read
// from this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/platform.h"
#include "state/default.h"

// What a device puts in the machine.
struct cardkit_t {
  sbmodel_t sb;
  bool gus, mpu, opl, speaker;
};

// The fields of a DMXCARD a device has no use for, cleared when it is chosen.
enum : unsigned { RESET_PORT = 1, RESET_MIDI = 2, RESET_IRQ = 4, RESET_DMA = 8 };
inline constexpr unsigned RESET_ALL = RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA;
// The lists that follow the device's, in this order: the I/O port, the MIDI
// port (opening on 330 for MIDI_330, which stores it first), the IRQ, the
// DMA channel, the number of effects.
enum : unsigned { ASK_PORT = 1, ASK_MIDI = 2, MIDI_330 = 4, ASK_IRQ = 8, ASK_DMA = 16, ASK_NUMDIG = 32 };

// A device's place in one device list: its row (-1: not in the list), the
// fields it clears and what the dialog asks next.
struct devicerow_t {
  int8_t row;
  unsigned reset, asks;
};
inline constexpr devicerow_t kNotListed = {-1, 0, 0};

struct device_t {
  SCARD id;
  const char *name;  // on the main screen's summary
  const char *label; // its row in the lists, centred in the picture
  cardkit_t kit;
  devicerow_t music, fx;
  // The device it sits on: a list without this one opens on that one's row.
  SCARD on = M_NONE;
};

// clang-format off
inline constexpr device_t kDevices[] = {
  // id        summary                 list label             kit: sb   gus    mpu    opl    speaker   music: row, clears, asks                      effects: row, clears, asks
  {M_NONE,    "AUCUNE",               "AUCUNE",              {SB_NONE, false, false, false, false}, {8, RESET_ALL, 0},                                {4, RESET_ALL, 0}},
  {M_PC,      "Haut-parleur PC",      "Haut-parleur PC",     {SB_NONE, false, false, false, true},  kNotListed,                                       {3, RESET_ALL, 0}},
  {M_ADLIB,   "Adlib",                "Adlib",               {SB_NONE, false, false, true,  false}, {7, RESET_ALL, 0},                                kNotListed},
  {M_SB,      "Sound Blaster",        "Sound Blaster",       {SB_16,   false, false, false, false}, {6, 0, ASK_PORT},                                 {2, 0, ASK_PORT | ASK_IRQ | ASK_DMA | ASK_NUMDIG}},
  // The Pro Audio Spectrum is its Sound Blaster side.
  {M_PAS,     "Pro Audio Spectrum",   "Pro Audio Spectrum",  {SB_PRO,  false, false, false, false}, {5, RESET_MIDI, 0},                               {1, 0, ASK_NUMDIG}},
  {M_GUS,     "Gravis Ultra Sound",   "Gravis UltraSound",   {SB_NONE, true,  false, false, false}, {4, RESET_MIDI, 0},                               {0, RESET_MIDI, ASK_NUMDIG}},
  // A WaveBlaster sits on a Sound Blaster: the effects list opens there.
  {M_WAVE,    "WaveBlaster",          "WaveBlaster",         {SB_NONE, false, true,  false, false}, {3, RESET_ALL & ~RESET_MIDI, ASK_MIDI},           kNotListed, M_SB},
  {M_CANVAS,  "Roland Sound Canvas",  "Sound Canvas",        {SB_NONE, false, true,  false, false}, {2, RESET_ALL & ~RESET_MIDI, MIDI_330 | ASK_MIDI}, kNotListed},
  {M_GMIDI,   "General Midi",         "General MIDI",        {SB_NONE, false, true,  false, false}, {0, RESET_ALL & ~RESET_MIDI, ASK_MIDI},           kNotListed},
  // The AWE32 gets its MIDI port too, as the setup asks for one.
  {M_SBAWE32, "Sound Blaster AWE32",  "Sound Blaster AWE32", {SB_16,   false, true,  false, false}, {1, RESET_ALL & ~RESET_MIDI, MIDI_330 | ASK_MIDI}, kNotListed},
};
// clang-format on

inline constexpr size_t kNumDevices = std::size(kDevices);

constexpr bool DevicesInEnumOrder() {
  for (size_t i = 0; i < kNumDevices; i++)
    if (kDevices[i].id != static_cast<SCARD>(i))
      return false;
  return true;
}
static_assert(kNumDevices == M_LAST, "a sound device of SCARD has no row in kDevices (state/devices.h)");
static_assert(DevicesInEnumOrder(), "kDevices (state/devices.h) lists the devices out of SCARD's order");

// The row of a device value, nullptr for one the table does not know.
constexpr const device_t *DeviceOf(int card) {
  return card >= 0 && card < static_cast<int>(kNumDevices) ? &kDevices[card] : nullptr;
}

// ---- the device lists, derived -------------------------------------------

using devicelist_t = devicerow_t device_t::*;

constexpr size_t ListLength(devicelist_t list) {
  size_t n = 0;
  for (const device_t &d : kDevices)
    n += (d.*list).row >= 0;
  return n;
}

// Each row of a list holds exactly one device.
constexpr bool RowsOnce(devicelist_t list) {
  const size_t n = ListLength(list);
  for (size_t r = 0; r < n; r++) {
    size_t at = 0;
    for (const device_t &d : kDevices)
      at += (d.*list).row == static_cast<int>(r);
    if (at != 1)
      return false;
  }
  return true;
}

// A list's devices, top row first.
template <devicelist_t List> constexpr std::array<SCARD, ListLength(List)> ListOf() {
  std::array<SCARD, ListLength(List)> rows{};
  for (const device_t &d : kDevices)
    if ((d.*List).row >= 0)
      rows[static_cast<size_t>((d.*List).row)] = d.id;
  return rows;
}

// The row a list opens on for `card`: its own, else that of the device it
// sits on, else that of none.
// (By index, not through DeviceOf: GCC's null-pointer sanitizer makes a
// pointer's test no constant expression.)
constexpr int OpeningRow(devicelist_t list, int card) {
  if (card >= 0 && card < static_cast<int>(kNumDevices)) {
    const device_t &d = kDevices[card];
    if ((d.*list).row >= 0)
      return (d.*list).row;
    if (d.on != M_NONE && (kDevices[d.on].*list).row >= 0)
      return (kDevices[d.on].*list).row;
  }
  return (kDevices[M_NONE].*list).row;
}

inline constexpr devicelist_t kMusicList = &device_t::music, kFxList = &device_t::fx;
static_assert(RowsOnce(kMusicList) && RowsOnce(kFxList), "two devices share a row of a list, or a row has none");
inline constexpr auto kMusicCards = ListOf<kMusicList>();
inline constexpr auto kFxCards = ListOf<kFxList>();
