// Test-only hooks of the platform layer. The program never includes this;
// tests use it to make platform calls fail on purpose.
#ifndef PIXMORA_PLATFORM_TESTING_H
#define PIXMORA_PLATFORM_TESTING_H

// The next CreateDIBSection returns null, as when memory runs out.
void PlatformFailNextCreateDIBSection();
// The next RegisterClassA returns 0.
void PlatformFailNextRegisterClass();

#endif
