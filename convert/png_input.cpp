#include "convert/png_input.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// What libpng's handlers leave for the caller once it has jumped back.
struct ReadState {
    png_structp png;
    png_infop info;
    FILE* file;
    size_t bytesRead;  // the signature's included
    int readError;     // errno of a failed read; 0 when none failed
    InputFault fault;
    char reason[160];
    // Decoded rows: 16 bytes of indices per row for an indexed PNG, 64
    // bytes of 8-bit RGBA or 128 of 16-bit RGBA otherwise. Kept here, not on
    // the frame that calls setjmp.
    png_byte pixels[16 * 16 * 8];
    png_bytep rows[16];
};

ReadState* StateOf(png_structp png)
{
    return static_cast<ReadState*>(png_get_error_ptr(png));
}

void OnPngError(png_structp png, png_const_charp message)
{
    ReadState* state = StateOf(png);
    std::snprintf(state->reason, sizeof state->reason, "%s", message ? message : "");
    longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's input, counted: a file past kMaxPngInputBytes is refused before
// libpng sees the bytes, so that no chunk, however long it says it is, and
// no image data, however far it inflates, is read without end.
void ReadInput(png_structp png, png_bytep data, png_size_t length)
{
    ReadState* state = StateOf(png);
    if (length > kMaxPngInputBytes - state->bytesRead) {
        char message[64];
        std::snprintf(message, sizeof message, "larger than %zu bytes", kMaxPngInputBytes);
        png_error(png, message);
    }
    const size_t got = std::fread(data, 1, length, state->file);
    state->bytesRead += got;
    if (got == length)
        return;
    if (std::ferror(state->file)) {
        state->readError = errno ? errno : EIO;
        png_error(png, "read error");
    }
    png_error(png, "the file ends early");
}

InputFault Damaged(ReadState* state, const char* reason)
{
    std::snprintf(state->reason, sizeof state->reason, "%s", reason);
    return kInputDamaged;
}

InputFault NotOpaque(ReadState* state, int cell)
{
    std::snprintf(state->reason, sizeof state->reason, "%s", FirstPixelText(cell).c_str());
    return kInputNotOpaque;
}

InputFault TakeIndexedPicture(ReadState* state, PictureData* picture)
{
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(state->png, state->info, &entries, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_get_tRNS(state->png, state->info, &alpha, &alphaCount, nullptr);

    std::memset(picture, 0, sizeof *picture);
    picture->paletteCount = count;
    for (int i = 0; i < count; ++i) {
        picture->palette[4 * i] = entries[i].red;
        picture->palette[4 * i + 1] = entries[i].green;
        picture->palette[4 * i + 2] = entries[i].blue;
    }
    for (int cell = 0; cell < 256; ++cell) {
        const int index = state->pixels[cell];
        if (index >= count)
            return Damaged(state, "a pixel's index is beyond the palette");
        if (index < alphaCount && alpha[index] != 255)
            return NotOpaque(state, cell);
        picture->cells[cell] = png_byte(index);
    }
    return kInputFine;
}

// A 16-bit sample in 8 bits, to the nearest value.
png_byte Reduced(const png_byte* sample)
{
    const unsigned value = unsigned(sample[0]) << 8 | sample[1];
    return png_byte((value * 255 + 32767) / 65535);
}

// A colour PNG, each pixel 8-bit RGBA, or 16-bit RGBA when `wide`: opacity
// is judged on the full alpha value before the colour is reduced to 8 bits.
InputFault TakeColourPicture(ReadState* state, bool wide, PictureData* picture)
{
    std::memset(picture, 0, sizeof *picture);
    for (int cell = 0; cell < 256; ++cell) {
        png_byte rgb[3];
        if (wide) {
            const png_byte* rgba = &state->pixels[8 * cell];
            if (rgba[6] != 0xFF || rgba[7] != 0xFF)
                return NotOpaque(state, cell);
            for (int channel = 0; channel < 3; ++channel)
                rgb[channel] = Reduced(&rgba[2 * channel]);
        } else {
            const png_byte* rgba = &state->pixels[4 * cell];
            if (rgba[3] != 0xFF)
                return NotOpaque(state, cell);
            std::memcpy(rgb, rgba, 3);
        }
        int index = 0;
        while (index < picture->paletteCount && std::memcmp(&picture->palette[4 * index], rgb, 3) != 0)
            ++index;
        if (index == picture->paletteCount) {
            std::memcpy(&picture->palette[4 * index], rgb, 3);
            ++picture->paletteCount;
        }
        picture->cells[cell] = png_byte(index);
    }
    return kInputFine;
}

// The part that libpng may leave by longjmp: nothing here owns anything.
void Decode(ReadState* state, PictureData* picture)
{
    png_structp png = state->png;
    png_infop info = state->info;
    if (setjmp(png_jmpbuf(png)))
        return;
    png_set_read_fn(png, state, ReadInput);
    png_set_sig_bytes(png, 8);
    // Every ancillary chunk libpng knows but tRNS, and every chunk it does
    // not know, is skipped without being stored: a picture's colours are its
    // bytes, and none of them can make libpng allocate what a chunk claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    if (png_get_image_width(png, info) != 16 || png_get_image_height(png, info) != 16) {
        state->fault = kInputWrongSize;
        return;
    }
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    const bool wide = png_get_bit_depth(png, info) == 16;
    if (indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, wide ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = indexed ? 16 : (wide ? 128 : 64);
    if (png_get_rowbytes(png, info) != rowBytes) {
        Damaged(state, "an unexpected row layout");
        return;
    }

    for (int row = 0; row < 16; ++row)
        state->rows[row] = state->pixels + row * rowBytes;
    png_read_image(png, state->rows);
    // The rest of the file must be sound too, up to IEND: with the info
    // structure, libpng looks at every chunk there, and refuses a critical
    // one it does not know.
    png_read_end(png, info);

    state->fault = indexed ? TakeIndexedPicture(state, picture) : TakeColourPicture(state, wide, picture);
}

}  // namespace

std::string FirstPixelText(int cell)
{
    return "the first is at x " + std::to_string(cell % 16) + ", y " + std::to_string(cell / 16);
}

InputFault ReadPngPicture(FILE* file, PictureData* picture, int* error, std::string* reason)
{
    // On the heap: the pixels are too many for a frame that libpng may
    // leave by longjmp, and nothing in them needs a destructor.
    ReadState* state = new ReadState();
    state->file = file;
    state->bytesRead = 8;
    state->fault = kInputDamaged;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    state->info = state->png ? png_create_info_struct(state->png) : nullptr;
    if (state->info)
        Decode(state, picture);
    else
        Damaged(state, "libpng could not start");
    png_destroy_read_struct(&state->png, &state->info, nullptr);
    InputFault fault = state->fault;
    if (state->readError) {
        fault = kInputRead;
        *error = state->readError;
    } else if (fault == kInputDamaged || fault == kInputNotOpaque) {
        *reason = state->reason;
    }
    delete state;
    return fault;
}
