// The menu as a window: geometry, popup levels, tracking under the mouse hook, keys,
// painting, the close box, and the right-click menu holder.
#include <new>

#include "base/ysystem.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ybutton.h"
#include "widgets/yimagelist.h"
#include "widgets/ymenu.h"

namespace {

// Set by StartTracking and cleared by EndTracking. Levels below the root carry kTracking too but
// are never stored here, which is how EndTracking tells the root's cleanup from a level's.
YMenu* gTracking = nullptr;  // borrowed: the root that holds the mouse hook

// Captions need no bit of their own here, because the parser gives them the separator flag as
// well.
constexpr uint32_t kNotSelectable = kYwMenuSeparator | kYwMenuDisabled | kYwMenuHidden | kYwMenuFrameRecord;
constexpr int32_t kBarItemPadding = 12;
constexpr int32_t kBarGap = 2;           // above and below the bar's items
constexpr int32_t kRightTextGap = 16;    // between a label and its right-hand text
constexpr int32_t kCheckBox = 14;
constexpr int32_t kMenuArrowSize = 7;
constexpr int32_t kCloseBoxSize = 16;
constexpr COLORREF kMenuDisabledText = RGB(128, 128, 128);

// The top-level window a window lies in (itself when it is one).
YWin0* TopLevelOf(YWin0* window)
{
    // The hop limit ends the walk even if the parent links should form a ring.
    for (int hops = 0; window && hops < 64; ++hops) {
        const uint16_t kind = window->GetKind();
        if ((kind != kYwKindChild && kind != kYwKindChildForm) || !window->GetParent())
            return window;
        window = window->GetParent();
    }
    return window;
}

// Double clicks count as presses because Windows sends them in place of the second button-down
// message.
bool IsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Watches the top-level window the tree works for: deactivation and a cancelled mode close
// the tree as a press outside it does.
class YMenu::OwnerWatch : public YWinMsgHook {
public:
    explicit OwnerWatch(YMenu* menu) : menu_(menu) {}
    LRESULT HookMessage(YWinMessage* message, bool* handled) override
    {
        // The caption's inactive look comes with every deactivation, before WM_ACTIVATE.
        const bool close = message->message == WM_CANCELMODE ||
                           (message->message == WM_NCACTIVATE && !message->wParam) ||
                           (message->message == WM_ACTIVATE && LOWORD(message->wParam) == WA_INACTIVE) ||
                           (message->message == WM_ACTIVATEAPP && !message->wParam);
        // CloseTree only posts, so this watch, which EndTracking deletes, still exists when the
        // message is passed on below.
        if (close)
            menu_->CloseTree();
        return YWinMsgHook::HookMessage(message, handled);
    }

private:
    YMenu* menu_;  // borrowed: the menu removes the watch before it goes
};

// ---- Life ----

YMenu::YMenu()
{
    // The menu keeps Alt to itself while it tracks; the keys never reach the owner.
    keyFlags_ |= kKeyOwnSysKeys;
    SetTakesFocus(false);
}

YMenu::~YMenu()
{
    // A tree left open would leave the hook calling a freed menu.
    if (gTracking == this)
        EndTracking(true);
    CloseLevelsBelow();
    // Reached with opener_ set when a level goes by another way than CloseLevelsBelow, which cuts
    // this link first. Without it the opener would later delete the level a second time.
    if (opener_ && opener_->child_ == this)
        opener_->child_ = nullptr;
    delete ownerWatch_;
    ownerWatch_ = nullptr;
    delete closeBox_;
    closeBox_ = nullptr;
    delete popups_;
    popups_ = nullptr;
}

YMenu* YMenu::GetTrackingMenu()
{
    return gTracking;
}

void YMenu::OnPreCreate()
{
    YWidget::OnPreCreate();
    if (!IsBar()) {
        SetKind(kYwKindPopup, false);
        SetPopupAbsolute(true);
        SetActivatable(false);
        SetTakesFocus(false);
        // A right-click menu runs a modal loop on its level.
        EnableChildData();
    }
}

void YMenu::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    YWidget::GetStyles(style, exStyle);
    if (!IsBar())
        *exStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void YMenu::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    // The flag is read here, at creation, so SetCloseBox has to be called before the window exists
    // to have a box made.
    if (IsBar() && (style_ & kHasCloseBox) && !closeBox_) {
        closeBox_ = new (std::nothrow) YDButton;
        if (closeBox_) {
            closeBox_->SetSymbol(12, 0);
            const YRect inner = GetInnerRect();
            // Rectangles include their right and bottom edges: with inner.right 199 the box runs
            // from 183 to 198. OnSize repeats the same sum.
            const int32_t left = inner.right - kCloseBoxSize;
            closeBox_->CreateInRect(this, kCloseBoxId, YRect(left, 2, left + kCloseBoxSize - 1, 2 + kCloseBoxSize - 1));
            closeBox_->SetHelpText(closeBoxText_);
        }
    }
    // Widths may have been measured without a window, so they are taken again now that there is
    // one.
    measured_ = false;
    if (IsBar())
        FitSize();
}

void YMenu::OnSize(int32_t sizeState)
{
    YWidget::OnSize(sizeState);
    if (closeBox_ && closeBox_->GetHandle()) {
        const YRect inner = GetInnerRect();
        const int32_t left = inner.right - kCloseBoxSize;
        closeBox_->SetRect(left, 2, left + kCloseBoxSize - 1, 2 + kCloseBoxSize - 1, true);
    }
}

