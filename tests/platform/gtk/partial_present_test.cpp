// The editor shows a change by sending only the pixels that changed, at once,
// outside GTK's own drawing. These cases make sure such partial presents
// never leave a stale pixel: between presents, after GTK redraws an expose
// of the whole window, and after the window has been resized and back.
#include "desktop_editor.h"
#include "headless_run.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

class DesktopPartialPresent : public DesktopEditorAtScale {
protected:
    // xdotool's `command` on the main window: its options, the window, then
    // what follows the window.
    bool MainWindowCommand(const std::string& command, const std::vector<std::string>& options,
                           const std::vector<std::string>& after = {}, std::string* output = nullptr)
    {
        std::vector<std::string> all = {command};
        all.insert(all.end(), options.begin(), options.end());
        all.push_back(std::to_string(m_session.MainWindow()));
        all.insert(all.end(), after.begin(), after.end());
        return m_session.Xdotool(all, output);
    }
};

TEST_P(DesktopPartialPresent, LeavesNoStalePixelAcrossExposesAndResizes)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(2), CellY(3)),
                              Snapshot(&expected), HeadlessLeftPress(CellX(12), CellY(14)), Snapshot(&expected),
                              HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(5), CellY(5)),
                              Snapshot(&expected), HeadlessKey(VK_UP), Snapshot(&expected),
                              HeadlessLeftPress(CellX(15), CellY(0)), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(5u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(2), CellY(3), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "partial-first-cell", kScreenTimeoutMs));

    // GTK redraws the whole window from the client image.
    ASSERT_TRUE(MainWindowCommand("windowunmap", {"--sync"}));
    ASSERT_TRUE(MainWindowCommand("windowmap", {"--sync"}));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "partial-after-expose", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Click(CellX(12), CellY(14), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[1], "partial-cell-after-expose", kScreenTimeoutMs));

    // Larger and back: the client image grows and shrinks under the
    // presents that follow.
    std::string geometry;
    ASSERT_TRUE(MainWindowCommand("getwindowgeometry", {"--shell"}, {}, &geometry));
    const auto value = [&](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + key.size() + 1));
    };
    int originX = 0;
    int originY = 0;
    ASSERT_TRUE(m_session.ClientOrigin(&originX, &originY));
    const int width = value("WIDTH");
    const int height = value("HEIGHT");
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    ASSERT_TRUE(MainWindowCommand("windowsize", {"--sync"}, {std::to_string(width + 160 * GetParam()), std::to_string(height + 120 * GetParam())}));
    // The client area keeps its top-left corner; the session's own click
    // wants it exactly 640 client pixels wide, so the pointer is moved on
    // screen, onto the cell's block of screen pixels.
    const std::string x = std::to_string(originX + CellX(5) * GetParam());
    const std::string y = std::to_string(originY + CellY(5) * GetParam());
    ASSERT_TRUE(m_session.Xdotool({"mousemove", "--sync", x, y, "click", "3", "click", "1"}));
    ASSERT_TRUE(MainWindowCommand("windowsize", {"--sync"}, {std::to_string(width), std::to_string(height)}));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[2], "partial-after-resize", kScreenTimeoutMs));

    ASSERT_TRUE(m_session.Keys("Up"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[3], "partial-palette-after-resize", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Click(CellX(15), CellY(0), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[4], "partial-last-cell", kScreenTimeoutMs));
}

INSTANTIATE_TEST_SUITE_P(Scales, DesktopPartialPresent, DesktopScales(), DesktopScaleName);

}  // namespace
