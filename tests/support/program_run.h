// Running the real WinMain on the headless backend, and the images a
// whole-program test compares.
#ifndef PIXMORA_TEST_PROGRAM_RUN_H
#define PIXMORA_TEST_PROGRAM_RUN_H

#include "dib_canvas.h"
#include "headless.h"
#include "image_check.h"

#include <windows.h>

#include <vector>

// Gives the backend `script` and runs WinMain as the start-up code does;
// returns its exit code.
int RunProgram(std::vector<HeadlessStep> script);

// The surface's pixels, and the main window's client image.
TestImage SurfaceImage();
TestImage ClientImage();
// The top-left `width` by `height` pixels of `image`.
TestImage Crop(const TestImage& image, int width, int height);

// The client point at the middle of cell (column, row).
int CellX(int column);
int CellY(int row);

#endif
