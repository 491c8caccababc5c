// Code page 932 <-> UTF-8 for the A-functions of every family.
//
// The lenient forms of host.h (CoreAnsiToUtf8, CoreUtf8ToAnsi) serve text that
// is only shown; a byte that has no counterpart becomes '?'. Paths must not be
// guessed at, so the strict forms here fail instead.
#ifndef PIXMORA_CORE_CODEPAGE_H
#define PIXMORA_CORE_CODEPAGE_H

#include <string>

// False when `ansi` is not valid code page 932; `utf8` is then unspecified.
// The stand-ins of codepage_stand_ins.h stay code points of the
// user-defined range here; CoreReadStandIns reads them.
bool CoreAnsiToUtf8Strict(const char* ansi, std::string* utf8);
// False when `utf8` is not valid UTF-8 or has a character code page 932 lacks.
bool CoreUtf8ToAnsiStrict(const char* utf8, std::string* ansi);

// The process's stand-ins (codepage_stand_ins.h), for names handed to the
// program and read back from it. CoreAnsiToUtf8 reads them for the screen.
//
// The code page 932 name the program gets for the file-system path `utf8`,
// with a stand-in for whatever the code page cannot carry; false when no
// stand-in is left for it.
bool CoreProgramPath(const std::string& utf8, std::string* ansi);
// Whether CoreProgramPath would hand the path over, taking no stand-in.
bool CoreProgramCanTake(const std::string& utf8);
// Each stand-in in the UTF-8 of a program's text becomes what it stands for;
// for a text `shown` on the screen, a byte that is no UTF-8 shows as U+FFFD.
void CoreReadStandIns(std::string* utf8, bool shown);

// The one conversion behind all four forms, by the tables of
// codepage_tables.h. A null `in` converts to the empty text. With `lenient`,
// what cannot be converted is written as one '?' per byte of code page 932,
// or per character of UTF-8, and skipped; otherwise the conversion fails
// there.
enum class CodePageDirection { ToUtf8, ToAnsi };
bool CoreConvertCodePage(CodePageDirection direction, const char* in, bool lenient, std::string* out);

#endif
