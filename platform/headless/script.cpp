// The test's script of user actions. Each time the program waits for input
// the next step is reported to core as a real backend reports the user's
// action, and core makes the messages.
#include "headless.h"
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

std::deque<HeadlessStep> g_script;

HWND TargetWindow()
{
    HWND window = HeadlessMainWindow();
    if (!window)
        HeadlessBroken("a user action came with no window to receive it");
    return window;
}

void ChooseCommand(HWND window, UINT id)
{
    const std::vector<HostMenuItem>* menu = HeadlessWindowMenu(window);
    if (!menu || CoreFindMenuCommand(*menu, id) == CoreMenuCommand::Missing)
        HeadlessBroken("the script chose a command that the window's menu does not have");
    CoreMenuChosen(window, id);
}

// Both halves of a press go into the queue at once, so the program sees the
// release before the next step, as it would see a quick click.
void Press(HostButton button, const HeadlessStep& step)
{
    const HWND window = TargetWindow();
    CoreButton(window, button, true, step.x, step.y, step.held);
    CoreButton(window, button, false, step.x, step.y, step.held);
}

void PressKey(const HeadlessStep& step)
{
    const HWND window = TargetWindow();
    const unsigned held = step.alt ? unsigned(kHostHeldAlt) : 0u;
    for (int i = 0; i <= step.repeats; ++i)
        CoreKey(window, step.virtualKey, true, held);
    CoreKey(window, step.virtualKey, false, held);
}

void Run(const HeadlessStep& step)
{
    switch (step.kind) {
    case HeadlessStep::LeftPress:
        Press(HostButton::Left, step);
        break;
    case HeadlessStep::RightPress:
        Press(HostButton::Right, step);
        break;
    case HeadlessStep::Key:
        PressKey(step);
        break;
    case HeadlessStep::Command:
        ChooseCommand(TargetWindow(), step.id);
        break;
    case HeadlessStep::CloseBox:
        CoreCloseBox(TargetWindow());
        break;
    case HeadlessStep::SysCommand:
        CoreWindowMenuChosen(TargetWindow(), step.id);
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

HeadlessStep PressStep(HeadlessStep::Kind kind, int x, int y, unsigned held)
{
    HeadlessStep step = StepOf(kind);
    step.x = x;
    step.y = y;
    step.held = held;
    return step;
}

}  // namespace

HeadlessStep HeadlessLeftPress(int x, int y, unsigned held)
{
    return PressStep(HeadlessStep::LeftPress, x, y, held);
}

HeadlessStep HeadlessRightPress(int x, int y, unsigned held)
{
    return PressStep(HeadlessStep::RightPress, x, y, held);
}

HeadlessStep HeadlessKey(UINT virtualKey, bool alt, int repeats)
{
    HeadlessStep step = StepOf(HeadlessStep::Key);
    step.virtualKey = virtualKey;
    step.alt = alt;
    step.repeats = repeats;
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
