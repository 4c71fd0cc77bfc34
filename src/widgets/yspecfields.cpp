#include "widgets/yspecfields.h"

#include "base/yformat.h"
#include "base/ystriter.h"

void YSpecFields::Split(const YStr& item)
{
    count_ = 0;
    YTokenIter it(item, YChar('`', kYwTagBasic));
    for (bool more = it.Next(); more && count_ < kMaxFields; more = it.Next())
        fields_[count_++].AssignFromRange(it.Current());
}

const YStr& YSpecFields::Get(int32_t i) const
{
    return i >= 1 && i <= count_ ? fields_[i - 1] : empty_;
}

int32_t YwSpecNumbers(const YStr& field, int32_t* out, int32_t max)
{
    YStr part;
    int32_t n = 0;
    YTokenIter it(field, YChar(',', kYwTagBasic));
    for (bool more = it.Next(); more; more = it.Next()) {
        if (n < max) {
            part.AssignFromRange(it.Current());
            out[n] = YwStrToInt(part, 10);
        }
        ++n;
    }
    return n;
}
