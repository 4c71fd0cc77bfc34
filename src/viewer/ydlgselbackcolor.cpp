#include "viewer/ydlgselbackcolor.h"

#include <new>

#include "base/yapp.h"
#include "base/ychar.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "canvas/yadib.h"
#include "viewer/yclothcolor.h"
#include "viewer/ypalettegrid.h"
#include "win/ywinapp.h"

namespace {

// Notifications the dialog acts on.
constexpr uint16_t kListRowChanged = 3;
constexpr uint16_t kGridCellChosen = 11;

// The swatch of the selection line: a colour style around a mark that draws as a block.
constexpr uint32_t kSwatchMark = 0x2024;

// The first cell, in row order, of that colour; false when none has it.
bool FindCell(YPalWin& grid, COLORREF colour, int32_t& column, int32_t& row)
{
    YSize size;
    grid.GetImageSize(size);
    for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x)
            if (grid.GetPixel(x, y) == colour) {
                column = x;
                row = y;
                return true;
            }
    return false;
}

}  // namespace

YDlg_SelBackColor2::YDlg_SelBackColor2() = default;

YDlg_SelBackColor2::~YDlg_SelBackColor2() = default;

void YDlg_SelBackColor2::OnPreCreate()
{
    YDlgBase::OnPreCreate();
    SetLayoutRect(10, 10, 10 + 410 - 1, 10 + 440 - 1);
}

void YDlg_SelBackColor2::OnCreated(bool* cancel)
{
    YDlgBase::OnCreated(cancel);
    SetBoxType(kYwBoxOkCancel);
    YWin0::SetTitle(YwGetAppUniqueName());
    SetTitle(YwUIText(L"Back Color Setting", L"\u80CC\u666F\u8272\u306E\u8A2D\u5B9A"));

    tabs_.SetTabCount(2, true, true);
    tabs_.Create(this, kYwBackColorTabs, YRect(10, 35, 390, 330));
    tabs_.SetTabLabel(1, YwUIText(L"Std.", L"\u6A19\u6E96"));
    tabs_.SetTabLabel(2, "DMC");
    tabs_.SelectTab(1, false);

    if (YPanel* page = tabs_.GetPanel(1)) {
        list_.Create(page, kYwBackColorList, YRect(2, 2, 380, 260));
        list_.CreateHeader(5);
        list_.SetColumn(1, "Col", 50, 1);
        list_.SetColumn(2, "Name", 114, 1);
        list_.SetColumnButton(1, true);
        list_.SetColumnButton(2, true);
        list_.SetColumnType(1, YListBox_Col::kTypeColour);
        for (int32_t index = 0; index < kYwClothColours; ++index)
            AddClothRow(index);
    }

    grid_.SetImagePlanes(8, 0);
    grid_.InitGrid(0, 0);
    if (YPanel* page = tabs_.GetPanel(2)) {
        grid_.Create(page, kYwBackColorGrid, YRect(2, 2, 380, 260));
        grid_.SetHandScroll(true, true);
        grid_.SetFillInset(15);
        grid_.SetFontHeight(10);
        grid_.SetZoomXY(40.0, 20.0);
        YwLoadDmcPaletteGrid(&grid_, this, dataFile_);
    }

    line_.Create(this, kYwBackColorLine, YRect(10, 333, 10 + 350 - 1, 333 + 28 - 1));

    YwAddTabStop(GetTabStops(), &tabs_);
    SetTabOrder("101");
    CreateButtons();
    YwCenterWindow(GetParent(), this, 0, 0);
}

void YDlg_SelBackColor2::AddClothRow(int32_t index)
{
    YStr name;
    COLORREF colour = 0;
    if (!YwGetClothColor(index, name, colour))
        return;
    YLBItem_Col row;
    row.colour = colour;
    // The first column shows only the swatch; the name is the second field.
    row.text.AppendChar(10, kYwTagBasic);
    row.text.PutStr(name, true);
    row.text2 = name;
    row.number = index;
    list_.AddItem(row, false);
}

void YDlg_SelBackColor2::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YDlgBase::OnCommand(id, code, extra);
    if (id == kYwBackColorList && code == kListRowChanged) {
        int32_t n = 0;
        const YLBItem_Col* row = list_.GetCurrent(&n) ? list_.GetItemAt(n) : nullptr;
        if (!row)
            return;
        selectedIndex_ = static_cast<uint32_t>(row->number);
        selectedColour_ = row->colour;
        selectedName_ = row->text2;
        UpdateSelectedText();
    } else if (id == kYwBackColorGrid && code == kGridCellChosen) {
        selectedIndex_ = kDmcIndex;
        selectedColour_ = grid_.GetSelectedPixel();
        grid_.GetSelectedCellText(selectedName_);
        UpdateSelectedText();
    }
}

void YDlg_SelBackColor2::UpdateSelectedText()
{
    YStr text = YwUIText(L"Color Selected: ", L"\u9078\u629E\u3057\u305F\u8272: ");
    char style[16];
    wsprintfA(style, "C@%02X%02X%02X", static_cast<unsigned>(GetRValue(selectedColour_)),
        static_cast<unsigned>(GetGValue(selectedColour_)), static_cast<unsigned>(GetBValue(selectedColour_)));
    text.AppendSpan(YwMakeTextSpan(style, kYwTagStyle));
    const YChar swatch = YwCharPack(kSwatchMark, kYwTagMark);
    text.AppendChar(swatch.code, swatch.tag);
    text.AppendSpan(YwMakeTextSpan("C00", kYwTagStyle));
    text.PutCStr(" ", true);
    text.PutStr(selectedName_, true);
    if (selectedIndex_ == kDmcIndex)
        text.PutCStr(" (DMC)", true);
    line_.SetCaption(text);
    line_.Redraw();
}

void YDlg_SelBackColor2::FindColorName(COLORREF colour, YStr& name)
{
    name.Clear();
    int32_t x = 0, y = 0;
    if (!FindCell(grid_, colour, x, y))
        return;
    grid_.SelectCell(x, y, true);
    // Read from the cell found, not from the selection: a cell the grid will not select
    // would otherwise lend the name of whatever was selected before.
    grid_.GetCellText(grid_.CellIndexAt(x, y), name);
}

void YwFindDmcColorName(YWin0* parent, const YStr& dataFile, COLORREF colour, YStr& name)
{
    name.Clear();
    // The grid only holds the palette's cells and texts, as the dialog's grid would: its
    // window is never made, so naming a colour makes no window at all.
    YPalWin grid;
    grid.SetImagePlanes(8, 0);
    grid.InitGrid(0, 0);
    if (!YwLoadDmcPaletteGrid(&grid, parent, dataFile))
        return;
    int32_t x = 0, y = 0;
    if (FindCell(grid, colour, x, y))
        grid.GetCellText(grid.CellIndexAt(x, y), name);
}
