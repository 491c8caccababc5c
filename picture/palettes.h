// The six built-in palettes and the Up/Down stepping of their number.
#ifndef PIXMORA_PALETTES_H
#define PIXMORA_PALETTES_H

// Loads built-in palette `preset` (2 to 6; every other number selects the
// 16-colour palette): writes its slots and count and makes colour 0 current.
void ApplyPalettePreset(int preset);
// The preset number after Up and after Down from `preset`.
int NextPresetNumber(int preset);
int PreviousPresetNumber(int preset);

#endif
