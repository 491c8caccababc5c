// Reading .ico files for the resource table and the PNG export.

#include "ico_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void PutLe16(std::vector<uint8_t>* out, size_t at, uint32_t value)
{
    (*out)[at] = uint8_t(value);
    (*out)[at + 1] = uint8_t(value >> 8);
}

void PutLe32(std::vector<uint8_t>* out, size_t at, uint32_t value)
{
    PutLe16(out, at, value & 0xFFFF);
    PutLe16(out, at + 2, value >> 16);
}

// A one-image .ico: 8 by 8 at 4 bits. Colour c has red 255 - c and green
// and blue c * 16; the top row shows colours 0..7 left to right, every other
// row colour 15; the mask hides the bottom row.
constexpr size_t kImageAt = 6 + 16;
constexpr size_t kColourBitsAt = kImageAt + 40 + 64;
constexpr size_t kMaskAt = kColourBitsAt + 8 * 4;

std::vector<uint8_t> SmallIco()
{
    const uint32_t size = 40 + 64 + 8 * 4 + 8 * 4;
    std::vector<uint8_t> file(kImageAt + size);
    PutLe16(&file, 2, 1);
    PutLe16(&file, 4, 1);
    file[6] = 8;
    file[7] = 8;
    file[8] = 16;
    PutLe16(&file, 10, 1);
    PutLe16(&file, 12, 4);
    PutLe32(&file, 14, size);
    PutLe32(&file, 18, uint32_t(kImageAt));
    PutLe32(&file, kImageAt, 40);
    PutLe32(&file, kImageAt + 4, 8);
    PutLe32(&file, kImageAt + 8, 16);
    PutLe16(&file, kImageAt + 12, 1);
    PutLe16(&file, kImageAt + 14, 4);
    for (int c = 0; c < 16; ++c) {
        file[kImageAt + 40 + 4 * c] = uint8_t(c * 16);      // blue
        file[kImageAt + 40 + 4 * c + 1] = uint8_t(c * 16);  // green
        file[kImageAt + 40 + 4 * c + 2] = uint8_t(255 - c); // red
    }
    for (int row = 0; row < 8; ++row) {  // bottom-up: row 7 is the top
        for (int x = 0; x < 8; ++x) {
            const int colour = row == 7 ? x : 15;
            file[kColourBitsAt + row * 4 + x / 2] |= uint8_t(x % 2 == 0 ? colour << 4 : colour);
        }
    }
    file[kMaskAt] = 0xFF;  // the bottom row's 8 bits
    return file;
}

TEST(IcoFile, ReadsTheImageWithItsSizeDepthAndBytes)
{
    const std::vector<uint8_t> file = SmallIco();
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ParseIco(file, &images, &error)) << error;
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(8, images[0].width);
    EXPECT_EQ(8, images[0].height);
    EXPECT_EQ(4, images[0].bitCount);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kImageAt, file.end()), images[0].data);
}

TEST(IcoFile, DecodesTopRowFirstWithTheMaskAsAlpha)
{
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ParseIco(SmallIco(), &images, &error)) << error;
    const std::vector<uint8_t> rgba = DecodeIcoImage(images[0]);
    ASSERT_EQ(8u * 8 * 4, rgba.size());
    for (int x = 0; x < 8; ++x) {
        const uint8_t* top = &rgba[4 * x];
        EXPECT_EQ(255 - x, top[0]) << "red of top pixel " << x;
        EXPECT_EQ(x * 16, top[1]) << "green of top pixel " << x;
        EXPECT_EQ(x * 16, top[2]) << "blue of top pixel " << x;
        EXPECT_EQ(255, top[3]) << "alpha of top pixel " << x;
        const uint8_t* bottom = &rgba[(7 * 8 + x) * 4];
        EXPECT_EQ(240, bottom[1]) << "green of bottom pixel " << x;
        EXPECT_EQ(0, bottom[3]) << "alpha of bottom pixel " << x;
    }
    EXPECT_EQ(255, rgba[(6 * 8) * 4 + 3]);
}

struct BrokenIco {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> breakIt;
    const char* message;
};

void PrintTo(const BrokenIco& c, std::ostream* out)
{
    *out << c.name;
}

class IcoBroken : public ::testing::TestWithParam<BrokenIco> {};

TEST_P(IcoBroken, IsRefusedWithTheReason)
{
    std::vector<uint8_t> file = SmallIco();
    GetParam().breakIt(&file);
    std::vector<IcoImage> images;
    std::string error;
    EXPECT_FALSE(ParseIco(file, &images, &error));
    EXPECT_NE(std::string::npos, error.find(GetParam().message)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, IcoBroken,
    ::testing::Values(
        BrokenIco{"Empty", [](std::vector<uint8_t>* f) { f->clear(); }, "too short for an icon directory"},
        BrokenIco{"CursorType", [](std::vector<uint8_t>* f) { PutLe16(f, 2, 2); }, "not an icon file"},
        BrokenIco{"NoImages", [](std::vector<uint8_t>* f) { PutLe16(f, 4, 0); }, "holds no images"},
        BrokenIco{"DirectoryCutShort", [](std::vector<uint8_t>* f) { PutLe16(f, 4, 2); f->resize(30); },
                  "directory is cut short"},
        BrokenIco{"ImageCutShort", [](std::vector<uint8_t>* f) { f->pop_back(); }, "image 1 lies outside the file"},
        BrokenIco{"OffsetPastEnd", [](std::vector<uint8_t>* f) { PutLe32(f, 18, 0xFFFFFFF0u); },
                  "image 1 lies outside the file"},
        BrokenIco{"HeightNotDoubled", [](std::vector<uint8_t>* f) { PutLe32(f, kImageAt + 8, 8); },
                  "the header's height must be doubled"},
        BrokenIco{"WidthDisagrees", [](std::vector<uint8_t>* f) { (*f)[6] = 16; }, "its header says 8 by 16"},
        BrokenIco{"TwoPlanes", [](std::vector<uint8_t>* f) { PutLe16(f, kImageAt + 12, 2); }, "has 2 planes"},
        BrokenIco{"DepthDisagrees", [](std::vector<uint8_t>* f) { PutLe16(f, 12, 8); },
                  "the directory says 8 bits, the header 4"},
        BrokenIco{"OddDepth", [](std::vector<uint8_t>* f) { PutLe16(f, kImageAt + 14, 3); PutLe16(f, 12, 0); },
                  "unsupported depth of 3 bits"},
        BrokenIco{"Compressed", [](std::vector<uint8_t>* f) { PutLe32(f, kImageAt + 16, 2); }, "is compressed"},
        BrokenIco{"PngImage", [](std::vector<uint8_t>* f) { (*f)[kImageAt] = 0x89; (*f)[kImageAt + 1] = 'P'; },
                  "PNG-compressed"},
        BrokenIco{"LengthDisagrees",
                  [](std::vector<uint8_t>* f) { f->push_back(0); PutLe32(f, 14, uint32_t(f->size() - kImageAt)); },
                  "image 1 is 169 bytes; a 8 by 8 image at 4 bits is 168"},
        BrokenIco{"TooManyColours", [](std::vector<uint8_t>* f) { PutLe32(f, kImageAt + 32, 17); },
                  "more colours than its depth allows"}),
    [](const ::testing::TestParamInfo<BrokenIco>& info) { return std::string(info.param.name); });

} // namespace
