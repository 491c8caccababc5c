// Names of the copies of chosen files (file_names.h), through core's code
// page 932 conversion, so that what the page calls a name the program can
// carry is what core converts.
#include "file_names.h"

#include "host.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence that starts with `lead`, 1 for a byte
// that starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

uint32_t CodePoint(const std::string& character)
{
    const unsigned char lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead;
    uint32_t value = lead & (0xFF >> (character.size() + 1));
    for (size_t i = 1; i < character.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    return value;
}

// The Latin letters of U+00C0 to U+00FF without their marks; ' ' where the
// character is no such letter.
const char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY  aaaaaaaceeeeiiiidnooooo ouuuuy y";

// What `character` becomes in a carried name.
std::string CarriedCharacter(const std::string& character)
{
    const uint32_t code = CodePoint(character);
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
    for (size_t i = 0; i < nameUtf8.size();) {
        size_t length = SequenceLength(static_cast<unsigned char>(nameUtf8[i]));
        bool whole = i + length <= nameUtf8.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(nameUtf8[i + k]) & 0xC0) == 0x80;
        // A byte that starts no whole character is a character of its own.
        if (!whole)
            length = 1;
        const std::string character = nameUtf8.substr(i, length);
        carried += length == 1 && static_cast<unsigned char>(character[0]) >= 0x80 ? "_" : CarriedCharacter(character);
        i += length;
    }
    if (carried.empty() || carried == "." || carried == "..")
        carried = "_" + carried;
    return carried;
}