void YMenu::OnDestroy()
{
    // The owner's window went with ours: nobody is left to tell.
    if (gTracking == this)
        EndTracking(true);
    CloseLevelsBelow();
    YWidget::OnDestroy();
}

void YMenu::InitBar(int32_t popup)
{
    // Drops the popup and vertical bits that OpenAt sets, so that the menu works as a horizontal
    // bar and its own root.
    style_ &= ~(kModeMask | kOrientationMask);
    root_ = nullptr;
    level_ = 0;
    SetKind(kYwKindChild, false);
    SetAnchor(kYwAnchorRightFromRight);
    SetDockAlign(kYwDockTop);
    SetFrameStyle(kYwFrameSunkenLine);
    ShowPopup(popup);
    FitSize();
}

void YMenu::SetCloseBox(bool on)
{
    style_ = on ? (style_ | kHasCloseBox) : (style_ & ~kHasCloseBox);
}

void YMenu::SetCloseBoxText(const YStr& text)
{
    closeBoxText_ = text;
    if (closeBox_)
        closeBox_->SetHelpText(text);
}

// ---- Geometry ----

YMenuItemData* YMenu::Record(int32_t index) const
{
    YMenuPopup* popup = FindPopup(shownPopup_);
    return popup && index > 0 ? popup->GetAt(index) : nullptr;
}

int32_t YMenu::RecordCount() const
{
    YMenuPopup* popup = FindPopup(shownPopup_);
    return popup ? popup->GetCount() : 0;
}

bool YMenu::IsSelectable(const YMenuItemData* item) const
{
    return item && !(item->flags & kNotSelectable);
}

// Does two jobs: on a horizontal bar it stores each item's width in its record, and for a vertical
// popup it returns the widest text, which FitSize turns into the window width. Bar separators keep
// the width the parser gave them.
int32_t YMenu::Measure(YDC* dc)
{
    int32_t widest = 0;
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        YMenuItemData* item = Record(i);
        if (!item || (item->flags & kYwMenuHidden))
            continue;
        YTextStyle style(dc);
        style.Reset();
        style.SetHeight(kTextHeight);
        if (item->flags & kYwMenuCaption) {
            style.Reset();
            style.SetScale(9, 10);
            YwMeasureRichText(*dc, YStrRange(item->rightText), style);
            // A caption starts at kTextInsetLeft instead of kTextColumn. The difference is taken
            // off here because FitSize adds kTextColumn to the widest value.
            if (style.extent.width + kTextInsetLeft - kTextColumn > widest)
                widest = style.extent.width + kTextInsetLeft - kTextColumn;
            continue;
        }
        if (item->flags & kYwMenuSeparator)
            continue;
        YwMeasureRichText(*dc, YStrRange(item->label), style);
        int32_t width = style.extent.width;
        if (IsHorizontal()) {
            item->width = width + kBarItemPadding;
            continue;
        }
        if (item->rightText.CharCount() > 0) {
            YTextStyle right(dc);
            right.Reset();
            right.SetHeight(kTextHeight);
            YwMeasureRichText(*dc, YStrRange(item->rightText), right);
            width += kRightTextGap + right.extent.width;
        }
        if (width > widest)
            widest = width;
    }
    measured_ = true;
    return widest;
}

// Uses a memory DC while there is no window. If neither DC can be had, measured_ stays false and
// the next caller tries again.
void YMenu::MeasureNow()
{
    if (hwnd_) {
        YClientDC dc(YwDCWindow(this));
        if (dc.IsAttached()) {
            Measure(&dc);
            return;
        }
    }
    YMemDC dc(YDCWindow(nullptr));
    if (dc.IsAttached())
        Measure(&dc);
}

// Finds a rectangle by adding up the sizes of the visible items before it, so on a bar the widths
// must have been measured first. An index that is hidden or not found gives an empty rectangle.
void YMenu::Layout(int32_t index, YRect* rect) const
{
    const YRect inner = GetInnerRect();
    const int32_t n = RecordCount();
    if (IsHorizontal()) {
        // One past the right edge. With inner.right 199, no close box and right-aligned widths 40
        // and 30, the last item gets 170 to 199 and the one before it 130 to 169.
        int32_t right = inner.right + 1;
        if (closeBox_)
            right -= kCloseBoxSize + 2;
        // Items of the right edge are stacked inward from it, the last one outermost.
        for (int32_t i = n; i >= 1; --i) {
            const YMenuItemData* item = Record(i);
            if (!item || (item->flags & kYwMenuHidden) || !(item->flags & kYwMenuRightAligned))
                continue;
            if (i == index) {
                *rect = YRect(right - item->width, inner.top, right - 1, inner.bottom);
                return;
            }
            right -= item->width;
        }
        int32_t x = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const YMenuItemData* item = Record(i);
            if (!item || (item->flags & kYwMenuHidden) || (item->flags & kYwMenuRightAligned))
                continue;
            if (i == index) {
                *rect = YRect(x, inner.top, x + item->width - 1, inner.bottom);
                return;
            }
            x += item->width;
        }
    } else {
        // Rows are stacked downward with inclusive edges: a row of height 18 at y covers y to y +
        // 17, and the next one starts at y + 18.
        int32_t y = kTopMargin;
        for (int32_t i = 1; i <= n; ++i) {
            const YMenuItemData* item = Record(i);
            if (!item || (item->flags & kYwMenuHidden))
                continue;
            if (i == index) {
                *rect = YRect(inner.left, y, inner.right, y + item->height - 1);
                return;
            }
            y += item->height;
        }
    }
    *rect = YRect();
}

