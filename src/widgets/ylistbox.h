// The two concrete lists on YLBClass: YListBox, whose items are texts, and YListBox_Col,
// whose rows carry texts, numbers and a colour and whose every change is recorded for
// undo. A row text holds one field per header column, the fields separated by line feeds:
// field n is drawn in column n and sorted by when the user clicks column n.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/yarray.h"
#include "base/ychar.h"
#include "base/ystr.h"
#include "base/ystriter.h"
#include "base/yundo.h"
#include "base/yutil.h"
#include "gdi/yrichtext.h"
#include "widgets/ylbclass.h"

class YListBoxItemBase {
public:
    YListBoxItemBase() = default;
    virtual ~YListBoxItemBase() = default;
    YListBoxItemBase(const YListBoxItemBase&) = default;
    YListBoxItemBase& operator=(const YListBoxItemBase&) = default;

    // -1, 0 or 1 as this item orders before, with or after the other by the column.
    virtual int Compare(const YListBoxItemBase& other, int32_t column, int32_t mode) const
    {
        (void)other;
        (void)column;
        (void)mode;
        return 0;
    }

    int32_t selected = 0;  // 0 or 1
};

class YListBoxItem : public YListBoxItemBase {
public:
    // Field `column` of both texts, compared exactly.
    int Compare(const YListBoxItemBase& other, int32_t column, int32_t mode) const override;

    YStr text;
};

class YLBItem_Col : public YListBoxItemBase {
public:
    // The texts whole, compared exactly.
    int Compare(const YListBoxItemBase& other, int32_t column, int32_t mode) const override;

    YStr text;          // fields separated by line feeds
    COLORREF colour = 0;
    int32_t number = 0;  // carried for the owner
    YChar fill{' ', kYwTagBasic};
    YStr text2;          // carried for the owner
    int32_t key = 0;     // what a column of type 3 sorts by
};

// Field n (from 1) of a text whose fields end at line feeds (a plain byte 10, or the
// converted line-end marks; with plainOnly the plain byte alone, for rows whose fields hold
// texts from outside, in which a line-end mark is a character to show); empty past the last
// field.
YStrRange YwListField(const YStr& text, int32_t n, bool plainOnly = false);
// The first fields of a text (up to max) in one walk, as YwListField gives them; answers
// how many were stored.
int32_t YwListFields(const YStr& text, YStrRange* fields, int32_t max, bool plainOnly = false);
// Line feeds + 1.
int32_t YwListFieldCount(const YStr& text, bool plainOnly = false);
// A field read as a decimal integer: leading blanks, a sign, digits; 0 without digits.
int32_t YwListFieldInt(const YStrRange& field);

// The order of a number column's field as units compared one after another: each character
// by its tag and code (a letter as its capital), each run of digits as one unit worth its
// value whatever its leading zeros, a sign before the first digits counting as the number's;
// blanks around the field are not looked at. So plain numbers order as numbers and codes with letters by their text
// with their numbers as numbers: "9" < "10", "g2" < "G18" < "G165" < "G182" < "GA".
using YListNumberKey = std::vector<uint32_t>;
YListNumberKey YwListNumberKey(const YStrRange& field);

// The pointer table of a list's items, which sorting permutes in place. Every sort keeps
// items that compare equal in the order they had: a list sorted by one column and then by
// another shows the first order inside the second.
template <class T>
class YListItemArray : public YArray<T> {
public:
    template <class Key>
    struct Keyed {
        Key key{};
        void* item = nullptr;
        int32_t index = 0;  // the place before the sort
    };
    // Equal items by their place before the sort, in either direction.
    static int ByPlace(int32_t a, int32_t b, const YSorter* sorter)
    {
        if (a == b)
            return 0;
        const int before = sorter->Order() == YSorter::kAscending ? -1 : 1;
        return a < b ? before : -before;
    }
    template <class Key>
    static int CompareKeyed(YSortItem a, YSortItem b, YSorter* sorter, void* user)
    {
        (void)user;
        const auto* x = reinterpret_cast<const Keyed<Key>*>(a);
        const auto* y = reinterpret_cast<const Keyed<Key>*>(b);
        if (x->key < y->key)
            return -1;
        if (y->key < x->key)
            return 1;
        return ByPlace(x->index, y->index, sorter);
    }

