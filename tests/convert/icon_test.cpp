// Windows icons through pixmora-convert, both ways: the icon a picture
// becomes, as its own directory says and as PIL, gdk-pixbuf's icon loader,
// icotool and ImageMagick each read its pixels; the picture an icon becomes,
// from bitmaps of every depth, PNG images and icons other tools make; and
// the refusals, each one line naming the pixel at fault.
#include "child_process.h"
#include "convert_run.h"
#include "file_test_support.h"
#include "png_files.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

uint32_t Le16At(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

uint32_t Le32At(const std::string& bytes, size_t at)
{
    return Le16At(bytes, at) | Le16At(bytes, at + 2) << 16;
}

std::string Le16(uint32_t value)
{
    return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
}

std::string Le32(uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// The colour cell `cell` shows: its entry's, or black beyond the palette.
COLORREF Shown(const Picture& picture, int cell)
{
    const unsigned index = picture.cells[size_t(cell)];
    return index < picture.palette.size() ? picture.palette[index] & 0x00FFFFFF : RGB(0, 0, 0);
}

// The picture's pixels at `size`, each cell a block, as red, green, blue
// and alpha 255, top row first.
std::vector<uint8_t> ExpectedRgba(const Picture& picture, int size)
{
    std::vector<uint8_t> pixels;
    const int scale = size / 16;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const COLORREF c = Shown(picture, 16 * (y / scale) + x / scale);
            pixels.insert(pixels.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
        }
    }
    return pixels;
}

// The picture an opaque image of these cells' colours comes back as: its
// colours in order of first appearance, row by row.
Picture InOrderOfAppearance(const Picture& picture)
{
    Picture result;
    for (int cell = 0; cell < 256; ++cell) {
        const COLORREF c = Shown(picture, cell);
        auto found = std::find(result.palette.begin(), result.palette.end(), c);
        if (found == result.palette.end())
            found = result.palette.insert(result.palette.end(), c);
        result.cells.push_back(static_cast<unsigned char>(found - result.palette.begin()));
    }
    return result;
}

const PictureCase kPictures[] = {
    {"FiveColours", [] { return Picture{{RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                         RGB(250, 250, 250)}, CellsModulo(5)}; }},
    {"AllEntries", [] { return Picture{CountingPalette(256), CellsModulo(256)}; }},
    {"CellsBeyondTheCount", [] { return Picture{CountingPalette(4), CellsModulo(9)}; }},
    {"NoEntries", [] { return Picture{{}, CellsModulo(0)}; }},
    {"TopBytesAndUnusedEntries", [] {
         return Picture{{0x12000000 | RGB(1, 2, 3), 0xFF000000 | RGB(200, 100, 50), RGB(7, 7, 7)}, CellsModulo(2)};
     }},
};

class ConvertToIcon : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override
    {
        m_picture = GetParam().make();
        EXPECT_TRUE(WriteBytes(m_folder / "in.s", PictureFile(m_picture)));
        const ChildResult run = Convert({m_folder / "in.s", m_folder / "icon.ico"});
        EXPECT_EQ("", run.errors);
        ASSERT_EQ(Exited(0), run.status);
        m_icon = ReadBytes(m_folder / "icon.ico");
    }

    // A reader's run, with a home and caches of the test's own.
    ChildResult Run(const std::vector<std::string>& argv)
    {
        return RunChild(argv,
                        EnvironmentWith({"HOME=" + m_folder.path(), "XDG_CACHE_HOME=" + m_folder / "cache",
                                         "XDG_CONFIG_HOME=" + m_folder / "config", "MAGICK_TEMPORARY_PATH=" +
                                         m_folder.path()}),
                        "", 60000);
    }

    TempFolder m_folder;
    Picture m_picture;
    std::string m_icon;
};

// The images in the directory's order.
const int kSizes[] = {256, 48, 32, 16};

