#include "picture_file.h"

int OnFileSave(HWND, WPARAM, LPARAM)
{
    return 0;
}

void SavePicture(HWND, const char*)
{
}
