// Code-page text into strings.
#pragma once

#include <cstdint>

class YStr;

// Appends n code-page bytes of a language to str as charset runs; returns the bytes written.
int YwBytesToStrByLanguage(YStr& str, uint32_t language, const char* bytes, int n);
