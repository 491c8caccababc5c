// The real editor on a real X display, driven as a user drives it, against
// the headless rendering of the same actions.
#include "desktop_editor.h"
#include "headless_run.h"
#include "text.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace {

// Longer than GTK's double-click time, so two presses on one cell this far
// apart are two paintings.
const int kBeyondDoubleClickMs = 800;

// The headless picture is taken in client pixels and serves both scales: at scale 2
// ClientAreaBecomes enlarges it from 640 by 480 to 1280 by 960 before comparing, so nothing here
// depends on GetParam().
TEST_P(DesktopEditorAtScale, StartsWithTheClientAreaFittedAndShowingTheFirstView)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {Snapshot(&expected), HeadlessCloseBox()}));
    // Each Snapshot step adds one picture to `expected`. Asserting the count first stops the test
    // before an index below could reach past the end of the vector.
    ASSERT_EQ(1u, expected.size());
    ASSERT_EQ(640, expected[0].width);
    ASSERT_EQ(480, expected[0].height);

    // A fatal failure inside a helper returns from that helper alone. The wrapper makes the test
    // stop as well, so that no later step acts on an editor that never came up.
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-start", kScreenTimeoutMs));
}

enum class FontCache { System, Empty };

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside FontCache.
// Its text appears in failure messages, while the test's name comes from the lambda at the
// instantiation.
void PrintTo(FontCache cache, std::ostream* out)
{
    *out << (cache == FontCache::System ? "the system's font cache" : "an empty font cache");
}

// With an empty font cache a window manager takes longer to start, and
// takes a window mapped meanwhile only later.
class DesktopFraming : public DesktopEditor, public ::testing::WithParamInterface<FontCache> {
protected:
    // fontconfig reads the system's cache whatever XDG_CACHE_HOME says, so
    // a configuration of the test's own names only the session's cache
    // folder: every program then scans the fonts, as on a machine where no
    // cache was ever built.
    void UseAnEmptyFontCache()
    {
        const std::string configuration = m_root + "/fonts.conf";
        // ASSERT_TRUE can be used only in a function that returns void, so this helper reports
        // through the failure state and its caller wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WriteBytes(configuration, "<?xml version=\"1.0\"?>\n"
                                                  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                                  "<fontconfig>\n"
                                                  "  <dir>/usr/share/fonts</dir>\n"
                                                  "  <dir>/usr/local/share/fonts</dir>\n"
                                                  "  <cachedir>" + m_session.Home().cache + "/fontconfig</cachedir>\n"
                                                  "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                                  "</fontconfig>\n"));
        // The variable reaches programs started after this call, so the helper has to run before
        // StartWindowManager and StartEditor. It also needs a started session, because Home() is
        // filled in by DesktopSession::Start.
        m_session.AddEnvironment("FONTCONFIG_FILE=" + configuration);
    }
};

// Both font caches must lead to the same picture; what differs is how long the window manager
// takes to start and to adopt windows. The fixture leaves Scale() at 1.
TEST_P(DesktopFraming, FitsTheClientAreaInsideAWindowManagersFrame)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    if (GetParam() == FontCache::Empty) {
        ASSERT_NO_FATAL_FAILURE(UseAnEmptyFontCache());
    }
    // The window manager goes first: the session's StartEditor waits for the main window to be
    // managed only when a window manager is already running. StartWindowManager returns true only
    // after a probe window has been managed, so the editor's window is not mapped too early.
    ASSERT_TRUE(m_session.StartWindowManager()) << "openbox did not start: run tools/install-deps.sh";
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-framed-start", kScreenTimeoutMs));
    // The picture alone would not prove framing, since ClientOrigin works from the main window's
    // own rectangle and finds the client area with or without a frame. This checks separately that
    // the parent is a frame, taller than the window and at least as wide.
    EXPECT_TRUE(m_session.MainWindowFramed());
}

