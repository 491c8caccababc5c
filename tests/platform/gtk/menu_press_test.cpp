// On X11 the editor takes presses on its client area from the X events
// themselves, before GTK sees them; while a menu is open they are GTK's, so
// a press beside the menu only closes it, as in any GTK program.
#include "desktop_editor.h"
#include "headless_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

class DesktopMenuPress : public DesktopEditorAtScale {};

TEST_P(DesktopMenuPress, BesideAnOpenMenuClosesItAndPaintsNothing)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(5), CellY(6)),
                                                Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    // The File menu's title, on the menu bar just above the client area.
    ASSERT_TRUE(m_session.Click(20, -10, 1));
    ASSERT_TRUE(m_session.WaitForMenu(kWindowTimeoutMs)) << "the File menu did not open";
    // GTK lets a menu just opened stay open through a quick click beside
    // it, so the cell right of the menu (at either scale) is pressed until
    // the menu has gone; none of these presses may paint it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowTimeoutMs);
    while (m_session.WaitForMenu(0)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the File menu stayed open";
        ASSERT_TRUE(m_session.Click(CellX(15), CellY(15), 1));
        Pause(50);
    }
    ASSERT_TRUE(m_session.Click(CellX(5), CellY(6), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-press-beside-menu", kScreenTimeoutMs));
}

INSTANTIATE_TEST_SUITE_P(Scales, DesktopMenuPress, DesktopScales(), DesktopScaleName);

}  // namespace
