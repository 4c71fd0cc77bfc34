// What the canvas tests share: a canvas that logs its drawing steps and exposes its marks,
// and a fixture that makes it a child of the test owner with no window frame, so that inner
// area, client area and view buffer share one coordinate system.
#pragma once

#include <string>
#include <vector>

#include "canvas/yimgview.h"
#include "gdi/ybitmap.h"
#include "widgets/ywidget_testing.h"

class LoggingCanvas : public YImgView {
public:
    void DrawBackground(YDC* dc, const YRect& dst, const YRect& src) override
    {
        log.push_back(127);
        YImgView::DrawBackground(dc, dst, src);
    }
    void DrawLayers(YDC* dc, const YRect& dst, const YRect& src) override
    {
        log.push_back(124);
        YImgView::DrawLayers(dc, dst, src);
    }
    void DrawContent(YDC* dc, const YRect& dst, const YRect& src) override
    {
        log.push_back(125);
        YImgView::DrawContent(dc, dst, src);
        // Content drawn with GDI, as the chart draws its cells: the grid's raw pixels go
        // over it.
        if (contentColour != CLR_INVALID) {
            YBrush brush(contentColour);
            dc->FillRect(dst, brush);
        }
    }
    void DrawShapes(YDC* dc, const YRect& dst, const YRect& src) override
    {
        log.push_back(126);
        YImgView::DrawShapes(dc, dst, src);
    }
    void DrawTop(YDC* dc, const YRect& dst, const YRect& src) override
    {
        log.push_back(123);
        YImgView::DrawTop(dc, dst, src);
    }
    void OnSelectionCancelled() override { ++cancelled; }
    void OnSelectionMade() override { ++made; }

    void MarkRow(int32_t k) { rowMarks_[k] = 1; }
    void MarkColumn(int32_t k) { columnMarks_[k] = 1; }
    int32_t ColumnMarkCount() const { return columnMarkCount_; }
    bool Pressed() const { return pressed_; }

    std::vector<int> log;
    COLORREF contentColour = CLR_INVALID;
    int cancelled = 0;
    int made = 0;
};

constexpr uint16_t kCanvasId = 40;

template <class Base>
class YCanvasFixture : public Base {
protected:
    // The scroll bars' shared brushes are made before the fixture counts GDI objects.
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        Base::SetUp();
    }

    // A canvas of width x height at (10, 10) of the owner, showing a white image of
    // imageW x imageH (24 bits) at the zoom, with the canvas frame style given.
    void Make(LoggingCanvas& c, int32_t style, int32_t imageW, int32_t imageH, double zoom, int32_t width = 200,
              int32_t height = 150)
    {
        ASSERT_TRUE(c.InitCanvas(style));
        c.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(c.Create(&this->owner, kCanvasId, YRect(10, 10, 10 + width - 1, 10 + height - 1)));
        c.SetZoom(zoom);
        if (imageW > 0) {
            ASSERT_TRUE(c.CreateImage(imageW, imageH, 24));
        }
        c.UpdateScrollArea();
        this->Pump();
        this->ClearCommands();
        c.log.clear();
    }
    static void Put(LoggingCanvas& c, int32_t x, int32_t y, COLORREF colour)
    {
        c.GetImage()->Plane(0)->SetPixel(x, y, colour);
    }
    // Paints the whole canvas into its view buffer (through a client DC) and reads it back.
    static void Repaint(LoggingCanvas& c) { c.Redraw(); }
    static COLORREF Px(LoggingCanvas& c, int32_t x, int32_t y)
    {
        GdiFlush();
        return c.GetViewBuffer().GetPixel(x, y);
    }
};
