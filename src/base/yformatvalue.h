// The '%' format engine: one value into a string under a format with at most one
// conversion.
//
// After the '%', each part optional and in this order: '+' or '-' (show the sign of
// positive values too); one of '0' (zero fill), '<' (left-justify), '>' (right-justify);
// the width; '.' with an optional '0' (fill the fraction with zeros, not blanks) and the
// precision; '^' with an optional '0' (zero-fill the exponent) and the exponent width;
// ',' (group the integer digits) with an optional '=' and the separator, then the group
// size; the conversion letter. Integers take d u o x X b c, strings s, number texts f F d.
// The text before the '%' and after the letter is copied around the value.
#pragma once

#include <cstdint>

#include "base/yformat.h"

// The record: word3 the format (a YStr, or null for the kind's plain conversion), word4 the
// value or a pointer to it, word5 its kind (kYwValueInt...), wide the 64-bit value. Clears
// the target first unless appending; returns 0.
int32_t YwFormatValue(YStr& target, const YFormatter& f, bool append);

// Widths, precisions and exponent widths above this count as this: a field never grows
// past what a caller could mean.
constexpr int kYwFormatFieldMax = 99;
