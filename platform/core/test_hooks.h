// What the hooks of platform/testing.h have asked for, as the calls they
// affect see it. Every hook's state lives in test_hooks.cpp, so that file is
// the whole list of what a test can change in the layer.
#ifndef PIXMORA_CORE_TEST_HOOKS_H
#define PIXMORA_CORE_TEST_HOOKS_H

#include <windows.h>

// True once after PlatformFailNextCreateDIBSection.
bool CoreTakeDibFailure();
// True once after PlatformFailNextRegisterClass.
bool CoreTakeRegisterClassFailure();
// Appends a DefWindowProcA call to the log PlatformRecordDefWindowProc set,
// if any.
void CoreRecordDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a MessageBoxA call's style to the log PlatformRecordMessageBoxStyles
// set, if any.
void CoreRecordMessageBoxStyle(UINT style);

#endif
