// Running the converter as a user runs it, for the converter's tests.
#ifndef PIXMORA_TEST_CONVERT_RUN_H
#define PIXMORA_TEST_CONVERT_RUN_H

#include "child_process.h"

#include <string>
#include <vector>

// pixmora-convert with `arguments`, in this process's folder and
// environment, waited for at most `timeoutMs`.
ChildResult Convert(const std::vector<std::string>& arguments, int timeoutMs = 60000);

// The same, under `ulimit -v kilobytes` set by a shell just before the
// converter replaces it.
ChildResult ConvertWithAddressSpace(long kilobytes, const std::vector<std::string>& arguments);

#endif
