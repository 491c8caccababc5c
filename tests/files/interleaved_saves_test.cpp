// Saves where another process interleaves, on the rules of
// file_replace/file_replace.h, each race made to happen: a second user
// racing the name of the editor's temporary file from the saver's CPU, two
// writers rewriting one file at once, writers killed outright at random
// moments, and the numbers of the editor's temporary files.
#include "files/safe_replace.h"

#include "file_test_support.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace {

// Pictures of different lengths, so that a mixture of two is neither.
const std::string kLong = PictureFile({CountingPalette(256), CellsModulo(256)});
const std::string kShort = PictureFile({CountingPalette(2), CellsModulo(2)});
const std::string kOld = PictureFile({CountingPalette(40), CellsModulo(40)});

// A user id that no account has, for a second user of the test's own: it
// owns nothing on the machine but what the test gives it.
uid_t UnusedUserId()
{
    for (uid_t id = 61000; id < 62000; ++id) {
        if (!getpwuid(id))
            return id;
    }
    return 0;
}

// Waits for what another process does, at most 30 seconds; false when it
// did not happen, or `process` ended first.
bool WaitFor(const std::function<bool()>& done, ChildProcess* process = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if ((process && process->Wait(0).ended) || std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct stat Lstat(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(0, lstat(path.c_str(), &info)) << path;
    return info;
}

// A copy of a program of the build in a folder every user may enter, for a
// second user: the build folder may lie below a private one.
std::string PublicCopy(const PublicTempFolder& folder, const std::string& program, const char* name)
{
    const std::string copy = folder / name;
    EXPECT_TRUE(WriteBytes(copy, ReadBytes(program)));
    EXPECT_EQ(0, chmod(copy.c_str(), 0755));
    return copy;
}

// Runs this process on one CPU for the scope, and on all it had after.
class PinnedToOneCpu {
public:
    PinnedToOneCpu()
    {
        sched_getaffinity(0, sizeof m_previous, &m_previous);
        m_cpu = sched_getcpu();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(m_cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~PinnedToOneCpu() { sched_setaffinity(0, sizeof m_previous, &m_previous); }
    int cpu() const { return m_cpu; }

private:
    cpu_set_t m_previous;
    int m_cpu;
};

}  // namespace

// The folder's owner watches it and, the moment root's Save gives the
// temporary file to them, swaps its name for a link to a file of root's.
// Root's Save must not set that file's mode (before, it set it to 06777,
// the mode of the file it saved over, within the first few rounds).
TEST(SecondUserRacingTheName, CannotTurnRootsSaveOnAnotherFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can save the file of a second user";
    const uid_t second = UnusedUserId();
    ASSERT_NE(0u, second);
    PublicTempFolder base;
    TempFolder rootOnly;
    const std::string victim = rootOnly / "root's program";
    ASSERT_TRUE(WriteBytes(victim, "root's bytes"));
    ASSERT_EQ(0, chmod(victim.c_str(), 0700));
    const std::string home = base / "home";
    ASSERT_EQ(0, mkdir(home.c_str(), 0755));
    ASSERT_EQ(0, chown(home.c_str(), second, second));
    const std::string saved = home + "/test.s";

    PinnedToOneCpu pinned;
    ChildProcess racer;
    const std::string ready = base / "ready";
    ASSERT_TRUE(racer.Start({"setpriv", "--reuid=" + std::to_string(second), "--regid=" + std::to_string(second),
                             "--clear-groups", "--", PublicCopy(base, PIXMORA_NAME_RACER, "name_racer"), home, "pxm",
                             victim, ready, std::to_string(pinned.cpu())},
                            InheritedEnvironment(), base.path()));
    ASSERT_TRUE(WaitFor([&] { return PathExists(ready); }, &racer)) << "the second user's program never watched";

    constexpr int kRounds = 100;
    int swapped = 0;
    for (int round = 1; round <= kRounds; ++round) {
        unlink(saved.c_str());
        ASSERT_TRUE(WriteBytes(saved, kOld));
        ASSERT_EQ(0, chown(saved.c_str(), second, second));
        ASSERT_EQ(0, chmod(saved.c_str(), 06777));
        const int result = ReplaceFileSafely(saved.c_str(), kShort.data(), DWORD(kShort.size()));
        const struct stat after = Lstat(victim);
        ASSERT_EQ(0700u, after.st_mode & 07777) << "root's file took the saved file's mode in round " << round;
        ASSERT_EQ(0u, after.st_uid) << "root's file was given away in round " << round;
        ASSERT_EQ("root's bytes", ReadBytes(victim)) << "round " << round;
        // The swap happened when the name no longer leads to the new file.
        if (!result || S_ISLNK(Lstat(saved).st_mode))
            ++swapped;
    }
    EXPECT_FALSE(racer.Wait(0).ended) << "the second user's program ended";
    EXPECT_LT(0, swapped) << "the second user never swapped the name in " << kRounds << " rounds";
    std::printf("%d of %d rounds had the name swapped\n", swapped, kRounds);
}

namespace {

// Two converters at once into one file that has a second name, so that both
// rewrite it in place.
class TwoWritersAtOnce : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteBytes(m_folder / "long.s", kLong));
        ASSERT_TRUE(WriteBytes(m_folder / "short.s", kShort));
        ASSERT_TRUE(WriteBytes(m_target, kOld));
        ASSERT_EQ(0, link(m_target.c_str(), (m_folder / "other name.s").c_str()));
        // A copy under /tmp: LD_PRELOAD takes no path with a space in it.
        ASSERT_TRUE(WriteBytes(m_hook, ReadBytes(PIXMORA_HOLD_REWRITE)));
    }

    bool StartConverter(ChildProcess* converter, const char* input, const std::vector<std::string>& settings)
    {
        std::vector<std::string> environment = {"LD_PRELOAD=" + m_hook, "ASAN_OPTIONS=verify_asan_link_order=0"};
        environment.insert(environment.end(), settings.begin(), settings.end());
        return converter->Start({PIXMORA_CONVERT, m_folder / input, m_target}, EnvironmentWith(environment), "");
    }

    void ExpectBothNamesHold(const std::string& bytes)
    {
        EXPECT_EQ(bytes, ReadBytes(m_target));
        EXPECT_EQ(bytes, ReadBytes(m_folder / "other name.s"));
    }

    TempFolder m_folder;
    TempFolder m_side;
    const std::string m_target = m_folder / "test.s";
    const std::string m_hook = m_side / "hold_rewrite.so";
};

}  // namespace

