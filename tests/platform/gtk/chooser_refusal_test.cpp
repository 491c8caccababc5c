// The file chooser refuses a name that is not a file there, as the system's
// open dialog does for a program that asks for existing files: it stays
// open, says why inside itself, and the program never hears of the name. (A
// name the program's code page cannot carry is refused too once core has no
// stand-in left for it, which no desktop session gets near; core's tests
// run out of stand-ins.)
#include "desktop_editor.h"
#include "headless_run.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>

namespace {

// The chooser's top left corner, where its places list begins and where a
// refusal appears above it; no text cursor blinks there.
bool ChooserCorner(DesktopSession& session, WindowId chooser, TestImage* corner)
{
    ScreenRect rect;
    TestImage screen;
    if (!session.X().Rectangle(chooser, &rect) || !session.Screen(&screen))
        return false;
    const int width = 150;
    const int height = 40;
    if (rect.x < 0 || rect.y < 0 || rect.x + width > screen.width || rect.y + height > screen.height)
        return false;
    *corner = TestImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            corner->at(x, y) = screen.at(rect.x + x, rect.y + y);
    }
    return true;
}

// The corner once the chooser has settled: placed, drawn, and the same in
// two captures in a row, so that what changes later is the refusal.
bool SettledChooserCorner(DesktopSession& session, WindowId chooser, TestImage* corner)
{
    TestImage previous;
    bool havePrevious = false;
    for (int waited = 0; waited < kScreenTimeoutMs; waited += 50) {
        TestImage now;
        if (ChooserCorner(session, chooser, &now)) {
            if (havePrevious && now.pixels == previous.pixels) {
                *corner = now;
                return true;
            }
            previous = now;
            havePrevious = true;
        }
        Pause(50);
    }
    return false;
}

// A name the chooser must refuse, relative to the editor's folder, and what
// is there under it.
enum class Entry { Nothing, Picture, Pipe };

struct RefusedName {
    const char* name;
    const char* path;
    Entry entry;
    HostRefusal refusal;
};

void PrintTo(const RefusedName& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopChooserRefusal : public DesktopEditor, public ::testing::WithParamInterface<RefusedName> {
protected:
    // Makes what the case has at `path`, folders included.
    void MakeEntry(const std::string& path, const std::string& picture)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (GetParam().entry == Entry::Picture) {
            ASSERT_TRUE(WriteBytes(path, ReadBytes(picture)));
        }
        if (GetParam().entry == Entry::Pipe) {
            ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
        }
    }
};

TEST_P(DesktopChooserRefusal, RefusesTheNameInItselfAndOpensTheNextName)
{
    const std::string picture = m_folder + "/picture.s";
    const std::string refused = m_folder + "/" + GetParam().path;
    // The picture is one the program saved, with the current colour moved on
    // once, as the editor's will be. The headless dialog refuses the name
    // too and takes the next.
    std::vector<TestImage> expected;
    ASSERT_EQ(0, RunHeadless(m_headlessFolder,
                             {HeadlessRightPress(400, 400), HeadlessLeftPress(CellX(4), CellY(6)),
                              HeadlessCommand(40011), HeadlessCall([&] {
                                  ASSERT_TRUE(WriteBytes(picture, ReadBytes(m_headlessFolder + "/test.s")));
                                  ASSERT_NO_FATAL_FAILURE(MakeEntry(refused, picture));
                              }),
                              HeadlessCommand(40003), HeadlessCall([&] {
                                  HeadlessAnswerOpenDialog(refused);
                                  HeadlessAnswerOpenDialog(picture);
                              }),
                              HeadlessCommand(40004), Snapshot(&expected), HeadlessCloseBox()}));
    ASSERT_EQ(1u, expected.size());
    ASSERT_FALSE(HeadlessOpenDialogs().empty());
    ASSERT_EQ(1u, HeadlessOpenDialogs().back().refused.size());
    EXPECT_EQ(GetParam().refusal, HeadlessOpenDialogs().back().refused[0].reason);

    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_TRUE(m_session.Click(400, 400, 3));
    WindowId chooser = 0;
    ASSERT_NO_FATAL_FAILURE(ShowChooser(&chooser));
    TestImage before;
    ASSERT_TRUE(SettledChooserCorner(m_session, chooser, &before)) << "the chooser never settled on the screen";
    ASSERT_NO_FATAL_FAILURE(EnterInChooser(chooser, refused));
    // The refusal shows in the chooser, which is still there, and no box of
    // the program's own follows.
    TestImage after;
    bool changed = false;
    for (int waited = 0; !changed && waited < kScreenTimeoutMs; waited += 50) {
        changed = ChooserCorner(m_session, chooser, &after) && after.pixels != before.pixels;
        if (!changed)
            Pause(50);
    }
    EXPECT_TRUE(changed) << "the chooser showed nothing about the name";
    EXPECT_FALSE(m_session.X().WindowsTitled("開く").empty()) << "the chooser closed on the name";

    ASSERT_NO_FATAL_FAILURE(EnterInChooser(chooser, picture));
    ASSERT_TRUE(m_session.WaitForNoWindow("開く", kWindowTimeoutMs)) << "the file chooser did not close";
    EXPECT_TRUE(m_session.ClientAreaBecomes(expected[0], "desktop-open-after-refusal", kScreenTimeoutMs));
    EXPECT_TRUE(m_session.WaitForNoWindow(picture, 0)) << "the program did not open the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Names, DesktopChooserRefusal,
    ::testing::Values(RefusedName{"MissingFile", "missing.s", Entry::Nothing, HostRefusal::NoFile},
                      // Code page 932 has no é: the name is missing all the same.
                      RefusedName{"MissingFileInAFolderOutsideTheCodePage", "caf\xC3\xA9/missing.s", Entry::Nothing,
                                  HostRefusal::NoFile},
                      RefusedName{"NamedPipe", "pipe.s", Entry::Pipe, HostRefusal::NoFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
