// The controls dialog: the device chooser and the keyboard, mouse and
// joystick binding editors, which work on a copy of the bindings and keep it
// on F10.
#pragma once

// The device chooser; `mouse`: a mouse driver answered (the mouse editor
// opens only then).
void ConfigControl(bool mouse);
int GetScanCode();    // 1..255
int GetMouseButton(); // 0..2, -1 on Esc
int GetJoyButton();   // 0..3, -1 on Esc
void IDConfigKeyboard();
void IDConfigMouse();
void IDConfigJoy();

// The name of each scan code, as the keyboard editor shows it.
extern char keydesc[256][10];
void MakeKeyLookup();
