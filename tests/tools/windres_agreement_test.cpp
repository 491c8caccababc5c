// The Windows build compiles app/pixmora.rc with the real resource compiler;
// the Linux build serves tables generated from the same script. Compiling the
// script with windres and reading the compiled resources back shows that both
// builds carry the same menu, icons and languages.

#include "child_process.h"
#include "core/resources.h"
#include "file_bytes.h"
#include "temp_folder.h"
#include "iconv_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr WORD kRtIcon = 3;
constexpr WORD kRtMenu = 4;
constexpr WORD kRtGroupIcon = 14;

struct CompiledResource {
    WORD type;
    WORD name;
    WORD language;
    std::vector<uint8_t> data;
};

uint32_t Le16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8;
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// The entries of a .res file. Every type and name in our script is numeric
// (0xFFFF followed by the number); a named one fails the test.
bool ReadRes(const std::vector<uint8_t>& bytes, std::vector<CompiledResource>* resources)
{
    size_t at = 0;
    while (at + 32 <= bytes.size()) {
        const uint32_t dataSize = Le32(bytes, at), headerSize = Le32(bytes, at + 4);
        if (Le16(bytes, at + 8) != 0xFFFF || Le16(bytes, at + 12) != 0xFFFF) {
            ADD_FAILURE() << "a resource with a named type or name at offset " << at;
            return false;
        }
        const WORD type = WORD(Le16(bytes, at + 10)), name = WORD(Le16(bytes, at + 14));
        const WORD language = WORD(Le16(bytes, at + 16 + 4 + 2));
        if (at + headerSize + dataSize > bytes.size())
            return false;
        // The first entry is the empty one that marks a 32-bit .res file.
        if (type != 0)
            resources->push_back({type, name, language,
                                  std::vector<uint8_t>(bytes.begin() + at + headerSize,
                                                       bytes.begin() + at + headerSize + dataSize)});
        at += (headerSize + dataSize + 3) & ~3u;
    }
    return at == bytes.size();
}

std::string Utf16ToCp932(const std::u16string& text)
{
    std::string converted;
    if (ConvertText("UTF-16LE", "CP932", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2),
                    &converted) != TextConversion::Whole)
        return "<not convertible>";
    return converted;
}

struct CompiledMenuItem {
    UINT flags;
    UINT id;
    std::string text;  // code page 932
};

// A menu template: a 4-byte header, then per entry the flags, the id unless
// it is a popup, and the text in UTF-16 up to its terminating zero.
std::vector<CompiledMenuItem> ReadMenuTemplate(const std::vector<uint8_t>& data)
{
    std::vector<CompiledMenuItem> items;
    size_t at = 4;
    while (at < data.size()) {
        CompiledMenuItem item{Le16(data, at), 0, {}};
        at += 2;
        if (!(item.flags & MF_POPUP)) {
            item.id = Le16(data, at);
            at += 2;
        }
        std::u16string text;
        for (char16_t c; (c = char16_t(Le16(data, at))) != 0; at += 2)
            text += c;
        at += 2;
        item.text = Utf16ToCp932(text);
        items.push_back(item);
    }
    return items;
}

class WindresAgreement : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string windres = PIXMORA_WINDRES;
        if (windres.empty())
            GTEST_SKIP() << "no windres on this machine";
        const std::string res = m_folder / "pixmora.res";
        const std::vector<std::string> argv = {windres, "-J", "rc", "-O", "res",
                                               PIXMORA_SOURCE_DIR "/app/pixmora.rc", "-o", res};
        const ChildResult run = RunChild(argv, InheritedEnvironment(), "", 60000);
        ASSERT_EQ(Exited(0), run.status) << "windres failed: " << run.errors;
        const std::string bytes = ReadBytes(res);
        ASSERT_TRUE(ReadRes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &m_resources))
            << "the compiled resources do not read back";
    }

    const CompiledResource* Find(WORD type, WORD name) const
    {
        for (const CompiledResource& resource : m_resources)
            if (resource.type == type && resource.name == name)
                return &resource;
        return nullptr;
    }

    TempFolder m_folder{"windres"};
    std::vector<CompiledResource> m_resources;
};

TEST_F(WindresAgreement, CompiledResourcesAreTheServedOnesAllInJapanese)
{
    std::map<WORD, int> perType;
    for (const CompiledResource& resource : m_resources) {
        EXPECT_EQ(0x0411, resource.language) << "type " << resource.type << ", name " << resource.name;
        ++perType[resource.type];
    }
    const std::map<WORD, int> expected = {{kRtIcon, 3}, {kRtMenu, 1}, {kRtGroupIcon, 1}};
    EXPECT_EQ(expected, perType);
}

TEST_F(WindresAgreement, CompiledMenuIsTheServedMenu)
{
    const CompiledResource* compiled = Find(kRtMenu, 102);
    ASSERT_NE(nullptr, compiled);
    ASSERT_EQ(1, g_resourceMenuCount);
    const ResourceMenuItems& served = g_resourceMenus[0].menu;
    const std::vector<CompiledMenuItem> items = ReadMenuTemplate(compiled->data);
    ASSERT_EQ(size_t(served.count), items.size());
    for (int i = 0; i < served.count; ++i) {
        const ResourceMenuItem& item = served.items[i];
        // A template writes a separator as an entry with no flags, id or text.
        EXPECT_EQ(item.flags & ~UINT(MF_SEPARATOR), items[i].flags) << "entry " << i;
        EXPECT_EQ(item.id, items[i].id) << "entry " << i;
        EXPECT_EQ(item.text ? std::string(item.text) : std::string(), items[i].text) << "entry " << i;
    }
}

TEST_F(WindresAgreement, CompiledIconGroupIsTheServedGroup)
{
    const CompiledResource* group = Find(kRtGroupIcon, 101);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1, g_resourceIconGroupCount);
    const ResourceIconGroup& served = g_resourceIconGroups[0];
    ASSERT_EQ(6u + 14 * served.icon.count, group->data.size());
    EXPECT_EQ(uint32_t(served.icon.count), Le16(group->data, 4));
    for (int i = 0; i < served.icon.count; ++i) {
        const size_t entry = 6 + 14 * size_t(i);
        const ResourceIconImage& image = served.icon.images[i];
        EXPECT_EQ(uint32_t(image.width), group->data[entry]) << "image " << i + 1;
        EXPECT_EQ(uint32_t(image.height), group->data[entry + 1]) << "image " << i + 1;
        EXPECT_EQ(uint32_t(image.bitCount), Le16(group->data, entry + 6)) << "image " << i + 1;
        EXPECT_EQ(image.size, Le32(group->data, entry + 8)) << "image " << i + 1;
        const WORD id = WORD(Le16(group->data, entry + 12));
        EXPECT_EQ(served.imageIds[i], id) << "image " << i + 1;
        const CompiledResource* compiled = Find(kRtIcon, id);
        ASSERT_NE(nullptr, compiled) << "image " << id;
        EXPECT_TRUE(compiled->data == std::vector<uint8_t>(image.data, image.data + image.size))
            << "image " << id << " differs";
    }
}

} // namespace
