// YDC: one GDI device context with a logical origin and a y direction that every drawing
// call of the library applies, one remembered object per object kind so that whatever was
// selected is put back before the DC is released, and the library's DC hook (the
// application palette joins every palette-aware DC through it).
//
// How a DC is released is fixed by its kind: a window DC (GetDC, GetWindowDC) is released
// with ReleaseDC, a created DC (memory and printer DCs) deleted with DeleteDC, a paint DC
// (BeginPaint) ended with EndPaint, and a borrowed DC (someone else's, e.g. the DC of an
// owner-draw message) only given back in the state it came in.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "gdi/ygdiobj.h"

class YWin0;  // the window layer's window object; carried here, never looked into

enum : int32_t {
    kYwDCBorrowed = 0,
    kYwDCWindow = 1,
    kYwDCCreated = 2,
    kYwDCPaint = 3,
};

// What a DC needs to know of the window it draws in. The window layer fills it from its
// window object; a plain window handle does for windows of other code.
struct YDCWindow {
    HWND hwnd = nullptr;
    YWin0* window = nullptr;  // borrowed
    bool usePalette = false;  // the window draws with the application palette
    // The inner area is the client rectangle less these margins.
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginRight = 0;
    int32_t marginBottom = 0;

    YDCWindow() = default;
    YDCWindow(HWND handle) : hwnd(handle) {}  // NOLINT: a handle is a window without extras
};

class YBitmap;  // ybitmap.h
class YDIB;     // ydib.h

// DrawArrow: bits 0-3 the direction, the rest options.
enum : uint32_t {
    kYwArrowLeft = 0,
    kYwArrowRight = 1,
    kYwArrowUp = 2,
    kYwArrowDown = 3,
    kYwArrowTipBar = 0x100,    // a bar across the tip
    kYwArrowDouble = 0x200,    // a second head behind the first
    kYwArrowNarrow = 0x400,    // one line a pixel instead of two: a steeper head
    kYwArrowFramed = 0x800,    // the arrow two pixels in, the rectangle outlined
    kYwArrowBaseLine = 0x1000, // framed, and a line along the base side
};

// The DC font's metrics that text layout needs.
struct YDCTextMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
};

// Width and height of a control character's mark cell in the text editor.
YSize YwGetControlMarkSize();

class YTextStyle;  // ytextstyle.h
class YDC;
// Plain text state before a text is drawn: transparent background, black on white, and
// the style reset.
void YwResetTextAttributes(YDC& dc, YTextStyle& style);

class YDC {
public:
    YDC();
    // Releases by kind; a paint DC that was never ended is ended here.
    virtual ~YDC();
    YDC(const YDC&) = delete;
    YDC& operator=(const YDC&) = delete;

    // Runs after an HDC is attached: transparent background, baseline text alignment, the
    // map mode read, then the DC hook (phase prepared).
    virtual void Prepare();
    // Runs before the HDC is let go: GdiFlush, the objects put back, the DC hook (phase
    // unprepared).
    virtual void Unprepare();

    // ---- Attaching and releasing ----

    // Takes hdc of a kind (a DC held already is released first); false for a null hdc.
    bool AttachHDC(HDC hdc, int32_t kind);
    bool Attach(const YDCWindow& window, HDC hdc, int32_t kind);
    void SetWindow(const YDCWindow& window);
    bool BeginPaint(const YDCWindow& window);
    // False without a window handle or an HDC.
    bool EndPaint();
    bool AttachClientDC(const YDCWindow& window);
    bool AttachWindowDC(const YDCWindow& window);
    bool ReleaseWindowDC();
    bool DeleteCreatedDC();
    // By kind: created DCs are deleted, window DCs released, borrowed DCs given back; a
    // paint DC is left to EndPaint.
    void Release();

    HDC GetHDC() const { return hdc_; }
    operator HDC() const { return hdc_; }
    bool IsAttached() const { return hdc_ != nullptr; }
    HWND GetHWND() const { return window_.hwnd; }
    YWin0* GetWindow() const { return window_.window; }
    int32_t Kind() const { return kind_; }
    const PAINTSTRUCT& GetPaintStruct() const { return paint_; }

    // ---- Selection ----

