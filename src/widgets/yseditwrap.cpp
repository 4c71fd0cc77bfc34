// The editor's character wrap: a paragraph longer than the wrap width is cut into rows of
// that width (in pixels, or in characters in wrap mode 2), at characters, not at words.
//
// Each character is measured alone and the pieces are cut over the running sum, so a
// paragraph is cut in time linear in its length; a piece always holds a character, so a
// character wider than the wrap width makes a row of its own instead of empty rows.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/ystriter.h"
#include "widgets/ysedit.h"

namespace {

// The least characters of a piece: a narrow view or a font size of 0 still gives one.
int32_t MinimumPiece(uint16_t wrapMode, int32_t viewWidth, int32_t fontSize)
{
    if (wrapMode == YSEdit::kWrapChars || fontSize <= 0)
        return 1;
    return std::max<int32_t>(1, ((viewWidth - 15) / fontSize - 2) / 2);
}

// The character counts of the pieces: each but the last as many characters as fit in the
// width (and at least minPiece), the last one what is left.
std::vector<int32_t> CutPieces(const std::vector<int32_t>& widths, int32_t wrapWidth, int32_t minPiece)
{
    std::vector<int32_t> pieces;
    const auto n = static_cast<int32_t>(widths.size());
    int64_t rest = 0;
    for (int32_t w : widths)
        rest += w;
    int32_t start = 0;
    while (start < n) {
        if (rest <= wrapWidth) {
            pieces.push_back(n - start);
            break;
        }
        int32_t k = 0;
        int64_t width = 0;
        while (start + k < n && (k < minPiece || width + widths[static_cast<size_t>(start + k)] <= wrapWidth)) {
            width += widths[static_cast<size_t>(start + k)];
            ++k;
        }
        pieces.push_back(k);
        start += k;
        rest -= width;
    }
    if (pieces.empty())
        pieces.push_back(0);  // an empty paragraph is one empty row
    return pieces;
}

}  // namespace

