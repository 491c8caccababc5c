// The expected side of the web page's tests: the real WinMain run on the
// headless backend with the user's actions given on the command line, its
// client image written after the actions that ask for it.
//
//     web_headless_views FOLDER STEP...
//
// Runs in FOLDER, so File > Save writes FOLDER/test.s. Steps:
//     left:X,Y  right:X,Y   a press at the client point; one second after the
//                           last unless `quick` comes first (then 100 ms)
//     key:VK                Up is key:38, Down key:40
//     command:ID            a menu command
//     open:PATH  cancel     File > Open, answered with PATH or cancelled
//     snap:NAME             writes FOLDER/NAME.ppm, the client image as a
//                           binary PPM
// The window is closed after the last step. Each message box is printed on
// standard output as one line: caption, a tab, text, in code page 932.
#include "headless.h"
#include "headless_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WritePpm(const std::string& path)
{
    const HeadlessImage image = HeadlessClientImage(HeadlessMainWindow());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    for (uint32_t pixel : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

[[noreturn]] void Usage(const std::string& step)
{
    std::fprintf(stderr, "web_headless_views: cannot read the step \"%s\"\n", step.c_str());
    std::exit(2);
}

bool Point(const std::string& text, int* x, int* y)
{
    return std::sscanf(text.c_str(), "%d,%d", x, y) == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_headless_views FOLDER STEP...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<HeadlessStep> steps;
    DWORD ticks = 10000;
    bool quick = false;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t colon = step.find(':');
        const std::string kind = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        int x = 0;
        int y = 0;
        if (kind == "quick") {
            quick = true;
        } else if (kind == "left" || kind == "right") {
            if (!Point(value, &x, &y))
                Usage(step);
            ticks += quick ? 100 : 1000;
            quick = false;
            steps.push_back(At(ticks));
            steps.push_back(kind == "left" ? HeadlessLeftPress(x, y) : HeadlessRightPress(x, y));
        } else if (kind == "key") {
            steps.push_back(HeadlessKey(UINT(std::strtoul(value.c_str(), nullptr, 0))));
        } else if (kind == "command") {
            steps.push_back(HeadlessCommand(UINT(std::strtoul(value.c_str(), nullptr, 0))));
        } else if (kind == "open") {
            HeadlessAnswerOpenDialog(value);
            steps.push_back(HeadlessCommand(40004));
        } else if (kind == "cancel") {
            HeadlessCancelOpenDialog();
            steps.push_back(HeadlessCommand(40004));
        } else if (kind == "snap") {
            const std::string path = folder + "/" + value + ".ppm";
            steps.push_back(HeadlessCall([path] {
                if (!WritePpm(path))
                    HeadlessBroken("a view could not be written");
            }));
        } else {
            Usage(step);
        }
    }
    steps.push_back(HeadlessCloseBox());
    const int exitCode = RunHeadless(folder, std::move(steps));
    for (const HeadlessBox& box : HeadlessBoxes())
        std::printf("%s\t%s\n", box.caption.c_str(), box.text.c_str());
    return exitCode;
}