// The first converter has written its picture and not yet cut the file to
// its length when the second starts: the second must wait for the first to
// finish instead of writing over it (before, the file ended as the short
// picture followed by the tail of the long one, and both said they wrote it).
TEST_F(TwoWritersAtOnce, ConvertersLeaveOnePictureWhole)
{
    ChildProcess first;
    ASSERT_TRUE(StartConverter(&first, "long.s",
                               {"PIXMORA_TEST_HOLD_MARKER=" + m_side / "first held",
                                "PIXMORA_TEST_HOLD_RELEASE=" + m_side / "release"}));
    ASSERT_TRUE(WaitFor([&] { return PathExists(m_side / "first held"); }, &first));

    ChildProcess second;
    ASSERT_TRUE(StartConverter(&second, "short.s", {"PIXMORA_TEST_LOCK_MARKER=" + m_side / "second locking"}));
    // The second either waits for the lock or, without one, finishes.
    WaitFor([&] { return PathExists(m_side / "second locking"); }, &second);
    ASSERT_TRUE(WriteBytes(m_side / "release", ""));

    EXPECT_EQ(Exited(0), first.Wait(30000));
    EXPECT_EQ(Exited(0), second.Wait(30000));
    const std::string now = ReadBytes(m_target);
    EXPECT_TRUE(now == kLong || now == kShort) << "a mixture of " << now.size() << " bytes";
    ExpectBothNamesHold(now);
}

// The editor holds the file open sharing nothing; the converter waits until
// it lets go (before, it wrote the file under the editor's handle).
TEST_F(TwoWritersAtOnce, ConverterWaitsWhileTheEditorHoldsTheFile)
{
    auto holder = std::make_unique<FileHeldElsewhere>(m_target);
    ASSERT_TRUE(holder->holding());
    ChildProcess converter;
    ASSERT_TRUE(StartConverter(&converter, "short.s", {"PIXMORA_TEST_LOCK_MARKER=" + m_side / "locking"}));
    WaitFor([&] { return PathExists(m_side / "locking"); }, &converter);
    EXPECT_FALSE(converter.Wait(0).ended) << "the converter did not wait for the editor's handle";
    EXPECT_EQ(kOld, ReadBytes(m_target));
    holder.reset();
    EXPECT_EQ(Exited(0), converter.Wait(30000));
    ExpectBothNamesHold(kShort);
}

