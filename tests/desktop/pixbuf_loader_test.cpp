// The loader module as programs meet it: through gdk-pixbuf's own API, with
// GDK_PIXBUF_MODULE_FILE naming a cache made in the build folder and a
// file-type database there too. Every process of this program gets a HOME
// and XDG folders of its own, removed at exit.
#include "child_process.h"
#include "file_test_support.h"
#include "image_check.h"
#include "picture_file_cases.h"
#include "test_pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// What the picture must look like at `width` by `height`: each pixel the
// colour of the cell it falls in, black beyond the palette.
TestImage Expected(const Picture& picture, int width, int height)
{
    TestImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cell = picture.cells[16 * (y * 16 / height) + x * 16 / width];
            const COLORREF c = cell < int(picture.palette.size()) ? picture.palette[cell] : 0;
            image.at(x, y) = PixelOf(c);
        }
    }
    return image;
}

// The pixbuf in the tests' canonical form, or an empty image when it is not
// opaque 8-bit RGB.
TestImage ImageOf(GdkPixbuf* pixbuf)
{
    if (!pixbuf || gdk_pixbuf_get_n_channels(pixbuf) != 3 || gdk_pixbuf_get_has_alpha(pixbuf)
        || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return TestImage();
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    TestImage image(width, height);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + 3 * x;
            image.at(x, y) = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return image;
}

// Feeds a loader for the type the bytes in pieces of the sizes `next` gives,
// and closes it. Returns the pixbuf (a new reference) or null, with `*error`
// set from the first call that failed.
template <typename Sizes>
GdkPixbuf* LoadInPieces(GdkPixbufLoader* loader, const std::string& bytes, Sizes next, GError** error)
{
    bool fed = true;
    for (size_t at = 0; fed && at < bytes.size();) {
        const size_t size = std::min(next(), bytes.size() - at);
        fed = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), size, error);
        at += size;
    }
    const bool closed = gdk_pixbuf_loader_close(loader, fed ? error : nullptr);
    GdkPixbuf* pixbuf = fed && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf)
        g_object_ref(pixbuf);
    g_object_unref(loader);
    return pixbuf;
}

GdkPixbufLoader* PixmoraLoader()
{
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type("image/x-pixmora", &error);
    EXPECT_EQ(nullptr, error) << error->message;
    return loader;
}

const PictureCase kPictures[] = {
    {"StartUp",
     [] {
         return Picture{{RGB(0, 0, 0), RGB(255, 211, 130), RGB(234, 30, 26), RGB(163, 127, 0), RGB(255, 190, 66),
                         RGB(255, 255, 255)},
                        std::vector<unsigned char>(256, 0)};
     }},
    {"Stripes", [] { return Picture{CountingPalette(6), CellsModulo(6)}; }},
    {"AllEntries", [] { return Picture{CountingPalette(256), CellsModulo(256)}; }},
    {"CellsBeyondTheCount", [] { return Picture{CountingPalette(4), CellsModulo(9)}; }},
    {"NoEntries", [] { return Picture{{}, CellsModulo(0)}; }},
    {"TopBytesIgnored", [] { return Picture{{0xFF000000 | RGB(1, 2, 3), 0x7F000000 | RGB(250, 9, 90)}, CellsModulo(2)}; }},
};

class PixbufPictures : public ::testing::TestWithParam<PictureCase> {
protected:
    std::string Write()
    {
        const std::string path = m_folder / "picture.s";
        EXPECT_TRUE(WriteBytes(path, PictureFile(GetParam().make())));
        return path;
    }

    TempFolder m_folder;
};

TEST_P(PixbufPictures, FromFileAtTheNaturalSize)
{
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(Write().c_str(), &error);
    ASSERT_NE(nullptr, pixbuf) << error->message;
    EXPECT_TRUE(ImagesEqual(Expected(GetParam().make(), 16, 16), ImageOf(pixbuf), std::string("pixbuf-") + GetParam().name));
    g_object_unref(pixbuf);
}

// A requested size is made by the module with hard edges: a 128-pixel
// thumbnail is 8 by 8 blocks, and an uneven size picks the nearest cell.
TEST_P(PixbufPictures, FromFileAtARequestedSize)
{
    const std::string path = Write();
    const struct {
        int width;
        int height;
    } sizes[] = {{128, 128}, {40, 24}, {7, 5}, {1, 1}};
    for (const auto& size : sizes) {
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(path.c_str(), size.width, size.height, FALSE, &error);
        ASSERT_NE(nullptr, pixbuf) << error->message;
        EXPECT_TRUE(ImagesEqual(Expected(GetParam().make(), size.width, size.height), ImageOf(pixbuf),
                                std::string("pixbuf-") + GetParam().name + "-" + std::to_string(size.width)));
        g_object_unref(pixbuf);
    }
}

