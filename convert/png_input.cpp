#include "convert/png_input.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// What libpng's error handler leaves for the caller once it has jumped back.
struct ReadState {
    png_structp png;
    png_infop info;
    InputFault fault;
    // Decoded rows: 16 bytes of indices per row for an indexed PNG, 64 bytes
    // of RGBA otherwise. Kept here, not on the frame that calls setjmp.
    png_byte pixels[16 * 16 * 4];
    png_bytep rows[16];
};

void OnPngError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The chunks that say how colours should look on some screen: a picture's
// colours are its bytes, so these are skipped unread, damaged or not.
const png_byte kIgnoredChunks[] = "iCCP\0sRGB\0gAMA\0cHRM\0";

void TakeIndexedPicture(ReadState* state, PictureData* picture)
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
        if (index >= count) {
            state->fault = kInputDamaged;
            return;
        }
        if (index < alphaCount && alpha[index] != 255) {
            state->fault = kInputNotOpaque;
            return;
        }
        picture->cells[cell] = png_byte(index);
    }
    state->fault = kInputFine;
}

void TakeColourPicture(ReadState* state, PictureData* picture)
{
    std::memset(picture, 0, sizeof *picture);
    for (int cell = 0; cell < 256; ++cell) {
        const png_byte* rgba = &state->pixels[4 * cell];
        if (rgba[3] != 255) {
            state->fault = kInputNotOpaque;
            return;
        }
        int index = 0;
        while (index < picture->paletteCount && std::memcmp(&picture->palette[4 * index], rgba, 3) != 0)
            ++index;
        if (index == picture->paletteCount) {
            std::memcpy(&picture->palette[4 * index], rgba, 3);
            ++picture->paletteCount;
        }
        picture->cells[cell] = png_byte(index);
    }
    state->fault = kInputFine;
}

// The part that libpng may leave by longjmp: nothing here owns anything.
void Decode(ReadState* state, FILE* file, PictureData* picture)
{
    png_structp png = state->png;
    png_infop info = state->info;
    if (setjmp(png_jmpbuf(png)))
        return;
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 4);
    png_read_info(png, info);

    if (png_get_image_width(png, info) != 16 || png_get_image_height(png, info) != 16) {
        state->fault = kInputWrongSize;
        return;
    }
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        png_set_packing(png);
    } else {
        png_set_scale_16(png);
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (indexed ? 16u : 64u))
        return;

    for (int row = 0; row < 16; ++row)
        state->rows[row] = state->pixels + row * (indexed ? 16 : 64);
    png_read_image(png, state->rows);
    // The rest of the file must be sound too, up to IEND.
    png_read_end(png, nullptr);

    if (indexed)
        TakeIndexedPicture(state, picture);
    else
        TakeColourPicture(state, picture);
}

}  // namespace

InputFault ReadPngPicture(FILE* file, PictureData* picture)
{
    // On the heap: the pixels are too many for a frame that libpng may
    // leave by longjmp, and nothing in them needs a destructor.
    ReadState* state = new ReadState();
    state->fault = kInputDamaged;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    state->info = state->png ? png_create_info_struct(state->png) : nullptr;
    if (state->info)
        Decode(state, file, picture);
    png_destroy_read_struct(&state->png, &state->info, nullptr);
    const InputFault fault = state->fault;
    delete state;
    return fault;
}
