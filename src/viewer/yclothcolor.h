// The eight standard cloth colours a chart's background can be, by the index the chart
// stores (255 there stands for a thread colour of its own).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ystr.h"

constexpr int32_t kYwClothColours = 8;
constexpr int32_t kYwClothCustom = 255;

// Index 0 to 7: the colour and its name in the interface language, true. Any other index
// leaves both as they were and answers false.
bool YwGetClothColor(int32_t index, YStr& name, COLORREF& colour);
