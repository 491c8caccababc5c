// The one policy for putting a file's new bytes in place
// (file_replace/file_replace.h), tested on both that follow it: the editor's Save
// (ReplaceFileSafely over the headless platform) and the converter, run as
// a user runs it. Each keeps what the file is: its permission bits, owner
// and group, its links, and every other name it has; it writes into what is
// not a file rather than replace it (the editor refuses such a thing); it
// follows links only as far as the system lets it; and it leaves nothing
// beside.
#include "files/safe_replace.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kDaemon = 1;

// A picture file, so that the converter, turning it into a picture file
// again, writes exactly these bytes too.
const std::string kNewBytes = [] {
    const COLORREF palette[3] = {RGB(1, 2, 3), RGB(200, 100, 50), RGB(0, 0, 0)};
    unsigned char cells[256];
    for (int i = 0; i < 256; ++i)
        cells[i] = static_cast<unsigned char>(i % 3);
    return PictureFile(HeaderData(), PaletteData(palette, 3), CellData(cells));
}();

// Only root can give a file to someone else; a test that merely wants the
// owner kept gives it away when it can.
void GiveToNobodyWhenRoot(const std::string& path)
{
    if (geteuid() == 0 && lchown(path.c_str(), kNobody, kNobody) != 0)
        ADD_FAILURE() << "chown " << path;
}

// Who puts the bytes in place.
enum class Writer { Editor, Converter };

// What becomes of the file.
enum class Outcome {
    Replacing,  // a new file takes the old one's name and identity
    InPlace,    // the same file, rewritten
    Creating,   // a file that was not there
    Into,       // written into what is not a file, which stays as it was
    Refused,    // the save fails and everything stays as it was
};

// What a case needs of the machine beyond a folder of its own.
enum class Needs { Nothing, Root };

struct PolicyCase {
    const char* name;
    // In the test process; "test.s" holds the old bytes when it starts. An
    // answer that is not empty says why the case cannot run here.
    std::function<std::string(const PublicTempFolder&)> prepare;
    std::function<void()> inChild;  // in the child, before the save
    const char* written;            // the entry that takes the bytes
    Outcome editor;
    Outcome converter;
    Needs needs = Needs::Nothing;
    const char* fifo = nullptr;  // a FIFO to read from while the bytes go into it
};

void Nothing() {}

// What the folder must hold after a save that worked: as before, but the
// written file (every name of it) holds the new bytes, with the inode of a
// file that replaced it and the times of a write.
std::map<std::string, EntryState> ExpectedAfter(const std::map<std::string, EntryState>& before,
                                                const std::map<std::string, EntryState>& after, const char* written,
                                                Outcome how)
{
    std::map<std::string, EntryState> expected = before;
    if (how == Outcome::Refused || how == Outcome::Into || !after.count(written))
        return expected;
    if (how == Outcome::Creating) {
        // Its bits, owner and times are those of any new file.
        EntryState made = after.at(written);
        made.bytes = kNewBytes;
        made.kind = "file";
        made.links = 1;
        expected[written] = made;
        return expected;
    }
    if (!before.count(written))
        return expected;
    const unsigned long long inode = before.at(written).inode;
    for (auto& [path, entry] : expected) {
        if (entry.kind != "file" || entry.inode != inode || !after.count(path))
            continue;
        entry.bytes = kNewBytes;
        entry.modified = after.at(path).modified;
        if (how == Outcome::Replacing)
            entry.inode = after.at(path).inode;
    }
    return expected;
}

