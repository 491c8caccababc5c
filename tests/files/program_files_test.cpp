// Opening and saving through the running program: WinMain on the headless
// backend, with File > Open and File > Save chosen from the menu.
#include "file_test_support.h"
#include "headless.h"
#include "image_check.h"
#include "picture/picture.h"
#include "text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace {

constexpr UINT kOpen = 40004;
constexpr UINT kSave = 40011;

int RunProgram(std::vector<HeadlessStep> script)
{
    HeadlessSetScript(std::move(script));
    static char commandLine[] = "";
    return WinMain(reinterpret_cast<HINSTANCE>(0x00400000), nullptr, commandLine, SW_SHOWNORMAL);
}

TestImage ClientImage()
{
    const HeadlessImage client = HeadlessClientImage(HeadlessMainWindow());
    TestImage image(client.width, client.height);
    image.pixels = client.pixels;
    return image;
}

// The client pixel in the middle of cell (column, row), as 0x00RRGGBB.
uint32_t CellPixel(int column, int row)
{
    return ClientImage().at(58 + 16 * column, 58 + 16 * row);
}

uint32_t AsPixel(COLORREF colour)
{
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

std::string CurrentFolder()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// Three colours; cell 0 has colour 2, every other cell colour 1.
std::string ThreeColourPicture()
{
    const COLORREF palette[3] = {RGB(0, 0, 0), RGB(10, 200, 30), RGB(250, 40, 120)};
    std::vector<unsigned char> cells(256, 1);
    cells[0] = 2;
    return PictureFileBytes(palette, 3, cells.data());
}

class ProgramFilesTest : public ::testing::Test {
protected:
    TempFolder m_start;
    TempFolder m_pictures;
    CurrentDirectoryScope m_inStart{m_start.path()};
};

}  // namespace

TEST_F(ProgramFilesTest, SaveWritesTheStartUpPictureAndConfirmsInTheWindow)
{
    std::string written;
    std::vector<HeadlessBox> boxes;
    HWND window = nullptr;
    EXPECT_EQ(0, RunProgram({
                     HeadlessCommand(kSave),
                     HeadlessCall([&] {
                         written = ReadBytes(m_start / "test.s");
                         boxes = HeadlessBoxes();
                         window = HeadlessMainWindow();
                     }),
                     HeadlessCloseBox(),
                 }));
    const std::vector<unsigned char> cells(256, 0);
    const COLORREF palette[6] = {RGB(0, 0, 0), RGB(255, 211, 130), RGB(234, 30, 26),
                                 RGB(163, 127, 0), RGB(255, 190, 66), RGB(255, 255, 255)};
    EXPECT_EQ(PictureFileBytes(palette, 6, cells.data()), written);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(nullptr, window);
    EXPECT_EQ(window, boxes[0].owner);
    EXPECT_EQ("test.s", boxes[0].text);
    EXPECT_EQ(Cp932("セーブ完了"), boxes[0].caption);
    EXPECT_EQ(UINT(MB_OK), boxes[0].style);
}

TEST_F(ProgramFilesTest, OpenShowsThePictureAndSaveThenWritesBesideIt)
{
    const std::string picture = ThreeColourPicture();
    WriteBytes(m_pictures / "three.s", picture);
    HeadlessAnswerOpenDialog(m_pictures / "three.s");

    uint32_t cell0 = 0;
    uint32_t cell1 = 0;
    std::string folderAfterOpen;
    size_t boxesAfterOpen = 99;
    std::string saved;
    RunProgram({
        HeadlessCommand(kOpen),
        HeadlessCall([&] {
            cell0 = CellPixel(0, 0);
            cell1 = CellPixel(1, 0);
            folderAfterOpen = CurrentFolder();
            boxesAfterOpen = HeadlessBoxes().size();
        }),
        HeadlessCommand(kSave),
        HeadlessCall([&] { saved = ReadBytes(m_pictures / "test.s"); }),
        HeadlessCloseBox(),
    });
    EXPECT_EQ(0u, boxesAfterOpen);
    EXPECT_EQ(AsPixel(RGB(250, 40, 120)), cell0);
    EXPECT_EQ(AsPixel(RGB(10, 200, 30)), cell1);
    EXPECT_EQ(m_pictures.path(), folderAfterOpen);
    EXPECT_EQ(picture, saved);
    EXPECT_FALSE(PathExists(m_start / "test.s"));
}

TEST_F(ProgramFilesTest, CancelledOpenChangesNothingAndShowsNoBox)
{
    HeadlessCancelOpenDialog();
    TestImage before;
    TestImage after;
    PictureSnapshot stateBefore;
    PictureSnapshot stateAfter;
    RunProgram({
        HeadlessLeftPress(58, 58),
        HeadlessCall([&] {
            before = ClientImage();
            stateBefore = TakeSnapshot();
        }),
        HeadlessCommand(kOpen),
        HeadlessCall([&] {
            after = ClientImage();
            stateAfter = TakeSnapshot();
        }),
        HeadlessCloseBox(),
    });
    EXPECT_TRUE(ImagesEqual(before, after, "CancelledOpen"));
    EXPECT_TRUE(stateBefore == stateAfter);
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(1u, HeadlessOpenDialogs().size());
}

