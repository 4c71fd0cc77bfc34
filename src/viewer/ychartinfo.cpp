/*
 * Turns the bytes of a chart's information block into a YChartInfo, and derives the brand name and
 * finished size from such data. YwParseChartInf reads in file order: two version words, header,
 * length-prefixed texts, FB2 record, closing word. The first version word decides how many texts
 * there are and which fields supply the cloth counts. ReadHeader and ReadFb2 fill a local record
 * and copy it out only when every read succeeded, so a short block leaves the caller's values in
 * place.
 */
#include "viewer/ychartinfo.h"

#include <windows.h>

#include <cmath>

#include "base/ydatetime.h"
#include "base/yfilesys.h"

namespace {

bool ReadDate(YByteReader& r, YChartDateTime& d)
{
    return r.ReadU16(d.year) && r.ReadU8(d.month) && r.ReadU8(d.day) && r.ReadI16(d.hour) && r.ReadU8(d.minute) &&
           r.ReadU8(d.second) && r.ReadU16(d.millis);
}

bool ReadHeader(YByteReader& r, YChartHeader& h)
{
    // The fields below add up to exactly this size: two dates of 10 bytes, then 24 more. A field
    // added here must change the constant too.
    if (r.Left() < kYwChartHeaderBytes)
        return false;
    YChartHeader read;
    const bool ok = ReadDate(r, read.created) && ReadDate(r, read.updated) && r.ReadU16(read.cellUnit) &&
                    r.ReadI32(read.sizeX) && r.ReadI32(read.sizeY) && r.ReadU16(read.countUnit) &&
                    r.ReadU32(read.reserved[0]) && r.ReadU32(read.reserved[1]) && r.ReadI16(read.oldCount) &&
                    r.ReadI16(read.threads);
    if (!ok)
        return false;
    // The unit is forced along with the count, because 28 is meant per inch and a stored
    // centimetre unit would misstate it.
    if (read.oldCount == 0) {
        read.oldCount = 28;
        read.countUnit = 1;
    }
    if (read.threads <= 0)
        read.threads = 2;
    h = read;
    return true;
}

// The FB2 record from its marker on; all 96 bytes must be there.
bool ReadFb2(YByteReader& r, YChartFb2& f)
{
    if (r.Left() < kYwChartFb2Bytes)
        return false;
    YChartFb2 read;
    bool ok = r.ReadI32(read.marker) && r.ReadI32(read.brand) && r.ReadU32(read.version);
    // Keeping ok on the left stops further reads after the first failure.
    for (uint32_t& w : read.reserved)
        ok = ok && r.ReadU32(w);
    ok = ok && r.ReadI16(read.clothKind) && r.ReadI16(read.clothIndex) && r.ReadU32(read.clothColour) &&
         r.ReadBytes(read.reserved2, sizeof read.reserved2) && r.ReadI32(read.oldVCount) && r.ReadI32(read.mesh) &&
         r.ReadI32(read.paper) && r.ReadU32(read.separate) && r.ReadF32(read.hCount) && r.ReadF32(read.vCount) &&
         r.ReadU16(read.chartType) && r.ReadI16(read.reserved3) && r.ReadI16(read.tzCreated) &&
         r.ReadI16(read.tzUpdated) && r.ReadU8(read.ruler) && r.ReadU8(read.parity) && r.ReadI16(read.reserved4);
    for (uint32_t& w : read.reserved5)
        ok = ok && r.ReadU32(w);
    if (!ok)
        return false;
    f = read;
    return true;
}

// A stored text: its bytes taken as string bytes, cut where a switch or a character is
// cut short or a NUL stands, so nothing later walks past the text.
void SetText(YStr& out, const uint8_t* bytes, int32_t n)
{
    out.Clear();
    // A partial write is dropped whole, leaving the text empty.
    if (n <= 0 || out.Write(bytes, n, false) != n) {
        out.Clear();
        return;
    }
    YwStrRecount(out);
}

// A cloth count fit for a division: not finite or negative reads as 0.
float SaneCount(float value)
{
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

}  // namespace

void YChartDateTime::SetNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    year = st.wYear;
    month = static_cast<uint8_t>(st.wMonth);
    day = static_cast<uint8_t>(st.wDay);
    hour = static_cast<int16_t>(st.wHour);
    minute = static_cast<uint8_t>(st.wMinute);
    second = static_cast<uint8_t>(st.wSecond);
    millis = st.wMilliseconds;
}

void YChartFb2::SetDefaults(int32_t paperCode)
{
    *this = YChartFb2();
    paper = paperCode;
    const int16_t bias = static_cast<int16_t>(YwTimeZoneBias());
    tzCreated = bias;
    tzUpdated = bias;
}

