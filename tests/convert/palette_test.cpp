// Palette files through pixmora-convert, both ways: one table of files as
// other programs and palette sites write them, each read into a picture of
// exactly its colours, every cell 0, then written in every format the
// converter writes and read back; the refusals, each one line; what the
// written files hold for the readers of the other programs; and --palette.
#include "child_process.h"
#include "convert_run.h"
#include "file_test_support.h"
#include "png_files.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

// The picture a palette of `colours` becomes.
std::string PaletteAsPicture(const std::vector<COLORREF>& colours)
{
    return PictureFile(Picture{colours, std::vector<unsigned char>(256, 0)});
}

// `count` colours as GIMP colour lines, with tabs as palette sites write
// them.
std::string GimpLines(const std::vector<COLORREF>& colours)
{
    std::string lines;
    for (const COLORREF c : colours)
        lines += std::to_string(GetRValue(c)) + "\t" + std::to_string(GetGValue(c)) + "\t" +
                 std::to_string(GetBValue(c)) + "\tsome name\n";
    return lines;
}

std::string Le16(unsigned value)
{
    return std::string{char(value & 0xFF), char(value >> 8)};
}

std::string Le32(uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// A RIFF palette: the form, an unrelated chunk of odd length (padded), then
// the data chunk's LOGPALETTE; `claimed` is the count it says.
std::string RiffPalette(const std::vector<COLORREF>& colours, unsigned claimed, bool withData = true)
{
    std::string entries;
    for (const COLORREF c : colours)
        entries += std::string{char(GetRValue(c)), char(GetGValue(c)), char(GetBValue(c)), char(0x04)};
    const std::string data = Le16(0x0300) + Le16(claimed) + entries;
    std::string chunks = "note" + Le32(3) + std::string("abc\0", 4);
    if (withData)
        chunks += "data" + Le32(uint32_t(data.size())) + data;
    return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "PAL " + chunks;
}

// An Adobe colour table: 256 entries, the first ones `colours`, then, for
// 772 bytes, the count and the transparent index.
std::string ActTable(const std::vector<COLORREF>& colours, int count = -1, unsigned transparent = 0xFFFF)
{
    std::string table(768, '\x55');
    for (size_t i = 0; i < colours.size(); ++i) {
        table[3 * i] = char(GetRValue(colours[i]));
        table[3 * i + 1] = char(GetGValue(colours[i]));
        table[3 * i + 2] = char(GetBValue(colours[i]));
    }
    if (count >= 0)
        table += std::string{char(count >> 8), char(count & 0xFF), char(transparent >> 8), char(transparent & 0xFF)};
    return table;
}

const std::vector<COLORREF> kThree = {RGB(0, 0, 0), RGB(29, 43, 83), RGB(255, 0, 77)};

struct PaletteCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    std::vector<COLORREF> colours;  // what the picture holds when accepted
    const char* refusal;            // the start of the reason; null when accepted
};

