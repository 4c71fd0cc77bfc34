/*
 * Keeps a row of fields and a message line, draws whichever page_ selects, and resizes the parent
 * when a grip is dragged. The setters for fields only change items_, while SelectPage, ShowMessage
 * and ShowProgress also redraw. Both Redraw and the system's paint go through Paint, which has
 * Draw compose into a bitmap and copies it. A drag runs from OnButtonDown through OnMouseMove to
 * OnButtonUp or OnCaptureChanged, with dragMode_ telling whether one is under way.
 */
#include "widgets/ystatusbar.h"

#include <algorithm>
#include <string>

#include "gdi/ybitmap.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/yresizebox.h"

namespace {

constexpr COLORREF kShadow = 0x404040;
constexpr COLORREF kGaugeEdge = 0x808080;
constexpr COLORREF kGaugeFill = 0x800000;  // navy (COLORREF is 0x00BBGGRR)
constexpr int32_t kStretchGap = 16;        // a stretching field stops short of the grip
constexpr int32_t kMessageWidth = 150;
constexpr int32_t kPercentWidth = 40;
constexpr int32_t kGaugeWidth = 200;
constexpr int32_t kProgressGap = 5;

}  // namespace

YStatusBar::YStatusBar()
{
    leftCursor_ = YwLoadCursorImage(nullptr, 32643);   // IDC_SIZENESW
    rightCursor_ = YwLoadCursorImage(nullptr, 32642);  // IDC_SIZENWSE
    SetKind(kYwKindChild, false);
    SetAnchor(kYwAnchorTopFromBottom | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    SetDockAlign(kYwDockBottom);
    SetTakesFocus(false);
    SetEraseBackground(false);
}

YStatusBar::~YStatusBar() = default;

// Discards the earlier fields along with their texts and layout. The new ones have width 0 and
// stay hidden until SetField gives them a width. An end without a grip still keeps a margin of 2
// pixels.
void YStatusBar::SetFieldCount(int32_t n, uint16_t style)
{
    style_ = style;
    leftGrip_ = (style & kLeftGrip) ? kGripWidth : kNoGripWidth;
    rightGrip_ = (style & kRightGrip) ? kGripWidth : kNoGripWidth;
    items_.clear();
    items_.resize(static_cast<size_t>(std::clamp(n, 0, kMaxFields)));
}

// The pointer goes into items_, so it is good only until the next SetFieldCount.
const YStatusBarItem* YStatusBar::GetField(int32_t index) const
{
    if (index < 1 || index > GetFieldCount())
        return nullptr;
    return &items_[static_cast<size_t>(index - 1)];
}

bool YStatusBar::SetField(int32_t index, int32_t width, const YStr& text, uint16_t page)
{
    if (index < 1 || index > GetFieldCount())
        return false;
    YStatusBarItem& item = items_[static_cast<size_t>(index - 1)];
    item.width = width;
    item.text = text;
    // Keeps bits 12 to 15, the stretch and alignment, while the kind returns to text. A
    // right-aligned, stretching gauge on page 2 has flags 0x3212; setting a text on page 3 makes
    // them 0x3013.
    const uint16_t keep = static_cast<uint16_t>(item.flags & 0xF000);
    item.flags = static_cast<uint16_t>(keep | (YStatusBarItem::kKindText << YStatusBarItem::kKindShift) |
                                       (page & YStatusBarItem::kPageMask));
    return true;
}

bool YStatusBar::SetFieldLayout(int32_t index, uint16_t alignment, bool stretch)
{
    if (index < 1 || index > GetFieldCount())
        return false;
    YStatusBarItem& item = items_[static_cast<size_t>(index - 1)];
    // The counterpart of the mask in SetField: page and kind stay, and the layout bits are built
    // anew. Centred and stretching gives 0x4000 | 0x1000 = 0x5000.
    uint16_t flags = static_cast<uint16_t>(item.flags & 0x0FFF);
    flags = static_cast<uint16_t>(flags | ((alignment & 0x7) << YStatusBarItem::kAlignShift));
    if (stretch)
        flags |= YStatusBarItem::kStretch;
    item.flags = flags;
    return true;
}

bool YStatusBar::SetFieldGauge(int32_t index, int32_t percent)
{
    if (index < 1 || index > GetFieldCount())
        return false;
    YStatusBarItem& item = items_[static_cast<size_t>(index - 1)];
    // Only the kind bits are replaced. The text remains stored, but Draw does not show it while
    // the field is a gauge.
    item.flags = static_cast<uint16_t>((item.flags & ~YStatusBarItem::kKindMask) |
                                       (YStatusBarItem::kKindGauge << YStatusBarItem::kKindShift));
    item.value = static_cast<uint16_t>(std::clamp(percent, 0, 100));
    return true;
}

void YStatusBar::SelectPage(uint16_t page)
{
    if (page >= kPageCount)
        return;
    page_ = page;
    Redraw();
}

void YStatusBar::ShowMessage(const YStr& text)
{
    message_ = text;
    messageMode_ = kMessagePlain;
    // Page 0 stays selected afterwards; the fields come back only when SelectPage names their
    // page.
    page_ = 0;
    Redraw();
}

void YStatusBar::ShowProgress(const YStr& text, int32_t percent)
{
    // Stored as given because the text shows it unchanged; DrawGauge does the clamping.
    percent_ = percent;
    message_ = text;
    messageMode_ = kMessageProgress;
    page_ = 0;
    Redraw();
}

// ---- Painting ----

void YStatusBar::Redraw()
{
    // Nothing is lost by returning here, since the state is already stored and the next paint
    // draws from it.
    if (!GetHandle() || !IsVisible())
        return;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return;
    const YRect inner = GetInnerRect();
    Paint(&dc, inner, inner);
}

void YStatusBar::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)inner;
    (void)update;
    const YRect client = GetClientRect();
    YBitmap bitmap;
    YMemDC mem(*dc);
    // The client rectangle includes its right and bottom edges, so the bitmap needs one more pixel
    // each way. If the memory DC or the bitmap cannot be had, the bar is drawn straight to dc.
    if (mem.IsAttached() && bitmap.CreateCompatible(*dc, client.right + 1, client.bottom + 1)) {
        mem.SelectObject(&bitmap);
        Draw(&mem);
        dc->BitBlt(0, 0, mem, client, SRCCOPY);
        mem.RestoreObjects();
    } else {
        Draw(dc);
    }
}

