#include <windows.h>

#include <commdlg.h>

#include "child_process.h"
#include "core/file_system.h"
#include "core/utf8.h"
#include "file_test_support.h"
#include "files/picture_file.h"
#include "headless.h"
#include "picture/palettes.h"
#include "picture/picture.h"
#include "host.h"
#include "text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ostream>

static std::string CurrentFolder()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// The file-system name the program's path leads to, as its file calls read it.
std::string FileSystemName(const char* ansi)
{
    std::string utf8;
    return CoreFileSystemPath(ansi, &utf8) ? utf8 : "(no name)";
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
        // The dialog takes only names that exist.
        EXPECT_TRUE(WriteBytes(m_folder / "cat.s", ""));
        EXPECT_TRUE(WriteBytes(m_folder / "a-long-name.s", ""));
    }

    PublicTempFolder m_folder;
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
    EXPECT_TRUE(WriteBytes(m_folder / "ソース/絵.s", ""));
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

// A folder and a name that code page 932 cannot carry: the program gets a
// stand-in for each character it lacks, its file calls reach the real file,
// and the screen shows the real name.
TEST_F(OpenDialogTest, GivesANameTheCodePageLacksWithStandInsThatLeadBackToIt)
{
    const std::string folder = m_folder / "ピクセル 絵 café";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    const std::string chosen = folder + "/é\xF0\x9F\x98\x80.s";
    EXPECT_TRUE(WriteBytes(chosen, "the real file"));
    HeadlessAnswerOpenDialog(chosen);
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_TRUE(HeadlessOpenDialogs()[0].refused.empty());
    EXPECT_EQ(chosen, FileSystemName(m_path));
    EXPECT_EQ(chosen, CoreAnsiToUtf8(m_path));
    EXPECT_EQ("é\xF0\x9F\x98\x80.s", CoreAnsiToUtf8(m_path + m_dialog.nFileOffset));
    EXPECT_EQ("s", std::string(m_path + m_dialog.nFileExtension));
    EXPECT_EQ(folder, CurrentFolder());
    HANDLE file = CreateFileA(m_path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char bytes[32] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &got, nullptr));
    EXPECT_EQ("the real file", std::string(bytes, got));
    CloseHandle(file);

    // The same name is handed over as the same bytes again.
    const std::string first = m_path;
    HeadlessAnswerOpenDialog(chosen);
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(first, std::string(m_path));
}

// The code page's user-defined range holds 1880 stand-ins. Once they are
// taken, a name that needs another is refused as one the code page cannot
// carry; names that need none more are still handed over. In a child, whose
// stand-ins go with it.
TEST_F(OpenDialogTest, NameNeedingAStandInWhenNoneIsLeftIsRefused)
{
    ChildProcess child;
    ASSERT_TRUE(child.Fork([&] {
        m_dialog.Flags = OFN_HIDEREADONLY;  // any name, there or not
        // Names of 50 characters each that the code page lacks, from the
        // supplementary CJK plane: 37 and a part fill the range.
        auto name = [&](int number) {
            std::string path = m_folder / "";
            for (int i = 0; i < 50; ++i)
                AppendUtf8(0x20000 + number * 50 + i, &path);
            return path;
        };
        for (int number = 0; number < 37; ++number) {
            if (CoreOpenDialogRefusal(nullptr, name(number).c_str()) != HostRefusal::None)
                return 10;
            HeadlessAnswerOpenDialog(name(number));
            if (!GetOpenFileNameA(&m_dialog) || FileSystemName(m_path) != name(number))
                return 11;
        }
        if (CoreOpenDialogRefusal(nullptr, name(37).c_str()) != HostRefusal::NotInCodePage)
            return 12;
        HeadlessAnswerOpenDialog(name(37));
        HeadlessAnswerOpenDialog(name(3));
        if (!GetOpenFileNameA(&m_dialog) || FileSystemName(m_path) != name(3))
            return 13;
        const std::vector<HeadlessRefusal>& refused = HeadlessOpenDialogs().back().refused;
        if (refused.size() != 1 || refused[0].reason != HostRefusal::NotInCodePage)
            return 14;
        // What the code page carries needs no stand-in.
        HeadlessAnswerOpenDialog(m_folder / "cat.s");
        return GetOpenFileNameA(&m_dialog) && FileSystemName(m_path) == m_folder / "cat.s" ? 0 : 15;
    }));
    EXPECT_EQ(Exited(0), child.Wait(60000));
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
    ASSERT_EQ(0, mkdir((m_folder / "a.b").c_str(), 0755));
    EXPECT_TRUE(WriteBytes(m_folder / "a.b/plain", ""));
    HeadlessAnswerOpenDialog(m_folder / "a.b/plain");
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
    EXPECT_EQ(std::string("untouched"), m_path);
    EXPECT_EQ(before, CurrentFolder());
}