void PrintTo(const PaletteCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<PaletteCase> PaletteCases()
{
    const std::vector<COLORREF> all = CountingPalette(256);
    const std::vector<COLORREF> tooMany = [] {
        std::vector<COLORREF> colours = CountingPalette(256);
        colours.push_back(RGB(1, 1, 1));
        return colours;
    }();
    return {
        // Accepted, each format and its variants.
        {"GimpWithNameAndColumns", "p.gpl",
         "GIMP Palette\nName: Test\nColumns: 4\n#\n  0   0   0\tBlack\n 29  43  83\tdark blue\n255   0  77\n", kThree,
         nullptr},
        {"GimpAsPaletteSitesWriteIt", "pico.gpl",
         "GIMP Palette\n#Palette Name: Three\n#Description: a site's palette\n#Colors: 3\n0\t0\t0\t000000\n"
         "29\t43\t83\t1d2b53\n255\t0\t77\tff004d\n",
         kThree, nullptr},
        {"GimpWithCrlfBomAndBlankLines", "p.gpl",
         "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n\r\n0 0 0\r\n  29 43 83 \r\n\r\n255 0 77\r\n", kThree, nullptr},
        {"GimpOf256Colours", "all.gpl", "GIMP Palette\nColumns: 16\n" + GimpLines(all), all, nullptr},
        {"GimpByContentWhateverTheName", "p.txt", "GIMP Palette\n" + GimpLines(kThree), kThree, nullptr},
        {"JascWithCrlf", "p.pal", "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n29 43 83\r\n255 0 77\r\n", kThree, nullptr},
        {"JascWithLf", "p.pal", "JASC-PAL\n0100\n3\n0 0 0\n29 43 83\n255 0 77\n", kThree, nullptr},
        {"JascByContentWhateverTheName", "p.hex", "JASC-PAL\n0100\n1\n29 43 83\n\n", {RGB(29, 43, 83)}, nullptr},
        {"Riff", "p.pal", RiffPalette(kThree, 3), kThree, nullptr},
        {"RiffOf256Colours", "any.name", RiffPalette(all, 256), all, nullptr},
        {"PaintNetBySignature", "colours.dat",
         "; paint.net Palette File\r\n; Lines that start with a semicolon are comments\r\nFF000000\r\nff1d2b53\r\n"
         "FFfF004D\r\n",
         kThree, nullptr},
        {"PaintNetSignatureWithoutBlank", "p", ";Paint.NET\nFF1D2B53\n", {RGB(29, 43, 83)}, nullptr},
        {"PaintNetByTxtExtension", "p.TXT", "FF000000\nFF1D2B53\nFFFF004D\n", kThree, nullptr},
        {"HexAsPaletteSitesWriteIt", "p.hex", "000000\n1d2b53\nff004d\n", kThree, nullptr},
        {"HexWithCrlfUpperCaseAndHashes", "p.HEX", "#000000\r\n1D2B53\r\n\r\n#FF004D", kThree, nullptr},
        {"Act768Bytes", "p.act", ActTable(all), all, nullptr},
        {"Act772BytesWithCount", "p.act", ActTable(kThree, 3), kThree, nullptr},
        {"Act772BytesTransparentBeyondCount", "p.act", ActTable(kThree, 3, 7), kThree, nullptr},
        {"Act772BytesOf256", "p.act", ActTable(all, 256), all, nullptr},

        // Refused.
        {"GimpOf257Colours", "p.gpl", "GIMP Palette\n" + GimpLines(tooMany), {},
         "too many colours: 257 colours, and a picture holds at most 256"},
        {"GimpWithNoColours", "p.gpl", "GIMP Palette\nName: Empty\nColumns: 0\n#\n", {}, "no colours"},
        {"GimpNumberAbove255", "p.gpl", "GIMP Palette\n0 0 0\n256 0 0\n", {}, "damaged: line 3 is not a colour"},
        {"GimpTwoNumbers", "p.gpl", "GIMP Palette\n10 20\n", {}, "damaged: line 2 is not a colour"},
        {"GimpNegativeNumber", "p.gpl", "GIMP Palette\n10 -20 30\n", {}, "damaged: line 2 is not a colour"},
        {"GimpWithoutItsSignature", "p.gpl", "0 0 0\n", {}, "not a Pixmora picture, a PNG file, an icon or a palette file"},
        {"JascCountAbove256", "p.pal", "JASC-PAL\r\n0100\r\n300\r\n", {}, "too many colours: 300 colours"},
        {"JascOfNoColours", "p.pal", "JASC-PAL\r\n0100\r\n0\r\n", {}, "no colours"},
        {"JascShorterThanItsCount", "p.pal", "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n1 1 1\r\n", {},
         "damaged: the file ends before its 3 colours"},
        {"JascLongerThanItsCount", "p.pal", "JASC-PAL\n0100\n1\n0 0 0\n1 1 1\n", {}, "damaged: line 5 is a colour more"},
        {"JascOtherVersion", "p.pal", "JASC-PAL\n0200\n1\n0 0 0\n", {}, "damaged: line 2 is not the version 0100"},
        {"JascCountNotANumber", "p.pal", "JASC-PAL\n0100\nthree\n", {}, "damaged: line 3 is not the number of colours"},
        {"RiffWithoutData", "p.pal", RiffPalette(kThree, 3, false), {}, "damaged: no data chunk"},
        {"RiffCountBeyondItsChunk", "p.pal", RiffPalette(kThree, 4), {}, "damaged: the data chunk is too short"},
        {"RiffChunkPastTheEnd", "p.pal", RiffPalette(kThree, 3).substr(0, 40), {},
         "damaged: a chunk runs past the end of the file"},
        {"RiffOf300Colours", "p.pal", RiffPalette(CountingPalette(300), 300), {}, "too many colours: 300 colours"},
        {"PaintNetTranslucent", "p.txt", "; paint.net Palette File\nFF000000\n80FF004D\n", {},
         "a colour is translucent, and a picture has no transparency: line 3, 80FF004D: alpha below FF"},
        {"PaintNetSixDigits", "p.txt", "FF0000\n", {}, "damaged: line 1 is not a colour: eight hex digits AARRGGBB"},
        {"PaintNetOnlyComments", "p.txt", "; paint.net Palette File\n; nothing\n", {}, "no colours"},
        {"HexNotHex", "p.hex", "00000g\n", {}, "damaged: line 1 is not a colour: six hex digits RRGGBB"},
        {"HexSevenDigits", "p.hex", "000000\n1234567\n", {}, "damaged: line 2 is not a colour"},
        {"HexEmptyFile", "p.hex", "", {}, "no colours"},
        {"ActWrongSize", "p.act", std::string(700, '\0'), {},
         "damaged: an .act file is 768 or 772 bytes long, not 700"},
        {"ActTransparentEntry", "p.act", ActTable(kThree, 3, 1), {},
         "a colour is translucent, and a picture has no transparency: entry 1 is the transparent one"},
        {"ActCountZero", "p.act", ActTable(kThree, 0), {}, "no colours"},
        {"ActCountAbove256", "p.act", ActTable(kThree, 300), {}, "too many colours: 300 colours"},
        {"TextOfNoFormat", "p.dat", "000000\n", {}, "not a Pixmora picture, a PNG file, an icon or a palette file"},
    };
}

class ConvertPaletteFile : public ::testing::TestWithParam<PaletteCase> {
protected:
    TempFolder m_folder;
};

// The output formats, and what every file of each must look like for the
// readers of the programs that take it.
const char* const kWrittenFormats[] = {"gpl", "pal", "txt", "hex", "act"};

std::vector<std::string> SplitLines(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t stop = text.find(end, at);
        if (stop == std::string::npos) {
            lines.push_back(text.substr(at));
            lines.push_back("(no line end)");
            break;
        }
        lines.push_back(text.substr(at, stop - at));
        at = stop + end.size();
    }
    return lines;
}

