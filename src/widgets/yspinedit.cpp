#include "widgets/yspinedit.h"

#include <cmath>

#include "base/yformat.h"
#include "gdi/ygdiobj.h"

namespace {

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// The field's edge left of the button and the button's width, from the right edge.
constexpr int32_t kSpinFieldRightGap = 13;
constexpr int32_t kButtonLeftGap = 12;

}  // namespace

YSpinEdit::YSpinEdit()
{
    EnableChildData();
    SetFrameStyle(kYwFrameNone);
    keyFlags_ = static_cast<uint16_t>(keyFlags_ & ~(kKeyFocusTabStop | kKeyTabOrder));
}

YSpinEdit::~YSpinEdit()
{
    // The children go before this window's handle: they report to it while they go.
    button_.DestroyHandle();
    field_.DestroyHandle();
}

bool YSpinEdit::Setup(uint32_t inputKind, double value, double minimum, double maximum, double step)
{
    inputKind_ = inputKind;
    value_ = Finite(value);
    minimum_ = Finite(minimum);
    maximum_ = Finite(maximum);
    if (minimum_ > maximum_) {
        const double t = minimum_;
        minimum_ = maximum_;
        maximum_ = t;
    }
    step_ = Finite(step);
    return true;
}

bool YSpinEdit::Create(YWin0* parent, uint32_t id, YPoint point, int32_t width)
{
    field_.SetEditKind(static_cast<int32_t>(inputKind_));
    field_.SetFont(10, -1);
    // As high as the field's own one-row size.
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    field_.GetFrameMargins(&ml, &mt, &mr, &mb);
    const int32_t height = field_.GetRowHeight() + field_.GetTopMargin() + mt + mb + 2;
    return YWin0::Create(parent, id, YRect(point.x, point.y, point.x + width - 1, point.y + height - 1));
}

double YSpinEdit::GetNumber() const
{
    return Finite(YwStrToDouble(field_.GetCaption()));
}

void YSpinEdit::SetCaption(const YStr& text)
{
    field_.SetCaption(text);
    Validate(YwStrToDouble(text));
}

void YSpinEdit::Validate(double value)
{
    const bool valid = value >= minimum_ && value <= maximum_;
    field_.SetHighlight(!valid, true);
}

void YSpinEdit::OnPreCreate()
{
    YWidget::OnPreCreate();
    SetKind(kYwKindChild, false);
}

void YSpinEdit::OnCreated(bool* cancel)
{
    YWidget::OnCreated(cancel);
    if (cancel && *cancel)
        return;
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    GetFrameMargins(&ml, &mt, &mr, &mb);

    field_.SetEditKind(static_cast<int32_t>(inputKind_));
    field_.YWin0::SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    if (field_.Create(this, kFieldId, YRect(ml, mt, mr + kSpinFieldRightGap, mb))) {
        YStr text;
        text.PutFormatter(YwFmtDouble(value_), false);
        field_.SetCaption(text);
    }

    button_.SetOrientation(YSpinButton::kStacked);
    button_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    button_.CreateInRect(this, kButtonId, YRect(mr + kButtonLeftGap, mt, mr, mb));
}

void YSpinEdit::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    // Only a gap the children leave shows; it takes the panel colour.
    YBrush face(SchemeColor(30));
    dc->FillRect(inner, face);
}

void YSpinEdit::OnSetFocus()
{
    field_.SetFocus();
}

void YSpinEdit::Spin(double delta)
{
    double value = GetNumber() + delta;
    if (!(value >= minimum_))
        value = minimum_;
    if (value > maximum_)
        value = maximum_;
    Validate(value);
    // The library's "%f" without a precision writes the number's own shortest text.
    const YStr kFormat("%f");
    YStr text;
    text.PutFormatter(YwFmtDoubleFormat(value, &kFormat), false);
    field_.SetCaption(text);
    field_.Redraw();
    NotifyOwner(kNotifyChanged);
}

void YSpinEdit::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    if (id == kButtonId) {
        if (code == YSpinButton::kPartUpper)
            Spin(step_);
        else if (code == YSpinButton::kPartLower)
            Spin(-step_);
        return;
    }
    if (id != kFieldId)
        return;
    if (code == YSEdit::kNotifyFocus) {
        PassFocus();
        return;
    }
    if (code == YSEdit::kNotifyFocusLost)
        return;
    if (code == YSEdit::kNotifyChanged)
        Validate(YwStrToDouble(field_.GetCaption()));
    NotifyOwner(code);
}
