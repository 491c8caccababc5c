// What a desktop test starts ends with it: when its owner goes, when the
// test process is killed outright, and when a helper runs past its time.
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// True when no process has the id `pid`.
bool Gone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// For its life this process adopts its orphaned descendants, so that it sees
// them end and reaps them, and can end any that the code under test leaves.
class Subreaper {
public:
    Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;
    ~Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // True once `pid` has ended, waiting at most `timeoutMs`; an adopted
    // process still running then is killed, so the test leaves nothing.
    bool Ends(pid_t pid, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
            if (reaped == pid || (reaped < 0 && errno == ECHILD && Gone(pid)))
                return true;
            if (std::chrono::steady_clock::now() >= deadline) {
                if (reaped == 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// Runs `body` in a process of its own, which hands back the ids it writes
// to the descriptor it is given and then waits to be killed. Returns the
// process's id, or -1, and the ids.
pid_t RunAside(void (*body)(int reportFd), std::vector<pid_t>* reported)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        body(report[1]);
        close(report[1]);
        for (;;)
            pause();
    }
    close(report[1]);
    // The ids come in one write once all the processes have started.
    pollfd fd = {report[0], POLLIN, 0};
    if (pid > 0 && poll(&fd, 1, 30000) == 1) {
        pid_t ids[8];
        const ssize_t n = read(report[0], ids, sizeof ids);
        if (n > 0)
            reported->assign(ids, ids + n / ssize_t(sizeof(pid_t)));
    }
    close(report[0]);
    return pid;
}

void ReportPids(int reportFd, const std::vector<pid_t>& pids)
{
    (void)!write(reportFd, pids.data(), pids.size() * sizeof(pid_t));
}

std::string TestFolder()
{
    return MakeTestFolder(std::string("session-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

TEST(ChildProcesses, EndWithTheirOwnerAndTakeWhatTheyStartedAlong)
{
    Subreaper reaper;
    int out[2];
    ASSERT_EQ(0, pipe2(out, O_CLOEXEC));
    pid_t child = -1;
    pid_t grandchild = -1;
    {
        ChildProcess process;
        ASSERT_TRUE(process.Start({"sh", "-c", "sleep 60 & echo $!; wait"}, InheritedEnvironment(), "", out[1]));
        close(out[1]);
        child = process.Pid();
        char digits[32] = {};
        ASSERT_GT(read(out[0], digits, sizeof digits - 1), 0);
        grandchild = pid_t(std::atoi(digits));
        ASSERT_GT(grandchild, 0);
    }
    close(out[0]);
    EXPECT_TRUE(Gone(child));
    EXPECT_TRUE(reaper.Ends(grandchild, 5000));
}

// Each starts one process that never ends of itself and reports its id;
// it is never destroyed, as its owner is killed before it could be.
void StartSleeper(int reportFd)
{
    auto* sleeper = new ChildProcess;
    if (sleeper->Start({"sleep", "60"}, InheritedEnvironment(), ""))
        ReportPids(reportFd, {sleeper->Pid()});
}

void ForkHungStep(int reportFd)
{
    auto* step = new ChildProcess;
    if (step->Fork([] {
            for (;;)
                pause();
            return 0;
        }))
        ReportPids(reportFd, {step->Pid()});
}

struct OrphanCase {
    const char* name;
    void (*start)(int reportFd);
};

void PrintTo(const OrphanCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChildrenOfAKilledOwner : public ::testing::TestWithParam<OrphanCase> {};

TEST_P(ChildrenOfAKilledOwner, DieWithIt)
{
    Subreaper reaper;
    std::vector<pid_t> pids;
    const pid_t owner = RunAside(GetParam().start, &pids);
    ASSERT_GT(owner, 0);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    ASSERT_EQ(1u, pids.size());
    EXPECT_TRUE(reaper.Ends(pids[0], 5000));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChildrenOfAKilledOwner,
                         ::testing::Values(OrphanCase{"StartedProgram", StartSleeper},
                                           OrphanCase{"ForkedStep", ForkHungStep}),
                         [](const ::testing::TestParamInfo<OrphanCase>& info) { return info.param.name; });

TEST(ChildProcesses, RunPastTheirTimeAreEnded)
{
    const ChildResult result = RunChild({"sh", "-c", "echo $$; exec sleep 60"}, InheritedEnvironment(), "", 300);
    EXPECT_FALSE(result.status.ended);
    const pid_t pid = pid_t(std::atoi(result.output.c_str()));
    ASSERT_GT(pid, 0) << result.output;
    EXPECT_TRUE(Gone(pid));
}

TEST(ChildProcesses, ThatCannotBeRunDoNotStart)
{
    ChildProcess process;
    EXPECT_FALSE(process.Start({"pixmora-test-no-such-program"}, InheritedEnvironment(), ""));
    EXPECT_FALSE(process.Start({"true"}, InheritedEnvironment(), "/pixmora-test-no-such-folder"));
}

TEST(ChildProcesses, ForkedStepsExitWithTheirResultOrAreEndedByTheirOwner)
{
    ChildProcess quick;
    ASSERT_TRUE(quick.Fork([] { return 7; }));
    EXPECT_EQ(Exited(7), quick.Wait(5000));

    pid_t hung = -1;
    {
        ChildProcess process;
        ASSERT_TRUE(process.Fork([] {
            for (;;)
                pause();
            return 0;
        }));
        hung = process.Pid();
        EXPECT_FALSE(process.Wait(100).ended);
    }
    EXPECT_TRUE(Gone(hung));
}


struct EndCase {
    const char* name;
    std::vector<std::string> argv;
    ExitStatus status;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

ExitStatus KilledBy(int signal)
{
    ExitStatus status;
    status.ended = true;
    status.signal = signal;
    return status;
}

class ChildEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(ChildEnds, AreToldAsTheyHappened)
{
    ChildProcess process;
    ASSERT_TRUE(process.Start(GetParam().argv, InheritedEnvironment(), ""));
    EXPECT_EQ(GetParam().status, process.Wait(5000));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChildEnds,
                         ::testing::Values(EndCase{"ExitZero", {"true"}, Exited(0)},
                                           EndCase{"ExitThree", {"sh", "-c", "exit 3"}, Exited(3)},
                                           EndCase{"Signal", {"sh", "-c", "kill -TERM $$"}, KilledBy(SIGTERM)}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Starts a whole session, editor and window manager included, or the editor
// under weston; the folder comes through the environment, as the process
// has nothing else of the test's.
void StartSession(int reportFd)
{
    const std::string folder = std::getenv("PIXMORA_SESSION_FOLDER");
    auto* session = new DesktopSession;
    if (session->Start(folder) && session->StartWindowManager() && session->StartEditor(folder))
        ReportPids(reportFd, session->Pids());
}

void StartWestonSession(int reportFd)
{
    const std::string folder = std::getenv("PIXMORA_SESSION_FOLDER");
    auto* session = new DesktopSession;
    session->UseWeston();
    if (session->Start(folder) && session->StartEditor(folder))
        ReportPids(reportFd, session->Pids());
}

struct SessionCase {
    const char* name;
    void (*start)(int reportFd);
};

void PrintTo(const SessionCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopSessions : public ::testing::TestWithParam<SessionCase> {};

TEST_P(DesktopSessions, LeaveNoProcessWhenTheTestProcessIsKilledOutright)
{
    const std::string folder = TestFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(0, setenv("PIXMORA_SESSION_FOLDER", folder.c_str(), 1));
    Subreaper reaper;
    std::vector<pid_t> pids;
    const pid_t owner = RunAside(GetParam().start, &pids);
    ASSERT_GT(owner, 0);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    // Xvfb, then openbox or weston, then the editor.
    ASSERT_EQ(3u, pids.size());
    for (pid_t pid : pids)
        EXPECT_TRUE(reaper.Ends(pid, 5000)) << "process " << pid << " outlived the test process";
    if (!HasFailure())
        std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesktopSessions,
                         ::testing::Values(SessionCase{"X11", StartSession}, SessionCase{"Weston", StartWestonSession}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

}  // namespace
