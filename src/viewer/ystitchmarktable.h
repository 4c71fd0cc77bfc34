// The chart's mark characters: the pool from which every thread colour of a chart takes
// the symbol drawn in its cells, the mark table that gives each colour its index and mark,
// and the table's undo record and controller.
#pragma once

#include "base/ychar.h"
#include "base/ystr.h"
#include "base/yundo.h"

// 228 places; 0x266E of tag 95 stands twice, so 227 distinct marks.
constexpr int kYwMarkPoolSize = 228;

// The n-th mark of the pool (1 to 228), its code as a text stores it (packed when the tag
// packs); the blank (32, tag 32) for any other n.
YChar YwMarkPoolAt(int n);

// One thread colour of the chart and its mark.
struct YStitch_MarkTableEntry {
    uint32_t colour = 0;
    uint32_t markCode = 0;  // 0: a free entry
    uint8_t markTag = kYwTagBasic;
    uint8_t flag = 0;
    uint32_t words[3] = {0, 0, 0};  // the colour table's style words

    YChar Mark() const { return YChar(markCode, markTag); }
};

// The chart's colours by mark-table index (1 to 228): plane 2 of the chart holds these
// indexes. A chart fills entries 1 to 227; a colour added by hand may take entry 228.
class YStitch_MarkTable {
public:
    static constexpr int32_t kEntries = 228;
    static constexpr int32_t kChartEntries = 227;

    YStitch_MarkTable();
    ~YStitch_MarkTable() { Free(); }
    YStitch_MarkTable(const YStitch_MarkTable&) = delete;
    YStitch_MarkTable& operator=(const YStitch_MarkTable&) = delete;

    void Free();
    // Every entry free (colour 0, code 0, tag 32); the style words stay.
    void Clear();
    // Colour, mark and style words of every entry; the flags stay.
    void CopyFrom(const YStitch_MarkTable& other);

    // The first free entry takes the colour and the first pool mark no entry carries. False
    // with index 0 (and a blank mark when no entry is free) otherwise.
    bool AddColor(uint32_t colour, int32_t& index, YChar& mark);
    // The mark of entries 1 to 227 (a blank and false for any other index) and the text
    // colour that reads on the given colour: black on light colours, white on dark ones.
    bool GetMark(int32_t index, uint32_t colour, YChar& mark, uint32_t& textColour) const;
    // The first used entry of the colour: its index and style words (all 0 when none).
    bool FindColorEx(uint32_t colour, int32_t& index, uint32_t words[3]) const;
    bool FindColor(uint32_t colour, int32_t& index) const;
    // Appends the mark's styled text: its size and font codes around it by its tag.
    static bool MarkText(YStr& out, const YChar& mark);

    // Entry 1 to 228; null for any other index (or when the table could not be allocated).
    YStitch_MarkTableEntry* Entry(int32_t index);
    const YStitch_MarkTableEntry* Entry(int32_t index) const;

private:
    YStitch_MarkTableEntry* entries_ = nullptr;  // owned, kEntries long
};

// Black (0) or white (0xFFFFFF): the text colour that reads on a COLORREF.
uint32_t YwContrastTextColour(uint32_t colour);

// An undo record holding a whole copy of a mark table.
class YVarItem_YStitch_MarkTable_List : public YVarItem {
public:
    YStitch_MarkTable table;
};

// The mark table's undo controller: records and restores whole copies of its target.
class YUndo_YStitch_MarkTable : public YUndo {
public:
    explicit YUndo_YStitch_MarkTable(YStitch_MarkTable* target = nullptr) : target_(target) {}
    void SetTarget(YStitch_MarkTable* target) { target_ = target; }
    YStitch_MarkTable* GetTarget() const { return target_; }

    void Apply(YVarItem* record) override;
    void Record() override;

private:
    YStitch_MarkTable* target_ = nullptr;  // borrowed: the chart view's table
};