// What the directory says and where each image lies: 32-bit bitmaps with
// a clear mask for the small sizes, a PNG for 256.
TEST_P(ConvertToIcon, HoldsThreeBitmapsAndAPng)
{
    ASSERT_GE(m_icon.size(), 6u + 4 * 16);
    EXPECT_EQ(std::string("\0\0\1\0\4\0", 6), m_icon.substr(0, 6));
    uint32_t end = 6 + 4 * 16;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kSizes[i]);
        const size_t entry = 6 + 16 * size_t(i);
        EXPECT_EQ(kSizes[i] & 0xFF, uint8_t(m_icon[entry]));
        EXPECT_EQ(kSizes[i] & 0xFF, uint8_t(m_icon[entry + 1]));
        EXPECT_EQ(1u, Le16At(m_icon, entry + 4));
        EXPECT_EQ(32u, Le16At(m_icon, entry + 6));
        const uint32_t size = Le32At(m_icon, entry + 8), offset = Le32At(m_icon, entry + 12);
        EXPECT_EQ(end, offset);
        end = offset + size;
        ASSERT_LE(end, m_icon.size());
        const std::string image = m_icon.substr(offset, size);
        if (kSizes[i] == 256) {
            const PngContents png = ReadPng(image);
            ASSERT_TRUE(png.read);
            EXPECT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, png.colorType);
            EXPECT_EQ(ExpectedRgba(m_picture, 256), png.pixels);
            continue;
        }
        const uint32_t s = uint32_t(kSizes[i]), maskRow = (s + 31) / 32 * 4;
        ASSERT_EQ(40 + 4 * s * s + maskRow * s, size);
        EXPECT_EQ(s, Le32At(image, 4));
        EXPECT_EQ(2 * s, Le32At(image, 8));
        EXPECT_EQ(32u, Le16At(image, 14));
        EXPECT_EQ(std::string(maskRow * s, '\0'), image.substr(40 + 4 * s * s));
    }
    EXPECT_EQ(m_icon.size(), end);
}

// The same pixels, at every size, through the readers users have.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_P(ConvertToIcon, PilReadsThePictureAtEverySize)
{
    for (const int size : kSizes) {
        SCOPED_TRACE(size);
        const ChildResult run = Run({"/usr/bin/python3", "-c",
                                     "import sys\n"
                                     "from PIL import Image\n"
                                     "s = int(sys.argv[2])\n"
                                     "image = Image.open(sys.argv[1]).ico.getimage((s, s)).convert('RGBA')\n"
                                     "assert image.size == (s, s), image.size\n"
                                     "sys.stdout.buffer.write(image.tobytes())\n",
                                     m_folder / "icon.ico", std::to_string(size)});
        EXPECT_EQ("", run.errors);
        ASSERT_EQ(Exited(0), run.status);
        EXPECT_EQ(ExpectedRgba(m_picture, size), Bytes(run.output));
    }
}

// icotool's extraction of every image, as users run it. (Picking one size
// with -w fails on icotool 0.32 wherever a PNG image comes before it, and
// gdk-pixbuf's loader needs the PNG first: see convert/icon_output.cpp.)
TEST_P(ConvertToIcon, IcotoolExtractsThePictureAtEverySize)
{
    const std::string images = m_folder / "images";
    ASSERT_EQ(0, mkdir(images.c_str(), 0755));
    const ChildResult run = Run({"icotool", "-x", "-o", images, m_folder / "icon.ico"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    std::vector<std::string> expectedNames;
    for (int i = 0; i < 4; ++i) {
        const std::string size = std::to_string(kSizes[i]);
        expectedNames.push_back("icon_" + std::to_string(i + 1) + "_" + size + "x" + size + "x32.png");
    }
    std::vector<std::string> names = FolderEntries(images);
    std::sort(expectedNames.begin(), expectedNames.end());
    ASSERT_EQ(expectedNames, names);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kSizes[i]);
        const std::string size = std::to_string(kSizes[i]);
        const PngContents contents =
            ReadPng(ReadBytes(images + "/icon_" + std::to_string(i + 1) + "_" + size + "x" + size + "x32.png"));
        ASSERT_TRUE(contents.read);
        ASSERT_EQ(kSizes[i], contents.width);
        ASSERT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, contents.colorType);
        EXPECT_EQ(ExpectedRgba(m_picture, kSizes[i]), contents.pixels);
    }
}