// Parameter names may hold letters, digits and underscores, so the phrases PrintTo writes, with
// their spaces and apostrophe, could not serve as test names.
INSTANTIATE_TEST_SUITE_P(FontCaches, DesktopFraming, ::testing::Values(FontCache::System, FontCache::Empty),
                         [](const ::testing::TestParamInfo<FontCache>& info) {
                             return info.param == FontCache::System ? "SystemFontCache" : "EmptyFontCache";
                         });

// Both editors get the same actions, and the seven snapshots are matched in order: paint, next
// colour, second paint, double click, Up, two right presses, Down. A step added on one side needs
// its counterpart on the other, and a new snapshot shifts the later indices.
TEST_P(DesktopEditorAtScale, PaintsErasesAndChangesColourAndPaletteLikeTheHeadlessEditor)
{
    std::vector<TestImage> expected;
    // The headless run takes its times from the At steps instead of waiting. The cell painted at
    // 2000 is pressed again at 9000, 7000 ms later, and then at 9050, so just the last two presses
    // form a double click.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {At(1000), HeadlessLeftPress(CellX(3), CellY(4)), Snapshot(&expected),
                              HeadlessRightPress(400, 400), Snapshot(&expected),
                              At(2000), HeadlessLeftPress(CellX(7), CellY(8)), Snapshot(&expected),
                              // Long after, a quick double click: the first
                              // press paints, the second erases.
                              At(9000), HeadlessLeftPress(CellX(7), CellY(8)), At(9050),
                              HeadlessLeftPress(CellX(7), CellY(8)), Snapshot(&expected),
                              HeadlessKey(VK_UP), Snapshot(&expected),
                              HeadlessRightPress(10, 10), HeadlessRightPress(10, 10), Snapshot(&expected),
                              HeadlessKey(VK_DOWN), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(7u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(CellX(3), CellY(4), 1));
    // Waiting for each picture before sending the next input keeps the editor from being several
    // actions behind, and the name given here tells which step went wrong.
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-paint", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[1], "desktop-next-colour", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Click(CellX(7), CellY(8), 1));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[2], "desktop-paint-second", kScreenTimeoutMs));
    // The press before this one painted the same cell. Without the pause, the first press of the
    // coming pair could count as the second half of a double click with it, and the pair would no
    // longer paint and then erase.
    Pause(kBeyondDoubleClickMs);
    // Two presses 40 ms apart stand for the 50 ms between the headless run's presses. The picture
    // is compared after the pair, so the cell painted in between is not looked at.
    ASSERT_TRUE(m_session.Click(CellX(7), CellY(8), 1, 2, 40));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[3], "desktop-double-click", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Keys("Up"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[4], "desktop-up", kScreenTimeoutMs));
    // At scale 2 Click aims at the client area's origin plus 10 * 2 + 1 = 21 screen pixels each
    // way, inside the two-pixel block of client pixel 10. Nothing waits between the two calls, and
    // both presses must count for the next picture to match.
    ASSERT_TRUE(m_session.Click(10, 10, 3));
    ASSERT_TRUE(m_session.Click(10, 10, 3));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[5], "desktop-two-right-presses", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Keys("Down"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[6], "desktop-down", kScreenTimeoutMs));
}

