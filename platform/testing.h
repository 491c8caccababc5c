// Test-only hooks of the platform layer. The program never includes this;
// tests use it to make platform calls fail on purpose.
#ifndef PIXMORA_PLATFORM_TESTING_H
#define PIXMORA_PLATFORM_TESTING_H

#include <windows.h>

#include <vector>

// The next CreateDIBSection returns null, as when memory runs out.
void PlatformFailNextCreateDIBSection();
// The next RegisterClassA returns 0.
void PlatformFailNextRegisterClass();

// While `log` is set, every DefWindowProcA call appends the message it was
// given, so a test can tell what a window procedure left to the system.
// Null stops the recording.
void PlatformRecordDefWindowProc(std::vector<MSG>* log);

// While `log` is set, every MessageBoxA call appends the style the program
// passed, buttons and all, which the backend is not given: it is handed
// only the symbol core read from it. Null stops the recording.
void PlatformRecordMessageBoxStyles(std::vector<UINT>* log);

#endif
