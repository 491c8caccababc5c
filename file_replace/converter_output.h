// The converter's own part of PutFileBytes (file_replace.h): the signals
// that end it, held while a step and its record go together, and its
// temporary output file, made unnamed where the file system can, else
// named, held live and recorded for RemoveUnfinishedFile.
#ifndef PIXMORA_FILE_REPLACE_CONVERTER_OUTPUT_H
#define PIXMORA_FILE_REPLACE_CONVERTER_OUTPUT_H

#include <signal.h>
#include <unistd.h>

#include <string>

// Holds the signals that end the converter for as long as it lives, so
// that a step and its record of the temporary file go together.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        sigprocmask(SIG_BLOCK, &held, &m_previous);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void Reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The temporary file being filled.
struct Temporary {
    Descriptor file;
    std::string name;  // empty while it has none (O_TMPFILE)
};

// Makes the temporary file in the open folder `folder` of the target, after
// removing what killed converters left there: unnamed where the file
// system can, so that a kill leaves nothing, else named and held. 0 or the
// errno of the failure.
int MakeTemporary(int folder, Temporary* temporary);

// Gives the complete temporary file the name `target` in `folder`: a free
// name (`exists` false) is taken only while it is still free, an old file
// is replaced in one rename. 0 or the errno of the failure, with no
// temporary name left behind.
int NameComplete(int folder, const std::string& target, bool exists, Temporary* temporary);

// Gives up the temporary file, and its name if it has one.
void DiscardTemporary(int folder, Temporary* temporary);

#endif
