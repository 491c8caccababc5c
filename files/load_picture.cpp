#include "picture_file.h"

int OnFileOpen(HWND, WPARAM, LPARAM)
{
    return 0;
}

void LoadPicture(HWND, const char*)
{
}
