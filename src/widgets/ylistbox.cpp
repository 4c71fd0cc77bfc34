/*
 * Stores, sorts and draws the rows of two lists, one of plain text rows and one whose rows also
 * carry a colour and a key. A row's text is one string whose fields, parted by line feeds, go to
 * the header's columns from the left. OnBeginItems prepares a font and a table of character
 * widths, DrawItem uses them for each row, and OnEndItems draws the swatches still queued and lets
 * the font go. The colour list also records a copy of its rows after an add, a delete or a clear,
 * and undo puts such a copy back.
 */
#include "widgets/ylistbox.h"

#include <algorithm>

#include "base/ystriter.h"
#include "base/ystrops.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextrun.h"
#include "gdi/ytextstyle.h"

namespace {

// A line feed, as plain bytes keep it and as converted text marks it (alone or after CR).
bool IsFieldSeparator(const YChar& ch, bool plainOnly)
{
    // The tag decides: a basic '@' stays in its field, while a control '@' ends it unless
    // plainOnly is set.
    return (ch.tag == kYwTagBasic && ch.code == '\n') ||
           (!plainOnly && ch.tag == kYwTagControl && (ch.code == '\n' + 32 || ch.code == '@'));
}
constexpr int32_t kTextHeight = 12;
constexpr int32_t kFirstColumnInset = 3;
constexpr int32_t kFieldInset = 2;
constexpr int32_t kSwatchInsetX = 5;
constexpr int32_t kSwatchInsetY = 3;
constexpr int32_t kPlainSwatchInsetY = 2;

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The cells of a row's header columns from the left: each from the end of the column
// before it to its width, cut at the row's right edge.
class ColumnWalk {
public:
    ColumnWalk(const YHeader& header, const YRect& row) : header_(header), row_(row), left_(row.left) {}
    // The next column's cell; false when that column shows nothing.
    bool Next(YRect* cell)
    {
        const int32_t left = left_;
        const int32_t width = header_.GetColumn(++k_)->width;
        // Moves on before the checks, so a caller that skips a false answer still gets the right
        // place for the next column. From left 0, widths 50, 0 and 30 give 0..49, nothing, and
        // 50..79.
        left_ += width;
        if (width <= 0 || left > row_.right)
            return false;
        cell->Set(left, row_.top, std::min(row_.right, left + width - 1), row_.bottom);
        return true;
    }

private:
    // Held by reference, so the header and the row rectangle must outlive the walk.
    const YHeader& header_;
    const YRect& row_;
    int32_t left_;
    int32_t k_ = 0;
};

// Rows rarely have more fields than this; the ones past it are looked up one by one.
constexpr int32_t kFieldsAtOnce = 16;

YStrRange FieldOf(const YStr& text, const YStrRange* fields, int32_t split, int32_t k, bool plainOnly = false)
{
    if (k <= split)
        return fields[k - 1];
    // Fewer than 16 split fields means the text had no more: the fifth field of a text of three is
    // empty without another walk. A full array says nothing of what follows, so the text is walked
    // again up to field k.
    return split < kFieldsAtOnce ? YwStrMid(text, 1, 0) : YwListField(text, k, plainOnly);
}

// The text box flags that place a text across its box.
constexpr uint32_t kPlacementMask = 0xF;

YTextStyle TextStyle(YDC* dc)
{
    YTextStyle style(dc);
    style.SetHeight(kTextHeight);
    return style;
}

void DrawTextBox(YDC* dc, COLORREF colour, const YRect& box, const YStrRange& text, uint32_t placement)
{
    // Edges are inclusive, so a box with right equal to left is one pixel wide and still drawn.
    if (box.right < box.left || box.bottom < box.top || text.charCount <= 0)
        return;
    YTextStyle style = TextStyle(dc);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    YTextBox b;
    b.rect = box;
    b.text = text;
    b.style = &style;
    b.flags = (placement & kPlacementMask) | kYwBoxMiddle;
    YwDrawRichTextInBox(*dc, b);
}

// Gives the ascending result only; the direction lies in the sorter's order. The sorter's key is
// the column that SortByColumn set.
int CompareListItems(YSortItem a, YSortItem b, YSorter* sorter, void* user)
{
    (void)user;
    const auto* x = reinterpret_cast<const YListBoxItem*>(a);
    const auto* y = reinterpret_cast<const YListBoxItem*>(b);
    return x->Compare(*y, sorter->Key(), 0);
}

int CompareColourRows(YSortItem a, YSortItem b, YSorter* sorter, void* user)
{
    // SortByColumn passes the list as user, because the column types and the field break rule that
    // decide the order are the list's.
    const auto* list = static_cast<const YListBox_Col*>(user);
    return list->CompareRows(*reinterpret_cast<const YLBItem_Col*>(a), *reinterpret_cast<const YLBItem_Col*>(b),
                             sorter->Key());
}

// Rows of a colour column are ordered by hue alone, so a dark and a light red of one hue compare
// equal. The channels go from 0..255 to 0..1 first, 51 becoming 0.2.
double Hue(COLORREF colour)
{
    YRgbF rgb;
    rgb.r = GetRValue(colour) / 255.0;
    rgb.g = GetGValue(colour) / 255.0;
    rgb.b = GetBValue(colour) / 255.0;
    YHsvF hsv;
    YwRgbToHsv(hsv, rgb);
    return hsv.h;
}

}  // namespace

