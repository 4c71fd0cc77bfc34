#include "widgets/ycombobox.h"

#include <algorithm>

#include "gdi/ycolorscheme.h"
#include "gdi/ygdiobj.h"
#include "gdi/yscreeninfo.h"
#include "win/ymousehook.h"

namespace {

// A focus change is judged once it is complete: while the field hears that it loses the
// focus, the window that gains it is not yet known.
constexpr uint16_t kFocusCheckId = 203;
// The list lies this far inside the drop-down on every side (its outline).
constexpr int32_t kListInset = 1;
// The drop button's strip at the right edge; the field stops one pixel further left.
constexpr int32_t kButtonStrip = 18;
constexpr int32_t kFieldRightGap = 19;

bool IsInside(const YRect& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

uint16_t HookKind(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return YComboBoxBase::kHookPress;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        return YComboBoxBase::kHookMove;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        return YComboBoxBase::kHookRelease;
    default:
        return YComboBoxBase::kHookOther;
    }
}

// The combo boxes' holder of the thread mouse hook: the drop-down open now, if any.
class ComboHook : public YMouseHookClient {
public:
    void OnHookedMouse(UINT message, const MOUSEHOOKSTRUCT& info) override
    {
        if (!owner)
            return;
        const uint16_t inside = IsInside(dropDown, info.pt) || IsInside(combo, info.pt) ? 1 : 0;
        // Posted: the combo box reacts in its own message order, never inside the hook.
        owner->PostCommand(owner, inside, HookKind(message));
    }
    // A tracking menu wants the hook: the drop-down closes and lets it go.
    bool YieldMouseHook() override
    {
        if (owner)
            owner->Toggle(YComboBoxBase::kClose, false);
        return true;
    }

    YComboBoxBase* owner = nullptr;  // borrowed: a combo box closes before it goes
    YRect dropDown;
    YRect combo;
};

ComboHook gComboHook;

}  // namespace

// ---- The hook ----

bool YwInstallComboHook(YComboBoxBase* owner, const YRect& dropDown, const YRect& combo)
{
    if (!owner || gComboHook.owner)
        return false;
    if (!YwTakeMouseHook(&gComboHook))
        return false;
    gComboHook.owner = owner;
    gComboHook.dropDown = dropDown;
    gComboHook.combo = combo;
    return true;
}

void YwRemoveComboHook()
{
    gComboHook.owner = nullptr;
    gComboHook.dropDown = YRect();
    gComboHook.combo = YRect();
    YwReleaseMouseHook(&gComboHook);
}

YComboBoxBase* YwComboHookOwner() { return gComboHook.owner; }

// ---- YPopupListBase ----

YPopupListBase::YPopupListBase()
{
    SetEraseBackground(false);
    SetActivatable(false);
    SetTakesFocus(true);
    EnableChildData();
    SetClientCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

void YPopupListBase::OnPreCreate()
{
    YWin::OnPreCreate();
    SetKind(kYwKindPopup, false);
    SetPopupAbsolute(true);
    SetUsePalette(true);
}

void YPopupListBase::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    YWin::GetStyles(style, exStyle);
    // Showing the list must not take the activation from the dialog it drops from.
    *exStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void YPopupListBase::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    YBrush background(YwGetSchemeColor(kBackgroundColour));
    dc->FillRect(inner, background);
}

void YPopupListBase::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWin::OnCommand(id, code, extra);
    if (listId_ != 0 && id == listId_ && code == YLBClass::kNotifySelection)
        NotifyOwner(YComboBoxBase::kNotifyChosen);
}

// ---- YComboBoxBase ----

YComboBoxBase::YComboBoxBase()
{
    EnableChildData();
    SetFrameStyle(kYwFrameNone);
    comboFlags_ = static_cast<uint16_t>(comboFlags_ & ~0x3u);
}

YComboBoxBase::~YComboBoxBase()
{
    if (YwComboHookOwner() == this)
        YwRemoveComboHook();
    list_ = nullptr;
    dropDown_.DestroyHandle();
    button_.DestroyHandle();
    field_.DestroyHandle();
}