std::string Hex(COLORREF c, bool upper)
{
    char text[8];
    std::snprintf(text, sizeof text, upper ? "%02X%02X%02X" : "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Checks `file`, written as `format` under the name `name`, against the
// rules each format's readers need, for the palette `colours`.
void ExpectWrittenAsReadersNeed(const std::string& format, const std::string& name, const std::string& file,
                                const std::vector<COLORREF>& colours)
{
    const size_t n = colours.size();
    if (format == "gpl") {
        const std::vector<std::string> lines = SplitLines(file, "\n");
        ASSERT_EQ(4 + n, lines.size()) << file;
        EXPECT_EQ("GIMP Palette", lines[0]);
        EXPECT_EQ("Name: " + name, lines[1]);
        EXPECT_EQ("Columns: 16", lines[2]);
        EXPECT_EQ('#', lines[3][0]);
        EXPECT_EQ(std::string::npos, file.find('\r'));
        for (size_t i = 0; i < n; ++i) {
            char numbers[16];
            std::snprintf(numbers, sizeof numbers, "%3d %3d %3d", GetRValue(colours[i]), GetGValue(colours[i]),
                          GetBValue(colours[i]));
            EXPECT_EQ(numbers, lines[4 + i].substr(0, 11)) << "colour " << i;
            EXPECT_GE(lines[4 + i].size(), 9u) << "colour " << i;
        }
    } else if (format == "pal") {
        std::string expected = "JASC-PAL\r\n0100\r\n" + std::to_string(n) + "\r\n";
        for (const COLORREF c : colours)
            expected += std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " +
                        std::to_string(GetBValue(c)) + "\r\n";
        EXPECT_EQ(expected, file);
    } else if (format == "txt") {
        const std::vector<std::string> lines = SplitLines(file, "\r\n");
        ASSERT_GE(lines.size(), n + 1) << file;
        EXPECT_EQ("; paint.net Palette File", lines[0]);
        std::vector<std::string> colourLines;
        for (const std::string& line : lines) {
            if (line[0] != ';')
                colourLines.push_back(line);
        }
        ASSERT_EQ(n, colourLines.size()) << file;
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ("FF" + Hex(colours[i], true), colourLines[i]);
    } else if (format == "hex") {
        std::string expected;
        for (const COLORREF c : colours)
            expected += Hex(c, false) + "\n";
        EXPECT_EQ(expected, file);
    } else if (format == "act") {
        ASSERT_EQ(772u, file.size());
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(Hex(colours[i], false),
                      Hex(RGB(uint8_t(file[3 * i]), uint8_t(file[3 * i + 1]), uint8_t(file[3 * i + 2])), false));
        EXPECT_EQ(std::string(3 * (256 - n), '\0'), file.substr(3 * n, 3 * (256 - n)));
        EXPECT_EQ((std::string{char(n >> 8), char(n & 0xFF), '\xFF', '\xFF'}), file.substr(768));
    } else {
        ADD_FAILURE() << "no rules for " << format;
    }
}

TEST_P(ConvertPaletteFile, ReadsAsAPictureOrIsRefusedInOneLine)
{
    const PaletteCase& c = GetParam();
    const std::string input = m_folder / c.fileName;
    EXPECT_TRUE(WriteBytes(input, c.bytes));

    const ChildResult run = Convert({input, m_folder / "picture.s"});
    if (c.refusal) {
        EXPECT_EQ(Exited(1), run.status);
        EXPECT_EQ(0u, run.errors.find("pixmora-convert: " + input + ": " + c.refusal)) << run.errors;
        EXPECT_EQ(1, std::count(run.errors.begin(), run.errors.end(), '\n')) << run.errors;
        EXPECT_EQ((std::vector<std::string>{c.fileName}), FolderEntries(m_folder.path()));
        return;
    }
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(PaletteAsPicture(c.colours), ReadBytes(m_folder / "picture.s"));
}

// The other way: the picture written in every format is a file its readers
// take, and reads back as the same picture.
class ConvertAcceptedPaletteFile : public ConvertPaletteFile {};

TEST_P(ConvertAcceptedPaletteFile, WrittenInEveryFormatReadsBack)
{
    const PaletteCase& c = GetParam();
    const std::string picture = PaletteAsPicture(c.colours);
    EXPECT_TRUE(WriteBytes(m_folder / "picture.s", picture));
    for (const char* format : kWrittenFormats) {
        SCOPED_TRACE(format);
        const std::string written = m_folder / (std::string("my palette.") + format);
        const ChildResult run = Convert({m_folder / "picture.s", written});
        EXPECT_EQ("", run.errors);
        ASSERT_EQ(Exited(0), run.status);
        ExpectWrittenAsReadersNeed(format, "my palette", ReadBytes(written), c.colours);

        ASSERT_EQ(Exited(0), Convert({written, m_folder / "back.s"}).status);
        EXPECT_EQ(picture, ReadBytes(m_folder / "back.s"));
    }
}

std::vector<PaletteCase> AcceptedPaletteCases()
{
    std::vector<PaletteCase> accepted;
    for (const PaletteCase& c : PaletteCases()) {
        if (!c.refusal)
            accepted.push_back(c);
    }
    return accepted;
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertPaletteFile, ::testing::ValuesIn(PaletteCases()),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Formats, ConvertAcceptedPaletteFile, ::testing::ValuesIn(AcceptedPaletteCases()),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

// A picture's palette goes out as it is: its entries in order, duplicates
// and all, whatever its cells; entries' top bytes are not colour.
TEST(ConvertPaletteOut, TakesTheEntriesInOrderWhateverTheCells)
{
    TempFolder folder;
    const std::vector<COLORREF> entries = {RGB(9, 8, 7), RGB(255, 255, 255), RGB(9, 8, 7), RGB(0, 0, 1)};
    Picture picture{entries, CellsModulo(3)};
    picture.palette[1] |= 0x7F000000;
    EXPECT_TRUE(WriteBytes(folder / "in.s", PictureFile(picture)));
    for (const char* format : kWrittenFormats) {
        SCOPED_TRACE(format);
        const std::string written = folder / (std::string("out.") + format);
        ASSERT_EQ(Exited(0), Convert({folder / "in.s", written}).status);
        ExpectWrittenAsReadersNeed(format, "out", ReadBytes(written), entries);
    }
}

TEST(ConvertPaletteOut, RefusesAPictureOfNoEntries)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.s", PictureFile(Picture{{}, CellsModulo(0)})));
    for (const char* format : kWrittenFormats) {
        const std::string written = folder / (std::string("out.") + format);
        const ChildResult run = Convert({folder / "in.s", written});
        EXPECT_EQ(Exited(1), run.status) << format;
        EXPECT_EQ("pixmora-convert: " + written + ": cannot write: the picture has no palette entries, and a palette "
                  "file needs one\n", run.errors);
        EXPECT_FALSE(PathExists(written));
    }
}

// The palette's name in a GIMP or Paint.NET file is the output's name,
// without its folder and extension, one line whatever the name holds.
TEST(ConvertPaletteOut, NamesThePaletteAfterTheFileOnOneLine)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.s", PictureFile(Picture{kThree, CellsModulo(3)})));
    const std::string written = folder / "two\nlines.v2.gpl";
    ASSERT_EQ(Exited(0), Convert({folder / "in.s", written}).status);
    ExpectWrittenAsReadersNeed("gpl", "two lines.v2", ReadBytes(written), kThree);
}

// --palette: the PNG's pixels become indices into the file's palette, in
// the file's order, the first of equal entries; the palette is the file's
// whole, used or not.
PngLayout RgbPixels(const std::vector<COLORREF>& pixels)
{
    PngLayout layout;
    for (const COLORREF c : pixels)
        layout.samples.insert(layout.samples.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    return layout;
}

TEST(ConvertWithPalette, EachPixelTakesTheIndexOfItsColourInTheFile)
{
    TempFolder folder;
    const std::vector<COLORREF> palette = {RGB(1, 1, 1), RGB(255, 0, 77), RGB(29, 43, 83), RGB(255, 0, 77),
                                           RGB(0, 0, 0)};
    EXPECT_TRUE(WriteBytes(folder / "p.hex", "010101\nff004d\n1d2b53\nff004d\n000000\n"));
    std::vector<COLORREF> pixels;
    std::vector<unsigned char> cells;
    for (int i = 0; i < 256; ++i) {
        const int colour = (i * 7) % 3;  // colours 0, 1 and 2 of kThree
        pixels.push_back(kThree[colour]);
        cells.push_back(static_cast<unsigned char>(colour == 0 ? 4 : colour == 1 ? 2 : 1));
    }
    EXPECT_TRUE(WriteBytes(folder / "in.png", MakePng(RgbPixels(pixels))));

    const ChildResult run = Convert({"--palette", folder / "p.hex", folder / "in.png", folder / "out.s"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(PictureFile(Picture{palette, cells}), ReadBytes(folder / "out.s"));

    // The same through --palette=FILE, to an indexed PNG of that palette.
    ASSERT_EQ(Exited(0), Convert({"--palette=" + folder / "p.hex", folder / "in.png", folder / "out.png"}).status);
    const PngContents png = ReadPng(ReadBytes(folder / "out.png"));
    ASSERT_TRUE(png.read);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 255, 0, 77, 29, 43, 83, 255, 0, 77, 0, 0, 0}), png.palette);
    EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.end()), png.pixels);
}