void YStatusBar::DrawBox(YDC* dc, const YRect& box)
{
    YBrush background(SchemeColor(21));
    YPen shadow(kShadow, 1);
    YPen light(SchemeColor(52), 1);
    dc->FillRect(box, background);
    dc->Draw3DFrame(box.left, box.top, box.right, box.bottom, shadow, light, true);
}

void YStatusBar::DrawGauge(YDC* dc, const YRect& box, int32_t percent)
{
    const int32_t x0 = box.left + 2;
    const int32_t right = box.right - 2;
    if (right < x0)
        return;
    // The gauge is made of blocks 4 pixels wide with a gap of 1. In the 200 wide progress box
    // right - x0 is 196, so 50 percent gives 98 and 20 blocks, starting at offsets 0 to 95. At 100
    // percent the 40th block starts at 195 and is cut off at the box's inner edge.
    const int32_t filled = (right - x0) * std::clamp(percent, 0, 100) / 100;
    YBrush fill(kGaugeFill);
    for (int32_t x = x0; x < x0 + filled; x += 5)
        dc->FillRect(YRect(x, box.top + 2, std::min(x + 3, right), box.bottom - 2), fill);
}

void YStatusBar::DrawLabel(YDC* dc, const YRect& box, const YStr& text, uint32_t flags)
{
    if (text.CharCount() <= 0 || box.right < box.left || box.bottom < box.top)
        return;
    YTextStyle style(dc);
    dc->SetTextColor(SchemeColor(50));
    YTextBox textBox;
    textBox.rect = box;
    textBox.text = YStrRange(text);
    textBox.style = &style;
    textBox.flags = flags;
    YwDrawRichTextInBox(*dc, textBox);
}

