// The build-time tools run as the build runs them: a script or icon they
// cannot serve stops them with a message and a failing exit status, and
// leaves no table behind.

#include "child_process.h"
#include "file_bytes.h"
#include "ico_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ToolRun : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder / name; }

    void Write(const std::string& name, const std::string& contents) const
    {
        EXPECT_TRUE(WriteBytes(Path(name), contents)) << name;
    }

    bool Exists(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    // Runs `argv` in `folder` (this process's when empty); its exit code, -1
    // when it did not exit, with what it wrote to standard error in
    // m_errors.
    int Run(const std::vector<std::string>& argv, const std::string& folder = "")
    {
        const ChildResult run = RunChild(argv, InheritedEnvironment(), folder, 60000);
        m_errors = run.errors;
        return run.status.code;
    }

    int RunRcTable(const std::string& script) { return Run({PIXMORA_RC_TABLE_TOOL, Path(script), Path("out.cpp")}); }

    TempFolder m_folder{"tools"};
    std::string m_errors;
};

const std::string kIcoPath = PIXMORA_SOURCE_DIR "/app/pixmora.ico";

TEST_F(ToolRun, RcTableRefusesAMalformedScriptAndRemovesTheOldTable)
{
    Write("out.cpp", "// a table from an earlier run\n");
    Write("bad.rc", "#pragma code_page(65001)\n1 MENU\nBEGIN\n  MENUITEM \"x\" 40001\nEND\n");
    EXPECT_EQ(1, RunRcTable("bad.rc"));
    EXPECT_NE(std::string::npos, m_errors.find(Path("bad.rc") + ":4: expected ','")) << m_errors;
    EXPECT_FALSE(Exists(Path("out.cpp")));
    EXPECT_FALSE(Exists(Path("out.cpp.tmp")));
}

TEST_F(ToolRun, RcTableRefusesATextWithoutACodePage932Encoding)
{
    Write("emoji.rc", "#pragma code_page(65001)\n1 MENU\nBEGIN\n  MENUITEM \"ok\", 1\n  MENUITEM \"\xF0\x9F\x98\x80\", 2\nEND\n");
    EXPECT_EQ(1, RunRcTable("emoji.rc"));
    EXPECT_NE(std::string::npos, m_errors.find(":5: the text")) << m_errors;
    EXPECT_NE(std::string::npos, m_errors.find("no code page 932 encoding")) << m_errors;
    EXPECT_FALSE(Exists(Path("out.cpp")));
}

TEST_F(ToolRun, RcTableRefusesAMissingOrBrokenIconNamingIt)
{
    Write("missing.rc", "#pragma code_page(65001)\n\n101 ICON \"missing.ico\"\n");
    EXPECT_EQ(1, RunRcTable("missing.rc"));
    EXPECT_NE(std::string::npos, m_errors.find(":3: icon 101: " + Path("missing.ico") + ": cannot be opened"))
        << m_errors;

    std::string icon = ReadBytes(kIcoPath);
    ASSERT_FALSE(icon.empty());
    icon.resize(icon.size() - 1);
    Write("short.ico", icon);
    Write("short.rc", "#pragma code_page(65001)\n101 ICON \"short.ico\"\n");
    EXPECT_EQ(1, RunRcTable("short.rc"));
    EXPECT_NE(std::string::npos, m_errors.find("image 3 lies outside the file")) << m_errors;
    EXPECT_FALSE(Exists(Path("out.cpp")));
}

TEST_F(ToolRun, RcTableFindsTheIconBesideTheScriptAndNumbersImagesAcrossIcons)
{
    Write("pixmora.ico", ReadBytes(kIcoPath));
    Write("two.rc", "#pragma code_page(65001)\n1 ICON \"pixmora.ico\"\n2 ICON \"pixmora.ico\"\n");
    ASSERT_EQ(0, Run({PIXMORA_RC_TABLE_TOOL, Path("two.rc"), Path("out.cpp")}, "/")) << m_errors;
    const std::string table = ReadBytes(Path("out.cpp"));
    EXPECT_NE(std::string::npos, table.find("ImageIds[] = {1, 2, 3};")) << table;
    EXPECT_NE(std::string::npos, table.find("ImageIds[] = {4, 5, 6};")) << table;
    EXPECT_NE(std::string::npos, table.find("g_resourceIconGroupCount = 2;"));
    EXPECT_NE(std::string::npos, table.find("g_resourceMenuCount = 0;"));
}

// The PNG's pixels as bytes red, green, blue, alpha, top row first.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr))
        return false;
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

TEST_F(ToolRun, Ico2PngWritesEachSizeFromItsDeepestImage)
{
    ASSERT_EQ(0, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path()})) << m_errors;
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ReadIcoFile(kIcoPath, &images, &error)) << error;
    ASSERT_EQ(3u, images.size());
    const struct {
        const char* file;
        const IcoImage& source;
    } outputs[] = {{"pixmora-32.png", images[1]}, {"pixmora-16.png", images[2]}};
    for (const auto& output : outputs) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(Path(output.file), &width, &height, &rgba)) << output.file;
        EXPECT_EQ(output.source.width, width) << output.file;
        EXPECT_EQ(output.source.height, height) << output.file;
        EXPECT_TRUE(rgba == DecodeIcoImage(output.source)) << output.file << " differs from its icon image";
    }
}

