// Child processes a test starts. Each is owned by one object that ends it by
// its pid on every path out of the test, a failed assertion included; each
// dies with the test process if that is killed outright, and leads a process
// group of its own, so that what it starts in turn is ended with it.
#ifndef PIXMORA_TEST_CHILD_PROCESS_H
#define PIXMORA_TEST_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// How a child process ended, as far as is known yet.
struct ExitStatus {
    bool ended = false;  // false while it still runs
    int code = -1;       // the exit code; -1 when a signal ended it
    int signal = 0;      // the signal that ended it; 0 when it exited
};

// The status of a process that exited with `code`, for comparisons.
ExitStatus Exited(int code);
bool operator==(const ExitStatus& a, const ExitStatus& b);
bool operator!=(const ExitStatus& a, const ExitStatus& b);
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends the process as End(0) does.
    ~ChildProcess();

    // Runs `argv` (its first word looked up on PATH) with exactly
    // `environment`, in `folder` (this process's when empty), standard input
    // from /dev/null, standard output and error on `outFd` and `errFd` (-1
    // for /dev/null) and `extraFd`, when not -1, as descriptor 3. False when
    // the program could not be run, or a process is still owned.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& folder, int outFd = -1, int errFd = -1, int extraFd = -1);

    // Runs `body` in a copy of this process, which exits with its result;
    // standard input comes from /dev/null and the other descriptors are
    // shared. False when no process could be made, or one is still owned.
    bool Fork(const std::function<int()>& body);

    // The process's id; -1 when none was started.
    pid_t Pid() const { return m_pid; }
    // Waits at most `timeoutMs` for the process to end and tells how it did.
    ExitStatus Wait(int timeoutMs);
    // Ends the process's group: SIGTERM and at most `graceMs` to go when
    // `graceMs` is not 0, then SIGKILL. Tells how the process ended; a
    // process that had ended before keeps its status.
    ExitStatus End(int graceMs = 0);

private:
    pid_t m_pid = -1;
    ExitStatus m_status;  // set once the process has been reaped
};

// What a finished child process left.
struct ChildResult {
    ExitStatus status;   // not ended when it was killed at its time-out
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs `argv` as ChildProcess::Start does and waits at most `timeoutMs` for
// it, collecting what it writes; ends it at the time-out.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& folder, int timeoutMs);

// The variables every child takes from this process: where programs and
// libraries are found. The rest of a child's environment is given by whoever
// starts it, so that no setting of the person running the tests (locale,
// theme, scale, session bus) reaches it.
std::vector<std::string> InheritedEnvironment();
// This process's whole environment with `extra` ("NAME=value" entries, which
// win) put over it, for a child that must see what the test set up for
// itself.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra);

#endif