bool YMenu::GetIndexRect(int32_t index, YRect* rect)
{
    const YMenuItemData* item = Record(index);
    if (!item || (item->flags & kYwMenuHidden))
        return false;
    if (!measured_)
        MeasureNow();
    Layout(index, rect);
    return true;
}

bool YMenu::GetItemRect(int32_t id, YRect* rect)
{
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        const YMenuItemData* item = Record(i);
        // Frame records are left out because their command field holds a popup number, which could
        // equal the id looked for.
        if (item && item->command == id && !(item->flags & (kYwMenuHidden | kYwMenuFrameRecord)))
            return GetIndexRect(i, rect);
    }
    return false;
}

// Takes inner coordinates and returns 0 for a gap, a separator or a caption. A disabled item does
// return its index, so callers have to check whether it can be selected; rect is written only on a
// hit.
int32_t YMenu::HitTest(int32_t x, int32_t y, YRect* rect)
{
    if (!measured_)
        MeasureNow();
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        const YMenuItemData* item = Record(i);
        if (!item || (item->flags & kYwMenuHidden))
            continue;
        YRect r;
        Layout(i, &r);
        if (!YwPointInRect(YPoint(x, y), r))
            continue;
        if (item->flags & (kYwMenuSeparator | kYwMenuFrameRecord))
            return 0;
        if (rect)
            *rect = r;
        return i;
    }
    return 0;
}

// A bar gets a new height and keeps its width; a popup gets both from its contents. Two plain
// items and one "-" separator, for example, add 18 + 18 + 8 = 44 to the margins.
void YMenu::FitSize()
{
    MeasureNow();
    int32_t l = 0;
    int32_t t = 0;
    int32_t r = 0;
    int32_t b = 0;
    GetMargins(&l, &t, &r, &b);
    if (IsHorizontal()) {
        const int32_t height = kYwMenuItemHeight + 2 * kBarGap + t + b;
        // Stored in the layout too, so a bar that has no window yet is given this height for its
        // creation.
        layout_.bottom = layout_.top + height - 1;
        if (hwnd_)
            Resize(GetWindowSize().x, height, true);
        return;
    }
    int32_t widest = 0;
    if (hwnd_) {
        // Measured once more because MeasureNow does not hand back the widest text.
        YClientDC dc(YwDCWindow(this));
        widest = dc.IsAttached() ? Measure(&dc) : 0;
    } else {
        YMemDC dc(YDCWindow(nullptr));
        widest = dc.IsAttached() ? Measure(&dc) : 0;
    }
    int32_t height = kTopMargin + kBottomMargin + t + b;
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        const YMenuItemData* item = Record(i);
        if (item && !(item->flags & kYwMenuHidden))
            height += item->height;
    }
    const int32_t width = widest + kTextColumn + kExtraWidth + l + r;
    if (!IsBar() && hwnd_)
        Resize(width, height, true);
}

// Opens this menu as a popup window, for a right-click root as well as for a sub-level. A null
// root, or the menu itself, makes it the root; otherwise it takes colours and images from the
// root. On false the caller must dispose of the menu, as OpenSubLevel and YContextMenu::Open do.
bool YMenu::OpenAt(YMenu* root, YWin0* owner, int32_t x, int32_t y, int32_t popup)
{
    root_ = (root == this) ? nullptr : root;
    style_ = (style_ & ~(kModeMask | kOrientationMask)) | kModePopup | kVertical;
    // A sub-level arrives with its number already set by OpenSubLevel; a right-click root starts
    // at 1.
    if (level_ < 1)
        level_ = 1;
    SetFrameStyle(kYwFrameSunkenBox);
    if (root_) {
        SetScheme(root_->GetScheme());
        SetColorScheme(root_->GetColorScheme());
        imageList_ = root_->imageList_;
    }
    if (!hwnd_) {
        // A ten by ten placeholder. The real size is known after ShowPopup and FitSize, and the
        // final position depends on that size, so the window is shown last.
        SetLayoutRect(x, y, x + 9, y + 9);
        if (!Create(owner, static_cast<uint32_t>(level_), YRect()))
            return false;
    }
    ShowPopup(popup);
    FitSize();
    const YSize size = GetWindowSize();
    const YPoint at = YwPlaceOnWorkArea(x, y, size.x, size.y);
    YWin0::Move(at.x, at.y, false);
    // Raised and shown without activation, so that the owner keeps the focus: its deactivation
    // would make OwnerWatch close the tree.
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Show(SW_SHOWNOACTIVATE);
    Update();
    return true;
}

// ---- Levels ----

bool YMenu::OpenSubLevel(int32_t index, bool selectFirst)
{
    const YMenuItemData* item = Record(index);
    if (!item || item->subPopup == 0 || level_ + 1 > kMaxLevels)
        return false;
    YRect r;
    if (!GetIndexRect(index, &r))
        return false;
    int32_t l = 0;
    int32_t t = 0;
    int32_t rr = 0;
    int32_t b = 0;
    GetMargins(&l, &t, &rr, &b);
    // A bar's popup hangs from the item's left edge, a pixel above its bottom; a
    // sub-popup stands at the item's right edge, level with its top.
    YPoint at = IsHorizontal() ? YPoint(r.left + l, r.bottom + t - 1) : YPoint(r.right + l + 1, r.top + t);
    ClientToScreen(at);
    // Must come before child_ is overwritten below, or the old level would be neither closed nor
    // freed.
    CloseLevelsBelow();
    auto* level = new (std::nothrow) YMenu;
    if (!level)
        return false;
    level->opener_ = this;
    level->level_ = level_ + 1;
    // The level gets kTracking directly instead of through StartTracking: the hook, the capture
    // and the key target stay with the root.
    level->style_ |= kChildLevel | kTracking;
    child_ = level;
    if (!level->OpenAt(GetRoot(), this, at.x, at.y, item->subPopup)) {
        // Cleared before the delete so that the opener holds no pointer to a level that is going.
        child_ = nullptr;
        delete level;
        return false;
    }
    if (selectFirst)
        level->Step(true, true);
    return true;
}

