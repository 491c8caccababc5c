// The editing handlers: mouse presses and the Up and Down keys.
#ifndef PIXMORA_EDITING_H
#define PIXMORA_EDITING_H

#include <windows.h>

int OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
int OnRButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
int OnNextPreset(HWND window, WPARAM wParam, LPARAM lParam);
int OnPreviousPreset(HWND window, WPARAM wParam, LPARAM lParam);

#endif
