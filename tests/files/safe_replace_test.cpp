// The safe replace keeps what the file is: its permission bits, owner and
// group, its links, and every other name it has, and leaves nothing beside.
#include "files/safe_replace.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr uid_t kNobody = 65534;
const std::string kNewBytes = "the new picture's bytes";

// Only root can give a file to someone else; a test that merely wants the
// owner kept gives it away when it can.
void GiveToNobodyWhenRoot(const std::string& path)
{
    if (geteuid() == 0 && lchown(path.c_str(), kNobody, kNobody) != 0)
        ADD_FAILURE() << "chown " << path;
}

// How the bytes reach the file that takes them.
enum class Writes {
    Replacing,  // a new file takes the old one's name and identity
    InPlace,    // the same file, rewritten
    Creating,   // a file that was not there
};

struct KeepCase {
    const char* name;
    // In the test process; "test.s" holds the old bytes when it starts.
    std::function<void(const PublicTempFolder&)> prepare;
    std::function<void()> inChild;  // in the child, before the save
    const char* written;            // the file that takes the bytes
    Writes how;
};

void PrintTo(const KeepCase& c, std::ostream* out)
{
    *out << c.name;
}

void Nothing() {}

// What the folder must hold after a save that worked: as before, but the
// written file (every name of it) holds the new bytes, with the inode of a
// file that replaced it and the times of a write.
std::map<std::string, EntryState> ExpectedAfter(const std::map<std::string, EntryState>& before,
                                                const std::map<std::string, EntryState>& after, const KeepCase& c)
{
    std::map<std::string, EntryState> expected = before;
    if (!after.count(c.written))
        return expected;
    if (c.how == Writes::Creating) {
        // Its bits, owner and times are those of any new file.
        EntryState made = after.at(c.written);
        made.bytes = kNewBytes;
        made.kind = "file";
        made.links = 1;
        expected[c.written] = made;
        return expected;
    }
    if (!before.count(c.written))
        return expected;
    const unsigned long long inode = before.at(c.written).inode;
    for (auto& [path, entry] : expected) {
        if (entry.kind != "file" || entry.inode != inode || !after.count(path))
            continue;
        entry.bytes = kNewBytes;
        entry.modified = after.at(path).modified;
        if (c.how == Writes::Replacing)
            entry.inode = after.at(path).inode;
    }
    return expected;
}

}  // namespace

class SafeReplaceKeeps : public ::testing::TestWithParam<KeepCase> {};

