/*
 * Turns a menu specification string into popups of item records. The text is cut into items, each
 * item into fields; the first two fields give the label and the command, and the later ones are
 * sorted into flag markers and positional values. A popup header starts a new popup, and the
 * records that follow it are added there until the next header. Each record is completed in a
 * local variable and added as the last step, so a stop part-way leaves the earlier records in the
 * table.
 */
#include "widgets/ymenuspec.h"

#include <new>

#include "base/yformat.h"
#include "base/ystriter.h"
#include "widgets/ymenu.h"
#include "widgets/yspecfields.h"

namespace {

struct Marker {
    const char* text;
    uint32_t flags;
};

// A marker has to equal the whole field, so "!chk" and "!chk1" cannot be taken for each other,
// whatever their order here.
constexpr Marker kMarkers[] = {
    {"!dis", kYwMenuDisabled},
    {"!uv", kYwMenuHidden},
    {"!chk", kYwMenuCheckItem | kYwMenuChecked},
    {"!chk1", kYwMenuCheckItem | kYwMenuChecked},
    {"!chk0", kYwMenuCheckItem},
    {"!rchk", kYwMenuRadioItem | kYwMenuRadioOn},
    {"!rchk1", kYwMenuRadioItem | kYwMenuRadioOn},
    {"!rchk0", kYwMenuRadioItem},
    {"!R", kYwMenuRightAligned},
    {"!close", kYwMenuCloseMark},
};

// The flag bits of a marker field; false for any other text.
bool MarkerFlags(const YStr& field, uint32_t* flags)
{
    for (const Marker& m : kMarkers) {
        if (YwStrEqualsCStr(field, m.text)) {
            *flags = m.flags;
            return true;
        }
    }
    return false;
}

// Splits the label at its first '|': the rest becomes the right-hand text.
void SplitRightText(YMenuItemData& item)
{
    YStrIter bar(item.label);
    if (!bar.FindChar(YChar('|', kYwTagBasic), 1, 1, false))
        return;
    YStrIter after(bar);
    YStr right;
    if (after.Next())
        right.AssignFromRange(after.SubStrToEnd(1));
    YStr left;
    YStrIter before(bar);
    if (before.Prev())
        left.AssignFromRange(before.SubStrToEnd(0));
    item.rightText = right;
    item.label = left;
}

void SetIcon(YMenuItemData& item, const YStr& field)
{
    // A field left empty (a trailing '`') names no icon.
    if (field.Length() == 0)
        return;
    item.flags |= kYwMenuHasIcon;
    int32_t numbers[3] = {};
    const int32_t n = YwSpecNumbers(field, numbers, 3);
    // A single number is a row in column 0: "5" gives column 0, row 5, while "2,5" gives column 2,
    // row 5 and "2,5,3" also picks image-list entry 3.
    switch (n) {
    case 1:
        item.iconColumn = 0;
        item.iconRow = static_cast<uint16_t>(numbers[0]);
        break;
    case 2:
    case 3:
        item.iconColumn = static_cast<uint16_t>(numbers[0]);
        item.iconRow = static_cast<uint16_t>(numbers[1]);
        if (n == 3)
            item.iconEntry = static_cast<uint16_t>(numbers[2]);
        break;
    default:  // more than three: the cell stays at its defaults
        break;
    }
}

}  // namespace

// "&File" returns 'F' and leaves F between the two style codes, followed by "ile"; "R&&D" returns
// 0 and leaves "R&D". What follows the character after the first '&' is copied as it stands, so a
// later '&' stays in the label.
uint8_t YwMenuTakeMnemonic(YStr& label)
{
    YStrIter amp(label);
    if (!amp.FindChar(YChar('&', kYwTagBasic), 1, 1, false))
        return 0;
    YStr out;
    YStrIter before(amp);
    if (before.Prev())
        out.AppendFromRange(before.SubStrToEnd(0));
    YStrIter key(amp);
    if (!key.Next()) {  // a '&' at the end: dropped
        label = out;
        return 0;
    }
    const YChar ch = key.GetChar();
    uint8_t mnemonic = 0;
    if (YwIsBasicChar(ch, '&')) {
        out.AppendChar(ch.code, ch.tag);
    } else {
        mnemonic = static_cast<uint8_t>(YwCharToUpper(ch).code & 0xFF);
        out.AppendSpan(YwMakeTextSpan("u+", kYwTagStyle));
        out.AppendChar(ch.code, ch.tag);
        out.AppendSpan(YwMakeTextSpan("u-", kYwTagStyle));
    }
    YStrIter rest(key);
    if (rest.Next())
        out.AppendFromRange(rest.SubStrToEnd(1));
    label = out;
    return mnemonic;
}

