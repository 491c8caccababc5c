// The page's files: they live in the browser's IndexedDB, and every file the
// program finishes is also handed to the user as a download, since on a page
// the user has no other way to reach it.
#include "web.h"

void HostFileFinished(const char* pathUtf8)
{
    pixmora_web_file_finished(pathUtf8);
}
