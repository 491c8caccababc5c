#include "file_test_support.h"

#include "headless.h"
#include "picture/picture.h"
#include "testing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

PublicTempFolder::PublicTempFolder() : TempFolder("files")
{
    chmod(path().c_str(), 0777);
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& folder)
{
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        m_previous = cwd;
    if (chdir(folder.c_str()) != 0)
        ADD_FAILURE() << "chdir " << folder << ": " << std::strerror(errno);
}

CurrentDirectoryScope::~CurrentDirectoryScope()
{
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
        ADD_FAILURE() << "chdir back to " << m_previous;
}

bool EntryState::operator==(const EntryState& other) const
{
    return kind == other.kind && bytes == other.bytes && mode == other.mode && owner == other.owner
        && group == other.group && inode == other.inode && links == other.links && modified == other.modified;
}

void PrintTo(const EntryState& entry, std::ostream* out)
{
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", entry.mode);
    *out << entry.kind << " mode " << mode << " owner " << entry.owner << ":" << entry.group << " inode "
         << entry.inode << " links " << entry.links;
    if (!entry.modified.empty())
        *out << " modified " << entry.modified;
    if (entry.kind == "file")
        *out << " bytes \"" << entry.bytes << "\"";
}

static void AddTree(const std::string& root, const std::string& relative, std::map<std::string, EntryState>* tree)
{
    for (const std::string& name : FolderEntries(relative.empty() ? root : root + "/" + relative)) {
        const std::string path = relative.empty() ? name : relative + "/" + name;
        const std::string full = root + "/" + path;
        struct stat info;
        if (lstat(full.c_str(), &info) != 0)
            continue;
        EntryState entry;
        entry.mode = info.st_mode & 07777;
        entry.owner = info.st_uid;
        entry.group = info.st_gid;
        entry.links = info.st_nlink;
        if (S_ISDIR(info.st_mode)) {
            // A folder's inode, links and times change with what it holds.
            entry.kind = "folder";
            entry.links = 0;
            (*tree)[path] = entry;
            AddTree(root, path, tree);
            continue;
        }
        entry.inode = info.st_ino;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(full.c_str(), target, sizeof target);
            entry.kind = "link to " + std::string(target, size_t(length > 0 ? length : 0));
            entry.mode = 0;
        } else if (!S_ISREG(info.st_mode)) {
            // Never opened: reading a FIFO would wait for a writer.
            entry.kind = S_ISFIFO(info.st_mode) ? "fifo" : S_ISSOCK(info.st_mode) ? "socket" : "device";
        } else {
            entry.kind = "file";
            entry.bytes = ReadBytes(full);
            entry.modified = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        }
        (*tree)[path] = entry;
    }
}

std::map<std::string, EntryState> FolderTree(const std::string& folder)
{
    std::map<std::string, EntryState> tree;
    AddTree(folder, "", &tree);
    return tree;
}

void SetOldModificationTime(const std::string& path)
{
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        ADD_FAILURE() << "utimensat " << path << ": " << std::strerror(errno);
}

std::string BigEndian32(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return std::string(bytes, 4);
}

std::string ChunkBytes(const char type[4], const std::string& data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return BigEndian32(uint32_t(data.size())) + std::string(type, 4) + data + BigEndian32(uint32_t(crc));
}

std::string HeaderData()
{
    return BigEndian32(16) + BigEndian32(16) + std::string("\x08\x03\x00\x00\x00", 5);
}

std::string PictureFile(const std::string& header, const std::string& palette, const std::string& cells,
                        const std::string& end, const std::string& after)
{
    return std::string("PXMA\r\n\x1A\n", 8) + ChunkBytes("IHDR", header) + ChunkBytes("PLTE", palette)
        + ChunkBytes("IDAT", cells) + ChunkBytes("IEND", end) + after;
}

std::string PaletteData(const COLORREF* palette, int count)
{
    std::string entries;
    for (int i = 0; i < count; ++i) {
        const COLORREF c = palette[i];
        const char bytes[4] = {char(c), char(c >> 8), char(c >> 16), char(c >> 24)};
        entries.append(bytes, 4);
    }
    return entries;
}

std::string CellData(const unsigned char cells[256])
{
    return std::string(reinterpret_cast<const char*>(cells), 256);
}

bool PictureSnapshot::operator==(const PictureSnapshot& other) const
{
    return cells == other.cells && palette == other.palette && paletteCount == other.paletteCount
        && currentColor == other.currentColor && presetIndex == other.presetIndex;
}

PictureSnapshot TakeSnapshot()
{
    return PictureSnapshot{std::vector<unsigned char>(g_cells, g_cells + 256),
                           std::vector<COLORREF>(g_palette, g_palette + 256), g_paletteCount, g_currentColor,
                           g_presetIndex};
}

