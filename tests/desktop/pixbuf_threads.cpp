// Many threads loading pictures through gdk-pixbuf at once, as gdk-pixbuf's
// own pixbuf-threads test does, with the loader module built under
// ThreadSanitizer: the module tells gdk-pixbuf that it is thread-safe, so
// gdk-pixbuf takes no lock around its loads, and nothing one load does may
// race with another. Plain C++ without GoogleTest, whose library the
// sanitizer build makes under AddressSanitizer.
//   pixbuf_threads
// with GDK_PIXBUF_MODULE_FILE naming a cache of that module; exits 0 when
// every load gave its picture, 1 when one did not, and ThreadSanitizer's
// status when it saw a race.
#include "files/picture_format.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 16;
constexpr int kLoadsEach = 25;

struct TestPicture {
    std::vector<unsigned char> bytes;
    unsigned char cornerRgb[3];
};

// A picture of `count` entries whose first cell is entry `first`.
TestPicture MakePicture(int count, int first)
{
    std::vector<uint32_t> palette(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        palette[size_t(i)] = uint32_t(i * 3) | uint32_t(255 - i) << 8 | uint32_t(i * 7 % 256) << 16;
    unsigned char cells[kPictureCells];
    for (int i = 0; i < kPictureCells; ++i)
        cells[i] = static_cast<unsigned char>((first + i) % count);
    TestPicture picture;
    picture.bytes.resize(kMaxPictureFileSize);
    picture.bytes.resize(EncodePicture(palette.data(), count, cells, picture.bytes.data()));
    const uint32_t corner = palette[size_t(first)];
    picture.cornerRgb[0] = corner & 0xFF;
    picture.cornerRgb[1] = (corner >> 8) & 0xFF;
    picture.cornerRgb[2] = (corner >> 16) & 0xFF;
    return picture;
}

// Loads the picture through a loader of the module's type; true when it
// gave a 16 by 16 pixbuf with the right corner.
bool Load(const TestPicture& picture)
{
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("pixmora", &error);
    if (!loader) {
        std::fprintf(stderr, "no loader: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    bool loaded = gdk_pixbuf_loader_write(loader, picture.bytes.data(), picture.bytes.size(), &error)
        && gdk_pixbuf_loader_close(loader, &error);
    GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    loaded = pixbuf && gdk_pixbuf_get_width(pixbuf) == 16 && gdk_pixbuf_get_height(pixbuf) == 16;
    if (loaded) {
        const guchar* corner = gdk_pixbuf_read_pixels(pixbuf);
        loaded = corner[0] == picture.cornerRgb[0] && corner[1] == picture.cornerRgb[1]
            && corner[2] == picture.cornerRgb[2];
    }
    if (error) {
        std::fprintf(stderr, "load: %s\n", error->message);
        g_clear_error(&error);
    }
    g_object_unref(loader);
    return loaded;
}

}  // namespace

// A home and XDG folders of the run's own, removed again at its end.
class OwnHome {
public:
    OwnHome()
    {
        char made[] = "/tmp/pixmora-threads-XXXXXX";
        if (!mkdtemp(made))
            return;
        m_home = made;
        setenv("HOME", m_home.c_str(), 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, m_home.c_str(), 1);
    }
    ~OwnHome()
    {
        if (!m_home.empty())
            std::system(("rm -rf '" + m_home + "'").c_str());
    }

private:
    std::string m_home;
};

int main()
{
    OwnHome home;
    const std::vector<TestPicture> pictures = {MakePicture(2, 1), MakePicture(16, 5), MakePicture(256, 200),
                                               MakePicture(1, 0)};
    // gdk-pixbuf loads the module on the first loader of its type; here in
    // this thread, before the others start, as a program's first load does
    // before another can use the module.
    GError* error = nullptr;
    GdkPixbufLoader* first = gdk_pixbuf_loader_new_with_type("pixmora", &error);
    if (!first) {
        std::fprintf(stderr, "the module does not load: %s\n", error ? error->message : "?");
        return 1;
    }
    gdk_pixbuf_loader_close(first, nullptr);
    g_object_unref(first);

    std::atomic<int> failed{0};
    pthread_barrier_t start;
    pthread_barrier_init(&start, nullptr, kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            pthread_barrier_wait(&start);
            for (int i = 0; i < kLoadsEach; ++i) {
                if (!Load(pictures[size_t(t + i) % pictures.size()]))
                    ++failed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    pthread_barrier_destroy(&start);
    std::printf("%d threads made %d loads each, %d failed\n", kThreads, kLoadsEach, failed.load());
    return failed.load() == 0 ? 0 : 1;
}
