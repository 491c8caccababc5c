// The menu's command ids, and the handlers of the window's own close and of
// the simple menu commands.
#ifndef PIXMORA_COMMANDS_H
#define PIXMORA_COMMANDS_H

#include <windows.h>

// The ids of menu 102 that have a handler. Page setup, Print and the empty
// Recent files entry are grayed, so their ids never arrive.
const WORD kCommandExit = 40001;
const WORD kCommandVersion = 40002;
const WORD kCommandNew = 40003;
const WORD kCommandOpen = 40004;
const WORD kCommandSave = 40011;
const WORD kCommandSaveAs = 40012;

// Posts WM_CLOSE, so the close happens once the current message is done.
int OnSysClose(HWND window, WPARAM wParam, LPARAM lParam);
// File > Exit: exactly the close box.
int OnFileExit(HWND window, WPARAM wParam, LPARAM lParam);
// File > New: clears the cells and refreshes the view; nothing else changes.
int OnFileNew(HWND window, WPARAM wParam, LPARAM lParam);
// The commands that do nothing.
int OnNoCommand(HWND window, WPARAM wParam, LPARAM lParam);

#endif
