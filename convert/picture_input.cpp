#include "convert/picture_input.h"

#include "convert/png_input.h"

#include <cerrno>
#include <cstring>

static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

const char* InputFaultText(InputFault fault)
{
    switch (fault) {
    case kInputRead:
        return "cannot read";
    case kInputNotAPicture:
        return "not a Pixmora picture or a PNG file";
    case kInputDamaged:
        return "damaged";
    case kInputWrongSize:
        return "wrong size: a picture is 16 by 16 pixels";
    case kInputNotOpaque:
        return "a pixel is not fully opaque";
    case kInputFine:
        break;
    }
    return "";
}

// Feeds the rest of a picture file to a reader that has had the signature,
// asking for no more than the reader wants so that nothing after IEND is
// read: the input may be a pipe that never ends.
static InputFault ReadRestOfPicture(FILE* file, PictureReader* reader, int* error, std::string* reason)
{
    unsigned char buffer[4096];
    while (reader->status == kPictureNeedMore) {
        size_t want = PictureReaderWants(reader);
        if (want > sizeof buffer)
            want = sizeof buffer;
        const size_t got = fread(buffer, 1, want, file);
        if (got == 0) {
            if (ferror(file)) {
                *error = errno;
                return kInputRead;
            }
            *reason = "the file ends early";
            return kInputDamaged;
        }
        PictureReaderFeed(reader, buffer, got, nullptr);
    }
    return reader->status == kPictureComplete ? kInputFine : kInputDamaged;
}

static InputFault ReadOpenFile(FILE* file, PictureData* picture, bool* png, int* error, std::string* reason)
{
    unsigned char signature[8];
    const size_t got = fread(signature, 1, sizeof signature, file);
    if (got < sizeof signature && ferror(file)) {
        *error = errno;
        return kInputRead;
    }
    *png = got == sizeof signature && std::memcmp(signature, kPngSignature, 8) == 0;
    if (*png)
        return ReadPngPicture(file, picture, error, reason);
    if (got == sizeof signature && std::memcmp(signature, kPictureSignature, 8) == 0) {
        PictureReader reader;
        PictureReaderStart(&reader);
        PictureReaderFeed(&reader, signature, got, nullptr);
        const InputFault fault = ReadRestOfPicture(file, &reader, error, reason);
        if (fault == kInputFine)
            *picture = reader.picture;
        return fault;
    }
    return kInputNotAPicture;
}

bool IsStandardStream(const char* path)
{
    return std::strcmp(path, "-") == 0;
}

InputFault ReadPictureFile(const char* path, PictureData* picture, bool* png, int* error, std::string* reason)
{
    if (IsStandardStream(path))
        return ReadOpenFile(stdin, picture, png, error, reason);
    FILE* file = fopen(path, "rbe");
    if (!file) {
        *error = errno;
        return kInputRead;
    }
    const InputFault fault = ReadOpenFile(file, picture, png, error, reason);
    fclose(file);
    return fault;
}
