// Code page 932 in tests: the program's Japanese literals reach the binary as
// code page 932 bytes, so expected texts are written in UTF-8 and encoded here.
#ifndef PIXMORA_TEST_TEXT_H
#define PIXMORA_TEST_TEXT_H

#include <string>

// The code page 932 bytes of a UTF-8 text; fails the test if it has none.
std::string Cp932(const std::string& utf8);

#endif
