// The files the program finished, recorded for the tests.
#include "headless.h"
#include "host.h"

namespace {

std::vector<std::string> g_finishedFiles;

}  // namespace

void HostFileFinished(const char* pathUtf8)
{
    g_finishedFiles.push_back(pathUtf8);
}

const std::vector<std::string>& HeadlessFinishedFiles()
{
    return g_finishedFiles;
}
