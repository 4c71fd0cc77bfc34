/*
 * Turns a content size, zooms and margins into bar ranges, bar positions and a visible area, and
 * turns bar reports, keys and the wheel into scrolling. SetScrollAreaRect and SetScrollAreaZoomXY
 * fill area_ and then call SetScrollArea, which stores its arguments so that OnCreated can run the
 * same layout again. The scroll position lives in the bars alone: GetScrollPos reads it from them.
 * Keys and the wheel only step a bar; the view follows when a report reaches OnCommand, which
 * calls OnScrolled and then Redraw. The shown bits in frameFlags_ tell what the last layout
 * wanted, even while the bars are hidden.
 */
#include "widgets/yframe.h"

#include <algorithm>
#include <new>

#include "base/yutil.h"

namespace {

// Zooms below 1.0 (and one that is not a number) show the content at 1.0.
double SaneZoom(double zoom) { return zoom >= 1.0 ? zoom : 1.0; }

// Takes 64 bits so that callers can form right - left + 1 without overflow; a rectangle from 0 to
// -1 gives 0.
int32_t NonNegative(int64_t v) { return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(INT32_MAX, v))); }

}  // namespace

YFrame::YFrame()
{
    keyFlags_ = static_cast<uint16_t>(keyFlags_ & ~(kKeyFocusTabStop | kKeyTabOrder));
    EnableChildData();
    SetFrameStyle(kDefaultFrameStyle);
    SetEraseBackground(false);
}

YFrame::~YFrame()
{
    // The children go before the frame's own handle.
    hBar_.reset();
    vBar_.reset();
    corner_.reset();
}

void YFrame::OnPreCreate()
{
    // The base runs first, so that the kind set here is the one that stands.
    YWidget::OnPreCreate();
    SetKind(kYwKindChild, false);
}

void YFrame::SetExtraMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Only stored: the margins take effect at the next SetScrollArea or GetDisplayRect.
    extraLeft_ = left;
    extraTop_ = top;
    extraRight_ = right;
    extraBottom_ = bottom;
}

// Hands back the margins as well as the rectangle, because SetScrollArea places the bars by their
// distance from the parent's edges, not by the rectangle.
YRect YFrame::ComputeDisplayRect(int32_t* ml, int32_t* mt, int32_t* mr, int32_t* mb) const
{
    GetFrameMargins(ml, mt, mr, mb);
    *ml += extraLeft_;
    *mt += extraTop_;
    *mr += extraRight_;
    *mb += extraBottom_;
    YRect r = YwRectIsZero(requested_) ? GetClientRect() : requested_;
    // Both edges are inclusive: a client area of 0 to 199 with margins of 2 becomes 2 to 197.
    // Large margins can leave right below left, which SetScrollArea turns into a size of 0.
    r.left += *ml;
    r.top += *mt;
    r.right -= *mr;
    r.bottom -= *mb;
    return r;
}

