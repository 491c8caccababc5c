#include "picture/palettes.h"

#include "picture/picture.h"

// The built-in palettes. Every one has black at index 0, which
// ApplyPalettePreset writes whatever the number, so the tables hold it too
// only to keep their indices readable.
static const COLORREF kPalette2[] = {
    0x00000000, 0x0082D3FF, 0x001A1EEA, 0x00007FA3, 0x0042BEFF, 0x00FFFFFF,
};
static const COLORREF kPalette3[] = {
    0x00000000, 0x0082D3FF, 0x00FFFFFF, 0x0031A149, 0x0000F1FF, 0x001A1EEA,
};
static const COLORREF kPalette4[] = {
    0x00000000, 0x0000F1FF, 0x001A1EEA, 0x00FFFFFF, 0x00AC6500, 0x000058B2, 0x00BBE8FF,
};
// Black twice, at 0 and at 5: cells with either value look alike but stay
// distinct.
static const COLORREF kPalette5[] = {
    0x00000000, 0x00DFA300, 0x00FFFFFF, 0x0000F1FF, 0x001A1EEA, 0x00000000, 0x0031A149,
};
static const COLORREF kPalette6[] = {
    0x00000000, 0x001A1EEA, 0x0000F1FF, 0x00DFA300, 0x0000D1D0, 0x00904DE9,
};
static const COLORREF kPalette16[] = {
    0x00000000, 0x00FF0000, 0x000000FF, 0x00FF00FF, 0x0000FF00, 0x00FFFF00, 0x0000FFFF, 0x00FFFFFF,
    0x00808080, 0x00800000, 0x00000080, 0x00800080, 0x00008000, 0x00808000, 0x00008080, 0x00C0C0C0,
};

struct BuiltInPalette {
    const COLORREF* entries;
    int count;
};

// Numbers 2 to 6 name their own palette; every other number, negative ones
// included, the 16-colour palette.
static BuiltInPalette ChoosePalette(int preset)
{
    switch (preset) {
    case 2: return {kPalette2, 6};
    case 3: return {kPalette3, 6};
    case 4: return {kPalette4, 7};
    case 5: return {kPalette5, 7};
    case 6: return {kPalette6, 6};
    default: return {kPalette16, 16};
    }
}

void ApplyPalettePreset(int preset)
{
    const BuiltInPalette chosen = ChoosePalette(preset);
    // Slots from the count up keep whatever they held: nothing reads them.
    g_palette[0] = 0x00000000;
    for (int i = 1; i < chosen.count; ++i)
        g_palette[i] = chosen.entries[i];
    g_paletteCount = chosen.count;
    g_currentColor = 0;
}

int NextPresetNumber(int preset)
{
    // The bound is tested before the step, so INT_MAX stays as it is instead
    // of overflowing; below 6 the number goes up by one.
    if (preset >= 6)
        return preset;
    return preset + 1;
}

int PreviousPresetNumber(int preset)
{
    if (preset <= 1)
        return preset;
    return preset - 1;
}
