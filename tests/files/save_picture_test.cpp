#include "files/picture_file.h"

#include "file_test_support.h"
#include "headless.h"
#include "picture/palettes.h"
#include "picture/picture.h"
#include "testing.h"
#include "text.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

static std::string FromHex(const char* hex)
{
    std::string bytes;
    for (const char* p = hex; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        bytes.push_back(char(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

// The file of the start-up state: built-in palette 2 and every cell 0.
static std::string StartUpFile()
{
    return FromHex("50584D41 0D0A1A0A")
        + FromHex("0000000D 49484452 00000010 00000010 08 03 00 00 00 282D0F53")
        + FromHex("00000018 504C5445 00000000 FFD38200 EA1E1A00 A37F0000 FFBE4200 FFFFFF00 4B285E9B")
        + FromHex("00000100 49444154") + std::string(256, '\0') + FromHex("22C117C2")
        + FromHex("00000000 49454E44 AE426082");
}

class SavePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplyPalettePreset(2);
        ClearCells();
    }

    PublicTempFolder m_folder;
};

TEST_F(SavePictureTest, StartUpStateGivesTheKnownFile)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    SavePicture(nullptr, "test.s");
    const std::string written = ReadBytes(m_folder / "test.s");
    EXPECT_EQ(349u, written.size());
    EXPECT_EQ(StartUpFile(), written);
}

TEST_F(SavePictureTest, ConfirmsWithTheNameAsText)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    HWND owner = reinterpret_cast<HWND>(0x1234);
    std::vector<UINT> styles;
    PlatformRecordMessageBoxStyles(&styles);
    SavePicture(owner, "test.s");
    PlatformRecordMessageBoxStyles(nullptr);
    ASSERT_EQ(1u, HeadlessBoxes().size());
    const HeadlessBox& box = HeadlessBoxes()[0];
    EXPECT_EQ(owner, box.owner);
    EXPECT_EQ("test.s", box.text);
    EXPECT_EQ(Cp932("セーブ完了"), box.caption);
    EXPECT_EQ(std::vector<UINT>{MB_OK}, styles);
    EXPECT_EQ(HostBoxKind::Plain, box.kind);
}

TEST_F(SavePictureTest, EmptyPaletteGivesTheShortestFile)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    g_paletteCount = 0;
    SavePicture(nullptr, "test.s");
    const std::string written = ReadBytes(m_folder / "test.s");
    EXPECT_EQ(325u, written.size());
    EXPECT_EQ(FromHex("00000000 504C5445 4BA88955"), written.substr(33, 12));
}

TEST_F(SavePictureTest, WritesEveryEntryAndCellAsItIs)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    SetDistinctPictureState();
    g_paletteCount = 256;
    const PictureSnapshot before = TakeSnapshot();
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(PictureFile(HeaderData(), PaletteData(g_palette, 256), CellData(g_cells)),
              ReadBytes(m_folder / "test.s"));
    EXPECT_EQ(325u + 4 * 256, ReadBytes(m_folder / "test.s").size());
    EXPECT_TRUE(before == TakeSnapshot());
}

TEST_F(SavePictureTest, CellsAboveTheCountAreWrittenUnchanged)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    g_cells[0] = 200;
    g_cells[255] = 6;
    SavePicture(nullptr, "test.s");
    const std::string written = ReadBytes(m_folder / "test.s");
    EXPECT_EQ(PictureFile(HeaderData(), PaletteData(g_palette, 6), CellData(g_cells)), written);
}

TEST_F(SavePictureTest, SavingTwiceReplacesTheFileWhole)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    EXPECT_TRUE(WriteBytes(m_folder / "test.s", std::string(5000, 'z')));
    SavePicture(nullptr, "test.s");
    const std::string first = ReadBytes(m_folder / "test.s");
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(StartUpFile(), first);
    EXPECT_EQ(first, ReadBytes(m_folder / "test.s"));
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(m_folder.path()));
    EXPECT_EQ(2u, HeadlessBoxes().size());
}

TEST_F(SavePictureTest, WritesIntoTheFolderOfAPathName)
{
    PublicTempFolder other;
    CurrentDirectoryScope inFolder(m_folder.path());
    const std::string name = other / "picture.s";
    SavePicture(nullptr, name.c_str());
    EXPECT_EQ(StartUpFile(), ReadBytes(name));
    EXPECT_EQ(std::vector<std::string>{"picture.s"}, FolderEntries(other.path()));
    EXPECT_TRUE(FolderEntries(m_folder.path()).empty());
}

