// The chart's mark characters: the pool from which every thread colour of a chart takes
// the symbol drawn in its cells.
#pragma once

#include "base/ychar.h"

// 228 places; 0x266E of tag 95 stands twice, so 227 distinct marks.
constexpr int kYwMarkPoolSize = 228;

// The n-th mark of the pool (1 to 228), its code as a text stores it (packed when the tag
// packs); the blank (32, tag 32) for any other n.
YChar YwMarkPoolAt(int n);
