/*
 * Lays out and draws formulas held as coded bytes: scripts, fractions, operators with limits,
 * roots, brackets, vector marks and tables. YwLayoutFormulaOn parses the bytes with FormulaReader
 * and has Layout measure the groups and place them about the baseline. Layout reaches no device
 * itself; it calls a YFormulaSurface, which DCSurface implements on a Windows DC. Group texts go
 * back through that surface to the rich text renderer one level deeper, and at the depth limit the
 * bytes are handled as plain text. Measuring and drawing share one path, told apart by a draw
 * flag. The surface's scale is shared state, which commands change and then restore.
 */
#include "gdi/yformula.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ychar.h"
#include "base/ystylecode.h"
#include "gdi/yfont.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"

namespace {

// These two have the values of ANSI_CHARSET and SYMBOL_CHARSET in the Windows headers.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kSymbolCharset = 2;
constexpr const char* kSymbolFace = "Symbol";
constexpr const char* kSerifFace = "Times New Roman";

// One group of a formula: its bytes between the opening 15 and the closing 14.
struct Group {
    // Points into the formula's own bytes, so those must outlive the group. A group opened and
    // closed at once is present with n 0, while an absent one keeps a null text; Measure and Draw
    // treat both as nothing.
    const uint8_t* text = nullptr;
    int32_t n = 0;
    bool present = false;
};

// The parts of a formula: command, parameter bytes, and a walker over its groups. Every
// read stays inside the formula's length: a switch cut short or a group that never closes
// ends the formula there.
class FormulaReader {
public:
    // A null text or a negative length counts as empty. Under three bytes the command stays
    // zeroed, so Is matches none of the commands and Run refuses the formula before a group is
    // asked for.
    FormulaReader(const uint8_t* text, int32_t length) : text_(text), n_(text ? std::max(length, 0) : 0)
    {
        if (n_ < 3)
            return;
        std::memcpy(command_, text_, 3);
        int32_t i = 3;
        param_ = text_ + i;
        while (i < n_ && text_[i] != kYwEsc)
            ++i;
        paramLen_ = static_cast<int32_t>(text_ + i - param_);
        // The switch takes three bytes: the escape, the tag that the groups' text starts in, and
        // one more that is skipped. Without a whole switch the tag stays basic and every later
        // Next gives an absent group.
        if (n_ - i >= 3) {
            tag_ = text_[i + 1];
            pos_ = i + 3;
        } else {
            pos_ = n_;  // no switch, no groups
        }
    }

    bool Is(const char* command) const { return std::memcmp(command_, command, 3) == 0; }
    // The parameter character at i; 0 past the parameters.
    uint8_t Param(int32_t i) const { return i >= 0 && i < paramLen_ ? param_[i] : 0; }
    int32_t ParamLength() const { return paramLen_; }
    uint8_t Tag() const { return tag_; }

