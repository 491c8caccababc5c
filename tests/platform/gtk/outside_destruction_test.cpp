// Another X client destroys the editor's window, as `xdotool windowclose`
// and some window-manager scripts do: the editor ends as if its window had
// been destroyed, whatever it was showing, and does not run on without it.
#include "desktop_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

enum class Showing { Nothing, MessageBox, FileChooser, Menu };

struct OutsideCase {
    const char* name;
    Showing showing;
    bool windowManager;
};

void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopOutsideDestruction : public DesktopEditor, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(DesktopOutsideDestruction, EndsTheEditorWithExitCodeZero)
{
    if (GetParam().windowManager) {
        ASSERT_TRUE(m_session.StartWindowManager()) << "openbox did not start: run tools/install-deps.sh";
    }
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    WindowId chooser = 0;
    switch (GetParam().showing) {
    case Showing::Nothing:
        break;
    case Showing::MessageBox:
        ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("s"));
        ASSERT_NE(0u, m_session.WaitForWindow("セーブ完了", kWindowTimeoutMs)) << "the save's box did not appear";
        break;
    case Showing::FileChooser:
        ASSERT_NO_FATAL_FAILURE(ShowChooser(&chooser));
        break;
    case Showing::Menu:
        ASSERT_TRUE(m_session.Keys("alt+f"));
        ASSERT_TRUE(m_session.WaitForMenu(kWindowTimeoutMs)) << "the File menu did not open";
        break;
    }
    ASSERT_TRUE(m_session.Xdotool({"windowclose", std::to_string(m_session.MainWindow())}));
    EXPECT_EQ(Exited(0), m_session.WaitForEditorExit(5000));
}

INSTANTIATE_TEST_SUITE_P(
    WhileShowing, DesktopOutsideDestruction,
    ::testing::Values(OutsideCase{"Nothing", Showing::Nothing, false},
                      OutsideCase{"AMessageBox", Showing::MessageBox, false},
                      OutsideCase{"TheFileChooser", Showing::FileChooser, false},
                      OutsideCase{"AnOpenMenu", Showing::Menu, false},
                      OutsideCase{"NothingInAWindowManagersFrame", Showing::Nothing, true},
                      OutsideCase{"AMessageBoxInAWindowManagersFrame", Showing::MessageBox, true}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

}  // namespace
