// The GDI object wrappers a YDC selects: pens, brushes and fonts, and the library's shared
// objects (three grey pens and the UI font) that every window paints with.
//
// A wrapper holds one handle and knows the DC it is selected into. Stock and shared handles
// are borrowed (never deleted); handles the wrapper creates are owned, counted and deleted.
// Releasing a wrapper while it is selected first puts the DC's own object back, so a DC
// never holds a deleted handle.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ystr.h"

class YDC;
class YLogFont;

// Object kinds: one selection slot each in a YDC.
enum : int32_t {
    kYwGdiPen = 0,
    kYwGdiBrush = 1,
    kYwGdiFont = 2,
    kYwGdiBitmap = 3,
    kYwGdiOther = 4,
    kYwGdiKinds = 5,
};

class YGDIOBJ {
public:
    explicit YGDIOBJ(int32_t kind);
    virtual ~YGDIOBJ();
    YGDIOBJ(const YGDIOBJ&) = delete;
    YGDIOBJ& operator=(const YGDIOBJ&) = delete;

    // Takes the object out of its DC and deletes an owned handle.
    virtual void Release();
    // Deletes an owned handle (logs a failure) and forgets it; no DC is touched.
    void DeleteHandle();
    // Borrows a stock object or a shared object of the library (after releasing the old).
    void UseStock(int32_t id);
    void UseShared(int32_t index);
    // Takes a handle made elsewhere: owned ones are counted and deleted here.
    void AttachHandle(HGDIOBJ handle, bool owned);

    void AttachDC(YDC* dc);
    void DetachDC() { dc_ = nullptr; }

    HGDIOBJ GetHandle() const { return handle_; }
    YDC* GetDC() const { return dc_; }
    int32_t Kind() const { return kind_; }
    bool IsOwned() const { return owned_; }
    // Changed since it was last selected: the next selection selects the handle again.
    bool IsChanged() const { return changed_; }

protected:
    // Release first, then a freshly created handle: owned, changed and counted.
    void TakeCreated(HGDIOBJ handle);

private:
    HGDIOBJ handle_ = nullptr;
    YDC* dc_ = nullptr;  // borrowed: the DC this object is selected into
    int32_t kind_;
    bool owned_ = true;
    bool changed_ = false;
};

class YPen : public YGDIOBJ {
public:
    // The stock NULL_PEN.
    YPen();
    YPen(COLORREF colour, int32_t width);
    // Solid 1-pixel black and white are stock pens, the three greys the shared pens; any
    // other pen is created.
    void Create(COLORREF colour, int32_t width);
    operator HPEN() const { return static_cast<HPEN>(GetHandle()); }
};

class YBrush : public YGDIOBJ {
public:
    // The stock NULL_BRUSH.
    YBrush();
    explicit YBrush(COLORREF colour);
    // Black, white and the three greys are stock brushes; any other colour is created.
    void Create(COLORREF colour);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetHandle()); }
};

// Kinds of YFont(kind): the shared UI font; anything else the stock SYSTEM_FONT.
enum : int32_t { kYwFontSystem = 0, kYwFontUI = 1 };

class YFont : public YGDIOBJ {
public:
    explicit YFont(int32_t kind = kYwFontSystem);
    YFont(const YStr& face, int32_t height, uint8_t charset);
    explicit YFont(const YLogFont& logFont);

    void CreateStock(int32_t kind);
    bool Create(const YStr& face, int32_t height, uint8_t charset);
    bool CreateIndirect(const YLogFont& logFont);
    operator HFONT() const { return static_cast<HFONT>(GetHandle()); }
};

// ---- Shared objects ----

enum : int32_t {
    kYwSharedPenLight = 0,  // solid 1-pixel 0xC0C0C0
    kYwSharedPenMid = 1,    // 0x808080
    kYwSharedPenDark = 2,   // 0x404040
    kYwSharedUIFont = 3,    // "Arial", height 14, ANSI_CHARSET
    kYwSharedCount = 5,     // index 4 is kept empty
};

// Makes the shared objects once (every YDC asks) and installs their release as an exit hook.
void YwCreateSharedGdiObjects();
// A shared object; null above 4, for index 4, and before they are made.
HGDIOBJ YwGetSharedGdiObject(int32_t index);
// The exit hook: runs the hook it replaced, then takes the shared objects out of every DC
// still attached and deletes them.
bool YwReleaseSharedGdiObjects();