// ---- Fields ----

YStrRange YwListField(const YStr& text, int32_t n, bool plainOnly)
{
    if (n < 1)
        return YwStrMid(text, 1, 0);
    YStrIter it(text);
    int32_t field = 1;
    int32_t start = 1;
    for (bool on = it.ToFirst(); on; on = it.Next()) {
        if (!IsFieldSeparator(it.GetChar(), plainOnly))
            continue;
        const int32_t index = it.Index();
        // In "red\ngreen" the break has index 4, so field 1 is the 4 - 1 = 3 characters from 1,
        // and field 2 starts at 5.
        if (field == n)
            return YwStrMid(text, start, index - start);
        ++field;
        start = index + 1;
    }
    // The last field has no break after it and runs to the end. In "a\nb" the walk ends with field
    // at 2: n = 2 gives b, n = 3 the empty range.
    return field == n ? YwStrFrom(text, start) : YwStrMid(text, 1, 0);
}

int32_t YwListFields(const YStr& text, YStrRange* fields, int32_t max, bool plainOnly)
{
    if (!fields || max < 1)
        return 0;
    const YStrRange none = YwStrMid(text, 1, 0);
    YStrIter it(text);
    // This second iterator waits on the first character of the field while the other runs ahead
    // and length counts what it passes, so a field is cut out without seeking from the start of
    // the text.
    YStrIter start(text);
    bool startOn = start.ToFirst();
    int32_t count = 0;
    int32_t length = 0;
    for (bool on = it.ToFirst(); on; on = it.Next()) {
        if (!IsFieldSeparator(it.GetChar(), plainOnly)) {
            ++length;
            continue;
        }
        // Two breaks in a row leave length at 0, and the field is then the empty range.
        fields[count++] = length > 0 && startOn ? start.SubStrCount(length) : none;
        // The answer is max whether or not more fields follow; FieldOf relies on this to know when
        // to look further.
        if (count == max)
            return count;
        // The copy stands on the break and one step takes it to the next field. When the break
        // ends the text, startOn turns false and the last field is empty.
        start = it;
        startOn = start.Next();
        length = 0;
    }
    // There is room for this one, since the loop returns as soon as count reaches max. An empty
    // text therefore gives one empty field, never none.
    fields[count++] = length > 0 && startOn ? start.SubStrCount(length) : none;
    return count;
}

int32_t YwListFieldCount(const YStr& text, bool plainOnly)
{
    // A text without a break is one field, even when it is empty.
    int32_t count = 1;
    YStrIter it(text);
    for (bool on = it.ToFirst(); on; on = it.Next())
        if (IsFieldSeparator(it.GetChar(), plainOnly))
            ++count;
    return count;
}

// Reads the whole number a field begins with and ignores what follows it: "  -42 mm" gives -42,
// "7.9" gives 7, and "M8" gives 0.
int32_t YwListFieldInt(const YStrRange& field)
{
    const uint8_t* p = field.GetData();
    const int32_t n = field.ValidBytes();
    // Digits are plain text; a field in another script holds none.
    if (!p || field.leadTag != kYwTagBasic)
        return 0;
    int32_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    int64_t value = 0;
    // Capped at every digit, so that a long run of digits cannot overflow 64 bits. The cap is one
    // above INT32_MAX because the negative side reaches that far.
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (p[i] - '0'), static_cast<int64_t>(INT32_MAX) + 1);
    value = negative ? -value : value;
    // "2147483648" comes down to 2147483647 here, while "-2147483648" passes as it is.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

