// What a file handle offers besides reading and writing: the file pointer,
// the end of the file, what the handle tells of its file, and a write past
// the process's file-size limit.
#include <windows.h>

#include "file_test_support.h"
#include "host.h"
#include "text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

namespace {

HANDLE Open(const std::string& path, DWORD access, DWORD disposition = OPEN_EXISTING)
{
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

// A file holding "0123456789", open for reading and writing.
class OpenFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_TRUE(WriteBytes(m_path, "0123456789"));
        m_file = Open(m_path, GENERIC_READ | GENERIC_WRITE);
        ASSERT_NE(INVALID_HANDLE_VALUE, m_file);
    }
    void TearDown() override
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }

    std::string ReadNext(DWORD count)
    {
        std::string bytes(count, '\0');
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(m_file, &bytes[0], count, &got, nullptr));
        bytes.resize(got);
        return bytes;
    }

    PublicTempFolder m_folder;
    const std::string m_path = m_folder / "file";
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

struct SeekCase {
    const char* name;
    LONG distance;
    DWORD method;
    DWORD position;  // INVALID_SET_FILE_POINTER when the move is refused
    DWORD lastError;
};

void PrintTo(const SeekCase& c, std::ostream* out)
{
    *out << c.name;
}

}  // namespace

class SetFilePointerMoves : public OpenFileTest, public ::testing::WithParamInterface<SeekCase> {};

