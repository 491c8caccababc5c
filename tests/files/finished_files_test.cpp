// Which files the backend hears the program has finished: what a save leaves
// for the user, never its scratch.
#include <windows.h>

#include "file_test_support.h"
#include "files/picture_file.h"
#include "headless.h"
#include "picture/palettes.h"
#include "text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The files finished since the recorder was made.
class FinishedSince {
public:
    FinishedSince() : m_start(HeadlessFinishedFiles().size()) {}
    std::vector<std::string> Files() const
    {
        const std::vector<std::string>& all = HeadlessFinishedFiles();
        return std::vector<std::string>(all.begin() + long(m_start), all.end());
    }

private:
    size_t m_start;
};

HANDLE Open(const std::string& path, DWORD access, DWORD disposition)
{
    return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

void Write(HANDLE file, const char* text)
{
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text, DWORD(std::strlen(text)), &written, nullptr));
}

}  // namespace

TEST(FinishedFiles, SaveFinishesTheTargetOnceAndNeverItsTemporaryFile)
{
    PublicTempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    ApplyPalettePreset(2);
    const FinishedSince since;
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(std::vector<std::string>{"test.s"}, since.Files());
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(folder.path()));
}

TEST(FinishedFiles, SavingOverAFileFinishesItOnceWhetherReplacedOrRewritten)
{
    PublicTempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    ApplyPalettePreset(2);
    SavePicture(nullptr, "test.s");
    const FinishedSince replaced;
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(std::vector<std::string>{"test.s"}, replaced.Files());
    // A second name makes the save rewrite the file in place.
    ASSERT_EQ(0, link("test.s", "other.s"));
    const FinishedSince rewritten;
    SavePicture(nullptr, "test.s");
    EXPECT_EQ(std::vector<std::string>{"test.s"}, rewritten.Files());
}

struct HandleCase {
    const char* name;
    bool existsBefore;
    DWORD access;
    DWORD disposition;
    const char* written;  // null: nothing written
    bool finished;
};

void PrintTo(const HandleCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinishedByClose : public ::testing::TestWithParam<HandleCase> {};

TEST_P(FinishedByClose, OnlyWhenTheHandleChangedTheFile)
{
    const HandleCase& c = GetParam();
    PublicTempFolder folder;
    const std::string path = folder / "file";
    if (c.existsBefore) {
        EXPECT_TRUE(WriteBytes(path, "old"));
    }
    const FinishedSince since;
    HANDLE file = Open(path, c.access, c.disposition);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    if (c.written)
        Write(file, c.written);
    EXPECT_TRUE(since.Files().empty()) << "finished before the close";
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(c.finished ? std::vector<std::string>{path} : std::vector<std::string>{}, since.Files());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishedByClose,
    ::testing::Values(HandleCase{"Read", true, GENERIC_READ, OPEN_EXISTING, nullptr, false},
                      HandleCase{"OpenedForWritingOnly", true, GENERIC_WRITE, OPEN_EXISTING, nullptr, false},
                      HandleCase{"Written", true, GENERIC_WRITE, OPEN_EXISTING, "new", true},
                      HandleCase{"Emptied", true, GENERIC_WRITE, CREATE_ALWAYS, nullptr, true},
                      HandleCase{"Made", false, GENERIC_WRITE, CREATE_NEW, nullptr, true},
                      HandleCase{"MadeByOpenAlways", false, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, nullptr, true},
                      HandleCase{"KeptByOpenAlways", true, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, nullptr, false}),
    [](const ::testing::TestParamInfo<HandleCase>& info) { return std::string(info.param.name); });

TEST(FinishedFiles, TemporaryFileIsScratchUntilMoved)
{
    PublicTempFolder folder;
    char temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(folder.path().c_str(), "pxm", 0, temporary));
    const FinishedSince since;
    HANDLE file = Open(temporary, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    Write(file, "picture");
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_TRUE(since.Files().empty());

    // Spelt another way, the name is still the same scratch file.
    const std::string name = std::string(temporary).substr(folder.path().size() + 1);
    const std::string otherSpelling = folder.path() + "/./" + name;
    ASSERT_TRUE(MoveFileExA(otherSpelling.c_str(), (folder / "picture.s").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(std::vector<std::string>{folder / "picture.s"}, since.Files());
}

TEST(FinishedFiles, NameOfADeletedTemporaryFileIsOrdinaryAgain)
{
    PublicTempFolder folder;
    char temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(folder.path().c_str(), "pxm", 0, temporary));
    ASSERT_TRUE(DeleteFileA(temporary));
    const FinishedSince since;
    HANDLE file = Open(temporary, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(CloseHandle(file));
    // Reported as the file system spells it, with '/' for the '\' that
    // GetTempFileNameA put after the folder.
    const std::string name = std::string(temporary).substr(folder.path().size() + 1);
    EXPECT_EQ(std::vector<std::string>{folder / name}, since.Files());
}

TEST(FinishedFiles, FailedMoveFinishesNothing)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "a", "a"));
    EXPECT_TRUE(WriteBytes(folder / "b", "b"));
    const FinishedSince since;
    EXPECT_FALSE(MoveFileExA((folder / "a").c_str(), (folder / "b").c_str(), 0));
    EXPECT_TRUE(since.Files().empty());
}

