// Windows found by their titles in any locale, and X errors that fail a test
// instead of ending its process.
#include "desktop_session.h"
#include "x_connection.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Gives each test a folder and a desktop session of its own, so a test may kill its server without
// harming the next.
class XConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = MakeTestFolder(std::string("x-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_FALSE(m_root.empty());
        // A fatal failure here skips the test's body, but TearDown still runs and ends whatever
        // was started.
        ASSERT_TRUE(m_session.Start(m_root)) << "Xvfb did not start";
    }

    void TearDown() override
    {
        // Ended before the folder is removed, as the session was started on that folder. A failed
        // test leaves its folder behind to be looked at.
        m_session.End();
        if (!HasFailure())
            std::filesystem::remove_all(m_root);
    }

    XConnection& X() { return m_session.X(); }

    // Writes raw bytes under any type, so a case can pair a property with an encoding of its
    // choice. The XSync makes an X error surface here, and not in a later call.
    void SetText(WindowId window, const char* property, const char* type, const std::string& bytes)
    {
        Display* display = X().Handle();
        XChangeProperty(display, window, XInternAtom(display, property, False), XInternAtom(display, type, False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        XSync(display, False);
    }

    std::string m_root;
    DesktopSession m_session;
};

struct TitleCase {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::string netWmName;  // none when empty
    const char* wmNameType;  // none when null
    std::string wmName;
    std::string title;  // as read, in UTF-8
};

void PrintTo(const TitleCase& c, std::ostream* out)
{
    *out << c.name;
}

class XTitles : public XConnectionTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(XTitles, AreReadFromTheWindowsPropertiesThemselves)
{
    const WindowId window = X().MakeWindow();
    ASSERT_NE(0u, window);
    if (!GetParam().netWmName.empty())
        SetText(window, "_NET_WM_NAME", "UTF8_STRING", GetParam().netWmName);
    if (GetParam().wmNameType)
        SetText(window, "WM_NAME", GetParam().wmNameType, GetParam().wmName);
    EXPECT_EQ(GetParam().title, X().Title(window));
    // An empty title would also match other untitled windows, so the search is tried only with a
    // real one.
    if (!GetParam().title.empty()) {
        EXPECT_EQ(std::vector<WindowId>{window}, X().WindowsTitled(GetParam().title));
    }
}

// The rows follow the order in which Title tries the properties. "Caf\xE9" as STRING takes the
// Latin-1 path, where 0xE9 becomes 0xC3 0xA9; the row with escapes is turned down for its 0x1B
// byte and ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Properties, XTitles,
    ::testing::Values(
        // What GTK gives a Japanese title in the POSIX locale.
        TitleCase{"JapaneseInNetWmNameAlone", "セーブ完了", nullptr, "", "セーブ完了"},
        TitleCase{"NetWmNameBeforeWmName", "開く", "STRING", "Open", "開く"},
        TitleCase{"Latin1WmName", "", "STRING", "Caf\xE9", "Café"},
        TitleCase{"Utf8WmName", "", "UTF8_STRING", "開く", "開く"},
        TitleCase{"CompoundTextWmNameWithoutEscapes", "", "COMPOUND_TEXT", "Pixmora", "Pixmora"},
        // Compound text that switches character sets cannot be read without
        // a locale that holds them.
        TitleCase{"CompoundTextWmNameWithEscapes", "", "COMPOUND_TEXT", "\x1B$)B\xA5\xBB", ""},
        TitleCase{"NoTitle", "", nullptr, "", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST_F(XConnectionTest, FindsTitledWindowsOnlyWhileTheyAreViewable)
{
    const WindowId frame = X().MakeWindow();
    ASSERT_NE(0u, frame);
    Display* display = X().Handle();
    const Window inner = XCreateSimpleWindow(display, frame, 0, 0, 16, 16, 0, 0, 0);
    SetText(inner, "_NET_WM_NAME", "UTF8_STRING", "開く");
    XSync(display, False);
    // Not mapped yet, so the walk passes it over although its title is set.
    EXPECT_TRUE(X().WindowsTitled("開く").empty());

    // A window inside another, as a window manager's frame holds one.
    XMapWindow(display, inner);
    XSync(display, False);
    EXPECT_EQ(std::vector<WindowId>{inner}, X().WindowsTitled("開く"));

    // The inner window stays mapped but is no longer viewable, because an ancestor is unmapped;
    // the walk already stops at the frame.
    XUnmapWindow(display, frame);
    XSync(display, False);
    EXPECT_TRUE(X().WindowsTitled("開く").empty());
}

TEST_F(XConnectionTest, FailsTheTestAtAnXErrorAndLetsItGoOn)
{
    ScreenRect rect;
    // An id that no client was given.
    const WindowId missing = 0x7FFFFF0;
    // Exactly one failure is expected: once XGetGeometry has failed, Rectangle does not go on to
    // XTranslateCoordinates, which would report a second.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(X().Rectangle(missing, &rect)), "BadDrawable");
    // Shows that the same connection still answers after the error.
    ASSERT_TRUE(X().Rectangle(X().Root(), &rect));
    EXPECT_EQ(1024, rect.width);
}

TEST_F(XConnectionTest, FailsTheTestWhenTheServerGoesAndLetsItGoOn)
{
    // Taken while the server lives, because Root() is 0 once the loss is known and Rectangle would
    // then return early without reporting anything.
    const WindowId root = X().Root();
    ASSERT_NE(0u, root);
    ASSERT_FALSE(m_session.Pids().empty());
    kill(m_session.Pids()[0], SIGKILL);
    ScreenRect rect;
    // The kill goes unnoticed until this call sends a request; the exit handler then reports the
    // loss and sets the flag that Root() checks.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(X().Rectangle(root, &rect)), "connection to the X server was lost");
    // Every later call fails at once.
    EXPECT_EQ(0u, X().Root());
    EXPECT_TRUE(X().WindowsTitled("Pixmora").empty());
}

}  // namespace
