// The fixture of the tests that drive the real editor, and the steps a user
// takes through its menu, file chooser and boxes.
#ifndef PIXMORA_TEST_DESKTOP_EDITOR_H
#define PIXMORA_TEST_DESKTOP_EDITOR_H

#include "desktop_session.h"

#include <gtest/gtest.h>

#include <string>

constexpr int kScreenTimeoutMs = 5000;
constexpr int kWindowTimeoutMs = 5000;

void Pause(int milliseconds);

// One folder per test holds the editor's working folder, the headless run's
// and the session's home; a failing test leaves it for a person to look
// into.
class DesktopEditor : public ::testing::Test {
protected:
    // The scale factor the session runs at.
    virtual int Scale() const { return 1; }
    // Whether the editor runs on Wayland under weston instead of on X.
    virtual bool OnWeston() const { return false; }
    void SetUp() override;
    void TearDown() override;

    void StartEditor();
    // Opens the File menu by Alt+F and waits until it shows.
    void OpenFileMenu();
    // Chooses a File menu item by its mnemonic, as a user does with Alt+F.
    void ChooseFromFileMenu(const std::string& mnemonic);
    // Chooses File > Open and waits for the file chooser, which gets the
    // keyboard.
    void ShowChooser(WindowId* chooser);
    // Types `path` into the chooser's location entry, which Ctrl+L opens,
    // and presses Return.
    void EnterInChooser(WindowId chooser, const std::string& path);
    // Opens `path` through File > Open and waits for the chooser to close.
    void OpenThroughChooser(const std::string& path);
    // Presses OK in the box titled `caption`.
    void AnswerBox(const std::string& caption);

    std::string m_root;
    std::string m_folder;
    std::string m_headlessFolder;
    DesktopSession m_session;
};

// The fixture of the cases that run at every whole scale users have: 1, and
// 2 as GNOME sets on a HiDPI laptop.
class DesktopEditorAtScale : public DesktopEditor, public ::testing::WithParamInterface<int> {
protected:
    int Scale() const override { return GetParam(); }
};

inline auto DesktopScales()
{
    return ::testing::Values(1, 2);
}

// "Scale1", "Scale2": the case names of DesktopScales().
std::string DesktopScaleName(const ::testing::TestParamInfo<int>& info);

#endif
