// pixmora-convert as a user runs it: the real program on files in a folder
// of the test's own, its exit status, its one line of complaint, and what it
// leaves in the folder. Reference pictures come from the editor's own Save,
// run on the headless backend.
#include "child_process.h"
#include "convert_run.h"
#include "file_test_support.h"
#include "headless.h"
#include "picture/palettes.h"
#include "picture/picture.h"
#include "png_files.h"
#include "program_run.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr UINT kSave = 40011;

// The bytes the editor's File > Save writes for the picture: the real
// WinMain, the picture put into its state, the Save command.
std::string EditorSave(const Picture& picture)
{
    TempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    std::string saved;
    RunProgram({
        HeadlessCall([&] {
            g_paletteCount = int(picture.palette.size());
            std::copy(picture.palette.begin(), picture.palette.end(), g_palette);
            std::copy(picture.cells.begin(), picture.cells.end(), g_cells);
        }),
        HeadlessCommand(kSave),
        HeadlessCall([&] { saved = ReadBytes(folder / "test.s"); }),
        HeadlessCloseBox(),
    });
    return saved;
}

Picture StartUpPicture()
{
    ApplyPalettePreset(2);
    return Picture{std::vector<COLORREF>(g_palette, g_palette + g_paletteCount), std::vector<unsigned char>(256, 0)};
}

// The picture a PNG of `picture` comes back as: top bytes dropped, and one
// black entry more for the cells the palette does not reach.
Picture AsPngKeepsIt(const Picture& picture)
{
    Picture kept = picture;
    const int count = int(picture.palette.size());
    for (COLORREF& entry : kept.palette)
        entry &= 0x00FFFFFF;
    bool beyond = count == 0;
    for (unsigned char& cell : kept.cells) {
        if (cell >= count) {
            cell = static_cast<unsigned char>(count);
            beyond = true;
        }
    }
    if (beyond)
        kept.palette.push_back(RGB(0, 0, 0));
    return kept;
}

const PictureCase kPictures[] = {
    {"StartUp", StartUpPicture},
    {"AllEntries", [] { return Picture{CountingPalette(256), CellsModulo(256)}; }},
    {"CellsBeyondTheCount", [] { return Picture{CountingPalette(4), CellsModulo(9)}; }},
    {"NoEntries", [] { return Picture{{}, CellsModulo(0)}; }},
    {"TopBytes", [] { return Picture{{0x12000000 | RGB(1, 2, 3), 0xFF000000 | RGB(200, 100, 50)}, CellsModulo(2)}; }},
};

class ConvertPictures : public ::testing::TestWithParam<PictureCase> {
protected:
    TempFolder m_folder;
};

TEST_P(ConvertPictures, PngIsIndexedWithThePaletteAndTheCells)
{
    const Picture picture = GetParam().make();
    const Picture expected = AsPngKeepsIt(picture);
    EXPECT_TRUE(WriteBytes(m_folder / "in.s", PictureFile(picture)));

    const ChildResult run = Convert({m_folder / "in.s", m_folder / "out.png"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);

    const PngContents png = ReadPng(ReadBytes(m_folder / "out.png"));
    ASSERT_TRUE(png.read);
    EXPECT_EQ(16, png.width);
    EXPECT_EQ(16, png.height);
    EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, png.colorType);
    EXPECT_FALSE(png.hasTransparency);
    std::vector<uint8_t> palette;
    for (COLORREF entry : expected.palette)
        palette.insert(palette.end(), {GetRValue(entry), GetGValue(entry), GetBValue(entry)});
    EXPECT_EQ(palette, png.palette);
    EXPECT_EQ(std::vector<uint8_t>(expected.cells.begin(), expected.cells.end()), png.pixels);
}

TEST_P(ConvertPictures, ScaledPngMakesEachCellABlock)
{
    const Picture expected = AsPngKeepsIt(GetParam().make());
    EXPECT_TRUE(WriteBytes(m_folder / "in.s", PictureFile(GetParam().make())));

    const ChildResult run = Convert({"--scale", "3", m_folder / "in.s", m_folder / "big.PNG"});
    ASSERT_EQ(Exited(0), run.status) << run.errors;
    const PngContents png = ReadPng(ReadBytes(m_folder / "big.PNG"));
    ASSERT_TRUE(png.read);
    ASSERT_EQ(48, png.width);
    ASSERT_EQ(48, png.height);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(expected.cells[16 * (y / 3) + x / 3], png.pixels[48 * y + x]) << "pixel " << x << ", " << y;
        }
    }
}