// Each move starts with the pointer at 4, after reading "0123".
TEST_P(SetFilePointerMoves, FromTheStartTheCurrentPointOrTheEnd)
{
    const SeekCase& c = GetParam();
    ASSERT_EQ("0123", ReadNext(4));
    SetLastError(12345);
    EXPECT_EQ(c.position, SetFilePointer(m_file, c.distance, nullptr, c.method));
    EXPECT_EQ(c.lastError, GetLastError());
    // A refused move leaves the pointer where it was.
    const DWORD at = c.position == INVALID_SET_FILE_POINTER ? 4 : c.position;
    EXPECT_EQ(std::string("0123456789").substr(std::min<DWORD>(at, 10), 2), ReadNext(2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetFilePointerMoves,
    ::testing::Values(SeekCase{"FromTheStart", 7, FILE_BEGIN, 7, NO_ERROR},
                      SeekCase{"BackFromTheCurrentPoint", -3, FILE_CURRENT, 1, NO_ERROR},
                      SeekCase{"BackFromTheEnd", -2, FILE_END, 8, NO_ERROR},
                      SeekCase{"PastTheEnd", 5, FILE_END, 15, NO_ERROR},
                      SeekCase{"BeforeTheStart", -5, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
                      SeekCase{"UnknownMethod", 0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return info.param.name; });

TEST_F(OpenFileTest, SetFilePointerTakesAndGivesAHighPart)
{
    LONG high = 1;
    // 2^32 + 2 from the start: beyond what the low part alone can say.
    EXPECT_EQ(2u, SetFilePointer(m_file, 2, &high, FILE_BEGIN));
    EXPECT_EQ(1, high);
    EXPECT_EQ(DWORD(NO_ERROR), GetLastError());
    // High part -1 and low part 0 make -2^32: back to 2 from the start.
    high = -1;
    EXPECT_EQ(2u, SetFilePointer(m_file, 0, &high, FILE_CURRENT));
    EXPECT_EQ(0, high);
    EXPECT_EQ("23", ReadNext(2));
}

TEST_F(OpenFileTest, SetFilePointerWithoutAHighPartRefusesAPositionAbove32Bits)
{
    LONG high = 1;
    ASSERT_EQ(0u, SetFilePointer(m_file, 0, &high, FILE_BEGIN));
    ASSERT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(m_file, 0, nullptr, FILE_CURRENT));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(OpenFileTest, SetEndOfFileCutsOrExtendsAtThePointer)
{
    ASSERT_EQ(4u, SetFilePointer(m_file, 4, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(m_file));
    EXPECT_EQ("0123", ReadBytes(m_path));
    // The pointer stays; what is written next follows the new end.
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(m_file, "ab", 2, &put, nullptr));
    EXPECT_EQ("0123ab", ReadBytes(m_path));

    ASSERT_EQ(9u, SetFilePointer(m_file, 9, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(m_file));
    EXPECT_EQ(std::string("0123ab\0\0\0", 9), ReadBytes(m_path));
}

TEST(SetEndOfFile, NeedsWriteAccess)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "content"));
    HANDLE file = Open(folder / "file", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_EQ(3u, SetFilePointer(file, 3, nullptr, FILE_BEGIN));
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ("content", ReadBytes(folder / "file"));
}

TEST(FilePointerCalls, RefuseHandlesThatAreNotFiles)
{
    const HANDLE bad[] = {INVALID_HANDLE_VALUE, nullptr, reinterpret_cast<HANDLE>(0x7777)};
    for (HANDLE handle : bad) {
        EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(handle, 0, nullptr, FILE_BEGIN));
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
        EXPECT_FALSE(SetEndOfFile(handle));
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
        BY_HANDLE_FILE_INFORMATION info;
        EXPECT_FALSE(GetFileInformationByHandle(handle, &info));
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
        char path[MAX_PATH];
        EXPECT_EQ(0u, GetFinalPathNameByHandleA(handle, path, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS));
        EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
    }
}

static uint64_t Ticks(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

TEST(GetFileInformationByHandle, TellsSizeLinksIdentityAndTimes)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    EXPECT_TRUE(WriteBytes(path, "seven b"));
    ASSERT_EQ(0, link(path.c_str(), (folder / "second name").c_str()));
    // 2001-09-09 01:46:40 UTC, 10^9 seconds after 1970.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    ASSERT_EQ(0, chmod(path.c_str(), 0444));

    HANDLE file = Open(path, GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(file, &info));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY), info.dwFileAttributes);
    EXPECT_EQ(0u, info.nFileSizeHigh);
    EXPECT_EQ(7u, info.nFileSizeLow);
    EXPECT_EQ(2u, info.nNumberOfLinks);
    // 100-nanosecond ticks from 1601: 11644473600 seconds before 1970.
    EXPECT_EQ((11644473600ull + 1000000000ull) * 10000000ull, Ticks(info.ftLastAccessTime));
    EXPECT_EQ((11644473600ull + 1000000000ull) * 10000000ull + 5, Ticks(info.ftLastWriteTime));
    EXPECT_NE(0ull, Ticks(info.ftCreationTime));

    // Another name of the same file gives the same volume and index; another
    // file in the same folder the same volume and another index.
    EXPECT_TRUE(WriteBytes(folder / "other", "x"));
    HANDLE second = Open(folder / "second name", GENERIC_READ);
    HANDLE other = Open(folder / "other", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    BY_HANDLE_FILE_INFORMATION sameFile;
    BY_HANDLE_FILE_INFORMATION otherFile;
    ASSERT_TRUE(GetFileInformationByHandle(second, &sameFile));
    ASSERT_TRUE(GetFileInformationByHandle(other, &otherFile));
    EXPECT_EQ(info.dwVolumeSerialNumber, sameFile.dwVolumeSerialNumber);
    EXPECT_EQ(info.nFileIndexLow, sameFile.nFileIndexLow);
    EXPECT_EQ(info.nFileIndexHigh, sameFile.nFileIndexHigh);
    EXPECT_EQ(info.dwVolumeSerialNumber, otherFile.dwVolumeSerialNumber);
    EXPECT_FALSE(info.nFileIndexLow == otherFile.nFileIndexLow && info.nFileIndexHigh == otherFile.nFileIndexHigh);
    EXPECT_EQ(1u, otherFile.nNumberOfLinks);
    CloseHandle(file);
    CloseHandle(second);
    CloseHandle(other);
}

TEST(GetFileInformationByHandle, WorksOnAHandleWithNoAccess)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "abc"));
    HANDLE file = Open(folder / "file", 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    BY_HANDLE_FILE_INFORMATION info;
    EXPECT_TRUE(GetFileInformationByHandle(file, &info));
    EXPECT_EQ(3u, info.nFileSizeLow);
    CloseHandle(file);
}

// The folders of the test, made from the root down, so the expected final
// path has no link in it.
static std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