void PrintTo(const PolicyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Saves "test.s" in the current folder as `writer` does, in the child that
// `inChild` has prepared; "1" when it says it worked, "0" when not.
std::string SaveInChild(Writer writer, const PolicyCase& c, const PublicTempFolder& report)
{
    const ChildOutcome outcome = RunInChild([&] {
        c.inChild();
        std::string said;
        if (writer == Writer::Editor) {
            said = std::to_string(ReplaceFileSafely("test.s", kNewBytes.data(), DWORD(kNewBytes.size())));
        } else {
            const ChildResult run =
                RunChild({report / "pixmora-convert", report / "in.s", "test.s"}, EnvironmentWith({}), "", 30000);
            said = run.status == Exited(0) ? "1" : "0";
            EXPECT_TRUE(WriteBytes(report / "errors", run.errors));
        }
        EXPECT_TRUE(WriteBytes(report / "saved", said));
    });
    EXPECT_TRUE(outcome.exitedNormally);
    return ReadBytes(report / "saved");
}

}  // namespace

class ReplacePolicy : public ::testing::TestWithParam<std::tuple<Writer, PolicyCase>> {};

// The save runs in a child, which may drop root's privileges.
TEST_P(ReplacePolicy, KeepsWhatTheFileIs)
{
    const Writer writer = std::get<0>(GetParam());
    const PolicyCase& c = std::get<1>(GetParam());
    const Outcome how = writer == Writer::Editor ? c.editor : c.converter;
    if (c.needs == Needs::Root && geteuid() != 0)
        GTEST_SKIP() << "only root can make the files of another user this case needs";
    PublicTempFolder folder;
    PublicTempFolder report;
    EXPECT_TRUE(WriteBytes(report / "in.s", kNewBytes));
    // A child that has dropped root's privileges runs the converter from the
    // public folder: the build folder may lie below a folder only its owner
    // may enter, as a home folder often is.
    if (writer == Writer::Converter) {
        ASSERT_TRUE(WriteBytes(report / "pixmora-convert", ReadBytes(PIXMORA_CONVERT)));
        ASSERT_EQ(0, chmod((report / "pixmora-convert").c_str(), 0755));
    }
    EXPECT_TRUE(WriteBytes(folder / "test.s", "the last good picture"));
    const std::string cannot = c.prepare(folder);
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
    const std::map<std::string, EntryState> before = FolderTree(folder.path());

    ChildProcess reader;
    if (c.fifo && how == Outcome::Into) {
        ASSERT_TRUE(StartFifoReader(&reader, folder / c.fifo, report / "from fifo"));
    }
    CurrentDirectoryScope inFolder(folder.path());
    const std::string saved = SaveInChild(writer, c, report);
    EXPECT_EQ(how == Outcome::Refused ? "0" : "1", saved) << ReadBytes(report / "errors");

    const std::map<std::string, EntryState> after = FolderTree(folder.path());
    EXPECT_EQ(ExpectedAfter(before, after, c.written, how), after);
    if (how != Outcome::Refused && how != Outcome::Into) {
        ASSERT_EQ(1u, after.count(c.written)) << c.written;
        EXPECT_EQ(kNewBytes, ReadBytes(folder / c.written));
    }
    if (c.fifo && how == Outcome::Into) {
        EXPECT_EQ(Exited(0), reader.Wait(30000));
        EXPECT_EQ(kNewBytes, ReadBytes(report / "from fifo"));
    }
}