void SetDistinctPictureState()
{
    for (int i = 0; i < 256; ++i) {
        g_cells[i] = static_cast<unsigned char>(255 - i);
        g_palette[i] = RGB(i, 7, 255 - i) | 0x01000000u;
    }
    g_paletteCount = 77;
    g_currentColor = 5;
    g_presetIndex = 4;
}

bool StartFifoReader(ChildProcess* reader, const std::string& fifo, const std::string& into)
{
    return reader->Fork([=] {
        const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 1;
        std::string bytes;
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, size_t(got));
        close(fd);
        return WriteBytes(into, bytes) ? 0 : 1;
    });
}

void DropPrivileges()
{
    if (geteuid() != 0)
        return;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobody) != 0) {
        std::perror("dropping privileges");
        _exit(99);
    }
}

static bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

static void WriteField(std::string* out, const std::string& field)
{
    *out += BigEndian32(uint32_t(field.size())) + field;
}

static bool ReadField(const std::string& in, size_t* at, std::string* field)
{
    if (*at + 4 > in.size())
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data() + *at);
    const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    *at += 4;
    if (*at + length > in.size())
        return false;
    *field = in.substr(*at, length);
    *at += length;
    return true;
}

// How long a step in a child may take before the test gives up on it and
// ends the child: far above what any step needs, so only a hang reaches it.
static const int kChildStepTimeoutMs = 60000;

// Reads what `fd` delivers until it closes, `limit` bytes have come or
// `deadline` passes; false only at the deadline.
static bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string* out,
                            size_t limit = std::string::npos)
{
    char buffer[4096];
    while (out->size() < limit) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd polled = {fd, POLLIN, 0};
        if (poll(&polled, 1, int(left.count())) <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        out->append(buffer, size_t(got));
    }
    return true;
}

ChildOutcome RunInChild(const std::function<void()>& step)
{
    ChildOutcome outcome;
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return outcome;
    }
    ChildProcess child;
    const bool started = child.Fork([&] {
        close(channel[0]);
        const size_t before = HeadlessBoxes().size();
        std::vector<UINT> styles;
        PlatformRecordMessageBoxStyles(&styles);
        step();
        PlatformRecordMessageBoxStyles(nullptr);
        std::string report;
        const auto& boxes = HeadlessBoxes();
        // Every box is one MessageBoxA call, so the styles pair with the boxes.
        if (boxes.size() - before != styles.size())
            return 97;
        for (size_t i = before; i < boxes.size(); ++i) {
            WriteField(&report, boxes[i].text);
            WriteField(&report, boxes[i].caption);
            WriteField(&report, std::to_string(styles[i - before]));
        }
        return WriteAll(channel[1], report) ? 0 : 98;
    });
    close(channel[1]);
    if (!started) {
        close(channel[0]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return outcome;
    }
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildStepTimeoutMs);
    const bool whole = ReadUntilClosed(channel[0], deadline, &report);
    close(channel[0]);
    const ExitStatus status = whole ? child.Wait(kChildStepTimeoutMs) : child.End();
    if (!whole || !status.ended) {
        child.End();
        ADD_FAILURE() << "the step in the child did not end within " << kChildStepTimeoutMs << " ms";
        return outcome;
    }
    outcome.exitedNormally = status.signal == 0;
    outcome.exitCode = status.code;
    size_t at = 0;
    ChildBox box;
    std::string style;
    while (ReadField(report, &at, &box.text) && ReadField(report, &at, &box.caption) && ReadField(report, &at, &style)) {
        box.style = UINT(std::stoul(style));
        outcome.boxes.push_back(box);
    }
    return outcome;
}

FileHeldElsewhere::FileHeldElsewhere(const std::string& path)
{
    // Closed on exec, so that a program a test starts meanwhile does not
    // keep the holder from seeing its release.
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    const bool started = m_holder.Fork([&] {
        close(ready[0]);
        close(release[1]);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
        const char opened = file != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!write(ready[1], &opened, 1);
        char done;
        (void)!read(release[0], &done, 1);
        return 0;
    });
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    if (!started) {
        close(ready[0]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return;
    }
    std::string opened;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildStepTimeoutMs);
    ReadUntilClosed(ready[0], deadline, &opened, 1);
    close(ready[0]);
    m_holding = opened == "y";
    if (!m_holding)
        ADD_FAILURE() << "the other process could not open " << path;
}

FileHeldElsewhere::~FileHeldElsewhere()
{
    // Closing the pipe lets the holder go; it is ended by its pid whatever
    // it does then.
    if (m_release >= 0)
        close(m_release);
    m_holder.Wait(5000);
    m_holder.End();
}