// Saving over a "test.s" that is in the way, one way or another. The save
// runs in a child process so that it may drop root's privileges or limit
// its file size.
struct SaveFailure {
    const char* name;
    // In the test process; "test.s" holds the old bytes when it starts.
    std::function<void(const PublicTempFolder&)> prepare;
    std::function<void()> inChild;  // in the child, before saving
    // Whether the save may write the old file (and write its bytes back):
    // only where it must rewrite the file in place.
    bool rewritesInPlace;
    // Whether it needs files of another user, which only root can make.
    bool needsRoot;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SaveFailure& c, std::ostream* out)
{
    *out << c.name;
}

class SavePictureFails : public ::testing::TestWithParam<SaveFailure> {};

// Everything in the folder is as it was: the same entries, links, bytes,
// bits, owners and inodes, and, unless the file had to be rewritten in
// place and put back, the same modification times.
TEST_P(SavePictureFails, KeepsTheOldFileAndSaysSo)
{
    const SaveFailure& c = GetParam();
    if (c.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "needs files of another user, which only root can make";
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "test.s", "the last good picture"));
    SetOldModificationTime(folder / "test.s");
    c.prepare(folder);
    std::map<std::string, EntryState> before = FolderTree(folder.path());
    ApplyPalettePreset(2);

    CurrentDirectoryScope inFolder(folder.path());
    const ChildOutcome outcome = RunInChild([&] {
        c.inChild();
        SavePicture(reinterpret_cast<HWND>(0x42), "test.s");
    });

    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ(0, outcome.exitCode);
    ASSERT_EQ(1u, outcome.boxes.size());
    EXPECT_EQ(Cp932("セーブできませんでした"), outcome.boxes[0].text);
    EXPECT_EQ("test.s", outcome.boxes[0].caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), outcome.boxes[0].style);
    const std::map<std::string, EntryState> after = FolderTree(folder.path());
    if (c.rewritesInPlace) {
        for (auto& [path, entry] : before) {
            if (after.count(path))
                entry.modified = after.at(path).modified;
        }
    }
    EXPECT_EQ(before, after);
}

static void Nothing() {}

// Writes past 100 bytes fail, as on a disk that is full.
static void LimitFileSize()
{
    const rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SavePictureFails,
    ::testing::Values(
        SaveFailure{"ReadOnlyFile",
                    [](const PublicTempFolder& f) { chmod((f / "test.s").c_str(), 0444); },
                    Nothing, false, false},
        SaveFailure{"FolderNamedLikeTheFile",
                    [](const PublicTempFolder& f) {
                        unlink((f / "test.s").c_str());
                        mkdir((f / "test.s").c_str(), 0755);
                        EXPECT_TRUE(WriteBytes(f / "test.s" + "/inside", "kept"));
                    },
                    Nothing, false, false},
        // Neither the folder nor the file can be written by the user who
        // saves, who (when the test runs as root) does not own them either.
        SaveFailure{"FolderNotWritable",
                    [](const PublicTempFolder& f) {
                        chmod((f / "test.s").c_str(), 0444);
                        chmod(f.path().c_str(), 0555);
                    },
                    DropPrivileges, false, false},
        // The same with a file that its owner may write, but not the user
        // who saves.
        SaveFailure{"FolderAndFileOfAnotherUser",
                    [](const PublicTempFolder& f) {
                        chmod((f / "test.s").c_str(), 0644);
                        chmod(f.path().c_str(), 0555);
                    },
                    DropPrivileges, false, true},
        // The temporary file cannot be written whole; the old file is not
        // touched, as a full disk is no reason to rewrite it in place.
        SaveFailure{"DiskFullHalfWay", [](const PublicTempFolder&) {}, LimitFileSize, false, false},
        SaveFailure{"DiskFullRewritingInPlace",
                    [](const PublicTempFolder& f) {
                        chmod((f / "test.s").c_str(), 0666);
                        chmod(f.path().c_str(), 0555);
                    },
                    [] {
                        DropPrivileges();
                        LimitFileSize();
                    },
                    true, false},
        SaveFailure{"DiskFullRewritingHardLinks",
                    [](const PublicTempFolder& f) { link((f / "test.s").c_str(), (f / "other name.s").c_str()); },
                    LimitFileSize, true, false},
        SaveFailure{"SymbolicLinkToAReadOnlyFile",
                    [](const PublicTempFolder& f) {
                        mkdir((f / "sub").c_str(), 0755);
                        rename((f / "test.s").c_str(), (f / "sub/real.s").c_str());
                        chmod((f / "sub/real.s").c_str(), 0444);
                        symlink("sub/real.s", (f / "test.s").c_str());
                    },
                    Nothing, false, false},
        // The link's target is made to find where it lies, and goes again.
        SaveFailure{"DiskFullThroughALinkLeadingNowhere",
                    [](const PublicTempFolder& f) {
                        unlink((f / "test.s").c_str());
                        mkdir((f / "sub").c_str(), 0755);
                        symlink("sub/new.s", (f / "test.s").c_str());
                    },
                    LimitFileSize, false, false},
        SaveFailure{"FileHeldByAnotherHandle",
                    [](const PublicTempFolder&) {},
                    [] {
                        // A handle of this process that shares nothing; one
                        // of another process follows below.
                        CreateFileA("test.s", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE,
                                    nullptr);
                    },
                    false, false}),
    [](const ::testing::TestParamInfo<SaveFailure>& info) { return info.param.name; });