    // The next group; an absent one when the next byte opens none.
    Group Next()
    {
        Group g;
        // The position does not move here, so once a group is missing each later call gives an
        // absent one too. Callers can therefore ask for optional groups without checking first.
        if (pos_ >= n_ || text_[pos_] != kYwGroupOpen)
            return g;
        const uint8_t* start = text_ + pos_ + 1;
        const int32_t left = n_ - pos_ - 1;
        // The result counts the closing byte. With the opening byte at 10 and four bytes of
        // content, end is 5, the group's n is 4, and the next read starts at 10 + 1 + 5 = 16.
        const int32_t end = YwFindGroupEnd(start, left);
        g.text = start;
        g.present = true;
        if (end == 0 || start[end - 1] == 0) {  // never closed: the rest of the formula
            // Zero means that no end was found, so all the remaining bytes are taken; otherwise
            // the search stopped just past a zero byte, which is left out of the group.
            g.n = end == 0 ? left : end - 1;
            pos_ = n_;
        } else {
            g.n = end - 1;
            pos_ += 1 + end;
        }
        return g;
    }

private:
    const uint8_t* text_;
    int32_t n_;
    char command_[3] = {0, 0, 0};
    const uint8_t* param_ = nullptr;
    int32_t paramLen_ = 0;
    uint8_t tag_ = kYwTagBasic;
    int32_t pos_ = 0;
};

// Puts the style's scale back when a command leaves.
class ScaleKeeper {
public:
    // Reads the scale on construction, so it must be declared before the command's first SetScale.
    // The surface is borrowed and must outlive the keeper.
    explicit ScaleKeeper(YFormulaSurface& s) : s_(s) { s_.GetScale(num_, den_); }
    ~ScaleKeeper() { s_.SetScale(num_, den_); }
    ScaleKeeper(const ScaleKeeper&) = delete;
    ScaleKeeper& operator=(const ScaleKeeper&) = delete;

private:
    YFormulaSurface& s_;
    int32_t num_ = 1, den_ = 1;
};

class Layout {
public:
    // Surface and reader are borrowed for the length of one command. Positions are baselines with
    // y growing downwards, so an ascent is subtracted and a descent added; base gives the height
    // of the text that the scripts, big symbols and tables are set against.
    Layout(YFormulaSurface& s, FormulaReader& f, const YFormulaExtent& base, bool draw, int depth)
        : s_(s), f_(f), base_(base), draw_(draw), depth_(depth)
    {
    }

    // The content extent of the command with its left edge at x; false for no command.
    bool Run(int32_t x, int32_t y, YFormulaExtent& out)
    {
        if (f_.Is("SUB") || f_.Is("SUP") || f_.Is("SSS"))
            out = Scripts(x, y);
        else if (f_.Is("FRC"))
            out = Fraction(x, y);
        else if (f_.Is("SIG"))
            out = Operator(x, y);
        else if (f_.Is("ROT"))
            out = Root(x, y);
        else if (f_.Is("CHR"))
            out = BigSymbol(x, y);
        else if (f_.Is("BRC"))
            out = Brackets(x, y);
        else if (f_.Is("VEC"))
            out = Vector(x, y);
        else if (f_.Is("TBL"))
            return Table(x, y, out);
        else
            return false;
        return true;
    }

private:
    YFormulaExtent Measure(const Group& g, bool reset = false)
    {
        // Nothing reaches the surface for an empty group, so it adds no width or height, not even
        // that of an empty line.
        if (!g.present || g.n < 1)
            return YFormulaExtent{};
        return s_.GroupText(g.text, g.n, f_.Tag(), 0, 0, false, reset, depth_ + 1);
    }
    void Draw(const Group& g, int32_t x, int32_t y, bool reset = false)
    {
        // The reset flag and the scale must be the same as when the group was measured, or the
        // text drawn will not fit the place worked out for it.
        if (draw_ && g.present && g.n > 0)
            s_.GroupText(g.text, g.n, f_.Tag(), x, y, true, reset, depth_ + 1);
    }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        if (draw_)
            s_.Line(x1, y1, x2, y2);
    }

    YFormulaExtent Scripts(int32_t x, int32_t y)
    {
        ScaleKeeper keep(s_);
        s_.SetScale(8, 10);
        // Read after the scale is lowered, so the gap shrinks with the script text.
        const int32_t gap = s_.Scaled(1);
        const Group first = f_.Next();
        const Group second = f_.Is("SSS") ? f_.Next() : Group{};
        const YFormulaExtent g1 = Measure(first);
        const YFormulaExtent g2 = Measure(second);
        const int32_t A = base_.ascent, D = base_.descent;
        // Both scripts start at the same x, so the wider one sets the width. Only SSS reads a
        // second group; for the others g2 is all zeros.
        YFormulaExtent e;
        e.width = std::max(g1.width, g2.width);
        if (f_.Is("SUB")) {
            e.ascent = A;
            // The script's baseline lies one gap below the base's descent. With D 4, gap 1 and a
            // script descent of 3, it is drawn at y + 5 and the whole reaches down 8.
            e.descent = D + gap + g1.descent;
            Draw(first, x, y + D + gap);
            return e;
        }
        // Half the script's ascent stands above the base's top. With a script ascent of 9, A 12
        // and gap 1, the baseline is y + 4 - 12 - 1 = y - 9 and the top y - 18; the ascent gives 9
        // - 4 + 12 + 1 = 18. Subtracting the rounded half, instead of halving again, keeps the two
        // equal for odd values.
        e.ascent = g1.ascent - g1.ascent / 2 + A + gap;
        e.descent = D;
        Draw(first, x, y + g1.ascent / 2 - A - gap);
        if (f_.Is("SSS")) {
            e.descent = D + gap + g2.descent;
            Draw(second, x, y + D + gap);
        }
        return e;
    }

