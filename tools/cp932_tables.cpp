// Writes the code page 932 tables of platform/core/codepage_tables.h from the
// build machine's iconv:
//     pixmora_cp932_tables generated/cp932_tables.cpp
// Every byte and every pair of bytes is decoded, and every Unicode character
// encoded, one at a time, so the tables hold exactly iconv's answers. An
// answer the tables cannot hold stops the build, and no file is left behind.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kLead = 0xFFFE;
constexpr uint16_t kNone = 0xFFFF;

enum class Outcome { Converted, Incomplete, Invalid };

// Converts `in` whole with a fresh shift state; `out` gets what came out.
Outcome Convert(iconv_t converter, const std::string& in, std::string* out)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string input = in;
    char buffer[32];
    char* inPtr = input.data();
    size_t inLeft = input.size();
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    out->assign(buffer, size_t(outPtr - buffer));
    if (result == size_t(-1))
        return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
    return inLeft == 0 ? Outcome::Converted : Outcome::Invalid;
}

std::string Utf8Of(uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// The one code point of a UTF-32LE text, or -1 when it is not exactly one.
long OneCodePoint(const std::string& utf32)
{
    if (utf32.size() != 4)
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(utf32.data());
    return long(b[0]) | long(b[1]) << 8 | long(b[2]) << 16 | long(b[3]) << 24;
}

struct Tables {
    uint16_t single[256];
    std::vector<int> leads;                     // lead bytes in order
    std::map<int, std::vector<uint16_t>> rows;  // lead byte -> 256 values
    std::map<uint16_t, uint16_t> encodings;     // Unicode -> bytes
    std::vector<std::pair<uint32_t, uint32_t>> dropped;  // ranges that encode to nothing
};

bool Fail(const char* why, unsigned value)
{
    std::fprintf(stderr, "pixmora_cp932_tables: %s (0x%X)\n", why, value);
    return false;
}

// The character a byte sequence decodes to, kNone when it is none.
bool Decode(iconv_t decoder, const std::string& bytes, uint16_t* unicode, bool* incomplete)
{
    std::string out;
    const Outcome outcome = Convert(decoder, bytes, &out);
    *incomplete = outcome == Outcome::Incomplete;
    *unicode = kNone;
    if (outcome != Outcome::Converted)
        return true;
    const long c = OneCodePoint(out);
    const unsigned first = static_cast<unsigned char>(bytes[0]);
    if (c < 0)
        return Fail("a sequence decodes to more than one character", first);
    if (c >= kLead)
        return Fail("a sequence decodes outside the tables' range", unsigned(c));
    *unicode = uint16_t(c);
    return true;
}

bool DecodeAll(iconv_t decoder, Tables* t)
{
    for (int b = 0; b < 256; ++b) {
        bool incomplete = false;
        if (!Decode(decoder, std::string(1, char(b)), &t->single[b], &incomplete))
            return false;
        if (!incomplete)
            continue;
        t->single[b] = kLead;
        t->leads.push_back(b);
        std::vector<uint16_t>& row = t->rows[b];
        row.assign(256, kNone);
        for (int trail = 0; trail < 256; ++trail) {
            const std::string pair{char(b), char(trail)};
            if (!Decode(decoder, pair, &row[size_t(trail)], &incomplete))
                return false;
            if (incomplete)
                return Fail("a two-byte sequence is still incomplete", unsigned(b << 8 | trail));
        }
    }
    if (t->leads.size() > 255)
        return Fail("too many lead bytes", unsigned(t->leads.size()));
    return true;
}

bool EncodeAll(iconv_t encoder, Tables* t)
{
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string out;
        if (Convert(encoder, Utf8Of(c), &out) != Outcome::Converted)
            continue;
        // iconv leaves out characters that only tag text, such as the
        // language tags from U+E0000.
        if (out.empty()) {
            if (!t->dropped.empty() && t->dropped.back().second + 1 == c)
                t->dropped.back().second = c;
            else
                t->dropped.push_back({c, c});
            continue;
        }
        if (c > 0xFFFF)
            return Fail("a character outside the Basic Multilingual Plane encodes", c);
        const auto* b = reinterpret_cast<const unsigned char*>(out.data());
        if (out.size() == 1)
            t->encodings[uint16_t(c)] = b[0];
        else if (out.size() == 2)
            t->encodings[uint16_t(c)] = uint16_t(b[0] << 8 | b[1]);
        else
            return Fail("a character encodes to neither one nor two bytes", c);
    }
    return true;
}

