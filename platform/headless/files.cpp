// The files the program finished, recorded for the tests.
#include "headless.h"
#include "host.h"

namespace {

std::vector<std::string> g_finishedFiles;
bool g_keepsFiles = true;

}  // namespace

bool HostFileFinished(const char* pathUtf8)
{
    g_finishedFiles.push_back(pathUtf8);
    return g_keepsFiles;
}

void HeadlessSetKeepsFiles(bool keeps)
{
    g_keepsFiles = keeps;
}

const std::vector<std::string>& HeadlessFinishedFiles()
{
    return g_finishedFiles;
}
