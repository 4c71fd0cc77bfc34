// Helpers for the formatting tests: a string's stored bytes as std::string.
#pragma once

#include <string>

#include "base/yformat.h"
#include "base/ystr.h"
#include "ytext_fixture.h"

using ytest::Bytes;

// What one record inserts into an empty string.
inline std::string Formatted(const YFormatter& f)
{
    YStr s;
    s.AssignFormatter(f);
    return Bytes(s);
}
