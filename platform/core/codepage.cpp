// The ANSI code page, 932, as the A-functions and the backends see it.
#include "codepage.h"

#include "codepage_stand_ins.h"
#include "host.h"

#include <mutex>

namespace {

// The stand-ins of this process, which any thread's conversion may read or
// add to.
std::mutex g_standInsLock;
CoreStandIns g_standIns;

}  // namespace

bool CoreAnsiToUtf8Strict(const char* ansi, std::string* utf8)
{
    return CoreConvertCodePage(CodePageDirection::ToUtf8, ansi, false, utf8);
}

bool CoreUtf8ToAnsiStrict(const char* utf8, std::string* ansi)
{
    return CoreConvertCodePage(CodePageDirection::ToAnsi, utf8, false, ansi);
}

std::string CoreAnsiToUtf8(const char* ansi)
{
    std::string utf8;
    CoreConvertCodePage(CodePageDirection::ToUtf8, ansi, true, &utf8);
    CoreReadStandIns(&utf8, true);
    return utf8;
}

std::string CoreUtf8ToAnsi(const char* utf8)
{
    std::string ansi;
    CoreConvertCodePage(CodePageDirection::ToAnsi, utf8, true, &ansi);
    return ansi;
}

bool CoreProgramPath(const std::string& utf8, std::string* ansi)
{
    const std::lock_guard<std::mutex> hold(g_standInsLock);
    return CoreStandInsEncode(&g_standIns, utf8, true, ansi);
}

bool CoreProgramCanTake(const std::string& utf8)
{
    const std::lock_guard<std::mutex> hold(g_standInsLock);
    return CoreStandInsEncode(&g_standIns, utf8, false, nullptr);
}

void CoreReadStandIns(std::string* utf8, bool shown)
{
    // Every code point of the range starts with this byte in UTF-8; most
    // texts hold none, and need not wait for the lock.
    if (utf8->find('\xEE') == std::string::npos)
        return;
    const std::lock_guard<std::mutex> hold(g_standInsLock);
    CoreStandInsDecode(&g_standIns, utf8, shown);
}

bool CoreCodePageCarries(const char* utf8)
{
    std::string ansi;
    std::string back;
    return CoreUtf8ToAnsiStrict(utf8, &ansi) && CoreAnsiToUtf8Strict(ansi.c_str(), &back) && back == utf8;
}

// Lead bytes of code page 932: the byte after one is the second half of a
// character, even when it looks like a '\' or a '.'.
BOOL WINAPI IsDBCSLeadByte(BYTE TestChar)
{
    return (TestChar >= 0x81 && TestChar <= 0x9F) || (TestChar >= 0xE0 && TestChar <= 0xFC);
}
