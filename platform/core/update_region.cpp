// The update region as a short list of rectangles.
#include "update_region.h"

#include <algorithm>

// Past this many rectangles the region collapses to its bounding box. A
// bigger region only means a little more painting, never less.
static const size_t kMaxRects = 16;

static bool RectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

static bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void RegionAdd(UpdateRegion* region, const RECT& rect, const RECT& bounds)
{
    RECT clipped = {std::max(rect.left, bounds.left), std::max(rect.top, bounds.top),
                    std::min(rect.right, bounds.right), std::min(rect.bottom, bounds.bottom)};
    if (RectEmpty(clipped))
        return;
    for (const RECT& r : region->rects) {
        if (Contains(r, clipped))
            return;
    }
    std::vector<RECT>& rects = region->rects;
    rects.erase(std::remove_if(rects.begin(), rects.end(), [&](const RECT& r) { return Contains(clipped, r); }),
                rects.end());
    rects.push_back(clipped);
    if (rects.size() > kMaxRects) {
        const RECT box = RegionBounds(*region);
        rects.assign(1, box);
    }
}

bool RegionEmpty(const UpdateRegion& region)
{
    return region.rects.empty();
}

RECT RegionBounds(const UpdateRegion& region)
{
    if (region.rects.empty())
        return RECT{0, 0, 0, 0};
    RECT box = region.rects.front();
    for (const RECT& r : region.rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

void RegionClear(UpdateRegion* region)
{
    region->rects.clear();
}