TEST_P(ConvertToIcon, ImageMagickReadsThePictureAtEverySize)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kSizes[i]);
        const ChildResult run =
            Run({"convert", m_folder / "icon.ico" + "[" + std::to_string(i) + "]", "-depth", "8", "rgba:-"});
        ASSERT_EQ(Exited(0), run.status) << run.errors;
        EXPECT_EQ(ExpectedRgba(m_picture, kSizes[i]), Bytes(run.output));
    }
}

// gdk-pixbuf's icon loader, as GTK programs and thumbnailers use it,
// picks one image itself: it must show the picture at that image's size.
TEST_P(ConvertToIcon, GdkPixbufLoadsThePicture)
{
    // The system's loaders, whatever cache the person running the tests
    // names: gdk-pixbuf reads the setting when it first loads.
    g_unsetenv("GDK_PIXBUF_MODULE_FILE");
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((m_folder / "icon.ico").c_str(), &error);
    ASSERT_NE(nullptr, pixbuf) << (error ? error->message : "");
    const int size = gdk_pixbuf_get_width(pixbuf);
    EXPECT_EQ(size, gdk_pixbuf_get_height(pixbuf));
    EXPECT_NE(std::end(kSizes), std::find(std::begin(kSizes), std::end(kSizes), size)) << size;
    ASSERT_EQ(4, gdk_pixbuf_get_n_channels(pixbuf));
    std::vector<uint8_t> pixels;
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < size; ++y)
        pixels.insert(pixels.end(), data + y * gdk_pixbuf_get_rowstride(pixbuf),
                      data + y * gdk_pixbuf_get_rowstride(pixbuf) + 4 * size);
    EXPECT_EQ(ExpectedRgba(m_picture, size), pixels);
    g_object_unref(pixbuf);
}