// Both links are cut before the delete, so the level's destructor finds no opener to change. That
// destructor calls this method for its own child, and so the whole chain below goes, down to the
// deepest level.
void YMenu::CloseLevelsBelow()
{
    if (!child_)
        return;
    YMenu* level = child_;
    child_ = nullptr;
    level->opener_ = nullptr;
    delete level;
}

YMenu* YMenu::GetDeepestLevel()
{
    YMenu* level = this;
    for (int hops = 0; level->child_ && hops < 16; ++hops)
        level = level->child_;
    return level;
}

YMenu* YMenu::LevelByWindow(HWND hwnd)
{
    for (YMenu* level = this; level; level = level->child_) {
        // A bar never matches itself: its window handles its own mouse messages, while a popup
        // root counts as a level like the others.
        if (level->hwnd_ && level->hwnd_ == hwnd && (level != this || !IsBar()))
            return level;
    }
    return nullptr;
}

YMenu* YMenu::LevelAtPoint(POINT pt)
{
    // The deepest first: a sub-popup may cover its opener.
    YMenu* found = nullptr;
    for (YMenu* level = this; level; level = level->child_) {
        if (!level->hwnd_ || (level == this && IsBar()) || !IsWindowVisible(level->hwnd_))
            continue;
        RECT r;
        // The walk runs from the root down and keeps the last match, so where windows overlap the
        // deepest one wins.
        if (::GetWindowRect(level->hwnd_, &r) && PtInRect(&r, pt))
            found = level;
    }
    return found;
}

// ---- Tracking ----

bool YMenu::StartTracking()
{
    if (IsTracking())
        return true;
    if (gTracking && gTracking != this)
        return false;
    if (!YwTakeMouseHook(this))
        return false;
    gTracking = this;
    PostCommand(GetOwner(), static_cast<uint16_t>(id_), kYwMenuStarted);
    style_ |= kTracking;
    // A hot item may already be current. Without this reset, Highlight would see the same index
    // and return before opening its popup.
    current_ = 0;
    treePopup_ = 0;
    treeIndex_ = 0;
    YwSetKeyTarget(this);
    hovering_ = false;  // the capture is the tree's now
    SetCapture();
    if (!ownerWatch_) {
        ownerWatch_ = new (std::nothrow) OwnerWatch(this);
        YWin0* top = TopLevelOf(GetOwner());
        // The menu's own window is not watched, since HandleMessage covers what concerns it.
        if (ownerWatch_ && top && top != this)
            top->AddMessageHook(ownerWatch_);
    }
    RepaintItems();
    return true;
}

// Ends tracking for the root or for a single level; a second call returns at once. Callers with a
// result store currentCommand_ beforehand, as the owner is told at the end unless quiet is set.
void YMenu::EndTracking(bool quiet)
{
    if (!IsTracking())
        return;
    style_ &= ~kTracking;
    if (gTracking == this) {
        // Cleared before the capture is released below: releasing sends WM_CAPTURECHANGED straight
        // away, and its handler would otherwise ask for the tree to be closed again.
        gTracking = nullptr;
        YwReleaseMouseHook(this);
        if (YwGetKeyTarget() == this)
            YwClearKeyTarget();
        delete ownerWatch_;
        ownerWatch_ = nullptr;
    }
    CloseLevelsBelow();
    if (hwnd_ && GetCapture() == hwnd_)
        ::ReleaseCapture();
    if (IsBar()) {
        current_ = 0;
        RepaintItems();
    } else {
        // A popup root is hidden and not deleted, so YContextMenu::Track can still read the chosen
        // command from it.
        SetDone();
        if (hwnd_)
            Show(SW_HIDE);
    }
    if (!quiet)
        PostCommand(GetOwner(), static_cast<uint16_t>(id_), kYwMenuEnded);
}

void YMenu::CloseTree()
{
    // Posted: the caller may be a message of a window the closing deletes.
    YMenu* root = GetRoot();
    if (root->IsTracking())
        root->PostCommand(root, 0, kLevelChoose);
}

// Makes an item current, or none with index 0. An item that cannot be selected leaves the present
// one as it is, and repeating the current index does nothing, so an open sub-popup is not rebuilt
// on each mouse move.
void YMenu::Highlight(int32_t index, bool openSub, bool choose)
{
    YMenuItemData* item = Record(index);
    if (index != 0 && !IsSelectable(item))
        return;
    if (index == current_)
        return;
    current_ = index;
    RepaintItems();
    if (IsTracking())
        CloseLevelsBelow();
    YMenu* root = GetRoot();
    // The root remembers popup and index of the item highlighted last anywhere in the tree;
    // choosing and the help text rely on it. This has to be stored before a sub-level opens,
    // because that level may highlight its first item and overwrite both with the deeper one.
    root->treePopup_ = shownPopup_;
    root->treeIndex_ = index;
    CurrentCommandChanged(item ? item->command : 0);
    if (item && item->subPopup > 0 && IsTracking())
        OpenSubLevel(index, openSub);
    else if (item && choose)
        Choose(index);
}

