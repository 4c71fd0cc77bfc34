#include "widgets/yscrollbar.h"

#include <algorithm>
#include <new>

#include "base/yformat.h"
#include "base/ystrops.h"
#include "base/ystriter.h"
#include "gdi/ybitmap.h"
#include "gdi/ymemdc.h"
#include "win/ycursorlib.h"
#include "win/ypopuphelp.h"

namespace {

// Names of the parts in help texts, in part order.
const char* const kPartNames[kYwSbPartCount] = {
    "PREVLINE", "PREVPAGE", "TOP", "NEXTLINE", "NEXTPAGE", "BOTTOM", "PREVPAGE2", "NEXTPAGE2", "TRACKING",
};

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// The steps are 16-bit: a large range gives the largest step, never a wrapped one.
int16_t ClampStep(int64_t v)
{
    return static_cast<int16_t>(std::max<int64_t>(1, std::min<int64_t>(INT16_MAX, v)));
}

bool IsBackPart(int32_t part) { return part == kYwSbPrevLine || part == kYwSbPrevPage || part == kYwSbTop; }

}  // namespace

constexpr uint16_t YScrollBar::kPartBits[kYwSbPartCount];

const uint16_t YScrollBar::kPartCodes[kYwSbPartCount] = {
    kYwSbLineBack, kYwSbPageBack, kYwSbToStart, kYwSbLineForward, kYwSbPageForward,
    kYwSbToEnd,    kYwSbPageBack, kYwSbPageForward, kYwSbTracked,
};

YScrollBar::YScrollBar()
{
    for (YRect& r : layout_.parts)
        r = YwEmptyRect();
}

YScrollBar::~YScrollBar() { timer_.Stop(); }

void YScrollBar::Setup(int32_t orientation, uint16_t buttonFlags, int32_t start)
{
    horizontal_ = orientation == 1;
    buttonFlags_ = buttonFlags;
    // Auto-repeat clicks come fast: a second click is one more press, not a double click.
    SetMouseFlags(static_cast<uint16_t>(GetMouseFlags() & ~kMouseDoubleClicks));
    text_.SetHelpPopup(false);
    buttonLength_ = 16;
    page_ = 10;
    pos_.value = start;
    valueScale_ = 1.0;
    valueFormat_.PutCStr("%f", false);
    hotPart_ = -1;
    pausedPart_ = -1;
    SetRange(start, start + 49);
    SetClientCursor(nullptr);
    lineStep_ = 1;
    pageStep_ = 5;
}

void YScrollBar::SetRange(int32_t first, int32_t second, int32_t page, bool autoSteps)
{
    const int32_t was[] = {firstEnd_, secondEnd_, page_, pos_.value};
    firstEnd_ = first;
    secondEnd_ = second;
    minimum_ = std::min(first, second);
    maximum_ = std::max(first, second);
    const int64_t span = static_cast<int64_t>(maximum_) - minimum_ + 1;
    page_ = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(page, span)));
    pos_.low = minimum_;
    pos_.high = Clamp32(static_cast<int64_t>(maximum_) - page_ + 1);
    pos_.ClampValue();
    // A frame sets its bars' ranges at every layout, mostly to what they were: the bar is
    // laid out and painted again only when it shows something else.
    if (was[0] != firstEnd_ || was[1] != secondEnd_ || was[2] != page_ || was[3] != pos_.value) {
        Layout();
        RedrawParts(kRedrawAll);
    }
    if (autoSteps) {
        pageStep_ = ClampStep(span / 20);
        lineStep_ = ClampStep(span / 100);
    }
}

void YScrollBar::SetRange(int32_t first, int32_t second) { SetRange(first, second, page_, false); }

bool YScrollBar::PageCoversRange() const
{
    return static_cast<int64_t>(page_) >= static_cast<int64_t>(maximum_) - minimum_ + 1;
}

