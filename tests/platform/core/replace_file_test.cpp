// ReplaceFileA: the replacement takes the replaced file's name, permission
// bits, owner and group; every refusal leaves both files as they were.
#include <windows.h>

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;

struct stat Lstat(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(0, lstat(path.c_str(), &info)) << path;
    return info;
}

BOOL Replace(const std::string& replaced, const std::string& replacement, DWORD flags = 0)
{
    return ReplaceFileA(replaced.c_str(), replacement.c_str(), nullptr, flags, nullptr, nullptr);
}

// Runs `call` in a child that has become an ordinary user (when the test
// runs as root), and gives back "result error" as the call left them; the
// error means something only after a failure.
std::string AsOrdinaryUser(const std::function<BOOL()>& call)
{
    PublicTempFolder report;
    const ChildOutcome outcome = RunInChild([&] {
        DropPrivileges();
        const BOOL result = call();
        const DWORD error = GetLastError();
        EXPECT_TRUE(WriteBytes(report / "result", std::to_string(result) + " " + std::to_string(error)));
    });
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ(0, outcome.exitCode);
    return ReadBytes(report / "result");
}

// Only root can make a file that belongs to someone else.
bool CanMakeFilesOfAnotherUser()
{
    return geteuid() == 0;
}

// "old" holds the file to be replaced and "new" its replacement.
class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_TRUE(WriteBytes(m_old, "old bytes"));
        EXPECT_TRUE(WriteBytes(m_new, "new bytes"));
    }

    void ExpectBothAsTheyWere()
    {
        EXPECT_EQ("old bytes", ReadBytes(m_old));
        EXPECT_EQ("new bytes", ReadBytes(m_new));
    }

    PublicTempFolder m_folder;
    const std::string m_old = m_folder / "old";
    const std::string m_new = m_folder / "new";
};

}  // namespace

TEST_F(ReplaceFileTest, GivesTheReplacementTheNameModeOwnerAndGroup)
{
    ASSERT_EQ(0, chmod(m_old.c_str(), 0640));
    if (CanMakeFilesOfAnotherUser()) {
        ASSERT_EQ(0, chown(m_old.c_str(), kNobody, kNobody));
    }
    const struct stat before = Lstat(m_old);
    const ino_t replacement = Lstat(m_new).st_ino;

    EXPECT_TRUE(Replace(m_old, m_new));
    EXPECT_EQ("new bytes", ReadBytes(m_old));
    EXPECT_FALSE(PathExists(m_new));
    const struct stat after = Lstat(m_old);
    EXPECT_EQ(replacement, after.st_ino);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
}

