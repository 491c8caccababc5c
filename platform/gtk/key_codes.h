// Keys as a window procedure sees them: GDK key values turned into
// virtual-key codes, and the lParam of a key message.
#ifndef PIXMORA_GTK_KEY_CODES_H
#define PIXMORA_GTK_KEY_CODES_H

#include <windows.h>

// The virtual-key code of a GDK key value, as a US keyboard names its keys:
// letters by their capital, digits by their character, the keypad, function,
// editing and modifier keys by their own codes. 0 for a key without one.
UINT VirtualKeyFromKeyval(unsigned keyval);

// The lParam of WM_KEYDOWN and its kin: a repeat count of 1, bit 29 while Alt
// is held, bit 30 when the key was already down (an auto-repeat, and every
// release), bit 31 for a release.
LPARAM KeyMessageParam(bool alt, bool wasDown, bool release);

#endif
