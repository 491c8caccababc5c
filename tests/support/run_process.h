// Running another program from a test: its arguments, extra environment,
// where its output goes, and a time limit after which it is killed by its
// pid, so no test leaves a process behind, however it ends.
#ifndef PIXMORA_TEST_RUN_PROCESS_H
#define PIXMORA_TEST_RUN_PROCESS_H

#include <string>
#include <vector>

struct ProcessResult {
    bool exited = false;  // ended by exit, not by a signal or the time limit
    int status = -1;      // its exit status when it exited
    std::string out;      // what it wrote to standard output
    std::string err;      // and to standard error
};

// Runs `argv` (argv[0] a path or a name on PATH) with the environment of the
// test plus `environment` ("NAME=value" entries, which win), standard input
// from /dev/null, and waits at most `seconds`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                         int seconds = 60);

#endif
