// Where tests leave what a person should look at: the images of a failing
// comparison, and the folders of a test that keeps them when it fails.
#ifndef PIXMORA_TEST_TEST_OUTPUT_H
#define PIXMORA_TEST_TEST_OUTPUT_H

#include <string>

// The folder failing tests write into: $PIXMORA_TEST_OUTPUT, made when
// missing, or the working folder.
std::string TestOutputFolder();
// A fresh, empty folder named after `name` under the test output folder, by
// its absolute path; empty when it could not be made. It stays until the
// test removes it.
std::string MakeTestFolder(const std::string& name);

#endif