namespace {

std::string MakeFifo(const PublicTempFolder& f)
{
    unlink((f / "test.s").c_str());
    return mkfifo((f / "test.s").c_str(), 0666) == 0 ? "" : "mkfifo: " + std::string(std::strerror(errno));
}

// Root makes a null device of its own, so that a replace that went wrong
// harms nothing of the machine's; anyone else may link to /dev/null, which
// they could not replace anyway.
std::string LinkToADevice(const PublicTempFolder& f)
{
    unlink((f / "test.s").c_str());
    std::string device = "/dev/null";
    if (geteuid() == 0) {
        if (mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return "cannot make a device node here: " + std::string(std::strerror(errno));
        const int fd = open((f / "null").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return "the folder's file system opens no devices: " + std::string(std::strerror(errno));
        close(fd);
        device = "null";
    }
    symlink(device.c_str(), (f / "test.s").c_str());
    return "";
}

std::string MakeSocket(const PublicTempFolder& f)
{
    unlink((f / "test.s").c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = f / "test.s";
    if (path.size() >= sizeof address.sun_path)
        return "the folder's path is too long for a socket";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound ? "" : "bind: " + std::string(std::strerror(errno));
}

// A folder every user may write, sticky, as /tmp is; the test process
// (root, for the cases that use these) owns it.
std::string MakeShared(const PublicTempFolder& f)
{
    return chmod(f.path().c_str(), 01777) == 0 ? "" : "chmod: " + std::string(std::strerror(errno));
}

// "test.s" a link to the real file, of `owner`, in the shared folder.
std::string LinkInSharedFolder(const PublicTempFolder& f, uid_t owner)
{
    rename((f / "test.s").c_str(), (f / "real.s").c_str());
    chmod((f / "real.s").c_str(), 0666);
    symlink("real.s", (f / "test.s").c_str());
    if (lchown((f / "test.s").c_str(), owner, owner == 0 ? 0 : kNoGroup) != 0)
        return "cannot give the link away: " + std::string(std::strerror(errno));
    return MakeShared(f);
}

// The rules of a shared folder hold whatever fs.protected_symlinks and
// fs.protected_regular say on the machine: a second user's link there is
// not followed, and a second user's file there is not written, by root.
std::string LinkOfASecondUser(const PublicTempFolder& f)
{
    return LinkInSharedFolder(f, kNobody);
}

std::string LinkOfTheFolderOwner(const PublicTempFolder& f)
{
    return LinkInSharedFolder(f, 0);
}

std::string FileOfASecondUser(const PublicTempFolder& f)
{
    chmod((f / "test.s").c_str(), 0666);
    if (lchown((f / "test.s").c_str(), kNobody, kNoGroup) != 0)
        return "cannot give the file away: " + std::string(std::strerror(errno));
    return MakeShared(f);
}

const PolicyCase kCases[] = {
    {"ModeOwnerAndGroup",
     [](const PublicTempFolder& f) {
         chmod((f / "test.s").c_str(), 0604);
         GiveToNobodyWhenRoot(f / "test.s");
         return std::string();
     },
     Nothing, "test.s", Outcome::Replacing, Outcome::Replacing},
    {"NoFileYet", [](const PublicTempFolder& f) { unlink((f / "test.s").c_str()); return std::string(); }, Nothing,
     "test.s", Outcome::Creating, Outcome::Creating},
    {"ChainOfSymbolicLinks",
     [](const PublicTempFolder& f) {
         mkdir((f / "sub").c_str(), 0755);
         rename((f / "test.s").c_str(), (f / "sub/real.s").c_str());
         chmod((f / "sub/real.s").c_str(), 0640);
         symlink("sub/real.s", (f / "hop").c_str());
         symlink("hop", (f / "test.s").c_str());
         return std::string();
     },
     Nothing, "sub/real.s", Outcome::Replacing, Outcome::Replacing},
    {"SymbolicLinkLeadingNowhere",
     [](const PublicTempFolder& f) {
         unlink((f / "test.s").c_str());
         mkdir((f / "sub").c_str(), 0755);
         symlink("sub/new.s", (f / "test.s").c_str());
         return std::string();
     },
     Nothing, "sub/new.s", Outcome::Creating, Outcome::Creating},
    // The temporary file goes beside the link's target, in a folder that
    // takes it, not beside the link.
    {"SymbolicLinkInFolderNotWritable",
     [](const PublicTempFolder& f) {
         mkdir((f / "sub").c_str(), 0777);
         chmod((f / "sub").c_str(), 0777);
         rename((f / "test.s").c_str(), (f / "sub/real.s").c_str());
         chmod((f / "sub/real.s").c_str(), 0666);
         GiveToNobodyWhenRoot(f / "sub/real.s");
         symlink("sub/real.s", (f / "test.s").c_str());
         chmod(f.path().c_str(), 0555);
         return std::string();
     },
     DropPrivileges, "sub/real.s", Outcome::Replacing, Outcome::Replacing},
    {"HardLinks",
     [](const PublicTempFolder& f) {
         mkdir((f / "sub").c_str(), 0755);
         link((f / "test.s").c_str(), (f / "sub/other name.s").c_str());
         return std::string();
     },
     Nothing, "test.s", Outcome::InPlace, Outcome::InPlace},
    {"WritableFileInFolderNotWritable",
     [](const PublicTempFolder& f) {
         chmod((f / "test.s").c_str(), 0666);
         chmod(f.path().c_str(), 0555);
         return std::string();
     },
     DropPrivileges, "test.s", Outcome::InPlace, Outcome::InPlace},
    // Rewriting in place also cuts off what the old file had beyond the
    // new bytes.
    {"LongerFileInFolderNotWritable",
     [](const PublicTempFolder& f) {
         EXPECT_TRUE(WriteBytes(f / "test.s", std::string(5000, 'z')));
         chmod((f / "test.s").c_str(), 0666);
         chmod(f.path().c_str(), 0555);
         return std::string();
     },
     DropPrivileges, "test.s", Outcome::InPlace, Outcome::InPlace},
    // A file its saver may write but not own: a new file would be the
    // saver's, and its owner could no longer write it.
    {"FileOfAnotherUser",
     [](const PublicTempFolder& f) {
         chmod((f / "test.s").c_str(), 0660);
         lchown((f / "test.s").c_str(), kDaemon, kNoGroup);
         return std::string();
     },
     DropPrivileges, "test.s", Outcome::InPlace, Outcome::InPlace, Needs::Root},
    {"GroupTheSaverIsNotIn",
     [](const PublicTempFolder& f) {
         chmod((f / "test.s").c_str(), 0664);
         lchown((f / "test.s").c_str(), kNobody, 0);
         return std::string();
     },
     DropPrivileges, "test.s", Outcome::InPlace, Outcome::InPlace, Needs::Root},
    {"Fifo", MakeFifo, Nothing, "test.s", Outcome::Refused, Outcome::Into, Needs::Nothing, "test.s"},
    {"LinkToADevice", LinkToADevice, Nothing, "test.s", Outcome::Refused, Outcome::Into},
    {"Socket", MakeSocket, Nothing, "test.s", Outcome::Refused, Outcome::Refused},
    {"LinkOfASecondUserInASharedFolder", LinkOfASecondUser, Nothing, "real.s", Outcome::Refused, Outcome::Refused,
     Needs::Root},
    {"FileOfASecondUserInASharedFolder", FileOfASecondUser, Nothing, "test.s", Outcome::Refused, Outcome::Refused,
     Needs::Root},
    {"LinkOfTheFolderOwnerInASharedFolder", LinkOfTheFolderOwner, Nothing, "real.s", Outcome::Replacing,
     Outcome::Replacing, Needs::Root},
    // The saver's own file in another's shared folder is the saver's to write.
    {"OwnFileInASharedFolder",
     [](const PublicTempFolder& f) {
         GiveToNobodyWhenRoot(f / "test.s");
         return MakeShared(f);
     },
     DropPrivileges, "test.s", Outcome::Replacing, Outcome::Replacing, Needs::Root},
    // A read-only file stays as it is for root too.
    {"ReadOnlyFile",
     [](const PublicTempFolder& f) {
         chmod((f / "test.s").c_str(), 0444);
         return std::string();
     },
     Nothing, "test.s", Outcome::Refused, Outcome::Refused},
    {"FolderInTheWay",
     [](const PublicTempFolder& f) {
         unlink((f / "test.s").c_str());
         mkdir((f / "test.s").c_str(), 0755);
         return std::string();
     },
     Nothing, "test.s", Outcome::Refused, Outcome::Refused},
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Writer, PolicyCase>>& info)
{
    return std::string(std::get<0>(info.param) == Writer::Editor ? "Editor" : "Converter") + "_"
        + std::get<1>(info.param).name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, ReplacePolicy,
                         ::testing::Combine(::testing::Values(Writer::Editor, Writer::Converter),
                                            ::testing::ValuesIn(kCases)),
                         CaseName);
