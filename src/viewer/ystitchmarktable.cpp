/*
 * Hands out marks from a fixed pool and keeps the table that pairs each colour with its mark.
 * AddColor looks for a free entry and then walks the pool through YwMarkPoolAt until it meets a
 * mark that no entry carries; the find and get methods only read. Indexes are 1-based outside and
 * 0-based in the array, and 0 means no entry. The undo controller copies the whole table into a
 * record and back through CopyFrom.
 */
#include "viewer/ystitchmarktable.h"

#include <iterator>
#include <new>

namespace {

struct PoolRun {
    uint8_t tag;
    uint16_t first;
    uint16_t last;  // a run of consecutive codes; first == last for one code
};

// New colours take their marks in this order, so it is part of what a chart looks like.
constexpr PoolRun kPool[] = {
    {253, 0x2023, 0x2023}, {253, 0x2026, 0x2026}, {253, 0x2025, 0x2025}, {253, 0x2021, 0x2021},
    {253, 0x2029, 0x2029}, {253, 0x202A, 0x202A}, {253, 0x2022, 0x2022}, {253, 0x202B, 0x202B},
    {253, 0x202C, 0x202C}, {253, 0x2030, 0x2030}, {253, 0x2031, 0x2031}, {253, 0x202F, 0x202F},
    {253, 0x2032, 0x2032}, {253, 0x2034, 0x2034}, {253, 0x2038, 0x2038}, {253, 0x203A, 0x203A},
    {253, 0x203B, 0x203B}, {253, 0x2039, 0x2039}, {253, 0x203C, 0x203C}, {253, 0x2036, 0x2036},
    {253, 0x203D, 0x203D}, {253, 0x203E, 0x203E}, {253, 0x203F, 0x203F}, {253, 0x2040, 0x2040},
    {253, 0x2035, 0x2035}, {253, 0x2047, 0x2047}, {253, 0x2033, 0x2033}, {253, 0x204F, 0x204F},
    {253, 0x2053, 0x2053}, {253, 0x2057, 0x2057}, {253, 0x205F, 0x205F}, {253, 0x2037, 0x2037},
    {253, 0x2062, 0x206E}, {253, 0x202E, 0x202E}, {253, 0x205B, 0x205B}, {253, 0x2041, 0x2041},
    {253, 0x2048, 0x2048}, {253, 0x2050, 0x2050}, {253, 0x2054, 0x2054}, {253, 0x2058, 0x2058},
    {253, 0x205C, 0x205C}, {253, 0x2060, 0x2060}, {253, 0x2049, 0x2049}, {253, 0x2051, 0x2051},
    {253, 0x2055, 0x2055}, {253, 0x2059, 0x2059}, {253, 0x205D, 0x205D}, {253, 0x2046, 0x2046},
    {253, 0x204E, 0x204E}, {253, 0x2052, 0x2052}, {253, 0x2056, 0x2056}, {253, 0x205A, 0x205A},
    {253, 0x205E, 0x205E}, {253, 0x2061, 0x2061}, {253, 0x204B, 0x204B}, {253, 0x2043, 0x2043},
    {253, 0x2024, 0x2024}, {253, 0x202D, 0x202D}, {253, 0x2027, 0x2027}, {253, 0x2044, 0x2044},
    {253, 0x2028, 0x2028}, {253, 0x204C, 0x204C}, {253, 0x2042, 0x2042}, {253, 0x2045, 0x2045},
    {253, 0x204D, 0x204D}, {253, 0x204A, 0x204A}, {253, 0x2076, 0x207B},
    {95, 0x266A, 0x266B}, {95, 0x266D, 0x266E}, {95, 0x266E, 0x266E}, {95, 0x203B, 0x203B},
    {95, 0x2605, 0x2606},
    {32, 'a', 'z'}, {32, 'A', 'Z'}, {32, '@', '@'}, {32, '$', '$'}, {32, '%', '%'}, {32, '&', '&'},
    {32, '?', '?'}, {32, 0xA7, 0xA7}, {32, '(', ')'}, {32, '{', '{'}, {32, '}', '}'}, {32, '0', '9'},
    {98, 0x61, 0x7A}, {98, 0x46, 0x46}, {98, 0x50, 0x53}, {98, 0x57, 0x59}, {98, 0xA5, 0xAA},
    {98, 0xB5, 0xB5}, {98, 0xBB, 0xBB}, {98, 0xC0, 0xC3}, {98, 0xC6, 0xCF}, {98, 0xA3, 0xA3},
    {98, 0xB3, 0xB3}, {98, 0xDB, 0xE0},
};

// Evaluated at compile time, so a change to the runs that alters their total stops the build at
// the assertion below.
constexpr int PoolCount()
{
    int n = 0;
    for (const PoolRun& r : kPool)
        n += r.last - r.first + 1;
    return n;
}
static_assert(PoolCount() == kYwMarkPoolSize, "the pool has 228 places");

}  // namespace

