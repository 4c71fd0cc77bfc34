/*
 * Looks a cloth index up in a fixed table and gives back its colour and its name in the interface
 * language, which is asked for anew at each call.
 */
#include "viewer/yclothcolor.h"

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"

namespace {

struct Cloth {
    const wchar_t* english;
    const wchar_t* japanese;
    COLORREF colour;
};

// The position of a row is the index charts store, so the order must not change. A COLORREF is
// 0xBBGGRR: 0xBCFAFF is red FF, green FA, blue BC.
const Cloth kCloths[kYwClothColours] = {
    {L"White", L"\u767D", 0xFFFFFF},
    {L"Off White", L"\u751F\u6210\u308A", 0xBCFAFF},
    {L"Unbleached", L"\u672A\u6F02\u767D", 0x82BFD4},
    {L"Black", L"\u9ED2", 0x3D3D3D},
    {L"Red", L"\u8D64", 0x3C3CB4},
    {L"Navy Blue", L"\u7D3A", 0xB43C3C},
    {L"Light Blue", L"\u8584\u6C34\u8272", 0xFAFAD2},
    {L"Light Pink", L"\u8584\u30D4\u30F3\u30AF", 0xDCDCFF},
};

}  // namespace

bool YwGetClothColor(int32_t index, YStr& name, COLORREF& colour)
{
    if (index < 0 || index >= kYwClothColours)
        return false;
    const Cloth& cloth = kCloths[index];
    const bool japanese = static_cast<uint32_t>(YwGetUILanguage()) == kYwLangJapanese;
    YwStrFromUIText(name, japanese ? cloth.japanese : cloth.english);
    colour = cloth.colour;
    return true;
}