// Ends the tree with the item's command, or with 0 when index names no item. A disabled item is
// ignored, and so is a popup's item that leads to a sub-popup. On a bar such an item does end the
// tree, which is how a second press closes an open menu.
void YMenu::Choose(int32_t index)
{
    const YMenuItemData* item = Record(index);
    if (item && (item->flags & kYwMenuDisabled))
        return;
    if (!IsBar() && item && item->subPopup > 0)
        return;
    if ((style_ & kChildLevel) && opener_) {
        // The root knows where the current item lies and chooses it.
        PostCommand(opener_, static_cast<uint16_t>(index), kLevelChoose);
        return;
    }
    currentCommand_ = item ? item->command : 0;
    if (IsBar()) {
        current_ = 0;
        RepaintItems();
        CloseLevelsBelow();
    }
    EndTracking();
}

// Passes the command from level to level up to the root, which stores it and tells the owner.
void YMenu::CurrentCommandChanged(uint16_t command)
{
    if ((style_ & kChildLevel) && opener_) {
        SendCommand(opener_, command, kYwMenuCurrentChanged);
        return;
    }
    currentCommand_ = command;
    PostCommand(GetOwner(), static_cast<uint16_t>(id_), kYwMenuCurrentChanged);
}

YStr YMenu::GetCurrentHelpText() const
{
    const YMenu* root = GetRoot();
    YMenuPopup* popup = root->FindPopup(root->treePopup_);
    const YMenuItemData* item = popup && root->treeIndex_ > 0 ? popup->GetAt(root->treeIndex_) : nullptr;
    return item ? item->helpText : YStr();
}

// Searches in a circle and returns 0 if nothing can be selected. From 0 it begins at the first
// item going forward and at the last going back; with five records, forward from 5 goes on at 1.
// As it takes up to n steps, a sole selectable item finds itself again.
int32_t YMenu::NextSelectable(int32_t from, bool forward) const
{
    const int32_t n = RecordCount();
    int32_t i = from;
    for (int32_t step = 0; step < n; ++step) {
        if (forward)
            i = (i >= n || i < 1) ? 1 : i + 1;
        else
            i = (i <= 1) ? n : i - 1;
        if (IsSelectable(Record(i)))
            return i;
    }
    return 0;
}

// With fromNone the search ignores the current item, so forward gives the first item and backward
// the last.
void YMenu::Step(bool forward, bool fromNone)
{
    const int32_t next = NextSelectable(fromNone ? 0 : current_, forward);
    if (next)
        Highlight(next, true, false);
}

void YMenu::HoverAt(int32_t innerX, int32_t innerY)
{
    const int32_t index = HitTest(innerX, innerY, nullptr);
    if (index)
        Highlight(index, false, false);
    else if (!IsTracking())
        Highlight(0, false, false);
}

// Works as a switch: it ends a tree that is tracking, without a command, and otherwise starts one
// on the first selectable item.
void YMenu::OnLoneAlt()
{
    YMenu* root = GetRoot();
    if (root->IsTracking()) {
        root->currentCommand_ = 0;
        root->EndTracking();
        return;
    }
    if (!root->StartTracking())
        return;
    root->style_ |= kKeyboard;
    const int32_t first = root->NextSelectable(0, true);
    if (first)
        root->Highlight(first, false, false);
}

// ---- The mouse hook ----

void YMenu::OnHookedMouse(UINT message, const MOUSEHOOKSTRUCT& info)
{
    if (gTracking != this || !IsTracking())
        return;
    const bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
    const bool release = message == WM_LBUTTONUP;
    YMenu* level = nullptr;
    bool byWindow = false;
    if (info.hwnd != hwnd_) {
        level = LevelByWindow(info.hwnd);
        byWindow = level != nullptr;
    }
    if (!level)
        level = LevelAtPoint(info.pt);
    if (level) {
        if (move)
            level->PostCommand(level, 0, byWindow ? kLevelMoveWindow : kLevelHover);
        else if (release && !byWindow)
            level->PostCommand(level, 0, kLevelRelease);
        return;
    }
    // Outside the tree, moves and releases are ignored; a press closes it.
    if (!IsPress(message))
        return;
    // A press on the menu's own window is the window's to handle.
    RECT own;
    if (info.hwnd == hwnd_ && hwnd_ && ::GetWindowRect(hwnd_, &own) && PtInRect(&own, info.pt))
        return;
    PostCommand(this, 0, kLevelChoose);
}

// ---- Messages ----

LRESULT YMenu::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_CANCELMODE:
        CloseTree();
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the tree; taking it again does not.
        if (gTracking == this && reinterpret_cast<HWND>(message->lParam) != hwnd_)
            CloseTree();
        // A hover that ends (a window came over the bar, its window was left) leaves no
        // item hot.
        if (hovering_ && reinterpret_cast<HWND>(message->lParam) != hwnd_) {
            hovering_ = false;
            if (IsBar() && !IsTracking())
                Highlight(0, false, false);
        }
        break;
    default:
        break;
    }
    return YWidget::HandleMessage(message);
}