// What the File menu and a box covered is drawn again from the client image
// once they go.
TEST_P(DesktopEditorAtScale, ShowsTheViewAgainAfterTheFileMenuAndTheSaveBox)
{
    std::vector<TestImage> expected;
    // The three snapshots are the view before the save, the view after it and the view one palette
    // on. The first is used twice below, before the menu opens and after it closes, because the
    // menu must leave no trace.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(5), CellY(6)),
                              HeadlessLeftPress(CellX(10), CellY(2)), Snapshot(&expected), HeadlessCommand(40011),
                              Snapshot(&expected), HeadlessKey(VK_UP), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(3u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(5), CellY(6), 1));
    ASSERT_TRUE(m_session.Click(CellX(10), CellY(2), 1));
    ASSERT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-before-menu", kScreenTimeoutMs));
    ASSERT_TRUE(m_session.Keys("alt+f"));
    // Escape may be sent only once the menu is up. Sent earlier it could arrive before the menu,
    // which would then stay open over the client area.
    ASSERT_TRUE(m_session.WaitForMenu(kWindowTimeoutMs)) << "the File menu did not open";
    ASSERT_TRUE(m_session.Keys("Escape"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-after-menu", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("s"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("セーブ完了"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[1], "desktop-after-box", kScreenTimeoutMs));
    // The key shows that input still reaches the program after the box and that the view goes on
    // changing; putting the old pixels back would not be enough.
    ASSERT_TRUE(m_session.Keys("Up"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[2], "desktop-palette-after-box", kScreenTimeoutMs));
}

TEST_F(DesktopEditor, LeavesShortcutLabelsUnboundAndAltArrowsToTheSystem)
{
    std::vector<TestImage> expected;
    // The headless run contains one Up and none of the shortcuts, so the desktop must end up one
    // palette on. Had the two Alt+Up presses counted, it would be three.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(4), CellY(4)), HeadlessKey(VK_UP),
                              Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(4), CellY(4), 1));
    // New, Save, Open and Print by their shown shortcuts, then Alt+Up twice,
    // which as plain keys would step two palettes on; the plain Up after
    // them shows once they have all been taken.
    ASSERT_TRUE(m_session.Keys("ctrl+n"));
    ASSERT_TRUE(m_session.Keys("ctrl+s"));
    ASSERT_TRUE(m_session.Keys("ctrl+o"));
    ASSERT_TRUE(m_session.Keys("ctrl+p"));
    ASSERT_TRUE(m_session.Keys("alt+Up"));
    ASSERT_TRUE(m_session.Keys("alt+Up"));
    ASSERT_TRUE(m_session.Keys("Up"));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-shortcuts", kScreenTimeoutMs));
    // With a timeout of 0 the loop still looks once. One look is enough here: the plain Up was
    // sent last and its picture has been awaited, so a box from an earlier shortcut would have had
    // its chance to appear.
    EXPECT_TRUE(m_session.WaitForNoWindow("開く", 0));
    EXPECT_TRUE(m_session.WaitForNoWindow("セーブ完了", 0));
    // A save would have left a picture in the editor's working folder, 349 bytes long in the save
    // test that follows.
    EXPECT_TRUE(ReadBytes(m_folder + "/test.s").empty());
}

// The test compares the saved file byte for byte with the headless one. The cells at (0, 0) and
// (15, 15) are painted in a colour chosen by two right presses, so the file depends on both
// positions and colour.
TEST_F(DesktopEditor, SavesThroughTheMenuMnemonicsAndConfirmsInABox)
{
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessRightPress(400, 400),
                              HeadlessLeftPress(CellX(0), CellY(0)), HeadlessLeftPress(CellX(15), CellY(15)),
                              HeadlessCommand(40011), HeadlessCloseBox()}));
    const std::string expected = ReadBytes(m_headlessFolder + "/test.s");
    // The exact size guards the comparison at the end: if neither run produced a file, two empty
    // strings could otherwise pass as equal.
    ASSERT_EQ(349u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(0), CellY(0), 1));
    ASSERT_TRUE(m_session.Click(CellX(15), CellY(15), 1));
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("s"));
    // The box is answered before the file is read, so the comparison does not run ahead of the
    // save.
    ASSERT_NO_FATAL_FAILURE(AnswerBox("セーブ完了"));
    EXPECT_EQ(expected, ReadBytes(m_folder + "/test.s"));
}