    YFormulaExtent Fraction(int32_t x, int32_t y)
    {
        const uint8_t kind = f_.Param(0);
        // 'a' stacks the groups without a bar, 'c' does the same between brackets, and any other
        // kind, a missing one included, draws the bar.
        const bool bar = kind != 'a' && kind != 'c';
        const bool brackets = kind == 'c';
        const int32_t H = s_.ScaledHeight();
        // How far the bar lies above the baseline: 8 for a height of 20. The numerator's bottom
        // and the denominator's top both meet at y - g, so g moves the fraction up or down without
        // changing its total height.
        const int32_t g = 2 * H / 5;
        const Group numerator = f_.Next();
        const Group denominator = f_.Next();
        const YFormulaExtent N = Measure(numerator);
        const YFormulaExtent Q = Measure(denominator);
        YFormulaExtent e;
        e.ascent = N.ascent + N.descent + g;
        e.descent = Q.ascent + Q.descent - g;
        const int32_t w = std::max(N.width, Q.width);
        int32_t open = 0, close = 0;
        if (brackets) {
            const int32_t h = e.ascent + e.descent;
            // Measured before anything is drawn, because the opening bracket's width moves both
            // groups and the bar to the right.
            const YFormulaExtent o = s_.SymbolText(kSymbolFace, kSymbolCharset, h, 2 * H / 3, "(", 0, 0, false);
            const YFormulaExtent c = s_.SymbolText(kSymbolFace, kSymbolCharset, h, 2 * H / 3, ")", 0, 0, false);
            open = o.width;
            close = c.width;
            if (draw_) {
                // The brackets' cells reach from the fraction's top to its bottom.
                s_.SymbolText(kSymbolFace, kSymbolCharset, h, 2 * H / 3, "(", x, y + e.descent - o.descent, true);
                s_.SymbolText(kSymbolFace, kSymbolCharset, h, 2 * H / 3, ")", x + open + w, y + e.descent - c.descent,
                              true);
            }
        }
        const int32_t left = x + open;
        Draw(numerator, left + (w - N.width) / 2, y - N.descent - g);
        Draw(denominator, left + (w - Q.width) / 2, y + Q.ascent - g);
        if (bar)
            Line(left, y - g, left + w, y - g);
        e.width = open + w + close;
        return e;
    }

    YFormulaExtent Operator(int32_t x, int32_t y)
    {
        ScaleKeeper keep(s_);
        // The operator is sized at full scale even inside a reduced group. Its height and gap are
        // read here, before the scale drops to 8/10 for the limits; reading them later would
        // shrink them.
        s_.SetScale(1, 1);
        const int32_t H = s_.ScaledHeight();
        const uint8_t kind = f_.Param(0);
        const char* face = kSymbolFace;
        uint8_t charset = kSymbolCharset;
        int32_t height = 14 * H / 10;
        const char* text = kind == 'S' ? "\xE5" : "\xD5";
        if (kind != 'S' && kind != 'P') {
            face = kSerifFace;
            charset = kAnsiCharset;
            height = H;
            text = "lim";
        }
        const YFormulaExtent op = s_.SymbolText(face, charset, height, 0, text, 0, 0, false);
        const int32_t gap = s_.Scaled(2);
        // The bytes hold the lower limit first, then the upper one.
        const Group lowerGroup = f_.Next();
        const Group upperGroup = f_.Next();
        s_.SetScale(8, 10);
        const YFormulaExtent lower = Measure(lowerGroup);
        const YFormulaExtent upper = Measure(upperGroup);
        const int32_t W = std::max({op.width, lower.width, upper.width});
        // SymbolText is given its height outright, so the scale now set for the limits does not
        // make the drawn operator smaller than the measured one.
        if (draw_)
            s_.SymbolText(face, charset, height, 0, text, x + (W - op.width) / 2, y, true);
        // The upper limit's baseline lies a gap below the top of the operator's cell, drawing it
        // closer to the sign. The lower limit starts where the cell ends. All three parts are
        // centred in the widest.
        Draw(upperGroup, x + (W - upper.width) / 2, y + gap - op.ascent);
        Draw(lowerGroup, x + (W - lower.width) / 2, y + op.descent + lower.ascent);
        YFormulaExtent e;
        e.width = W;
        e.ascent = op.ascent - gap + upper.ascent + upper.descent;
        e.descent = op.descent + lower.ascent + lower.descent;
        return e;
    }

