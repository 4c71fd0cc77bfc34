// YPalWin: a grid of colour cells on the canvas. One image pixel is one cell, magnified to the
// cell size: the colour plane holds the cells' colours and the second plane, when the owner
// asks for one (SetImagePlanes before InitGrid), each cell's state. A cell can carry a text
// (a thread code, a colour name) drawn right of a colour swatch; a click picks one cell
// (canvas mode 3) and the status strip names the cell under the pointer.
//
// Cells are numbered from 1 column by column: column c, row r (from 0) is c x rows + r + 1;
// 0 stands for no cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ystr.h"
#include "canvas/yimgview.h"

class YFont;

class YPalWin : public YImgView {
public:
    // Grid flags.
    enum : uint16_t {
        kGridZeroIsEmpty = 0x1,  // a cell whose text is "0" shows no text and cannot be picked
        kGridHasTexts = 0x2,
    };
    // Cell states, the second plane's values.
    enum : uint32_t {
        kCellPlain = 0,
        kCellRefused = 1,  // red frame and cross; cannot be picked
        kCellMarked = 2,   // blue frame
        kCellGreyed = 3,   // grey frame and cross (a text line ending in "|!")
    };
    static constexpr int32_t kDefaultColumns = 10;
    static constexpr int32_t kDefaultRows = 11;
    // No thread palette comes near it; it keeps the image and the text table small whatever
    // sizes a caller passes.
    static constexpr int64_t kMaxCells = 65536;

    YPalWin();
    ~YPalWin() override;

    // Lays the grid out (0 or below for either side: 10 columns by 11 rows): a white image of
    // columns x rows cells, rulers, the grid lines, and the pick mode. A grid of more than
    // kMaxCells cells is not made: the canvas is left without an image.
    // Always answers false, whatever happened: callers ignore it, and the image size tells
    // whether the grid was made.
    bool InitGrid(int32_t columns, int32_t rows);
    void SetCellSize(uint16_t width, uint16_t height)
    {
        cellWidth_ = width;
        cellHeight_ = height;
    }
    void SetFillInset(uint16_t pixels) { fillInset_ = pixels; }
    void SetFontHeight(uint16_t height) { fontHeight_ = height; }
    // The owner calls it before filling the grid; nothing to prepare.
    bool BeginLoad() { return true; }
    // The cell size becomes the canvas's magnification.
    bool ApplyCellSize();
    // 0 outside the grid.
    int32_t CellIndexAt(int32_t column, int32_t row);
    // Empty for a cell without text and for index 0; always true.
    bool GetCellText(int32_t index, YStr& text);
    // The colour of the picked cell (the selection's top-left corner).
    COLORREF GetSelectedPixel();
    bool GetSelectedCellText(YStr& text);
    // One line a cell, in cell order, lines split at LF (a CR before it is dropped). A line
    // "text|marker" gives the cell the text; the marker "!" greys the cell (state 3).
    void SetCellTexts(const YStr& text);

    uint16_t GetGridFlags() const { return gridFlags_; }
    void SetGridFlags(uint16_t flags) { gridFlags_ = flags; }
    uint16_t GetCellWidth() const { return cellWidth_; }
    uint16_t GetCellHeight() const { return cellHeight_; }
    uint16_t GetFillInset() const { return fillInset_; }
    uint16_t GetFontHeight() const { return fontHeight_; }
    int32_t GetHoveredCell() const { return hoveredCell_; }

    // ---- Canvas slots ----

    void UpdateStatus(YStr& text) override;
    void ToolHover(int32_t mode, const YMouseEvent& event) override;
    bool CanSelectAt(int32_t x, int32_t y) override;
    void DrawContent(YDC* dc, const YRect& dst, const YRect& src) override;

private:
    bool IsZeroText(const YStr& text) const;

    YStr statusText_;
    std::vector<YStr> cellTexts_;  // by cell index - 1
    int32_t hoveredCell_ = 0;
    uint16_t cellWidth_ = 13;
    uint16_t cellHeight_ = 13;
    uint16_t gridFlags_ = kGridZeroIsEmpty;
    uint16_t fillInset_ = 5;
    uint16_t fontHeight_ = 8;
    // Made once a height: making a font on every paint costs more than the cells.
    std::unique_ptr<YFont> font_;
    uint16_t madeFontHeight_ = 0;
};
