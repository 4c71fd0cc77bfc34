// The palette grids of the data file on screen: the DMC palette with its cell texts, as the
// background-colour dialog shows it.
#pragma once

#include "base/ystr.h"

class YPalWin;
class YWin0;

// Fills the grid with the DMC palette of the data file: the colours of "C11B", one cell a
// pixel, and the texts of "C12". The grid must have an image with a colour plane. Failures
// are shown over the owner and answer false; the temporary file is gone on every path.
bool YwLoadDmcPaletteGrid(YPalWin* grid, YWin0* owner, const YStr& dataFile);

// The cell texts of a grid from a text file, "#" lines dropped. A file that cannot be
// opened is shown over the owner and answers false.
bool YwLoadPaletteTexts(YWin0* owner, YPalWin* grid, const YStr& path);