namespace {

bool IsBlank(const YChar& ch) { return ch.tag == kYwTagBasic && (ch.code == ' ' || ch.code == '\t'); }
bool IsDigit(const YChar& ch) { return ch.tag == kYwTagBasic && ch.code >= '0' && ch.code <= '9'; }

// A character's unit: its tag above its code, so units order as characters do; a letter
// counts as its capital, as thread codes are typed in either case ("g2", "G182").
uint32_t CharUnit(const YChar& ch)
{
    const uint32_t code = ch.tag == kYwTagBasic && ch.code >= 'a' && ch.code <= 'z' ? ch.code - 'a' + 'A' : ch.code;
    return (static_cast<uint32_t>(ch.tag) << 16) | (code & 0xFFFF);
}

}  // namespace

// Builds a key of units that orders numbers inside text by value when compared from the left. "M8"
// becomes M, marker, 1, 1, 8 and "M10" becomes M, marker, 1, 2, 1, 0, so M8 comes first at the
// digit count, 1 against 2.
YListNumberKey YwListNumberKey(const YStrRange& field)
{
    std::vector<YChar> chars;
    YTextWalker walker(field);
    for (YChar ch; walker.Next(&ch);)
        chars.push_back(ch);
    size_t first = 0;
    size_t end = chars.size();
    while (first < end && IsBlank(chars[first]))
        ++first;
    while (end > first && IsBlank(chars[end - 1]))
        --end;

    YListNumberKey key;
    key.reserve(end - first + 4);
    // A number sits among the characters where its first digit would: its marker is the
    // unit of '0', which no character takes since every digit belongs to a number. After
    // the marker: the sign (negative first), then the count of significant digits and the
    // digits, both turned round for a negative number, so that longer means further from 0.
    const uint32_t marker = CharUnit(YChar('0', kYwTagBasic));
    bool negative = false;
    // A sign belongs to a number only as the first character after the blanks and right before a
    // digit; in "M-5" the minus stays a character. A leading plus is dropped, so "+5" and "5"
    // share a key.
    if (first + 1 < end && chars[first].tag == kYwTagBasic && (chars[first].code == '-' || chars[first].code == '+') &&
        IsDigit(chars[first + 1])) {
        negative = chars[first].code == '-';
        ++first;
    }
    for (size_t i = first; i < end;) {
        if (!IsDigit(chars[i])) {
            key.push_back(CharUnit(chars[i++]));
            continue;
        }
        size_t run = i;
        while (run < end && IsDigit(chars[run]))
            ++run;
        size_t lead = i;
        // Passes the leading zeros but keeps the last digit: "007" gets the key of "7", and "000"
        // that of "0".
        while (lead + 1 < run && chars[lead].code == '0')
            ++lead;
        const bool zero = run - lead == 1 && chars[lead].code == '0';
        // The minus applies to the first run alone, so in "-3x4" the 4 stays positive. Zero is
        // kept out, which makes "-0" equal to "0".
        const bool below = negative && i == first && !zero;
        const uint32_t length = static_cast<uint32_t>(run - lead);
        key.push_back(marker);
        key.push_back(below ? 0u : 1u);
        // For negatives the larger size must come first: -10 has ~2, which is below the ~1 of -9.
        // At equal length the digits decide, -15 giving 8, 4 and -12 giving 8, 7, so -15 precedes
        // -12.
        key.push_back(below ? ~length : length);
        for (size_t d = lead; d < run; ++d) {
            const uint32_t digit = chars[d].code - '0';
            key.push_back(below ? 9 - digit : digit);
        }
        i = run;
    }
    return key;
}

int YListBoxItem::Compare(const YListBoxItemBase& other, int32_t column, int32_t mode) const
{
    (void)mode;
    // The cast is unchecked: the other row must be of this type too.
    const auto& o = static_cast<const YListBoxItem&>(other);
    return Sign(YwRangeCompare(YwListField(text, column), YwListField(o.text, column), false));
}