    YFormulaExtent Root(int32_t x, int32_t y)
    {
        const Group radicand = f_.Next();
        const Group index = f_.Next();
        const YFormulaExtent R = Measure(radicand);
        const int32_t hR = R.ascent + R.descent;
        const int32_t q = 2 * s_.ScaledHeight() / 3;
        const int32_t gap = s_.Scaled(2);
        int32_t extra = 0, shift = 0;
        if (index.present && index.n > 0) {
            // The keeper ends with this block, so the radicand below is drawn at the scale it was
            // measured in.
            ScaleKeeper keep(s_);
            s_.SetScale(8, 10);
            const YFormulaExtent I = Measure(index);
            // Sets the index's bottom four fifths of the radicand's height above the baseline,
            // over the short left part of the sign.
            const int32_t yI = y - (4 * hR) / 5 + I.descent;
            // The index adds height only where it rises above the radicand. With R.ascent 16, hR
            // 20, I.ascent 8 and I.descent 2, yI is y - 14, the index's top is y - 22 and extra is
            // 6.
            extra = std::max(0, (y - R.ascent) - (yI - I.ascent));
            // An index wider than the sign pushes the sign to the right: with q 16, a width of 20
            // shifts it by 4 and a width of 10 not at all.
            shift = std::max(0, I.width - q);
            Draw(index, x, yI);
        }
        Draw(radicand, x + shift + q + gap, y);
        const int32_t sx = x + shift;
        const int32_t yb = y + R.descent;
        const int32_t t = hR / 3;
        const int32_t top = yb - (hR + s_.Scaled(1));
        // The sign is four joined strokes: a short lead-in, down to the radicand's bottom, up to
        // its top, and the bar over it. With q 16 the corners lie 0, 2, 10 and 16 to the right of
        // sx.
        Line(sx, yb - t, sx + q / 8, yb - t);
        Line(sx + q / 8, yb - t, sx + q / 2 + q / 8, yb);
        Line(sx + q / 2 + q / 8, yb, sx + q, top);
        Line(sx + q, top, sx + q + gap + R.width, top);
        YFormulaExtent e;
        e.width = gap + q + shift + R.width;
        e.ascent = s_.Scaled(2) + R.ascent + extra;
        e.descent = s_.Scaled(2) + R.descent;
        return e;
    }

    YFormulaExtent BigSymbol(int32_t x, int32_t y)
    {
        const int32_t H = s_.ScaledHeight();
        const int32_t A = base_.ascent;
        const uint8_t kind = f_.Param(0);
        // Any other kind gives an empty text: nothing is drawn, but the symbol's height is still
        // taken up.
        const char* text = kind == 'I' ? "\xF2" : kind == '/' ? "/" : "";
        f_.Next();  // its group is read past, never drawn
        const int32_t height = (5 * H) / 2;
        // The symbol's box is centred half the base's ascent above the baseline. With H 20 and A
        // 16, height is 50 and c 25, giving an ascent of 33 and a descent of 17.
        const int32_t c = height / 2;
        const YFormulaExtent ch = s_.SymbolText(kSymbolFace, kSymbolCharset, height, 2 * H / 3, text, 0, 0, false);
        if (draw_)
            s_.SymbolText(kSymbolFace, kSymbolCharset, height, 2 * H / 3, text, x, y + c - ch.descent / 2 - A / 2,
                          true);
        YFormulaExtent e;
        e.width = ch.width;
        e.ascent = c + A / 2;
        e.descent = c - A / 2;
        return e;
    }

