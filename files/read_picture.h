// A whole picture read from one of the platform's file handles through the
// format's reader, which alone decides what a picture file holds.
#ifndef PIXMORA_READ_PICTURE_H
#define PIXMORA_READ_PICTURE_H

#include <windows.h>

#include "files/picture_format.h"

// Reads one picture from `file`, asking never for more than the reader
// wants, so nothing after IEND is read and a file that never ends is read
// only as far as the chunk limits allow. 1 when the picture is complete;
// `picture` is written only then.
int ReadPicture(HANDLE file, PictureData* picture);

#endif
