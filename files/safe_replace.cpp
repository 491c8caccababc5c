#include "files/safe_replace.h"

#include <cstring>
#include <new>

namespace {

// The file that takes the bytes.
struct Target {
    char path[MAX_PATH];  // the name as given, or the final path of a link's target
    DWORD links;          // hard links to it; 0 when nothing has the name yet
    int created;          // made just now, through a link that led nowhere
};

}  // namespace

static int CopyPath(const char* path, char out[MAX_PATH])
{
    const size_t length = std::strlen(path);
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    std::memcpy(out, path, length + 1);
    return 1;
}

// The folder part of `path`, where the temporary file must be made so that
// replacing the file is a rename within one folder: "." for a bare name, and
// the separator kept for the root of a drive ("C:\") or of the file system.
static int FolderOf(const char* path, char folder[MAX_PATH])
{
    size_t end = 0;
    int found = 0;
    const size_t length = std::strlen(path);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // The byte after a lead byte is the second half of a character,
        // even when it looks like a '\'.
        if (IsDBCSLeadByte(c) && i + 1 < length) {
            ++i;
        } else if (c == '\\' || c == '/') {
            end = i;
            found = 1;
        }
    }
    if (!found)
        return CopyPath(".", folder);
    if (end == 0 || path[end - 1] == ':')
        ++end;
    std::memcpy(folder, path, end);
    folder[end] = '\0';
    return 1;
}

// Finds the file the bytes go to. A symbolic link is opened, which makes the
// target of a link that leads nowhere, and its final path is asked for.
static int FindTarget(const char* name, Target* target)
{
    target->links = 0;
    target->created = 0;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND && CopyPath(name, target->path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    const int link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              link ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    target->created = link && GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info;
    int found = GetFileInformationByHandle(file, &info);
    target->links = found ? info.nNumberOfLinks : 0;
    if (found && link) {
        const DWORD length =
            GetFinalPathNameByHandleA(file, target->path, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        found = length > 0 && length < MAX_PATH;
    } else if (found) {
        found = CopyPath(name, target->path);
    }
    CloseHandle(file);
    return found;
}

// Undoes what finding the target did, for a save that goes no further: a
// target made through a link that led nowhere goes again. Always 0.
static int Abandon(const Target& target)
{
    if (target.created)
        DeleteFileA(target.path);
    return 0;
}

static int WriteExactly(HANDLE file, const void* bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// The whole content from the first byte on, and the end of the file after it.
static int WriteFromStart(HANDLE file, const void* bytes, DWORD size)
{
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && WriteExactly(file, bytes, size)
        && SetEndOfFile(file);
}

// Reads the whole of `file` into a new buffer, which the caller deletes.
static unsigned char* ReadWhole(HANDLE file, DWORD* size)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) || info.nFileSizeHigh != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    *size = info.nFileSizeLow;
    unsigned char* bytes = new (std::nothrow) unsigned char[*size ? *size : 1];
    DWORD got = 0;
    if (bytes && ReadFile(file, bytes, *size, &got, nullptr) && got == *size)
        return bytes;
    delete[] bytes;
    return nullptr;
}

// Rewrites the file where it lies, so that it stays the same file for every
// name and link it has. The old bytes are kept until the new ones are on
// disk, and written back when any step fails.
static int RewriteInPlace(const char* path, const void* bytes, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD oldSize = 0;
    unsigned char* old = ReadWhole(file, &oldSize);
    if (!old) {
        CloseHandle(file);
        return 0;
    }
    const int written = WriteFromStart(file, bytes, size) && FlushFileBuffers(file);
    if (!written && WriteFromStart(file, old, oldSize))
        FlushFileBuffers(file);
    delete[] old;
    const int closed = CloseHandle(file);
    return written && closed;
}

// Writes the whole content to the temporary file; 1 when it is on disk.
static int WriteTemporary(const char* temporary, const void* bytes, DWORD size)
{
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const int written = WriteExactly(file, bytes, size) && FlushFileBuffers(file);
    const int closed = CloseHandle(file);
    return written && closed;
}

// Puts the temporary file in the target's place. A name that nothing had
// is taken only if it is still free. A file whose owner or group the
// replacement cannot take is rewritten in place instead: a new file would
// be the saver's, and its owner might no longer write it.
static int PutInPlace(const Target& target, const char* temporary, const void* bytes, DWORD size)
{
    if (target.links == 0) {
        if (MoveFileExA(temporary, target.path, MOVEFILE_WRITE_THROUGH))
            return 1;
        DeleteFileA(temporary);
        return 0;
    }
    if (ReplaceFileA(target.path, temporary, nullptr, 0, nullptr, nullptr))
        return 1;
    // These two say the old file has already left its name: the temporary
    // file is then the only copy of anything, so it takes the free name, or
    // stays where it is.
    const DWORD error = GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return MoveFileExA(temporary, target.path, MOVEFILE_WRITE_THROUGH);
    DeleteFileA(temporary);
    return error == ERROR_INVALID_OWNER && RewriteInPlace(target.path, bytes, size);
}

int ReplaceFileSafely(const char* name, const void* bytes, DWORD size)
{
    Target target;
    if (!FindTarget(name, &target))
        return 0;
    // Replacing one of several names of a file would part it from the others.
    if (target.links > 1)
        return RewriteInPlace(target.path, bytes, size);

    char folder[MAX_PATH];
    char temporary[MAX_PATH];
    if (!FolderOf(target.path, folder))
        return Abandon(target);
    if (!GetTempFileNameA(folder, "pxm", 0, temporary)) {
        // A folder that refuses new files may still let its files be
        // written. Nothing else, a full disk least of all, is a reason to
        // touch the old file.
        const int refused = GetLastError() == ERROR_ACCESS_DENIED;
        if (refused && target.links > 0 && RewriteInPlace(target.path, bytes, size))
            return 1;
        return Abandon(target);
    }
    if (!WriteTemporary(temporary, bytes, size)) {
        DeleteFileA(temporary);
        return Abandon(target);
    }
    return PutInPlace(target, temporary, bytes, size) || Abandon(target);
}