TEST(ConvertWithPalette, RefusesTheFirstPixelWhoseColourTheFileLacks)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "p.gpl", "GIMP Palette\n" + GimpLines(kThree)));
    std::vector<COLORREF> pixels(256, kThree[1]);
    pixels[16 * 5 + 3] = RGB(0x12, 0xAB, 0xFE);
    pixels[16 * 9 + 1] = RGB(1, 2, 3);
    EXPECT_TRUE(WriteBytes(folder / "in.png", MakePng(RgbPixels(pixels))));

    const ChildResult run = Convert({"--palette", folder / "p.gpl", folder / "in.png", folder / "out.s"});
    EXPECT_EQ(Exited(1), run.status);
    EXPECT_EQ("pixmora-convert: " + folder / "in.png" + ": a pixel's colour is not in the palette of " +
                  folder / "p.gpl" + ": the first is at x 3, y 5, #12ABFE\n",
              run.errors);
    EXPECT_FALSE(PathExists(folder / "out.s"));
}

TEST(ConvertWithPalette, BlamesAPaletteFileItCannotRead)
{
    TempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "in.png", MakePng(RgbPixels(std::vector<COLORREF>(256, kThree[0])))));
    EXPECT_TRUE(WriteBytes(folder / "p.txt", "FF000000\n7F000000\n"));
    const ChildResult translucent = Convert({"--palette", folder / "p.txt", folder / "in.png", folder / "out.s"});
    EXPECT_EQ(Exited(1), translucent.status);
    EXPECT_EQ(0u, translucent.errors.find("pixmora-convert: " + folder / "p.txt" + ": a colour is translucent"))
        << translucent.errors;

    const ChildResult missing = Convert({"--palette", folder / "none.gpl", folder / "in.png", folder / "out.s"});
    EXPECT_EQ(Exited(1), missing.status);
    EXPECT_EQ("pixmora-convert: " + folder / "none.gpl" + ": cannot read: No such file or directory\n", missing.errors);
    EXPECT_EQ((std::vector<std::string>{"in.png", "p.txt"}), FolderEntries(folder.path()));
}

}  // namespace