// The save runs in a child, which may drop root's privileges.
TEST_P(SafeReplaceKeeps, WhatTheFileIs)
{
    const KeepCase& c = GetParam();
    PublicTempFolder folder;
    PublicTempFolder report;
    EXPECT_TRUE(WriteBytes(folder / "test.s", "the last good picture"));
    c.prepare(folder);
    const std::map<std::string, EntryState> before = FolderTree(folder.path());

    CurrentDirectoryScope inFolder(folder.path());
    const ChildOutcome outcome = RunInChild([&] {
        c.inChild();
        const int saved = ReplaceFileSafely("test.s", kNewBytes.data(), DWORD(kNewBytes.size()));
        EXPECT_TRUE(WriteBytes(report / "saved", std::to_string(saved)));
    });
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ("1", ReadBytes(report / "saved"));

    const std::map<std::string, EntryState> after = FolderTree(folder.path());
    ASSERT_EQ(1u, after.count(c.written)) << c.written;
    EXPECT_EQ(kNewBytes, ReadBytes(folder / c.written));
    EXPECT_EQ(ExpectedAfter(before, after, c), after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeReplaceKeeps,
    ::testing::Values(
        KeepCase{"ModeOwnerAndGroup",
                 [](const PublicTempFolder& f) {
                     chmod((f / "test.s").c_str(), 0604);
                     GiveToNobodyWhenRoot(f / "test.s");
                 },
                 Nothing, "test.s", Writes::Replacing},
        KeepCase{"NoFileYet", [](const PublicTempFolder& f) { unlink((f / "test.s").c_str()); }, Nothing, "test.s",
                 Writes::Creating},
        KeepCase{"ChainOfSymbolicLinks",
                 [](const PublicTempFolder& f) {
                     mkdir((f / "sub").c_str(), 0755);
                     rename((f / "test.s").c_str(), (f / "sub/real.s").c_str());
                     chmod((f / "sub/real.s").c_str(), 0640);
                     symlink("sub/real.s", (f / "hop").c_str());
                     symlink("hop", (f / "test.s").c_str());
                 },
                 Nothing, "sub/real.s", Writes::Replacing},
        KeepCase{"SymbolicLinkLeadingNowhere",
                 [](const PublicTempFolder& f) {
                     unlink((f / "test.s").c_str());
                     mkdir((f / "sub").c_str(), 0755);
                     symlink("sub/new.s", (f / "test.s").c_str());
                 },
                 Nothing, "sub/new.s", Writes::Creating},
        // The temporary file goes beside the link's target, in a folder
        // that takes it, not beside the link.
        KeepCase{"SymbolicLinkInFolderNotWritable",
                 [](const PublicTempFolder& f) {
                     mkdir((f / "sub").c_str(), 0777);
                     chmod((f / "sub").c_str(), 0777);
                     rename((f / "test.s").c_str(), (f / "sub/real.s").c_str());
                     chmod((f / "sub/real.s").c_str(), 0666);
                     GiveToNobodyWhenRoot(f / "sub/real.s");
                     symlink("sub/real.s", (f / "test.s").c_str());
                     chmod(f.path().c_str(), 0555);
                 },
                 DropPrivileges, "sub/real.s", Writes::Replacing},
        KeepCase{"HardLinks",
                 [](const PublicTempFolder& f) {
                     mkdir((f / "sub").c_str(), 0755);
                     link((f / "test.s").c_str(), (f / "sub/other name.s").c_str());
                 },
                 Nothing, "test.s", Writes::InPlace},
        KeepCase{"WritableFileInFolderNotWritable",
                 [](const PublicTempFolder& f) {
                     chmod((f / "test.s").c_str(), 0666);
                     chmod(f.path().c_str(), 0555);
                 },
                 DropPrivileges, "test.s", Writes::InPlace},
        // Rewriting in place also cuts off what the old file had beyond the
        // new bytes.
        KeepCase{"LongerFileInFolderNotWritable",
                 [](const PublicTempFolder& f) {
                     EXPECT_TRUE(WriteBytes(f / "test.s", std::string(5000, 'z')));
                     chmod((f / "test.s").c_str(), 0666);
                     chmod(f.path().c_str(), 0555);
                 },
                 DropPrivileges, "test.s", Writes::InPlace}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

// Where the process may not give the new file the old one's owner, the save
// goes on, with the bits kept.
TEST(SafeReplace, GoesOnWhenTheOwnerCannotBeKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    PublicTempFolder folder;
    PublicTempFolder report;
    EXPECT_TRUE(WriteBytes(folder / "test.s", "root's old bytes"));
    ASSERT_EQ(0, chmod((folder / "test.s").c_str(), 0646));
    CurrentDirectoryScope inFolder(folder.path());
    const ChildOutcome outcome = RunInChild([&] {
        DropPrivileges();
        const int saved = ReplaceFileSafely("test.s", kNewBytes.data(), DWORD(kNewBytes.size()));
        EXPECT_TRUE(WriteBytes(report / "saved", std::to_string(saved)));
    });
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ("1", ReadBytes(report / "saved"));
    EXPECT_EQ(kNewBytes, ReadBytes(folder / "test.s"));
    struct stat info;
    ASSERT_EQ(0, lstat((folder / "test.s").c_str(), &info));
    EXPECT_EQ(mode_t(S_IFREG | 0646), info.st_mode);
    EXPECT_EQ(kNobody, info.st_uid);
    EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(folder.path()));
}
