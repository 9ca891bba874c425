// The controls dialog: the device chooser and the keyboard, mouse and
// joystick binding editors, which work on a copy of the bindings and keep it
// on F10.
#pragma once

#include "state/default.h"

// The device chooser over the editors of `bindings`; `mouse`: a mouse
// driver answered (the mouse editor opens only then).
void ConfigControl(CONTS &bindings, bool mouse);
int GetScanCode();    // 1..255
int GetMouseButton(); // 0..2, -1 on Esc
int GetJoyButton();   // 0..3, -1 on Esc
void IDConfigKeyboard(CONTS &bindings);
void IDConfigMouse(CONTS &bindings);
void IDConfigJoy(CONTS &bindings);

// The name of each scan code, as the keyboard editor shows it.
extern char keydesc[256][10];
void MakeKeyLookup();