TEST_F(ProgramFilesTest, DamagedFileLeavesThePictureAndTheWindowAsTheyWere)
{
    // A good palette, then cells whose CRC does not match.
    std::string damaged = ThreeColourPicture();
    damaged[8 + 25 + 24 + 8 + 256] ^= 0x40;
    WriteBytes(m_pictures / "damaged.s", damaged);
    HeadlessAnswerOpenDialog(m_pictures / "damaged.s");

    TestImage before;
    TestImage after;
    PictureSnapshot stateBefore;
    PictureSnapshot stateAfter;
    std::vector<HeadlessBox> boxes;
    HWND window = nullptr;
    RunProgram({
        HeadlessRightPress(0, 0),
        HeadlessLeftPress(74, 58),
        HeadlessCall([&] {
            before = ClientImage();
            stateBefore = TakeSnapshot();
        }),
        HeadlessCommand(kOpen),
        HeadlessCall([&] {
            after = ClientImage();
            stateAfter = TakeSnapshot();
            boxes = HeadlessBoxes();
            window = HeadlessMainWindow();
        }),
        HeadlessCloseBox(),
    });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(window, boxes[0].owner);
    EXPECT_EQ(Cp932("データが壊れているようです"), boxes[0].text);
    EXPECT_EQ(m_pictures / "damaged.s", boxes[0].caption);
    EXPECT_TRUE(stateBefore == stateAfter);
    EXPECT_TRUE(ImagesEqual(before, after, "DamagedOpen"));
}

// The dialog refuses a name that does not exist, so the program's own box is
// for a file that goes in the moment between the dialog and the open.
TEST_F(ProgramFilesTest, MissingFileIsReportedInTheWindow)
{
    WriteBytes(m_pictures / "gone.s", ThreeColourPicture());
    HeadlessAnswerOpenDialog(m_pictures / "gone.s", [&] { ASSERT_EQ(0, unlink((m_pictures / "gone.s").c_str())); });
    std::vector<HeadlessBox> boxes;
    HWND window = nullptr;
    RunProgram({
        HeadlessCommand(kOpen),
        HeadlessCall([&] {
            boxes = HeadlessBoxes();
            window = HeadlessMainWindow();
        }),
        HeadlessCloseBox(),
    });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(window, boxes[0].owner);
    EXPECT_EQ(Cp932("ファイルがありません"), boxes[0].text);
    EXPECT_EQ(m_pictures / "gone.s", boxes[0].caption);
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_TRUE(HeadlessOpenDialogs()[0].refused.empty());
}

// A name typed wrong first is refused in the dialog itself: the program
// shows no box of its own and opens the name given next.
TEST_F(ProgramFilesTest, NameRefusedInTheDialogIsNeverReportedByTheProgram)
{
    WriteBytes(m_pictures / "three.s", ThreeColourPicture());
    HeadlessAnswerOpenDialog(m_pictures / "thre.s");
    HeadlessAnswerOpenDialog(m_pictures / "three.s");
    int count = 0;
    EXPECT_EQ(0, RunProgram({
                     HeadlessCommand(kOpen),
                     HeadlessCall([&] { count = g_paletteCount; }),
                     HeadlessCloseBox(),
                 }));
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(3, count);
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    ASSERT_EQ(1u, HeadlessOpenDialogs()[0].refused.size());
    EXPECT_EQ(m_pictures / "thre.s", HeadlessOpenDialogs()[0].refused[0].pathUtf8);
    EXPECT_EQ(m_pictures.path(), CurrentFolder());
}

TEST_F(ProgramFilesTest, EmptyPaletteFromAFileKeepsTheRightButtonSafe)
{
    const std::vector<unsigned char> cells(256, 3);
    WriteBytes(m_pictures / "empty.s", PictureFileBytes(nullptr, 0, cells.data()));
    HeadlessAnswerOpenDialog(m_pictures / "empty.s");
    int count = -1;
    int colour = -1;
    RunProgram({
        HeadlessCommand(kOpen),
        HeadlessRightPress(0, 0),
        HeadlessCall([&] {
            count = g_paletteCount;
            colour = g_currentColor;
        }),
        HeadlessCloseBox(),
    });
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, colour);
}

TEST_F(ProgramFilesTest, FailedSaveIsReportedInTheWindowAndKeepsTheOldFile)
{
    WriteBytes(m_start / "test.s", "last good");
    ASSERT_TRUE(SetFileAttributesA("test.s", FILE_ATTRIBUTE_READONLY));
    std::vector<HeadlessBox> boxes;
    HWND window = nullptr;
    RunProgram({
        HeadlessCommand(kSave),
        HeadlessCall([&] {
            boxes = HeadlessBoxes();
            window = HeadlessMainWindow();
        }),
        HeadlessCloseBox(),
    });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(window, boxes[0].owner);
    EXPECT_EQ(Cp932("セーブできませんでした"), boxes[0].text);
    EXPECT_EQ("test.s", boxes[0].caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), boxes[0].style);
    EXPECT_EQ("last good", ReadBytes(m_start / "test.s"));
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(m_start.path()));
}