// Walks the runs and takes each run's length off n until n falls inside one. For n = 35 the 32
// single-code runs at the start leave n = 3, and the next run, from 0x2062, gives code 0x2064
// before packing.
YChar YwMarkPoolAt(int n)
{
    if (n < 1 || n > kYwMarkPoolSize)
        return YChar{32, kYwTagBasic};
    for (const PoolRun& r : kPool) {
        const int count = r.last - r.first + 1;
        if (n <= count)
            return YwCharPack(static_cast<uint32_t>(r.first + n - 1), r.tag);
        n -= count;
    }
    return YChar{32, kYwTagBasic};
}

// A failed allocation leaves entries_ null instead of throwing, which is why the other methods
// test the pointer first.
YStitch_MarkTable::YStitch_MarkTable()
{
    entries_ = new (std::nothrow) YStitch_MarkTableEntry[kEntries];
    Clear();
}

// Resetting the pointer lets the destructor run after an explicit Free without deleting twice.
void YStitch_MarkTable::Free()
{
    delete[] entries_;
    entries_ = nullptr;
}

void YStitch_MarkTable::Clear()
{
    if (!entries_)
        return;
    for (int32_t i = 0; i < kEntries; ++i) {
        entries_[i].colour = 0;
        entries_[i].markCode = 0;
        entries_[i].markTag = kYwTagBasic;
    }
}

// Copies the values into the target's own array, so the two tables share nothing afterwards. If
// either array is absent, the target keeps what it had.
void YStitch_MarkTable::CopyFrom(const YStitch_MarkTable& other)
{
    if (!entries_ || !other.entries_ || &other == this)
        return;
    for (int32_t i = 0; i < kEntries; ++i) {
        YStitch_MarkTableEntry& e = entries_[i];
        const YStitch_MarkTableEntry& o = other.entries_[i];
        e.colour = o.colour;
        e.markCode = o.markCode;
        e.markTag = o.markTag;
        for (int w = 0; w < 3; ++w)
            e.words[w] = o.words[w];
    }
}

YStitch_MarkTableEntry* YStitch_MarkTable::Entry(int32_t index)
{
    return entries_ && index >= 1 && index <= kEntries ? &entries_[index - 1] : nullptr;
}

const YStitch_MarkTableEntry* YStitch_MarkTable::Entry(int32_t index) const
{
    return entries_ && index >= 1 && index <= kEntries ? &entries_[index - 1] : nullptr;
}