bool YScrollBar::SetPos(int32_t position, bool notify)
{
    previousPos_ = pos_.value;
    pos_.value = position;
    pos_.ClampValue();
    if (pos_.value != previousPos_) {
        Layout();
        RedrawParts(kRedrawPosition);
        if (notify)
            NotifyPart(kYwSbThumb);
        return true;
    }
    if (notify)
        Notify(pos_.value == minimum_ ? kYwSbAtStart : kYwSbAtEnd);
    return false;
}

void YScrollBar::LineBack(bool notify)
{
    SetPos(Clamp32(static_cast<int64_t>(pos_.value) - lineStep_), false);
    if (notify)
        NotifyPart(kYwSbPrevLine);
}

void YScrollBar::PageBack(bool notify)
{
    SetPos(Clamp32(static_cast<int64_t>(pos_.value) - pageStep_), false);
    if (notify)
        NotifyPart(kYwSbPrevPage);
}

void YScrollBar::ToStart(bool notify)
{
    SetPos(minimum_, false);
    if (notify)
        NotifyPart(kYwSbTop);
}

void YScrollBar::LineForward(bool notify)
{
    SetPos(Clamp32(static_cast<int64_t>(pos_.value) + lineStep_), false);
    if (notify)
        NotifyPart(kYwSbNextLine);
}

void YScrollBar::PageForward(bool notify)
{
    SetPos(Clamp32(static_cast<int64_t>(pos_.value) + pageStep_), false);
    if (notify)
        NotifyPart(kYwSbNextPage);
}

void YScrollBar::ToEnd(bool notify)
{
    SetPos(pos_.high, false);
    if (notify)
        NotifyPart(kYwSbBottom);
}

void YScrollBar::SetLineStep(int32_t step)
{
    if (step >= 1)
        lineStep_ = ClampStep(step);
}

void YScrollBar::SetPageStep(int32_t step)
{
    if (step >= 1)
        pageStep_ = ClampStep(step);
}

int32_t YScrollBar::GetValue() const
{
    const int64_t s = firstEnd_ < secondEnd_ ? 1 : -1;
    return Clamp32((static_cast<int64_t>(pos_.value) - minimum_) * s + firstEnd_);
}

bool YScrollBar::SetValue(int32_t value, int32_t notify)
{
    const int64_t s = firstEnd_ < secondEnd_ ? 1 : -1;
    return SetPos(Clamp32((static_cast<int64_t>(value) - firstEnd_) * s + minimum_), notify != 0);
}

void YScrollBar::NotifyPart(int32_t part)
{
    if (pos_.value == previousPos_)
        return;
    // The owner may end the dialog the bar stands in on any report: a bar gone is left.
    if (part >= 0 && part < kYwSbPartCount && !Notify(kPartCodes[part]))
        return;
    Notify(kYwSbChanged);
}

// ---- Part texts ----

void YScrollBar::SetHelpText(const YStr& text)
{
    YTokenIter items(text, YChar(';', kYwTagBasic));
    const int32_t count = items.Count();
    for (int32_t i = 1; i <= count; ++i) {
        YStr item;
        item.AssignFromRange(items.GetField(i));
        const int32_t equals = YwStrFindChar(item, YChar('=', kYwTagBasic), 1, false);
        if (equals < 1)
            continue;
        YStr name;
        name.AssignFromRange(YwStrLeft(item, equals - 1));
        YwStrToUpper(name);
        for (int32_t part = 0; part < kYwSbPartCount; ++part) {
            if (!YwStrEqualsCStr(name, kPartNames[part]))
                continue;
            if (!partTexts_) {
                partTexts_.reset(new (std::nothrow) YStr[kYwSbPartCount]);
                if (!partTexts_)
                    return;
            }
            partTexts_[part].AssignFromRange(YwStrFrom(item, equals + 1));
            break;
        }
    }
}

YStr YScrollBar::GetPartText(int32_t part) const
{
    if (!partTexts_ || part < 0 || part >= kYwSbPartCount)
        return YStr();
    return partTexts_[part];
}