    // Selects the object's handle unless it is already the selected one of its kind and
    // unchanged; the first selection of a kind records the DC's own object of that kind.
    void SelectObject(YGDIOBJ* object);
    YDC& Select(YGDIOBJ& object)
    {
        SelectObject(&object);
        return *this;
    }
    // A plain SelectObject, outside the bookkeeping.
    HGDIOBJ SelectHandle(HGDIOBJ handle);
    // Puts back the DC's own object of a kind; the object selected for it forgets the DC.
    void RestoreObject(int32_t kind);
    // Puts back the DC's own pen, brush, font and palette: what a drawing selected. The bitmap
    // a memory DC draws into stays selected until the DC is released (or its kind is restored
    // by name), so that a routine drawing into a DC it was handed, and putting back what it
    // selected, never takes the caller's surface with it.
    void RestoreObjects();
    YGDIOBJ* GetSelected(int32_t kind) const;
    // Puts the DC's own object back wherever the DC currently holds handle.
    void DropHandle(HGDIOBJ handle);

    // For printers: the objects are put back, the DC reset to the new settings and prepared
    // again. When the reset fails the DC is released by its kind. Null settings: false.
    bool ResetDC(const DEVMODEA* settings);

    // ---- Palette ----

    void SetUsePalette(bool on) { usePalette_ = on; }
    bool UsesPalette() const { return usePalette_; }
    // The palette the application palette replaced in this DC (null when none).
    void SetPreviousPalette(HPALETTE palette) { previousPalette_ = palette; }
    HPALETTE GetPreviousPalette() const { return previousPalette_; }
    // Selects the remembered palette back.
    void RestorePalette();

    // ---- Attributes ----

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const;
    // 1 transparent, 2 opaque; answers the previous mode.
    int32_t SetBkMode(int32_t mode);
    bool UpdateColors();

    // Sets the mode; the y sign is +1 for MM_TEXT and -1 for every other mode.
    int32_t SetMapMode(int32_t mode);
    int32_t GetMapMode() const;
    void StoreMapMode(int32_t mode) { mapMode_ = mode; }
    int32_t GetStoredMapMode() const { return mapMode_; }

    // The dots an inch of the device this DC's pixels stand for, where they stand for
    // another's: a page drawn small for the screen, a DC that measures for a printer. 0 (the
    // default): the DC's own device.
    void SetDeviceResolution(double dotsPerInch) { deviceResolution_ = dotsPerInch > 0.0 ? dotsPerInch : 0.0; }
    double GetDeviceResolution() const { return deviceResolution_; }
    // Logical units an inch upright: the fixed ones of the stored metric and English map
    // modes, otherwise the device's dots an inch (as set above, or the DC's own, 96 without
    // an HDC) through the DC's real window and viewport extents. A point size becomes a
    // height through it on every DC alike.
    double GetLogicalUnitsPerInch() const;

    bool SetViewportOrg(int32_t x, int32_t y);
    bool SetViewportExt(int32_t x, int32_t y);
    bool SetWindowOrg(int32_t x, int32_t y);
    bool SetWindowExt(int32_t x, int32_t y);

    // The two corners through LPtoDP.
    YRect LPtoDPRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // Clips to the rectangle (right and bottom inside it).
    bool IntersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // For a DC of a window: clipped to the window's inner area with the viewport origin at
    // its top-left corner, as a paint DC of the window is.
    bool ClipToInnerArea();

    // ---- Coordinates ----
    // A logical point (x, y) is drawn at (x - origin x, (y - origin y) * y sign).

    void SetOrigin(int32_t x, int32_t y)
    {
        originX_ = x;
        originY_ = y;
    }
    YPoint GetOrigin() const { return YPoint(originX_, originY_); }
    int32_t GetYSign() const { return ySign_; }
    int32_t ToDeviceX(int32_t x) const { return x - originX_; }
    int32_t ToDeviceY(int32_t y) const { return (y - originY_) * ySign_; }
    YPoint ToDevice(const YPoint& p) const { return YPoint(ToDeviceX(p.x), ToDeviceY(p.y)); }

    // ---- Lines, shapes, frames, marks and plain text (ydcdraw.cpp) ----
    // Logical coordinates through the DC's rule; rectangles inclusive. Lines use the
    // selected pen, filled shapes the selected pen and brush.