// The colour is not looked up first: adding one that is already in the table gives it a second
// entry with another mark.
bool YStitch_MarkTable::AddColor(uint32_t colour, int32_t& index, YChar& mark)
{
    index = 0;
    mark = YChar(32, kYwTagBasic);
    if (!entries_)
        return false;
    YStitch_MarkTableEntry* free = nullptr;
    int32_t freeIndex = 0;
    // Free means code 0 together with the basic tag, the state Clear leaves.
    for (int32_t i = 0; i < kEntries && !free; ++i)
        if (entries_[i].markCode == 0 && entries_[i].markTag == kYwTagBasic) {
            free = &entries_[i];
            freeIndex = i + 1;
        }
    if (!free)
        return false;
    // Pool order decides, so a mark that has become unused is given out again before later ones.
    for (int32_t n = 1; n <= kYwMarkPoolSize; ++n) {
        const YChar candidate = YwMarkPoolAt(n);
        bool taken = false;
        for (int32_t i = 0; i < kEntries && !taken; ++i)
            taken = entries_[i].markTag == candidate.tag && entries_[i].markCode == candidate.code;
        if (taken)
            continue;
        free->colour = colour;
        free->markCode = candidate.code;
        free->markTag = candidate.tag;
        index = freeIndex;
        mark = candidate;
        return true;
    }
    // A free entry does not ensure a free mark: the other 227 entries may already carry all 227
    // distinct marks.
    return false;
}

// Red is the low byte. The weights add up to 256, so the brightness stays within 0 to 255: full
// red gives 76 and white text, full green gives 150 and black text.
uint32_t YwContrastTextColour(uint32_t colour)
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (r * 77 + g * 151 + b * 28) / 256 < 130 ? 0xFFFFFFu : 0u;
}

// The text colour comes from the colour passed in, not from the entry, and is set even when the
// index is refused. A free entry within range still returns true, with mark code 0.
bool YStitch_MarkTable::GetMark(int32_t index, uint32_t colour, YChar& mark, uint32_t& textColour) const
{
    textColour = YwContrastTextColour(colour);
    const YStitch_MarkTableEntry* e = index <= kChartEntries ? Entry(index) : nullptr;
    if (!e) {
        mark = YChar(32, kYwTagBasic);
        return false;
    }
    mark = e->Mark();
    return true;
}

bool YStitch_MarkTable::FindColorEx(uint32_t colour, int32_t& index, uint32_t words[3]) const
{
    index = 0;
    if (words)
        words[0] = words[1] = words[2] = 0;
    if (!entries_)
        return false;
    // Free entries hold colour 0, so without the test of the code a search for black would stop at
    // one of them. When a colour stands twice, the lower index wins.
    for (int32_t i = 0; i < kEntries; ++i)
        if (entries_[i].markCode != 0 && entries_[i].colour == colour) {
            index = i + 1;
            if (words)
                for (int w = 0; w < 3; ++w)
                    words[w] = entries_[i].words[w];
            return true;
        }
    return false;
}

bool YStitch_MarkTable::FindColor(uint32_t colour, int32_t& index) const
{
    return FindColorEx(colour, index, nullptr);
}

bool YStitch_MarkTable::MarkText(YStr& out, const YChar& mark)
{
    // This pair serves the tags that have no case below; a kYwTagMark mark is appended bare.
    const char* before = "H017";
    const char* after = "0H012";
    switch (mark.tag) {
    case kYwTagBasic: before = "H017FA"; after = "0H012FA"; break;
    case 98: before = "H017FS"; after = "0H012FA"; break;
    case kYwTagMark: before = nullptr; after = nullptr; break;
    default: break;
    }
    if (before)
        out.AppendSpan(YwMakeTextSpan(before, kYwTagStyle));
    out.AppendChar(mark.code, mark.tag);
    if (after)
        out.AppendSpan(YwMakeTextSpan(after, kYwTagStyle));
    return true;
}

void YUndo_YStitch_MarkTable::Record()
{
    if (!enabled || !target_)
        return;
    YVarItem_YStitch_MarkTable_List* item = new (std::nothrow) YVarItem_YStitch_MarkTable_List();
    if (!item)
        return;
    item->table.CopyFrom(*target_);
    history.Push(item);
}

void YUndo_YStitch_MarkTable::Apply(YVarItem* record)
{
    // The cast gives null for a null record or one of another type, and the target then stays as
    // it is.
    const auto* copy = dynamic_cast<const YVarItem_YStitch_MarkTable_List*>(record);
    if (target_ && copy)
        target_->CopyFrom(copy->table);
}
