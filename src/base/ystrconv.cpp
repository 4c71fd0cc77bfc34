#include "base/ystrconv.h"

#include "base/ystr.h"

// Plain printable ASCII only, as tag-32 text; anything else is refused until code pages
// are converted here.
int YwBytesToStrByLanguage(YStr& str, uint32_t /*language*/, const char* bytes, int n)
{
    if (!bytes || n < 1)
        return 0;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 32 || b > 127)
            return 0;
    }
    YTextSpan span;
    span.Set(kYwTagBasic, kYwTagBasic, bytes, n, n);
    return str.WriteSpan(span, true);
}
