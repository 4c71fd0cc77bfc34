// The fields of one item of a menu or toolbar specification: the item split at '`', and a
// number field split at ','. Shared by the menu and the toolbar parsers.
#pragma once

#include <cstdint>

#include "base/ystr.h"

class YSpecFields {
public:
    // No parser reads past the ninth field: later ones are dropped.
    static constexpr int32_t kMaxFields = 9;

    // Splits an item; the fields are copies, so the item may change afterwards.
    void Split(const YStr& item);
    // Fields read (at most kMaxFields); an empty item has one empty field.
    int32_t Count() const { return count_; }
    // Field i (from 1); an empty text past the last field.
    const YStr& Get(int32_t i) const;

private:
    YStr fields_[kMaxFields];
    YStr empty_;
    int32_t count_ = 0;
};

// Reads the decimal numbers of a field separated by ',' (an empty part reads as 0) into
// out, at most max of them; answers how many the field holds, also beyond max.
int32_t YwSpecNumbers(const YStr& field, int32_t* out, int32_t max);