TEST_P(ConvertPictures, PngComesBackAsTheEditorsSave)
{
    const Picture picture = GetParam().make();
    EXPECT_TRUE(WriteBytes(m_folder / "in.s", PictureFile(picture)));
    ASSERT_EQ(Exited(0), Convert({m_folder / "in.s", m_folder / "out.png"}).status);

    const ChildResult run = Convert({m_folder / "out.png", m_folder / "back.S"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(EditorSave(AsPngKeepsIt(picture)), ReadBytes(m_folder / "back.S"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, ConvertPictures, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Every picture PNG can hold exactly comes back byte for byte: any palette
// of 1 to 256 entries with a zero top byte, every cell below the count.
TEST(RoundTrip, PictureToPngAndBackGivesTheSameBytesForEveryPaletteSize)
{
    TempFolder folder;
    for (int count = 1; count <= 256; ++count) {
        const std::string original = PictureFile(Picture{CountingPalette(count), CellsModulo(count)});
        EXPECT_TRUE(WriteBytes(folder / "in.s", original));
        ASSERT_EQ(Exited(0), Convert({folder / "in.s", folder / "mid.png"}).status) << count << " entries";
        ASSERT_EQ(Exited(0), Convert({folder / "mid.png", folder / "out.s"}).status) << count << " entries";
        ASSERT_EQ(original, ReadBytes(folder / "out.s")) << count << " entries";
    }
}

// PNG files of every colour type, and the picture each must become.
struct PngCase {
    const char* name;
    PngLayout (*make)();
    Picture expected;
};

void PrintTo(const PngCase& c, std::ostream* out)
{
    *out << c.name;
}

// Five colours; cell i has colour i % 5, so colours first appear in order.
const COLORREF kFive[5] = {RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(250, 250, 250)};

PngLayout RgbOfFive(int colorType, int bitDepth)
{
    PngLayout layout;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    const uint16_t scale = bitDepth == 16 ? 257 : 1;
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = kFive[i % 5];
        layout.samples.insert(layout.samples.end(), {uint16_t(GetRValue(c) * scale), uint16_t(GetGValue(c) * scale),
                                                 uint16_t(GetBValue(c) * scale)});
        if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
            layout.samples.push_back(uint16_t(255 * scale));
    }
    return layout;
}

Picture FivePicture()
{
    return Picture{std::vector<COLORREF>(kFive, kFive + 5), CellsModulo(5)};
}

// Grey levels 0, 1/3, 2/3 and full at `bitDepth`, cell i at level i % 4.
PngLayout GreyLevels(int colorType, int bitDepth)
{
    PngLayout layout;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    const int top = (1 << bitDepth) - 1;
    const int levels = bitDepth == 1 ? 2 : 4;
    for (int i = 0; i < 256; ++i) {
        layout.samples.push_back(uint16_t(top * (i % levels) / (levels - 1)));
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            layout.samples.push_back(uint16_t(top));
    }
    return layout;
}

Picture GreyPicture(int levels)
{
    Picture picture{{}, CellsModulo(levels)};
    for (int level = 0; level < levels; ++level) {
        const int v = 255 * level / (levels - 1);
        picture.palette.push_back(RGB(v, v, v));
    }
    return picture;
}

// An indexed PNG whose palette is not in the order its cells first use it,
// with an entry no cell uses: both are kept as they are.
PngLayout Indexed(int bitDepth)
{
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    layout.bitDepth = bitDepth;
    layout.palette = {9, 9, 9, 200, 0, 0, 0, 200, 0, 1, 2, 3};
    layout.paletteAlpha = {255, 255, 255};
    for (int i = 0; i < 256; ++i)
        layout.samples.push_back(uint16_t(2 - i % 3));
    return layout;
}

Picture IndexedPicture()
{
    Picture picture{{RGB(9, 9, 9), RGB(200, 0, 0), RGB(0, 200, 0), RGB(1, 2, 3)}, {}};
    for (int i = 0; i < 256; ++i)
        picture.cells.push_back(static_cast<unsigned char>(2 - i % 3));
    return picture;
}

const PngCase kPngs[] = {
    {"Rgb8", [] { return RgbOfFive(PNG_COLOR_TYPE_RGB, 8); }, FivePicture()},
    {"Rgb16", [] { return RgbOfFive(PNG_COLOR_TYPE_RGB, 16); }, FivePicture()},
    {"Rgba8", [] { return RgbOfFive(PNG_COLOR_TYPE_RGB_ALPHA, 8); }, FivePicture()},
    {"Rgba16", [] { return RgbOfFive(PNG_COLOR_TYPE_RGB_ALPHA, 16); }, FivePicture()},
    {"Interlaced", [] { PngLayout s = RgbOfFive(PNG_COLOR_TYPE_RGB, 8); s.interlaced = true; return s; }, FivePicture()},
    {"RgbTransparentColourUnused",
     [] { PngLayout s = RgbOfFive(PNG_COLOR_TYPE_RGB, 8); s.transparentColour = {7, 7, 7}; return s; }, FivePicture()},
    {"Grey1", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY, 1); }, GreyPicture(2)},
    {"Grey2", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY, 2); }, GreyPicture(4)},
    {"Grey8", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY, 8); }, GreyPicture(4)},
    {"Grey16", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY, 16); }, GreyPicture(4)},
    {"GreyAlpha8", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY_ALPHA, 8); }, GreyPicture(4)},
    {"GreyAlpha16", [] { return GreyLevels(PNG_COLOR_TYPE_GRAY_ALPHA, 16); }, GreyPicture(4)},
    {"Indexed2", [] { return Indexed(2); }, IndexedPicture()},
    {"Indexed4", [] { return Indexed(4); }, IndexedPicture()},
    {"Indexed8", [] { return Indexed(8); }, IndexedPicture()},
};

