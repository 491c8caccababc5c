// Every measure of the view, in surface (and so client) pixels. The drawing
// and the hit test both read them here, so a cell is hit exactly where it is
// drawn.
#ifndef PIXMORA_VIEW_GEOMETRY_H
#define PIXMORA_VIEW_GEOMETRY_H

// The grid: 16 by 16 cells whose lines lie at kGridOrigin + kCellPitch * k
// for k from 0 to 16 in both directions.
constexpr int kGridCells = 16;
constexpr int kGridOrigin = 50;
constexpr int kCellPitch = 16;
constexpr int kGridEnd = kGridOrigin + kGridCells * kCellPitch;  // 306, the last line

// A cell fills the inside of its square: kCellSize pixels from one past the
// line before it.
constexpr int kCellSize = kCellPitch - 1;
constexpr int CellLeft(int column) { return kGridOrigin + 1 + kCellPitch * column; }
constexpr int CellTop(int row) { return kGridOrigin + 1 + kCellPitch * row; }

// Column numbers stand this far down, row letters this far right.
constexpr int kLabelOffset = 30;

// One swatch per palette entry in a row below the grid, as large as a cell.
constexpr int kSwatchPitch = 32;
constexpr int kSwatchTop = 323;
constexpr int kSwatchSize = kCellSize;
constexpr int SwatchLeft(int index) { return kGridOrigin + 1 + kSwatchPitch * index; }

// The ring around the current colour's swatch stands three pixels outside
// it on every side, one pixel wide.
constexpr int kFrameMargin = 3;
constexpr int kFrameTop = kSwatchTop - kFrameMargin;                     // 320
constexpr int kFrameSize = kSwatchSize + 2 * kFrameMargin;               // 21
constexpr int FrameLeft(int index) { return SwatchLeft(index) - kFrameMargin; }  // 48 + 32 * index

#endif
