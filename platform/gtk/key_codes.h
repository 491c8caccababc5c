// GDK key values turned into the virtual-key codes core takes.
#ifndef PIXMORA_GTK_KEY_CODES_H
#define PIXMORA_GTK_KEY_CODES_H

#include <windows.h>

// The virtual-key code of a GDK key value, as a US keyboard names its keys:
// letters by their capital, digits by their character, the keypad, function,
// editing and modifier keys by their own codes. 0 for a key without one.
UINT VirtualKeyFromKeyval(unsigned keyval);

#endif