TEST(GetFinalPathNameByHandle, FollowsEveryLinkToTheFile)
{
    PublicTempFolder folder;
    ASSERT_EQ(0, mkdir((folder / "sub").c_str(), 0755));
    EXPECT_TRUE(WriteBytes(folder / "sub/絵.s", "x"));
    ASSERT_EQ(0, symlink("sub/絵.s", (folder / "hop").c_str()));
    ASSERT_EQ(0, symlink("hop", (folder / "link").c_str()));
    const std::string expected = Cp932(RealPath(folder / "sub/絵.s"));
    ASSERT_FALSE(expected.empty());

    CurrentDirectoryScope inFolder(folder.path());
    HANDLE file = Open("link", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    for (DWORD flags : {DWORD(FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), DWORD(FILE_NAME_OPENED | VOLUME_NAME_NONE)}) {
        char path[MAX_PATH];
        EXPECT_EQ(expected.size(), GetFinalPathNameByHandleA(file, path, MAX_PATH, flags)) << flags;
        EXPECT_EQ(expected, std::string(path)) << flags;
    }
    CloseHandle(file);
}

TEST(GetFinalPathNameByHandle, AsksForRoomForTheNullWhenTheBufferIsShort)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "x"));
    const std::string expected = RealPath(folder / "file");
    HANDLE file = Open(folder / "file", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char path[MAX_PATH] = "untouched";
    const DWORD exact = DWORD(expected.size());
    EXPECT_EQ(exact + 1, GetFinalPathNameByHandleA(file, path, exact, VOLUME_NAME_DOS));
    EXPECT_EQ("untouched", std::string(path));
    EXPECT_EQ(exact, GetFinalPathNameByHandleA(file, path, exact + 1, VOLUME_NAME_DOS));
    EXPECT_EQ(expected, std::string(path));
    CloseHandle(file);
}

TEST(GetFinalPathNameByHandle, HasNoVolumeNamesOfTheSystemsOwnAndRefusesUnknownFlags)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "x"));
    HANDLE file = Open(folder / "file", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char path[MAX_PATH];
    EXPECT_EQ(0u, GetFinalPathNameByHandleA(file, path, MAX_PATH, VOLUME_NAME_GUID));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_EQ(0u, GetFinalPathNameByHandleA(file, path, MAX_PATH, VOLUME_NAME_NT));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_EQ(0u, GetFinalPathNameByHandleA(file, path, MAX_PATH, 0x10));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    CloseHandle(file);
}

TEST(GetFinalPathNameByHandle, FailsForAFileThatLostItsName)
{
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "file", "x"));
    HANDLE file = Open(folder / "file", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_EQ(0, unlink((folder / "file").c_str()));
    char path[MAX_PATH];
    EXPECT_EQ(0u, GetFinalPathNameByHandleA(file, path, MAX_PATH, VOLUME_NAME_DOS));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    CloseHandle(file);
}

// "é" has no code page 932 form: the full path has a stand-in for it, which
// the file calls and the screen read back as "é".
TEST(GetFinalPathNameByHandle, SpellsAPathCodePage932LacksWithAStandIn)
{
    PublicTempFolder folder;
    const std::string sub = folder / "caf\xC3\xA9";
    ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
    EXPECT_TRUE(WriteBytes(sub + "/file", "x"));
    CurrentDirectoryScope inSub(sub);
    HANDLE file = Open("file", GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char path[MAX_PATH];
    const DWORD length = GetFinalPathNameByHandleA(file, path, MAX_PATH, VOLUME_NAME_DOS);
    CloseHandle(file);
    ASSERT_NE(0u, length);
    EXPECT_EQ(std::string::npos, std::string(path).find("caf\xC3\xA9"));
    EXPECT_EQ(sub + "/file", CoreAnsiToUtf8(path));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path));
    HANDLE again = Open(path, GENERIC_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, again);
    char byte = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(again, &byte, 1, &got, nullptr));
    EXPECT_EQ('x', byte);
    CloseHandle(again);
}

// Runs in a child, where the limit stays. The child writes down what each
// call gave, and its exit tells that no signal ended it.
TEST(WriteFile, PastTheFileSizeLimitFailsAsADiskFullInsteadOfEndingTheProcess)
{
    PublicTempFolder folder;
    const std::string path = folder / "file";
    const ChildOutcome outcome = RunInChild([&] {
        const rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        HANDLE file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
        const std::string bytes(150, 'x');
        DWORD put = 0;
        const BOOL wrote = WriteFile(file, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        const DWORD writeError = GetLastError();
        const DWORD moved = SetFilePointer(file, 200, nullptr, FILE_BEGIN);
        const BOOL extended = SetEndOfFile(file);
        const DWORD extendError = GetLastError();
        CloseHandle(file);
        EXPECT_TRUE(WriteBytes(folder / "report", "wrote " + std::to_string(wrote) + " put " + std::to_string(put)
                                                      + " error " + std::to_string(writeError) + "; moved "
                                                      + std::to_string(moved) + " extended " + std::to_string(extended)
                                                      + " error " + std::to_string(extendError)));
    });
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ(0, outcome.exitCode);
    EXPECT_EQ("wrote 0 put 100 error 112; moved 200 extended 0 error 112", ReadBytes(folder / "report"));
    EXPECT_EQ(std::string(100, 'x'), ReadBytes(path));
}