void YScrollBar::ShowPartHelp(int32_t along)
{
    if (!(text_.state & YWidgetText::kHelpOnHover) || !partTexts_ || hotPart_ < 0 ||
        partTexts_[hotPart_].CharCount() == 0) {
        YwResetPopupHelp();
        return;
    }
    YStr help;
    if (GetCaption().CharCount() > 0) {
        help.PutStr(GetCaption(), false);
        help.PutCStr(" : ", true);
    }
    help.PutStr(partTexts_[hotPart_], true);
    YwEnsurePopupHelp();
    const YRect w = GetWindowRect();
    if (horizontal_)
        YwShowPopupHelp(this, w.left + along, w.top - 1, help, kYwHelpAbove, false);
    else
        YwShowPopupHelp(this, w.left - 1, w.top + along, help, kYwHelpLeft, false);
}

void YScrollBar::ShowValuePopup()
{
    if (!(text_.state & YWidgetText::kHelpOnHover) || valueFormat_.CharCount() == 0)
        return;
    YwEnsurePopupHelp();
    YwHidePopupHelp();
    YStr text;
    text.PutFormatter(YwFmtDoubleFormat(GetValue() * valueScale_, &valueFormat_), false);
    const YRect w = GetWindowRect();
    if (horizontal_)
        YwShowPopupHelp(this, w.left + popupAnchor_, w.top - 1, text, kYwHelpAbove, true);
    else
        YwShowPopupHelp(this, w.left - 1, w.top + popupAnchor_, text, kYwHelpLeft, true);
}

// ---- Layout and hit test ----

void YScrollBar::Layout()
{
    YScrollBarMetrics m;
    m.client = GetHandle() ? GetClientRect() : YwEmptyRect();
    m.horizontal = horizontal_;
    m.buttonFlags = buttonFlags_;
    m.buttonLength = buttonLength_;
    m.minimum = minimum_;
    m.maximum = maximum_;
    m.page = page_;
    m.position = pos_.value;
    layout_ = YwLayoutScrollBar(m);
}

int32_t YScrollBar::HitTest(const YPoint& point) const
{
    for (int32_t i = 0; i < kYwSbPartCount; ++i)
        if (layout_.parts[i].Contains(point))
            return i;
    return -1;
}

int32_t YScrollBar::HitTestAlong(const YMouseEvent& event, int32_t* along)
{
    *along = horizontal_ ? event.x : event.y;
    const int32_t part = HitTest(YPoint(event.x, event.y));
    if (part >= 0)
        redrawMask_ = static_cast<uint16_t>(redrawMask_ | kPartBits[part]);
    return part;
}

// ---- Window functions ----

void YScrollBar::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    Layout();
}

void YScrollBar::OnSize(int32_t sizeState)
{
    YWidget::OnSize(sizeState);
    Layout();
    RedrawParts(kRedrawAll);
}

void YScrollBar::OnButtonDown(YMouseEvent event)
{
    if (PageCoversRange()) {
        Notify(kYwSbPressed);
        return;
    }
    previousPos_ = pos_.value;
    YWinAlive alive(this);  // every report below, and a focus change, may end the dialog
    if ((GetFlags3() & kTakesFocus) && IsEnabled()) {
        SetFocus();
        if (alive.Gone())
            return;
    }
    if (!IsHeld()) {
        pausedPart_ = -1;
        int32_t along = 0;
        hotPart_ = HitTestAlong(event, &along);
        text_.SetPressed(true);
        popupAnchor_ = along;
        grabOffset_ = along - layout_.thumbStart;
        pageTarget_ = along - layout_.thumbLength / 2;
        RedrawParts(kRedrawAll);
        if (!HoldsCapture())
            CaptureMouse();
        if (hotPart_ >= 0 && hotPart_ != kYwSbThumb) {
            // One step at once, the next after four ticks, then one every tick.
            repeatCounter_ = 0;
            timer_.Set(this, 0, kRepeatPeriod);
            timer_.Start();
            StepHeldPart();
            if (alive.Gone())
                return;
        }
    }
    Notify(kYwSbPressed);
}