void YChartInfo::SetDefaults(int32_t paperCode)
{
    version = kYwChartVersion;
    version2 = kYwChartVersion;
    header = YChartHeader();
    header.created.SetNow();
    // Copied, not taken from the clock again, so both stamps agree to the millisecond.
    header.updated = header.created;
    for (YStr* text : {&author, &title, &third, &password, &clothName})
        text->Clear();
    fb2.SetDefaults(paperCode);
    closing = -1;
}

YChartInfRead YwParseChartInf(YByteReader r, YChartInfo& info, int32_t paperCode)
{
    YChartInfRead result;
    if (!r.ReadU32(info.version) || !r.ReadU32(info.version2) || !ReadHeader(r, info.header))
        return result;

    YStr* const texts[] = {&info.author, &info.title, &info.third, &info.password, &info.clothName};
    // Older blocks have no cloth name. Asking for a fifth text there would take the FB2 marker,
    // -3, as an empty text's length, and the record would then be sought four bytes too late.
    const int count = info.version >= kYwChartFinalColours ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        int32_t n = 0;
        if (!r.ReadI32(n))
            return result;
        // This ends the block early but properly: it counts as whole, yet fb2Found stays false and
        // ReadBlocks refuses the chart.
        if (n == -1) {
            result.whole = true;
            result.stopped = true;
            return result;
        }
        if (n <= 0) {
            texts[i]->Clear();
            continue;
        }
        const uint8_t* bytes = r.ReadSpan(static_cast<size_t>(n));
        if (!bytes)
            return result;
        // The fourth text is the password, stored scrambled. It passes through a local string so
        // that info.password holds only the descrambled form.
        if (i == 3) {
            YStr scrambled;
            SetText(scrambled, bytes, n);
            info.password.Clear();
            if (scrambled.Length() > 0)
                YwDescrambleStr(info.password, scrambled);
        } else {
            SetText(*texts[i], bytes, n);
        }
    }

    int32_t marker = 0;
    // The marker is only peeked at, since ReadFb2 reads it again as the first of its 96 bytes.
    if (!r.I32At(r.Pos(), marker) || marker != kYwChartFb2Marker || !ReadFb2(r, info.fb2)) {
        info.fb2.SetDefaults(paperCode);
        // A marker with a short record behind it is a cut block; any other word simply
        // means the chart has no record.
        result.whole = marker != kYwChartFb2Marker && r.Left() >= 4;
        return result;
    }
    result.fb2Found = true;
    // Old counts are whole numbers: 14 and 0 become 14.0 and 0.0, and the zero later means "as the
    // horizontal". This must precede SaneCount, which also clears negative old counts.
    if (info.version < kYwChartFinalColours) {
        info.fb2.hCount = static_cast<float>(info.header.oldCount);
        info.fb2.vCount = static_cast<float>(info.fb2.oldVCount);
    }
    info.fb2.hCount = SaneCount(info.fb2.hCount);
    info.fb2.vCount = SaneCount(info.fb2.vCount);
    result.whole = r.ReadI32(info.closing);
    return result;
}

bool YwGetBrandName(int32_t brand, YStr& name)
{
    name.Clear();
    const char* text = nullptr;
    switch (brand) {
    case kYwBrandDmc: text = "DMC"; break;
    case kYwBrandDanish: text = "Danish Flower Thread"; break;
    case kYwBrandDelica: text = "Delica"; break;
    case kYwBrandToho: text = "Toho Best"; break;
    default: return false;
    }
    name.PutCStr(text, false);
    return true;
}

// The outputs come height first but the cell counts across first; swapped arguments would still
// compile.
void YwCalcFinishedSize(double& height, double& width, int32_t cellsAcross, int32_t cellsDown, int32_t divisor,
                        bool unitFlag, double hCount, double vCount)
{
    // A count that is no number or below 0 would make a size of NaN or below 0.
    if (!std::isfinite(hCount) || hCount < 0.0)
        hCount = 0.0;
    if (!std::isfinite(vCount) || vCount < 0.0)
        vCount = 0.0;
    // The horizontal count is settled first because the vertical may copy it.
    if (hCount == 0.0)
        hCount = 1.0;
    if (vCount == 0.0)
        vCount = hCount;
    if (divisor == 0)
        divisor = 1;
    // For example, 140 cells at count 28 with divisor 2 give 14 cells per unit and a width of 10,
    // or 25.4 with unitFlag.
    const double across = hCount / divisor;
    const double down = vCount / divisor;
    width = cellsAcross / across;
    height = cellsDown / down;
    if (unitFlag) {
        width *= 2.54;
        height *= 2.54;
    }
}
