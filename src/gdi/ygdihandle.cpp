/*
 * Holds one process-wide set of counters, changed without locking, that callers raise and lower in
 * matching pairs.
 */
#include "gdi/ygdihandle.h"

namespace {

YwGdiCounts g_counts;

}  // namespace

YwGdiCounts YwGetGdiCounts() { return g_counts; }

void YwCountDCAttached() { ++g_counts.liveDCs; }
void YwCountDCReleased() { --g_counts.liveDCs; }

void YwCountGdiObjectMade()
{
    ++g_counts.liveObjects;
    ++g_counts.objectsMade;
}

void YwCountGdiObjectDeleted() { --g_counts.liveObjects; }
