// The instance handle of the one module there is, the program itself.
//
// Resources belong to a module, so LoadIconA and the class menu are served
// only for this handle; the start-up code passes it to WinMain.
#ifndef PIXMORA_CORE_MODULE_H
#define PIXMORA_CORE_MODULE_H

#include <windows.h>

#include <cstdint>

// The address a Win32 executable is usually loaded at; any fixed non-null
// value would do, as nothing dereferences it.
inline HINSTANCE CoreModuleInstance()
{
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000));
}

#endif
