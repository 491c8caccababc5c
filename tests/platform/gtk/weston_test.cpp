// The editor's main scenario on Wayland, under weston, against the headless
// rendering of the same actions; and the file chooser, which on Wayland
// stays where the compositor first placed it, lying whole on a small output.
#include "desktop_editor.h"
#include "headless_run.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace {

class DesktopEditorOnWeston : public DesktopEditor {
protected:
    bool OnWeston() const override { return true; }
};

TEST_F(DesktopEditorOnWeston, PaintsSavesOpensAndClosesLikeTheHeadlessEditor)
{
    const std::string picture = m_folder + "/picture.s";
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {Snapshot(&expected), HeadlessLeftPress(CellX(3), CellY(4)), Snapshot(&expected),
                              HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(7), CellY(8)),
                              HeadlessRightPress(10, 10), HeadlessRightPress(10, 10), HeadlessKey(VK_UP),
                              Snapshot(&expected), HeadlessCommand(40011), HeadlessCall([&] {
                                  ASSERT_TRUE(WriteBytes(picture, ReadBytes(m_headlessFolder + "/test.s")));
                              }),
                              HeadlessKey(VK_DOWN), Snapshot(&expected),
                              HeadlessCall([&] { HeadlessAnswerOpenDialog(picture); }), HeadlessCommand(40004),
                              Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(5u, expected.size());
    const std::string saved = ReadBytes(m_headlessFolder + "/test.s");
    ASSERT_EQ(349u, saved.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "weston-start", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Click(CellX(3), CellY(4), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[1], "weston-paint", kScreenTimeoutMs));
    // Presses and a key in quick succession, each taken in turn.
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(7), CellY(8), 1));
    ASSERT_TRUE(m_session.Click(10, 10, 3, 2, 0));
    ASSERT_TRUE(m_session.Keys("Up"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[2], "weston-presses", kScreenTimeoutMs));

    // The menu shows by Alt+F and goes by Escape, leaving the view as it was.
    ASSERT_NO_FATAL_FAILURE(OpenFileMenu());
    ASSERT_TRUE(m_session.Keys("Escape"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[2], "weston-after-menu", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("s"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("セーブ完了"));
    EXPECT_EQ(saved, ReadBytes(m_folder + "/test.s"));
    ASSERT_TRUE(WriteBytes(picture, saved));

    // Another palette, then the saved picture's again by Open, the name
    // relative to the folder the chooser starts in.
    ASSERT_TRUE(m_session.Keys("Down"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[3], "weston-down", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(OpenThroughChooser("picture.s"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[4], "weston-open", kScreenTimeoutMs));

    ASSERT_TRUE(m_session.Keys("alt+F4"));
    EXPECT_EQ(Exited(0), m_session.WaitForEditorExit(5000));
}

TEST_F(DesktopEditorOnWeston, EndsWithExitCodeZeroByTheCloseBox)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    // The close box is pressed where it lies once the window has its fitted
    // size and shows the first view, as a person sees it; the window that
    // first appears is resized by the fit, and a busy machine can show it
    // before that.
    ASSERT_TRUE(m_session.ClientAreaBecomes(expected[0], "weston-close-start", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.CloseBox());
    EXPECT_EQ(Exited(0), m_session.WaitForEditorExit(5000));
}

// Where the chooser's size comes from: its font in a fresh session, what its
// first showing left in GSettings, or a size kept from a larger screen.
enum class ChooserSize { Fresh, SecondShowing, KeptLarger };

void PrintTo(ChooserSize size, std::ostream* out)
{
    *out << (size == ChooserSize::Fresh           ? "a fresh session"
             : size == ChooserSize::SecondShowing ? "its second showing"
                                                  : "a larger size kept in GSettings");
}

class DesktopChooserOnWeston : public DesktopEditorOnWeston, public ::testing::WithParamInterface<ChooserSize> {};

TEST_P(DesktopChooserOnWeston, LiesWholeInsideTheOutput)
{
    if (GetParam() == ChooserSize::KeptLarger) {
        // GSettings' key file is read where GSETTINGS_BACKEND=memory reads
        // nothing.
        const std::string folder = m_session.Home().config + "/glib-2.0/settings";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteBytes(folder + "/keyfile",
                               "[org/gtk/settings/file-chooser]\nwindow-size=(1500, 1100)\n"));
        m_session.AddEnvironment("GSETTINGS_BACKEND=keyfile");
    }
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    WindowId chooser = 0;
    if (GetParam() == ChooserSize::SecondShowing) {
        ASSERT_NO_FATAL_FAILURE(ShowChooser(&chooser));
        ASSERT_TRUE(m_session.Keys("Escape"));
        ASSERT_TRUE(m_session.WaitForNoWindow("開く", kWindowTimeoutMs)) << "the file chooser did not close";
    }
    ASSERT_NO_FATAL_FAILURE(ShowChooser(&chooser));
    ScreenRect shown;
    ASSERT_TRUE(m_session.WindowRect(chooser, &shown));
    const ScreenRect output = m_session.ScreenSize();
    std::printf("the file chooser shows at %d,%d, %d by %d, on a %d by %d output\n", shown.x, shown.y, shown.width,
                shown.height, output.width, output.height);
    EXPECT_GE(shown.x, 0);
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.x + shown.width, output.width);
    EXPECT_LE(shown.y + shown.height, output.height);
    ASSERT_TRUE(m_session.Keys("Escape"));
    EXPECT_TRUE(m_session.WaitForNoWindow("開く", kWindowTimeoutMs)) << "the file chooser did not close";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopChooserOnWeston,
                         ::testing::Values(ChooserSize::Fresh, ChooserSize::SecondShowing, ChooserSize::KeptLarger),
                         [](const ::testing::TestParamInfo<ChooserSize>& info) {
                             switch (info.param) {
                             case ChooserSize::Fresh:
                                 return "Fresh";
                             case ChooserSize::SecondShowing:
                                 return "SecondShowing";
                             default:
                                 return "KeptLarger";
                             }
                         });

}  // namespace