void YwMenuParseSpec(YMenuPopupTable& table, const YStr& spec)
{
    YMenuPopup* popup = nullptr;  // borrowed from the table
    YStr item;
    YSpecFields fields;
    YTokenIter items(spec, YChar(';', kYwTagBasic));
    for (bool more = items.Next(); more; more = items.Next()) {
        item.AssignFromRange(items.Current());
        fields.Split(item);
        YMenuItemData data;
        data.label = fields.Get(1);
        data.command = static_cast<uint16_t>(YwStrToInt(fields.Get(2), 10));
        // A reference to the label, so these tests must run before SplitRightText shortens it.
        const YStr& word = data.label;
        if (word.Length() == 0 || YwStrEqualsCStr(word, "@>"))
            return;
        if (YwStrEqualsCStr(word, "-")) {
            data.flags |= kYwMenuSeparator;
            data.height = 8;
            data.width = 8;
            data.kind = 0;
        } else if (YwStrEqualsCStr(word, "/")) {
            data.flags |= kYwMenuSeparator;
            data.height = 8;
            data.width = 7;
            data.kind = 1;
        } else if (YwStrEqualsCStr(word, "@<")) {
            popup = table.AddNew();
            if (!popup)
                return;
            // The header is a record like the others: it takes index 1 of its popup, and being
            // hidden it takes no room there.
            data.flags = kYwMenuFrameRecord | kYwMenuHidden;
        } else if (YwStrEqualsCStr(word, ">")) {
            data.flags = kYwMenuFrameRecord | kYwMenuHidden;
        }
        if (!popup)
            return;

        SplitRightText(data);
        // Compared after the split, so that "$|Recent" is found as "$" while its heading "Recent"
        // is already in rightText.
        if (YwStrEqualsCStr(data.label, "{")) {
            data.flags |= kYwMenuGroupOpen | kYwMenuSeparator;
        } else if (YwStrEqualsCStr(data.label, "}")) {
            data.flags |= kYwMenuGroupClose | kYwMenuSeparator;
            data.height = 2;
            data.width = 2;
        } else if (YwStrEqualsCStr(data.label, "$")) {
            data.flags |= kYwMenuCaption | kYwMenuSeparator;
        }
        // Taken after the split, so a '&' in the right-hand text is left alone.
        data.mnemonic = YwMenuTakeMnemonic(data.label);

        int32_t positional = 0;
        // Markers do not use up a position: in "Save`4`!dis`0`Saves the file" the marker is
        // skipped, 0 becomes the sub-popup and the last field the help text.
        for (int32_t i = 3; i <= fields.Count(); ++i) {
            const YStr& field = fields.Get(i);
            uint32_t bits = 0;
            if (MarkerFlags(field, &bits)) {
                data.flags |= bits;
                continue;
            }
            switch (++positional) {
            case 1: data.subPopup = static_cast<uint16_t>(YwStrToInt(field, 10)); break;
            case 2: data.helpText = field; break;
            case 3: SetIcon(data, field); break;
            default: break;
            }
        }
        if (!popup->Add(data))
            return;
    }
}

// ---- The menu's popup table ----

void YMenu::ParseSpec(const YStr& spec)
{
    // The table is made by the first call and kept, so a later specification adds its popups to
    // the earlier ones.
    if (!popups_)
        popups_ = new (std::nothrow) YMenuPopupTable;
    if (popups_)
        YwMenuParseSpec(*popups_, spec);
}
