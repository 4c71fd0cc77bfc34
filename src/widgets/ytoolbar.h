// YToolBar: an owner-drawn strip of buttons built from a toolbar specification string
// (ytoolbarspec.h). Buttons show an icon of an image list or a text label, may be toggles
// or members of a radio group, show their tooltip in the help popup while the pointer
// rests on them, and lie on pages of which one is shown. A click is reported to the owner
// as WM_COMMAND code 1 under the toolbar's own id; the owner then asks GetLastCommand.
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ygeometry.h"
#include "base/ystr.h"
#include "widgets/ytoolbarspec.h"
#include "widgets/ywidget.h"

class YImageList;

class YToolBar : public YWidget {
public:
    // Toolbar flag word.
    enum : uint16_t {
        kPointerInside = 0x1,   // the pressed button shows pressed
        kPointerOutside = 0x2,  // the pressed button shows up
        kGapEveryFour = 0x4,
        kGroupHandling = 0x8,
    };
    // Looks of Draw.
    enum : int32_t { kLookNormal = 0, kLookPressed = 1, kLookHot = 2 };
    // Operations of SetButtonState.
    enum : int32_t { kSetCheck = 1, kSetLabel = 2, kSetEnabled = 3, kSetShown = 4 };
    // The command id that names the first button of the array.
    static constexpr uint16_t kFirstButton = 0xFFFF;

    YToolBar();
    ~YToolBar() override = default;

    // Appends the buttons of a specification; the first page becomes the current one.
    void ParseSpec(const YStr& spec);
    void ParseSpec(const char* spec) { ParseSpec(YStr(spec ? spec : "")); }
    // The same with the button cell set to 28 x 28 first.
    void LoadSpec(const YStr& spec);
    void LoadSpec(const char* spec) { LoadSpec(YStr(spec ? spec : "")); }

    // On the first button with the command id (kFirstButton: the first of the array):
    // kSetCheck sets the check state (the group's other on-member is released first),
    // kSetLabel the label, kSetEnabled (value 1 or 0) and kSetShown the state bits. The
    // toolbar is repainted. False when no button matches or the id is 0.
    bool SetButtonState(int32_t operation, uint16_t id, int32_t value, const YStr* text = nullptr);
    uint16_t GetLastCommand() const { return lastCommand_; }
    // Not owned; answers true.
    bool SetImageList(YImageList* list);
    // Shows page n (from 0) when it exists and is not shown already.
    void SelectPage(int32_t n);
    // F1 to F12 press button page x 12 + 1 to 12 of the array when it is shown and
    // enabled: pressed and reported at once on the key-down, drawn up on the key-up.
    // Answers whether a button was taken.
    bool PressByKey(uint32_t key, bool down);

    // Paints the rectangle: the panel, then every button of the current page, the one of
    // index active (when enabled) in the look given.
    void Draw(YDC* dc, const YRect& rect, int32_t active, int32_t look);

    void SetButtonSize(int32_t width, int32_t height);
    void SetButtonsPerLine(int32_t n) { perLine_ = static_cast<uint16_t>(n); }
    void SetGapEveryFour(bool on);
    void SetGroupHandling(bool on);

    YArray<YButtonItem>& Buttons() { return buttons_; }
    const YArray<YButtonItem>& Buttons() const { return buttons_; }
    int32_t GetPressedIndex() const { return pressed_; }
    int32_t GetHoverIndex() const { return hoverIndex_; }
    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetPageCount() const { return pageCount_; }
    uint16_t GetToolBarFlags() const { return tbFlags_; }
    YImageList* GetImageList() const { return imageList_; }
    // The button of the current page strictly inside whose rectangle the point lies, shown,
    // enabled and no separator; 0 when there is none.
    int32_t HitTest(const YPoint& point) const;

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override { OnButtonDown(event); }
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnHide() override;
    void OnDisable() override;

private:
    // Draws one button's place (clipped to it) in a look.
    void RedrawButton(int32_t index, int32_t look);
    void DrawButton(YDC* dc, const YButtonItem& b, bool active, int32_t look);
    // Forgets the hovered and pressed buttons, drawing them normal, and lets go of the
    // mouse.
    void LetGo();
    // The group's other on-member is set up and redrawn.
    void ReleaseGroupPartner(int32_t index);
    int32_t FindButton(uint16_t id) const;

    YArray<YButtonItem> buttons_;
    int32_t pressed_ = 0;
    uint16_t lastCommand_ = 0;
    YRect pressedRect_;
    uint16_t tbFlags_ = kGroupHandling;
    uint16_t currentPage_ = 0;
    uint16_t pageCount_ = 1;
    uint16_t buttonWidth_ = 25;
    uint16_t buttonHeight_ = 22;
    uint16_t perLine_ = 0;
    uint16_t hoverCommand_ = 0;
    int32_t hoverIndex_ = 0;
    YImageList* imageList_ = nullptr;  // borrowed: its owner clears it
};