void YScrollBar::OnTimer(uint16_t id)
{
    // A tick already queued when the press ended or paused is dropped.
    if (id != 0 || !IsHeld() || !timer_.IsRunning())
        return;
    StepHeldPart();
}

void YScrollBar::StepHeldPart()
{
    // A tick that falls due while a step is shown (a slow page lets messages through) is
    // neither a step nor part of the delay: the repeat counts from the step's end, so a click
    // steps once however long its step takes.
    if (stepping_)
        return;
    if (repeatCounter_ >= 1 && repeatCounter_ <= 3) {
        ++repeatCounter_;
        return;
    }
    if (repeatCounter_ > 3)
        repeatCounter_ = 4;
    YWinAlive alive(this);  // a step's report may end the dialog
    stepping_ = true;
    switch (hotPart_) {
    case kYwSbPrevLine: LineBack(true); break;
    case kYwSbPrevPage: PageBack(true); break;
    case kYwSbTop: ToStart(true); break;
    case kYwSbNextLine: LineForward(true); break;
    case kYwSbNextPage: PageForward(true); break;
    case kYwSbBottom: ToEnd(true); break;
    case kYwSbTrackBefore:
        // Paging stops once the thumb has passed the pointer.
        PageBack(true);
        if (!alive.Gone() && layout_.thumbStart < pageTarget_)
            timer_.Stop();
        break;
    case kYwSbTrackAfter:
        PageForward(true);
        if (!alive.Gone() && layout_.thumbStart > pageTarget_)
            timer_.Stop();
        break;
    default: break;
    }
    if (alive.Gone())
        return;
    stepping_ = false;
    ShowValuePopup();
    ++repeatCounter_;
}

void YScrollBar::OnMouseMove(YMouseEvent event)
{
    const bool leftDown = (event.buttons & YMouseEvent::kLeft) != 0;
    if (IsEnabled() && !PageCoversRange()) {
        if (!IsHeld()) {
            const bool overThumb = HitTest(YPoint(event.x, event.y)) == kYwSbThumb;
            YwSetHandCursor(overThumb ? (leftDown ? kYwHandGrasp : kYwHandOpen) : kYwHandPoint);
        } else if (hotPart_ == kYwSbThumb) {
            YwSetHandCursor(kYwHandGrasp);
        }
    } else {
        YwSetHandCursor(kYwCursorArrow);
    }

    if (!leftDown) {
        if (event.buttons & YMouseEvent::kRight)
            return;
        // Hovering: the bar holds the capture while the pointer is over one of its parts,
        // so that it sees the pointer leave.
        int32_t along = 0;
        const int32_t part = HitTestAlong(event, &along);
        if (!HoldForHover(part >= 0))
            LetGoOfCapture();
        if (part == hotPart_)
            return;
        hotPart_ = part;
        ShowPartHelp(along);
        return;
    }
    if (!IsHeld())
        return;

    const int32_t along = horizontal_ ? event.x : event.y;
    if (hotPart_ == kYwSbThumb) {
        if (!layout_.HasThumb())
            return;
        YRange r = pos_;
        r.value = layout_.PosOfPixel(along - grabOffset_);
        const int32_t position = r.ClampValue();
        if (position == pos_.value)
            return;
        const bool grew = position > pos_.value;
        pos_.value = position;
        Layout();  // the thumb snaps to the position's pixel
        popupAnchor_ = along - grabOffset_;
        ShowValuePopup();
        RedrawParts(kRedrawPosition);
        if (Notify(grew ? kYwSbDraggedForward : kYwSbDraggedBack))
            Notify(kYwSbChanged);
        return;
    }

    // Holding a part: leaving every part pauses the repeat, coming back resumes it.
    int32_t unused = 0;
    const int32_t part = HitTestAlong(event, &unused);
    if (pausedPart_ >= 0 && part == pausedPart_) {
        hotPart_ = part;
        pausedPart_ = -1;
        RedrawParts(kRedrawAll);
        timer_.Start();
    } else if (part < 0 && pausedPart_ < 0) {
        timer_.Stop();
        pausedPart_ = hotPart_;
        hotPart_ = -1;
        RedrawParts(kRedrawAll);
    }
}