void YStatusBar::Draw(YDC* dc)
{
    if (!dc || !GetHandle())
        return;
    const YRect r = GetInnerRect();
    if (r.right < r.left || r.bottom < r.top)
        return;
    YwDrawHatchedPanel(dc, r.left, r.top, r.right, r.bottom, 0, 0, 0);

    // From here on x is the left edge of the next box; each box that is drawn moves it on.
    int32_t x = r.left + leftGrip_ + 4;
    const int32_t top = r.top + 2;
    const int32_t bottom = r.bottom - 3;
    const int32_t rightEnd = r.right - 2;

    if (page_ == 0 && messageMode_ != kMessageProgress) {
        const YRect box(x, top, rightEnd - kStretchGap, bottom);
        DrawBox(dc, box);
        DrawLabel(dc, YRect(box.left + 3, box.top + 1, box.right - 2, box.bottom - 2), message_, kYwBoxLeft);
    } else if (page_ == 0) {
        // Without a text its box is left out, and the percentage and gauge move to the left end.
        if (message_.CharCount() > 0) {
            const YRect box(x, top, x + kMessageWidth, bottom);
            DrawBox(dc, box);
            DrawLabel(dc, YRect(box.left + 3, box.top + 1, box.right - 2, box.bottom - 2), message_, kYwBoxLeft);
            x = box.right + kProgressGap;
        }
        const YRect percentBox(x, top, x + kPercentWidth, bottom);
        DrawBox(dc, percentBox);
        const std::string percent = std::to_string(percent_) + "%";
        DrawLabel(dc, YRect(percentBox.left + 3, percentBox.top + 1, percentBox.right - 2, percentBox.bottom - 2),
                 YStr(percent.c_str()), kYwBoxCentre);
        x = percentBox.right + kProgressGap;
        const YRect gaugeBox(x, top, x + kGaugeWidth, bottom);
        YBrush background(SchemeColor(21));
        YPen shadow(kShadow, 1);
        YPen edge(kGaugeEdge, 1);
        dc->FillRect(gaugeBox, background);
        dc->Draw3DFrame(gaugeBox.left, gaugeBox.top, gaugeBox.right, gaugeBox.bottom, shadow, edge, true);
        DrawGauge(dc, gaugeBox, percent_);
    } else {
        const int32_t count = GetFieldCount();
        for (int32_t i = 1; i <= count; ++i) {
            const YStatusBarItem& item = items_[static_cast<size_t>(i - 1)];
            // Fields of other pages and hidden fields take up no room, so the visible ones close
            // up.
            if (item.Page() != page_ || item.Width() <= 0)
                continue;
            // Only the field with the highest index can stretch, so the stretch bit of an earlier
            // field has no effect.
            YRect box(x, top, x + item.Width(), bottom);
            if (i == count && item.Stretches())
                box.right = rightEnd - kStretchGap;
            // Happens only to a stretching field, when the bar is too narrow for it to start
            // before its right end.
            if (box.right < box.left)
                break;
            DrawBox(dc, box);
            if (item.Kind() == YStatusBarItem::kKindGauge) {
                DrawGauge(dc, box, item.value & 0xFF);
            } else {
                uint32_t align = kYwBoxLeft;
                if (item.Alignment() == YStatusBarItem::kAlignRight)
                    align = kYwBoxRight;
                else if (item.Alignment() == YStatusBarItem::kAlignCentre)
                    align = kYwBoxCentre;
                DrawLabel(dc, YRect(box.left + 3, box.top + 1, box.right - 3, box.bottom - 1), item.text, align);
            }
            x = box.right + 2;
        }
    }

    if (style_ & kLeftGrip)
        YwDrawSizeGrip(dc, YRect(r.left, r.bottom - leftGrip_ + 1, r.left + leftGrip_ - 1, r.bottom), true);
    if (style_ & kRightGrip)
        YwDrawSizeGrip(dc, YRect(r.right - rightGrip_ + 1, r.bottom - rightGrip_ + 1, r.right, r.bottom), false);
    // The raised outline comes last, so it lies over the panel and the grips.
    YPen raised(SchemeColor(55), 1);
    YPen shadow(kShadow, 1);
    dc->Draw3DFrame(r.left, r.top, r.right, r.bottom, raised, shadow, true);
}

// ---- Grip dragging ----

