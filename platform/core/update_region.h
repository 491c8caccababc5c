// A window's update region: the part of the client area that still has to
// be painted, kept as a list of rectangles that may overlap.
#ifndef PIXMORA_CORE_UPDATE_REGION_H
#define PIXMORA_CORE_UPDATE_REGION_H

#include <windows.h>

#include <vector>

struct UpdateRegion {
    std::vector<RECT> rects;  // each non-empty, none inside another
};

// Adds `rect`, clipped to `bounds`; an empty or fully covered part adds
// nothing.
void RegionAdd(UpdateRegion* region, const RECT& rect, const RECT& bounds);
bool RegionEmpty(const UpdateRegion& region);
// The smallest rectangle holding the whole region; all zero when empty.
RECT RegionBounds(const UpdateRegion& region);
void RegionClear(UpdateRegion* region);

#endif