bool YComboBoxBase::Create(YWin0* parent, uint32_t id, YPoint point, int32_t width)
{
    field_.SetEditKind(YLEdit::kInputAny);
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    field_.GetFrameMargins(&ml, &mt, &mr, &mb);
    const int32_t height = field_.GetRowHeight() + field_.GetTopMargin() + mt + mb + 2;
    return YWin0::Create(parent, id, YRect(point.x, point.y, point.x + width - 1, point.y + height - 1));
}

void YComboBoxBase::SetListSize(int32_t width, int32_t height)
{
    dropWidth_ = width;
    dropHeight_ = height;
}

bool YComboBoxBase::SetList(YWidget* list)
{
    if (!list)
        return false;
    list_ = list;
    dropDown_.SetListId(list->GetId());
    // The keyboard stays with the field while the list is open.
    list->SetTakesFocus(false);
    list->SetActivatableTree(false);
    return true;
}

void YComboBoxBase::SelectAndApply(int32_t n)
{
    if (!list_)
        return;
    SelectItem(n);
    OnListSelected();
}

bool YComboBoxBase::GetCurrentIndex(int32_t* n)
{
    if (!list_) {
        *n = 0;
        return false;
    }
    return GetListIndex(n);
}

bool YComboBoxBase::IsOpen() const { return dropDown_.GetHandle() && dropDown_.IsVisible(); }

void YComboBoxBase::Toggle(int32_t mode, bool accept)
{
    if (mode == kOpen || (mode == kToggle && !IsOpen()))
        Open();
    else
        Close(accept);
}

void YComboBoxBase::Open()
{
    if (!hwnd_ || !dropDown_.GetHandle())
        return;
    if (!IsOpen()) {
        // One drop-down at a time: another one open closes first.
        YComboBoxBase* other = YwComboHookOwner();
        if (other && other != this)
            other->Toggle(kClose, false);

        if ((flags3_ & kTakesFocus) && GetFocus() != field_.GetHandle())
            field_.SetFocus();

        // Below the combo box, or above it when the work area ends first; then on the work
        // area, as every popup is.
        const YRect box = GetWindowRect();
        const int32_t w = std::max(1, dropWidth_ - 1);
        const int32_t h = std::max(1, GetDropHeight());
        int32_t y = box.bottom + 1;
        const YRect area = YScreenInfo().workArea;  // right and bottom one past the area
        if (y + h > area.bottom && box.top - h >= area.top)
            y = box.top - h;
        const YPoint at = YwPlaceOnWorkArea(box.left, y, w, h);
        SetWindowPos(dropDown_.GetHandle(), HWND_TOP, at.x, at.y, w, h, SWP_NOACTIVATE);
        PrepareList();
        dropDown_.Invalidate(false);
        dropDown_.Show(SW_SHOWNOACTIVATE);
        if (YwComboHookOwner() != this &&
            !YwInstallComboHook(this, dropDown_.GetWindowRect(), GetWindowRect())) {
            // Without the hook no press outside would ever close the list (a tracking menu
            // keeps it): the list stays closed.
            dropDown_.Hide();
        }
    }
    button_.SetSymbol(IsOpen() ? kSymbolOpen : kSymbolClosed, 0);
    button_.Repaint();
}

void YComboBoxBase::Close(bool accept)
{
    if (YwComboHookOwner() == this)
        YwRemoveComboHook();
    const bool wasOpen = IsOpen();
    if (wasOpen)
        dropDown_.Show(SW_HIDE);
    SetResult(0);
    if (wasOpen && accept && list_) {
        SetResult(list_->GetResult(0));
        // The owner may end the dialog on the choice: a box gone is left alone.
        if (!OnListSelected())
            return;
    }
    // A focus the list or the button took goes back to the field.
    if (wasOpen && (flags3_ & kTakesFocus)) {
        const HWND focus = GetFocus();
        if (focus && focus != field_.GetHandle() &&
            (focus == hwnd_ || (dropDown_.GetHandle() && (focus == dropDown_.GetHandle() ||
                                                            IsChild(dropDown_.GetHandle(), focus))) ||
             focus == button_.GetHandle()))
            field_.SetFocus();
    }
    if (button_.GetHandle()) {
        button_.SetSymbol(kSymbolClosed, 0);
        button_.Repaint();
    }
}

