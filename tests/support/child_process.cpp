#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// True once `pid` has ended, leaving it unreaped: while it is a zombie its
// id, and so its process group's, cannot be given to another process.
bool HasEnded(pid_t pid)
{
    siginfo_t info = {};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

ExitStatus StatusOf(int status)
{
    ExitStatus result;
    result.ended = true;
    if (WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Writes the child's errno where the parent reads why the start failed, and
// gives up. Only async-signal-safe calls, as everything after fork.
[[noreturn]] void FailInChild(int reportFd, int code)
{
    const int error = errno;
    (void)!write(reportFd, &error, sizeof error);
    _exit(code);
}

}  // namespace

ExitStatus Exited(int code)
{
    ExitStatus status;
    status.ended = true;
    status.code = code;
    return status;
}

bool operator==(const ExitStatus& a, const ExitStatus& b)
{
    return a.ended == b.ended && (!a.ended || (a.code == b.code && a.signal == b.signal));
}

bool operator!=(const ExitStatus& a, const ExitStatus& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
    if (!status.ended)
        return out << "still running";
    if (status.signal)
        return out << "ended by signal " << status.signal;
    return out << "exited with " << status.code;
}

ChildProcess::~ChildProcess()
{
    End(0);
}

// fork() for a child this process owns: the child leads a process group of
// its own and dies with the test process, even when that is killed
// outright. Both sides make the group, so it exists whichever runs first.
static pid_t ForkOwned()
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test process may have died before the request took effect.
        if (getppid() != parent)
            _exit(127);
    } else if (pid > 0) {
        setpgid(pid, pid);
    }
    return pid;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& folder, int outFd, int errFd, int extraFd)
{
    if (argv.empty() || (m_pid > 0 && !m_status.ended))
        return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // The child reports a failed exec through this pipe, which the exec
    // itself closes; kept above descriptor 3, which the child fills.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const int reportFd = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
    close(report[1]);
    if (reportFd < 0) {
        close(report[0]);
        return false;
    }

    const pid_t pid = ForkOwned();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0 || dup2(null, 0) < 0 || dup2(outFd >= 0 ? outFd : null, 1) < 0 ||
            dup2(errFd >= 0 ? errFd : null, 2) < 0)
            FailInChild(reportFd, 127);
        if (extraFd == 3 ? fcntl(3, F_SETFD, 0) != 0 : extraFd >= 0 && dup2(extraFd, 3) < 0)
            FailInChild(reportFd, 127);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            FailInChild(reportFd, 126);
        execvpe(args[0], args.data(), envp.data());
        FailInChild(reportFd, 127);
    }
    close(reportFd);
    if (pid < 0) {
        close(report[0]);
        return false;
    }
    int error = 0;
    ssize_t n;
    do
        n = read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    m_pid = pid;
    m_status = ExitStatus();
    if (n == ssize_t(sizeof error)) {
        End(0);
        return false;
    }
    return true;
}

bool ChildProcess::Fork(const std::function<int()>& body)
{
    if (m_pid > 0 && !m_status.ended)
        return false;
    const pid_t pid = ForkOwned();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0 || dup2(null, 0) < 0)
            _exit(127);
        _exit(body());
    }
    if (pid < 0)
        return false;
    m_pid = pid;
    m_status = ExitStatus();
    return true;
}

ExitStatus ChildProcess::Wait(int timeoutMs)
{
    if (m_pid <= 0 || m_status.ended)
        return m_status;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasEnded(m_pid)) {
        if (MillisecondsLeft(deadline) <= 0)
            return m_status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // What the process left running in its group goes with it.
    return End(0);
}

ExitStatus ChildProcess::End(int graceMs)
{
    if (m_pid <= 0 || m_status.ended)
        return m_status;
    if (graceMs > 0 && !HasEnded(m_pid)) {
        kill(-m_pid, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
        while (!HasEnded(m_pid) && MillisecondsLeft(deadline) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The process is not reaped yet, so both ids are still this one's.
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    int status = 0;
    pid_t reaped;
    do
        reaped = waitpid(m_pid, &status, 0);
    while (reaped < 0 && errno == EINTR);
    m_status = reaped == m_pid ? StatusOf(status) : Exited(-1);
    return m_status;
}

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& folder, int timeoutMs)
{
    ChildResult result;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    ChildProcess child;
    const bool started = child.Start(argv, environment, folder, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    if (!started) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    // Both pipes are read while the child runs, so that one writing much
    // (xwd) never blocks on a full pipe.
    int fds[2] = {out[0], err[0]};
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while ((fds[0] >= 0 || fds[1] >= 0 || !result.status.ended) && MillisecondsLeft(deadline) > 0) {
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        poll(polled, 2, 10);
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || !(polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i], buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.output : result.errors).append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
        result.status = child.Wait(0);
    }
    for (int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
    if (!result.status.ended)
        child.End(0);
    return result;
}

std::vector<std::string> InheritedEnvironment()
{
    std::vector<std::string> environment;
    for (const char* name : {"PATH", "LD_LIBRARY_PATH"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string prefix = text.substr(0, text.find('=')) + "=";
        bool replaced = false;
        for (const std::string& e : extra)
            replaced = replaced || e.compare(0, prefix.size(), prefix) == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}
