#include <windows.h>

#include "file_test_support.h"
#include "host.h"
#include "text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

// The file is there, holds "old", or is missing, before CreateFileA.
enum class Before { Missing, Holds };

struct OpenCase {
    const char* name;
    Before before;
    DWORD access;
    DWORD disposition;
    bool opens;
    DWORD lastError;
    const char* after;  // the file's content after the call; null: no file
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}


}  // namespace

class CreateFileDisposition : public ::testing::TestWithParam<OpenCase> {};

TEST_P(CreateFileDisposition, FollowsTheApi)
{
    const OpenCase& c = GetParam();
    PublicTempFolder folder;
    const std::string path = folder / "file";
    if (c.before == Before::Holds) {
        EXPECT_TRUE(WriteBytes(path, "old"));
    }
    SetLastError(12345);
    HANDLE file = Open(path, c.access, 0, c.disposition);
    EXPECT_EQ(c.opens, file != INVALID_HANDLE_VALUE);
    EXPECT_EQ(c.lastError, GetLastError());
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(file));
    }
    if (c.after) {
        EXPECT_EQ(c.after, ReadBytes(path));
    } else {
        EXPECT_FALSE(PathExists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFileDisposition,
    ::testing::Values(
        OpenCase{"OpenExisting", Before::Holds, GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        OpenCase{"OpenMissing", Before::Missing, GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        OpenCase{"CreateAlwaysReplaces", Before::Holds, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        OpenCase{"CreateAlwaysMakes", Before::Missing, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        OpenCase{"CreateNewRefusesExisting", Before::Holds, GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        OpenCase{"CreateNewMakes", Before::Missing, GENERIC_WRITE, CREATE_NEW, true, ERROR_SUCCESS, ""},
        OpenCase{"OpenAlwaysKeeps", Before::Holds, GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        OpenCase{"TruncateExisting", Before::Holds, GENERIC_WRITE, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        OpenCase{"TruncateNeedsWriteAccess", Before::Holds, GENERIC_READ, TRUNCATE_EXISTING, false,
                 ERROR_INVALID_PARAMETER, "old"},
        OpenCase{"UnknownDisposition", Before::Holds, GENERIC_READ, 99, false, ERROR_INVALID_PARAMETER, "old"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(CreateFile, MissingFolderIsAPathNotFound)
{
    PublicTempFolder folder;
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(folder / "none/file", GENERIC_READ, 0, OPEN_EXISTING));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST(CreateFile, RefusesAFolder)
{
    PublicTempFolder folder;
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(folder.path(), GENERIC_READ, 0, OPEN_EXISTING));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(folder.path(), GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(CreateFile, ShareModeZeroKeepsOthersOutUntilClosed)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "content"));
    HANDLE first = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, first);

    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    // A refused CREATE_ALWAYS must not have truncated the file on its way.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_EQ("content", ReadBytes(path));

    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, again);
    CloseHandle(again);
}

TEST(CreateFile, SharedOpenersCoexistButKeepAnExclusiveOneOut)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "x"));
    HANDLE a = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE b = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, a);
    EXPECT_NE(INVALID_HANDLE_VALUE, b);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_READ, 0, OPEN_EXISTING));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(a);
    CloseHandle(b);
}

TEST(CreateFile, ShareModeZeroHoldsAcrossProcesses)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "x"));
    {
        FileHeldElsewhere holder(path);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_READ, 0, OPEN_EXISTING));
        EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    }
    HANDLE file = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

// The descriptors of this process that refer to `path`, with the flags
// the kernel reports for each.
static std::vector<unsigned long> DescriptorFlagsFor(const std::string& path)
{
    std::vector<unsigned long> flags;
    for (const std::string& fd : FolderEntries("/proc/self/fd")) {
        char target[PATH_MAX];
        const ssize_t length = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target - 1);
        if (length <= 0 || std::string(target, size_t(length)) != path)
            continue;
        const std::string info = ReadBytes("/proc/self/fdinfo/" + fd);
        const size_t at = info.find("flags:");
        if (at != std::string::npos)
            flags.push_back(std::stoul(info.substr(at + 6), nullptr, 8));
    }
    return flags;
}

TEST(CreateFile, HandlesAreNotInheritedAndCloseTheirDescriptor)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const std::vector<unsigned long> open = DescriptorFlagsFor(path);
    ASSERT_EQ(1u, open.size());
    EXPECT_NE(0ul, open[0] & O_CLOEXEC);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(DescriptorFlagsFor(path).empty());
}

TEST(ReadOnlyAttribute, IsHonouredWhoeverRuns)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    const std::string other = folder / "other";
    EXPECT_TRUE(WriteBytes(path, "keep"));
    EXPECT_TRUE(WriteBytes(other, "new"));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesA(path.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0u, info.st_mode & S_IWUSR);

    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_WRITE, 0, OPEN_EXISTING));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("keep", ReadBytes(path));
    HANDLE reader = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    CloseHandle(reader);

    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesA(path.c_str()));
    EXPECT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("new", ReadBytes(path));
}

