// The page's files: they live in the browser's IndexedDB, and every file the
// program finishes is also handed to the user as a download, since on a page
// the user has no other way to reach it. The download is made whatever the
// store does, so a file the store did not take still reaches the user.
#include "web.h"

bool HostFileFinished(const char* pathUtf8)
{
    return pixmora_web_file_finished(pathUtf8) != 0;
}