void YMenu::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    if (closeBox_ && id == kCloseBoxId && code == 1) {
        NotifyOwner(kYwMenuCloseBox);
        return;
    }
    // Handled before the tracking test and ahead of the level codes; here id carries the item's
    // command, not a window id.
    if (code == kYwMenuCurrentChanged) {
        // From the level opened from this one.
        CurrentCommandChanged(id);
        return;
    }
    // The level codes are posted, so they can arrive after the tree has ended; they are dropped
    // then.
    if (!IsTracking())
        return;
    switch (code) {
    case kLevelChoose:
        if ((style_ & kChildLevel) && opener_) {
            // The id goes up unchanged, so a 0 for leaving without a command is still 0 at the
            // root.
            PostCommand(opener_, id, kLevelChoose);
        } else if (id == 0) {
            currentCommand_ = 0;
            if (IsBar())
                CloseLevelsBelow();
            EndTracking();
        } else {
            // The chosen item can lie several levels down, so it is looked up by the place
            // Highlight recorded and not in the popup shown here.
            YMenuPopup* popup = FindPopup(treePopup_);
            const YMenuItemData* item = popup && treeIndex_ > 0 ? popup->GetAt(treeIndex_) : nullptr;
            currentCommand_ = item ? item->command : 0;
            if (IsBar()) {
                current_ = 0;
                RepaintItems();
            }
            EndTracking();
        }
        break;
    case kLevelRelease:
        // Lets the user press on the bar, drag into a popup and let go on an item. With nothing
        // highlighted, current_ is 0 and the tree closes without a command.
        if (!IsBar())
            Choose(current_);
        break;
    case kLevelHover:
        if (!IsBar()) {
            int32_t x = 0;
            int32_t y = 0;
            // Read when the message is handled, so moves that have queued up all use the newest
            // position.
            YwCursorScreenPos(&x, &y);
            YPoint p(x, y);
            ScreenToClient(p);
            // From client to inner coordinates, which HitTest works in.
            HoverAt(p.x - marginLeft_, p.y - marginTop_);
        }
        break;
    case kLevelBack: Step(false, false); break;
    case kLevelForward: Step(true, false); break;
    case kLevelLast: Step(false, true); break;
    case kLevelFirst: Step(true, true); break;
    case kLevelCloseBelow: CloseLevelsBelow(); break;
    default: break;
    }
}

void YMenu::OnButtonDown(YMouseEvent event)
{
    // A press gives control back to the mouse; until then OnMouseMove ignores the pointer after a
    // key was used.
    style_ &= ~kKeyboard;
    const bool inside = YwPointInRect(YPoint(event.x, event.y), GetInnerRect());
    if (IsBar()) {
        if (!IsTracking()) {
            // The bar works for its window: a press on it brings that window forward.
            YWin0* top = TopLevelOf(GetOwner());
            if (top && top->GetHandle() && GetActiveWindow() != top->GetHandle())
                top->Activate();
            const int32_t index = HitTest(event.x, event.y, nullptr);
            // Tracking has to start first: Highlight opens an item's popup only while the menu
            // tracks.
            if (index && IsSelectable(Record(index)) && StartTracking())
                Highlight(index, false, false);
            return;
        }
        // A press over a level (the bar holds the capture) waits for its release.
        if (inside)
            Choose(current_);
        return;
    }
    if (!IsTracking() || !inside)
        return;
    const int32_t index = HitTest(event.x, event.y, nullptr);
    if (!index)
        return;
    // Must come before Choose, since the root finds the chosen item through the place Highlight
    // stores. For an item with a sub-popup this opens it, and Choose then does nothing.
    Highlight(index, false, false);
    Choose(index);
}

void YMenu::OnMouseMove(YMouseEvent event)
{
    if (style_ & kKeyboard)
        return;
    if (!IsBar() && !IsTracking())
        return;
    HoverAt(event.x, event.y);
    if (IsBar() && !IsTracking() && hwnd_) {
        // Hot items: the bar hears the pointer leave through the capture. The close box is
        // outside: it takes its own clicks.
        bool inside = YwPointInRect(YPoint(event.x, event.y), GetInnerRect());
        if (inside && closeBox_ && closeBox_->GetHandle()) {
            // The margins turn inner into client coordinates, so that after the conversion to the
            // screen the point can be compared with the box's window rectangle.
            YPoint p(event.x + marginLeft_, event.y + marginTop_);
            ClientToScreen(p);
            inside = !YwPointInRect(p, closeBox_->GetWindowRect());
        }
        hovering_ = HoldForHover(inside);
    }
}

// ---- Keys ----

void YMenu::OnKeyDown(YKeyEvent event, bool* handled)
{
    if (!IsTracking())
        return;
    *handled = true;
    style_ |= kKeyboard;
    if (event.key == kYwKeyAltAlone) {
        OnLoneAlt();
        return;
    }
    GetDeepestLevel()->LevelKey(event);
}

void YMenu::OnKeyUp(YKeyEvent event, bool* handled)
{
    (void)event;
    if (IsTracking())
        *handled = true;
}

// Characters are taken as well as keys, so that a mnemonic pressed in the menu does not also
// arrive as typed text.
void YMenu::OnCharInput(YChar character, YStr* text, bool* handled)
{
    (void)character;
    (void)text;
    if (IsTracking())
        *handled = true;
}