TEST(FileAttributes, TellFoldersAndMissingFiles)
{
    PublicTempFolder folder;
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA(folder.path().c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder / "none").c_str()));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FileAttributes, TellASymbolicLinkAsAReparsePointEvenWhenItLeadsNowhere)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "x"));
    ASSERT_TRUE(SetFileAttributesA((folder / "file").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(0, symlink("file", (folder / "to file").c_str()));
    ASSERT_EQ(0, symlink(".", (folder / "to folder").c_str()));
    ASSERT_EQ(0, symlink("none", (folder / "to nothing").c_str()));
    // The link's own attributes, not its target's: never read-only.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE),
              GetFileAttributesA((folder / "to file").c_str()));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY),
              GetFileAttributesA((folder / "to folder").c_str()));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE),
              GetFileAttributesA((folder / "to nothing").c_str()));
}

// As an ordinary open does, an "always" disposition makes the missing
// target of a link; the link stays a link.
TEST(CreateFile, MakesTheTargetOfALinkThatLeadsNowhere)
{
    for (DWORD disposition : {DWORD(OPEN_ALWAYS), DWORD(CREATE_ALWAYS)}) {
        PublicTempFolder folder;
        ASSERT_EQ(0, mkdir((folder / "sub").c_str(), 0755));
        ASSERT_EQ(0, symlink("sub/target", (folder / "link").c_str()));
        SetLastError(12345);
        HANDLE file = Open(folder / "link", GENERIC_WRITE, 0, disposition);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << disposition;
        EXPECT_EQ(DWORD(ERROR_SUCCESS), GetLastError()) << disposition;
        DWORD put = 0;
        EXPECT_TRUE(WriteFile(file, "made", 4, &put, nullptr));
        CloseHandle(file);
        EXPECT_EQ("made", ReadBytes(folder / "sub/target")) << disposition;
        struct stat info;
        ASSERT_EQ(0, lstat((folder / "link").c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << disposition;
    }
}

TEST(ReadFile, ReportsTheBytesMoved)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "abcdef"));
    HANDLE file = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char buffer[8] = {};
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(4u, got);
    EXPECT_EQ("abcd", std::string(buffer, 4));
    // Short at the end of the file, then nothing: both succeed.
    EXPECT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(2u, got);
    EXPECT_EQ("ef", std::string(buffer, 2));
    EXPECT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(0u, got);
    // Not opened for writing.
    DWORD put = 99;
    EXPECT_FALSE(WriteFile(file, "x", 1, &put, nullptr));
    EXPECT_EQ(0u, put);
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(file);
}

TEST(WriteFile, WritesAndFlushes)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(file, "hello", 5, &put, nullptr));
    EXPECT_EQ(5u, put);
    EXPECT_TRUE(WriteFile(file, "", 0, &put, nullptr));
    EXPECT_EQ(0u, put);
    EXPECT_TRUE(FlushFileBuffers(file));
    char buffer[4];
    DWORD got = 99;
    EXPECT_FALSE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(0u, got);
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ("hello", ReadBytes(path));
}