    // Puts the first n items in the order of compare (called with the items and user);
    // false (the order kept) when no room for the sort could be had.
    bool SortWith(YSorter& sorter, YwSortCompareFn compare, int32_t n, void* user)
    {
        if (n < 2 || n > this->slotCount_)
            return true;
        std::unique_ptr<Keyed<char>[]> ranked(new (std::nothrow) Keyed<char>[static_cast<size_t>(n)]);
        std::unique_ptr<YSortItem[]> order(new (std::nothrow) YSortItem[static_cast<size_t>(n)]);
        if (!ranked || !order)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            ranked[static_cast<size_t>(i)].item = this->table_[i];
            ranked[static_cast<size_t>(i)].index = i;
            order[static_cast<size_t>(i)] = reinterpret_cast<YSortItem>(&ranked[static_cast<size_t>(i)]);
        }
        Through through{compare, user};
        sorter.SetComparator(CompareThrough);
        const bool sorted = sorter.Sort(order.get(), n, &through);
        // A sort cut short still holds every item once: the permutation is kept.
        for (int32_t i = 0; i < n; ++i)
            this->table_[i] = reinterpret_cast<const Keyed<char>*>(order[static_cast<size_t>(i)])->item;
        return sorted;
    }
    // The same with a key computed once per item rather than once per comparison: the
    // items follow their keys ordered by <, equal or unordered keys keeping their places.
    template <class KeyFn>
    bool SortByKey(YSorter& sorter, int32_t n, KeyFn keyOf)
    {
        using Key = decltype(keyOf(std::declval<const T&>()));
        if (n < 2 || n > this->slotCount_)
            return true;
        std::unique_ptr<Keyed<Key>[]> keyed(new (std::nothrow) Keyed<Key>[static_cast<size_t>(n)]);
        std::unique_ptr<YSortItem[]> order(new (std::nothrow) YSortItem[static_cast<size_t>(n)]);
        if (!keyed || !order)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            Keyed<Key>& k = keyed[static_cast<size_t>(i)];
            k.item = this->table_[i];
            k.index = i;
            k.key = keyOf(*static_cast<const T*>(k.item));
            order[static_cast<size_t>(i)] = reinterpret_cast<YSortItem>(&k);
        }
        sorter.SetComparator(CompareKeyed<Key>);
        const bool sorted = sorter.Sort(order.get(), n, nullptr);
        for (int32_t i = 0; i < n; ++i)
            this->table_[i] = reinterpret_cast<const Keyed<Key>*>(order[static_cast<size_t>(i)])->item;
        return sorted;
    }
    // Grows geometrically, so that a long list fills in linear time.
    bool Reserve(int32_t n)
    {
        int32_t step = this->slotCount_ / 2;
        if (step < n)
            step = n;
        if (step < this->GetGrowth())
            step = this->GetGrowth();
        return this->Grow(step);
    }

private:
    struct Through {
        YwSortCompareFn compare;
        void* user;
    };
    static int CompareThrough(YSortItem a, YSortItem b, YSorter* sorter, void* user)
    {
        const auto* x = reinterpret_cast<const Keyed<char>*>(a);
        const auto* y = reinterpret_cast<const Keyed<char>*>(b);
        const auto* through = static_cast<const Through*>(user);
        const int c = through->compare(reinterpret_cast<YSortItem>(x->item), reinterpret_cast<YSortItem>(y->item),
                                       sorter, through->user);
        return c != 0 ? c : ByPlace(x->index, y->index, sorter);
    }
};

class YRichTextFontScope;

class YListBoxBase : public YLBClass {
public:
    YListBoxBase();
    ~YListBoxBase() override;

protected:
    // The rows' text font stays selected through a paint: no cell selects one of its own.
    void OnBeginItems(YDC* dc) override;
    void OnEndItems(YDC* dc) override;
    // Draws a cell's text in the box, placed across it by the text box flags' bits 0-3 (left
    // unless given) and centred in its height, in the colour, as the text renderer does; a
    // short plain text is drawn straight with the rows' font.
    void DrawCellText(YDC* dc, COLORREF colour, const YRect& box, const YStrRange& text,
                      uint32_t placement = kYwBoxLeft);

private:
    // Draws a text of printable ASCII, shortened as the renderer shortens one wider than
    // the box; false leaves it to the renderer.
    bool DrawPlainText(YDC* dc, COLORREF colour, const YRect& box, const YStrRange& text, uint32_t placement);

    std::unique_ptr<YRichTextFontScope> textFont_;
    // What a plain text needs of the rows' font, taken once a paint.
    static constexpr int32_t kFirstPlain = 32;
    static constexpr int32_t kLastPlain = 126;
    static constexpr int32_t kMaxPlainChars = 256;  // longer texts go to the renderer
    int32_t plainWidths_[kLastPlain - kFirstPlain + 1] = {};
    int32_t plainAscent_ = 0;
    int32_t plainLeading_ = 0;
    bool plainReady_ = false;       // the font is selected and measured
    bool plainDCState_ = false;     // text colour, mode and font as a plain text wants them
    COLORREF plainColour_ = 0;
};

class YListBox : public YListBoxBase {
public:
    // Flags of SetItem: the record is a YStr to make an item of (else a YListBoxItem).
    enum : uint32_t { kRecordIsText = 0x1 };
    static constexpr int32_t kSecondLayoutGap = 30;

    YListBox() = default;
    ~YListBox() override;