TEST_P(PixbufPictures, FedInPiecesOfAnySize)
{
    const std::string bytes = PictureFile(GetParam().make());
    const TestImage expected = Expected(GetParam().make(), 16, 16);
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pieceSize(1, 60);
    const struct {
        const char* name;
        std::function<size_t()> next;
    } feeds[] = {
        {"bytes", [] { return size_t(1); }},
        {"random", [&] { return pieceSize(random); }},
        {"whole", [] { return size_t(1) << 20; }},
    };
    for (const auto& feed : feeds) {
        GError* error = nullptr;
        GdkPixbuf* pixbuf = LoadInPieces(PixmoraLoader(), bytes, feed.next, &error);
        ASSERT_NE(nullptr, pixbuf) << feed.name << ": " << (error ? error->message : "no pixbuf");
        EXPECT_TRUE(ImagesEqual(expected, ImageOf(pixbuf), std::string("pieces-") + feed.name));
        g_object_unref(pixbuf);
    }
}

TEST_P(PixbufPictures, FoundByAnUntypedLoader)
{
    GError* error = nullptr;
    GdkPixbuf* pixbuf = LoadInPieces(gdk_pixbuf_loader_new(), PictureFile(GetParam().make()), [] { return size_t(5); }, &error);
    ASSERT_NE(nullptr, pixbuf) << (error ? error->message : "no pixbuf");
    EXPECT_TRUE(ImagesEqual(Expected(GetParam().make(), 16, 16), ImageOf(pixbuf), "untyped"));
    g_object_unref(pixbuf);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PixbufPictures, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(PixbufFormat, IsKnownByNameTypeAndSize)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "a.s", PictureFile(Picture{CountingPalette(2), CellsModulo(2)})));
    int width = 0;
    int height = 0;
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info((folder / "a.s").c_str(), &width, &height);
    ASSERT_NE(nullptr, format);
    gchar* name = gdk_pixbuf_format_get_name(format);
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    gchar** extensions = gdk_pixbuf_format_get_extensions(format);
    EXPECT_EQ("pixmora", std::string(name));
    ASSERT_NE(nullptr, types[0]);
    EXPECT_EQ("image/x-pixmora", std::string(types[0]));
    EXPECT_EQ(nullptr, types[1]);
    // No extension: ".s" would make file choosers offer assembly sources.
    EXPECT_EQ(nullptr, extensions[0]);
    EXPECT_FALSE(gdk_pixbuf_format_is_writable(format));
    EXPECT_EQ(16, width);
    EXPECT_EQ(16, height);
    g_free(name);
    g_strfreev(types);
    g_strfreev(extensions);
}

// What File > Open takes, the module shows.
class PixbufAccepts : public ::testing::TestWithParam<AcceptedFile> {};

TEST_P(PixbufAccepts, WhatTheEditorOpens)
{
    Picture picture{{}, {}};
    for (int i = 0; i < GetParam().paletteCount; ++i)
        picture.palette.push_back(RGB(i, 2 * i, 3 * i));
    const std::string cells = CaseCells();
    picture.cells.assign(cells.begin(), cells.end());
    GError* error = nullptr;
    GdkPixbuf* pixbuf = LoadInPieces(PixmoraLoader(), GetParam().bytes, [] { return size_t(3); }, &error);
    ASSERT_NE(nullptr, pixbuf) << (error ? error->message : "no pixbuf");
    EXPECT_TRUE(ImagesEqual(Expected(picture, 16, 16), ImageOf(pixbuf), std::string("accepted-") + GetParam().name));
    g_object_unref(pixbuf);
}

INSTANTIATE_TEST_SUITE_P(Variants, PixbufAccepts, ::testing::ValuesIn(AcceptedPictureFiles()),
                         [](const ::testing::TestParamInfo<AcceptedFile>& info) { return info.param.name; });

// The refusal a damaged file must get: no pixbuf, and a corrupt-image error.
::testing::AssertionResult RefusedAsCorrupt(const std::string& bytes, size_t pieceSize)
{
    GError* error = nullptr;
    GdkPixbuf* pixbuf = LoadInPieces(PixmoraLoader(), bytes, [=] { return pieceSize; }, &error);
    if (pixbuf) {
        g_object_unref(pixbuf);
        return ::testing::AssertionFailure() << "a pixbuf was made";
    }
    if (!error)
        return ::testing::AssertionFailure() << "no error was set";
    const bool corrupt = error->domain == GDK_PIXBUF_ERROR && error->code == GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
    ::testing::AssertionResult result = corrupt ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    result << "error " << error->code << ": " << error->message;
    g_error_free(error);
    return result;
}