// A backend that could not keep what the program finished (a page whose
// store is full or gone) fails the call that finished it, as a write the
// disk did not take; the save then says it failed instead of confirming.
class NotKept : public ::testing::Test {
protected:
    void SetUp() override { HeadlessSetKeepsFiles(false); }
    void TearDown() override { HeadlessSetKeepsFiles(true); }
    PublicTempFolder m_folder;
    CurrentDirectoryScope m_inFolder{m_folder.path()};
};

TEST_F(NotKept, CloseMoveAndReplaceFailWithAWriteFault)
{
    const struct {
        const char* name;
        BOOL (*finish)();
    } cases[] = {
        {"closing a written handle", [] {
             HANDLE file = Open("closed", GENERIC_WRITE, CREATE_NEW);
             Write(file, "bytes");
             return CloseHandle(file);
         }},
        {"moving to a free name", [] {
             EXPECT_TRUE(WriteBytes("from", "bytes"));
             return MoveFileExA("from", "moved", MOVEFILE_WRITE_THROUGH);
         }},
        {"replacing a file", [] {
             EXPECT_TRUE(WriteBytes("replaced", "old"));
             EXPECT_TRUE(WriteBytes("replacement", "new"));
             return ReplaceFileA("replaced", "replacement", nullptr, 0, nullptr, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.finish()) << c.name;
        EXPECT_EQ(DWORD(ERROR_WRITE_FAULT), GetLastError()) << c.name;
    }
}

TEST_F(NotKept, SaveReportsTheFailureAndNeverConfirms)
{
    ApplyPalettePreset(2);
    const size_t before = HeadlessBoxes().size();
    SavePicture(nullptr, "test.s");
    ASSERT_EQ(before + 1, HeadlessBoxes().size());
    const HeadlessBox& box = HeadlessBoxes().back();
    EXPECT_EQ(Cp932("セーブできませんでした"), box.text);
    EXPECT_EQ("test.s", box.caption);
}

TEST(FinishedFiles, ReplaceFinishesTheReplacedNameAndNeverTheTemporaryFile)
{
    PublicTempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    HANDLE old = Open("old", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, old);
    CloseHandle(old);
    char temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(".", "pxm", 0, temporary));
    const FinishedSince since;
    HANDLE file = Open(temporary, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    Write(file, "new");
    CloseHandle(file);
    EXPECT_TRUE(since.Files().empty());
    ASSERT_TRUE(ReplaceFileA("old", temporary, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"old"}, since.Files());
}

TEST(FinishedFiles, CuttingAFileFinishesItOnClose)
{
    PublicTempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    HANDLE file = Open("file", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    Write(file, "content");
    CloseHandle(file);
    const FinishedSince since;
    file = Open("file", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_EQ(3u, SetFilePointer(file, 3, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_TRUE(since.Files().empty());
    CloseHandle(file);
    EXPECT_EQ(std::vector<std::string>{"file"}, since.Files());
}
