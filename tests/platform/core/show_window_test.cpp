// ShowWindow: what each show command asks of the backend, in the backend's
// own terms, and what it does to the window's visibility.
#include "test_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ShowCase {
    const char* name;
    int command;
    HostShow show;  // what the backend is asked
};

class ShowCommands : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowCommands, AskTheBackendInItsOwnTerms)
{
    const ShowCase& c = GetParam();
    RegisterTestClass();
    HWND window = MakeTestWindow(0, 0, 100, 100);
    const size_t before = HeadlessShowRequests().size();
    EXPECT_FALSE(ShowWindow(window, c.command));

    const std::vector<HeadlessShow>& all = HeadlessShowRequests();
    const std::vector<HeadlessShow> expected = {{window, c.show}};
    EXPECT_EQ(expected,
              std::vector<HeadlessShow>(all.begin() + before, all.end()));
    EXPECT_EQ(c.show != HostShow::Hide, IsWindowVisible(window) != FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ShowCommands,
    ::testing::Values(ShowCase{"Hide", SW_HIDE, HostShow::Hide},
                      ShowCase{"ShowNormal", SW_SHOWNORMAL, HostShow::Show},
                      ShowCase{"Show", SW_SHOW, HostShow::Show},
                      // What a program is started with when its starter
                      // asks for nothing in particular.
                      ShowCase{"ShowDefault", SW_SHOWDEFAULT, HostShow::Show},
                      ShowCase{"ShowMinimized", SW_SHOWMINIMIZED, HostShow::Minimized},
                      ShowCase{"Minimize", SW_MINIMIZE, HostShow::Minimized},
                      ShowCase{"ShowMaximized", SW_SHOWMAXIMIZED, HostShow::Maximized},
                      ShowCase{"Restore", SW_RESTORE, HostShow::Restored},
                      // A command this layer does not know shows the window
                      // as it is rather than leave it hidden.
                      ShowCase{"UnknownCommandShows", 42, HostShow::Show}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowCommands, ForNoWindowAskNothing)
{
    const size_t before = HeadlessShowRequests().size();
    EXPECT_FALSE(ShowWindow(reinterpret_cast<HWND>(uintptr_t(0x7FF0)), SW_SHOW));
    EXPECT_EQ(before, HeadlessShowRequests().size());
}

TEST(ShowCommands, ShowingAShownWindowAsksAgain)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    const size_t before = HeadlessShowRequests().size();
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(ShowWindow(window, SW_RESTORE));
    const std::vector<HeadlessShow>& all = HeadlessShowRequests();
    const std::vector<HeadlessShow> expected = {{window, HostShow::Maximized}, {window, HostShow::Restored}};
    EXPECT_EQ(expected,
              std::vector<HeadlessShow>(all.begin() + before, all.end()));
}

}  // namespace