int YLBItem_Col::Compare(const YListBoxItemBase& other, int32_t column, int32_t mode) const
{
    (void)column;
    (void)mode;
    // Compares the whole texts whatever the column. The list's own sort does not come here; it
    // goes by the column types in SortByColumn and CompareRows.
    return Sign(YwStrCompare(text, static_cast<const YLBItem_Col&>(other).text, false));
}

// ---- YListBoxBase ----

YListBoxBase::YListBoxBase() = default;

YListBoxBase::~YListBoxBase() = default;

void YListBoxBase::OnBeginItems(YDC* dc)
{
    // The old font scope ends before the new one is made, so two never overlap. With the flags
    // cleared first, a failure below just leaves every cell to the general renderer.
    textFont_.reset();
    plainReady_ = false;
    plainDCState_ = false;
    textFont_.reset(new (std::nothrow) YRichTextFontScope(*dc, TextStyle(dc)));
    // One question for the widths of every plain character of the paint, where measuring
    // each cell would cost a call of its own.
    if (textFont_ && textFont_->GetHDC() == dc->GetHDC() &&
        GetCharWidth32A(dc->GetHDC(), kFirstPlain, kLastPlain, plainWidths_)) {
        // The widths and these metrics belong to one font on one device context, so plainReady_
        // vouches for all of them together.
        plainAscent_ = textFont_->Metrics().tmAscent;
        plainLeading_ = textFont_->Metrics().tmExternalLeading;
        plainReady_ = true;
    }
}

void YListBoxBase::OnEndItems(YDC* dc)
{
    (void)dc;
    // Cleared before the font goes, because DrawPlainText uses textFont_ without a null check once
    // this flag is set.
    plainReady_ = false;
    plainDCState_ = false;
    textFont_.reset();
}

void YListBoxBase::DrawCellText(YDC* dc, COLORREF colour, const YRect& box, const YStrRange& text,
                                uint32_t placement)
{
    if (box.right < box.left || box.bottom < box.top || text.charCount <= 0)
        return;
    // When the quick way answers false it has put no text on the DC, so the renderer can take the
    // same cell without drawing it twice.
    if (DrawPlainText(dc, colour, box, text, placement))
        return;
    DrawTextBox(dc, colour, box, text, placement);
    // Style codes in the text may have left other colours in the DC.
    plainDCState_ = false;
}

bool YListBoxBase::DrawPlainText(YDC* dc, COLORREF colour, const YRect& box, const YStrRange& text,
                                 uint32_t placement)
{
    // An item may be drawn into another DC than the one OnBeginItems prepared; the measured widths
    // would not hold there.
    if (!plainReady_ || text.leadTag != kYwTagBasic || dc->GetHDC() != textFont_->GetHDC())
        return false;
    const uint8_t* bytes = text.GetData();
    const int32_t n = text.ValidBytes();
    // The array below has room for kMaxPlainChars + 1 sums, so a longer text has to leave before
    // the loop.
    if (!bytes || n < 1 || n > kMaxPlainChars)
        return false;
    // Widths of the first k characters: the renderer measures the same, as no plain font
    // of the rows kerns.
    int32_t prefix[kMaxPlainChars + 1];
    // Running sums: widths 7, 6 and 7 give 0, 7, 13, 20, so the width of any start of the text is
    // one lookup.
    prefix[0] = 0;
    for (int32_t i = 0; i < n; ++i) {
        // A single byte outside the measured range sends the whole text to the renderer, before
        // the DC has been touched.
        if (bytes[i] < kFirstPlain || bytes[i] > kLastPlain)
            return false;
        prefix[i + 1] = prefix[i] + plainWidths_[bytes[i] - kFirstPlain];
    }
    HDC hdc = dc->GetHDC();
    if (!plainDCState_) {
        // While the DC's state is unknown, the font is checked too: text in another font would not
        // match the widths. Later cells skip this, and set the colour only when it changes.
        if (GetCurrentObject(hdc, OBJ_FONT) != textFont_->GetFont())
            return false;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(colour);
        plainColour_ = colour;
        plainDCState_ = true;
    } else if (colour != plainColour_) {
        dc->SetTextColor(colour);
        plainColour_ = colour;
    }
    // Placed as the renderer places a one-font text: on the baseline, the ascent centred;
    // one wider than the box is cut to the longest start narrower than the box less 6 and
    // three dots follow it (at least its first character is drawn, then without dots).
    const int32_t width = box.right - box.left + 1;
    const int32_t height = box.bottom - box.top + 1;
    // For a box 22 high, an ascent of 11 and no leading this is top + 5 + 11 = top + 16. The limit
    // of 0 keeps the baseline from rising above the box.
    const int32_t y = box.top + std::max((height - plainAscent_) / 2 - plainLeading_ + plainAscent_, 0);
    int32_t shown = n;
    int32_t fit = 0;
    int32_t x = box.left;
    // A text exactly as wide as the box is not cut. In a box of 50 the cut text has to stay below
    // 44, which leaves the last pixels for the dots; a cut text starts at the left whatever its
    // placement.
    if (prefix[n] > width) {
        fit = YwFitPrefix(n, width - 6, [&](int32_t k) { return prefix[k]; });
        shown = fit > 0 ? fit : 1;
    } else if ((placement & kPlacementMask) == kYwBoxRight) {
        x += width - prefix[n];
    } else if ((placement & kPlacementMask) == kYwBoxCentre) {
        x += (width - prefix[n]) / 2;
    }
    if (!ExtTextOutA(hdc, dc->ToDeviceX(x), dc->ToDeviceY(y), 0, nullptr, reinterpret_cast<const char*>(bytes),
                     static_cast<UINT>(shown), nullptr))
        return false;
    // With fit at 0 the one character drawn gets no dots. Otherwise they lie 1, 3 and 5 pixels
    // past the text: after 40 pixels of it, at left + 41, 43 and 45.
    if (fit > 0)
        for (int32_t dot = 1; dot <= 5; dot += 2)
            dc->SetPixel(box.left + prefix[fit] + dot, y, RGB(0, 0, 0));
    return true;
}

