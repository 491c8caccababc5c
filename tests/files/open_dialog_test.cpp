#include <windows.h>

#include <commdlg.h>

#include "file_test_support.h"
#include "files/picture_file.h"
#include "headless.h"
#include "picture/palettes.h"
#include "picture/picture.h"
#include "text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

static std::string CurrentFolder()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        m_dialog.hwndOwner = reinterpret_cast<HWND>(0x10);
        m_dialog.lpstrFilter = "Pictures\0*.s\0All\0*.*\0";
        m_dialog.lpstrFile = m_path;
        m_dialog.nMaxFile = sizeof m_path;
        m_dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    }

    TempFolder m_folder;
    CurrentDirectoryScope m_stay{CurrentFolder()};
    char m_path[MAX_PATH] = {};
    OPENFILENAMEA m_dialog = {};
};

TEST_F(OpenDialogTest, ReturnsTheChosenPathAndMovesIntoItsFolder)
{
    HeadlessAnswerOpenDialog(m_folder / "cat.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    const std::string chosen = m_folder / "cat.s";
    EXPECT_EQ(chosen, std::string(m_path));
    EXPECT_EQ(chosen.size() - 5, m_dialog.nFileOffset);
    EXPECT_EQ(chosen.size() - 1, m_dialog.nFileExtension);
    EXPECT_EQ(m_folder.path(), CurrentFolder());
    EXPECT_EQ(0u, CommDlgExtendedError());
}

TEST_F(OpenDialogTest, NoChangeDirKeepsTheCurrentDirectory)
{
    const std::string before = CurrentFolder();
    m_dialog.Flags |= OFN_NOCHANGEDIR;
    HeadlessAnswerOpenDialog(m_folder / "cat.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(before, CurrentFolder());
}

TEST_F(OpenDialogTest, GivesAFullPathInCodePage932)
{
    ASSERT_EQ(0, mkdir((m_folder / "ソース").c_str(), 0755));
    CurrentDirectoryScope inFolder(m_folder.path());
    HeadlessAnswerOpenDialog("ソース/絵.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    const std::string expected = Cp932(m_folder / "ソース/絵.s");
    EXPECT_EQ(expected, std::string(m_path));
    // The name starts after the last real '/', not after the 5C byte of "ソ".
    EXPECT_EQ(Cp932("絵.s"), std::string(m_path + m_dialog.nFileOffset));
    EXPECT_EQ("s", std::string(m_path + m_dialog.nFileExtension));
    EXPECT_EQ(m_folder / "ソース", CurrentFolder());
}

TEST_F(OpenDialogTest, FillsTheFileTitleWhenAskedTo)
{
    char title[8];
    m_dialog.lpstrFileTitle = title;
    m_dialog.nMaxFileTitle = sizeof title;
    HeadlessAnswerOpenDialog(m_folder / "cat.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(std::string("cat.s"), title);

    // A title longer than its buffer is cut, and still ends in a NUL.
    HeadlessAnswerOpenDialog(m_folder / "a-long-name.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(std::string("a-long-"), title);
}

TEST_F(OpenDialogTest, NameWithoutExtensionPointsAtTheEnd)
{
    HeadlessAnswerOpenDialog("/tmp/a.b/plain");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(std::strlen(m_path), m_dialog.nFileExtension);
    EXPECT_EQ(std::string("plain"), m_path + m_dialog.nFileOffset);
}

TEST_F(OpenDialogTest, PathThatDoesNotFitFails)
{
    const std::string chosen = m_folder / "cat.s";
    m_dialog.nMaxFile = DWORD(chosen.size());  // no room for the NUL
    const std::string before = CurrentFolder();
    HeadlessAnswerOpenDialog(chosen);
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(DWORD(FNERR_BUFFERTOOSMALL), CommDlgExtendedError());
    WORD needed = 0;
    std::memcpy(&needed, m_path, 2);
    EXPECT_EQ(chosen.size() + 1, needed);
    EXPECT_EQ(before, CurrentFolder());

    m_dialog.nMaxFile = DWORD(chosen.size() + 1);
    HeadlessAnswerOpenDialog(chosen);
    EXPECT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(chosen, std::string(m_path));
}

TEST_F(OpenDialogTest, CancelLeavesEverythingAlone)
{
    const std::string before = CurrentFolder();
    std::strcpy(m_path, "untouched");
    HeadlessCancelOpenDialog();
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(std::string("untouched"), m_path);
    EXPECT_EQ(before, CurrentFolder());
}

TEST_F(OpenDialogTest, ChecksTheRecordSize)
{
    m_dialog.lStructSize = sizeof(OPENFILENAMEA) - 1;
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(DWORD(CDERR_STRUCTSIZE), CommDlgExtendedError());
    EXPECT_TRUE(HeadlessOpenDialogs().empty());

    m_dialog.lStructSize = sizeof(OPENFILENAMEA);
    HeadlessAnswerOpenDialog(m_folder / "cat.s");
    EXPECT_TRUE(GetOpenFileNameA(&m_dialog));
}

TEST_F(OpenDialogTest, HandsTheFilterPairsAndOwnerToTheDialog)
{
    HeadlessCancelOpenDialog();
    GetOpenFileNameA(&m_dialog);
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_EQ(reinterpret_cast<HWND>(0x10), HeadlessOpenDialogs()[0].owner);
    EXPECT_EQ((std::vector<std::string>{"Pictures", "*.s", "All", "*.*"}), HeadlessOpenDialogs()[0].filter);
}

TEST(MessageBox, IsRecordedWithItsBytes)
{
    HWND owner = reinterpret_cast<HWND>(0x99);
    EXPECT_EQ(IDOK, MessageBoxA(owner, "text \x83\x5C", "caption", MB_OK | MB_ICONERROR));
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, nullptr, nullptr, MB_OK));
    ASSERT_EQ(2u, HeadlessBoxes().size());
    EXPECT_EQ(owner, HeadlessBoxes()[0].owner);
    EXPECT_EQ("text \x83\x5C", HeadlessBoxes()[0].text);
    EXPECT_EQ("caption", HeadlessBoxes()[0].caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), HeadlessBoxes()[0].style);
    EXPECT_EQ("", HeadlessBoxes()[1].text);
    EXPECT_EQ(Cp932("エラー"), HeadlessBoxes()[1].caption);
}

// File > Open and File > Save as the window procedure calls them.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyPalettePreset(2); }

    TempFolder m_start;
    TempFolder m_pictures;
    CurrentDirectoryScope m_inStart{m_start.path()};
};

TEST_F(FileCommandsTest, OpenUsesTheProgramsFilterAndOwner)
{
    HWND window = reinterpret_cast<HWND>(0x55);
    HeadlessCancelOpenDialog();
    EXPECT_EQ(0, OnFileOpen(window, 0, 0));
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_EQ(window, HeadlessOpenDialogs()[0].owner);
    const std::vector<std::string> filter = {Cp932("ﾋﾟｸﾏ ﾌｧｲﾙ (*.s)"), "*.s", Cp932("全てのﾌｧｲﾙ (*.*)"), "*.*"};
    EXPECT_EQ(filter, HeadlessOpenDialogs()[0].filter);
}

TEST_F(FileCommandsTest, CancelledOpenChangesNothingAndSaysNothing)
{
    SetDistinctPictureState();
    const PictureSnapshot before = TakeSnapshot();
    HeadlessCancelOpenDialog();
    EXPECT_EQ(0, OnFileOpen(nullptr, 0, 0));
    EXPECT_TRUE(before == TakeSnapshot());
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(m_start.path(), CurrentFolder());
}

TEST_F(FileCommandsTest, NameOutsideCodePage932IsReportedAsMissing)
{
    // The program sees '?' for a character its code page lacks, as an ANSI
    // program does on Windows, and no file answers to that name.
    const std::string chosen = m_pictures / "smile\xF0\x9F\x98\x80.s";
    const COLORREF palette[1] = {RGB(1, 2, 3)};
    std::vector<unsigned char> cells(256, 0);
    WriteBytes(chosen, PictureFileBytes(palette, 1, cells.data()));
    WriteBytes(m_pictures / "smile?.s", PictureFileBytes(palette, 1, cells.data()));
    SetDistinctPictureState();
    const PictureSnapshot before = TakeSnapshot();

    HeadlessAnswerOpenDialog(chosen);
    EXPECT_EQ(0, OnFileOpen(nullptr, 0, 0));
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("ファイルがありません"), HeadlessBoxes()[0].text);
    EXPECT_EQ(m_pictures / "smile?.s", HeadlessBoxes()[0].caption);
    EXPECT_TRUE(before == TakeSnapshot());
}

TEST_F(FileCommandsTest, SaveAfterOpenWritesIntoTheOpenedFolder)
{
    const COLORREF palette[3] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    std::vector<unsigned char> cells(256, 2);
    const std::string picture = PictureFileBytes(palette, 3, cells.data());
    WriteBytes(m_pictures / "opened.s", picture);

    HeadlessAnswerOpenDialog(m_pictures / "opened.s");
    EXPECT_EQ(0, OnFileOpen(nullptr, 0, 0));
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(3, g_paletteCount);

    EXPECT_EQ(0, OnFileSave(nullptr, 0, 0));
    EXPECT_EQ(picture, ReadBytes(m_pictures / "test.s"));
    EXPECT_FALSE(PathExists(m_start / "test.s"));
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ("test.s", HeadlessBoxes()[0].text);
}
