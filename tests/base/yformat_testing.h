// Helpers for the formatting tests: a string's stored bytes as std::string.
#pragma once

#include <string>

#include "base/yformat.h"
#include "base/ystr.h"

inline std::string Bytes(const YStr& s)
{
    return s.Buffer() ? std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()))
                      : std::string();
}

// What one record inserts into an empty string.
inline std::string Formatted(const YFormatter& f)
{
    YStr s;
    s.AssignFormatter(f);
    return Bytes(s);
}
