// Hands arbitrary bytes to the picture loader through a real file, as File >
// Open would: the loader must never crash, leak or read out of bounds;
// whatever it accepts must leave the palette count within the palette, and
// must come back unchanged when saved and opened again.
#include "files/picture_file.h"
#include "headless.h"
#include "picture/picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A folder of its own for the run, where each input is written and where
// an accepted picture is saved again.
static const std::string& Folder();

static void RemoveFolder()
{
    unlink((Folder() + "/input.s").c_str());
    unlink((Folder() + "/saved.s").c_str());
    rmdir(Folder().c_str());
}

static const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/pixmora-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(pattern);
    }();
    static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
    (void)removedAtExit;
    return folder;
}

static const std::string& InputPath()
{
    static const std::string path = Folder() + "/input.s";
    return path;
}

struct Picture {
    COLORREF palette[256];
    int count;
    unsigned char cells[256];
};

static Picture Current()
{
    Picture picture;
    std::memcpy(picture.palette, g_palette, sizeof picture.palette);
    picture.count = g_paletteCount;
    std::memcpy(picture.cells, g_cells, sizeof picture.cells);
    return picture;
}

static bool Same(const Picture& a, const Picture& b)
{
    return a.count == b.count && std::memcmp(a.palette, b.palette, sizeof a.palette) == 0
        && std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

static void WriteInput(const uint8_t* data, size_t size)
{
    const int fd = open(InputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("open");
        std::abort();
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put <= 0) {
            std::perror("write");
            std::abort();
        }
        done += size_t(put);
    }
    close(fd);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
    // Every refused input shows a box; keeping them all would only grow.
    HeadlessForgetBoxes();
    const size_t boxes = HeadlessBoxes().size();
    LoadPicture(nullptr, InputPath().c_str());
    if (g_paletteCount < 0 || g_paletteCount > 256)
        std::abort();
    // A refused file says so in a box; an accepted one shows none.
    if (HeadlessBoxes().size() != boxes)
        return 0;

    const Picture loaded = Current();
    const std::string saved = Folder() + "/saved.s";
    SavePicture(nullptr, saved.c_str());
    const size_t afterSave = HeadlessBoxes().size();
    LoadPicture(nullptr, saved.c_str());
    if (HeadlessBoxes().size() != afterSave || !Same(loaded, Current()))
        std::abort();
    return 0;
}
