#include "gdi/ycolorscheme.h"

YColorScheme& YwGetColorScheme()
{
    static YColorScheme scheme;
    return scheme;
}

COLORREF YwGetSchemeColor(int32_t n) { return YwGetColorScheme().GetColor(n); }

void YwSetSchemeColor(int32_t n, COLORREF colour) { YwGetColorScheme().SetColor(n, colour); }