// The caller's pointer is filled only after Create succeeded, so a failed attempt leaves it null
// and the next layout tries again.
YScrollBar* YFrame::EnsureBar(std::unique_ptr<YScrollBar>& bar, bool horizontal)
{
    if (bar)
        return bar.get();
    // A child made before its parent's window would only fail: the layout is done again
    // once the window exists.
    if (!GetHandle()) {
        layoutDeferred_ = true;
        return nullptr;
    }
    std::unique_ptr<YScrollBar> made(new (std::nothrow) YScrollBar);
    if (!made)
        return nullptr;
    // Stays hidden until SetBarRange has given it a range and shows it.
    made->SetVisibleOnCreate(false);
    // The horizontal bar's left edge and the vertical bar's top edge are not tied to the far side,
    // so each bar stretches along its own direction as the frame grows.
    made->SetAnchor(horizontal ? kYwAnchorTopFromBottom | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom
                               : kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    made->Setup(horizontal ? 1 : 0, 0x11, 0);
    // Clicking a bar leaves the keyboard with the frame.
    made->SetTakesFocus(false);
    if (!made->Create(this, horizontal ? kHBarId : kVBarId, YRect(0, 0, kBarWidth - 1, kBarWidth - 1)))
        return nullptr;
    bar = std::move(made);
    return bar.get();
}

// The width and height decide which bars are needed, but the ranges come from area_, which this
// method leaves alone: a direct call keeps the ranges of the last SetScrollAreaRect or
// SetScrollAreaZoomXY.
void YFrame::SetScrollArea(int32_t width, int32_t height, double xZoom, double yZoom, uint16_t barFlags,
                           const YRect& display)
{
    contentWidth_ = width;
    contentHeight_ = height;
    xZoom_ = SaneZoom(xZoom);
    yZoom_ = SaneZoom(yZoom);
    requested_ = display;
    barFlags_ = barFlags;

    int32_t ml, mt, mr, mb;
    displayRect_ = ComputeDisplayRect(&ml, &mt, &mr, &mb);
    // A window smaller than its margins shows nothing, never a negative size.
    const int32_t W = NonNegative(static_cast<int64_t>(displayRect_.right) - displayRect_.left + 1);
    const int32_t H = NonNegative(static_cast<int64_t>(displayRect_.bottom) - displayRect_.top + 1);

    // A bar takes room from the other direction, which may call for the other bar: settle
    // over a few passes.
    const double contentW = static_cast<double>(width) * xZoom_;
    // The products are doubles because a large content at a high zoom would not fit 32 bits.
    const double contentH = static_cast<double>(height) * yZoom_;
    bool needH = false;
    bool needV = false;
    int32_t viewW = W;
    int32_t viewH = H;
    // A view only shrinks here, so a bar once needed stays needed. With W 200, H 100 and content
    // of 190 x 150, the first pass asks for the vertical bar only and leaves 185 across; the
    // second finds 185 < 190, adds the horizontal bar and leaves 85 down.
    for (int pass = 0; pass < 4; ++pass) {
        needH = viewW < contentW || (barFlags & kForceHBar);
        needV = viewH < contentH || (barFlags & kForceVBar);
        viewW = needV ? std::max(0, W - kBarWidth) : W;
        viewH = needH ? std::max(0, H - kBarWidth) : H;
    }
    viewPixels_ = YSize(viewW, viewH);
    // The zooms are at least 1.0 after SaneZoom, so the division is sound: 180 pixels at zoom 2
    // show 90 units.
    viewUnits_ = YSize(YwDoubleToInt(viewW / xZoom_), YwDoubleToInt(viewH / yZoom_));

    // Bars count in whole unit sizes, which SetUnitSize keeps at 1 or more; the remainder is
    // dropped, so a height of 1000 with unit 16 spans 62.
    const int32_t spanW = width / unit_;
    const int32_t spanH = height / unit_;
    const int32_t pageW = viewUnits_.x / unit_;
    const int32_t pageH = viewUnits_.y / unit_;

    // A 15-pixel strip along the bottom and the right, inside the margins, placed by anchors
    // from the parent's right and bottom edges.
    YScrollBar* h = (needH || (frameFlags_ & kAlwaysCreateBars)) ? EnsureBar(hBar_, true) : hBar_.get();
    // With anchors these are distances from the parent's edges: mb + 14 to mb is the 15-pixel
    // strip. When the vertical bar is there too, the right end stops 15 pixels earlier and leaves
    // the corner free.
    if (h && needH)
        h->SetLayoutRect(ml, mb + kBarWidth - 1, mr + (needV ? kBarWidth : 0), mb);
    YScrollBar* v = (needV || (frameFlags_ & kAlwaysCreateBars)) ? EnsureBar(vBar_, false) : vBar_.get();
    if (v && needV)
        v->SetLayoutRect(mr + kBarWidth - 1, mt, mr, mb + (needH ? kBarWidth : 0));
    // Depends on both bars existing, not on both being needed, so kAlwaysCreateBars brings the box
    // as well. If making it fails, corner_ stays null and a later layout tries again.
    if (h && v && !corner_ && GetHandle()) {
        std::unique_ptr<YResizeBox> box(new (std::nothrow) YResizeBox);
        if (box) {
            // The target is handed over only here, so SetCornerTarget has to come before the
            // layout that makes the box.
            box->SetTarget(cornerTarget_, YResizeBox::kGripBottomRight);
            box->SetAnchor(kYwAnchorLeftFromRight | kYwAnchorTopFromBottom | kYwAnchorRightFromRight |
                           kYwAnchorBottomFromBottom);
            box->SetVisibleOnCreate(false);
            if (box->Create(this, 0, YRect(0, 0, kBarWidth - 1, kBarWidth - 1)))
                corner_ = std::move(box);
        }
    }
    const bool both = needH && needV;
    if (corner_ && both)
        corner_->SetLayoutRect(mr + kBarWidth - 1, mb + kBarWidth - 1, mr, mb);

    // Comes after the layout rectangles are set and before the corner and the bars are shown.
    LayoutDockedChildren();
    if (corner_) {
        if (both && !(frameFlags_ & kBarsHidden))
            corner_->Show(SW_SHOWNOACTIVATE);
        else if (!both)
            corner_->Hide();
    }
    // Records that the corner is wanted, also while kBarsHidden keeps it out of sight.
    frameFlags_ = static_cast<uint16_t>(both ? (frameFlags_ | kCornerShown) : (frameFlags_ & ~kCornerShown));

    // Cleared first, since SetBarRange only ever sets the bit of a needed bar.
    frameFlags_ = static_cast<uint16_t>(frameFlags_ & ~(kHBarShown | kVBarShown));
    SetBarRange(h, needH, area_.left / unit_, area_.right / unit_, pageW, spanW, kHBarShown);
    SetBarRange(v, needV, area_.top / unit_, area_.bottom / unit_, pageH, spanH, kVBarShown);
    // Comes last, so that an override finds the sizes, ranges and flags of the new layout.
    OnAfterLayout();
}

void YFrame::SetBarRange(YScrollBar* bar, bool needed, int32_t first, int32_t second, int32_t page, int32_t span,
                         uint16_t shownBit)
{
    if (!bar)
        return;
    // Set even for a bar that is about to be hidden, because GetScrollPos reads hidden bars too.
    bar->SetRange(first, second, page, true);
    if (!needed) {
        bar->Hide();
        return;
    }
    // A fiftieth of the span per line and a fifth per page: 20 and 200 for a span of 1000. A span
    // of 30 would give a line step of 0, hence the minimum of 1.
    bar->SetLineStep(std::max(1, span / 50));
    bar->SetPageStep(std::max(1, span / 5));
    if (!(frameFlags_ & kBarsHidden))
        bar->Show(SW_SHOWNOACTIVATE);
    frameFlags_ = static_cast<uint16_t>(frameFlags_ | shownBit);
}

void YFrame::SetScrollAreaRect(const YRect& area, double xZoom, double yZoom, uint16_t barFlags,
                               const YRect& display)
{
    // Must be set before SetScrollArea, which takes the bar ranges from it. Corners are inclusive:
    // 0 to 99 is 100 units.
    area_ = area;
    SetScrollArea(NonNegative(static_cast<int64_t>(area.right) - area.left + 1),
                  NonNegative(static_cast<int64_t>(area.bottom) - area.top + 1), xZoom, yZoom, barFlags, display);
}

void YFrame::SetScrollAreaZoomXY(int32_t width, int32_t height, double xZoom, double yZoom, uint16_t barFlags,
                                 const YRect& display)
{
    // Empty content still has one position, 0, so that a bar left over from larger content
    // does not scroll to -1.
    area_.Set(0, 0, NonNegative(static_cast<int64_t>(width) - 1), NonNegative(static_cast<int64_t>(height) - 1));
    SetScrollArea(width, height, xZoom, yZoom, barFlags, display);
}

void YFrame::SetScrollAreaZoom(int32_t width, int32_t height, double zoom, uint16_t barFlags, const YRect& display)
{
    SetScrollAreaZoomXY(width, height, zoom, zoom, barFlags, display);
}

// ---- The view ----

YPoint YFrame::GetScrollPos()
{
    // The product is formed in 64 bits and then clamped; position 3 with unit 16 gives 48.
    const int64_t x = hBar_ ? static_cast<int64_t>(hBar_->GetPos()) * unit_ : 0;
    const int64_t y = vBar_ ? static_cast<int64_t>(vBar_->GetPos()) * unit_ : 0;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); };
    return YPoint(clamp(x), clamp(y));
}

