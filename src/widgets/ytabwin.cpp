/*
 * Shows a strip of tabs above one page per tab, or above a single page that the tabs share. The
 * tab count is fixed before creation, OnCreated makes a YPanel for each page slot, and OnDestroy
 * drops the panels again. DrawStrip measures the labels and stores the tab rectangles that TabAt
 * and OnButtonDown test, so the mouse finds tabs only after a first paint. Mouse and keyboard both
 * end in SelectTab, which switches pages and notifies the owner.
 */
#include "widgets/ytabwin.h"

#include <string>

#include "base/ystriter.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "win/ycursorlib.h"
#include "win/yinput.h"

namespace {

constexpr int32_t kDefaultTabHeight = 20;
constexpr int32_t kPageGap = 6;         // from the strip's bottom to the pages' top
constexpr int32_t kTabLabelHeight = 12;
constexpr int32_t kLabelPadding = 19;   // added to a label's width
constexpr int32_t kEmptyTabWidth = 5;
constexpr COLORREF kDarkLine = 0x404040;
constexpr COLORREF kGreyLine = 0x808080;
constexpr COLORREF kTabWhite = RGB(255, 255, 255);

}  // namespace

int32_t YwGetTabStripHeight()
{
    return kDefaultTabHeight;
}

// Draws the top and both sides with slanted corners and adds a light line inside the top and left
// edges. The bottom stays open, so that a tab can run into the page below it.
void YwDrawTabOutline(YDC* dc, int32_t l, int32_t t, int32_t r, int32_t b, YPen& lightPen, YPen& darkPen)
{
    dc->Select(darkPen);
    dc->DrawHLine(l + 1, t, r - 1);
    dc->DrawLine(l + 1, t, l - 1, t + 2);
    dc->DrawLine(r - 1, t, r + 1, t + 2);
    dc->DrawVLine(l, t + 1, b + 1);
    dc->DrawVLine(r, t + 1, b + 1);
    dc->Select(lightPen);
    dc->DrawHLine(l + 2, t + 1, r - 2);
    dc->DrawLine(l + 2, t + 1, l, t + 3);
    dc->DrawVLine(l + 1, t + 2, b);
}

// ---- YPanel ----

YPanel::YPanel()
{
    EnableChildData();
    keyFlags_ = static_cast<uint16_t>((keyFlags_ | kKeyFocusTabStop | kKeyTabOrder) & ~kKeyNoTabWrap);
    SetTakesFocus(false);
}

void YPanel::SetStyle(uint16_t style)
{
    style_ = style;
    // Any style other than kStyleFramedGrey also takes an earlier frame away.
    SetFrameStyle(style == kStyleFramedGrey ? kYwFrameRaisedBox : kYwFrameNone);
}

YWin0* YPanel::GetLastFocused() const
{
    // A window handle is kept, not a pointer, so a control destroyed since then is noticed here
    // and gives null.
    if (!lastFocused_ || !IsWindow(lastFocused_))
        return nullptr;
    // The object's pointer is read from the extra bytes of the window at offset 0.
    return reinterpret_cast<YWin0*>(GetWindowLongPtrW(lastFocused_, 0));
}

void YPanel::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    if (style_ == kStyleHatched) {
        YwDrawHatchedPanelXY(dc, r.left, r.top, r.right, r.bottom, layout_.top, 0);
        return;
    }
    YBrush grey(kGreyLine);
    dc->FillRect(r, grey);
}

void YPanel::OnChildFocus(YWin0* child)
{
    // A null child leaves the remembered control unchanged.
    if (child)
        lastFocused_ = child->GetHandle();
    YWidget::OnChildFocus(child);
}

void YPanel::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    SendCommandToOwner(id, code);
}

// ---- YTabWin ----

YTabWin::YTabWin() : tabHeight_(kDefaultTabHeight)
{
    SetEraseBackground(false);
    EnableChildData();
    keyFlags_ = static_cast<uint16_t>((keyFlags_ & ~kKeyFocusTabStop) | kKeyNoTabWrap);
    SetFrameStyle(kYwFrameNone);
    SetClientCursor(nullptr);
    hand_ = YwGetHandCursor(1);
    // One tab and one page slot exist even when SetTabCount is not called. The slot holds no panel
    // before OnCreated.
    tabs_.resize(1);
    pages_.resize(1);
}

YTabWin::~YTabWin()
{
    // The pages go while this window still has its handle: each takes itself out of it.
    pages_.clear();
}