    YFormulaExtent Brackets(int32_t x, int32_t y)
    {
        const Group group = f_.Next();
        const YFormulaExtent G = Measure(group);
        const int32_t gap = s_.Scaled(1);
        const int32_t h = G.ascent + G.descent;
        // The width follows the text's height and not h, so brackets round a tall group grow in
        // height alone.
        const int32_t w = 2 * s_.ScaledHeight() / 3;
        // A missing parameter is 0 and makes an empty string, so that side has no bracket.
        const char open[2] = {static_cast<char>(f_.Param(0)), 0};
        const char close[2] = {static_cast<char>(f_.Param(1)), 0};
        const YFormulaExtent o = s_.SymbolText(kSymbolFace, kSymbolCharset, h, w, open, 0, 0, false);
        const YFormulaExtent c = s_.SymbolText(kSymbolFace, kSymbolCharset, h, w, close, 0, 0, false);
        // Puts the bottom of the bracket's cell one gap above the group's bottom. One value serves
        // both sides, as both are set in the same face and size.
        const int32_t by = y + G.descent - o.descent - gap;
        if (draw_) {
            s_.SymbolText(kSymbolFace, kSymbolCharset, h, w, open, x, by, true);
            s_.SymbolText(kSymbolFace, kSymbolCharset, h, w, close, x + o.width + G.width, by, true);
        }
        Draw(group, x + o.width, y);
        YFormulaExtent e;
        e.width = o.width + G.width + c.width;
        e.ascent = G.ascent;
        e.descent = G.descent;
        return e;
    }

    YFormulaExtent Vector(int32_t x, int32_t y)
    {
        const Group group = f_.Next();
        const YFormulaExtent G = Measure(group);
        const int32_t a2 = s_.Scaled(2), a3 = s_.Scaled(3);
        const int32_t yl = y - G.ascent - a2;
        Draw(group, x, y);
        const uint8_t p0 = f_.Param(0), p1 = f_.Param(1);
        const int32_t right = x + G.width;
        // The two parameters choose the mark: "._" a dot, "-_" a line, "=_" two lines, "ar" and
        // "al" an arrow to the right or left. Other pairs draw no mark but still take up the room
        // above the group.
        if (p0 == '.' && p1 == '_') {
            const int32_t h = 2 * s_.ScaledHeight();
            const YFormulaExtent dot = s_.SymbolText(kSerifFace, kAnsiCharset, h, 0, ".", 0, 0, false);
            if (draw_)
                s_.SymbolText(kSerifFace, kAnsiCharset, h, 0, ".", x + (G.width - dot.width) / 2, y - G.ascent, true);
        } else if ((p0 == '-' || p0 == '=') && p1 == '_') {
            Line(x, yl, right, yl);
            if (p0 == '=')
                Line(x, yl - a3, right, yl - a3);
        } else if (p0 == 'a' && p1 == 'r') {
            Line(x, yl, right, yl);
            Line(right, yl, right - a3, yl - a3);
            Line(right, yl, right - a3, yl + a3);
        } else if (p0 == 'a' && p1 == 'l') {
            Line(x, yl, right, yl);
            Line(x, yl, x + a3, yl - a3);
            Line(x, yl, x + a3, yl + a3);
        }
        YFormulaExtent e;
        e.width = G.width;
        // The same for every mark: the gap a2, then a3 for an arrow head's upper half or the
        // second line, and one unit to spare.
        e.ascent = s_.Scaled(1) + a3 + G.ascent + a2;
        e.descent = G.descent;
        return e;
    }