YSize YFrame::GetViewSize() { return viewUnits_; }

YSize YFrame::GetContentSize() { return viewPixels_; }

YRect YFrame::GetViewRect()
{
    YRect r;
    r.InitPosSize(GetScrollPos(), viewUnits_);
    return r;
}

YRect YFrame::GetContentRect()
{
    YRect r;
    r.InitPosSize(YPoint(0, 0), viewPixels_);
    return r;
}

YRect YFrame::GetFrameRect() { return displayRect_; }

YRect YFrame::GetFrameRectInner()
{
    YRect r = displayRect_;
    // A bar's width comes off both sides whether or not the bars are shown.
    r.right -= kBarWidth;
    r.bottom -= kBarWidth;
    return r;
}

YRect YFrame::GetDisplayRect()
{
    int32_t ml, mt, mr, mb;
    // Also replaces the rectangle that GetFrameRect returns; the view sizes and the bars wait for
    // the next SetScrollArea.
    displayRect_ = ComputeDisplayRect(&ml, &mt, &mr, &mb);
    return displayRect_;
}

// ---- Bars ----

void YFrame::ShowScrollBars(bool show)
{
    struct Child {
        YWin0* window;
        uint16_t bit;
    } const children[] = {{vBar_.get(), kVBarShown}, {hBar_.get(), kHBarShown}, {corner_.get(), kCornerShown}};
    for (const Child& c : children) {
        if (!c.window)
            continue;
        // Hiding leaves the shown bits as they are, and that is how showing again knows which
        // children the last layout wanted.
        if (!show)
            c.window->Hide();
        else if (frameFlags_ & c.bit)
            c.window->Show(SW_SHOWNOACTIVATE);
    }
    frameFlags_ = static_cast<uint16_t>(show ? (frameFlags_ & ~kBarsHidden) : (frameFlags_ | kBarsHidden));
}