void YTabWin::SetTabCount(int32_t n, bool pageOffset, bool onePagePerTab)
{
    if (GetHandle())
        return;  // the pages are made with the window
    const int32_t count = n < 1 ? 1 : n;
    // This drops the labels, so SetTabCount has to come before SetTabLabel.
    tabs_.assign(static_cast<size_t>(count), Tab());
    pages_.clear();
    // With three tabs and a shared page there is one slot, and GetPanel gives the same panel for
    // tabs 1, 2 and 3.
    pages_.resize(onePagePerTab ? static_cast<size_t>(count) : 1);
    flags_ = static_cast<uint16_t>((pageOffset ? kPageOffset : 0) | (onePagePerTab ? 0 : kSharedPage));
}

bool YTabWin::SetTabLabel(int32_t n, const YStr& text)
{
    if (n < 1 || n > GetTabCount())
        return false;
    tabs_[static_cast<size_t>(n - 1)].label = text;
    return true;
}

void YTabWin::SetTabHeight(int32_t height)
{
    // To be set before creation: OnCreated places the pages by this height and does not run again
    // when it changes.
    tabHeight_ = height < 1 ? kDefaultTabHeight : height;
}

YPanel* YTabWin::GetPanel(int32_t n) const
{
    if (n < 1 || n > GetTabCount())
        return nullptr;
    const size_t i = (flags_ & kSharedPage) ? 0 : static_cast<size_t>(n - 1);
    return i < pages_.size() ? pages_[i].get() : nullptr;
}

YRect YTabWin::GetTabRect(int32_t n) const
{
    if (n < 1 || n > GetTabCount())
        return YRect();
    return tabs_[static_cast<size_t>(n - 1)].rect;
}

void YTabWin::SelectTab(int32_t n, bool repaint)
{
    // Choosing the current tab again is no change, so the owner gets no notification.
    if (n < 1 || n > GetTabCount() || n == current_)
        return;
    if (!(flags_ & kSharedPage)) {
        if (YPanel* old = GetPanel(current_))
            old->Show(SW_HIDE);
        if (YPanel* page = GetPanel(n)) {
            page->BringToTop();
            page->Show(SW_SHOW);
        }
    }
    // Set before the redraw and the report, so that both already see the new tab.
    current_ = n;
    if (repaint)
        Redraw();
    NotifyOwner(kNotifyTabChanged);
}

void YTabWin::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    if (*cancel)
        return;
    const int32_t count = GetTabCount();
    // A label given before creation stays; the others show their number.
    for (int32_t i = 0; i < count; ++i)
        if (tabs_[static_cast<size_t>(i)].label.CharCount() == 0)
            tabs_[static_cast<size_t>(i)].label = YStr(std::to_string(i + 1).c_str());
    const bool offset = (flags_ & kPageOffset) != 0;
    // The right and bottom edges are anchored to the far sides of this window, so their 2s are
    // distances from there. With the default height the pages start at row 20 + 6 = 26, below the
    // strip and the page border.
    const YRect place = offset ? YRect(2, tabHeight_ + kPageGap, 2, 2) : YRect(0, 0, 0, 0);
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto* page = new (std::nothrow) YPanel;
        if (!page) {
            *cancel = true;
            return;
        }
        // pages_ owns the panel before Create is tried, so a panel that fails there is still
        // freed.
        pages_[i].reset(page);
        page->SetStyle(YPanel::kStyleHatched);
        page->SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
        page->SetDockAlign(kYwDockFill);
        // A shared page shows at once, while separate pages start hidden and wait for SelectTab.
        page->SetVisibleOnCreate((flags_ & kSharedPage) != 0);
        if (!page->Create(this, static_cast<uint32_t>(i + 1), place)) {
            *cancel = true;
            return;
        }
    }
}

void YTabWin::OnDestroy()
{
    // The pages belong to this handle: a window made again makes them again.
    for (auto& page : pages_)
        page.reset();
    // The panels are gone before the base class runs. Their empty slots stay, so OnCreated can
    // fill the same number again.
    YWidget::OnDestroy();
}

int32_t YTabWin::TabAt(int32_t x, int32_t y) const
{
    if (!(flags_ & kPageOffset))
        return 0;
    // A tab that was not drawn yet has an empty rectangle and cannot be hit.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const YRect& r = tabs_[i].rect;
        if (r.right > r.left && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return static_cast<int32_t>(i + 1);
    }
    return 0;
}

void YTabWin::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    YwDrawHatchedPanelXY(dc, r.left, r.top, r.right, r.bottom, layout_.top, 0);
    if (flags_ & kPageOffset)
        DrawStrip(dc, r);
}