// ---- YListBox ----

YListBox::~YListBox()
{
    // The items go while the list can still answer for them.
    items_.Clear();
}

YListBoxItem* YListBox::GetCurrentItem() const
{
    int32_t n = 0;
    return GetCurrent(&n) ? items_.GetAt(n) : nullptr;
}

int32_t* YListBox::GetSelectionWord(int32_t n)
{
    YListBoxItem* item = GetItemAt(n);
    return item ? &item->selected : nullptr;
}

bool YListBox::RemoveItem(int32_t n)
{
    // The item is looked up first, so a number without an item gives false and the store is not
    // asked to remove anything.
    return GetItemAt(n) && items_.RemoveAt(n);
}

bool YListBox::SetItem(int32_t n, const void* record, uint32_t flags)
{
    if (!record || n < 1)
        return false;
    // The flag alone tells what record points to: a YStr with kRecordIsText, a YListBoxItem
    // without it. The casts cannot check this, so the caller's flag must match.
    if (!(flags & kRecordIsText))
        return items_.SetAt(n, *static_cast<const YListBoxItem*>(record));
    YListBoxItem item;
    item.text = *static_cast<const YStr*>(record);
    return items_.SetAt(n, item);
}

void YListBox::SortByColumn(int32_t column, int32_t direction, uint32_t flags)
{
    (void)flags;
    YSorter sorter;
    sorter.SetKey(column);
    // Any direction other than kSortAscending sorts downwards, 0 included.
    sorter.SetOrder(direction == kSortAscending ? YSorter::kAscending : YSorter::kDescending);
    items_.SortWith(sorter, CompareListItems, GetCount(), this);
}

void YListBox::DrawText(YDC* dc, const YRect& box, const YStrRange& text)
{
    DrawCellText(dc, SchemeColor(kColourText), box, text);
}

