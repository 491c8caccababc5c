#include "desktop_editor.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void DesktopEditor::SetUp()
{
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_root = MakeTestFolder("desktop-" + name);
    ASSERT_FALSE(m_root.empty());
    m_folder = m_root + "/editor";
    m_headlessFolder = m_root + "/headless";
    ASSERT_EQ(0, mkdir(m_folder.c_str(), 0755));
    ASSERT_EQ(0, mkdir(m_headlessFolder.c_str(), 0755));
    m_session.SetScale(Scale());
    if (OnWeston())
        m_session.UseWeston();
    ASSERT_TRUE(m_session.Start(m_root)) << "Xvfb or weston did not start: run tools/install-deps.sh";
}

// googletest calls this even when SetUp failed, so the session may not have started. The session
// ends before its folder goes, and after a failure the folder stays for inspection.
void DesktopEditor::TearDown()
{
    m_session.End();
    if (!HasFailure())
        std::filesystem::remove_all(m_root);
}

void DesktopEditor::StartEditor()
{
    ASSERT_TRUE(m_session.StartEditor(m_folder)) << "the editor's window did not appear";
    ASSERT_TRUE(m_session.Focus(m_session.MainWindow()));
}

void DesktopEditor::OpenFileMenu()
{
    ASSERT_TRUE(m_session.Focus(m_session.MainWindow()));
    if (!m_session.OnWeston()) {
        ASSERT_TRUE(m_session.Keys("alt+f"));
        ASSERT_TRUE(m_session.WaitForMenu(kWindowTimeoutMs)) << "the File menu did not open";
        return;
    }
    // The compositor lets a menu open only for the latest press, so keys
    // let go before the editor has taken them, as xdotool's are when the
    // machine is busy, leave it closed; they are held until it shows, as a
    // person holds them.
    ASSERT_TRUE(m_session.Xdotool({"keydown", "alt", "keydown", "f"}));
    const bool shown = m_session.WaitForMenu(kWindowTimeoutMs);
    ASSERT_TRUE(m_session.Xdotool({"keyup", "f", "keyup", "alt"}));
    ASSERT_TRUE(shown) << "the File menu did not open";
}

void DesktopEditor::ChooseFromFileMenu(const std::string& mnemonic)
{
    ASSERT_NO_FATAL_FAILURE(OpenFileMenu());
    // The menu takes the item's key once it shows.
    ASSERT_TRUE(m_session.Keys(mnemonic));
}

void DesktopEditor::ShowChooser(WindowId* chooser)
{
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("o"));
    *chooser = m_session.WaitForWindow("開く", kWindowTimeoutMs);
    // WaitForWindow gives 0 when no such window came in time.
    ASSERT_NE(0u, *chooser) << "the file chooser did not appear";
    ASSERT_TRUE(m_session.Focus(*chooser));
}

void DesktopEditor::EnterInChooser(WindowId chooser, const std::string& path)
{
    ASSERT_TRUE(m_session.Focus(chooser));
    // X delivers the keys in order, so the path reaches the location entry
    // that Ctrl+L opens; Ctrl+L also selects what the entry held, which the
    // path then replaces.
    ASSERT_TRUE(m_session.Keys("ctrl+l"));
    ASSERT_TRUE(m_session.Type(path));
    ASSERT_TRUE(m_session.Keys("Return"));
}

void DesktopEditor::OpenThroughChooser(const std::string& path)
{
    WindowId chooser = 0;
    ASSERT_NO_FATAL_FAILURE(ShowChooser(&chooser));
    ASSERT_NO_FATAL_FAILURE(EnterInChooser(chooser, path));
    ASSERT_TRUE(m_session.WaitForNoWindow("開く", kWindowTimeoutMs)) << "the file chooser did not close";
}

// Return presses the box's default button. Waiting until the box is gone keeps later keys from
// landing in it.
void DesktopEditor::AnswerBox(const std::string& caption)
{
    const WindowId box = m_session.WaitForWindow(caption, kWindowTimeoutMs);
    ASSERT_NE(0u, box) << "no box titled " << caption;
    ASSERT_TRUE(m_session.Focus(box));
    ASSERT_TRUE(m_session.Keys("Return"));
    ASSERT_TRUE(m_session.WaitForNoWindow(caption, kWindowTimeoutMs)) << "the box did not close";
}

// Names the case after its scale instead of its index: 2 gives "Scale2".
std::string DesktopScaleName(const ::testing::TestParamInfo<int>& info)
{
    return "Scale" + std::to_string(info.param);
}
