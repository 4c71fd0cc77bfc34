/*
 * Turns a toolbar string into button records with finished rectangles; it draws nothing. The
 * string is cut at ';' into items and each item into numbered fields, then one pass fills a record
 * from the fields, places it at a running position and appends it to the caller's array. The icon
 * and behaviour helpers set and clear bits in the record's state word, so the order in which the
 * fields are applied matters. Sums run in 64 bits and are clamped before they are stored, so a
 * huge width cannot wrap.
 */
#include "widgets/ytoolbarspec.h"

#include <algorithm>

#include "base/yformat.h"
#include "base/ystriter.h"
#include "widgets/yspecfields.h"

namespace {

// A non-empty field makes an icon button and takes the separator bit away, so separators must be
// marked before this call. "3,2" gives column 2 * 3 - 1 = 5, row 2 and entry 1.
void SetImage(YButtonItem& button, const YStr& field)
{
    if (field.Length() == 0)
        return;
    button.state = static_cast<uint16_t>((button.state | kYwButtonHasIcon) & ~(kYwButtonSeparator | kYwButtonReserved));
    int32_t numbers[3] = {0, 0, 1};
    const int32_t n = YwSpecNumbers(field, numbers, 3);
    if (n == 1) {
        button.iconColumn = 0;
        button.iconRow = static_cast<uint16_t>(numbers[0]);
    } else if (n == 2 || n == 3) {
        // Each icon takes two columns of its strip: the image and its mask.
        button.iconColumn = static_cast<uint16_t>(2 * numbers[0] - 1);
        button.iconRow = static_cast<uint16_t>(numbers[1]);
        button.iconEntry = static_cast<uint16_t>(n == 3 ? numbers[2] : 1);
    }
    // More numbers than three: the cell stays at its defaults, as a menu's does.
}

// The kind is ORed in, which works because a new record has kind 0. For "g!800" the iterator steps
// over 'g' and '!', sets the check to 1 and reads 800 from there; a bare "g" leaves group 0.
void SetBehaviour(YButtonItem& button, const YStr& field)
{
    YStrIter it(field);
    if (!it.OnChar())
        return;
    const YChar first = it.GetChar();
    if (YwIsBasicChar(first, 't')) {
        button.state = static_cast<uint16_t>(button.state | (kYwButtonToggle << kYwButtonKindShift));
    } else if (YwIsBasicChar(first, 'g')) {
        button.state = static_cast<uint16_t>(button.state | (kYwButtonGroup << kYwButtonKindShift));
        if (!it.Next())
            return;
        if (YwIsBasicChar(it.GetChar(), '!')) {
            button.state = static_cast<uint16_t>((button.state & ~kYwButtonCheckMask) | 1);
            if (!it.Next())
                return;
        }
        YStr id;
        id.AssignFromRange(it.SubStrToEnd(1));
        button.group = static_cast<uint16_t>(YwStrToInt(id, 10));
    }
}

// Placement sums widths that the string may give up to the largest int32: each coordinate
// holds at what a window's coordinates can be instead of overflowing.
int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kYwMaxToolBarCoordinate, kYwMaxToolBarCoordinate));
}

}  // namespace

int32_t YwToolBarParseSpec(YArray<YButtonItem>& buttons, const YStr& spec, const YToolBarCell& cell)
{
    int32_t pages = 1;
    int32_t x = 1, y = 0;
    int32_t column = 1;   // counts the buttons placed since the left edge
    int32_t onLine = 1;   // counts the buttons of the current line
    uint16_t page = 0;
    YStr item;
    YSpecFields fields;
    YTokenIter items(spec, YChar(';', kYwTagBasic));
    for (bool more = items.Next(); more; more = items.Next()) {
        item.AssignFromRange(items.Current());
        fields.Split(item);
        const YStr& word = fields.Get(1);
        if (word.Length() == 0)
            continue;
        if (YwStrEqualsCStr(word, "@>"))
            break;
        if (YwStrEqualsCStr(word, "@<")) {
            x = 1;
            column = 1;
            continue;
        }
        if (YwStrEqualsCStr(word, ">")) {
            // A page starts where the first one did, not right of the last page's buttons.
            ++page;
            ++pages;
            x = 1;
            y = 0;
            column = 1;
            onLine = 1;
            continue;
        }

        YButtonItem button;
        button.page = page;
        button.label = word;
        int32_t width = cell.width;
        int32_t divisor = 1;
        if (YwStrEqualsCStr(word, "-") || YwStrEqualsCStr(word, "/")) {
            divisor = YwStrEqualsCStr(word, "/") ? 2 : 1;
            button.state = static_cast<uint16_t>((button.state | kYwButtonSeparator) & ~(kYwButtonHasIcon | kYwButtonReserved));
        }

        const YStr& command = fields.Get(2);
        if (YwStrEqualsCStr(command, "-")) {
            button.state = static_cast<uint16_t>(button.state & ~kYwButtonEnabled);
            button.label.Clear();
            button.command = 0;
        } else {
            button.command = static_cast<uint16_t>(YwStrToInt(command, 10));
        }
        const int32_t w = YwStrToInt(fields.Get(3), 10);
        if (w > 0)
            width = w;
        SetImage(button, fields.Get(4));
        button.tooltip = fields.Get(5);
        SetBehaviour(button, fields.Get(6));

        int64_t left = x;
        if (onLine > 1) {
            left = int64_t(x) + 2;
            if (column % 4 == 1 && cell.gapEveryFour)
                left += 5;
        }
        // With the default 25 x 22 cell the first button is (1, 0, 26, 20) and the next starts at
        // 26 + 2 = 28. A "/" halves both sizes: width 12, bottom 21 / 2 - 1 = 9.
        button.rect.Set(Saturate(left), y, Saturate(left + width / divisor),
                        Saturate(int64_t(y) + (int64_t(cell.height) - 1) / divisor - 1));
        x = button.rect.right;
        if (!buttons.Add(button))
            break;

        if (cell.perLine > 0 && column % cell.perLine == 0) {
            y = Saturate(int64_t(y) + cell.height / divisor);
            x = 1;
            onLine = 0;
        }
        // column runs on over wrapped lines, so perLine 3 wraps after 3, 6 and 9; onLine goes from
        // 0 to 1 after a wrap, so the new line's first button gets no spacing.
        ++column;
        ++onLine;
    }
    return pages;
}
