// Hands arbitrary bytes to the picture loader through a real file, as File >
// Open would: the loader must never crash, leak or read out of bounds, and
// whatever it accepts must leave the picture state within its bounds.
#include "files/picture_file.h"
#include "picture/picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The file each input is written to, in a folder of its own for the run.
static const std::string& InputPath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/pixmora-fuzz-XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(folder) + "/input.s";
    }();
    return path;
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
    LoadPicture(nullptr, InputPath().c_str());
    if (g_paletteCount < 0 || g_paletteCount > 256)
        std::abort();
    return 0;
}
