// Image comparison for tests, in the canonical pixel format of test_image.h,
// with zero tolerance. A mismatch names the first differing pixel with both
// values and writes both images as PNG files next to the test log.
#ifndef PIXMORA_TEST_IMAGE_CHECK_H
#define PIXMORA_TEST_IMAGE_CHECK_H

#include "test_image.h"

#include <gtest/gtest.h>

#include <string>

// Writes the image as an 8-bit RGB PNG; false on failure.
bool WritePng(const TestImage& image, const std::string& path);

// Succeeds when both images are equal; otherwise fails with the first
// differing pixel and writes <name>-actual.png and <name>-expected.png.
::testing::AssertionResult ImagesEqual(const TestImage& expected, const TestImage& actual, const std::string& name);

#endif