// While a box is up the program's own loop waits, yet what a resize uncovers
// is painted from the surface at once, as under the system's modal loops.
TEST_F(DesktopEditor, PaintsWhatAResizeUncoversWhileABoxIsShown)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(1), CellY(1)),
                              HeadlessLeftPress(CellX(14), CellY(12)), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    ASSERT_TRUE(m_session.Click(CellX(1), CellY(1), 1));
    ASSERT_TRUE(m_session.Click(CellX(14), CellY(12), 1));
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("s"));
    const WindowId box = m_session.WaitForWindow("セーブ完了", kWindowTimeoutMs);
    // WaitForWindow returns 0 when the time runs out, and the id is needed below to move the box.
    ASSERT_NE(0u, box) << "no box appeared";
    // The box goes beside the window, so the screen shows the client area.
    ASSERT_TRUE(m_session.Xdotool({"windowmove", "--sync", std::to_string(box), "700", "560"}));

    std::string geometry;
    ASSERT_TRUE(m_session.Xdotool({"getwindowgeometry", "--shell", std::to_string(m_session.MainWindow())}, &geometry));
    // Picks one value out of xdotool's NAME=value lines. For "WIDTH=640" at the start of the text,
    // followed by a newline at 9, `at` is 0, the value starts at 0 + 5 + 1 = 6 and its length is 9
    // - 0 - 5 - 1 = 3, giving "640". A name that is not there gives an empty string, which the
    // asserts below catch.
    const auto value = [&](const std::string& name) {
        const size_t at = geometry.find(name + "=");
        return at == std::string::npos ? std::string() : geometry.substr(at + name.size() + 1,
                                                                         geometry.find('\n', at) - at - name.size() - 1);
    };
    const std::string width = value("WIDTH");
    const std::string height = value("HEIGHT");
    ASSERT_FALSE(width.empty());
    ASSERT_FALSE(height.empty());
    // Shrinking to 200 by 150 discards what lay outside, so growing back uncovers an area that has
    // to be painted anew. The original size must return exactly, because ClientOrigin rejects a
    // window that is not 640 wide; the height is read rather than assumed because it includes the
    // menu bar.
    ASSERT_TRUE(m_session.Xdotool({"windowsize", "--sync", std::to_string(m_session.MainWindow()), "200", "150"}));
    ASSERT_TRUE(m_session.Xdotool({"windowsize", "--sync", std::to_string(m_session.MainWindow()), width, height}));
    // The comparison has to come before AnswerBox: once the box is gone the program's own loop
    // runs again and could do the painting itself.
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-resize-under-box", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("セーブ完了"));
}

TEST_F(DesktopEditor, OpensAPictureChosenInTheFileChooser)
{
    // The picture is one the program saved; the headless run then returns
    // to the start-up palette and opens it, as the editor will.
    const std::string picture = m_folder + "/picture.s";
    std::vector<TestImage> expected;
    // The steps run in the order listed, so the saved file is copied before anything opens it, and
    // the dialog's answer is in place before the command that asks for it. The copy lies in the
    // editor's folder, and both editors open that same file.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessKey(VK_UP), HeadlessKey(VK_UP), HeadlessRightPress(400, 400),
                              HeadlessLeftPress(CellX(2), CellY(3)), HeadlessRightPress(400, 400),
                              HeadlessLeftPress(CellX(12), CellY(9)), HeadlessCommand(40011),
                              HeadlessCall([&] {
                                  ASSERT_TRUE(WriteBytes(picture, ReadBytes(m_headlessFolder + "/test.s")));
                              }),
                              HeadlessCommand(40003), HeadlessKey(VK_DOWN), HeadlessKey(VK_DOWN),
                              HeadlessCall([&] { HeadlessAnswerOpenDialog(picture); }), HeadlessCommand(40004),
                              Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(OpenThroughChooser(picture));
    // The chooser closing does not mean that the picture has been drawn yet, so the result is
    // polled for.
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-open", kScreenTimeoutMs));
}

// GTK records every file chosen in a file chooser in the user's data folder:
// here the session's own, not that of whoever runs the tests.
TEST_F(DesktopEditor, RecordsAChosenFileInTheSessionsOwnDataFolder)
{
    const std::string picture = m_folder + "/picture.s";
    // Nothing is painted before the save, as what the picture shows does not matter here; the test
    // needs just a file the editor can open.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {HeadlessCommand(40011), HeadlessCloseBox()}));
    ASSERT_TRUE(WriteBytes(picture, ReadBytes(m_headlessFolder + "/test.s")));

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(OpenThroughChooser(picture));
    // GTK writes the record a moment after the chooser has closed.
    const std::string record = m_session.Home().data + "/recently-used.xbel";
    // GTK escapes the path in the URI it records, a space and a Japanese
    // folder name included, as GLib does.
    gchar* escaped = g_filename_to_uri(picture.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, escaped);
    // The string belongs to the caller, so it is copied and then released with g_free before any
    // assertion could leave the test.
    const std::string uri = escaped;
    g_free(escaped);
    bool recorded = false;
    // Reads the record up to 100 times, 50 ms apart, which makes 5000 ms. A record without the URI
    // yet is no failure until the time is up.
    for (int waited = 0; !recorded && waited < kWindowTimeoutMs; waited += 50) {
        recorded = ReadBytes(record).find(uri) != std::string::npos;
        if (!recorded)
            Pause(50);
    }
    EXPECT_TRUE(recorded) << uri << " is not in " << record;
}