    bool AddText(const YStr& text, bool redraw) { return AddItem(&text, redraw, kRecordIsText); }
    bool AddText(const char* text, bool redraw) { return AddText(YStr(text ? text : ""), redraw); }
    bool AddEntry(const YListBoxItem& item, bool redraw) { return AddItem(&item, redraw, 0); }
    // The current item, or null.
    YListBoxItem* GetCurrentItem() const;
    YListBoxItem* GetItemAt(int32_t n) const { return n >= 1 && n <= GetCount() ? items_.GetAt(n) : nullptr; }
    // Without a header, only the text before the first separator is shown (code 0: all).
    void SetSeparator(uint16_t code, uint8_t tag) { separator_ = YChar(code, tag); }

    int32_t* GetSelectionWord(int32_t n) override;
    void FreeItems() override { items_.Clear(); }
    bool Reserve(int32_t n) override { return items_.Reserve(n); }
    int32_t GetCapacity() override { return items_.GetSlotCount(); }
    bool RemoveItem(int32_t n) override;
    bool DrawItem(YDC* dc, const YRect& rect, int32_t n, bool selected) override;
    bool SetItem(int32_t n, const void* record, uint32_t flags) override;
    void SortByColumn(int32_t column, int32_t direction, uint32_t flags) override;
    // Draws a text in a box in the item colour.
    virtual void DrawText(YDC* dc, const YRect& box, const YStrRange& text);

private:
    YListItemArray<YListBoxItem> items_;
    int32_t word_ = 0;
    YChar separator_{0, kYwTagBasic};
};

class YListBox_Col;

// A full copy of a colour list's rows.
class YVarItem_YListBox_Col_List : public YVarItem {
public:
    int32_t GetTypeTag() const override { return kYwVarListItems; }

    YArray<YLBItem_Col> items;
    int32_t count = 0;
};

class YUndo_YListBox_Col : public YUndo {
public:
    explicit YUndo_YListBox_Col(YListBox_Col* list) : list_(list) {}

    // Puts a record's rows back, in their order, with nothing selected.
    void Apply(YVarItem* record) override;
    // While enabled, pushes a copy of every row.
    void Record() override;
    void Refresh() override;

private:
    YListBox_Col* list_;  // borrowed: the list owns its controller
};

class YListBox_Col : public YListBoxBase {
public:
    // Column types.
    enum : uint32_t { kTypeInteger = 1, kTypeColour = 2, kTypeKey = 3, kTypeMask = 0xF };
    static constexpr int32_t kSwatchLeft = 3;
    static constexpr int32_t kSwatchRight = 31;
    static constexpr int32_t kTextLeft = 35;

    YListBox_Col();
    ~YListBox_Col() override;

    // Appends a copy of the row, then records the new state.
    using YLBClass::AddItem;
    bool AddItem(const YLBItem_Col& item, bool redraw);
    bool DeleteCurrent() override;
    void Clear() override;
    YLBItem_Col* GetItemAt(int32_t n) const { return n >= 1 && n <= GetCount() ? items_.GetAt(n) : nullptr; }
    YUndo_YListBox_Col& Undo() { return undo_; }
    // The rows as a record holds them, and back.
    bool CopyRowsTo(YVarItem_YListBox_Col_List& record) const;
    void RestoreRows(const YVarItem_YListBox_Col_List& record);

    // Order of two rows by column c as its type says.
    int CompareRows(const YLBItem_Col& a, const YLBItem_Col& b, int32_t column) const;
    // Fields end only at a plain line feed: rows whose fields hold texts from outside (a
    // chart's colour names) show a line-end mark in them in place, as the paper does.
    void SetPlainFieldBreaks(bool on) { plainFieldBreaks_ = on; }
    bool PlainFieldBreaks() const { return plainFieldBreaks_; }

    int32_t* GetSelectionWord(int32_t n) override;
    void FreeItems() override { items_.Clear(); }
    bool Reserve(int32_t n) override { return items_.Reserve(n); }
    int32_t GetCapacity() override { return items_.GetSlotCount(); }
    bool RemoveItem(int32_t n) override;
    bool DrawItem(YDC* dc, const YRect& rect, int32_t n, bool selected) override;
    bool SetItem(int32_t n, const void* record, uint32_t flags) override;
    void SortByColumn(int32_t column, int32_t direction, uint32_t flags) override;

protected:
    void OnBeginItems(YDC* dc) override;
    void OnEndItems(YDC* dc) override;

private:
    // A paint's swatches are kept and drawn together at its end, with one pen for all.
    void DrawSwatch(YDC* dc, const YRect& box, COLORREF colour);
    void FlushSwatches();
    void DrawField(YDC* dc, const YRect& box, const YStrRange& text, uint32_t placement);

    struct Swatch {
        YRect box;
        COLORREF colour;
    };
    static constexpr int32_t kSwatchBatch = 64;
    Swatch swatches_[kSwatchBatch];
    int32_t swatchCount_ = 0;
    YDC* swatchDC_ = nullptr;  // borrowed: the DC of the paint under way, null outside one

    YListItemArray<YLBItem_Col> items_;
    YUndo_YListBox_Col undo_;
    bool plainFieldBreaks_ = false;
};