bool YListBox::DrawItem(YDC* dc, const YRect& rect, int32_t n, bool selected)
{
    (void)selected;
    const YListBoxItem* item = GetItemAt(n);
    if (!item)
        return false;
    const YHeader* header = GetHeader();
    if (header && GetListMode() == 2) {
        // Two lines: the first field along the top, the others in the bottom band.
        YRect top(rect.left + kFieldInset, rect.top, rect.right - kFieldInset, rect.bottom);
        // The band takes the bottom kSecondLayoutGap pixels, but never starts above the row. In a
        // row 0..39 a gap of 16 would give the band 24..39 and leave 0..23 to the first field.
        YRect band(rect.left + kFieldInset, std::max(rect.top, rect.bottom - kSecondLayoutGap + 1), rect.right - kFieldInset,
                   rect.bottom);
        top.bottom = band.top - 1;
        // In a row no higher than the gap the upper part is empty, and the first field moves into
        // the band instead of vanishing.
        DrawText(dc, top.bottom >= top.top ? top : band, YwListField(item->text, 1));
        const int32_t count = YwListFieldCount(item->text);
        for (int32_t k = 2; k <= count; ++k)
            DrawText(dc, band, YwListField(item->text, k));
        return true;
    }
    if (header) {
        YStrRange fields[kFieldsAtOnce];
        const int32_t split = YwListFields(item->text, fields, kFieldsAtOnce);
        ColumnWalk walk(*header, rect);
        for (int32_t k = 1; k <= header->GetColumnCount(); ++k) {
            YRect cell;
            // Goes on rather than stops, as a column of no width may have visible ones after it.
            if (!walk.Next(&cell))
                continue;
            const int32_t inset = k == 1 ? kFirstColumnInset : kFieldInset;
            DrawText(dc, YRect(cell.left + inset, cell.top, cell.right - kFieldInset, cell.bottom),
                     FieldOf(item->text, fields, split, k));
        }
        return true;
    }
    const YRect box(rect.left + kFirstColumnInset, rect.top, rect.right - kFieldInset, rect.bottom);
    // Without a separator the whole text is shown. With one, only the part before it is: with '|'
    // set, "Red|17" shows Red.
    if (separator_.code == 0) {
        DrawText(dc, box, YStrRange(item->text));
    } else {
        YTokenIter fields(item->text, separator_);
        DrawText(dc, box, fields.GetField(1));
    }
    return true;
}

// ---- The colour list ----

YListBox_Col::YListBox_Col() : undo_(this) {}

YListBox_Col::~YListBox_Col()
{
    items_.Clear();
}

bool YListBox_Col::AddItem(const YLBItem_Col& item, bool redraw)
{
    if (!YLBClass::AddItem(&item, redraw, 0))
        return false;
    // Each record is a copy of all rows taken after the change. With undo enabled, adding 1000
    // rows one by one copies 1 + 2 + ... + 1000 = 500500 rows.
    undo_.Record();
    return true;
}

bool YListBox_Col::DeleteCurrent()
{
    if (!YLBClass::DeleteCurrent())
        return false;
    undo_.Record();
    return true;
}

void YListBox_Col::Clear()
{
    YLBClass::Clear();
    // The empty list is recorded as a state too, one with a count of 0.
    undo_.Record();
}

int32_t* YListBox_Col::GetSelectionWord(int32_t n)
{
    YLBItem_Col* item = GetItemAt(n);
    return item ? &item->selected : nullptr;
}

bool YListBox_Col::RemoveItem(int32_t n)
{
    return GetItemAt(n) && items_.RemoveAt(n);
}

bool YListBox_Col::SetItem(int32_t n, const void* record, uint32_t flags)
{
    (void)flags;
    // Unlike YListBox there is no text form: the flags are ignored and record must point to a
    // YLBItem_Col.
    return record && n >= 1 && items_.SetAt(n, *static_cast<const YLBItem_Col*>(record));
}

int YListBox_Col::CompareRows(const YLBItem_Col& a, const YLBItem_Col& b, int32_t column) const
{
    // SortByColumn handles the three typed cases by keys of its own and sends only the others
    // here. A change to the order of a typed column has to be made in both places, or the two
    // would disagree.
    switch (GetColumnType(column) & kTypeMask) {
    case kTypeColour: {
        const double ha = Hue(a.colour);
        const double hb = Hue(b.colour);
        return ha < hb ? -1 : hb < ha ? 1 : 0;
    }
    case kTypeKey: return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
    case kTypeInteger: {
        const YListNumberKey x = YwListNumberKey(YwListField(a.text, column, plainFieldBreaks_));
        const YListNumberKey y = YwListNumberKey(YwListField(b.text, column, plainFieldBreaks_));
        return x < y ? -1 : y < x ? 1 : 0;
    }
    default:
        return Sign(YwRangeCompare(YwListField(a.text, column, plainFieldBreaks_),
                                   YwListField(b.text, column, plainFieldBreaks_), false));
    }
}

