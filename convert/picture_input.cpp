#include "convert/picture_input.h"

#include "convert/icon_input.h"
#include "convert/palette_input.h"
#include "convert/png_input.h"

#include <cerrno>
#include <cstring>
#include <vector>

static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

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

// The rest of a file that is neither a picture nor a PNG, after the bytes
// `*bytes` already holds, up to one byte beyond kMaxOtherInputBytes.
static InputFault ReadRest(FILE* file, std::vector<unsigned char>* bytes, int* error)
{
    size_t have = bytes->size();
    bytes->resize(kMaxOtherInputBytes + 1);
    while (have < bytes->size()) {
        const size_t got = fread(bytes->data() + have, 1, bytes->size() - have, file);
        if (got == 0)
            break;
        have += got;
    }
    if (ferror(file)) {
        *error = errno;
        return kInputRead;
    }
    bytes->resize(have);
    return kInputFine;
}

// An icon or a palette file, whole in `bytes`.
static InputFault ReadOtherFile(const std::vector<unsigned char>& bytes, const char* path, PictureData* picture,
                                InputKind* kind, std::string* reason)
{
    const bool icon = IsIconFile(bytes.data(), bytes.size());
    const PaletteKind palette = icon ? kPaletteNone : PaletteKindOf(bytes.data(), bytes.size(), path);
    if (!icon && palette == kPaletteNone)
        return kInputNotAPicture;
    *kind = icon ? kInputIcon : kInputPalette;
    if (bytes.size() > kMaxOtherInputBytes) {
        *reason = "larger than " + std::to_string(kMaxOtherInputBytes) + " bytes";
        return kInputDamaged;
    }
    if (icon)
        return ReadIconPicture(bytes.data(), bytes.size(), picture, reason);
    return ReadPalette(bytes.data(), bytes.size(), palette, picture, reason);
}

static InputFault ReadOpenFile(FILE* file, const char* path, PictureData* picture, InputKind* kind, int* error,
                               std::string* reason)
{
    unsigned char signature[8];
    const size_t got = fread(signature, 1, sizeof signature, file);
    if (got < sizeof signature && ferror(file)) {
        *error = errno;
        return kInputRead;
    }
    if (got == sizeof signature && std::memcmp(signature, kPngSignature, 8) == 0) {
        *kind = kInputPng;
        return ReadPngPicture(file, picture, error, reason);
    }
    if (got == sizeof signature && std::memcmp(signature, kPictureSignature, 8) == 0) {
        *kind = kInputPicture;
        PictureReader reader;
        PictureReaderStart(&reader);
        PictureReaderFeed(&reader, signature, got, nullptr);
        const InputFault fault = ReadRestOfPicture(file, &reader, error, reason);
        if (fault == kInputFine)
            *picture = reader.picture;
        return fault;
    }
    std::vector<unsigned char> bytes(signature, signature + got);
    if (got == sizeof signature) {
        if (const InputFault fault = ReadRest(file, &bytes, error); fault != kInputFine)
            return fault;
    }
    return ReadOtherFile(bytes, path, picture, kind, reason);
}

bool IsStandardStream(const char* path)
{
    return std::strcmp(path, "-") == 0;
}

InputFault ReadPictureFile(const char* path, PictureData* picture, InputKind* kind, int* error, std::string* reason)
{
    if (IsStandardStream(path))
        return ReadOpenFile(stdin, path, picture, kind, error, reason);
    FILE* file = fopen(path, "rbe");
    if (!file) {
        *error = errno;
        return kInputRead;
    }
    const InputFault fault = ReadOpenFile(file, path, picture, kind, error, reason);
    fclose(file);
    return fault;
}
