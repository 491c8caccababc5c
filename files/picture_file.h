// Opening and saving picture files from the File menu.
#ifndef PIXMORA_PICTURE_FILE_H
#define PIXMORA_PICTURE_FILE_H

#include <windows.h>

int OnFileOpen(HWND window, WPARAM wParam, LPARAM lParam);
int OnFileSave(HWND window, WPARAM wParam, LPARAM lParam);
// Reads the picture file at `path`; reports a missing or damaged file in a
// box owned by `window` and changes nothing then.
void LoadPicture(HWND window, const char* path);
// Writes the picture to `name` and confirms it in a box owned by `window`.
void SavePicture(HWND window, const char* name);

#endif
