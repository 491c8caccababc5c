// The program's resources, as tools/ generates them at build time from
// app/pixmora.rc and the icon file it names. LoadIconA and the class menu of
// CreateWindowExA are served from these tables.
#ifndef PIXMORA_CORE_RESOURCES_H
#define PIXMORA_CORE_RESOURCES_H

#include "host.h"

struct ResourceMenu {
    WORD id;
    WORD language;
    HostMenu menu;
};

struct ResourceIconGroup {
    WORD id;
    WORD language;
    HostIcon icon;        // images in the group's order
    const WORD* imageIds; // the icon resource id of each image
};

extern const ResourceMenu g_resourceMenus[];
extern const int g_resourceMenuCount;
extern const ResourceIconGroup g_resourceIconGroups[];
extern const int g_resourceIconGroupCount;

#endif
