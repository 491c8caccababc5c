#include "program_run.h"

#include "core/module.h"
#include "display/dib_surface.h"

#include <gtest/gtest.h>

int RunProgram(std::vector<HeadlessStep> script)
{
    HeadlessSetScript(std::move(script));
    static char commandLine[] = "";
    return WinMain(CoreModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
}

TestImage SurfaceImage()
{
    if (!g_surface || !g_surface->m_pixels) {
        ADD_FAILURE() << "no surface";
        return TestImage();
    }
    return ImageFromDib24(g_surface->m_pixels, g_surface->m_description.bmWidth, g_surface->m_description.bmHeight);
}

TestImage ClientImage()
{
    const HeadlessImage client = HeadlessClientImage(HeadlessMainWindow());
    TestImage image(client.width, client.height);
    image.pixels = client.pixels;
    return image;
}

TestImage Crop(const TestImage& image, int width, int height)
{
    TestImage part(width, height);
    for (int y = 0; y < height && y < image.height; ++y) {
        for (int x = 0; x < width && x < image.width; ++x)
            part.at(x, y) = image.at(x, y);
    }
    return part;
}

int CellX(int column)
{
    return 58 + 16 * column;
}

int CellY(int row)
{
    return 58 + 16 * row;
}