TEST(Handles, StaleAndMadeUpOnesAreRefused)
{
    PublicTempFolder folder;
    HANDLE file = Open(folder / "file", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(CloseHandle(file));

    const HANDLE bad[] = {file, INVALID_HANDLE_VALUE, nullptr, reinterpret_cast<HANDLE>(0x7777)};
    for (HANDLE handle : bad) {
        char buffer[4];
        DWORD moved = 99;
        EXPECT_FALSE(ReadFile(handle, buffer, 4, &moved, nullptr));
        EXPECT_EQ(0u, moved);
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
        moved = 99;
        EXPECT_FALSE(WriteFile(handle, "x", 1, &moved, nullptr));
        EXPECT_EQ(0u, moved);
        EXPECT_FALSE(FlushFileBuffers(handle));
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
    }
}

TEST(MoveFileEx, ReplacesOnlyWhenAskedAndNeverAFolder)
{
    PublicTempFolder folder;
    const std::string from = folder / "from";
    const std::string to = folder / "to";
    EXPECT_TRUE(WriteBytes(from, "new"));
    EXPECT_TRUE(WriteBytes(to, "old"));
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_EQ("old", ReadBytes(to));

    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ("new", ReadBytes(to));
    EXPECT_FALSE(PathExists(from));

    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    const std::string sub = folder / "sub";
    ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
    EXPECT_FALSE(MoveFileExA(to.c_str(), sub.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("new", ReadBytes(to));
}

TEST(MoveFileEx, RefusesATargetHeldWithoutSharing)
{
    PublicTempFolder folder;
    const std::string from = folder / "from";
    const std::string to = folder / "to";
    EXPECT_TRUE(WriteBytes(from, "new"));
    EXPECT_TRUE(WriteBytes(to, "old"));
    HANDLE held = Open(to, GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_FALSE(DeleteFileA(to.c_str()));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(held);
    EXPECT_EQ("old", ReadBytes(to));
    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST(DeleteFile, RemovesFilesOnly)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "x"));
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(DeleteFileA(folder.path().c_str()));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(PathExists(folder.path()));
}

TEST(GetTempFileName, MakesAFreshEmptyFileEachTime)
{
    PublicTempFolder folder;
    char first[MAX_PATH];
    char second[MAX_PATH];
    const UINT a = GetTempFileNameA(folder.path().c_str(), "pxmora", 0, first);
    const UINT b = GetTempFileNameA(folder.path().c_str(), "pxmora", 0, second);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_NE(a, b);
    EXPECT_NE(std::string(first), std::string(second));
    const std::vector<std::string> names = FolderEntries(folder.path());
    ASSERT_EQ(2u, names.size());
    for (const std::string& name : names) {
        EXPECT_EQ("pxm", name.substr(0, 3));
        EXPECT_EQ(".TMP", name.substr(name.size() - 4));
        EXPECT_EQ("", ReadBytes(folder / name));
    }
    // The name it returns is one CreateFileA finds.
    HANDLE file = Open(first, GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

TEST(GetTempFileName, WithANumberOnlyFormsTheName)
{
    PublicTempFolder folder;
    char name[MAX_PATH];
    EXPECT_EQ(0x1A2Bu, GetTempFileNameA(".", "ab", 0x1A2B, name));
    EXPECT_EQ(std::string(".\\ab1A2B.TMP"), name);
    EXPECT_TRUE(FolderEntries(folder.path()).empty());
}

// "ソ" is 83 5C in code page 932: a folder whose name ends in it still
// needs a separator before the file's name.
TEST(GetTempFileName, MakesTheFileInAFolderEndingInATrailByteLikeABackslash)
{
    PublicTempFolder folder;
    ASSERT_EQ(0, mkdir((folder / "ソ").c_str(), 0755));
    char name[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(Cp932(folder / "ソ").c_str(), "pxm", 0, name));
    EXPECT_EQ(Cp932(folder / "ソ") + "\\pxm", std::string(name).substr(0, Cp932(folder / "ソ").size() + 4));
    const std::vector<std::string> inside = FolderEntries(folder / "ソ");
    ASSERT_EQ(1u, inside.size());
    EXPECT_EQ("pxm", inside[0].substr(0, 3));
    EXPECT_EQ(std::vector<std::string>{"ソ"}, FolderEntries(folder.path()));
}

TEST(GetTempFileName, FailsInAMissingFolder)
{
    PublicTempFolder folder;
    char name[MAX_PATH];
    EXPECT_EQ(0u, GetTempFileNameA((folder / "none").c_str(), "pxm", 0, name));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST(Paths, AreCodePage932AtTheApi)
{
    PublicTempFolder folder;
    // "ソ" is 83 5C in code page 932: its second byte is a '\', which must
    // not be taken for a separator.
    const std::string ansi = Cp932(folder.path() + "/ソート済み絵.s");
    HANDLE file = CreateFileA(ansi.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_EQ(std::vector<std::string>{"ソート済み絵.s"}, FolderEntries(folder.path()));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesA(ansi.c_str()));
}

TEST(Paths, BackslashSeparatesFolders)
{
    PublicTempFolder folder;
    ASSERT_EQ(0, mkdir((folder / "sub").c_str(), 0755));
    EXPECT_TRUE(WriteBytes(folder / "sub/file", "x"));
    const std::string windowsStyle = folder.path() + "\\sub\\file";
    HANDLE file = Open(windowsStyle, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

TEST(Paths, BadOnesFailWithoutHarm)
{
    const char* bad[] = {"", "abc\x81", "wild*card", "what?"};
    for (const char* path : bad) {
        EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS)) << path;
        EXPECT_NE(DWORD(ERROR_SUCCESS), GetLastError());
        EXPECT_FALSE(DeleteFileA(path));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path));
    }
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CodePage, ConvertsBothWays)
{
    const std::string utf8 = "ﾋﾟｸﾏ ﾌｧｲﾙ (*.s) 全てのﾌｧｲﾙ";
    const std::string ansi = Cp932(utf8);
    EXPECT_EQ(ansi, CoreUtf8ToAnsi(utf8.c_str()));
    EXPECT_EQ(utf8, CoreAnsiToUtf8(ansi.c_str()));
    EXPECT_EQ("", CoreAnsiToUtf8(nullptr));
}

TEST(CodePage, ShowsWhatItCannotConvertAsQuestionMarks)
{
    EXPECT_EQ("a?\x7F" "b", CoreAnsiToUtf8("a\x81\x7F" "b"));
    EXPECT_EQ("x?", CoreAnsiToUtf8("x\x81"));
    // One mark per character, not per byte of it.
    EXPECT_EQ("a?b", CoreUtf8ToAnsi("a\xF0\x9F\x98\x80" "b"));
}