void YTabWin::DrawStrip(YDC* dc, const YRect& r)
{
    const int32_t stripBottom = r.top + tabHeight_;  // the tabs' bottom row; the page border starts below
    YPen dark(kDarkLine, 1);
    YPen grey(kGreyLine, 1);
    YPen white(kTabWhite, 1);
    YBrush pageFill(SchemeColor(30));
    YBrush tabFill(SchemeColor(34));

    // The page area with its double outline.
    const YRect page(r.left, stripBottom + 1, r.right, r.bottom);
    dc->FillRect(page, pageFill);
    dc->Draw3DFrame(page.left, page.top, page.right, page.bottom, white, dark, false);

    YTextStyle style(dc);
    style.SetHeight(kTabLabelHeight);
    dc->SetBkMode(TRANSPARENT);
    // The offset of 2 leaves room for the first tab to widen to the left when it is current.
    int32_t x = r.left + indent_ + 2;
    for (auto& tab : tabs_) {
        int32_t width = kEmptyTabWidth;
        if (tab.label.CharCount() > 0) {
            YwMeasureRichText(*dc, YStrRange(tab.label), style);
            width = style.extent.width + kLabelPadding;
        }
        // Tabs stand side by side without a gap: a label 30 wide gives a tab of 49, from x to x +
        // 48, and the next starts at x + 49.
        tab.rect = YRect(x, r.top + 2, x + width - 1, stripBottom);
        x += width;
    }
    const int32_t count = GetTabCount();
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t n = 1; n <= count; ++n) {
            const bool isCurrent = n == current_;
            // The current tab is drawn last, over its neighbours.
            if (isCurrent != (pass == 1))
                continue;
            const Tab& tab = tabs_[static_cast<size_t>(n - 1)];
            // The current tab grows by 2 to each side and to the top, and by 1 row at the bottom.
            // That row covers the page's upper border, so tab and page look like one surface.
            YRect t = tab.rect;
            if (isCurrent)
                t = YRect(t.left - 2, r.top, t.right + 2, stripBottom + 1);
            dc->FillRect(YRect(t.left + 1, t.top + 1, t.right - 1, t.bottom), isCurrent ? pageFill : tabFill);
            YwDrawTabOutline(dc, t.left, t.top, t.right, t.bottom - (isCurrent ? 2 : 0), white, isCurrent ? dark : grey);
            // Kept apart from tab.rect because the enlarged shape overlaps the neighbours.
            if (isCurrent)
                currentRect_ = t;
            if (tab.label.CharCount() == 0)
                continue;
            dc->SetTextColor(SchemeColor(50));
            YTextBox box;
            box.rect = YRect(t.left + 2, t.top + 1, t.right - 2, t.bottom - 1);
            box.text = YStrRange(tab.label);
            box.style = &style;
            box.flags = kYwBoxCentre;
            // The focus rectangle is fitted around the area the label really took, not around the
            // whole tab.
            const YRect drawn = YwDrawRichTextInBox(*dc, box);
            if (isCurrent && HasFocus())
                dc->DrawFocusRect(YRect(drawn.left - 2, drawn.top - 1, drawn.right + 2, drawn.bottom + 1),
                                  SchemeColor(50));
        }
    }
}

void YTabWin::OnSetFocus()
{
    YWidget::OnSetFocus();
    // Repaints to add the focus rectangle on the current label; OnKillFocus does the same to
    // remove it.
    Redraw();
}

void YTabWin::OnKillFocus()
{
    YWidget::OnKillFocus();
    Redraw();
}

void YTabWin::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    SendCommandToOwner(id, code);
}

void YTabWin::OnKeyDown(YKeyEvent event, bool* handled)
{
    const int32_t count = GetTabCount();
    // The arrows wrap around: with three tabs, Left on 1 goes to 3 and Right on 3 goes to 1. With
    // no tab selected, the count starts from 1.
    const int32_t from = current_ < 1 ? 1 : current_;
    if (event.key == VK_LEFT) {
        SelectTab(from > 1 ? from - 1 : count, true);
        *handled = true;
    } else if (event.key == VK_RIGHT) {
        SelectTab(from < count ? from + 1 : 1, true);
        *handled = true;
    }
}

void YTabWin::OnButtonDown(YMouseEvent event)
{
    SetFocus();
    if (!(flags_ & kPageOffset))
        return;
    // Tested before TabAt, because the current tab covers 2 columns of each neighbour. A click
    // there belongs to the tab that is seen on top and must not switch.
    const YRect& c = currentRect_;
    if (current_ >= 1 && c.right > c.left && event.x >= c.left && event.x <= c.right && event.y >= c.top &&
        event.y <= c.bottom)
        return;
    const int32_t n = TabAt(event.x, event.y);
    if (n)
        SelectTab(n, true);
}

void YTabWin::OnMouseMove(YMouseEvent event)
{
    const int32_t n = TabAt(event.x, event.y);
    // The hand marks only tabs a click would switch to; the current tab and the rest show the
    // arrow.
    if (n && n != current_)
        YwSetCursor(hand_ ? hand_ : YwGetHandCursor(1));
    else
        YwSetArrowCursor();
}
