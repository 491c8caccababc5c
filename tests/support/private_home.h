// A home of a test's own: the folders where a desktop program keeps its
// settings, records, caches and runtime files, made under the test's folder
// so that nothing a test runs writes into the home of whoever runs it.
#ifndef PIXMORA_TEST_PRIVATE_HOME_H
#define PIXMORA_TEST_PRIVATE_HOME_H

#include <string>
#include <vector>

struct PrivateHome {
    std::string home;     // HOME
    std::string config;   // XDG_CONFIG_HOME
    std::string data;     // XDG_DATA_HOME, where GTK records recently used files
    std::string cache;    // XDG_CACHE_HOME, where fontconfig keeps a user's font cache
    std::string runtime;  // XDG_RUNTIME_DIR, of mode 0700 as programs require
};

// Makes the folders of a home under `folder`; false when one could not be
// made.
bool MakePrivateHome(const std::string& folder, PrivateHome* home);

// The variables that point a program at `home`.
std::vector<std::string> HomeEnvironment(const PrivateHome& home);

#endif