TEST_F(ReplaceFileTest, KeepsTheReplacedFileAsTheBackupWhenAskedTo)
{
    const ino_t replaced = Lstat(m_old).st_ino;
    EXPECT_TRUE(WriteBytes(m_folder / "backup", "an older backup"));
    EXPECT_TRUE(ReplaceFileA(m_old.c_str(), m_new.c_str(), (m_folder / "backup").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ("new bytes", ReadBytes(m_old));
    EXPECT_EQ("old bytes", ReadBytes(m_folder / "backup"));
    EXPECT_EQ(replaced, Lstat(m_folder / "backup").st_ino);
    EXPECT_EQ((std::vector<std::string>{"backup", "old"}), FolderEntries(m_folder.path()));
}

TEST_F(ReplaceFileTest, ReplacesOnlyTheNameItIsGivenOfAFileWithSeveralLinks)
{
    ASSERT_EQ(0, link(m_old.c_str(), (m_folder / "other name").c_str()));
    EXPECT_TRUE(Replace(m_old, m_new));
    EXPECT_EQ("new bytes", ReadBytes(m_old));
    EXPECT_EQ("old bytes", ReadBytes(m_folder / "other name"));
}

TEST_F(ReplaceFileTest, NeedsBothFiles)
{
    EXPECT_FALSE(Replace(m_folder / "none", m_new));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(Replace(m_old, m_folder / "none"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(Replace(m_folder / "none/old", m_new));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    ExpectBothAsTheyWere();
}

TEST_F(ReplaceFileTest, RefusesAReadOnlyFileAFolderAndADevice)
{
    ASSERT_TRUE(SetFileAttributesA(m_old.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(Replace(m_old, m_new));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    ExpectBothAsTheyWere();

    ASSERT_EQ(0, mkdir((m_folder / "sub").c_str(), 0755));
    EXPECT_FALSE(Replace(m_folder / "sub", m_new));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_FALSE(Replace(m_old, m_folder / "sub"));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("new bytes", ReadBytes(m_new));
    EXPECT_TRUE(PathExists(m_folder / "sub"));

    // A link to a device leads to something no file replaces.
    ASSERT_EQ(0, symlink("/dev/null", (m_folder / "device").c_str()));
    EXPECT_FALSE(Replace(m_folder / "device", m_new));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("new bytes", ReadBytes(m_new));
}

TEST_F(ReplaceFileTest, RefusesEitherFileWhileAHandleHoldsItWithoutSharing)
{
    for (const std::string& held : {m_old, m_new}) {
        HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_FALSE(Replace(m_old, m_new)) << held;
        EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError()) << held;
        CloseHandle(file);
        ExpectBothAsTheyWere();
    }
    EXPECT_TRUE(Replace(m_old, m_new));
}

TEST_F(ReplaceFileTest, NeedsWriteAccessToTheReplacedFile)
{
    if (!CanMakeFilesOfAnotherUser())
        GTEST_SKIP() << "only root can make a file that its caller may read but not write";
    ASSERT_EQ(0, chmod(m_old.c_str(), 0644));
    ASSERT_EQ(0, chmod(m_new.c_str(), 0666));
    EXPECT_EQ("0 5", AsOrdinaryUser([&] { return Replace(m_old, m_new); }));
    ExpectBothAsTheyWere();
}

// Setting the bits is part of the merge; giving the file away is not.
TEST_F(ReplaceFileTest, FailsToMergeTheModeOfAReplacementItDoesNotOwnUnlessToldToIgnoreIt)
{
    if (!CanMakeFilesOfAnotherUser())
        GTEST_SKIP() << "only root can make a replacement that its caller does not own";
    ASSERT_EQ(0, chmod(m_old.c_str(), 0606));
    ASSERT_EQ(0, chmod(m_new.c_str(), 0666));
    EXPECT_EQ("0 5", AsOrdinaryUser([&] { return Replace(m_old, m_new); }));
    ExpectBothAsTheyWere();
    EXPECT_EQ("1", AsOrdinaryUser([&] { return Replace(m_old, m_new, REPLACEFILE_IGNORE_MERGE_ERRORS); }).substr(0, 1));
    EXPECT_EQ("new bytes", ReadBytes(m_old));
    EXPECT_EQ(mode_t(S_IFREG | 0666), Lstat(m_old).st_mode);
}

// The owner and group are part of a POSIX file's access: a replacement that
// cannot take them fails to merge the access, unless told to ignore that.
TEST_F(ReplaceFileTest, FailsWhenTheOwnerCannotBeKeptUnlessToldToIgnoreIt)
{
    if (!CanMakeFilesOfAnotherUser())
        GTEST_SKIP() << "only root can make a file of another user";
    ASSERT_EQ(0, chmod(m_old.c_str(), 0646));
    ASSERT_EQ(0, unlink(m_new.c_str()));
    const std::string refused = AsOrdinaryUser([&] {
        EXPECT_TRUE(WriteBytes(m_new, "new bytes"));
        return Replace(m_old, m_new);
    });
    EXPECT_EQ("0 " + std::to_string(ERROR_INVALID_OWNER), refused);
    EXPECT_EQ("old bytes", ReadBytes(m_old));
    EXPECT_EQ(uid_t(0), Lstat(m_old).st_uid);
    EXPECT_EQ("new bytes", ReadBytes(m_new));

    for (const DWORD flags : {DWORD(REPLACEFILE_IGNORE_ACL_ERRORS), DWORD(REPLACEFILE_IGNORE_MERGE_ERRORS)}) {
        EXPECT_TRUE(WriteBytes(m_old, "old bytes"));
        ASSERT_EQ(0, chmod(m_old.c_str(), 0646));
        ASSERT_EQ(0, lchown(m_old.c_str(), 0, 0));
        const std::string result = AsOrdinaryUser([&] {
            unlink(m_new.c_str());
            EXPECT_TRUE(WriteBytes(m_new, "new bytes"));
            return Replace(m_old, m_new, flags);
        });
        EXPECT_EQ("1", result.substr(0, 1)) << flags;
        EXPECT_EQ("new bytes", ReadBytes(m_old)) << flags;
        const struct stat after = Lstat(m_old);
        EXPECT_EQ(mode_t(S_IFREG | 0646), after.st_mode) << flags;
        EXPECT_EQ(kNobody, after.st_uid) << flags;
    }
}

// A folder that refuses to lose an entry stops the rename: without a backup
// both files keep their names; with one, the replaced file comes back from
// the backup name.
TEST(ReplaceFile, LeavesBothNamesWhenTheRenameIsRefused)
{
    PublicTempFolder folder;
    PublicTempFolder locked;
    EXPECT_TRUE(WriteBytes(folder / "old", "old bytes"));
    EXPECT_TRUE(WriteBytes(locked / "new", "new bytes"));
    ASSERT_EQ(0, chmod((folder / "old").c_str(), 0666));
    ASSERT_EQ(0, chmod((locked / "new").c_str(), 0666));
    ASSERT_EQ(0, chmod(locked.path().c_str(), 0555));
    const std::string old = folder / "old";
    const std::string fresh = locked / "new";
    const std::string backup = folder / "backup";

    EXPECT_EQ("0 1175", AsOrdinaryUser([&] { return Replace(old, fresh, REPLACEFILE_IGNORE_MERGE_ERRORS); }));
    EXPECT_EQ("0 1176", AsOrdinaryUser([&] {
                  return ReplaceFileA(old.c_str(), fresh.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                                      nullptr, nullptr);
              }));
    EXPECT_EQ("old bytes", ReadBytes(old));
    EXPECT_EQ("new bytes", ReadBytes(fresh));
    EXPECT_FALSE(PathExists(backup));
}

// A replacement that GetTempFileNameA made is taken only as that very file:
// one put in its place under the same name, or a link put there, is refused
// and stays where it is, and so does the replaced file.
TEST(ReplaceFile, TakesATemporaryFileOnlyAsTheFileThatWasMade)
{
    PublicTempFolder folder;
    const std::string old = folder / "old";
    const std::string other = folder / "other";
    const std::vector<std::function<int(const std::string&)>> swaps = {
        [&](const std::string& made) { return rename(other.c_str(), made.c_str()); },
        [&](const std::string& made) { return unlink(made.c_str()) || symlink("other", made.c_str()); },
        [&](const std::string& made) { return unlink(made.c_str()) || link(other.c_str(), made.c_str()); },
    };
    for (size_t swap = 0; swap < swaps.size(); ++swap) {
        EXPECT_TRUE(WriteBytes(old, "old bytes"));
        EXPECT_TRUE(WriteBytes(other, "another file"));
        ASSERT_EQ(0, chmod(other.c_str(), 0600));
        char name[MAX_PATH];
        ASSERT_NE(0u, GetTempFileNameA(folder.path().c_str(), "pxm", 0, name));
        // The name as the file system spells it.
        std::string made = name;
        std::replace(made.begin(), made.end(), '\\', '/');
        ASSERT_EQ(0, swaps[swap](made)) << swap;
        EXPECT_FALSE(Replace(old, made)) << swap;
        EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError()) << swap;
        EXPECT_EQ("old bytes", ReadBytes(old)) << swap;
        EXPECT_EQ("another file", ReadBytes(made)) << swap;
        struct stat swapped = {};
        EXPECT_EQ(0, stat(made.c_str(), &swapped));
        EXPECT_EQ(mode_t(0600), swapped.st_mode & 07777) << swap;
        unlink(made.c_str());
        unlink(other.c_str());
    }
}
