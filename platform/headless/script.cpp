// The test's script of user actions. Each time the program waits for input
// the next step turns into the messages a real user's action would post.
#include "headless.h"
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

std::deque<HeadlessStep> g_script;

// Bits of a key message's lParam besides the repeat count of 1.
const LPARAM kAltDown = LPARAM(1) << 29;
const LPARAM kWasDown = LPARAM(1) << 30;

HWND TargetWindow()
{
    HWND window = HeadlessMainWindow();
    if (!window)
        HeadlessBroken("a user action came with no window to receive it");
    return window;
}

enum class ItemState { Missing, Grayed, Enabled };

// Walks one level of a menu laid out as a resource lays it out, from `i`;
// returns the index after the level. An item is enabled only when it and
// every popup above it are.
int WalkMenuLevel(const HostMenu& menu, int i, bool pathEnabled, UINT id, ItemState* state)
{
    while (i < menu.count) {
        const HostMenuItem& item = menu.items[i++];
        const bool enabled = pathEnabled && !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.flags & MF_POPUP)
            i = WalkMenuLevel(menu, i, enabled, id, state);
        else if (!(item.flags & MF_SEPARATOR) && item.id == id && *state == ItemState::Missing)
            *state = enabled ? ItemState::Enabled : ItemState::Grayed;
        if (item.flags & MF_END)
            break;
    }
    return i;
}

void ChooseCommand(HWND window, UINT id)
{
    const HostMenu* menu = HeadlessWindowMenu(window);
    ItemState state = ItemState::Missing;
    if (menu)
        WalkMenuLevel(*menu, 0, true, id, &state);
    if (state == ItemState::Missing)
        HeadlessBroken("the script chose a command that the window's menu does not have");
    // A grayed item cannot be chosen: the click does nothing.
    if (state == ItemState::Enabled)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void Press(UINT message, UINT button, const HeadlessStep& step)
{
    PostMessageA(TargetWindow(), message, button | step.modifiers, MAKELPARAM(step.x, step.y));
}

void PressKey(const HeadlessStep& step)
{
    LPARAM lParam = 1;
    if (step.alt)
        lParam |= kAltDown;
    if (step.repeat)
        lParam |= kWasDown;
    PostMessageA(TargetWindow(), step.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, step.virtualKey, lParam);
}

void Run(const HeadlessStep& step)
{
    switch (step.kind) {
    case HeadlessStep::LeftPress:
        Press(WM_LBUTTONDOWN, MK_LBUTTON, step);
        break;
    case HeadlessStep::RightPress:
        Press(WM_RBUTTONDOWN, MK_RBUTTON, step);
        break;
    case HeadlessStep::Key:
        PressKey(step);
        break;
    case HeadlessStep::Command:
        ChooseCommand(TargetWindow(), step.id);
        break;
    case HeadlessStep::CloseBox:
        PostMessageA(TargetWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case HeadlessStep::SysCommand:
        PostMessageA(TargetWindow(), WM_SYSCOMMAND, step.id, 0);
        break;
    case HeadlessStep::DestroyedOutside:
        CoreWindowDestroyed(TargetWindow());
        break;
    case HeadlessStep::Call:
        if (step.call)
            step.call();
        break;
    }
}

HeadlessStep StepOf(HeadlessStep::Kind kind)
{
    HeadlessStep step;
    step.kind = kind;
    return step;
}

HeadlessStep PressStep(HeadlessStep::Kind kind, int x, int y, UINT modifiers)
{
    HeadlessStep step = StepOf(kind);
    step.x = x;
    step.y = y;
    step.modifiers = modifiers;
    return step;
}

}  // namespace

HeadlessStep HeadlessLeftPress(int x, int y, UINT modifiers)
{
    return PressStep(HeadlessStep::LeftPress, x, y, modifiers);
}

HeadlessStep HeadlessRightPress(int x, int y, UINT modifiers)
{
    return PressStep(HeadlessStep::RightPress, x, y, modifiers);
}

HeadlessStep HeadlessKey(UINT virtualKey, bool alt, bool repeat)
{
    HeadlessStep step = StepOf(HeadlessStep::Key);
    step.virtualKey = virtualKey;
    step.alt = alt;
    step.repeat = repeat;
    return step;
}

HeadlessStep HeadlessCommand(UINT id)
{
    HeadlessStep step = StepOf(HeadlessStep::Command);
    step.id = id;
    return step;
}

HeadlessStep HeadlessCloseBox()
{
    return StepOf(HeadlessStep::CloseBox);
}

HeadlessStep HeadlessSysCommand(UINT command)
{
    HeadlessStep step = StepOf(HeadlessStep::SysCommand);
    step.id = command;
    return step;
}

HeadlessStep HeadlessDestroyedOutside()
{
    return StepOf(HeadlessStep::DestroyedOutside);
}

HeadlessStep HeadlessCall(std::function<void()> call)
{
    HeadlessStep step = StepOf(HeadlessStep::Call);
    step.call = std::move(call);
    return step;
}

void HeadlessBroken(const char* why)
{
    std::fprintf(stderr, "headless: %s\n", why);
    std::fflush(stderr);
    std::abort();
}

void HeadlessSetScript(std::vector<HeadlessStep> steps)
{
    g_script.assign(steps.begin(), steps.end());
}

void HostWaitForInput()
{
    if (g_script.empty())
        HeadlessBroken("the script ran out while the program waits for input");
    // The step leaves the script before it runs, so a Call step may extend
    // the script itself.
    const HeadlessStep step = g_script.front();
    g_script.pop_front();
    Run(step);
}