void YMenu::LevelKey(const YKeyEvent& event)
{
    style_ |= kKeyboard;
    const YMenuItemData* item = Record(current_);
    const bool hasSub = item && item->subPopup > 0;
    switch (event.key) {
    case VK_RETURN:
        // Enter on an item whose sub-popup is open moves into it instead of choosing.
        if (!IsBar() && hasSub && child_)
            PostCommand(child_, 0, kLevelFirst);
        else
            Choose(current_);
        return;
    case VK_ESCAPE:
        // Escape closes the whole tree, not one level: index 0 travels up to the root as leaving
        // without a command.
        Choose(0);
        return;
    case VK_MENU:
        return;
    default:
        break;
    }
    if (IsHorizontal()) {
        switch (event.key) {
        case VK_LEFT: Step(false, false); return;
        case VK_RIGHT: Step(true, false); return;
        case VK_UP:
        case VK_DOWN:
            if (hasSub && !child_)
                OpenSubLevel(current_, false);
            if (hasSub && child_)
                PostCommand(child_, 0, event.key == VK_UP ? kLevelLast : kLevelFirst);
            return;
        default: break;
        }
    } else {
        YMenu* root = GetRoot();
        switch (event.key) {
        case VK_UP: Step(false, false); return;
        case VK_DOWN: Step(true, false); return;
        case VK_LEFT:
            // From the bar's popup the bar moves back; deeper, the level closes.
            if (opener_ && opener_->IsBar())
                PostCommand(opener_, 0, kLevelBack);
            else if (opener_)
                PostCommand(opener_, 0, kLevelCloseBelow);
            return;
        case VK_RIGHT:
            if (hasSub && !child_)
                OpenSubLevel(current_, false);
            if (hasSub && child_)
                PostCommand(child_, 0, kLevelForward);
            else if (root->IsBar() && root != this)
                PostCommand(root, 0, kLevelForward);
            return;
        default: break;
        }
    }
    const uint32_t key = event.key;
    // For digits and letters the virtual-key code equals the upper-case character, so it can be
    // compared with the stored mnemonic directly.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        Mnemonic(key);
}

// The first matching item in record order wins; hidden and disabled ones are passed over. The
// result tells whether one was found.
bool YMenu::Mnemonic(uint32_t key)
{
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        const YMenuItemData* item = Record(i);
        if (!item || item->mnemonic != key || (item->flags & (kYwMenuHidden | kYwMenuDisabled | kYwMenuFrameRecord)))
            continue;
        if (item->subPopup > 0) {
            // The current item needs this direct call, as Highlight returns early for an index
            // that has not changed.
            if (i == current_ && !child_)
                OpenSubLevel(i, true);
            else
                Highlight(i, true, false);
        } else {
            Highlight(i, false, false);
            Choose(i);
        }
        return true;
    }
    return false;
}

// ---- Painting ----

void YMenu::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    YBrush back(SchemeColor(IsHorizontal() ? 30 : 34));
    dc->FillRect(inner, back);
    // The measuring paint: a bar's item widths come from the text drawn.
    Measure(dc);
    dc->SetBkMode(TRANSPARENT);
    const int32_t n = RecordCount();
    for (int32_t i = 1; i <= n; ++i) {
        const YMenuItemData* item = Record(i);
        if (!item || (item->flags & kYwMenuHidden))
            continue;
        YRect r;
        // Relies on the widths that Measure has just stored.
        Layout(i, &r);
        PaintRecord(dc, *item, r, i == current_);
    }
}

