// Folders and files of the tests' own.
#ifndef PIXMORA_TEST_TEST_FILES_H
#define PIXMORA_TEST_TEST_FILES_H

#include <string>

// A fresh, empty folder for one test under the test output folder, by its
// absolute path; empty when it could not be made.
std::string MakeTestFolder(const std::string& name);
// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

#endif