// While the converter rewrites the file, the editor's Save is refused (a
// sharing violation) and the converter's picture stays whole.
TEST_F(TwoWritersAtOnce, EditorIsRefusedWhileTheConverterRewrites)
{
    ChildProcess converter;
    ASSERT_TRUE(StartConverter(&converter, "long.s",
                               {"PIXMORA_TEST_HOLD_MARKER=" + m_side / "held",
                                "PIXMORA_TEST_HOLD_RELEASE=" + m_side / "release"}));
    ASSERT_TRUE(WaitFor([&] { return PathExists(m_side / "held"); }, &converter));
    const ChildOutcome editor = RunInChild([&] {
        const int saved = ReplaceFileSafely(m_target.c_str(), kShort.data(), DWORD(kShort.size()));
        _exit(saved ? 1 : GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 2);
    });
    EXPECT_EQ(0, editor.exitCode) << "1: the editor wrote over the converter; 2: refused for another reason";
    ASSERT_TRUE(WriteBytes(m_side / "release", ""));
    EXPECT_EQ(Exited(0), converter.Wait(30000));
    ExpectBothNamesHold(kLong);
}

namespace {

// A writer killed outright at random moments, again and again, in one
// folder: the file is always the old picture or a new one whole, and once
// the next save there has run, nothing else is left (before, the editor's
// pxmNNNN.TMP and the converter's .pixmora-convert-* stayed for good).
class KilledAtRandomMoments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteBytes(m_input.path() + "/long.s", kLong));
        ASSERT_TRUE(WriteBytes(m_target, kOld));
    }

    // Starts a save by the editor in a new process, or the converter.
    bool StartEditor(ChildProcess* writer, bool forever)
    {
        return writer->Fork([this, forever] {
            do {
                if (!ReplaceFileSafely(m_target.c_str(), kLong.data(), DWORD(kLong.size())))
                    return 1;
            } while (forever);
            return 0;
        });
    }
    bool StartConverter(ChildProcess* writer)
    {
        return writer->Start({PIXMORA_CONVERT, m_input.path() + "/long.s", m_target}, EnvironmentWith({}), "");
    }

    // Kills `writer` at a random moment within `withinUs` of its start, and
    // checks what it left; how many files beside the target it left.
    size_t KillAndCheck(ChildProcess* writer, int withinUs)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(m_random() % withinUs));
        kill(writer->Pid(), SIGKILL);
        writer->Wait(30000);
        const std::string now = ReadBytes(m_target);
        EXPECT_TRUE(now == kOld || now == kLong) << "a mixture of " << now.size() << " bytes";
        return FolderEntries(m_folder.path()).size() - 1;
    }

    void ExpectOnlyTheTarget() { EXPECT_EQ(std::vector<std::string>{"test.s"}, FolderEntries(m_folder.path())); }

    static constexpr int kRounds = 150;
    TempFolder m_folder;
    TempFolder m_input;
    const std::string m_target = m_folder / "test.s";
    std::minstd_rand m_random{std::random_device()()};
};

}  // namespace

TEST_F(KilledAtRandomMoments, EditorLeavesNothingOnceTheNextSaveHasRun)
{
    size_t left = 0;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        ChildProcess writer;
        ASSERT_TRUE(StartEditor(&writer, true));
        left += KillAndCheck(&writer, 3000);
    }
    ChildProcess next;
    ASSERT_TRUE(StartEditor(&next, false));
    EXPECT_EQ(Exited(0), next.Wait(30000));
    EXPECT_EQ(kLong, ReadBytes(m_target));
    ExpectOnlyTheTarget();
    std::printf("%d kills left %zu temporary files, which the saves after them removed\n", kRounds, left);
}

