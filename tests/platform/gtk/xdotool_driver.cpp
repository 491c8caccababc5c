#include "xdotool_driver.h"

#include "child_process.h"

namespace {

const int kXdotoolTimeoutMs = 10000;

}  // namespace

bool XdotoolDriver::Run(const std::vector<std::string>& arguments, std::string* output) const
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildResult result = RunChild(argv, m_environment, "", kXdotoolTimeoutMs);
    if (output)
        *output = result.output;
    return result.status == Exited(0);
}

bool XdotoolDriver::Focus(WindowId window) const
{
    return window && Run({"windowfocus", "--sync", std::to_string(window)});
}

bool XdotoolDriver::Keys(const std::string& keys) const
{
    return Run({"key", keys});
}

bool XdotoolDriver::Type(const std::string& text) const
{
    // xdotool reads the text in its locale's encoding and refuses what the
    // POSIX locale's ASCII lacks; the text is UTF-8, whatever locale the
    // programs it types into run in.
    std::vector<std::string> environment;
    for (const std::string& variable : m_environment) {
        if (variable.rfind("LC_ALL=", 0) != 0)
            environment.push_back(variable);
    }
    environment.push_back("LC_ALL=C.UTF-8");
    const ChildResult result =
        RunChild({"xdotool", "type", "--delay", "5", text}, environment, "", kXdotoolTimeoutMs);
    return result.status == Exited(0);
}

bool XdotoolDriver::Click(int x, int y, int button, int count, int delayMs) const
{
    // The server takes one client's requests in order, so the press lands
    // where the pointer was moved without waiting for the move.
    return Run({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", std::to_string(count),
                "--delay", std::to_string(delayMs), std::to_string(button)});
}