void YComboBoxBase::CheckFocus()
{
    if (!IsOpen())
        return;
    const HWND focus = GetFocus();
    const HWND drop = dropDown_.GetHandle();
    const bool ours = focus && (focus == hwnd_ || focus == field_.GetHandle() || focus == button_.GetHandle() ||
                                focus == drop || IsChild(drop, focus));
    if (!ours)
        Close(false);
}

void YComboBoxBase::OnPreCreate()
{
    YWidget::OnPreCreate();
    SetKind(kYwKindChild, false);
}

void YComboBoxBase::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    if (cancel && *cancel)
        return;
    dropWidth_ = GetWindowSize().x;

    field_.SetEditKind(YLEdit::kInputAny);
    field_.YWin0::SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    if (field_.Create(this, kFieldId, YRect(0, 0, kFieldRightGap, 0))) {
        field_.SetListOnly(2);
        field_.SetFont(12, 2);
        // The field refuses every key: they travel on to the combo box.
        field_.SetKeyFlags(static_cast<uint16_t>(field_.GetKeyFlags() & ~kKeyHandledDefault));
    }

    button_.SetSymbol(kSymbolClosed, 0);
    button_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    button_.SetTakesFocus(false);
    button_.CreateInRect(this, kButtonId, YRect(kButtonStrip, 0, 0, 0));

    dropDown_.SetFrameStyle(kYwFrameOutline);
    dropDown_.SetOwner(this);
    dropDown_.Create(this, kDropDownId, YRect(10, 50, 10 + dropWidth_ - 1, 50 + dropHeight_ - 1));
}

void YComboBoxBase::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    YBrush face(SchemeColor(30));
    dc->FillRect(inner, face);
}

void YComboBoxBase::OnSetFocus() { field_.SetFocus(); }

void YComboBoxBase::OnKillFocus() { PostCommand(this, kFocusCheckId, 0); }

void YComboBoxBase::OnKeyDown(YKeyEvent event, bool* handled)
{
    // Keys that act on an open list are its own; all others travel on (Tab moves the
    // focus, and Enter or Escape on a closed box reach the dialog).
    const bool open = IsOpen();
    switch (event.key) {
    case VK_PRIOR:
    case VK_HOME:
    case VK_END:
    case VK_UP:
        ListKeyDown(event);
        *handled = open;
        break;
    case VK_NEXT:
    case VK_DOWN:
        if (!open)
            Toggle(kOpen, false);
        else
            ListKeyDown(event);
        *handled = true;
        break;
    case VK_RETURN:
    case VK_SPACE:
        Toggle(kToggle, true);
        *handled = true;
        break;
    case VK_TAB:
        Toggle(kClose, false);
        *handled = false;
        break;
    case VK_ESCAPE:
        Toggle(kClose, false);
        *handled = open;
        break;
    default:
        *handled = false;
        break;
    }
}

void YComboBoxBase::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    switch (id) {
    case 0:  // the hook: the pointer is outside
        if (code == kHookPress)
            Toggle(kClose, false);
        break;
    case kButtonId:
        if (code == 1)
            Toggle(kToggle, false);
        break;
    case kFieldId:
        if (code == YSEdit::kNotifyClicked)
            Toggle(kToggle, false);
        else if (code == YSEdit::kNotifyFocus)
            PassFocus();
        else if (code == YSEdit::kNotifyFocusLost)
            PostCommand(this, kFocusCheckId, 0);
        break;
    case kDropDownId:
        if (code == 1 || (code == kNotifyChosen && ListChoiceIsFinal()))
            Toggle(kClose, true);
        break;
    case kFocusCheckId:
        CheckFocus();
        break;
    default:
        break;
    }
}