TEST_F(DesktopEditor, ReportsADamagedPictureInABoxTitledWithItsPathAndKeepsTheScreen)
{
    // A saved picture whose cells no longer match their CRC.
    const std::string damaged = m_folder + "/damaged.s";
    std::vector<TestImage> expected;
    // The snapshots are the start-up view, the view after painting and saving, and the view after
    // the damaged file was refused. The last two must be equal in the headless run; the desktop
    // editor never paints here, so it is held against the first.
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {Snapshot(&expected), HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(5), CellY(5)),
                              HeadlessCommand(40011), HeadlessCall([&] {
                                  std::string bytes = ReadBytes(m_headlessFolder + "/test.s");
                                  ASSERT_EQ(349u, bytes.size());
                                  // XOR with 1 flips the lowest bit and so changes the byte
                                  // whatever its value was, while the length stays 349. The size
                                  // check above keeps index 100 in range.
                                  bytes[100] = char(bytes[100] ^ 0x01);
                                  ASSERT_TRUE(WriteBytes(damaged, bytes));
                              }),
                              Snapshot(&expected), HeadlessCall([&] { HeadlessAnswerOpenDialog(damaged); }),
                              HeadlessCommand(40004), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(3u, expected.size());
    // back() on an empty list is undefined, hence this check. The last box is the one examined
    // because the open command comes after the save in this run.
    ASSERT_FALSE(HeadlessBoxes().empty());
    // The program titles the box with the path in its own code page.
    EXPECT_EQ(Cp932(damaged), HeadlessBoxes().back().caption);
    // The program leaves its view alone when the file is damaged.
    ASSERT_TRUE(ImagesEqual(expected[1], expected[2], "headless-after-damaged"));

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    // Fixes the starting point: without it, the same picture at the end would not show that the
    // view was kept.
    ASSERT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-before-damaged", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(OpenThroughChooser(damaged));
    // The desktop box is looked up by the path in UTF-8, whereas the headless caption above is
    // compared in code page 932.
    ASSERT_NO_FATAL_FAILURE(AnswerBox(damaged));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-after-damaged", kScreenTimeoutMs));
}

