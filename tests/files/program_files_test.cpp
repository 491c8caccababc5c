// Opening and saving through the running program: WinMain on the headless
// backend, with File > Open and File > Save chosen from the menu.
#include "file_test_support.h"
#include "headless.h"
#include "host.h"
#include "image_check.h"
#include "picture/picture.h"
#include "program_run.h"
#include "testing.h"
#include "text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>

namespace {

constexpr UINT kOpen = 40004;
constexpr UINT kSave = 40011;

// The client pixel in the middle of cell (column, row), as 0x00RRGGBB.
uint32_t CellPixel(int column, int row)
{
    return ClientImage().at(CellX(column), CellY(row));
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
    return PictureFile(HeaderData(), PaletteData(palette, 3), CellData(cells.data()));
}

class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformRecordMessageBoxStyles(&m_styles); }
    void TearDown() override { PlatformRecordMessageBoxStyles(nullptr); }

    PublicTempFolder m_start;
    PublicTempFolder m_pictures;
    CurrentDirectoryScope m_inStart{m_start.path()};
    // The style of every box shown, as the program passed it.
    std::vector<UINT> m_styles;

    // Runs the program through `command` and closes the box it shows. Once
    // the command is done, `look` runs and the boxes shown by then go to
    // m_boxes, the main window to m_window.
    int RunCommand(UINT command, const std::function<void()>& look = [] {})
    {
        return RunProgram({
            HeadlessCommand(command),
            HeadlessCall([&] {
                look();
                m_boxes = HeadlessBoxes();
                m_window = HeadlessMainWindow();
            }),
            HeadlessCloseBox(),
        });
    }

    std::vector<HeadlessBox> m_boxes;
    HWND m_window = nullptr;
};

}  // namespace

TEST_F(ProgramFilesTest, SaveWritesTheStartUpPictureAndConfirmsInTheWindow)
{
    std::string written;
    EXPECT_EQ(0, RunCommand(kSave, [&] { written = ReadBytes(m_start / "test.s"); }));
    const std::vector<unsigned char> cells(256, 0);
    const COLORREF palette[6] = {RGB(0, 0, 0), RGB(255, 211, 130), RGB(234, 30, 26),
                                 RGB(163, 127, 0), RGB(255, 190, 66), RGB(255, 255, 255)};
    EXPECT_EQ(PictureFile(HeaderData(), PaletteData(palette, 6), CellData(cells.data())), written);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_NE(nullptr, m_window);
    EXPECT_EQ(m_window, m_boxes[0].owner);
    EXPECT_EQ("test.s", m_boxes[0].text);
    EXPECT_EQ(Cp932("セーブ完了"), m_boxes[0].caption);
    EXPECT_EQ(std::vector<UINT>{MB_OK}, m_styles);
    EXPECT_EQ(HostBoxKind::Plain, m_boxes[0].kind);
}

TEST_F(ProgramFilesTest, OpenShowsThePictureAndSaveThenWritesBesideIt)
{
    const std::string picture = ThreeColourPicture();
    EXPECT_TRUE(WriteBytes(m_pictures / "three.s", picture));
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
    EXPECT_EQ(PixelOf(RGB(250, 40, 120)), cell0);
    EXPECT_EQ(PixelOf(RGB(10, 200, 30)), cell1);
    EXPECT_EQ(m_pictures.path(), folderAfterOpen);
    EXPECT_EQ(picture, saved);
    EXPECT_FALSE(PathExists(m_start / "test.s"));
}

