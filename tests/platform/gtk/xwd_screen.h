// The screen as xwd dumps it, read into a TestImage.
#ifndef PIXMORA_TEST_XWD_SCREEN_H
#define PIXMORA_TEST_XWD_SCREEN_H

#include "test_image.h"

#include <string>
#include <vector>

// The whole screen of the display that `environment` names, through xwd,
// which runs with exactly that environment. False when xwd fails or its
// dump is not of a TrueColor screen of 24 or 32 bits a pixel.
bool ReadScreenWithXwd(const std::vector<std::string>& environment, TestImage* image);

#endif