    static int32_t Digits3(const FormulaReader& f, int32_t at)
    {
        // A byte that is no digit, or lies past the parameters, counts as 0: "012" gives 12 and
        // "1x3" gives 103. The result therefore stays within 0 to 999.
        int32_t v = 0;
        for (int32_t i = at; i < at + 3; ++i) {
            const uint8_t c = f.Param(i);
            v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        }
        return v;
    }

    bool Table(int32_t x, int32_t y, YFormulaExtent& e)
    {
        if (f_.ParamLength() < 6)
            return false;
        const int32_t rows = Digits3(f_, 0);
        const int32_t cols = Digits3(f_, 3);
        // Checked before the cell arrays are made, so a few bytes cannot ask for a huge table. The
        // product is at most 999 * 999 = 998001, which fits in 32 bits.
        if (rows * cols > kYwFormulaMaxCells)
            return false;
        // '_' stands for no delimiter: it is not drawn, though its measured width is still left
        // free.
        const uint8_t leftDelim = f_.Param(6) ? f_.Param(6) : '_';
        const uint8_t rightDelim = f_.Param(7) ? f_.Param(7) : '_';
        const int32_t s5 = s_.Scaled(5);
        const int32_t A = base_.ascent;

        std::vector<Group> cells(static_cast<size_t>(rows * cols));
        std::vector<YFormulaExtent> sizes(cells.size());
        std::vector<int32_t> colWidth(static_cast<size_t>(cols), 0);
        std::vector<int32_t> rowAscent(static_cast<size_t>(rows), 0), rowDescent(static_cast<size_t>(rows), 0);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                const size_t i = static_cast<size_t>(r * cols + c);
                // The groups are kept because the reader only moves forwards, and drawing has to
                // wait until all columns and rows are measured.
                cells[i] = f_.Next();  // missing cells stay empty
                sizes[i] = Measure(cells[i], true);
                colWidth[c] = std::max(colWidth[c], sizes[i].width);
                rowAscent[r] = std::max(rowAscent[r], sizes[i].ascent);
                rowDescent[r] = std::max(rowDescent[r], sizes[i].descent);
            }
        // One space above the first row and one after each row. Two rows of ascent 12 and descent
        // 4 with s5 at 5 give 5 + 2 * 21 = 47.
        int32_t T = s5, tableWidth = 0;
        for (int32_t r = 0; r < rows; ++r)
            T += rowAscent[r] + s5 + rowDescent[r];
        for (int32_t c = 0; c < cols; ++c)
            tableWidth += colWidth[c] + s5;
        // Centres the table half the base's ascent above the baseline, as BigSymbol does. With T
        // 47 and A 12, the ascent is 23 + 6 = 29 and the descent 23 - 6 = 17.
        e.ascent = T / 2 + A / 2;
        e.descent = T / 2 - A / 2;

        const int32_t dw = 2 * s_.ScaledHeight() / 3;
        const char leftText[2] = {static_cast<char>(leftDelim), 0};
        const char rightText[2] = {static_cast<char>(rightDelim), 0};
        const YFormulaExtent L = s_.SymbolText(kSymbolFace, kSymbolCharset, T, dw, leftText, 0, 0, false);
        const YFormulaExtent R = s_.SymbolText(kSymbolFace, kSymbolCharset, T, dw, rightText, 0, 0, false);
        const int32_t dy = y - L.descent + T / 2 - A / 2;
        const int32_t left = x + L.width + 1 + s5;
        if (draw_) {
            if (leftDelim != '_')
                s_.SymbolText(kSymbolFace, kSymbolCharset, T, dw, leftText, x, dy, true);
            // Starts one space below the table's top; each row adds its ascent before drawing,
            // then its descent and a space. Cells of one row so share a baseline whatever their
            // own heights.
            int32_t baseline = y - (T / 2 + A / 2) + s5;
            for (int32_t r = 0; r < rows; ++r) {
                baseline += rowAscent[r];
                int32_t cx = left;
                for (int32_t c = 0; c < cols; ++c) {
                    const size_t i = static_cast<size_t>(r * cols + c);
                    // Aligns the cell to the right edge of its column: a text 12 wide in a column
                    // of 20 starts 8 in. The reset matches the one used for measuring.
                    Draw(cells[i], cx + colWidth[c] - sizes[i].width, baseline, true);
                    cx += colWidth[c] + s5;
                }
                baseline += rowDescent[r] + s5;
            }
            if (rightDelim != '_')
                s_.SymbolText(kSymbolFace, kSymbolCharset, T, dw, rightText, left + tableWidth, dy, true);
        }
        e.width = L.width + 1 + tableWidth + R.width + s_.Scaled(3);
        return true;
    }

    YFormulaSurface& s_;
    FormulaReader& f_;
    YFormulaExtent base_;
    bool draw_;
    int depth_;
};

}  // namespace