TEST_F(OpenDialogTest, ChecksTheRecordSize)
{
    m_dialog.lStructSize = sizeof(OPENFILENAMEA) - 1;
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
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

// The dialog judges a name by the flags of the call that showed it.
TEST_F(OpenDialogTest, HandsTheFlagsToTheDialog)
{
    HeadlessAnswerOpenDialog(m_folder / "gone.s");
    HeadlessCancelOpenDialog();
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
    m_dialog.Flags = OFN_HIDEREADONLY;
    HeadlessAnswerOpenDialog(m_folder / "gone.s");
    EXPECT_TRUE(GetOpenFileNameA(&m_dialog));
    ASSERT_EQ(2u, HeadlessOpenDialogs().size());
    ASSERT_EQ(1u, HeadlessOpenDialogs()[0].refused.size());
    EXPECT_EQ(HostRefusal::NoFile, HeadlessOpenDialogs()[0].refused[0].reason);
    EXPECT_TRUE(HeadlessOpenDialogs()[1].refused.empty());
    EXPECT_EQ(m_folder / "gone.s", std::string(m_path));
}

// The dialog stays open over a name it refuses, so the user's next name is
// the one the program gets; the refused one never reaches the buffer.
TEST_F(OpenDialogTest, RefusedNameKeepsTheDialogOpenForTheNext)
{
    HeadlessAnswerOpenDialog(m_folder / "gone.s");
    HeadlessAnswerOpenDialog(m_folder / "cat.s");
    ASSERT_TRUE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(m_folder / "cat.s", std::string(m_path));
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    const std::vector<HeadlessRefusal>& refused = HeadlessOpenDialogs()[0].refused;
    ASSERT_EQ(1u, refused.size());
    EXPECT_EQ(m_folder / "gone.s", refused[0].pathUtf8);
    EXPECT_EQ(HostRefusal::NoFile, refused[0].reason);
}

TEST_F(OpenDialogTest, CancelAfterARefusedNameLeavesEverythingAlone)
{
    const std::string before = CurrentFolder();
    std::strcpy(m_path, "untouched");
    HeadlessAnswerOpenDialog(m_folder / "gone.s");
    HeadlessCancelOpenDialog();
    EXPECT_FALSE(GetOpenFileNameA(&m_dialog));
    EXPECT_EQ(std::string("untouched"), m_path);
    EXPECT_EQ(before, CurrentFolder());
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_EQ(1u, HeadlessOpenDialogs()[0].refused.size());
}

using OpenDialogDeathTest = OpenDialogTest;

TEST_F(OpenDialogDeathTest, RefusedNameWithNoOtherAnswerIsABrokenTest)
{
    HeadlessAnswerOpenDialog(m_folder / "gone.s");
    EXPECT_DEATH(GetOpenFileNameA(&m_dialog), "refused a name and has no other answer queued");
}

// Which names the dialog refuses under which flags. Names are relative to
// the test's folder, which holds the file "cat.s", the folder "sub", a link
// "link.s" to "cat.s", a named pipe "pipe.s", and the files "smile😀.s",
// "café/pic.s" and "\xFF.s", whose names code page 932 cannot carry and the
// program gets with stand-ins.
struct RefusalCase {
    const char* name;
    DWORD flags;
    const char* path;
    HostRefusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpenDialogRefusal : public OpenDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenDialogRefusal, RefusesWhatTheFlagsRequireAndTakesTheRest)
{
    ASSERT_EQ(0, mkdir((m_folder / "sub").c_str(), 0755));
    ASSERT_EQ(0, symlink("cat.s", (m_folder / "link.s").c_str()));
    ASSERT_EQ(0, mkfifo((m_folder / "pipe.s").c_str(), 0644));
    ASSERT_TRUE(WriteBytes(m_folder / "smile\xF0\x9F\x98\x80.s", ""));
    ASSERT_EQ(0, mkdir((m_folder / "caf\xC3\xA9").c_str(), 0755));
    ASSERT_TRUE(WriteBytes(m_folder / "caf\xC3\xA9/pic.s", ""));
    ASSERT_TRUE(WriteBytes(m_folder / "\xFF.s", ""));
    CurrentDirectoryScope inFolder(m_folder.path());
    m_dialog.Flags = GetParam().flags | OFN_HIDEREADONLY;
    HeadlessAnswerOpenDialog(GetParam().path);
    if (GetParam().refusal != HostRefusal::None)
        HeadlessCancelOpenDialog();
    const BOOL chosen = GetOpenFileNameA(&m_dialog);

    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    const std::vector<HeadlessRefusal>& refused = HeadlessOpenDialogs()[0].refused;
    if (GetParam().refusal == HostRefusal::None) {
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(refused.empty());
        EXPECT_EQ(m_folder / GetParam().path, FileSystemName(m_path));
        return;
    }
    EXPECT_FALSE(chosen);
    ASSERT_EQ(1u, refused.size());
    EXPECT_EQ(GetParam().path, refused[0].pathUtf8);
    EXPECT_EQ(GetParam().refusal, refused[0].reason);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenDialogRefusal,
    ::testing::Values(
        RefusalCase{"ExistingFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "cat.s", HostRefusal::None},
        RefusalCase{"MissingFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "gone.s", HostRefusal::NoFile},
        RefusalCase{"MissingFileInAMissingFolder", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "none/gone.s",
                    HostRefusal::NoFolder},
        // The file's own existence implies its folder's, as on the system.
        RefusalCase{"FileMustExistAloneChecksTheFolder", OFN_FILEMUSTEXIST, "none/gone.s", HostRefusal::NoFolder},
        RefusalCase{"FileTakenAsAFolder", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "cat.s/gone.s", HostRefusal::NoFolder},
        RefusalCase{"FolderIsNoFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "sub", HostRefusal::NoFile},
        RefusalCase{"PathMustExistTakesANewNameInAFolder", OFN_PATHMUSTEXIST, "sub/new.s", HostRefusal::None},
        RefusalCase{"PathMustExistRefusesAMissingFolder", OFN_PATHMUSTEXIST, "none/new.s", HostRefusal::NoFolder},
        RefusalCase{"NoFlagsTakeAnyName", 0, "none/gone.s", HostRefusal::None},
        RefusalCase{"LinkToAFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "link.s", HostRefusal::None},
        // A pipe's reader waits for its writer; the system's dialog shows
        // files only.
        RefusalCase{"NamedPipeIsNoFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "pipe.s", HostRefusal::NoFile},
        RefusalCase{"DeviceIsNoFile", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "/dev/null", HostRefusal::NoFile},
        RefusalCase{"PathMustExistTakesAPipesName", OFN_PATHMUSTEXIST, "pipe.s", HostRefusal::None},
        RefusalCase{"NameOutsideTheCodePage", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "smile\xF0\x9F\x98\x80.s",
                    HostRefusal::None},
        RefusalCase{"FolderOutsideTheCodePage", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "caf\xC3\xA9/pic.s",
                    HostRefusal::None},
        RefusalCase{"NameThatIsNotUtf8", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "\xFF.s", HostRefusal::None},
        RefusalCase{"MissingFileInAFolderOutsideTheCodePage", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                    "caf\xC3\xA9/gone.s", HostRefusal::NoFile},
        RefusalCase{"NameInTheCodePageIsLookedFor", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "\xE7\xB5\xB5.s", HostRefusal::NoFile}),
    [](const auto& info) { return std::string(info.param.name); });

// File > Open and File > Save as the window procedure calls them.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyPalettePreset(2); }

    PublicTempFolder m_start;
    PublicTempFolder m_pictures;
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

TEST_F(FileCommandsTest, NameOutsideCodePage932OpensThatFileAndNoOther)
{
    // The program gets a stand-in for the character its code page lacks,
    // where Windows would give an ANSI program '?' and so "smile?.s".
    const std::string chosen = m_pictures / "smile\xF0\x9F\x98\x80.s";
    const COLORREF one[1] = {RGB(1, 2, 3)};
    const COLORREF three[3] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    std::vector<unsigned char> cells(256, 0);
    EXPECT_TRUE(WriteBytes(chosen, PictureFile(HeaderData(), PaletteData(one, 1), CellData(cells.data()))));
    EXPECT_TRUE(WriteBytes(m_pictures / "smile?.s", PictureFile(HeaderData(), PaletteData(three, 3), CellData(cells.data()))));
    SetDistinctPictureState();

    HeadlessAnswerOpenDialog(chosen);
    EXPECT_EQ(0, OnFileOpen(nullptr, 0, 0));
    ASSERT_EQ(1u, HeadlessOpenDialogs().size());
    EXPECT_TRUE(HeadlessOpenDialogs()[0].refused.empty());
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(1, g_paletteCount);
    EXPECT_EQ(RGB(1, 2, 3), g_palette[0]);
    EXPECT_EQ(m_pictures.path(), CurrentFolder());
}

TEST_F(FileCommandsTest, SaveAfterOpenWritesIntoTheOpenedFolder)
{
    const COLORREF palette[3] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    std::vector<unsigned char> cells(256, 2);
    const std::string picture = PictureFile(HeaderData(), PaletteData(palette, 3), CellData(cells.data()));
    EXPECT_TRUE(WriteBytes(m_pictures / "opened.s", picture));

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