// A web app's icons: every pixel of the deepest 32 x 32 image a square
// block, none blended with its neighbours; a size that is no multiple of 32
// keeps a transparent margin around the centred blocks.
TEST_F(ToolRun, Ico2PngEnlargesTheLargestImageInWholePixelBlocks)
{
    ASSERT_EQ(0, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path(), "192", "512", "200"})) << m_errors;
    EXPECT_FALSE(Exists(Path("pixmora-32.png"))) << "sizes given, only they are written";
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ReadIcoFile(kIcoPath, &images, &error)) << error;
    const IcoImage& source = images[1];
    ASSERT_EQ(32, source.width);
    const std::vector<uint8_t> pixels = DecodeIcoImage(source);
    const struct {
        int size, block, margin;
    } cases[] = {{192, 6, 0}, {512, 16, 0}, {200, 6, 4}};
    for (const auto& c : cases) {
        const std::string file = "pixmora-" + std::to_string(c.size) + ".png";
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(Path(file), &width, &height, &rgba)) << file;
        ASSERT_EQ(c.size, width) << file;
        ASSERT_EQ(c.size, height) << file;
        int wrong = 0;
        for (int y = 0; y < c.size && wrong < 5; ++y) {
            for (int x = 0; x < c.size && wrong < 5; ++x) {
                const int u = x - c.margin, v = y - c.margin;
                const bool inside = u >= 0 && v >= 0 && u < 32 * c.block && v < 32 * c.block;
                const uint8_t clear[4] = {0, 0, 0, 0};
                const uint8_t* expected = inside ? &pixels[(size_t(v / c.block) * 32 + u / c.block) * 4] : clear;
                const uint8_t* actual = &rgba[(size_t(y) * c.size + x) * 4];
                if (!std::equal(expected, expected + 4, actual)) {
                    ADD_FAILURE() << file << ": pixel (" << x << ", " << y << ") is not its icon pixel";
                    ++wrong;
                }
            }
        }
    }
}

// Every pixel of `rgba` (size by size) is the source image's pixel at
// (x / factor, y / factor); the first one that is not, or "".
std::string FirstPixelNotOfItsBlock(const std::vector<uint8_t>& rgba, int size, const IcoImage& source)
{
    const std::vector<uint8_t> original = DecodeIcoImage(source);
    const int factor = size / source.width;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                if (rgba[(size_t(y) * size + x) * 4 + c] !=
                    original[(size_t(y / factor) * source.width + x / factor) * 4 + c])
                    return std::to_string(x) + "," + std::to_string(y);
    return "";
}

// The desktop's icon sizes: each made of the largest image whose size
// divides it, so 48 comes from 16 with no margin rather than from 32.
TEST_F(ToolRun, Ico2PngEnlargesEachSizeByWholePixelsOfTheLargestImageDividingIt)
{
    ASSERT_EQ(0, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path(), "16", "32", "48", "64", "128", "256"}))
        << m_errors;
    std::vector<IcoImage> images;
    std::string error;
    ASSERT_TRUE(ReadIcoFile(kIcoPath, &images, &error)) << error;
    ASSERT_EQ(3u, images.size());
    const IcoImage& image32 = images[1];
    const IcoImage& image16 = images[2];
    ASSERT_EQ(32, image32.width);
    ASSERT_EQ(16, image16.width);
    const struct {
        int size;
        const IcoImage& source;
    } outputs[] = {{16, image16}, {32, image32}, {48, image16}, {64, image32}, {128, image32}, {256, image32}};
    for (const auto& output : outputs) {
        const std::string file = "pixmora-" + std::to_string(output.size) + ".png";
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(Path(file), &width, &height, &rgba)) << file;
        ASSERT_EQ(output.size, width) << file;
        ASSERT_EQ(output.size, height) << file;
        EXPECT_EQ("", FirstPixelNotOfItsBlock(rgba, output.size, output.source)) << file;
    }
}

TEST_F(ToolRun, Ico2PngRefusesASizeItCannotMake)
{
    EXPECT_EQ(2, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path(), "8"}));
    EXPECT_NE(std::string::npos, m_errors.find("smaller than the smallest image")) << m_errors;
    EXPECT_EQ(2, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path(), "0"}));
    EXPECT_EQ(2, Run({PIXMORA_ICO2PNG_TOOL, kIcoPath, m_folder.path(), "48px"}));
    EXPECT_FALSE(Exists(Path("pixmora-48.png")));
}

TEST_F(ToolRun, Ico2PngRefusesABrokenIcon)
{
    Write("broken.ico", std::string("\0\0\2\0\1\0", 6));
    EXPECT_EQ(1, Run({PIXMORA_ICO2PNG_TOOL, Path("broken.ico"), m_folder.path()}));
    EXPECT_NE(std::string::npos, m_errors.find("not an icon file")) << m_errors;
    EXPECT_FALSE(Exists(Path("broken-16.png")));
}

} // namespace