TEST_F(KilledAtRandomMoments, ConverterLeavesNothingOnceTheNextSaveHasRun)
{
    size_t left = 0;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        ChildProcess writer;
        ASSERT_TRUE(StartConverter(&writer));
        left += KillAndCheck(&writer, 6000);
    }
    ChildProcess next;
    ASSERT_TRUE(StartConverter(&next));
    EXPECT_EQ(Exited(0), next.Wait(30000));
    EXPECT_EQ(kLong, ReadBytes(m_target));
    ExpectOnlyTheTarget();
    std::printf("%d kills left %zu named temporary files, which the saves after them removed\n", kRounds, left);
}

// Processes started one after another, within one second, as a second user
// who wants every name taken in advance would see them: the number each
// starts from is not the one its process id and the time foretell.
TEST(TemporaryFileNumbers, StartWhereNoOneCanForeseeThem)
{
    PublicTempFolder folder;
    constexpr int kProcesses = 20;
    int foreseen = 0;
    for (int i = 0; i < kProcesses; ++i) {
        ChildProcess child;
        ASSERT_TRUE(child.Fork([&] {
            const UINT before = (UINT(getpid()) + UINT(time(nullptr))) & 0xFFFF;
            char name[MAX_PATH];
            const UINT number = GetTempFileNameA(folder.path().c_str(), "pxm", 0, name);
            const UINT after = (UINT(getpid()) + UINT(time(nullptr))) & 0xFFFF;
            return number == 0 ? 2 : number == before || number == after ? 1 : 0;
        }));
        const ExitStatus status = child.Wait(30000);
        ASSERT_TRUE(status.ended);
        ASSERT_NE(2, status.code) << "GetTempFileNameA failed";
        foreseen += status.code;
    }
    EXPECT_GT(3, foreseen) << foreseen << " of " << kProcesses << " numbers were foreseen";
}

// The next save in a folder removes the stale temporary files of the
// editor's own pattern and user, and nothing else: not a live writer's,
// not another user's, not one with a second name, nor other names.
TEST(StaleTemporaryFiles, OnlyTheWritersOwnStaleOnesAreRemoved)
{
    PublicTempFolder folder;
    CurrentDirectoryScope inFolder(folder.path());
    for (const char* name : {"pxm1A2B.TMP", "pxmF.TMP", "pxmZZ.TMP", "pxm1A2B.TMP.bak", "abc12.TMP", "pxm1a.TMP",
                             "pxm12345.TMP", "pxm4D.TMP"})
        ASSERT_TRUE(WriteBytes(folder / name, "left"));
    ASSERT_EQ(0, link((folder / "pxm4D.TMP").c_str(), (folder / "second name").c_str()));
    ASSERT_EQ(0, symlink("pxm1A2B.TMP", (folder / "pxm5E.TMP").c_str()));
    std::vector<std::string> kept = {"abc12.TMP", "pxm12345.TMP", "pxm1A2B.TMP.bak", "pxm1a.TMP", "pxm4D.TMP",
                                     "pxm5E.TMP", "pxmZZ.TMP", "second name"};
    if (geteuid() == 0) {
        ASSERT_TRUE(WriteBytes(folder / "pxm3C.TMP", "another user's"));
        ASSERT_EQ(0, lchown((folder / "pxm3C.TMP").c_str(), 65534, 65534));
        kept.push_back("pxm3C.TMP");
    }
    // A live writer's, held by a process that is still saving.
    ChildProcess live;
    int handed[2];
    ASSERT_EQ(0, pipe(handed));
    ASSERT_TRUE(live.Fork([&] {
        char name[MAX_PATH];
        if (!GetTempFileNameA(".", "pxm", 0, name))
            return 1;
        const std::string made = std::string(name).substr(2);
        (void)!write(handed[1], made.c_str(), made.size());
        close(handed[1]);
        pause();
        return 0;
    }));
    close(handed[1]);
    char liveName[MAX_PATH] = {};
    ASSERT_LT(0, read(handed[0], liveName, sizeof liveName - 1));
    close(handed[0]);
    kept.push_back(liveName);
    char name[MAX_PATH];
    const UINT made = GetTempFileNameA(".", "pxm", 0, name);
    ASSERT_NE(0u, made);
    kept.push_back(std::string(name).substr(2));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, FolderEntries(folder.path()));
    ASSERT_TRUE(DeleteFileA(name));
}
