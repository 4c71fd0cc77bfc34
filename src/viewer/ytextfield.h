// Replacing one field of a text whose fields are separated by one character: the colour
// list's entries keep their columns so, and the chart statistics write the count column.
#pragma once

#include <cstdint>

#include "base/ychar.h"
#include "base/ystr.h"

// Field n (from 1) of text becomes field: fields 1 to n - 1 (empty ones for those the text
// lacks), each followed by the separator, then field and the separator, then the text after
// field n + 1's start unchanged. Replacing the last field so leaves a separator at the end.
// The separator is compared by code and charset tag. An n below 1 changes nothing.
void SetTextField(YStr& text, const YStr& field, const YChar& separator, int32_t n);
