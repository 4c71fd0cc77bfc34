// YLEdit: the library's one-line input field, the editor fixed to kind 11 with an input kind
// that decides which characters it admits. Spin edits, combo boxes and the EDIT items of
// dialog forms are made of it.
#pragma once

#include <cstdint>

#include "widgets/ysedit.h"

class YLEdit : public YSEdit {
public:
    // Input kinds.
    enum : uint32_t {
        kInputAny = 0,
        kInputInteger = 2,  // digits; a sign at the start or after an exponent
        kInputDecimal = 4,  // as integer, and one '.' and one exponent 'e'
        kInputUpper = 256,  // every character, turned to upper case
        kInputLower = 512,  // every character, turned to lower case
    };

    YLEdit() = default;
    ~YLEdit() override = default;

    // Always the one-line kind; the argument is the input kind (any other value: every
    // character). Font size 12, the fixed-pitch face.
    void SetEditKind(int32_t inputKind) override;
    // Decides one typed character against the text as it will be when the character goes
    // in: a selection the character replaces is already gone. A text insertion (a paste)
    // arrives as the empty character.
    bool FilterChar(YChar* character, const YStr& text, bool* refuse) override;

    uint32_t GetInputKind() const { return inputKind_; }

private:
    uint32_t inputKind_ = kInputAny;
};