void YMenu::PaintRecord(YDC* dc, const YMenuItemData& item, const YRect& r, bool current)
{
    const bool bar = IsHorizontal();
    const int32_t h = r.bottom - r.top + 1;
    // Tested before the separator flag, which captions carry as well; the other way round they
    // would be drawn as lines.
    if (item.flags & kYwMenuCaption) {
        if (bar)
            return;
        YTextStyle style(dc);
        style.Reset();
        style.SetScale(9, 10);
        style.styleBits |= kYwEmphasisUnderline;
        YwMeasureRichText(*dc, YStrRange(item.rightText), style);
        dc->SetTextColor(SchemeColor(50));
        // Centres the text and gives its baseline: in a row of 18 with ascent 11 and descent 3 it
        // lies (18 - 14) / 2 + 11 = 13 below the top.
        const int32_t base = r.top + (h - style.extent.ascent - style.extent.descent) / 2 + style.extent.ascent;
        YTextStyle draw(dc);
        draw.Reset();
        draw.SetScale(9, 10);
        draw.styleBits |= kYwEmphasisUnderline;
        YwDrawRichText(*dc, r.left + kTextInsetLeft, base, YStrRange(item.rightText), draw, true);
        return;
    }
    if (item.flags & kYwMenuSeparator) {
        YPen dark(RGB(128, 128, 128), 1);
        YPen light(RGB(255, 255, 255), 1);
        if (bar) {
            const int32_t x = (r.left + r.right) / 2;
            dc->DrawEtchedVLine(x, r.top + 2, r.bottom - 2, dark, light);
        } else if (h >= 2) {
            const int32_t y = r.top + (h - 2) / 2;
            const int32_t from = item.kind == 1 ? r.left + kTextColumn : r.left + 1;
            dc->DrawEtchedHLine(from, y, r.right - 1, dark, light);
        }
        return;
    }
    if (current) {
        YBrush fill(SchemeColor(bar ? 34 : 30));
        const YRect box(r.left + 1, r.top + (bar ? kBarGap : 0), r.right - 1, r.bottom - (bar ? kBarGap : 0));
        dc->FillRect(box, fill);
        if (!bar) {
            YPen frame(SchemeColor(50), 1);
            dc->SelectObject(&frame);
            dc->DrawRectOutline(box.left, box.top, box.right, box.bottom);
            // The pen is a local object and must be out of the DC before it is destroyed at the
            // end of this block. The marks and the arrow below follow the same pattern.
            dc->RestoreObject(kYwGdiPen);
        }
    }
    const bool disabled = (item.flags & kYwMenuDisabled) != 0;
    const COLORREF text = disabled ? kMenuDisabledText : SchemeColor(50);
    YTextStyle measure(dc);
    measure.Reset();
    measure.SetHeight(kTextHeight);
    YwMeasureRichText(*dc, YStrRange(item.label), measure);
    // This baseline also serves the right-hand text, so both stand on one line.
    const int32_t base = r.top + (h - measure.extent.ascent - measure.extent.descent) / 2 + measure.extent.ascent;
    dc->SetTextColor(text);
    YTextStyle style(dc);
    style.Reset();
    style.SetHeight(kTextHeight);
    const int32_t x = bar ? r.left + kBarItemPadding / 2 : r.left + kTextColumn;
    YwDrawRichText(*dc, x, base, YStrRange(item.label), style, true);
    if (bar)
        return;
    if (item.rightText.CharCount() > 0) {
        YTextStyle right(dc);
        right.Reset();
        right.SetHeight(kTextHeight);
        YwMeasureRichText(*dc, YStrRange(item.rightText), right);
        YTextStyle draw(dc);
        draw.Reset();
        draw.SetHeight(kTextHeight);
        dc->SetTextColor(text);
        // Set back from the right edge by the measured width, so that the shortcuts of a popup
        // line up on the right.
        YwDrawRichText(*dc, r.right - kTextInsetRight - right.extent.width, base, YStrRange(item.rightText), draw, true);
    }
    // The check column: an icon, a check mark or a radio dot.
    const YRect mark(r.left + 2, r.top + (h - kCheckBox) / 2, r.left + 2 + kCheckBox - 1,
                     r.top + (h - kCheckBox) / 2 + kCheckBox - 1);
    // One mark at most is drawn: an icon comes before a check mark, and that before a radio dot.
    // An icon without an image list falls through to the other two. In a row of 18 the 14-pixel
    // box starts 2 below the top.
    if ((item.flags & kYwMenuHasIcon) && imageList_) {
        imageList_->DrawCell(*dc, YPoint(mark.left, mark.top), item.iconColumn, item.iconRow, item.iconEntry);
    } else if (item.flags & kYwMenuChecked) {
        YPen pen(SchemeColor(33), 1);
        dc->SelectObject(&pen);
        dc->DrawCheckMark(mark.left + 2, mark.top + 2, mark.right - 2, mark.bottom - 3, 2);
        dc->RestoreObject(kYwGdiPen);
    } else if (item.flags & kYwMenuRadioOn) {
        YPen pen(SchemeColor(33), 1);
        YBrush brush(SchemeColor(33));
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
        dc->DrawEllipse(YRect(mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4));
        dc->RestoreObject(kYwGdiPen);
        dc->RestoreObject(kYwGdiBrush);
    }
    if (item.subPopup > 0) {
        YPen pen(text, 1);
        dc->SelectObject(&pen);
        // With r.right 199 the arrow spans 189 to 195, seven pixels, in the colour of the item's
        // text.
        const int32_t top = r.top + (h - kMenuArrowSize) / 2;
        dc->DrawArrow(r.right - 3 - kMenuArrowSize, top, r.right - 4, top + kMenuArrowSize - 1, kYwArrowRight);
        dc->RestoreObject(kYwGdiPen);
    }
}

// ---- YContextMenu ----

bool YContextMenu::Open(const YStr& spec, YWin0* owner, int32_t x, int32_t y, int32_t popup)
{
    Close();
    if (YMenu::GetTrackingMenu())
        return false;
    menu_ = new (std::nothrow) YMenu;
    if (!menu_)
        return false;
    owner_ = owner;
    x_ = x;
    y_ = y;
    popup_ = popup;
    menu_->ParseSpec(spec);
    // The null root makes this menu the root of its own tree.
    if (!menu_->OpenAt(nullptr, owner, x, y, popup) || !menu_->StartTracking()) {
        Close();
        return false;
    }
    return true;
}

// Waits until the tree has ended and returns the chosen command, or 0 for none. The menu is
// deleted before the return, so a second call gives 0.
int32_t YContextMenu::Track()
{
    if (!menu_)
        return 0;
    if (menu_->IsTracking()) {
        // The menu's loop runs inside a handler of its owner, which goes on with the command.
        YWinOwnLoop ownerLoop(owner_);
        menu_->RunModalLoop();
    }
    // Tested again because Close may have run during the loop. The command has to be read before
    // the Close below deletes the menu.
    const int32_t command = menu_ ? menu_->GetCurrentCommand() : 0;
    Close();
    return command;
}

void YContextMenu::Close()
{
    if (!menu_)
        return;
    YMenu* menu = menu_;
    // Cleared first, so that a Close reached again while the tree is ending finds nothing to do.
    menu_ = nullptr;
    menu->EndTracking(true);
    delete menu;
}

// Does the whole job in one call and returns when the menu is gone; 0 stands both for a menu left
// without a choice and for one that could not be opened.
int32_t YContextMenu::Run(const YStr& spec, YWin0* owner, int32_t x, int32_t y, int32_t popup)
{
    YContextMenu menu;
    if (!menu.Open(spec, owner, x, y, popup))
        return 0;
    return menu.Track();
}