void YScrollBar::OnButtonUp(YMouseEvent event)
{
    (void)event;
    EndPress();
}

void YScrollBar::EndPress()
{
    if (!IsHeld())
        return;
    timer_.Stop();
    repeatCounter_ = 0;
    // The look goes first: letting go of the capture calls back into OnCaptureChanged.
    text_.SetPressed(false);
    LetGoOfCapture();
    RedrawParts(kRedrawAll);
    NotifyPart(kYwSbThumb);
}

void YScrollBar::LetGoOfCapture()
{
    if (HoldsCapture())
        ReleaseMouse();
}

void YScrollBar::OnCaptureChanged()
{
    // Another window took the mouse (a message box opened): the press ends here, or the
    // repeat would run on to the bar's end.
    if (IsHeld() && !HoldsCapture())
        EndPress();
}

void YScrollBar::OnHide()
{
    YWidget::OnHide();
    YWinAlive alive(this);  // the end of a press reports the position
    EndPress();
    if (alive.Gone())
        return;
    LetGoOfCapture();
    hotPart_ = -1;
}

void YScrollBar::OnDisable()
{
    YWidget::OnDisable();
    YWinAlive alive(this);  // the end of a press reports the position
    EndPress();
    if (alive.Gone())
        return;
    LetGoOfCapture();
    hotPart_ = -1;
}

void YScrollBar::OnMouseWheel(YMouseEvent event)
{
    if (event.wheel > 0)
        LineBack(true);
    else if (event.wheel < 0)
        LineForward(true);
}

void YScrollBar::OnKeyDown(YKeyEvent event, bool* handled)
{
    switch (event.key) {
    case VK_PRIOR: PageBack(true); break;
    case VK_NEXT: PageForward(true); break;
    case VK_END: ToEnd(true); break;
    case VK_HOME: ToStart(true); break;
    // Arrows across the bar are taken too, so that they move nothing else.
    case VK_LEFT:
        if (horizontal_)
            LineBack(true);
        break;
    case VK_RIGHT:
        if (horizontal_)
            LineForward(true);
        break;
    case VK_UP:
        if (!horizontal_)
            LineBack(true);
        break;
    case VK_DOWN:
        if (!horizontal_)
            LineForward(true);
        break;
    default: return;
    }
    *handled = true;
}

// ---- Painting ----

void YScrollBar::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)inner;
    (void)update;
    painting_ = true;
    redrawMask_ = kRedrawAll;
    const YRect client = GetClientRect();
    {
        YBitmap bitmap;
        YMemDC mem(*dc);
        if (mem.IsAttached() && bitmap.CreateCompatible(*dc, client.right + 1, client.bottom + 1)) {
            mem.SelectObject(&bitmap);
            Draw(&mem);
            dc->BitBlt(0, 0, mem, client, SRCCOPY);
            mem.RestoreObjects();
        } else {
            Draw(dc);
        }
    }
    redrawMask_ = 0;
    painting_ = false;
}

void YScrollBar::RedrawParts(uint16_t mask)
{
    redrawMask_ = static_cast<uint16_t>(redrawMask_ | mask);
    if (painting_ || !GetHandle() || !IsVisible())
        return;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return;
    // The whole bar is composed off-screen whatever the mask: one copy, no flicker.
    Paint(&dc, GetClientRect(), GetClientRect());
}