    // GDI's line: the end point is not drawn.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { DrawLine(x1, y1, x2, y2); }
    void DrawLineXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { DrawLine(x1, y1, x2, y2); }
    // From x1 to x2, both drawn.
    void DrawHLine(int32_t x1, int32_t y, int32_t x2);
    // From y1 to y2, both drawn; on a y-up DC the line stops before y2.
    void DrawVLine(int32_t x, int32_t y1, int32_t y2);
    COLORREF SetPixel(int32_t x, int32_t y, COLORREF colour);
    void DrawTopLeftEdge(int32_t l, int32_t t, int32_t r, int32_t b);
    void DrawBottomRightEdge(int32_t l, int32_t t, int32_t r, int32_t b);
    // pen1 on the row (column) given, pen2 on the next one.
    void DrawEtchedHLine(int32_t x1, int32_t y, int32_t x2, YPen& pen1, YPen& pen2);
    void DrawEtchedVLine(int32_t x, int32_t y1, int32_t y2, YPen& pen1, YPen& pen2);

    void DrawRectOutline(int32_t l, int32_t t, int32_t r, int32_t b);
    // These three take the corners in either order.
    void DrawRectangle(YRect rect);
    void FillRect(YRect rect, const YBrush& brush);
    void DrawEllipse(YRect rect);
    // Filled with the selected brush; fewer than two points draw nothing.
    void Polygon(const YPoint* points, int32_t n);
    void DrawQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4);
    void DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    // A filled triangle with its tip at (x, y), length deep and length wide; directions
    // 0 tip left, 1 right, 2 up, 3 down.
    void FillArrowHead(int32_t x, int32_t y, int32_t length, int32_t direction);
    // The right-angled half of the rectangle at corner 1 top-left, 2 top-right,
    // 3 bottom-left, 4 bottom-right.
    void FillCornerTriangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner);

    // pen1 draws the top and left, pen2 the bottom and right; the double frame is two
    // pixels thick, the inner ring with the pens swapped.
    void Draw3DFrame(int32_t l, int32_t t, int32_t r, int32_t b, YPen& pen1, YPen& pen2, bool single);
    void Draw3DBox(int32_t l, int32_t t, int32_t r, int32_t b, bool raised, YPen& p1, YPen& p2, YPen& p3,
                   YPen& p4);
    void Draw3DDoubleFrame(int32_t l, int32_t t, int32_t r, int32_t b, bool flag, YPen& p1, YPen& p2, YPen& p3,
                           YPen& p4);
    void DrawFocusRect(YRect rect, COLORREF colour);

    void DrawCheckMarkStroke(int32_t l, int32_t t, int32_t r, int32_t b, int32_t qw, int32_t qh);
    // Legs of a quarter of the size; thickness 2 and 3 repeat the strokes one row lower.
    void DrawCheckMark(int32_t l, int32_t t, int32_t r, int32_t b, int32_t thickness);
    // A solid triangle as a stack of lines: direction and options from kYwArrow* flags.
    void DrawArrow(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t flags);
    void DrawRightArrow(YRect rect);
    // The text editor's marks of control characters: kind 1 an arrow down (line end), any
    // other a chevron pointing left. The cell of a mark at pen position (x, baseline y) is
    // YwGetControlMarkSize() less 2 pixels wide, 2 pixels right of x, ending above y.
    void DrawMarkArrow(YRect rect, int32_t kind);
    void DrawControlMarkArrow(int32_t x, int32_t y, int32_t kind);
    void FillControlMark(int32_t x, int32_t y, const YBrush& brush);

    // Draws a stored text's bytes part by part between its 3-byte charset switches, as they
    // are stored (basic Latin text; the multi-charset renderer draws the rest). Answers the
    // width drawn; an empty text draws nothing.
    int32_t TextOutStr(int32_t x, int32_t y, const YStr& text);
    // The parts' widths added up and the tallest part's height; (0, 0) for an empty text.
    YSize GetStrExtent(const YStr& text) const;
    bool GetTextMetrics(YDCTextMetrics* out) const;

    // ---- Block transfers (ymemdc.cpp) ----
    // Through the DC's rule, mirrored vertically on a y-up DC. InvertRect and ScrollRect
    // take device coordinates.

    bool PatBlt(YRect rect, DWORD rop);
    bool BitBlt(int32_t x, int32_t y, const YDC& source, YRect sourceRect, DWORD rop);
    bool StretchBlt(YRect destRect, const YDC& source, YRect sourceRect, DWORD rop);
    bool InvertRect(YRect rect);
    // Scrolls the rectangle's pixels by (dx, dy) inside it; answers the strip left uncovered.
    YRect ScrollRect(YRect rect, int32_t dx, int32_t dy);

    // ---- Bitmaps and patterns (ybitmap.cpp) ----

    bool DrawBitmapPart(int32_t x, int32_t y, YBitmap& bitmap, const YRect& sourceRect);
    bool DrawBitmap(int32_t x, int32_t y, YBitmap& bitmap);
    // Toolbar strips: the mask cell is black where the image is drawn and white where the DC
    // shows through, and the image cell must be white wherever its mask is white (a coloured
    // pixel under a white mask mixes with the DC's pixel).
    bool DrawBitmapMasked(int32_t x, int32_t y, YBitmap& bitmap, const YRect& imageRect, const YRect& maskRect);
    // Redraws what the DC shows in the rectangle greyed out: black pixels become colour 1 with
    // a colour-3 shadow one pixel down and right, every other pixel colour 2.
    void DrawBitmapGrayed(YRect rect, COLORREF colour1, COLORREF colour2, COLORREF colour3);
    // Fills with a library pattern (kYwPatternHalftone, kYwPatternDots) or, for any other
    // kind, the selected brush; set pattern bits take backColour, clear ones textColour.
    void FillPattern(const YRect& rect, COLORREF textColour, COLORREF backColour, int32_t kind);
    void FillHalftone(const YRect& rect, COLORREF textColour, COLORREF backColour);

    // ---- Device-independent bitmaps (ydib.cpp) ----
    // The DIB's inclusive source rectangle at (x, y), through the DC's rule; false when
    // nothing was drawn (no DC, an empty DIB, a blit the system refused).

    bool DrawDIB(int32_t x, int32_t y, YDIB& dib, const YRect& sourceRect);
    bool DrawWholeDIB(int32_t x, int32_t y, YDIB& dib);
    bool StretchDrawDIB(const YRect& destRect, YDIB& dib, const YRect& sourceRect);
    // The whole DIB over destRect a band of rows at a time, so that neither this call nor
    // the driver ever holds more than a band (a few megabytes): a DIB with more pixels than
    // the area has device pixels is first averaged down to those, band by band (a printer's
    // driver then gets the page's pixels, not the picture's); a smaller one is stretched a
    // band of its own rows each call. False when nothing was drawn.
    bool StretchDrawDIBInBands(const YRect& destRect, YDIB& dib);

