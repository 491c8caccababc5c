// What a paint sends to the screen: only what changed, and never so little
// that the screen keeps a stale pixel. The screen is modelled by copying
// each presented rectangle out of the client image as the backend is told
// of it; after every step the model must equal the client image.
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The screen as the presents have left it. A window that is resized keeps
// its top-left pixels; what is new starts unknown (0xFF000000, no client
// pixel's value) until a present covers it.
struct ScreenModel {
    TestImage screen;

    // The window now covers `width` by `height` pixels of the model.
    void Fit(int width, int height)
    {
        if (width == screen.width && height == screen.height)
            return;
        TestImage resized(width, height, 0xFF000000u);
        for (int y = 0; y < std::min(screen.height, height); ++y)
            for (int x = 0; x < std::min(screen.width, width); ++x)
                resized.at(x, y) = screen.at(x, y);
        screen = resized;
    }

    void Present(HWND window, const RECT& r)
    {
        const HeadlessImage client = HeadlessClientImage(window);
        Fit(client.width, client.height);
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, client.height); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, client.width); ++x)
                screen.at(x, y) = client.pixels[size_t(y) * client.width + x];
    }
};

struct Action {
    const char* name;
    std::function<HeadlessStep()> step;
};

TEST(Present, EveryChangeReachesTheScreenModelAndNothingStaleIsLeft)
{
    ScreenModel model;
    std::vector<RECT> presented;
    HeadlessWatchPresent([&](HWND window, const RECT& r) {
        presented.push_back(r);
        model.Present(window, r);
    });
    const Action actions[] = {
        {"next colour", [] { return HeadlessRightPress(400, 400); }},
        {"paint", [] { return HeadlessLeftPress(CellX(3), CellY(4)); }},
        {"paint far corner", [] { return HeadlessLeftPress(CellX(15), CellY(15)); }},
        {"next colour again", [] { return HeadlessRightPress(400, 400); }},
        {"paint first cell", [] { return HeadlessLeftPress(CellX(0), CellY(0)); }},
        {"next palette", [] { return HeadlessKey(VK_UP); }},
        {"maximize", [] { return HeadlessSysCommand(SC_MAXIMIZE); }},
        {"paint maximized", [] { return HeadlessLeftPress(CellX(8), CellY(8)); }},
        {"restore", [] { return HeadlessSysCommand(SC_RESTORE); }},
        {"previous palette", [] { return HeadlessKey(VK_DOWN); }},
        {"new", [] { return HeadlessCommand(40003); }},
    };
    std::vector<HeadlessStep> script;
    std::vector<std::string> failures;
    auto check = [&](const std::string& after) {
        return HeadlessCall([&, after] {
            const TestImage client = ClientImage();
            model.Fit(client.width, client.height);
            if (!ImagesEqual(client, model.screen, "present-" + after))
                failures.push_back(after);
        });
    };
    script.push_back(check("start"));
    for (const Action& action : actions) {
        script.push_back(action.step());
        script.push_back(check(action.name));
    }
    script.push_back(HeadlessCloseBox());
    RunProgram(script);
    HeadlessWatchPresent(nullptr);
    EXPECT_TRUE(failures.empty()) << "stale pixels after: " << failures.front();
    EXPECT_FALSE(presented.empty());
}

// A painted cell is the only change, so the cell's 15 by 15 pixels are all
// that is sent.
TEST(Present, APressSendsOnlyThePaintedCell)
{
    std::vector<RECT> presented;
    RunProgram({
        HeadlessRightPress(400, 400),
        HeadlessCall([&] {
            HeadlessWatchPresent([&](HWND, const RECT& r) { presented.push_back(r); });
        }),
        HeadlessLeftPress(CellX(6), CellY(2)),
        HeadlessCall([] { HeadlessWatchPresent(nullptr); }),
        HeadlessCloseBox(),
    });
    ASSERT_EQ(1u, presented.size());
    EXPECT_EQ(51 + 16 * 6, presented[0].left);
    EXPECT_EQ(51 + 16 * 2, presented[0].top);
    EXPECT_EQ(66 + 16 * 6, presented[0].right);
    EXPECT_EQ(66 + 16 * 2, presented[0].bottom);
}

// Pressing a cell that already holds the current colour changes no pixel.
TEST(Present, ARefreshThatChangesNothingSendsNothing)
{
    std::vector<RECT> presented;
    RunProgram({
        HeadlessRightPress(400, 400),
        HeadlessLeftPress(CellX(6), CellY(2)),
        HeadlessCall([&] {
            HeadlessWatchPresent([&](HWND, const RECT& r) { presented.push_back(r); });
        }),
        HeadlessRightPress(400, 400),
        HeadlessRightPress(400, 400),
        HeadlessRightPress(400, 400),
        HeadlessRightPress(400, 400),
        HeadlessRightPress(400, 400),
        HeadlessCall([&] { presented.clear(); }),
        // Colour 0 again after six right presses in a palette of six: the
        // frame is back where it was and nothing else moved.
        HeadlessLeftPress(CellX(10), CellY(10)),
        HeadlessCall([] { HeadlessWatchPresent(nullptr); }),
        HeadlessCloseBox(),
    });
    EXPECT_TRUE(presented.empty());
}

}  // namespace
