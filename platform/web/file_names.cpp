// Names of the copies of chosen files (file_names.h), through core's code
// page 932 conversion, so that what the page calls a name the program can
// carry is what core converts.
#include "file_names.h"

#include "core/utf8.h"
#include "host.h"

#include <cstdint>

namespace {

// The Latin letters of U+00C0 to U+00FF without their marks; ' ' where the
// character is no such letter.
const char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY  aaaaaaaceeeeiiiidnooooo ouuuuy y";

// What `character`, the UTF-8 of `code`, becomes in a carried name.
std::string CarriedCharacter(const std::string& character, uint32_t code)
{
    if (code < 0x20 || code == 0x7F || character == "/" || character == "\\" || character == "?" ||
        character == "*" || character == ":" || character == "\"" || character == "<" || character == ">" ||
        character == "|")
        return "_";
    if (CoreCodePageCarries(character.c_str()))
        return character;
    if (code == 0xA5)
        return "\xEF\xBF\xA5";  // U+FFE5 FULLWIDTH YEN SIGN
    // A character that code page 932 gives back as another is that other.
    const std::string ansi = CoreUtf8ToAnsi(character.c_str());
    if (!ansi.empty() && ansi.find_first_of("?\\/") == std::string::npos) {
        const std::string back = CoreAnsiToUtf8(ansi.c_str());
        if (CoreCodePageCarries(back.c_str()))
            return back;
    }
    if (code >= 0xC0 && code <= 0xFF && kLatin1Letters[code - 0xC0] != ' ')
        return std::string(1, kLatin1Letters[code - 0xC0]);
    if (code == 0x2014)
        return "\xE2\x80\x95";  // U+2015 HORIZONTAL BAR, code page 932's dash
    return "_";
}

}  // namespace

std::string WebCarriedName(const std::string& nameUtf8)
{
    std::string carried;
    const auto* bytes = reinterpret_cast<const unsigned char*>(nameUtf8.data());
    for (size_t i = 0; i < nameUtf8.size();) {
        uint32_t code = 0;
        size_t length = 1;
        // A byte that starts no whole character is a character of its own.
        if (ReadUtf8(bytes + i, nameUtf8.size() - i, &code, &length))
            carried += CarriedCharacter(nameUtf8.substr(i, length), code);
        else
            carried += "_";
        i += length;
    }
    if (carried.empty() || carried == "." || carried == "..")
        carried = "_" + carried;
    return carried;
}
