#include "files/picture_file.h"

#include "file_test_support.h"
#include "picture_file_cases.h"
#include "headless.h"
#include "picture/picture.h"
#include "test_pictures.h"
#include "testing.h"
#include "text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

static std::vector<unsigned char> CountingCells()
{
    std::vector<unsigned char> cells(256);
    for (int i = 0; i < 256; ++i)
        cells[i] = static_cast<unsigned char>(i);
    return cells;
}

// The picture file at `path` was closed: a handle that shares nothing can
// be had again.
static bool FileIsClosed(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The style of every box the current test showed, as the program passed it.
static std::vector<UINT> g_styles;

class LoadPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDistinctPictureState();
        g_styles.clear();
        PlatformRecordMessageBoxStyles(&g_styles);
    }
    void TearDown() override { PlatformRecordMessageBoxStyles(nullptr); }

    std::string Write(const std::string& bytes)
    {
        const std::string path = m_folder / "picture.s";
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    PublicTempFolder m_folder;
};

class LoadRoundTrip : public LoadPictureTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoadRoundTrip, BringsBackWhatWasSaved)
{
    const int count = GetParam();
    const std::vector<COLORREF> palette = CountingPalette(count);
    const std::vector<unsigned char> cells = CountingCells();
    for (int i = 0; i < count; ++i)
        g_palette[i] = palette[i];
    g_paletteCount = count;
    std::copy(cells.begin(), cells.end(), g_cells);
    {
        CurrentDirectoryScope inFolder(m_folder.path());
        SavePicture(nullptr, "test.s");
    }
    SetDistinctPictureState();
    const PictureSnapshot distinct = TakeSnapshot();

    LoadPicture(nullptr, (m_folder / "test.s").c_str());

    ASSERT_EQ(1u, HeadlessBoxes().size());  // the save's confirmation only
    EXPECT_EQ(count, g_paletteCount);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(palette[i], g_palette[i]) << "slot " << i;
    for (int i = count; i < 256; ++i)
        EXPECT_EQ(distinct.palette[i], g_palette[i]) << "slot " << i << " beyond the file's entries";
    EXPECT_EQ(cells, std::vector<unsigned char>(g_cells, g_cells + 256));
    EXPECT_EQ(distinct.currentColor, g_currentColor);
    EXPECT_EQ(distinct.presetIndex, g_presetIndex);
}

INSTANTIATE_TEST_SUITE_P(PaletteSizes, LoadRoundTrip, ::testing::Values(1, 16, 256),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Entries";
                         });

TEST_F(LoadPictureTest, TakesTheTopByteOfAnEntryAsItIs)
{
    const COLORREF palette[2] = {0xFF123456u, 0x00ABCDEFu};
    const std::vector<unsigned char> cells(256, 9);
    LoadPicture(nullptr, Write(PictureFile(HeaderData(), PaletteData(palette, 2), CellData(cells.data()))).c_str());
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(2, g_paletteCount);
    EXPECT_EQ(0xFF123456u, g_palette[0]);
    EXPECT_EQ(0x00ABCDEFu, g_palette[1]);
    EXPECT_EQ(9, g_cells[200]);
}

class LoadAccepts : public LoadPictureTest, public ::testing::WithParamInterface<AcceptedFile> {};

TEST_P(LoadAccepts, TakesTheFile)
{
    const AcceptedFile& file = GetParam();
    LoadPicture(nullptr, Write(file.bytes).c_str());
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(file.paletteCount, g_paletteCount);
    const std::string cells = CaseCells();
    EXPECT_EQ(std::vector<unsigned char>(cells.begin(), cells.end()), std::vector<unsigned char>(g_cells, g_cells + 256));
    for (int i = 0; i < file.paletteCount; ++i)
        EXPECT_EQ(RGB(i, 2 * i, 3 * i), g_palette[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, LoadAccepts, ::testing::ValuesIn(AcceptedPictureFiles()),
    [](const ::testing::TestParamInfo<AcceptedFile>& info) { return info.param.name; });

TEST_F(LoadPictureTest, MissingFileIsReportedAndChangesNothing)
{
    const PictureSnapshot before = TakeSnapshot();
    const std::string path = m_folder / "absent.s";
    HWND owner = reinterpret_cast<HWND>(0x77);
    LoadPicture(owner, path.c_str());
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(owner, HeadlessBoxes()[0].owner);
    EXPECT_EQ(Cp932("ファイルがありません"), HeadlessBoxes()[0].text);
    EXPECT_EQ(path, HeadlessBoxes()[0].caption);
    EXPECT_EQ(std::vector<UINT>{MB_OK}, g_styles);
    EXPECT_EQ(HostBoxKind::Plain, HeadlessBoxes()[0].kind);
    EXPECT_TRUE(before == TakeSnapshot());
}

TEST_F(LoadPictureTest, FileHeldWithoutSharingCannotBeOpened)
{
    const std::vector<unsigned char> cells(256, 1);
    const COLORREF palette[1] = {RGB(1, 2, 3)};
    const std::string path = Write(PictureFile(HeaderData(), PaletteData(palette, 1), CellData(cells.data())));
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const PictureSnapshot before = TakeSnapshot();
    LoadPicture(nullptr, path.c_str());
    CloseHandle(held);
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("ファイルがありません"), HeadlessBoxes()[0].text);
    EXPECT_TRUE(before == TakeSnapshot());
}

TEST_F(LoadPictureTest, FolderCannotBeOpened)
{
    const PictureSnapshot before = TakeSnapshot();
    LoadPicture(nullptr, m_folder.path().c_str());
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("ファイルがありません"), HeadlessBoxes()[0].text);
    EXPECT_TRUE(before == TakeSnapshot());
}

// Every way a file can be damaged ends the same: one box, nothing taken, the
// file closed.
static void ExpectRejected(const std::string& path, const PictureSnapshot& before, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("データが壊れているようです"), HeadlessBoxes().back().text);
    EXPECT_EQ(path, HeadlessBoxes().back().caption);
    ASSERT_FALSE(g_styles.empty());
    EXPECT_EQ(UINT(MB_OK), g_styles.back());
    EXPECT_EQ(HostBoxKind::Plain, HeadlessBoxes().back().kind);
    EXPECT_TRUE(before == TakeSnapshot());
    EXPECT_TRUE(FileIsClosed(path));
}

class LoadRejects : public LoadPictureTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(LoadRejects, ReportsDamageAndChangesNothing)
{
    const PictureSnapshot before = TakeSnapshot();
    const std::string path = Write(GetParam().bytes);
    LoadPicture(nullptr, path.c_str());
    ExpectRejected(path, before, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, LoadRejects, ::testing::ValuesIn(DamagedPictureFiles()),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

TEST_F(LoadPictureTest, DamagedCellsLeaveThePaletteAsItWas)
{
    // A good palette followed by a cell chunk whose CRC does not match.
    std::string bytes = PictureFile(HeaderData(), CaseEntries(4), CaseCells());
    const size_t cellsCrc = 8 + 25 + 12 + 16 + 8 + 256;
    bytes[cellsCrc] = char(bytes[cellsCrc] ^ 0x01);
    const PictureSnapshot before = TakeSnapshot();
    const std::string path = Write(bytes);
    LoadPicture(nullptr, path.c_str());
    ExpectRejected(path, before, "bad cell CRC");
    EXPECT_EQ(77, g_paletteCount);
}