YFormulaExtent YwLayoutFormulaOn(YFormulaSurface& surface, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                 const YFormulaExtent& base, bool draw, bool frame, int depth)
{
    YFormulaExtent e;
    if (!text || length < 1)
        return e;
    FormulaReader reader(text, length);
    // Group texts are passed on with depth + 1, so this is where formulas nested in groups stop
    // going deeper. The text is then set at x itself, without the margins.
    if (depth >= kYwFormulaMaxDepth)
        return surface.PlainText(text, length, x, y, draw);
    const int32_t margin = surface.Scaled(2);
    Layout layout(surface, reader, base, draw, depth);
    // An unknown command gives an empty extent, without even the margins, so it takes no room in
    // the line.
    if (!layout.Run(x + margin, y, e)) {
        if (reader.Is("TBL"))  // a table too large or without its sizes
            return surface.PlainText(text, length, x, y, draw);
        return YFormulaExtent{};
    }
    // The content was laid out one margin in from x, so both margins are added here and the frame
    // encloses them.
    e.width += 2 * margin;
    if (draw && frame)
        surface.Frame(x, y - e.ascent, e.width, e.ascent + e.descent);
    return e;
}

// ---------------------------------------------------------------- On a DC

namespace {

// The formula surface of a DC: group texts through the text renderer in a copy of the
// style, operator texts in fonts made for them and released at once.
class DCSurface : public YFormulaSurface {
public:
    DCSurface(YDC& dc, const YTextStyle& style, YFont* textFont) : dc_(dc), style_(style), textFont_(textFont) {}

    YFormulaExtent GroupText(const uint8_t* text, int32_t n, uint8_t tag, int32_t x, int32_t y, bool draw, bool reset,
                             int depth) override
    {
        // Each group works on a fresh copy, so a change of style inside one group does not reach
        // the next. The renderer leaves the measured size in that copy's extent.
        YTextStyle part(style_);
        if (reset)
            part.Reset();
        YwDrawRichTextBytes(dc_, x, y, text, n, tag, part, draw, depth);
        return YFormulaExtent{part.extent.width, part.extent.ascent, part.extent.descent};
    }

    YFormulaExtent SymbolText(const char* face, uint8_t charset, int32_t height, int32_t width, const char* text,
                              int32_t x, int32_t y, bool draw) override
    {
        // The font has to stay selected through the measuring and the drawing, and is released
        // only after both. Metrics are read for an empty text too, so it has a height but no
        // width. If a GDI call fails, its values stay 0.
        YLogFont lf;
        lf.Set(YStr(face), height, charset);
        lf.SetSize(height, width);
        YFont font(lf);
        dc_.SelectObject(&font);
        YFormulaExtent e;
        TEXTMETRICA tm{};
        if (GetTextMetricsA(dc_.GetHDC(), &tm)) {
            e.ascent = tm.tmAscent;
            e.descent = tm.tmDescent;
        }
        const int n = static_cast<int>(std::strlen(text));
        SIZE size{};
        if (n > 0 && GetTextExtentPoint32A(dc_.GetHDC(), text, n, &size))
            e.width = size.cx;
        // TextOutA is called on the raw handle, so the position is converted to device units here;
        // the byte form is used because the text holds codes in the face's charset.
        if (draw && n > 0)
            TextOutA(dc_.GetHDC(), dc_.ToDeviceX(x), dc_.ToDeviceY(y), text, n);
        font.Release();
        return e;
    }

