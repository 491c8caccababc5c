// The open dialog of the common dialogs. core checks the record, splits the
// filter into its pairs and writes the result back; the backend only runs
// the dialog.
#include "codepage.h"
#include "file_replace/file_replace.h"
#include "file_system.h"
#include "host.h"

#include <commdlg.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// The pairs of a filter: description, pattern, ..., ended by an empty string.
static std::vector<HostFileFilter> SplitFilter(const char* filter)
{
    std::vector<HostFileFilter> pairs;
    if (!filter)
        return pairs;
    while (*filter) {
        const char* description = filter;
        const char* pattern = description + std::strlen(description) + 1;
        if (!*pattern)
            break;
        pairs.push_back({description, pattern});
        filter = pattern + std::strlen(pattern) + 1;
    }
    return pairs;
}

// Straight to the file system: the folder may hold characters that code
// page 932 lacks.
static bool EnterFolder(const std::string& utf8)
{
    return chdir(utf8.c_str()) == 0;
}

static std::string AbsolutePath(const std::string& utf8)
{
    if (!utf8.empty() && utf8[0] == '/')
        return utf8;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return utf8;
    return std::string(cwd) + "/" + utf8;
}

// Only what is known to be missing refuses a name: a folder that may not be
// searched hides whether the name is there, and opening it will tell.
static bool FolderMissing(const std::string& folderUtf8)
{
    struct stat info;
    if (stat(folderUtf8.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return !S_ISDIR(info.st_mode);
}

// No file is there when nothing is, or when what is there is a folder, which
// the dialog goes into instead of returning, or a pipe, a socket or a
// device, which the system's dialog does not show and whose first read could
// keep the program waiting. As for folders, a name that may not be looked up
// is taken, and opening it will tell.
static bool NotAFile(const std::string& utf8)
{
    struct stat info;
    if (stat(utf8.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return !S_ISREG(info.st_mode);
}

// The flags the program passed; only core reads them.
struct HostOpenRules {
    DWORD flags;
};

// OFN_FILEMUSTEXIST implies OFN_PATHMUSTEXIST. A name the program cannot be
// handed is refused under any flags, since the program could never use it.
HostRefusal CoreOpenDialogRefusal(const HostOpenRules* rules, const char* pathUtf8)
{
    if (!pathUtf8 || !*pathUtf8)
        return HostRefusal::None;
    const std::string path = pathUtf8;
    // The program gets the full path in code page 932, with a stand-in for
    // each character the code page lacks, while stand-ins are left.
    if (!CoreProgramCanTake(AbsolutePath(path)))
        return HostRefusal::NotInCodePage;
    const DWORD flags = rules ? rules->flags : 0;
    if (!(flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)))
        return HostRefusal::None;
    if (FolderMissing(FolderOfPath(path)))
        return HostRefusal::NoFolder;
    if ((flags & OFN_FILEMUSTEXIST) && NotAFile(path))
        return HostRefusal::NoFile;
    return HostRefusal::None;
}

// Offsets of the name and of its extension in a code page 932 path; the
// extension offset is that of the terminating NUL when there is none.
static void NameOffsets(const std::string& ansi, WORD* nameOffset, WORD* extensionOffset)
{
    size_t name = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < ansi.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ansi[i]);
        if (IsDBCSLeadByte(c) && i + 1 < ansi.size()) {
            ++i;
            continue;
        }
        if (c == '/' || c == '\\') {
            name = i + 1;
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
    *nameOffset = WORD(name);
    *extensionOffset = WORD(dot == std::string::npos ? ansi.size() : dot + 1);
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    if (!lpofn)
        return FALSE;
    if (lpofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A && lpofn->lStructSize != sizeof(OPENFILENAMEA))
        return FALSE;
    if (!lpofn->lpstrFile || lpofn->nMaxFile == 0)
        return FALSE;

    const std::vector<HostFileFilter> filters = SplitFilter(lpofn->lpstrFilter);
    const HostOpenRules rules = {lpofn->Flags};
    std::string chosen;
    if (!HostOpenFileDialog(lpofn->hwndOwner, filters.data(), int(filters.size()), &rules, &chosen))
        return FALSE;
    const std::string utf8 = AbsolutePath(chosen);

    // The dialog has refused a name for which no stand-in is left; were a
    // backend to hand one over all the same, a character the code page lacks
    // would become '?', as Windows hands such a name to an ANSI program.
    std::string ansi;
    if (!CoreProgramPath(utf8, &ansi))
        ansi = CoreUtf8ToAnsi(utf8.c_str());
    if (ansi.size() + 1 > lpofn->nMaxFile) {
        // The size the buffer would need, in its first two bytes.
        if (lpofn->nMaxFile >= 2) {
            const WORD needed = ansi.size() + 1 > 0xFFFF ? 0xFFFF : WORD(ansi.size() + 1);
            std::memcpy(lpofn->lpstrFile, &needed, 2);
        }
        return FALSE;
    }
    std::memcpy(lpofn->lpstrFile, ansi.c_str(), ansi.size() + 1);
    NameOffsets(ansi, &lpofn->nFileOffset, &lpofn->nFileExtension);
    if (lpofn->lpstrFileTitle && lpofn->nMaxFileTitle > 0) {
        const char* title = ansi.c_str() + lpofn->nFileOffset;
        const size_t length = std::min<size_t>(std::strlen(title), lpofn->nMaxFileTitle - 1);
        std::memcpy(lpofn->lpstrFileTitle, title, length);
        lpofn->lpstrFileTitle[length] = '\0';
    }

    // Windows leaves the process in the folder the user chose from. A folder
    // that cannot be entered leaves the current directory as it was; the
    // file was chosen all the same.
    if (!(lpofn->Flags & OFN_NOCHANGEDIR))
        EnterFolder(FolderOfPath(utf8));
    return TRUE;
}