void WriteValues(std::ostream& out, const uint16_t* values, size_t count)
{
    char number[16];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "0x%04X,", values[i]);
        out << (i % 12 == 0 ? "\n    " : " ") << number;
    }
    out << "\n";
}

std::string Source(const Tables& t)
{
    std::ostringstream out;
    out << "// Generated by pixmora_cp932_tables from the build machine's iconv; do not edit.\n"
        << "#include \"codepage_tables.h\"\n\n"
        << "const uint16_t kCp932Single[256] = {";
    WriteValues(out, t.single, 256);
    out << "};\n\nconst uint8_t kCp932LeadRow[256] = {";
    uint16_t leadRow[256];
    for (uint16_t& row : leadRow)
        row = 0xFF;
    for (size_t i = 0; i < t.leads.size(); ++i)
        leadRow[t.leads[i]] = uint16_t(i);
    for (int b = 0; b < 256; ++b)
        out << (b % 16 == 0 ? "\n    " : " ") << leadRow[b] << ",";
    out << "\n};\n\nconst uint16_t kCp932Double[][256] = {\n";
    for (int lead : t.leads) {
        char name[8];
        std::snprintf(name, sizeof name, "0x%02X", lead);
        out << "    // lead byte " << name << "\n    {";
        WriteValues(out, t.rows.at(lead).data(), 256);
        out << "    },\n";
    }
    out << "};\n\nconst Cp932Encoding kCp932Encodings[] = {";
    size_t i = 0;
    for (const auto& pair : t.encodings) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "{0x%04X, 0x%04X},", pair.first, pair.second);
        out << (i++ % 6 == 0 ? "\n    " : " ") << entry;
    }
    out << "\n};\n\nconst size_t kCp932EncodingCount = " << t.encodings.size() << ";\n\n"
        << "const Cp932Range kCp932Dropped[] = {\n";
    for (const auto& range : t.dropped) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "    {0x%05X, 0x%05X},\n", range.first, range.second);
        out << entry;
    }
    // An array may not be empty; a range that holds nothing stands in.
    if (t.dropped.empty())
        out << "    {1, 0},\n";
    out << "};\n\nconst size_t kCp932DroppedCount = " << (t.dropped.empty() ? 1 : t.dropped.size()) << ";\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pixmora_cp932_tables OUTPUT.cpp\n");
        return 2;
    }
    iconv_t decoder = iconv_open("UTF-32LE", "CP932");
    iconv_t encoder = iconv_open("CP932", "UTF-8");
    if (decoder == iconv_t(-1) || encoder == iconv_t(-1)) {
        std::fprintf(stderr, "pixmora_cp932_tables: this machine's iconv cannot convert CP932\n");
        return 1;
    }
    Tables tables;
    const bool made = DecodeAll(decoder, &tables) && EncodeAll(encoder, &tables);
    iconv_close(decoder);
    iconv_close(encoder);
    if (!made)
        return 1;

    // Written beside the target and renamed, so a failed run leaves no
    // half-written table for the next build to take.
    const std::string target = argv[1];
    const std::string partial = target + ".partial";
    {
        std::ofstream file(partial, std::ios::binary);
        file << Source(tables);
        if (!file.flush()) {
            std::fprintf(stderr, "pixmora_cp932_tables: cannot write %s\n", partial.c_str());
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "pixmora_cp932_tables: cannot write %s\n", target.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
