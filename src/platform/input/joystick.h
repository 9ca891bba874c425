// The first Linux joystick device read as the button lines of the PC game port.
#pragma once

#include <cstdint>

#include <linux/joystick.h>

// Buttons held as a mask, bit n for the device's button n.  Axis events and
// buttons past 31 leave it as it is; the driver's opening burst (JS_EVENT_INIT)
// counts like any other event, as it tells the state at that moment.
uint32_t JoyFold(uint32_t held, const js_event &e);
// The byte of port 0x201 for a mask: buttons 0..3 on bits 4..7, a 0 bit for
// a button held; every other bit reads 1.
uint8_t JoyPortByte(uint32_t held);

// The device: "/dev/input/js0" unless GORX_JOYSTICK names another.  It is
// opened when it appears and closed when it goes, and reads as nothing held
// while it is missing.
void JoySetDevice(const char *path); // tries at once; nullptr: the default
// Names the device (GORX_JOYSTICK; unset or empty: the default) for when it
// is first looked for.
void JoyNameDevice(const char *path);
// The descriptor to watch: the device; while it is missing, a watch on its
// directory that wakes when it may have come; -1 when it is not looked for
// (not yet, or not a joystick) or cannot be watched for.  For a moment after
// a read that found more waiting than one wake-up takes (a flood), a timer
// that fires when the device may be read again.
int JoyFd();
// Whether the device is open.
bool JoyPlugged();
// Whether a missing device must be looked for by reading the game port
// again and again: there is no watch for it (no inotify, say).
bool JoyNeedsLooks();
// Whether an opened device is a joystick (by default: a character device
// that answers the joystick driver's version request).  A device that is
// not is closed unread and not opened again.  Tests standing a FIFO in for
// the device replace it.
extern bool (*joyAccepts)(int fd);
// Takes the events waiting on the device (non-blocking, at most 64 a call,
// none while it rests after a flood); true when the byte changed.  Call it
// when JoyFd() polls readable: a stick that moves keeps the descriptor
// readable until it is drained; a missing device is opened once its watch
// saw it come.  A device that gives anything but joystick events is dropped
// for good.
bool JoyRead();
// Looks for the device again if it is missing (at most a few times a
// second; the first look starts its watch), takes what is waiting and gives
// the port byte.
uint8_t JoyGamePort();
void JoyClose();
