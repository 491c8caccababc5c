// The rules of codepage_stand_ins.h: which part of a name needs a stand-in,
// which code point becomes one, and reading them back.
#include "codepage_stand_ins.h"

#include "codepage.h"
#include "host.h"
#include "utf8.h"

#include <set>
#include <vector>

namespace {

// One character of a name, or one byte of it that is no UTF-8 (`valid`
// false).
struct Unit {
    std::string bytes;
    uint32_t c;
    bool valid;
};

std::vector<Unit> UnitsOf(const std::string& utf8)
{
    std::vector<Unit> units;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        size_t used = 1;
        const bool valid = ReadUtf8(s + i, utf8.size() - i, &c, &used);
        units.push_back({utf8.substr(i, used), c, valid});
        i += used;
    }
    return units;
}

// The index of `c` in the range, or -1 outside it.
int RangeIndex(uint32_t c)
{
    return c >= kStandInFirst && c < kStandInFirst + kStandInCount ? int(c - kStandInFirst) : -1;
}

// Whether the program gets `unit` as itself: the code page holds it and
// gives it back unchanged, and the file calls read it as the character it
// is, which they do not for the separator and the wildcards.
bool CarriedAsItself(const CoreStandIns& table, const Unit& unit)
{
    if (!unit.valid || unit.bytes == "\\" || unit.bytes == "*" || unit.bytes == "?")
        return false;
    const int index = RangeIndex(unit.c);
    if (index >= 0 && !table.realOf[index].empty())
        return false;
    return CoreCodePageCarries(unit.bytes.c_str());
}

bool IsFree(const CoreStandIns& table, size_t index)
{
    return !table.seen[index] && table.realOf[index].empty();
}

size_t FreeCount(const CoreStandIns& table)
{
    size_t free = 0;
    for (size_t i = 0; i < kStandInCount; ++i)
        free += IsFree(table, i);
    return free;
}

// Takes the lowest free code point for `real`; false when none is free.
bool Take(CoreStandIns* table, const std::string& real, uint16_t* index)
{
    for (size_t i = 0; i < kStandInCount; ++i) {
        if (!IsFree(*table, i))
            continue;
        table->realOf[i] = real;
        table->byReal[real] = uint16_t(i);
        *index = uint16_t(i);
        return true;
    }
    return false;
}

void AppendStandIn(uint16_t index, std::string* ansi)
{
    std::string utf8;
    AppendUtf8(kStandInFirst + index, &utf8);
    std::string bytes;
    CoreUtf8ToAnsiStrict(utf8.c_str(), &bytes);
    *ansi += bytes;
}

}  // namespace

bool CoreStandInsEncode(CoreStandIns* table, const std::string& utf8, bool take, std::string* ansi)
{
    const std::vector<Unit> units = UnitsOf(utf8);
    // What the name holds as itself is marked first, so that no other part
    // of the same name takes it.
    for (const Unit& unit : units) {
        const int index = unit.valid ? RangeIndex(unit.c) : -1;
        if (index >= 0 && table->realOf[index].empty())
            table->seen[index] = true;
    }
    std::set<std::string> needed;
    for (const Unit& unit : units) {
        if (!CarriedAsItself(*table, unit) && !table->byReal.count(unit.bytes))
            needed.insert(unit.bytes);
    }
    if (needed.size() > FreeCount(*table))
        return false;
    if (!take)
        return true;

    ansi->clear();
    for (const Unit& unit : units) {
        if (CarriedAsItself(*table, unit)) {
            std::string bytes;
            CoreUtf8ToAnsiStrict(unit.bytes.c_str(), &bytes);
            *ansi += bytes;
            continue;
        }
        const auto found = table->byReal.find(unit.bytes);
        uint16_t index = 0;
        if (found != table->byReal.end())
            index = found->second;
        else
            Take(table, unit.bytes, &index);  // counted free above
        AppendStandIn(index, ansi);
    }
    return true;
}

void CoreStandInsDecode(CoreStandIns* table, std::string* utf8, bool shown)
{
    std::string real;
    for (const Unit& unit : UnitsOf(*utf8)) {
        const int index = unit.valid ? RangeIndex(unit.c) : -1;
        if (index < 0) {
            real += unit.bytes;
        } else if (table->realOf[index].empty()) {
            table->seen[index] = true;
            real += unit.bytes;
        } else {
            const std::string& stood = table->realOf[index];
            const bool text = stood.size() > 1 || static_cast<unsigned char>(stood[0]) < 0x80;
            real += shown && !text ? "\xEF\xBF\xBD" : stood;
        }
    }
    *utf8 = real;
}
