// Start-up, the wait for input, and what the backend tells about time.
#include "web.h"

bool HostStart()
{
    return true;
}

void HostWaitForInput()
{
    for (;;) {
        bool delivered = false;
        int32_t message[4];
        // A message for a window that has gone since is dropped, as the
        // system drops input for a destroyed window.
        for (int taken; (taken = pixmora_web_take_message(message)) != 0;) {
            const HWND window = reinterpret_cast<HWND>(uintptr_t(message[0]));
            if (taken == 2) {
                // Its WM_DESTROY runs now, as the program's own DestroyWindow
                // would run it.
                CoreWindowDestroyed(window);
                delivered = true;
            } else if (PostMessageA(window, UINT(message[1]), WPARAM(message[2]), LPARAM(message[3]))) {
                delivered = true;
            }
        }
        if (delivered)
            return;
        pixmora_web_wait_for_input();
    }
}

UINT HostDoubleClickTime()
{
    return UINT(pixmora_web_double_click_time());
}

DWORD HostTickCount()
{
    return CoreMonotonicTicks();
}
