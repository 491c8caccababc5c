// The icon group the Linux build serves, as generated from app/pixmora.rc and
// app/pixmora.ico.

#include "core/resources.h"
#include "ico_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const ResourceIconGroup* FindIconGroup(WORD id)
{
    for (int i = 0; i < g_resourceIconGroupCount; ++i)
        if (g_resourceIconGroups[i].id == id)
            return &g_resourceIconGroups[i];
    return nullptr;
}

struct ExpectedImage {
    WORD id;
    int size;
    int bitCount;
    DWORD bytes;
};

const ExpectedImage kIcon101[] = {
    {1, 32, 4, 744},
    {2, 32, 8, 2216},
    {3, 16, 4, 296},
};

uint32_t Le32(const BYTE* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

int RowBytes(int width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

class Icon101Image : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const ResourceIconGroup* group = FindIconGroup(101);
        ASSERT_NE(nullptr, group);
        ASSERT_EQ(3, group->icon.count);
        m_expected = kIcon101[GetParam()];
        m_image = &group->icon.images[GetParam()];
        m_id = group->imageIds[GetParam()];
    }

    ExpectedImage m_expected{};
    const ResourceIconImage* m_image = nullptr;
    WORD m_id = 0;
};

TEST_P(Icon101Image, HasItsIdSizeDepthAndLength)
{
    EXPECT_EQ(m_expected.id, m_id);
    EXPECT_EQ(m_expected.size, m_image->width);
    EXPECT_EQ(m_expected.size, m_image->height);
    EXPECT_EQ(m_expected.bitCount, m_image->bitCount);
    EXPECT_EQ(m_expected.bytes, m_image->size);
}

TEST_P(Icon101Image, StartsWithABitmapInfoHeaderOfDoubledHeight)
{
    ASSERT_GE(m_image->size, 40u);
    BITMAPINFOHEADER header;
    std::memcpy(&header, m_image->data, sizeof header);
    EXPECT_EQ(40u, header.biSize);
    EXPECT_EQ(m_expected.size, header.biWidth);
    EXPECT_EQ(2 * m_expected.size, header.biHeight);
    EXPECT_EQ(1, header.biPlanes);
    EXPECT_EQ(m_expected.bitCount, header.biBitCount);
    EXPECT_EQ(0u, header.biCompression);
    EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == (1u << m_expected.bitCount)) << header.biClrUsed;
}

// Where the mask is set the screen must show through unchanged, which needs
// colour 0 there: any other colour would be XORed onto the background.
TEST_P(Icon101Image, MaskIsTransparentAroundTheShapeAndBlackUnderIt)
{
    const int size = m_expected.size, bitCount = m_expected.bitCount;
    const BYTE* colours = m_image->data + 40;
    const BYTE* bits = colours + 4 * (1 << bitCount);
    const BYTE* mask = bits + RowBytes(size, bitCount) * size;
    ASSERT_EQ(m_image->data + m_image->size, mask + RowBytes(size, 1) * size);
    int transparent = 0;
    for (int row = 0; row < size; ++row) {
        for (int x = 0; x < size; ++x) {
            if (!((mask[row * RowBytes(size, 1) + x / 8] >> (7 - x % 8)) & 1))
                continue;
            ++transparent;
            const int bit = x * bitCount;
            const int index = (bits[row * RowBytes(size, bitCount) + bit / 8] >> (8 - bitCount - bit % 8)) &
                              ((1 << bitCount) - 1);
            EXPECT_EQ(0u, Le32(colours + 4 * index) & 0xFFFFFF) << "pixel " << x << " of bottom-up row " << row;
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, size * size / 2);
}

INSTANTIATE_TEST_SUITE_P(Icon101, Icon101Image, ::testing::Range(0, 3), [](const ::testing::TestParamInfo<int>& info) {
    const ExpectedImage& image = kIcon101[info.param];
    return "Image" + std::to_string(image.id) + "Of" + std::to_string(image.size) + "Pixels" +
           std::to_string(image.bitCount) + "Bits";
});

// The standard 16 colours, as 0x00RRGGBB.
const uint32_t kStandard16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST(Icon101, FourBitImagesUseTheStandardSixteenColours)
{
    const ResourceIconGroup* group = FindIconGroup(101);
    ASSERT_NE(nullptr, group);
    for (int i = 0; i < group->icon.count; ++i) {
        const ResourceIconImage& image = group->icon.images[i];
        if (image.bitCount != 4)
            continue;
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(kStandard16[c], Le32(image.data + 40 + 4 * c)) << "image " << i + 1 << ", colour " << c;
    }
}

TEST(Icon101, ImagesAreTheIconFilesOwnBytesInItsOrder)
{
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ReadIcoFile(PIXMORA_SOURCE_DIR "/app/pixmora.ico", &images, &error)) << error;
    const ResourceIconGroup* group = FindIconGroup(101);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(int(images.size()), group->icon.count);
    for (size_t i = 0; i < images.size(); ++i) {
        const ResourceIconImage& served = group->icon.images[i];
        EXPECT_EQ(images[i].data, std::vector<uint8_t>(served.data, served.data + served.size)) << "image " << i + 1;
    }
}

} // namespace
