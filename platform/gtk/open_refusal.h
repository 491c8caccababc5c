// What the open dialog says of a name it refuses.
#ifndef PIXMORA_GTK_OPEN_REFUSAL_H
#define PIXMORA_GTK_OPEN_REFUSAL_H

#include "host.h"

#include <string>

// The UTF-8 text for a name refused for `refusal`, in the words of the
// system's own dialog where it has them: the name as the user knows it, then
// what is wrong and what to do. A missing file is named by its name alone,
// since the dialog shows the folder it is in; a missing folder, and a path
// the program's code page cannot carry, which may be so for any of its
// folders, by the whole path.
std::string GtkOpenRefusalText(HostRefusal refusal, const std::string& pathUtf8);

#endif