void YListBox_Col::SortByColumn(int32_t column, int32_t direction, uint32_t flags)
{
    (void)flags;
    YSorter sorter;
    sorter.SetKey(column);
    sorter.SetOrder(direction == kSortAscending ? YSorter::kAscending : YSorter::kDescending);
    // A hue takes a colour conversion and a number key a walk of the text: once per row,
    // not twice per comparison.
    switch (GetColumnType(column) & kTypeMask) {
    case kTypeColour:
        items_.SortByKey(sorter, GetCount(), [](const YLBItem_Col& row) { return Hue(row.colour); });
        return;
    case kTypeInteger:
        items_.SortByKey(sorter, GetCount(),
                         [column, plain = plainFieldBreaks_](const YLBItem_Col& row) {
                             // Uses the same break rule as DrawItem, so that a column is sorted by
                             // the field it shows.
                             return YwListNumberKey(YwListField(row.text, column, plain));
                         });
        return;
    case kTypeKey: items_.SortByKey(sorter, GetCount(), [](const YLBItem_Col& row) { return row.key; }); return;
    // Text columns have no key made beforehand; CompareRows looks up both fields at each
    // comparison.
    default: items_.SortWith(sorter, CompareColourRows, GetCount(), this); return;
    }
}

void YListBox_Col::OnBeginItems(YDC* dc)
{
    YListBoxBase::OnBeginItems(dc);
    // Swatches left by an earlier paint are dropped, not drawn, since they were meant for that
    // paint's DC.
    swatchCount_ = 0;
    swatchDC_ = dc;
}

void YListBox_Col::OnEndItems(YDC* dc)
{
    // Must come before swatchDC_ is cleared, as without a DC the flush returns and the queued
    // swatches would be lost.
    FlushSwatches();
    swatchDC_ = nullptr;
    YListBoxBase::OnEndItems(dc);
}

void YListBox_Col::DrawSwatch(YDC* dc, const YRect& box, COLORREF colour)
{
    if (box.right < box.left || box.bottom < box.top)
        return;
    // Nothing else of a row lies where its swatch lies, so the swatches may come last.
    if (dc != swatchDC_ || swatchCount_ == kSwatchBatch)
        FlushSwatches();
    // The queue was emptied just above if it was full, so the index stays below kSwatchBatch. A
    // swatch for any other DC is drawn at once.
    if (dc == swatchDC_) {
        swatches_[swatchCount_++] = Swatch{box, colour};
        return;
    }
    YPen black(RGB(0, 0, 0), 1);
    YBrush fill(colour);
    dc->Select(black);
    dc->Select(fill);
    dc->DrawRectangle(box);
    // The DC gets its own pen and brush back before the local ones are destroyed, because GDI does
    // not delete an object that is still selected.
    dc->RestoreObject(kYwGdiPen);
    dc->RestoreObject(kYwGdiBrush);
}

void YListBox_Col::FlushSwatches()
{
    if (swatchCount_ == 0 || !swatchDC_)
        return;
    YDC* dc = swatchDC_;
    HDC hdc = dc->GetHDC();
    YPen black(RGB(0, 0, 0), 1);
    // One pen serves the whole batch, and only the brush colour changes from swatch to swatch.
    dc->Select(black);
    // The DC's own brush takes each colour without a brush made for it.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(DC_BRUSH));
    const COLORREF oldColour = GetDCBrushColor(hdc);
    for (int32_t i = 0; i < swatchCount_; ++i) {
        SetDCBrushColor(hdc, swatches_[i].colour);
        dc->DrawRectangle(swatches_[i].box);
    }
    // The brush colour is a setting of the DC that outlives the selected brush, so it is put back
    // separately.
    SetDCBrushColor(hdc, oldColour);
    if (oldBrush)
        SelectObject(hdc, oldBrush);
    dc->RestoreObject(kYwGdiPen);
    // Reset so that the next flush does not draw these again; DrawSwatch then fills the queue from
    // the start.
    swatchCount_ = 0;
}

void YListBox_Col::DrawField(YDC* dc, const YRect& box, const YStrRange& text, uint32_t placement)
{
    DrawCellText(dc, SchemeColor(kColourText), box, text, placement);
}