// A home such as /home/josé: code page 932 has no "é", so the program gets
// the folder with a stand-in for it, and still opens what it saved there,
// saves beside it, and titles its box with the real name.
TEST_F(ProgramFilesTest, PictureSavedInAFolderTheCodePageLacksOpensAgain)
{
    const std::string folder = m_start / "ピクセル 絵 café";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    CurrentDirectoryScope inFolder(folder);
    HeadlessAnswerOpenDialog(folder + "/test.s");
    HeadlessAnswerOpenDialog(folder + "/壊れた é.s");

    PictureSnapshot saved;
    TestImage savedImage;
    PictureSnapshot opened;
    TestImage openedImage;
    std::string folderAfterOpen;
    std::vector<HeadlessBox> boxes;
    RunProgram({
        HeadlessRightPress(400, 400),
        HeadlessLeftPress(CellX(3), CellY(5)),
        HeadlessCommand(kSave),
        HeadlessCall([&] {
            saved = TakeSnapshot();
            savedImage = ClientImage();
            // The same file again, with one cell's byte changed and the CRC
            // left as it was.
            std::string damaged = ReadBytes(folder + "/test.s");
            damaged[100] = char(damaged[100] ^ 0x01);
            ASSERT_TRUE(WriteBytes(folder + "/壊れた é.s", damaged));
        }),
        HeadlessKey(VK_DOWN),
        HeadlessCommand(40003),
        HeadlessCommand(kOpen),
        HeadlessCall([&] {
            opened = TakeSnapshot();
            openedImage = ClientImage();
            folderAfterOpen = CurrentFolder();
        }),
        HeadlessCommand(kOpen),
        HeadlessCall([&] { boxes = HeadlessBoxes(); }),
        HeadlessCloseBox(),
    });
    // The file's palette and cells are back; the slots past its count keep
    // the other preset's colours, as a load leaves them.
    EXPECT_EQ(saved.cells, opened.cells);
    EXPECT_EQ(saved.paletteCount, opened.paletteCount);
    EXPECT_EQ(std::vector<COLORREF>(saved.palette.begin(), saved.palette.begin() + saved.paletteCount),
              std::vector<COLORREF>(opened.palette.begin(), opened.palette.begin() + opened.paletteCount));
    EXPECT_EQ(savedImage.at(CellX(3), CellY(5)), openedImage.at(CellX(3), CellY(5)));
    EXPECT_NE(openedImage.at(CellX(0), CellY(0)), openedImage.at(CellX(3), CellY(5)));
    EXPECT_EQ(folder, folderAfterOpen);
    ASSERT_EQ(2u, HeadlessOpenDialogs().size());
    EXPECT_TRUE(HeadlessOpenDialogs()[0].refused.empty());
    EXPECT_TRUE(HeadlessOpenDialogs()[1].refused.empty());
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("test.s", boxes[0].text);
    EXPECT_EQ(Cp932("データが壊れているようです"), boxes[1].text);
    // What the screen shows of the caption: the real path.
    EXPECT_EQ(folder + "/壊れた é.s", CoreAnsiToUtf8(boxes[1].caption.c_str()));
}

// Saving through a link whose target lies in such a folder: the target's
// full path reaches the program with a stand-in, and the save lands in the
// target.
TEST_F(ProgramFilesTest, SaveThroughALinkIntoAFolderTheCodePageLacksWritesTheTarget)
{
    const std::string folder = m_start / "josé";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    ASSERT_TRUE(WriteBytes(folder + "/target é.s", "old"));
    ASSERT_EQ(0, symlink((folder + "/target é.s").c_str(), (m_start / "test.s").c_str()));
    std::string written;
    EXPECT_EQ(0, RunCommand(kSave, [&] { written = ReadBytes(folder + "/target é.s"); }));
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ("test.s", m_boxes[0].text);
    EXPECT_EQ(Cp932("セーブ完了"), m_boxes[0].caption);
    EXPECT_EQ(ReadBytes(m_start / "test.s"), written);
    EXPECT_EQ(349u, written.size());
    struct stat link;
    ASSERT_EQ(0, lstat((m_start / "test.s").c_str(), &link));
    EXPECT_TRUE(S_ISLNK(link.st_mode));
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
    EXPECT_TRUE(WriteBytes(m_pictures / "damaged.s", damaged));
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
    EXPECT_TRUE(WriteBytes(m_pictures / "gone.s", ThreeColourPicture()));
    HeadlessAnswerOpenDialog(m_pictures / "gone.s", [&] { ASSERT_EQ(0, unlink((m_pictures / "gone.s").c_str())); });
    RunCommand(kOpen);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(m_window, m_boxes[0].owner);
    EXPECT_EQ(Cp932("ファイルがありません"), m_boxes[0].text);
    EXPECT_EQ(m_pictures / "gone.s", m_boxes[0].caption);
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_TRUE(HeadlessOpenDialogs()[0].refused.empty());
}

// A name typed wrong first is refused in the dialog itself: the program
// shows no box of its own and opens the name given next.
TEST_F(ProgramFilesTest, NameRefusedInTheDialogIsNeverReportedByTheProgram)
{
    EXPECT_TRUE(WriteBytes(m_pictures / "three.s", ThreeColourPicture()));
    HeadlessAnswerOpenDialog(m_pictures / "thre.s");
    HeadlessAnswerOpenDialog(m_pictures / "three.s");
    int count = 0;
    EXPECT_EQ(0, RunCommand(kOpen, [&] { count = g_paletteCount; }));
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
    EXPECT_TRUE(WriteBytes(m_pictures / "empty.s", PictureFile(HeaderData(), "", CellData(cells.data()))));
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
    EXPECT_TRUE(WriteBytes(m_start / "test.s", "last good"));
    ASSERT_TRUE(SetFileAttributesA("test.s", FILE_ATTRIBUTE_READONLY));
    RunCommand(kSave);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(m_window, m_boxes[0].owner);
    EXPECT_EQ(Cp932("セーブできませんでした"), m_boxes[0].text);
    EXPECT_EQ("test.s", m_boxes[0].caption);
    EXPECT_EQ(std::vector<UINT>{MB_OK | MB_ICONERROR}, m_styles);
    EXPECT_EQ(HostBoxKind::Error, m_boxes[0].kind);
    EXPECT_EQ("last good", ReadBytes(m_start / "test.s"));
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(m_start.path()));
}