    YFormulaExtent PlainText(const uint8_t* text, int32_t n, int32_t x, int32_t y, bool draw) override
    {
        // Without a text font, as when called from YwLayoutFormula, a formula that falls back to
        // plain text draws nothing and measures as zero.
        if (!textFont_)
            return YFormulaExtent{};
        return YwDrawFormulaAsText(dc_, *textFont_, x, y, text, n, draw);
    }

    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
    {
        YPen pen(RGB(0, 0, 0), 1);
        dc_.SelectObject(&pen);
        dc_.DrawLine(x1, y1, x2, y2);
        pen.Release();
    }

    void Frame(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        YPen pen(RGB(192, 192, 192), 1);
        dc_.SelectObject(&pen);
        // The corners are inclusive: a frame 10 wide at x 5 runs from 5 to 14.
        dc_.DrawRectOutline(x, y, x + width - 1, y + height - 1);
        pen.Release();
    }

    void GetScale(int32_t& numerator, int32_t& denominator) const override
    {
        numerator = style_.scaleNumerator;
        denominator = style_.scaleDenominator;
    }
    void SetScale(int32_t numerator, int32_t denominator) override { style_.SetScale(numerator, denominator); }
    int32_t Scaled(int32_t v) const override { return style_.Scale(v); }
    int32_t ScaledHeight() const override { return style_.GetScaledHeight(); }

private:
    YDC& dc_;
    // A copy, so the scale changes made during layout do not reach the caller's style.
    YTextStyle style_;
    YFont* textFont_;  // borrowed
};

}  // namespace

YFormulaExtent YwLayoutFormulaInText(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                     const YTextStyle& style, const YFormulaExtent& base, bool draw, int depth,
                                     YFont* textFont)
{
    DCSurface surface(dc, style, textFont);
    return YwLayoutFormulaOn(surface, x, y, text, length, base, draw, false, depth);
}

bool YwLayoutFormula(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length, YTextStyle& style, bool draw,
                     bool frame)
{
    // Taken first, because the style's extent is overwritten with the formula's own below. On
    // entry it must hold the ascent and descent of the text that the formula stands beside.
    const YFormulaExtent base{0, style.extent.ascent, style.extent.descent};
    DCSurface surface(dc, style, nullptr);
    const YFormulaExtent e = YwLayoutFormulaOn(surface, x, y, text, length, base, draw, frame, 0);
    style.SetExtent(x, y, e.width, style.extent.externalLeading, e.ascent, e.descent);
    // False when the formula measures as nothing, such as an unknown command. The style's extent
    // has been replaced by then in either case.
    return e.width > 0 || e.ascent > 0 || e.descent > 0;
}

YFormulaExtent YwDrawFormulaAsText(YDC& dc, YFont& font, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                   bool draw)
{
    std::vector<char> chars;
    // Bytes below 32, the group marks among them, are dropped, and what is left is set as one run.
    // With a null text or no such bytes, the font's ascent and descent still come back, with a
    // width of 0.
    for (int32_t i = 0; text && i < length; ++i)
        if (text[i] >= 32)
            chars.push_back(static_cast<char>(text[i]));
    dc.SelectObject(&font);
    YFormulaExtent e;
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc.GetHDC(), &tm)) {
        e.ascent = tm.tmAscent;
        e.descent = tm.tmDescent;
    }
    const int n = static_cast<int>(chars.size());
    SIZE size{};
    if (n > 0 && GetTextExtentPoint32A(dc.GetHDC(), chars.data(), n, &size))
        e.width = size.cx;
    if (draw && n > 0)
        TextOutA(dc.GetHDC(), dc.ToDeviceX(x), dc.ToDeviceY(y), chars.data(), n);
    return e;
}
