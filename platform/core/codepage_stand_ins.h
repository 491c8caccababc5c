// Stand-ins for what code page 932 cannot carry in a file-system name.
//
// A name on the file system may hold characters the code page lacks (an
// accented letter, an emoji), bytes that are no UTF-8, and characters that
// the program's file calls read otherwise ('\' is a separator to them, '*'
// and '?' are wildcards). core hands the program such a name with a stand-in
// for each: a character of the code page's user-defined range, F040 to F9FC,
// which is U+E000 to U+E757. A table pairs each stand-in with what it stands
// for, and every conversion back (a path to the file system, a text to the
// screen) reads the table, so the program opens the real file and the user
// sees the real name.
//
// A name may really hold characters of that range, and the program cannot
// tell them from stand-ins: the table does. Each code point of the range is
// one of three: free; met as itself in a name (the program may hold that
// name, so the code point is never taken as a stand-in); or a stand-in. A
// stand-in is taken only from the free ones. A name met later that really
// holds a code point already taken as a stand-in gets a stand-in for that
// character too, so the program's bytes always lead back to one name. When
// no code point is free, a name that needs a new stand-in cannot be handed
// over at all.
#ifndef PIXMORA_CORE_CODEPAGE_STAND_INS_H
#define PIXMORA_CORE_CODEPAGE_STAND_INS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

constexpr uint32_t kStandInFirst = 0xE000;
constexpr size_t kStandInCount = 0x758;  // F040 to F9FC, 188 trail bytes by 10 lead bytes

// One process's stand-ins; core keeps one for the process (codepage.h), a
// test makes its own.
struct CoreStandIns {
    // What the stand-in U+E000 + i stands for (a character's UTF-8 bytes, or
    // one byte that is no UTF-8); empty when it is none.
    std::string realOf[kStandInCount];
    // Whether U+E000 + i has been met in a name as itself.
    bool seen[kStandInCount] = {};
    // The index of the stand-in of each real character or byte.
    std::map<std::string, uint16_t> byReal;
};

// The code page 932 name the program gets for the file-system name `utf8`,
// taking stand-ins as needed; false when one is needed and none is free,
// and then nothing is taken. With `take` false, only whether it would
// succeed is answered; what the name holds as itself counts as met either
// way.
bool CoreStandInsEncode(CoreStandIns* table, const std::string& utf8, bool take, std::string* ansi);

// Turns the UTF-8 of a code page 932 text back into what it names: each
// stand-in becomes what it stands for, and any other code point of the range
// counts as met. For a text `shown` on the screen, a byte that is no UTF-8
// shows as U+FFFD.
void CoreStandInsDecode(CoreStandIns* table, std::string* utf8, bool shown);

#endif
