// A picture as gdk-pixbuf shows it: opaque 8-bit RGB, each cell in its
// palette colour, a cell at or above the palette count black (as the editor
// draws it), made at any size with hard pixel edges.
#ifndef PIXMORA_PICTURE_PIXBUF_H
#define PIXMORA_PICTURE_PIXBUF_H

#include "files/picture_format.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

// The picture `width` by `height` pixels, each pixel the colour of the cell
// it falls in (nearest neighbour, no blending); a new reference, or null when
// the pixels cannot be allocated.
GdkPixbuf* NewPicturePixbuf(const PictureData* picture, int width, int height);

#endif
