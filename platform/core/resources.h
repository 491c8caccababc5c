// The program's resources, as tools/ generates them at build time from
// app/pixmora.rc and the icon file it names. LoadIconA and the class menu of
// CreateWindowExA are served from these tables.
#ifndef PIXMORA_CORE_RESOURCES_H
#define PIXMORA_CORE_RESOURCES_H

#include "host.h"

// One entry of a menu, laid out as a menu resource lays it out: a popup is
// followed by its own entries, and MF_END marks the last entry of each level.
struct ResourceMenuItem {
    const char* text;  // code page 932; null for a separator
    UINT id;           // command id; 0 for popups and separators
    UINT flags;        // MF_POPUP, MF_GRAYED, MF_SEPARATOR, MF_END
};

struct ResourceMenuItems {
    const ResourceMenuItem* items;
    int count;
};

struct ResourceMenu {
    WORD id;
    WORD language;
    ResourceMenuItems menu;
};

// One image of an icon group: the bytes of an uncompressed icon image
// (BITMAPINFOHEADER with doubled height, colour table, colour bits, mask).
struct ResourceIconImage {
    int width;
    int height;
    int bitCount;
    const BYTE* data;
    DWORD size;
};

// What host.h hands a backend as an icon: the images of one group.
struct HostIcon {
    const ResourceIconImage* images;
    int count;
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
