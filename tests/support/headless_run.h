// The expected side of a test of another backend (the desktop, the web
// page): the same user actions run by the real WinMain on the headless
// backend, whose client image every backend shares.
#ifndef PIXMORA_TEST_HEADLESS_RUN_H
#define PIXMORA_TEST_HEADLESS_RUN_H

#include "headless.h"
#include "program_run.h"

#include <string>
#include <vector>

// Runs WinMain in `folder` with `steps`, which must end by closing the
// window; returns its exit code. The process's folder is restored after.
int RunHeadless(const std::string& folder, std::vector<HeadlessStep> steps);
// A step that appends the main window's client image to `views`.
HeadlessStep Snapshot(std::vector<TestImage>* views);
// A step that sets the headless clock, for presses that must count as a
// double click or must not.
HeadlessStep At(DWORD ticks);

#endif
