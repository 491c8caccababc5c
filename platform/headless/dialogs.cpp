// The open dialog and message boxes of the headless backend: the dialog is
// answered from the test's queue of answers, and every box is recorded and
// answered with OK at once.
#include "headless.h"
#include "host.h"

#include <deque>

namespace {

struct DialogAnswer {
    bool chosen;
    std::string pathUtf8;
    std::function<void()> taken;
};

// Answers for the coming open dialogs, first one first.
std::deque<DialogAnswer> g_dialogAnswers;
// Every open dialog and every message box shown so far.
std::vector<HeadlessOpenDialog> g_dialogs;
std::vector<HeadlessBox> g_boxes;

}  // namespace

void HeadlessAnswerOpenDialog(const std::string& pathUtf8, std::function<void()> taken)
{
    g_dialogAnswers.push_back({true, pathUtf8, std::move(taken)});
}

void HeadlessCancelOpenDialog()
{
    g_dialogAnswers.push_back({false, std::string(), {}});
}

const std::vector<HeadlessOpenDialog>& HeadlessOpenDialogs()
{
    return g_dialogs;
}

const std::vector<HeadlessBox>& HeadlessBoxes()
{
    return g_boxes;
}

bool HostOpenFileDialog(HWND owner, const HostFileFilter* filters, int count, const HostOpenRules* rules,
                        std::string* pathUtf8)
{
    HeadlessOpenDialog shown = {owner, {}, {}};
    for (int i = 0; i < count; ++i) {
        shown.filter.push_back(filters[i].description);
        shown.filter.push_back(filters[i].pattern);
    }
    g_dialogs.push_back(shown);
    const size_t index = g_dialogs.size() - 1;

    for (;;) {
        // A dialog nobody answers would wait for ever on a real desktop;
        // here it is a broken test, said as loudly as a script that runs out.
        if (g_dialogAnswers.empty())
            HeadlessBroken(g_dialogs[index].refused.empty()
                               ? "an open dialog was shown with no answer queued"
                               : "an open dialog refused a name and has no other answer queued");
        const DialogAnswer answer = g_dialogAnswers.front();
        g_dialogAnswers.pop_front();
        if (!answer.chosen)
            return false;
        const HostRefusal refusal = CoreOpenDialogRefusal(rules, answer.pathUtf8.c_str());
        if (refusal != HostRefusal::None) {
            g_dialogs[index].refused.push_back({answer.pathUtf8, refusal});
            continue;
        }
        if (answer.taken)
            answer.taken();
        *pathUtf8 = answer.pathUtf8;
        return true;
    }
}

int HostMessageBox(HWND owner, const char* text, const char* caption, HostBoxKind kind)
{
    g_boxes.push_back({owner, text ? text : "", caption ? caption : "", kind});
    return IDOK;
}