// Back: the 16 by 16 bitmap becomes the picture of its colours in order of
// first appearance, which for a picture whose cells show its entries in
// order is the picture itself.
TEST_P(ConvertToIcon, ComesBackAsThePictureOfItsColours)
{
    const ChildResult run = Convert({m_folder / "icon.ico", m_folder / "back.s"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(PictureFile(InOrderOfAppearance(m_picture)), ReadBytes(m_folder / "back.s"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, ConvertToIcon, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(ConvertIconRoundTrip, GivesTheSameBytesForEveryPaletteSize)
{
    TempFolder folder;
    for (int count = 1; count <= 256; count += 17) {
        const std::string original = PictureFile(Picture{CountingPalette(count), CellsModulo(count)});
        EXPECT_TRUE(WriteBytes(folder / "in.s", original));
        ASSERT_EQ(Exited(0), Convert({folder / "in.s", folder / "mid.ico"}).status) << count << " entries";
        ASSERT_EQ(Exited(0), Convert({folder / "mid.ico", folder / "out.s"}).status) << count << " entries";
        ASSERT_EQ(original, ReadBytes(folder / "out.s")) << count << " entries";
    }
}

// Icons made here to show each way an image can hold its pixels.
struct BitmapLayout {
    int bitCount = 32;
    int width = 16;
    int height = 32;  // the header's, doubled
    uint32_t compression = 0;
    std::vector<COLORREF> table;  // the colour table of an indexed image
    uint32_t colourUsed = 0;
    std::function<uint32_t(int x, int y)> pixel;  // an index, or 0xAARRGGBB
    std::function<bool(int x, int y)> masked = [](int, int) { return false; };
    bool withMask = true;
};

std::string Bitmap(const BitmapLayout& b)
{
    std::string bits;
    const int rowBytes = (16 * b.bitCount + 31) / 32 * 4;
    for (int y = 15; y >= 0; --y) {
        std::string row(size_t(rowBytes), '\0');
        for (int x = 0; x < 16; ++x) {
            const uint32_t value = b.pixel(x, y);
            if (b.bitCount >= 24) {
                for (int byte = 0; byte < b.bitCount / 8; ++byte)
                    row[size_t(x * b.bitCount / 8 + byte)] = char(value >> (8 * byte));
            } else {
                const int shift = 8 - b.bitCount - (x * b.bitCount) % 8;
                row[size_t(x * b.bitCount / 8)] = char(uint8_t(row[size_t(x * b.bitCount / 8)]) | value << shift);
            }
        }
        bits += row;
    }
    std::string mask;
    for (int y = 15; y >= 0 && b.withMask; --y) {
        std::string row(4, '\0');
        for (int x = 0; x < 16; ++x) {
            if (b.masked(x, y))
                row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | 0x80 >> (x % 8));
        }
        mask += row;
    }
    std::string table;
    for (const COLORREF c : b.table)
        table += std::string{char(GetBValue(c)), char(GetGValue(c)), char(GetRValue(c)), '\0'};
    return Le32(40) + Le32(uint32_t(b.width)) + Le32(uint32_t(b.height)) + Le16(1) + Le16(uint32_t(b.bitCount)) +
           Le32(b.compression) + Le32(uint32_t(bits.size() + mask.size())) + Le32(0) + Le32(0) + Le32(b.colourUsed) +
           Le32(0) + table + bits + mask;
}

struct TestImage {
    int size;  // the directory's width and height
    std::string data;
};

std::string IconOf(const std::vector<TestImage>& images)
{
    std::string directory = Le16(0) + Le16(1) + Le16(uint32_t(images.size()));
    std::string data;
    for (const TestImage& image : images) {
        directory += std::string{char(image.size & 0xFF), char(image.size & 0xFF), '\0', '\0'} + Le16(1) + Le16(32) +
                     Le32(uint32_t(image.data.size())) + Le32(uint32_t(6 + 16 * images.size() + data.size()));
        data += image.data;
    }
    return directory + data;
}

const std::vector<COLORREF> kTable = {RGB(200, 10, 10), RGB(0, 0, 0), RGB(1, 2, 3), RGB(10, 200, 10),
                                      RGB(255, 255, 255)};

Picture IndexedOf(const std::vector<COLORREF>& table, int modulo)
{
    Picture picture{table, {}};
    for (int i = 0; i < 256; ++i)
        picture.cells.push_back(static_cast<unsigned char>((i * 3 + i / 16) % modulo));
    return picture;
}

uint32_t ArgbOf(COLORREF c)
{
    return 0xFF000000 | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// An indexed bitmap of `bitCount` showing IndexedOf(table, modulo).
// The table's length is its count, unless it is the whole 2^bitCount.
BitmapLayout IndexedBitmap(int bitCount, std::vector<COLORREF> table, int modulo)
{
    BitmapLayout b;
    b.bitCount = bitCount;
    b.table = table;
    b.colourUsed = table.size() == 1u << bitCount ? 0 : uint32_t(table.size());
    const Picture picture = IndexedOf(table, modulo);
    b.pixel = [picture](int x, int y) { return uint32_t(picture.cells[size_t(16 * y + x)]); };
    return b;
}

// A colour bitmap of `bitCount` showing IndexedOf(kTable, 5), alpha 255.
BitmapLayout ColourBitmap(int bitCount)
{
    BitmapLayout b;
    b.bitCount = bitCount;
    const Picture picture = IndexedOf(kTable, 5);
    b.pixel = [picture](int x, int y) { return ArgbOf(picture.palette[picture.cells[size_t(16 * y + x)]]); };
    return b;
}

std::vector<COLORREF> Greys(int count)
{
    std::vector<COLORREF> greys;
    for (int i = 0; i < count; ++i)
        greys.push_back(RGB(i * 16, i * 16, i * 16));
    return greys;
}

struct IconCase {
    const char* name;
    std::string icon;
    Picture expected;     // when accepted
    const char* refusal;  // the reason's start; null when accepted
};

void PrintTo(const IconCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string PngImage(const Picture& picture, uint8_t alphaOfCell40 = 255)
{
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    for (const COLORREF c : picture.palette)
        layout.palette.insert(layout.palette.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    layout.samples.assign(picture.cells.begin(), picture.cells.end());
    layout.paletteAlpha.assign(picture.palette.size(), 255);
    layout.paletteAlpha[picture.cells[40]] = alphaOfCell40;
    return MakePng(layout);
}

std::vector<IconCase> IconCases()
{
    const Picture colours = InOrderOfAppearance(IndexedOf(kTable, 5));
    BitmapLayout maskIgnored = ColourBitmap(32);
    maskIgnored.masked = [](int x, int y) { return x == 3 && y == 3; };
    BitmapLayout noAlpha = ColourBitmap(32);
    const auto opaquePixel = noAlpha.pixel;
    noAlpha.pixel = [opaquePixel](int x, int y) { return opaquePixel(x, y) & 0x00FFFFFF; };
    BitmapLayout noAlphaMasked = noAlpha;
    noAlphaMasked.masked = [](int x, int y) { return x == 15 && y == 15; };
    BitmapLayout noMask = ColourBitmap(32);
    noMask.withMask = false;
    BitmapLayout masked8 = IndexedBitmap(8, kTable, 5);
    masked8.masked = [](int x, int y) { return (x == 5 && y == 2) || y == 9; };
    BitmapLayout translucent = ColourBitmap(32);
    translucent.pixel = [opaque = translucent.pixel](int x, int y) {
        return y == 0 && x == 1 ? (opaque(x, y) & 0x00FFFFFF) | 0x80000000 : opaque(x, y);
    };
    BitmapLayout notDoubled = ColourBitmap(32);
    notDoubled.height = 16;
    BitmapLayout rle = IndexedBitmap(8, kTable, 5);
    rle.compression = 1;
    BitmapLayout beyond = IndexedBitmap(8, {kTable[0], kTable[1], kTable[2], kTable[3]}, 5);
    const std::string bitmap32 = Bitmap(ColourBitmap(32));
    const std::string other16 = Bitmap(IndexedBitmap(4, Greys(16), 16));
    return {
        {"Bitmap1", IconOf({{16, Bitmap(IndexedBitmap(1, {RGB(255, 255, 255), RGB(0, 0, 0)}, 2))}}),
         IndexedOf({RGB(255, 255, 255), RGB(0, 0, 0)}, 2), nullptr},
        {"Bitmap4", IconOf({{16, Bitmap(IndexedBitmap(4, Greys(16), 16))}}), IndexedOf(Greys(16), 16), nullptr},
        {"Bitmap4OfFewerColours", IconOf({{16, Bitmap(IndexedBitmap(4, Greys(3), 3))}}), IndexedOf(Greys(3), 3),
         nullptr},
        {"Bitmap8KeepsItsTableOrder", IconOf({{16, Bitmap(IndexedBitmap(8, kTable, 3))}}), IndexedOf(kTable, 3),
         nullptr},
        {"Bitmap8Of256", IconOf({{16, Bitmap(IndexedBitmap(8, Greys(256), 256))}}), IndexedOf(Greys(256), 256),
         nullptr},
        {"Bitmap24", IconOf({{16, Bitmap(ColourBitmap(24))}}), colours, nullptr},
        {"Bitmap32ByItsAlpha", IconOf({{16, Bitmap(maskIgnored)}}), colours, nullptr},
        {"Bitmap32WithoutAlphaByItsMask", IconOf({{16, Bitmap(noAlpha)}}), colours, nullptr},
        {"Bitmap32WithoutMask", IconOf({{16, Bitmap(noMask)}}), colours, nullptr},
        {"PngImageKeepsItsPaletteOrder", IconOf({{16, PngImage(IndexedOf(kTable, 4))}}), IndexedOf(kTable, 4),
         nullptr},
        {"The16AmongOthersAndTheDeepestOfTwo",
         IconOf({{32, std::string(200, 'x')}, {16, other16}, {16, bitmap32}, {0, std::string(100, 'y')}}), colours,
         nullptr},
        {"MaskedPixel", IconOf({{16, Bitmap(masked8)}}), {}, "a pixel is not fully opaque: the first is at x 5, y 2\n"},
        {"TranslucentPixel", IconOf({{16, Bitmap(translucent)}}), {},
         "a pixel is not fully opaque: the first is at x 1, y 0\n"},
        {"MaskedPixelWithoutAlpha", IconOf({{16, Bitmap(noAlphaMasked)}}), {},
         "a pixel is not fully opaque: the first is at x 15, y 15\n"},
        {"TranslucentPngImage", IconOf({{16, PngImage(IndexedOf(kTable, 4), 254)}}), {},
         "a pixel is not fully opaque: the first is at x "},
        {"No16By16Image", IconOf({{32, std::string(64, '\0')}, {48, std::string(64, '\0')}}), {},
         "wrong size: a picture is 16 by 16 pixels: the icon has no 16 by 16 image, only 32 by 32, 48 by 48\n"},
        {"ImageOutsideTheFile", IconOf({{16, bitmap32}}).substr(0, 200), {}, "damaged: image 1 lies outside the file\n"},
        {"DirectoryCutShort", IconOf({{16, bitmap32}, {32, bitmap32}}).substr(0, 30), {},
         "damaged: the directory runs past the end of the file\n"},
        {"BitmapCutShort", IconOf({{16, bitmap32.substr(0, 900)}}), {}, "damaged: the 16 by 16 image is cut short\n"},
        {"ImageShorterThanAHeader", IconOf({{16, std::string(3, '\x28')}}), {},
         "damaged: the 16 by 16 image has no bitmap header\n"},
        {"HeightNotDoubled", IconOf({{16, Bitmap(notDoubled)}}), {},
         "damaged: the 16 by 16 image's header says 16 by 16, not 16 by 32\n"},
        {"CompressedBitmap", IconOf({{16, Bitmap(rle)}}), {},
         "damaged: the 16 by 16 image is compressed or has more than one plane\n"},
        {"IndexBeyondTheTable", IconOf({{16, Bitmap(beyond)}}), {},
         "damaged: a pixel's index is beyond the 16 by 16 image's colour table\n"},
    };
}

class ConvertIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(ConvertIcon, BecomesThePictureOfIts16By16ImageOrIsRefused)
{
    TempFolder folder;
    const IconCase& c = GetParam();
    // The name says nothing: an icon is known by its content.
    EXPECT_TRUE(WriteBytes(folder / "icon.dat", c.icon));
    const ChildResult run = Convert({folder / "icon.dat", folder / "out.s"});
    if (c.refusal) {
        EXPECT_EQ(Exited(1), run.status);
        EXPECT_EQ(0u, run.errors.find("pixmora-convert: " + folder / "icon.dat" + ": " + c.refusal)) << run.errors;
        EXPECT_EQ(1, std::count(run.errors.begin(), run.errors.end(), '\n')) << run.errors;
        EXPECT_FALSE(PathExists(folder / "out.s"));
        return;
    }
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(PictureFile(c.expected), ReadBytes(folder / "out.s"));
}

INSTANTIATE_TEST_SUITE_P(Images, ConvertIcon, ::testing::ValuesIn(IconCases()),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return info.param.name; });

// Icons other tools make from a 16 by 16 PNG: each gives the PNG's colours
// at every pixel.
TEST(ConvertIcon, ReadsTheIconsOtherToolsMake)
{
    TempFolder folder;
    const Picture picture = IndexedOf(kTable, 5);
    EXPECT_TRUE(WriteBytes(folder / "in.png", PngImage(picture)));
    const std::vector<std::string> environment = EnvironmentWith({"HOME=" + folder.path()});
    const struct {
        const char* name;
        std::vector<std::string> argv;
    } kTools[] = {
        {"icotool", {"icotool", "-c", "-o", folder / "icotool.ico", folder / "in.png"}},
        {"pil", {"/usr/bin/python3", "-c",
                 "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).save(sys.argv[2], sizes=[(16, 16)])\n",
                 folder / "in.png", folder / "pil.ico"}},
        {"imagemagick", {"convert", folder / "in.png", folder / "imagemagick.ico"}},
    };
    for (const auto& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const ChildResult made = RunChild(tool.argv, environment, "", 60000);
        ASSERT_EQ(Exited(0), made.status) << made.errors;
        const std::string icon = folder / (std::string(tool.name) + ".ico");
        const ChildResult run = Convert({icon, folder / "out.png"});
        EXPECT_EQ("", run.errors);
        ASSERT_EQ(Exited(0), run.status);
        const PngContents png = ReadPng(ReadBytes(folder / "out.png"));
        ASSERT_TRUE(png.read);
        for (int cell = 0; cell < 256; ++cell) {
            const size_t index = png.pixels[size_t(cell)];
            ASSERT_LT(3 * index + 2, png.palette.size());
            EXPECT_EQ(Shown(picture, cell), RGB(png.palette[3 * index], png.palette[3 * index + 1],
                                                png.palette[3 * index + 2])) << "cell " << cell;
        }
    }
}

}  // namespace
