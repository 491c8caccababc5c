// Test helpers for the file family and the picture files: a temporary folder
// every user may enter, reference files built with zlib's CRC, snapshots of
// the picture state, and running a step in a child process that may drop its
// privileges or limit its file size.
#ifndef PIXMORA_FILE_TEST_SUPPORT_H
#define PIXMORA_FILE_TEST_SUPPORT_H

#include "child_process.h"
#include "file_bytes.h"
#include "temp_folder.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// A temporary folder open to every user, so that a child that has dropped
// its privileges can enter it and write in it.
class PublicTempFolder : public TempFolder {
public:
    PublicTempFolder();
};

// Makes `folder` the current directory for the scope, and goes back after.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string& folder);
    ~CurrentDirectoryScope();

private:
    std::string m_previous;
};

// One entry below a folder as a test compares it before and after an
// operation: what it is, its bytes or link text, and its identity.
struct EntryState {
    std::string kind;     // "file", "folder", "fifo", "socket", "device", or "link to " and the link's text
    std::string bytes;    // a file's content
    unsigned mode = 0;    // permission bits
    unsigned owner = 0;
    unsigned group = 0;
    unsigned long long inode = 0;  // not kept for folders
    unsigned long links = 0;
    std::string modified;  // a file's modification time, "seconds.nanoseconds"
    bool operator==(const EntryState& other) const;
};
void PrintTo(const EntryState& entry, std::ostream* out);
// Every entry below `folder`, by its path relative to it, links not followed.
std::map<std::string, EntryState> FolderTree(const std::string& folder);
// Sets a file's modification time to a fixed moment long past, so that a
// test sees whether anything wrote to it.
void SetOldModificationTime(const std::string& path);

// One chunk with its length and a CRC from zlib, so the reference does not
// share code with the writer it checks.
std::string ChunkBytes(const char type[4], const std::string& data);
std::string BigEndian32(uint32_t value);
// The 13 header bytes of a 16 by 16 indexed picture.
std::string HeaderData();
// The one builder of picture files in the tests: the signature, the four
// chunks with the given data, each with its length and a CRC from zlib, and
// `after` behind them. The data may be anything, as damaged files need.
std::string PictureFile(const std::string& header, const std::string& palette, const std::string& cells,
                        const std::string& end = "", const std::string& after = "");
// A palette chunk's data: each entry's four bytes, lowest first.
std::string PaletteData(const COLORREF* palette, int count);
// A cell chunk's data: the 256 cells.
std::string CellData(const unsigned char cells[256]);

// The picture state, to see that an operation changed nothing.
struct PictureSnapshot {
    std::vector<unsigned char> cells;
    std::vector<COLORREF> palette;
    int paletteCount;
    int currentColor;
    int presetIndex;
    bool operator==(const PictureSnapshot& other) const;
};
PictureSnapshot TakeSnapshot();
// Fills the picture state with values no file in the tests holds.
void SetDistinctPictureState();

// What a child process reports back: how it ended and the boxes it showed.
struct ChildBox {
    std::string text;
    std::string caption;
    UINT style;  // as the program passed it to MessageBoxA
};
struct ChildOutcome {
    bool exitedNormally = false;
    int exitCode = -1;
    std::vector<ChildBox> boxes;
};
// Runs `step` in a forked child and reports the message boxes the child
// showed. The child inherits the picture state and the current directory;
// it is ended by its pid if it has not finished within a minute.
ChildOutcome RunInChild(const std::function<void()>& step);
// A child process that opens `path` with CreateFileA sharing nothing and
// holds it until this object goes.
class FileHeldElsewhere {
public:
    explicit FileHeldElsewhere(const std::string& path);
    ~FileHeldElsewhere();
    FileHeldElsewhere(const FileHeldElsewhere&) = delete;
    FileHeldElsewhere& operator=(const FileHeldElsewhere&) = delete;

    bool holding() const { return m_holding; }

private:
    ChildProcess m_holder;
    int m_release = -1;
    bool m_holding = false;
};

// Starts `reader` reading the FIFO `fifo` to its end, which it then writes
// to the file `into`; false when no process could be made.
bool StartFifoReader(ChildProcess* reader, const std::string& fifo, const std::string& into);

// In a child: become the unprivileged user "nobody" when running as root,
// so that permission bits stop this process as they stop a normal user.
void DropPrivileges();

#endif
