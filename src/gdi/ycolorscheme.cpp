#include "gdi/ycolorscheme.h"

YColorScheme& YwGetColorScheme()
{
    static YColorScheme scheme;
    return scheme;
}