namespace {

void ScrollBarTo(YScrollBar* bar, int32_t position, bool notify)
{
    if (!bar)
        return;
    // With a maximum of 99, -1 becomes 99 and -10 becomes 90. The sum is made in 64 bits and
    // clamped.
    if (position < 0)
        position = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, static_cast<int64_t>(bar->GetMaximum()) + 1 + position));
    bar->SetPos(position, notify);
}

}  // namespace

void YFrame::ScrollToX(int32_t position, bool notify) { ScrollBarTo(hBar_.get(), position, notify); }

void YFrame::ScrollToY(int32_t position, bool notify) { ScrollBarTo(vBar_.get(), position, notify); }

void YFrame::ScrollHome(bool notify)
{
    ScrollToX(0, notify);
    ScrollToY(0, notify);
}

// ---- Window functions ----

void YFrame::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    if (layoutDeferred_) {
        // Cleared before the layout, because EnsureBar may set it again.
        layoutDeferred_ = false;
        SetScrollArea(contentWidth_, contentHeight_, xZoom_, yZoom_, barFlags_, requested_);
    }
}

void YFrame::OnSize(int32_t sizeState)
{
    YWidget::OnSize(sizeState);
    // Without kRelayoutOnResize the old layout stays until SetScrollArea is called. SetFrameFlags
    // replaces the whole set, so a caller that wants this has to pass the flag along.
    if (!(frameFlags_ & kBarsHidden) && (frameFlags_ & kRelayoutOnResize))
        SetScrollArea(contentWidth_, contentHeight_, xZoom_, yZoom_, 0, YRect());
}

void YFrame::OnMouseWheel(YMouseEvent event)
{
    // The vertical bar goes first; the horizontal one gets the wheel when there is no vertical bar
    // or its page covers the range. Each event moves one line, however large its wheel value.
    YScrollBar* bar = vBar_ && !vBar_->PageCoversRange() ? vBar_.get() : hBar_.get();
    if (!bar)
        return;
    if (event.wheel > 0)
        bar->LineBack(true);
    else if (event.wheel < 0)
        bar->LineForward(true);
}

void YFrame::OnKeyDown(YKeyEvent event, bool* handled)
{
    YScrollBar* v = vBar_.get();
    YScrollBar* h = hBar_.get();
    // A key whose bar does not exist returns early and stays unhandled; a bar that exists but is
    // hidden still takes its keys.
    switch (event.key) {
    case VK_PRIOR:
        if (!v)
            return;
        v->PageBack(true);
        break;
    case VK_NEXT:
        if (!v)
            return;
        v->PageForward(true);
        break;
    case VK_UP:
        if (!v)
            return;
        v->LineBack(true);
        break;
    case VK_DOWN:
        if (!v)
            return;
        v->LineForward(true);
        break;
    case VK_LEFT:
        if (!h)
            return;
        h->LineBack(true);
        break;
    case VK_RIGHT:
        if (!h)
            return;
        h->LineForward(true);
        break;
    default: return;
    }
    *handled = true;
}

void YFrame::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    if (id != kHBarId && id != kVBarId) {
        // Frames pass their children's reports on unchanged.
        SendCommandToOwner(id, code);
        return;
    }
    const bool horizontal = id == kHBarId;
    switch (code) {
    case kYwSbPressed:
        // The bars take no focus when clicked, so the press activates the parent window here.
        if (YWin0* parent = GetParentWin())
            parent->Activate();
        break;
    case kYwSbDraggedBack:
    case kYwSbDraggedForward:
        // Without the flag a drag report ends here, and the view waits for one of the reports
        // below.
        if (!(frameFlags_ & kRepaintWhileDragging))
            break;
        [[fallthrough]];
    case kYwSbLineBack:
    case kYwSbLineForward:
    case kYwSbPageBack:
    case kYwSbPageForward:
    case kYwSbTracked:
    // The start and end buttons move the view as much as any other part.
    case kYwSbToStart:
    case kYwSbToEnd:
        OnScrolled();
        Redraw();
        break;
    case kYwSbAtStart:
        // Reported under the frame's own id, with the code telling the direction: line codes for
        // the horizontal bar, page codes for the vertical one.
        SendCommandToOwner(static_cast<uint16_t>(GetId()), horizontal ? kYwSbLineBack : kYwSbPageBack);
        break;
    case kYwSbAtEnd:
        SendCommandToOwner(static_cast<uint16_t>(GetId()), horizontal ? kYwSbLineForward : kYwSbPageForward);
        break;
    default: break;
    }
}
