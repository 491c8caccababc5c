// A second user's program for the tests of saves that others interleave:
//   name_racer FOLDER PREFIX TARGET READY CPU
// runs on CPU only, watches FOLDER, and whenever the owner, group or mode of
// an entry whose name begins with PREFIX changes, puts in that entry's place
// a symbolic link to TARGET, as fast as it can. It makes READY once it
// watches, and runs until it is ended.
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fcntl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: name_racer FOLDER PREFIX TARGET READY CPU\n");
        return 2;
    }
    const std::string folder = argv[1];
    const char* prefix = argv[2];
    const char* target = argv[3];
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(std::atoi(argv[5]), &cpus);
    if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) {
        std::perror("sched_setaffinity");
        return 1;
    }
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_ATTRIB) < 0) {
        std::perror("inotify");
        return 1;
    }
    const int ready = open(argv[4], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (ready < 0) {
        std::perror(argv[4]);
        return 1;
    }
    close(ready);
    const std::string swap = folder + "/.racer-link";
    alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = read(watch, events, sizeof events);
        if (got <= 0)
            continue;
        for (ssize_t at = 0; at < got;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || std::strncmp(event->name, prefix, std::strlen(prefix)) != 0)
                continue;
            unlink(swap.c_str());
            if (symlink(target, swap.c_str()) == 0)
                rename(swap.c_str(), (folder + "/" + event->name).c_str());
        }
    }
}
