// A file's bytes, read or written whole, for tests that make their input
// files and look at what a program wrote; and whether a path names
// anything at all.
#ifndef PIXMORA_TEST_FILE_BYTES_H
#define PIXMORA_TEST_FILE_BYTES_H

#include <string>

// The bytes of a file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Makes or truncates the file and writes `bytes`; false unless all of them
// were written and the file closed cleanly.
[[nodiscard]] bool WriteBytes(const std::string& path, const std::string& bytes);
// True when something, a dangling link included, is at `path`.
bool PathExists(const std::string& path);

#endif