int32_t YSEdit::WrapRow(int32_t row)
{
    YSEditLineData* first = lines_.GetRow(row);
    if (!first || !IsMultiLine() || !(kindWord_ & kKindWordWrap))
        return 0;
    const bool continues = first->GetRowKind() == YSEditLineData::kRowContinues;
    if (first->CharCount() == 0 && !continues) {
        first->SetFlag2(YSEditLineData::kWrapped, true);
        return 0;
    }
    const uint16_t mode = GetWrapMode();

    // The paragraph from this row on: a continuation takes the rows after it up to the first
    // that ends the paragraph.
    YStr text(*first);
    int32_t last = row;
    if (continues) {
        while (last < lines_.GetRowCount()) {
            const YSEditLineData* next = lines_.GetRow(++last);
            text.PutStr(*next, true);
            if (next->GetRowKind() != YSEditLineData::kRowContinues)
                break;
        }
    }
    const YSEditLineData* end = lines_.GetRow(last);
    const uint16_t endKind = end->GetRowKind() == YSEditLineData::kRowContinues
                                 ? static_cast<uint16_t>(YSEditLineData::kRowLast)
                                 : end->GetRowKind();
    const uint16_t endLineEnd = end->GetLineEndKind();

    // A paragraph repeats few characters: each is measured once.
    std::vector<int32_t> widths;
    widths.reserve(static_cast<size_t>(text.CharCount()));
    std::unordered_map<uint64_t, int32_t> known;
    for (YStrIter it(text); it.OnChar(); it.Next()) {
        if (mode == kWrapChars) {
            widths.push_back(1);
            continue;
        }
        const YChar ch = it.GetChar();
        const uint64_t key = static_cast<uint64_t>(ch.tag) << 32 | ch.code;
        auto found = known.find(key);
        if (found == known.end())
            found = known.emplace(key, MeasureText(it.SubStrCount(1))).first;
        widths.push_back(found->second);
    }
    const std::vector<int32_t> pieces = CutPieces(widths, wrapWidth_, MinimumPiece(mode, viewWidth_, fontSize_));
    if (!continues && pieces.size() <= 1) {
        first->SetFlag2(YSEditLineData::kWrapped, true);
        return 0;
    }

    // Where the caret stands in the joined text, when it is in it.
    const int32_t doc = GetDocRow();
    int32_t caretOffset = -1;
    if (doc >= row && doc <= last) {
        caretOffset = caretColumn_ - 1;
        for (int32_t r = row; r < doc; ++r)
            caretOffset += lines_.GetRow(r)->CharCount();
    }

    const YSEditLineData* before = lines_.GetRow(row - 1);
    const uint32_t firstColumn = before && before->GetRowKind() == YSEditLineData::kRowContinues
                                     ? before->firstColumn + static_cast<uint32_t>(before->CharCount())
                                     : 1;
    const bool startsParagraph = first->StartsParagraph();
    const uint32_t paragraph = first->paragraph;

    for (int32_t r = last; r > row; --r)
        lines_.DeleteRow(r);
    const auto count = static_cast<int32_t>(pieces.size());
    YStrIter from(text);
    int32_t offset = 0;
    int32_t made = 0;
    int32_t caretDoc = 0;
    int32_t caretColumn = 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t pieceRow = row + i;
        YSEditLineData* piece = i == 0 ? lines_.GetRow(row) : lines_.InsertRowAfter(row + i - 1);
        bool lastPiece = i == count - 1;
        if (!piece) {
            // No memory for another row: the rest goes on in the row before.
            pieceRow = row + i - 1;
            piece = lines_.GetRow(pieceRow);
            piece->AppendFromRange(from.SubStrToEnd(1));
            piece->SetRowKind(endKind);
            piece->SetLineEndKind(endLineEnd);
            if (caretDoc == 0 && caretOffset >= 0) {
                caretDoc = pieceRow;
                caretColumn = caretOffset - (offset - pieces[static_cast<size_t>(i - 1)]) + 1;
            }
            break;
        }
        if (i > 0)
            ++made;
        const int32_t k = pieces[static_cast<size_t>(i)];
        YStrIter to(from);
        to.Step(k);
        if (lastPiece)
            piece->AssignFromRange(from.SubStrToEnd(1));
        else
            piece->AssignFromRange(from.SubStrCount(k));
        piece->SetRowKind(lastPiece ? endKind : static_cast<uint16_t>(YSEditLineData::kRowContinues));
        piece->SetLineEndKind(lastPiece ? endLineEnd : 0);
        if (i == 0 && startsParagraph)
            piece->flags |= YSEditLineData::kParagraphStart;
        else
            piece->flags &= static_cast<uint16_t>(~YSEditLineData::kParagraphStart);
        piece->paragraph = paragraph;
        piece->firstColumn = firstColumn + static_cast<uint32_t>(offset);
        piece->flags2 = YSEditLineData::kWrapped;
        if (caretDoc == 0 && caretOffset >= offset && (caretOffset < offset + k || lastPiece)) {
            caretDoc = pieceRow;
            caretColumn = caretOffset - offset + 1;
        }
        offset += k;
        from = to;
    }

    const int32_t added = made - (last - row);
    if (added != 0)
        lines_.Renumber();
    if (caretDoc != 0) {
        ShowDocRow(caretDoc);
        caretColumn_ = caretColumn;
    } else {
        const int32_t now = doc > last ? doc + added : doc;
        caretRow_ = now - topRow_ + 1;
        lines_.SetCurrent(now);
    }
    ClampCaret();
    PlaceCaret();
    return added;
}

void YSEdit::WrapView(bool fromBottom, bool restoreCaret)
{
    if (!IsMultiLine() || !(kindWord_ & kKindWordWrap))
        return;
    int32_t paragraph = 0, column = 0;
    if (restoreCaret)
        GetParagraphPos(&paragraph, &column);
    const int32_t rows = visibleRows_ + 1;
    auto needsWrap = [this](int32_t r) {
        const YSEditLineData* d = lines_.GetRow(r);
        return d && !d->IsWrapped();
    };
    if (fromBottom) {
        for (int32_t i = 0, r = lines_.GetRowCount(); i < rows && r >= 1; ++i, --r)
            if (needsWrap(r))
                WrapRow(r);
    } else {
        int32_t r = topRow_;
        for (int32_t i = 0; i < rows && r <= lines_.GetRowCount(); ++i) {
            if (needsWrap(r))
                WrapRow(r);
            // The pieces a wrap made are wrapped already: the next row is the one after them.
            while (r < lines_.GetRowCount() && lines_.GetRow(r)->GetRowKind() == YSEditLineData::kRowContinues &&
                   lines_.GetRow(r)->IsWrapped())
                ++r;
            ++r;
        }
    }
    if (restoreCaret && paragraph > 0) {
        int32_t rowColumn = 1;
        const int32_t found = lines_.FindParagraphRow(static_cast<uint32_t>(paragraph),
                                                      static_cast<uint32_t>(std::max(1, column)), &rowColumn);
        if (found) {
            caretRow_ = found - topRow_ + 1;
            lines_.SetCurrent(found);
            caretColumn_ = rowColumn;
            ClampCaret();
            PlaceCaret();
        }
    }
    Redraw();
}