void YComboBoxBase::OnHide() { Toggle(kClose, false); }

void YComboBoxBase::OnDisable() { Toggle(kClose, false); }

// ---- YComboListBox ----

void YComboListBox::OnButtonDown(YMouseEvent event)
{
    // A press chooses the entry under it; the keyboard stays with the combo box's field, so
    // the list neither takes the focus nor starts a drag as a list of its own would.
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    const int32_t n = HitTest(event.x, event.y);
    if (n == 0)
        return;
    byPress_ = true;
    SelectItem(n, kSelectOnly, false, true);
}

void YComboListBox::OnKeyDown(YKeyEvent event, bool* handled)
{
    byPress_ = false;
    YListBox::OnKeyDown(event, handled);
}

void YComboListBox::OnMouseMove(YMouseEvent event)
{
    byPress_ = false;
    YListBox::OnMouseMove(event);
}

// ---- YComboBox ----

YComboBox::~YComboBox()
{
    // The list goes before the base: the drop-down closes while both still stand.
    Toggle(kClose, false);
    ForgetList();
}

bool YComboBox::CreateList()
{
    if (listBox_.GetHandle())
        return true;
    if (!GetDropDown().GetHandle())
        return false;
    listBox_.SetFrameStyle(kYwFrameNone);
    listBox_.YWin0::SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    if (!listBox_.Create(&GetDropDown(), kListId, YRect(kListInset, kListInset, kListInset, kListInset)))
        return false;
    listBox_.SetHotTracking(true);
    GetDropDown().LayoutDockedChildren();
    return SetList(&listBox_);
}

bool YComboBox::ShowItem(int32_t n)
{
    const YListBoxItem* item = listBox_.GetItemAt(n);
    if (!item)
        return false;
    listBox_.SelectItem(n, YLBClass::kSelectOnly, false, false);
    GetField().SetCaption(item->text);
    GetField().Redraw();
    return true;
}

void YComboBox::SetTextStyle(int32_t size, int32_t faceKind) { GetField().SetFont(size, faceKind); }

void YComboBox::OnCreated(bool* cancel)
{
    YComboBoxBase::OnCreated(cancel);
    if (cancel && *cancel)
        return;
    CreateList();
}

bool YComboBox::OnListSelected()
{
    const YListBoxItem* item = listBox_.GetCurrentItem();
    if (!item)
        return true;
    GetField().SetCaption(item->text);
    GetField().Redraw();
    return NotifyOwner(kNotifyChosen);
}

void YComboBox::SelectItem(int32_t n)
{
    listBox_.SelectItem(n, YLBClass::kSelectOnly, false, false);
}

bool YComboBox::GetListIndex(int32_t* n)
{
    int32_t current = listBox_.GetCurrentIndex();
    if (current >= 1 && current <= listBox_.GetCount()) {
        *n = current;
        return true;
    }
    *n = 0;
    return false;
}

void YComboBox::ListKeyDown(YKeyEvent event)
{
    bool handled = false;
    listBox_.OnKeyDown(event, &handled);
}

void YComboBox::PrepareList() { listBox_.Relayout(); }

int32_t YComboBox::GetDropHeight()
{
    // A height chosen in pixels rarely holds whole rows: rows cut at the bottom brought a bar
    // to a list whose few entries were meant to show, and left its last row cut.
    const int32_t asked = GetListSize().y;
    const int32_t row = std::max(1, listBox_.GetRowHeight());
    const int32_t frame = 2 * kListInset;
    const int64_t askedRows = (std::max<int64_t>(0, int64_t{asked} - frame) + row - 1) / row;
    const int64_t rows = std::max<int64_t>(1, std::min<int64_t>(askedRows, listBox_.GetCount()));
    return static_cast<int32_t>(std::min<int64_t>(rows * row + frame, INT32_MAX));
}