protected:
    // Lets the HDC go without releasing it (the caller has released or ended it).
    void Forget();

private:
    void Link();
    void Unlink();
    friend void YwForEachLiveDC(void (*fn)(YDC* dc));

    // Releases whatever is held, a paint DC included, before something new is attached.
    void ReleaseAny();

    HDC hdc_ = nullptr;
    YDCWindow window_;
    PAINTSTRUCT paint_{};
    int32_t mapMode_ = MM_TEXT;
    double deviceResolution_ = 0.0;  // 0: the device's own
    int32_t kind_ = kYwDCWindow;
    bool usePalette_ = false;
    int32_t ySign_ = 1;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    HPALETTE previousPalette_ = nullptr;  // borrowed: the DC's own palette
    YGDIOBJ* selected_[kYwGdiKinds] = {};  // borrowed
    HGDIOBJ initial_[kYwGdiKinds] = {};    // borrowed: the DC's own objects

    // Every attached DC is listed, so that process-wide objects can be taken out of the
    // DCs still holding them before they are deleted.
    YDC* prevLive_ = nullptr;
    YDC* nextLive_ = nullptr;
};

// Calls fn for every attached DC.
void YwForEachLiveDC(void (*fn)(YDC* dc));

// A DC of a window's client area, clipped to its inner area; released at the end.
class YClientDC : public YDC {
public:
    // An empty DC for a null window handle.
    explicit YClientDC(const YDCWindow& window);
};

// Someone else's DC: prepared on construction and given back unprepared (objects put back,
// hook called) at the end, never released.
class YBorrowedDC : public YDC {
public:
    explicit YBorrowedDC(HDC hdc) { AttachHDC(hdc, kYwDCBorrowed); }
};
