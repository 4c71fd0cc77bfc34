// YSpinEdit: the numeric entry control of dialogs. A one-line field (YLEdit, id 200) holds
// the number as text; a stacked spin button (id 201) at its right edge adds or subtracts the
// step, clamps the result into the bounds and writes it back. A number typed outside the
// bounds marks the field invalid, which HasInvalidInput reports.
//
// Reports to the owner under the spin edit's own id: 2 whenever a spin click wrote the
// field (also at a bound, where the value stays), and every report of the field except
// its focus reports 452 and 453.
#pragma once

#include <cstdint>

#include "widgets/yledit.h"
#include "widgets/yspinbutton.h"
#include "widgets/ywidget.h"

class YSpinEdit : public YWidget {
public:
    static constexpr uint16_t kFieldId = 200;
    static constexpr uint16_t kButtonId = 201;
    enum : uint16_t { kNotifyChanged = 2 };

    YSpinEdit();
    ~YSpinEdit() override;

    // Before creation: the field's input kind (YLEdit), the value shown at creation, the
    // bounds and the step. Bounds given the wrong way round are swapped, so that some value
    // is valid; a bound or step that is not a finite number counts as 0. True.
    bool Setup(uint32_t inputKind, double value, double minimum, double maximum, double step);
    // A child at the point (top-left) of the width, as high as the field's one row.
    virtual bool Create(YWin0* parent, uint32_t id, YPoint point, int32_t width);

    // The number the field's text reads as; text that is no finite number reads as 0.
    double GetNumber() const;
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    double GetStep() const { return step_; }
    YLEdit& GetField() { return field_; }
    YSpinButton& GetButton() { return button_; }

    // ---- The field's texts ----

    const YStr& GetCaption() const override { return field_.GetCaption(); }
    // The field shows the text, and is marked invalid when it reads outside the bounds.
    void SetCaption(const YStr& text) override;
    void SetCaption(const char* text) { SetCaption(YStr(text ? text : "")); }
    const YStr& GetHelpText() const override { return field_.GetHelpText(); }
    void SetHelpText(const YStr& text) override { field_.SetHelpText(text); }
    void SetHelpText(const char* text) { SetHelpText(YStr(text ? text : "")); }
    bool HasInvalidInput() override { return field_.HasInvalidInput(); }

    // ---- Window overrides ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void Redraw() override { field_.Redraw(); }
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnSetFocus() override;
    void OnKillFocus() override {}
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    // Marks the field invalid when the value lies outside the bounds (a value that is not
    // a number lies outside any bounds).
    void Validate(double value);
    void Spin(double delta);

    uint32_t inputKind_ = YLEdit::kInputInteger;
    YLEdit field_;
    YSpinButton button_;
    double value_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    double step_ = 0.0;
};