// A folder that takes no new files still lets a file in it that may be
// written be saved: rewritten in place, the same file as before.
TEST(SavePictureInFolderNotWritable, SavesAWritableFile)
{
    PublicTempFolder folder;
    EXPECT_TRUE(
        WriteBytes(folder / "test.s", "the last good picture, longer than the new one: " + std::string(500, 'z')));
    ASSERT_EQ(0, chmod((folder / "test.s").c_str(), 0666));
    ASSERT_EQ(0, chmod(folder.path().c_str(), 0555));
    struct stat before;
    ASSERT_EQ(0, lstat((folder / "test.s").c_str(), &before));
    ApplyPalettePreset(2);
    ClearCells();

    CurrentDirectoryScope inFolder(folder.path());
    const ChildOutcome outcome = RunInChild([&] {
        DropPrivileges();
        SavePicture(reinterpret_cast<HWND>(0x42), "test.s");
    });
    EXPECT_TRUE(outcome.exitedNormally);
    ASSERT_EQ(1u, outcome.boxes.size());
    EXPECT_EQ(Cp932("セーブ完了"), outcome.boxes[0].caption);
    EXPECT_EQ(StartUpFile(), ReadBytes(folder / "test.s"));
    struct stat after;
    ASSERT_EQ(0, lstat((folder / "test.s").c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(folder.path()));
}

// Through a symbolic link: the file it leads to takes the picture, with its
// bits, and the link stays a link.
TEST_F(SavePictureTest, WritesThroughASymbolicLink)
{
    ASSERT_EQ(0, mkdir((m_folder / "sub").c_str(), 0755));
    EXPECT_TRUE(WriteBytes(m_folder / "sub/real.s", "old"));
    ASSERT_EQ(0, chmod((m_folder / "sub/real.s").c_str(), 0600));
    ASSERT_EQ(0, symlink("sub/real.s", (m_folder / "test.s").c_str()));
    CurrentDirectoryScope inFolder(m_folder.path());
    SavePicture(nullptr, "test.s");
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("セーブ完了"), HeadlessBoxes()[0].caption);
    EXPECT_EQ(StartUpFile(), ReadBytes(m_folder / "sub/real.s"));
    struct stat info;
    ASSERT_EQ(0, lstat((m_folder / "test.s").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(0, lstat((m_folder / "sub/real.s").c_str(), &info));
    EXPECT_EQ(mode_t(S_IFREG | 0600), info.st_mode);
    EXPECT_EQ(std::vector<std::string>{"real.s"}, FolderEntries(m_folder / "sub"));
}

TEST(SavePictureHeld, FailsWhileAnotherProcessHoldsTheFile)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "test.s", "old"));
    CurrentDirectoryScope inFolder(folder.path());
    ApplyPalettePreset(2);
    {
        FileHeldElsewhere holder(folder / "test.s");
        ASSERT_TRUE(holder.holding());
        SavePicture(nullptr, "test.s");
    }
    ASSERT_EQ(1u, HeadlessBoxes().size());
    EXPECT_EQ(Cp932("セーブできませんでした"), HeadlessBoxes()[0].text);
    EXPECT_EQ("old", ReadBytes(folder / "test.s"));
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(folder.path()));

    // Once the other process lets go, the save goes through.
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(349u, ReadBytes(folder / "test.s").size());
}

TEST_F(SavePictureTest, RefusesACountOutsideThePalette)
{
    CurrentDirectoryScope inFolder(m_folder.path());
    for (int count : {-1, 257}) {
        g_paletteCount = count;
        const size_t shown = HeadlessBoxes().size();
        SavePicture(nullptr, "test.s");
        ASSERT_EQ(shown + 1, HeadlessBoxes().size());
        EXPECT_EQ(Cp932("セーブできませんでした"), HeadlessBoxes().back().text) << count;
        EXPECT_TRUE(FolderEntries(m_folder.path()).empty()) << count;
    }
}
