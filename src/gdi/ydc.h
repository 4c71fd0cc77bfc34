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
