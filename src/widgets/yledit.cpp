/*
 * Weighs each typed character of a one-line field before it goes in. SetEditKind stores the input
 * kind, and FilterChar branches on it: the case kinds rewrite the character, the number kinds
 * judge it by the text around the caret, and the rest let it through unchanged. A true answer,
 * also left in *refuse, turns the character away.
 */
#include "widgets/yledit.h"

#include "base/ystriter.h"

namespace {

bool IsPlain(const YChar& ch, char c) { return ch.tag == kYwTagBasic && ch.code == static_cast<uint8_t>(c); }

bool Contains(const YStr& text, char c)
{
    for (YStrIter it(text); it.OnChar(); it.Next())
        if (IsPlain(it.GetChar(), c))
            return true;
    return false;
}

}  // namespace

void YLEdit::SetEditKind(int32_t inputKind)
{
    YSEdit::SetEditKind(kKindField);
    switch (inputKind) {
    case kInputInteger:
    case kInputDecimal:
    case kInputUpper:
    case kInputLower:
        inputKind_ = static_cast<uint32_t>(inputKind);
        break;
    default:
        inputKind_ = kInputAny;
        break;
    }
    SetFont(12, kYwFaceFixed);
}

bool YLEdit::FilterChar(YChar* character, const YStr& text, bool* refuse)
{
    (void)text;
    *refuse = false;
    if (inputKind_ == kInputUpper || inputKind_ == kInputLower) {
        if (character->code != 0)
            *character = inputKind_ == kInputUpper ? YwCharToUpper(*character) : YwCharToLower(*character);
        return *refuse;
    }
    if (inputKind_ != kInputInteger && inputKind_ != kInputDecimal)
        return *refuse;

    *refuse = true;
    const YChar ch = *character;
    if (ch.code == 0)
        return *refuse;
    if (ch.code >= '0' && ch.code <= '9') {
        *refuse = false;
        return *refuse;
    }

    // The field as it will be: a selection that the character replaces is gone first.
    YStr field(GetCaption());
    int32_t caret = GetCaretColumn();
    if (HasSelection() && (GetModeWord() & kModeReplaceSelection)) {
        int32_t c1, r1, c2, r2;
        GetSelection(&c1, &r1, &c2, &r2);
        YStrIter from(field);
        // Columns count from 1 and c2 lies just past the selection: in 12e5 with c1 = 3 and c2 =
        // 5, two characters go and 12 is left, so a new e is taken.
        if (c2 > c1 && from.Seek(c1)) {
            from.Delete(c2 - c1);
            caret = c1;
        }
    }
    YStrIter it(field);
    const YChar atCaret = it.Seek(caret) ? it.GetChar() : YChar(0, kYwTagBasic);
    YStrIter back(field);
    const YChar before = caret > 1 && back.Seek(caret - 1) ? back.GetChar() : YChar(0, kYwTagBasic);

    if (IsPlain(ch, '+') || IsPlain(ch, '-')) {
        // Code 0 before the caret means the start of the field. After 1e a sign passes, after 12
        // it does not, and a sign already at the caret refuses a second.
        const bool signPlace = before.code == 0 || IsPlain(before, 'e') || IsPlain(before, 'E');
        const bool signThere = IsPlain(atCaret, '+') || IsPlain(atCaret, '-');
        if (signPlace && !signThere)
            *refuse = false;
        return *refuse;
    }
    if (inputKind_ == kInputDecimal) {
        if (IsPlain(ch, '.'))
            *refuse = Contains(field, '.');
        else if (IsPlain(ch, 'e') || IsPlain(ch, 'E'))
            *refuse = Contains(field, 'e') || Contains(field, 'E');
    }
    return *refuse;
}