bool YListBox_Col::DrawItem(YDC* dc, const YRect& rect, int32_t n, bool selected)
{
    (void)selected;
    const YLBItem_Col* item = GetItemAt(n);
    if (!item)
        return false;
    const YHeader* header = GetHeader();
    // Without a header the row is a swatch at fixed offsets and the whole text to its right, not
    // split into fields.
    if (!header) {
        DrawSwatch(dc,
                   YRect(rect.left + kSwatchLeft, rect.top + kPlainSwatchInsetY, rect.left + kSwatchRight,
                         rect.bottom - kPlainSwatchInsetY),
                   item->colour);
        DrawField(dc, YRect(rect.left + kTextLeft, rect.top, rect.right - kFieldInset, rect.bottom),
                  YStrRange(item->text), kYwBoxLeft);
        return true;
    }
    // The fields in one walk over the text, rather than a walk for each.
    YStrRange fields[kFieldsAtOnce];
    const int32_t split = YwListFields(item->text, fields, kFieldsAtOnce, plainFieldBreaks_);
    ColumnWalk walk(*header, rect);
    for (int32_t k = 1; k <= header->GetColumnCount(); ++k) {
        YRect cell;
        if (!walk.Next(&cell))
            continue;
        // This comes on top of the field inset below: text in the first column begins 3 + 2 = 5
        // pixels into its cell, in the others 2.
        if (k == 1)
            cell.left += kFirstColumnInset;
        // A colour column shows the row's colour but still uses up its field: with the colour in
        // column 2, column 3 shows field 3. In such a column 10 pixels wide the insets leave 5..4,
        // an empty box that DrawSwatch skips.
        if ((GetColumnType(k) & kTypeMask) == kTypeColour)
            DrawSwatch(dc,
                       YRect(cell.left + kSwatchInsetX, cell.top + kSwatchInsetY, cell.right - kSwatchInsetX,
                             cell.bottom - kSwatchInsetY),
                       item->colour);
        else
            // A field sits in its column as the column's label does.
            DrawField(dc, YRect(cell.left + kFieldInset, cell.top, cell.right - kFieldInset, cell.bottom),
                      FieldOf(item->text, fields, split, k, plainFieldBreaks_), header->GetColumn(k)->placement);
    }
    return true;
}

bool YListBox_Col::CopyRowsTo(YVarItem_YListBox_Col_List& record) const
{
    record.items.Clear();
    record.count = 0;
    const int32_t n = GetCount();
    // An empty list needs no storage and still makes a valid record.
    if (n > 0 && !record.items.Allocate(n))
        return false;
    for (int32_t i = 1; i <= n; ++i) {
        const YLBItem_Col* item = items_.GetAt(i);
        if (!item || !record.items.SetAt(i, *item)) {
            // The record ends up either complete or empty; its count is set only after the last
            // row is in.
            record.items.Clear();
            return false;
        }
    }
    record.count = n;
    return true;
}

void YListBox_Col::RestoreRows(const YVarItem_YListBox_Col_List& record)
{
    // Calls ClearItems and not Clear, which would record a new undo state while an old one is
    // being restored.
    ClearItems(true);
    int32_t copied = 0;
    if (record.count > 0 && items_.Reserve(record.count)) {
        for (int32_t i = 1; i <= record.count; ++i) {
            const YLBItem_Col* item = record.items.GetAt(i);
            // A failed copy ends the loop but keeps the rows before it, and copied counts just
            // those, so the list's count matches what is stored.
            if (!item || !items_.SetAt(i, *item))
                break;
            // The selection is not part of what undo restores; rows come back unselected even if
            // they were selected when recorded.
            items_.GetAt(i)->selected = 0;
            ++copied;
        }
    }
    SetCount(copied);
    // ClearItems laid out an empty list, so the layout is needed again now that the count is set.
    Relayout();
}

// ---- Undo ----

void YUndo_YListBox_Col::Record()
{
    if (!enabled || !list_)
        return;
    auto* record = new (std::nothrow) YVarItem_YListBox_Col_List;
    // Out of memory, the change to the list stands and merely leaves no undo step.
    if (!record)
        return;
    if (!list_->CopyRowsTo(*record)) {
        // A failed copy never reaches the history, so it has to be deleted here.
        delete record;
        return;
    }
    record->link = 0;
    history.Push(record);
}

void YUndo_YListBox_Col::Apply(YVarItem* record)
{
    // The tag is checked before the cast below, so a record of another kind is ignored rather than
    // read as rows.
    if (!record || !list_ || record->GetTypeTag() != kYwVarListItems)
        return;
    list_->RestoreRows(*static_cast<YVarItem_YListBox_Col_List*>(record));
}

void YUndo_YListBox_Col::Refresh()
{
    if (list_)
        list_->Redraw();
}