void YScrollBar::Draw(YDC* dc)
{
    const YRect client = GetHandle() ? GetClientRect() : YwEmptyRect();
    if (YwIsEmptyRect(client))
        return;
    const bool enabled = IsEnabled();
    const bool live = enabled && !PageCoversRange();
    const COLORREF light = SchemeColor(64);
    const COLORREF track = SchemeColor(enabled ? 62 : 63);

    // The track under everything: what no part covers (buttons that do not fit, a track
    // without a thumb) still shows as track.
    dc->FillHalftone(client, light, track);
    for (int32_t part : {kYwSbTrackBefore, kYwSbTrackAfter}) {
        const YRect& r = layout_.parts[part];
        if (!YwIsEmptyRect(r) && live && IsHeld() && hotPart_ == part) {
            YBrush held(SchemeColor(62));
            dc->FillRect(r, held);
        }
    }

    const YRect& thumb = layout_.parts[kYwSbThumb];
    if (live && !YwIsEmptyRect(thumb)) {
        YwDrawButtonFrame(dc, thumb.left, thumb.top, thumb.right, thumb.bottom, SchemeColor(32), false, true);
        YPen dark(RGB(0x40, 0x40, 0x40), 1);
        YPen bright(SchemeColor(55), 1);
        for (int32_t k = -1; k <= 1; ++k) {
            if (horizontal_) {
                const int32_t x = (thumb.left + thumb.right) / 2 + 4 * k;
                dc->Select(dark).DrawVLine(x, thumb.top + 4, thumb.bottom - 4);
                dc->Select(bright).DrawVLine(x + 1, thumb.top + 4, thumb.bottom - 4);
            } else {
                const int32_t y = (thumb.top + thumb.bottom) / 2 + 4 * k;
                dc->Select(dark).DrawHLine(thumb.left + 4, y, thumb.right - 4);
                dc->Select(bright).DrawHLine(thumb.left + 4, y + 1, thumb.right - 4);
            }
        }
    }

    YPen arrowPen(live ? SchemeColor(54) : RGB(0x80, 0x80, 0x80), 1);
    YPen outline(SchemeColor(53), 1);
    for (int32_t part = 0; part < kYwSbTrackBefore; ++part) {
        const YRect& r = layout_.parts[part];
        if (YwIsEmptyRect(r))
            continue;
        const bool down = enabled && IsHeld() && hotPart_ == part;
        if (enabled) {
            YwDrawButtonFrame(dc, r.left, r.top, r.right, r.bottom, SchemeColor(30), down, true);
        } else {
            dc->FillHalftone(r, light, SchemeColor(63));
            dc->Select(outline).DrawRectOutline(r.left, r.top, r.right, r.bottom);
        }
        // A 7-pixel-wide arrow: plain on the line buttons, two heads on the page buttons, a
        // bar at the tip on the start and end buttons.
        const int32_t pair = part % 3;
        const uint32_t style = pair == 0 ? kYwArrowNarrow : pair == 1 ? (kYwArrowNarrow | kYwArrowDouble)
                                                                      : (kYwArrowNarrow | kYwArrowTipBar);
        const int32_t depth = pair == 0 ? 4 : pair == 1 ? 7 : 5;
        const bool back = IsBackPart(part);
        const uint32_t dir = horizontal_ ? (back ? kYwArrowLeft : kYwArrowRight) : (back ? kYwArrowUp : kYwArrowDown);
        const int32_t shift = down ? 1 : 0;
        const int32_t cx = (r.left + r.right) / 2 + shift;
        const int32_t cy = (r.top + r.bottom) / 2 + shift;
        // A second head starts one line behind the base: keep the pair centred.
        const int32_t lead = pair == 1 ? (back ? -1 : 1) : 0;
        dc->Select(arrowPen);
        if (horizontal_) {
            const int32_t a = cx - depth / 2 + (lead > 0 ? 1 : 0);
            dc->DrawArrow(a, cy - 3, a + depth - 1, cy + 3, style | dir);
        } else {
            const int32_t a = cy - depth / 2 + (lead > 0 ? 1 : 0);
            dc->DrawArrow(cx - 3, a, cx + 3, a + depth - 1, style | dir);
        }
    }
    dc->RestoreObject(kYwGdiPen);
}