uint8_t YStatusBar::GripAt(int32_t x, int32_t y) const
{
    (void)y;
    // A grip counts over the full height of the bar, though it is drawn only in the corner. With
    // an inner area of columns 0 to 399 the left grip is 0 to 11 and the right one 388 to 399.
    const YRect r = GetInnerRect();
    if ((style_ & kRightGrip) && x > r.right - rightGrip_)
        return kDragRight;
    if ((style_ & kLeftGrip) && x < r.left + leftGrip_)
        return kDragLeft;
    return kDragNone;
}

// The event's point on the screen: the message's own point, so that a drag follows the
// input it was given and not wherever the shared pointer is.
YPoint YStatusBar::ScreenPoint(const YMouseEvent& event) const
{
    YPoint p(event.x + marginLeft_, event.y + marginTop_);
    return ClientToScreen(p);
}

namespace {

// The parent's rectangle in the coordinates its SetRect takes.
YRect ParentRect(YWin0* parent)
{
    const uint16_t kind = parent->GetKind();
    if (kind == kYwKindChild || kind == kYwKindChildForm)
        return parent->GetRectInParent();
    return parent->GetWindowRect();
}

}  // namespace

void YStatusBar::OnButtonDown(YMouseEvent event)
{
    YWin0* parent = GetParent();
    if (!parent || !parent->GetHandle() || event.EventButton() != YMouseEvent::kEventLeft)
        return;
    dragMode_ = GripAt(event.x, event.y);
    if (dragMode_ == kDragNone)
        return;
    // The moves are measured from this point and rectangle, not from the previous move, so
    // rounding or limiting in one step does not add up over the drag.
    dragStart_ = ScreenPoint(event);
    parentStart_ = ParentRect(parent);
    YwSetCursor(dragMode_ == kDragLeft ? leftCursor_ : rightCursor_);
    // With the capture, moves keep arriving when the pointer leaves the narrow bar.
    CaptureMouse();
}

void YStatusBar::OnMouseMove(YMouseEvent event)
{
    // Outside a drag a move only sets the cursor for the grip below it.
    if (!IsCapturing() || dragMode_ == kDragNone) {
        const uint8_t grip = GripAt(event.x, event.y);
        YwSetCursor(grip == kDragLeft ? leftCursor_ : grip == kDragRight ? rightCursor_ : YwLoadArrowCursor());
        return;
    }
    YWin0* parent = GetParent();
    if (!parent)
        return;
    // Screen coordinates are needed because the bar moves along with the parent it resizes; a
    // point relative to the bar would shift with each step.
    const YPoint p = ScreenPoint(event);
    const int32_t dx = p.x - dragStart_.x;
    const int32_t dy = p.y - dragStart_.y;
    if (dx == 0 && dy == 0)
        return;
    // The parent never gets smaller than the system lets a user make a window: a grip
    // dragged past the opposite edge must not turn it inside out.
    const int32_t minWidth = std::max(1, GetSystemMetrics(SM_CXMINTRACK));
    const int32_t minHeight = std::max(1, GetSystemMetrics(SM_CYMINTRACK));
    YRect r = parentStart_;
    // Both grips move the bottom edge. With top 100, bottom 500, a minimum height of 39 and dy
    // -450, the result is max(50, 138) = 138, which is exactly 39 rows.
    r.bottom = std::max(r.bottom + dy, r.top + minHeight - 1);
    // The left grip leaves the right edge where it is and limits the left one against it; the
    // right grip does the opposite.
    if (dragMode_ == kDragLeft) {
        r.left = std::min(r.left + dx, r.right - minWidth + 1);
        YwSetCursor(leftCursor_);
    } else {
        r.right = std::max(r.right + dx, r.left + minWidth - 1);
        YwSetCursor(rightCursor_);
    }
    parent->SetRect(r, true);
}

void YStatusBar::OnButtonUp(YMouseEvent event)
{
    (void)event;
    // Cleared before the release, because giving up the capture can itself bring an
    // OnCaptureChanged.
    dragMode_ = kDragNone;
    if (IsCapturing())
        ReleaseMouse();
}

void YStatusBar::OnCaptureChanged()
{
    // The system or another window took the capture: the drag is over.
    if (!HoldsCapture()) {
        // ReleaseMouse is not called on this path, so the capture mark is taken off by hand. Later
        // moves then only set the cursor.
        flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
        dragMode_ = kDragNone;
    }
}