class PixbufRefuses : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(PixbufRefuses, WhatTheEditorRefuses)
{
    EXPECT_TRUE(RefusedAsCorrupt(GetParam().bytes, 1));
    EXPECT_TRUE(RefusedAsCorrupt(GetParam().bytes, 1000));
}

// From a path too: a file that starts like a picture reaches the module and
// is refused as corrupt; any other is gdk-pixbuf's own to refuse.
TEST_P(PixbufRefuses, FromAFile)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "damaged.s", GetParam().bytes));
    GError* error = nullptr;
    EXPECT_EQ(nullptr, gdk_pixbuf_new_from_file((folder / "damaged.s").c_str(), &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(GDK_PIXBUF_ERROR, error->domain);
    if (GetParam().bytes.compare(0, 8, kPictureSignatureBytes) == 0) {
        EXPECT_EQ(GDK_PIXBUF_ERROR_CORRUPT_IMAGE, error->code) << error->message;
    }
    g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(Damage, PixbufRefuses, ::testing::ValuesIn(DamagedPictureFiles()),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

std::map<std::string, std::string> ThumbnailerEntry()
{
    std::ifstream in(PIXMORA_THUMBNAILER_ENTRY);
    std::map<std::string, std::string> keys;
    std::string line;
    std::getline(in, line);
    keys["group"] = line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(Thumbnailer, EntryNamesAProgramThatExists)
{
    std::map<std::string, std::string> entry = ThumbnailerEntry();
    EXPECT_EQ("[Thumbnailer Entry]", entry["group"]);
    EXPECT_EQ("image/x-pixmora;", entry["MimeType"]);
    const std::string program = entry["TryExec"];
    gchar* found = g_find_program_in_path(program.c_str());
    ASSERT_NE(nullptr, found) << program;
    EXPECT_EQ(0, access(found, X_OK));
    g_free(found);
    EXPECT_EQ(program + " -s %s %u %o", entry["Exec"]);
}

// The thumbnailer that file managers run, on a picture: a PNG of 128 by 128
// pixels in crisp 8 by 8 blocks.
TEST(Thumbnailer, MakesAPngOfCrispBlocks)
{
    TempFolder folder;
    const Picture picture{CountingPalette(6), CellsModulo(7)};
    EXPECT_TRUE(WriteBytes(folder / "sprite.s", PictureFile(picture)));
    std::vector<std::string> environment;
    if (std::string(PIXMORA_TOOL_PRELOAD) != "")
        environment = {std::string("LD_PRELOAD=") + PIXMORA_TOOL_PRELOAD, "ASAN_OPTIONS=detect_leaks=0"};

    const std::string program = ThumbnailerEntry()["TryExec"];
    const ChildResult run = RunChild({program, "-s", "128", folder / "sprite.s", folder / "thumb.png"},
                                     EnvironmentWith(environment), "", 60000);
    ASSERT_EQ(Exited(0), run.status) << run.errors;

    // Read as PNG by name: this process's file-type database knows only
    // Pictures.
    const std::string png = ReadBytes(folder / "thumb.png");
    ASSERT_EQ(0u, png.find("\x89PNG\r\n\x1a\n"));
    GError* error = nullptr;
    GdkPixbuf* thumbnail = LoadInPieces(gdk_pixbuf_loader_new_with_type("png", nullptr), png,
                                        [] { return size_t(4096); }, &error);
    ASSERT_NE(nullptr, thumbnail) << (error ? error->message : "no pixbuf");
    EXPECT_TRUE(ImagesEqual(Expected(picture, 128, 128), ImageOf(thumbnail), "thumbnail"));
    g_object_unref(thumbnail);
}

}  // namespace

// A HOME and XDG folders of this process's own, before GLib reads them.
int main(int argc, char** argv)
{
    TempFolder root("pixbuf");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const std::string folder = root / name;
        mkdir(folder.c_str(), 0700);
        setenv(name, folder.c_str(), 1);
    }
    setenv("XDG_DATA_DIRS", PIXMORA_MIME_DATA, 1);
    setenv("GDK_PIXBUF_MODULE_FILE", PIXMORA_PIXBUF_CACHE, 1);
    setenv("GIO_USE_VFS", "local", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    return root.Remove() ? result : 1;
}