class ConvertPngs : public ::testing::TestWithParam<PngCase> {};

// The colour-space chunks, contradicting each other and with a profile that
// is not one: a picture's colours are its bytes, whatever they say.
std::string ColourSpaceChunks()
{
    return ChunkBytes("gAMA", BigEndian32(220000)) + ChunkBytes("cHRM", std::string(32, '\x01'))
        + ChunkBytes("sRGB", std::string(1, '\0')) + ChunkBytes("iCCP", std::string("nonsense\0\0", 10) + "not zlib");
}

TEST(ConvertPng, IgnoresColourSpaceChunks)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.png",
                           WithChunksAfterHeader(MakePng(RgbOfFive(PNG_COLOR_TYPE_RGB, 8)), ColourSpaceChunks())));
    const ChildResult run = Convert({folder / "in.png", folder / "out.s"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(EditorSave(FivePicture()), ReadBytes(folder / "out.s"));
}

TEST_P(ConvertPngs, GiveTheEditorsSaveOfThePicture)
{
    TempFolder folder;
    const std::string png = MakePng(GetParam().make());
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(WriteBytes(folder / "in.png", png));

    const ChildResult run = Convert({folder / "in.png", folder / "out.s"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(EditorSave(GetParam().expected), ReadBytes(folder / "out.s"));
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, ConvertPngs, ::testing::ValuesIn(kPngs),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// Inputs and outputs the converter refuses: one line naming the file and
// why, status 1, and nothing new in the folder.
struct Refusal {
    const char* name;
    std::string input;  // written to in.s or in.png as named below; empty: no file
    const char* inputName;
    const char* outputName;
    const char* blamed;  // "in" or "out": which file the line names
    const char* reason;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.name;
}

std::string Truncated(const std::string& bytes, size_t size)
{
    return bytes.substr(0, size);
}

std::string WithByteFlipped(std::string bytes, size_t at)
{
    bytes[at] = char(bytes[at] ^ 0x40);
    return bytes;
}

PngLayout Rgba(uint16_t alphaOfCell100)
{
    PngLayout layout = RgbOfFive(PNG_COLOR_TYPE_RGB_ALPHA, 8);
    layout.samples[4 * 100 + 3] = alphaOfCell100;
    return layout;
}

PngLayout WrongSize(int width, int height)
{
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = PNG_COLOR_TYPE_GRAY;
    layout.samples.assign(size_t(width * height), 100);
    return layout;
}

const std::string kGood = PictureFile(Picture{CountingPalette(3), CellsModulo(3)});

const Refusal kRefusals[] = {
    {"EmptyFile", std::string(), "in.s", "out.png", "in", "not a Pixmora picture, a PNG file, an icon or a palette file"},
    {"TextFile", "mov eax, 1\n", "x.s", "out.png", "in", "not a Pixmora picture, a PNG file, an icon or a palette file"},
    {"TruncatedPicture", Truncated(kGood, 200), "in.s", "out.png", "in", "damaged"},
    {"PictureWithBadCrc", WithByteFlipped(kGood, 60), "in.s", "out.png", "in", "damaged"},
    {"TruncatedPng", Truncated(MakePng(RgbOfFive(PNG_COLOR_TYPE_RGB, 8)), 60), "in.png", "out.s", "in", "damaged"},
    {"PngWithBadCrc", WithByteFlipped(MakePng(RgbOfFive(PNG_COLOR_TYPE_RGB, 8)), 20), "in.png", "out.s", "in",
     "damaged"},
    {"PngIndexBeyondItsPalette",
     [] {
         PngLayout s = Indexed(8);
         s.palette.resize(3 * 10);
         s.samples[77] = 9;
         return WithChunkReplaced(MakePng(s), "PLTE", ChunkBytes("PLTE", std::string(9, '\x40')));
     }(),
     "in.png", "out.s", "in", "damaged"},
    {"PngTooWide", MakePng(WrongSize(17, 16)), "in.png", "out.s", "in", "wrong size"},
    {"PngTooSmall", MakePng(WrongSize(8, 8)), "in.png", "out.s", "in", "wrong size"},
    {"PixelNearlyOpaque", MakePng(Rgba(254)), "in.png", "out.s", "in", "a pixel is not fully opaque"},
    {"PixelTransparent", MakePng(Rgba(0)), "in.png", "out.s", "in", "a pixel is not fully opaque"},
    {"IndexedEntryTransparent", [] { PngLayout s = Indexed(4); s.paletteAlpha = {255, 128}; return MakePng(s); }(),
     "in.png", "out.s", "in", "a pixel is not fully opaque"},
    {"GreyTransparentColourUsed",
     [] { PngLayout s = GreyLevels(PNG_COLOR_TYPE_GRAY, 8); s.transparentColour = {85}; return MakePng(s); }(),
     "in.png", "out.s", "in", "a pixel is not fully opaque"},
    {"MissingInput", std::string(), nullptr, "out.png", "in", "cannot read: No such file or directory"},
    {"UnknownOutputType", kGood, "in.s", "out.bmp", "out", "unknown output type"},
    {"OutputWithoutExtension", kGood, "in.s", "out", "out", "unknown output type"},
    {"OutputFolderMissing", kGood, "in.s", "missing/out.png", "out", "cannot write: No such file or directory"},
};

class ConvertRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConvertRefuses, WithOneLineAndNoFileLeft)
{
    TempFolder folder;
    const Refusal& c = GetParam();
    const std::string input = folder / (c.inputName ? c.inputName : "absent.s");
    if (c.inputName) {
        EXPECT_TRUE(WriteBytes(input, c.input));
    }
    const std::string output = folder / c.outputName;
    const std::vector<std::string> before = FolderEntries(folder.path());

    const ChildResult run = Convert({input, output});
    EXPECT_EQ(Exited(1), run.status);
    const std::string blamed = std::strcmp(c.blamed, "in") == 0 ? input : output;
    EXPECT_EQ(0u, run.errors.find("pixmora-convert: " + blamed + ": " + c.reason)) << run.errors;
    EXPECT_EQ(1, std::count(run.errors.begin(), run.errors.end(), '\n')) << run.errors;
    EXPECT_EQ("", run.output);
    EXPECT_EQ(before, FolderEntries(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(BadInput, ConvertRefuses, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class ConvertOutput : public ::testing::Test {
protected:
    void SetUp() override { EXPECT_TRUE(WriteBytes(m_folder / "in.s", kGood)); }

    TempFolder m_folder;
};

TEST_F(ConvertOutput, ReplacesAnOldFileAndKeepsItsPermissions)
{
    EXPECT_TRUE(WriteBytes(m_folder / "out.s", std::string(5000, 'x')));
    chmod((m_folder / "out.s").c_str(), 0640);
    ASSERT_EQ(Exited(0), Convert({m_folder / "in.s", m_folder / "out.s"}).status);
    EXPECT_EQ(kGood, ReadBytes(m_folder / "out.s"));
    EXPECT_EQ(mode_t(0640), ModeOf(m_folder / "out.s"));
    EXPECT_EQ((std::vector<std::string>{"in.s", "out.s"}), FolderEntries(m_folder.path()));
}

TEST_F(ConvertOutput, NewFileHasTheUsualPermissions)
{
    const mode_t previous = umask(027);
    const ChildResult run = Convert({m_folder / "in.s", m_folder / "out.png"});
    umask(previous);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(mode_t(0640), ModeOf(m_folder / "out.png"));
}

TEST_F(ConvertOutput, ReplacesWhatALinkPointsToAndKeepsTheLink)
{
    EXPECT_TRUE(WriteBytes(m_folder / "real.s", "old"));
    ASSERT_EQ(0, symlink("real.s", (m_folder / "link.s").c_str()));
    ASSERT_EQ(Exited(0), Convert({m_folder / "in.s", m_folder / "link.s"}).status);
    struct stat info;
    ASSERT_EQ(0, lstat((m_folder / "link.s").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(kGood, ReadBytes(m_folder / "real.s"));
}

TEST_F(ConvertOutput, SameFileInAndOutIsRewrittenWhole)
{
    ASSERT_EQ(Exited(0), Convert({m_folder / "in.s", m_folder / "in.s"}).status);
    EXPECT_EQ(kGood, ReadBytes(m_folder / "in.s"));
}

// An old output stays as it was whenever the conversion fails, however it
// fails, and no temporary file is left beside it.
struct OutputFailure {
    const char* name;
    void (*prepare)(const TempFolder& folder);
    const char* reason;
};

void PrintTo(const OutputFailure& c, std::ostream* out)
{
    *out << c.name;
}

class ConvertKeepsTheOldOutput : public ConvertOutput, public ::testing::WithParamInterface<OutputFailure> {};

TEST_P(ConvertKeepsTheOldOutput, WhenTheConversionFails)
{
    const std::string old = "the last good picture";
    EXPECT_TRUE(WriteBytes(m_folder / "out.s", old));
    GetParam().prepare(m_folder);
    const std::vector<std::string> before = FolderEntries(m_folder.path());

    // A file-size limit stops the write half-way. The signal it raises
    // would end the converter with no word: the converter ignores it itself
    // and reports the failed write.
    struct rlimit previousLimit;
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    const bool diskFull = std::strcmp(GetParam().name, "DiskFullHalfWay") == 0;
    // The child starts with the signal's default action, as from a shell
    // that does not ignore it.
    struct rlimit small = {100, previousLimit.rlim_max};
    void (*previousHandler)(int) = SIG_DFL;
    if (diskFull) {
        previousHandler = signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    const ChildResult run = Convert({m_folder / "in.s", m_folder / "out.s"});
    if (diskFull) {
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        signal(SIGXFSZ, previousHandler);
    }

    EXPECT_EQ(Exited(1), run.status);
    EXPECT_NE(std::string::npos, run.errors.find(GetParam().reason)) << run.errors;
    EXPECT_EQ(before, FolderEntries(m_folder.path()));
    struct stat info;
    ASSERT_EQ(0, lstat((m_folder / "out.s").c_str(), &info));
    if (S_ISREG(info.st_mode)) {
        EXPECT_EQ(old, ReadBytes(m_folder / "out.s"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ConvertKeepsTheOldOutput,
    ::testing::Values(
        OutputFailure{"DamagedInput",
                      [](const TempFolder& f) { EXPECT_TRUE(WriteBytes(f / "in.s", Truncated(kGood, 100))); },
                      "damaged"},
        OutputFailure{"ReadOnlyOutput", [](const TempFolder& f) { chmod((f / "out.s").c_str(), 0444); },
                      "cannot write: Permission denied"},
        OutputFailure{"FolderInTheWay",
                      [](const TempFolder& f) {
                          unlink((f / "out.s").c_str());
                          mkdir((f / "out.s").c_str(), 0755);
                      },
                      "cannot write: Is a directory"},
        OutputFailure{"DiskFullHalfWay",
                      [](const TempFolder& f) {
                          EXPECT_TRUE(WriteBytes(f / "in.s", PictureFile(Picture{CountingPalette(256), CellsModulo(256)})));
                      },
                      "cannot write: File too large"}),
    [](const ::testing::TestParamInfo<OutputFailure>& info) { return info.param.name; });

// The rules of each format are the manual's; the help names every format
// and says where the rules are.
TEST(ConvertHelp, SaysHowToUseItAndWhereTheRulesAre)
{
    const ChildResult run = Convert({"--help"});
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ("", run.errors);
    EXPECT_EQ(0u, run.output.find("Usage: pixmora-convert [--scale N] [--palette FILE] INPUT OUTPUT\n"));
    for (const char* said : {"--scale N", "1 to 64", "--palette FILE", "- stands for standard input or output",
                             ".s, .png, .ico", "GIMP (.gpl)", "JASC (.pal)", "RIFF", "Paint.NET (.txt)", ".hex",
                             ".act", "man pixmora-convert"})
        EXPECT_NE(std::string::npos, run.output.find(said)) << said;
}

// The manual, as man shows it: every format, where it comes from, and what
// is refused, without a warning from groff.
TEST(ConvertManual, NamesEveryFormatItsSourceAndTheRefusals)
{
    const ChildResult warnings = RunChild({"groff", "-man", "-ww", "-z", PIXMORA_CONVERT_MANUAL},
                                          EnvironmentWith({}), "", 60000);
    ASSERT_EQ(Exited(0), warnings.status);
    EXPECT_EQ("", warnings.errors);
    const ChildResult run = RunChild({"groff", "-man", "-Tutf8", "-P-cbou", PIXMORA_CONVERT_MANUAL},
                                     EnvironmentWith({}), "", 60000);
    ASSERT_EQ(Exited(0), run.status);
    // groff breaks and hyphenates lines: compare the words alone.
    std::string text;
    for (const char c : run.output) {
        if (c == '\n' || c == ' ') {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += c;
        }
    }
    for (const char* said :
         {"--palette FILE", "GIMP (.gpl)", "JASC (.pal)", "RIFF palette (.pal)", "Paint.NET (.txt)", "Hex (.hex)",
          "Adobe colour table (.act)", "GIMP Palette", "JASC-PAL", ";paint.net", "palette sites", "Photoshop",
          "Paint Shop Pro", "more, or none, is refused", "translucent", "768 bytes", "772 bytes", "Columns: 16",
          "CRLF", "upper case", "Icons", "16 by 16 image", "32-bit bitmaps with their mask", "PNG image",
          "first appearance", "naming the first such pixel"})
        EXPECT_NE(std::string::npos, text.find(said)) << said;
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;  // IN and OUT stand for the files
};

class ConvertCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ConvertCommandLine, WrongOnesAreRefusedWithStatusTwo)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.s", kGood));
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& a : arguments) {
        if (a == "IN" || a == "OUT")
            a = folder / (a == "IN" ? "in.s" : "out.png");
    }
    const ChildResult run = Convert(arguments);
    EXPECT_EQ(Exited(2), run.status);
    EXPECT_NE(std::string::npos, run.errors.find("pixmora-convert --help")) << run.errors;
    EXPECT_EQ(1, std::count(run.errors.begin(), run.errors.end(), '\n')) << run.errors;
    EXPECT_EQ((std::vector<std::string>{"in.s"}), FolderEntries(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConvertCommandLine,
    ::testing::Values(CommandLineCase{"NoArguments", {}}, CommandLineCase{"InputOnly", {"IN"}},
                      CommandLineCase{"TwoOutputs", {"IN", "OUT", "OUT"}},
                      CommandLineCase{"ScaleZero", {"--scale", "0", "IN", "OUT"}},
                      CommandLineCase{"ScaleAboveTheLimit", {"--scale=65", "IN", "OUT"}},
                      CommandLineCase{"ScaleNotANumber", {"--scale", "2x", "IN", "OUT"}},
                      CommandLineCase{"ScaleWithoutItsValue", {"IN", "OUT", "--scale"}},
                      CommandLineCase{"UnknownOption", {"--colour", "IN", "OUT"}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST(ConvertScale, IsForPngOutputOnly)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.s", kGood));
    const ChildResult run = Convert({"--scale", "2", folder / "in.s", folder / "out.s"});
    EXPECT_EQ(Exited(2), run.status);
    EXPECT_NE(std::string::npos, run.errors.find("--scale is for PNG output only")) << run.errors;
    EXPECT_FALSE(PathExists(folder / "out.s"));
}

}  // namespace