// A home such as /home/josé: code page 932 has no é, yet the program opens
// the file and titles its box with the path, which the screen shows as it
// really is.
TEST_F(DesktopEditor, OpensFromAFolderTheCodePageLacksAndTitlesTheBoxWithTheRealPath)
{
    const std::string folder = m_folder + "/ピクセル 絵 café";
    const std::string damaged = folder + "/damaged é.s";
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {Snapshot(&expected), HeadlessCommand(40011), HeadlessCall([&] {
                                                    std::string bytes = ReadBytes(m_headlessFolder + "/test.s");
                                                    ASSERT_EQ(349u, bytes.size());
                                                    bytes[100] = char(bytes[100] ^ 0x01);
                                                    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
                                                    ASSERT_TRUE(WriteBytes(damaged, bytes));
                                                }),
                                                HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-before-folder-outside-code-page", kScreenTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(OpenThroughChooser(damaged));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(damaged));
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-after-folder-outside-code-page", kScreenTimeoutMs));
}

TEST_P(DesktopEditorAtScale, ShowsTheMenuBarAboveTheClientArea)
{
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder, {Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-below-menu-bar", kScreenTimeoutMs));
    int left = 0;
    int top = 0;
    // ClientOrigin gives screen pixels, so the row `top - 1` is the one directly above the client
    // area at either scale.
    ASSERT_TRUE(m_session.ClientOrigin(&left, &top));
    TestImage screen;
    ASSERT_TRUE(m_session.Screen(&screen));
    // The menu bar is drawn by GTK's theme, light where the view is black:
    // the row above the client area is not the view's background.
    ASSERT_GT(top, 0);
    const int width = 640 * GetParam();
    // Counts the pixels whose low byte is above 0x80, which is enough to tell a light bar from
    // black. More than half the row must be light, over 320 of 640 pixels or over 640 of 1280,
    // which leaves room for darker pixels in the bar.
    int light = 0;
    for (int x = left; x < left + width; ++x)
        light += (screen.at(x, top - 1) & 0xFF) > 0x80 ? 1 : 0;
    EXPECT_GT(light, width / 2);
}

enum class CloseBy { AltF4, CloseBox, FileExit };

void PrintTo(CloseBy way, std::ostream* out)
{
    *out << (way == CloseBy::AltF4 ? "Alt+F4" : way == CloseBy::CloseBox ? "the close box" : "File > Exit");
}

// Adds nothing but the parameter, so each way of closing gets a fresh session and editor from
// DesktopEditor.
class DesktopClosing : public DesktopEditor, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(DesktopClosing, EndsTheEditorWithExitCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    switch (GetParam()) {
    case CloseBy::AltF4:
        // No window manager runs in this test to turn Alt+F4 into a close request, so the editor
        // has to act on the keys itself.
        ASSERT_TRUE(m_session.Keys("alt+F4"));
        break;
    case CloseBy::CloseBox:
        ASSERT_TRUE(m_session.CloseBox());
        break;
    case CloseBy::FileExit:
        ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("x"));
        break;
    }
    // The steps above merely ask the editor to close, so its exit is awaited for up to 5000 ms
    // before the status is compared.
    EXPECT_EQ(Exited(0), m_session.WaitForEditorExit(5000));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DesktopClosing,
                         ::testing::Values(CloseBy::AltF4, CloseBy::CloseBox, CloseBy::FileExit),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             switch (info.param) {
                             case CloseBy::AltF4:
                                 return "AltF4";
                             case CloseBy::CloseBox:
                                 return "CloseBox";
                             // The default gives the lambda a result on every path. A further way
                             // of closing needs its own case here, because GoogleTest refuses two
                             // parameters with the same name.
                             default:
                                 return "FileExit";
                             }
                         });

// Runs the four DesktopEditorAtScale tests at both scales, eight in all, on a screen of 1024 by
// 768 or 2048 by 1536 pixels.
INSTANTIATE_TEST_SUITE_P(Scales, DesktopEditorAtScale, DesktopScales(), DesktopScaleName);

// A plain TEST, because the fixture exists to provide the very display that must be absent here.
// The environment is put together as DesktopSession::Environment does it, but without adding
// DISPLAY.
TEST(DesktopWithoutDisplay, SaysOnOneLineThatNoDisplayCouldBeOpenedAndExitsWithZero)
{
    const std::string folder = MakeTestFolder("desktop-no-display");
    ASSERT_FALSE(folder.empty());
    PrivateHome home;
    ASSERT_TRUE(MakePrivateHome(folder, &home));
    std::vector<std::string> environment = InheritedEnvironment();
    const std::vector<std::string> homeVariables = HomeEnvironment(home);
    environment.insert(environment.end(), homeVariables.begin(), homeVariables.end());
    environment.push_back("LC_ALL=C");

    const ChildResult result = RunChild({PIXMORA_EDITOR}, environment, folder, 10000);
    EXPECT_EQ(Exited(0), result.status);
    EXPECT_NE(std::string::npos, result.errors.find("no display could be opened")) << result.errors;
    // Counting newlines holds the editor to one complete line: a further warning would make two,
    // and a message without its line end would make none.
    EXPECT_EQ(1, std::count(result.errors.begin(), result.errors.end(), '\n')) << result.errors;
    // The folder is removed only after success, so a failed run leaves its files for inspection.
    if (!HasFailure())
        std::filesystem::remove_all(folder);
}

}  // namespace
