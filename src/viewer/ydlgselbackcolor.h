// The background-colour dialog: the eight standard cloth colours in a list and the DMC
// palette as a grid, each on a tab, with a line that shows the colour chosen. A DMC colour's
// name is found as its grid finds it, without the dialog (YwFindDmcColorName).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ystr.h"
#include "canvas/ypalwin.h"
#include "widgets/ybutton.h"
#include "widgets/ydlgbase.h"
#include "widgets/ylistbox.h"
#include "widgets/ytabwin.h"

// Control ids.
enum : uint16_t {
    kYwBackColorTabs = 100,
    kYwBackColorList = 101,
    kYwBackColorGrid = 102,
    kYwBackColorLine = 109,
};

class YDlg_SelBackColor2 : public YDlgBase {
public:
    // The selected index of a colour of the DMC grid.
    static constexpr uint32_t kDmcIndex = 255;

    YDlg_SelBackColor2();
    ~YDlg_SelBackColor2() override;

    // The data file the grid is loaded from; before the window is created.
    void SetDataFilePath(const YStr& path) { dataFile_ = path; }
    const YStr& GetDataFilePath() const { return dataFile_; }

    // The text of the first grid cell, in row order, that has the colour (the cell is
    // selected and scrolled to); empty when none has it.
    void FindColorName(COLORREF colour, YStr& name);

    uint32_t GetSelectedIndex() const { return selectedIndex_; }
    COLORREF GetSelectedColor() const { return selectedColour_; }
    const YStr& GetSelectedName() const { return selectedName_; }

    YTabWin& GetTabs() { return tabs_; }
    YListBox_Col& GetStandardList() { return list_; }
    YPalWin& GetDmcGrid() { return grid_; }
    YStatic& GetSelectionLine() { return line_; }

    // ---- Window overrides ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    // A row of the standard list for the cloth colour of that index.
    void AddClothRow(int32_t index);
    // Rewrites the selection line from the selected index, colour and name.
    void UpdateSelectedText();

    YTabWin tabs_;
    YListBox_Col list_;
    YPalWin grid_;
    YStatic line_;
    YStr dataFile_;
    uint32_t selectedIndex_ = 0;
    COLORREF selectedColour_ = 0;
    YStr selectedName_;
};

// The name of a DMC colour as the background-colour dialog finds it: the text of the first
// cell, in row order, of that colour in the DMC palette of the data file, read without a
// window. Empty when no cell has the colour or the palette could not be loaded (the loader
// has told the user why, over the parent).
void YwFindDmcColorName(YWin0* parent, const YStr& dataFile, COLORREF colour, YStr& name);
