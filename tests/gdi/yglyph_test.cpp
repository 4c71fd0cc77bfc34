/*
 * Tests the glyph drawing at two levels. First, YwEmitGlyph sends its shapes to a recording sink,
 * and the resulting list of text calls is compared with one that a small expression parser
 * computes from a table of formulas. Then YwDrawGlyph paints on a test canvas, where pixels,
 * bounds and the DC's selected objects are checked. The table and the parser repeat the grid
 * arithmetic independently of the drawing code, so a change to a glyph's geometry has to be made
 * in both places.
 */
#include "gdi/yglyph.h"

#include <gtest/gtest.h>

#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes every call as text, so a whole glyph compares as one list.
class RecordingSink : public YGlyphSink {
public:
    // Kept in call order, because the comparison covers the drawing order as well as the shapes.
    std::vector<std::string> calls;

    void Begin(bool outlined, int32_t penWidth) override
    {
        // The mode and the pen width become the first entry, such as "outline(4)" or "fill(1)", so
        // a glyph with the right shapes but the wrong mode still fails.
        calls.push_back((outlined ? "outline(" : "fill(") + std::to_string(penWidth) + ")");
    }
    void Rect(int32_t l, int32_t t, int32_t r, int32_t b) override { Add("rect", {l, t, r, b}); }
    void Polygon(const YPoint* p, int32_t n) override
    {
        // Points are flattened to x, y pairs, so a triangle yields six numbers and a quad eight,
        // in the order in which the points were passed.
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) {
            v.push_back(p[i].x);
            v.push_back(p[i].y);
        }
        // Three and four points get the short names used in the table; another count shows up as
        // "polygon", which no table row contains.
        Add(n == 3 ? "tri" : n == 4 ? "quad" : "polygon", v);
    }
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override { Add("ellipse", {l, t, r, b}); }
    void Box(int32_t l, int32_t t, int32_t r, int32_t b) override { Add("box", {l, t, r, b}); }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Add("line", {x1, y1, x2, y2}); }

    // The single place where a call is formatted. Notation uses it too, so expected and actual
    // text can differ only in name or numbers, not in spacing: a bar reads "rect(1,15,32,19)".
    void Add(const std::string& name, const std::vector<int32_t>& v)
    {
        std::string s = name + "(";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? "," : "") + std::to_string(v[i]);
        calls.push_back(s + ")");
    }
};

// Evaluates the glyph notation of the table below ("rect(L, cy - uy, R, cy + 2uy)") with the
// grid of one rectangle: + - * / with C's integer division, "2sx" meaning 2 * sx.
class Notation {
public:
    // Must hold each name used in the text before Calls runs, since the formulas are evaluated
    // while they are being read.
    std::map<std::string, int32_t> vars;

    // Reads shapes separated by semicolons and returns one formatted call for each. Sum, Product
    // and Factor form a recursive descent parser, one method per precedence level, which computes
    // values directly and builds no tree. Empty text gives an empty list.
    std::vector<std::string> Calls(const std::string& text)
    {
        text_ = text;
        pos_ = 0;
        std::vector<std::string> out;
        for (;;) {
            Skip();
            if (pos_ >= text_.size())
                return out;
            std::string name = Word();
            Expect('(');
            std::vector<int32_t> args;
            for (;;) {
                // Sum stops at the first character it cannot use, which in a well-formed row is
                // the comma or the closing bracket tested next.
                args.push_back(Sum());
                Skip();
                if (text_[pos_] == ')')
                    break;
                Expect(',');
            }
            Expect(')');
            Skip();
            // The semicolon separates shapes and does not end them, so the last shape has none.
            if (pos_ < text_.size())
                Expect(';');
            // A throwaway sink serves purely as a formatter, which keeps the text identical to
            // what a recorded glyph produces.
            RecordingSink fmt;
            fmt.Add(name, args);
            out.push_back(fmt.calls.back());
        }
    }

private:
    std::string text_;
    // The read position shared by the parsing methods: each one leaves it just behind what it
    // consumed, and Calls sets it back to 0 for a new text.
    size_t pos_ = 0;

    void Skip()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    // ADD_FAILURE records the problem without leaving the function, so the message names the
    // position in the row while the test carries on.
    void Expect(char c)
    {
        Skip();
        if (pos_ >= text_.size() || text_[pos_] != c)
            ADD_FAILURE() << "expected '" << c << "' at " << pos_ << " of " << text_;
        ++pos_;
    }
    // Takes letters only, so a name ends at a digit, an operator or a bracket. The cast to
    // unsigned char is needed because isalpha is undefined for negative values.
    std::string Word()
    {
        Skip();
        size_t start = pos_;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // Looks up with find and not with operator[], which would quietly add a misspelt name with the
    // value 0 and hide the mistake in the table.
    int32_t Var(const std::string& name)
    {
        auto it = vars.find(name);
        if (it == vars.end()) {
            ADD_FAILURE() << "unknown name " << name << " in " << text_;
            return 0;
        }
        return it->second;
    }
    // Reads a name, a number, or a number with a name directly attached. With sx = 4, "2sx" gives
    // 8. There are no brackets or leading signs in the notation, so a factor cannot start with
    // either.
    int32_t Factor()
    {
        Skip();
        if (std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            int32_t v = 0;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                v = v * 10 + (text_[pos_++] - '0');
            // No spaces are skipped here: only a name that touches the number multiplies it. The
            // product is formed inside the factor, so it binds tighter than a division that
            // follows.
            if (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
                v *= Var(Word());
            return v;
        }
        return Var(Word());
    }
    // Works from left to right and truncates at each division, which matters for odd sizes: w/4
    // with w = 41 is 10.
    int32_t Product()
    {
        int32_t v = Factor();
        for (;;) {
            Skip();
            // At the end of the text this reads the string's terminating null character, which
            // matches no operator and so ends the loop.
            if (text_[pos_] == '*') {
                ++pos_;
                v *= Factor();
            } else if (text_[pos_] == '/') {
                ++pos_;
                v /= Factor();
            } else {
                return v;
            }
        }
    }
    // Takes whole products as terms, so divisions are truncated before they are added. With cx =
    // 17, w = 32 and ux = 2, "cx - w/5 - ux" is 17 - 6 - 2 = 9.
    int32_t Sum()
    {
        int32_t v = Product();
        for (;;) {
            Skip();
            if (text_[pos_] == '+') {
                ++pos_;
                v += Product();
            } else if (text_[pos_] == '-') {
                ++pos_;
                v -= Product();
            } else {
                return v;
            }
        }
    }
};

// Each glyph's shapes in drawing order. Names: L T R B the rectangle shrunk by one pixel (the
// diamonds 7 and 8 keep it whole), w h its size, cx = L + w/2, cy = T + h/2, ux = w/size,
// uy = h/size, sx = max(2ux, 1), sy = max(2uy, 1), a = max(4ux, 1), b = max(4uy, 1),
// dx = max(4ux, 2), dy = max(4uy, 2), and d = dx for glyph 88, dy for glyph 89.
const struct {
    // Added to YW_GLYPH_CODE_BASE, this gives the character code passed to the drawing functions.
    int32_t n;
    // In a rectangle from 0 to 33 with 16 steps, L is 1, R is 32, cy is 17 and uy is 2, so glyph 1
    // becomes rect(1,15,32,19).
    const char* shapes;
} kGlyphs[] = {
        {1, "rect(L, cy - uy, R, cy + uy)"},
        {2, "rect(cx - ux, T, cx + ux, B)"},
        {3, "rect(L, cy - uy, R, cy + uy); rect(cx - ux, T, cx + ux, B)"},
        {4, "rect(L, T, R, B)"},
        {5, "rect(L, T, R, T + sx); rect(L, T, L + sx, B); rect(R - sx, T, R, B); rect(L, B - sy, R, B)"},
        {6, "rect(L, T, R, T + sx); rect(L, T, L + sx, B); rect(L, B - sy, R, B); rect(L, cy - uy, R, cy + uy)"},
        {7, "quad(cx, T, L, cy, cx, B, R, cy)"},
        {8, "quad(cx, T, L, cy, L + sx, cy, cx, T + sy); quad(L, cy, cx, B, cx, B - sy, L + sx, cy); quad(cx, B, R, cy, R - sx, cy, cx, B - sy); quad(cx, T, R, cy, R - sx, cy, cx, T + sy)"},
        {9, "quad(L, T + uy, L + ux, T, R, B - uy, R - ux, B); quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B)"},
        {10, "rect(L, cy - uy, R, cy + uy); rect(cx - ux, T, cx + ux, B); quad(L, T + uy, L + ux, T, R, B - uy, R - ux, B); quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B)"},
        {11, "rect(L, cy - h/5 - uy, R, cy + uy - h/5); rect(L, cy + h/5 - uy, R, cy + h/5 + uy); rect(cx - w/5 - ux, T, cx + ux - w/5, B); rect(cx + w/5 - ux, T, cx + w/5 + ux, B)"},
        {12, "ellipse(cx - a, cy - b, cx + a, cy + b)"},
        {13, "ellipse(L, T, R, B)"},
        {14, "rect(L, cy - h/5 - uy, R, cy + uy - h/5); rect(L, cy + h/5 - uy, R, cy + h/5 + uy)"},
        {15, "rect(cx - w/5 - ux, T, cx + ux - w/5, B); rect(cx + w/5 - ux, T, cx + w/5 + ux, B)"},
        {16, "quad(cx, B, L, T, L + sx, T, cx, B - sy - uy); quad(cx, B, R, T, R - sx, T, cx, B - sy - uy)"},
        {17, "quad(cx, T, L, B, L + sx, B, cx, T + sy + uy); quad(cx, T, R, B, R - sx, B, cx, T + sy + uy)"},
        {18, "quad(L, cy, R, T, R, T + sy, L + sx + ux, cy); quad(L, cy, R, B, R, B - sy, L + sx + ux, cy)"},
        {19, "quad(R, cy, L, T, L, T + sy, R - sx - ux, cy); quad(R, cy, L, B, L, B - sy, R - sx - ux, cy)"},
        {20, "rect(L, T, L + sx, B); rect(L, B - sy, R, B); rect(R - sx, T, R, B)"},
        {21, "rect(L, T, L + sx, B); rect(L, T, R, T + sy); rect(R - sx, T, R, B)"},
        {22, "rect(L, T, L + sx, B); rect(L, B - sy, R, B); rect(L, T, R, T + sy)"},
        {23, "rect(L, B - sy, R, B); rect(R - sx, T, R, B); rect(L, T, R, T + sy)"},
        {24, "quad(R - 2sx, T, L + sx, B, L + 2sx, B, R - sx, T)"},
        {25, "quad(R - w/4 - 2sx, T, L - w/4 + sx, B, L - w/4 + 2sx, B, R - w/4 - sx, T); quad(R + w/4 - 2sx, T, L + w/4 + sx, B, L + w/4 + 2sx, B, R + w/4 - sx, T)"},
        {26, "rect(L, B - uy, R, B); rect(L, T, R, T + uy); quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B)"},
        {27, "rect(L, T, L + ux, B); rect(R - ux, T, R, B); quad(L + ux, T, R, B - uy, R - ux, B, L, T + uy)"},
        {28, "quad(cx, T, L, B, L + sx, B, cx, T + sy); quad(cx, T, R, B, R - sx, B, cx, T + sy); rect(cx - w/4, cy + uy, cx + w/4, cy + 2uy)"},
        {29, "rect(L, T, R, T + sx); rect(L, T, L + sx, B); rect(L, cy - uy, R - sy, cy + uy)"},
        {30, "rect(cx - ux, T, cx + ux, B); rect(L, T, R, T + sx)"},
        {31, "rect(cx - ux, T, cx + ux, B); rect(L, B - sy, R, B)"},
        {32, "rect(L, cy - uy, R, cy + uy); rect(R - sx, T, R, B)"},
        {33, "rect(L, cy - uy, R, cy + uy); rect(L, T, L + sx, B)"},
        {34, "tri(L, T, cx, B, R, T)"},
        {35, "tri(L, B, cx, T, R, B)"},
        {36, "tri(L, cy, R, T, R, B)"},
        {37, "tri(R, cy, L, T, L, B)"},
        {38, "quad(L, T, R, T, R - sx, T + sy, L + sx, T + sy); quad(cx, B, L, T, L + sx, T, cx, B - sy - uy); quad(cx, B, R, T, R - sx, T, cx, B - sy - uy)"},
        {39, "quad(L, B, R, B, R - sx, B - sy, L + sx, B - sy); quad(cx, T, L, B, L + sx, B, cx, T + sy + uy); quad(cx, T, R, B, R - sx, B, cx, T + sy + uy)"},
        {40, "quad(R, T, R, B, R - sx, B - sy, R - sx, T + sy); quad(L, cy, R, T, R, T + sy, L + sx + ux, cy); quad(L, cy, R, B, R, B - sy, L + sx + ux, cy)"},
        {41, "quad(L, T, L, B, L + sx, B - sy, L + sx, T + sy); quad(R, cy, L, T, L, T + sy, R - sx - ux, cy); quad(R, cy, L, B, L, B - sy, R - sx - ux, cy)"},
        {42, "tri(L, T, R, T, L, B)"},
        {43, "tri(L, T, L, B, R, B)"},
        {44, "tri(R, T, R, B, L, B)"},
        {45, "tri(L, T, R, T, R, B)"},
        {46, "quad(L, T, R, T, R - sx, T + uy, L, T + uy); quad(L, T, L, B, L + ux, B - sy, L + ux, T); quad(R, T, L, B, L, B - sy, R - sx, T)"},
        {47, "quad(L, T, L, B, L + ux, B, L + ux, T + sy); quad(L, B, R, B, R - sx, B - uy, L, B - uy); quad(L, T, R, B, R - sx, B, L, T + sy)"},
        {48, "quad(R, T, R, B, R - ux, B, R - ux, T + sy); quad(L, B, R, B, R, B - uy, L + sx, B - uy); quad(R, T, L, B, L + sx, B, R, T + sy)"},
        {49, "quad(L, T, R, T, R, T + uy, L + sx, T + uy); quad(R, T, R, B, R - ux, B - sy, R - ux, T); quad(L, T, R, B, R, B - sy, L + sx, T)"},
        {50, "rect(L, T, R, T + sx); rect(L, T, L + sx, B)"},
        {51, "rect(L, T, L + sx, B); rect(L, B - sy, R, B)"},
        {52, "rect(L, T, R, T + sx); rect(R - sx, T, R, B)"},
        {53, "rect(R - sx, T, R, B); rect(L, B - sy, R, B)"},
        {54, "rect(L, T, R, T + sx); rect(L, T, L + sx, B); quad(L, T + uy, R - ux, B, R, B - uy, L + ux, T)"},
        {55, "rect(L, T, L + sx, B); rect(L, B - sy, R, B); quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B)"},
        {56, "rect(L, T, R, T + sx); rect(R - sx, T, R, B); quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B)"},
        {57, "rect(R - sx, T, R, B); rect(L, B - sy, R, B); quad(L, T + uy, R - ux, B, R, B - uy, L + ux, T)"},
        {58, "quad(L, cy, cx, B, cx, B - sy, L + sx, cy); quad(R, cy, cx, B, cx, B - sy, R - sx, cy); rect(cx - ux, T, cx + ux, B - uy)"},
        {59, "quad(L, cy, cx, T, cx, T + sy, L + sx, cy); quad(R, cy, cx, T, cx, T + sy, R - sx, cy); rect(cx - ux, T + uy, cx + ux, B)"},
        {60, "quad(cx, T, L, cy, L + sx, cy, cx, T + sy); quad(cx, B, L, cy, L + sx, cy, cx, B - sy); rect(L + ux, cy - uy, R, cy + uy)"},
        {61, "quad(cx, T, R, cy, R - sx, cy, cx, T + sy); quad(cx, B, R, cy, R - sx, cy, cx, B - sy); rect(L, cy - uy, R - ux, cy + uy)"},
        {62, "tri(L, cy, cx, B, R, cy); rect(cx - sx, T, cx + sx, cy)"},
        {63, "tri(L, cy, cx, T, R, cy); rect(cx - sx, cy, cx + sx, B)"},
        {64, "tri(cx, T, L, cy, cx, B); rect(cx, cy - sy, R, cy + sy)"},
        {65, "tri(cx, T, R, cy, cx, B); rect(L, cy - sy, cx, cy + sy)"},
        {66, "rect(L, cy - uy, R, cy + uy); rect(cx - ux, T, cx + ux, B); rect(L, T, R, T + sx); rect(L, T, L + sx, B); rect(R - sx, T, R, B); rect(L, B - sy, R, B)"},
        {67, "rect(L, cy - uy, R, cy + uy); rect(L, T, R, T + sx); rect(L, T, L + sx, B); rect(R - sx, T, R, B); rect(L, B - sy, R, B)"},
        {68, "rect(L, cy - uy, R, cy + uy); rect(L, T, L + sx, B); rect(R - sx, T, R, B)"},
        {69, "rect(cx - ux, T, cx + ux, B); rect(L, T, R, T + sx); rect(L, B - sy, R, B)"},
        {70, "rect(L, T, L + sx, B); quad(R - ux, T, L, cy, L + sx, cy, R, T + uy); quad(R - ux, B, L, cy, L + sx, cy, R, B - uy)"},
        {71, "quad(L, T, cx - w/4 - ux, B, cx - w/4 + ux, B, L + sx, T); quad(cx - w/4 - ux, B, cx - ux, T, cx + ux, T, cx - w/4 + ux, B); quad(cx - ux, T, cx + w/4 - ux, B, cx + w/4 + ux, B, cx + ux, T); quad(R - sx, T, cx + w/4 - ux, B, cx + w/4 + ux, B, R, T)"},
        {72, "quad(L, T, cx - ux, cy, cx + ux, cy, L + sx, T); quad(R, T, cx + ux, cy, cx - ux, cy, R - sx, T); rect(cx - ux, cy, cx + ux, B)"},
        {73, "ellipse(cx - w/4, T, cx + w/4, B)"},
        {74, "ellipse(cx - w/5, T, cx + w/5, cy - uy); ellipse(cx - w/5, cy + uy, cx + w/5, B)"},
        {75, "quad(R - 2sx, T, L + sx, B, L + 2sx, B, R - sx, T); ellipse(cx - w/4, cy - w/4, cx + w/4, cy + w/4)"},
        {76, "ellipse(L, T, R, B)"},
        {77, "ellipse(L, T, R, B); ellipse(L + w/4, T + w/4, R - w/4, B - w/4)"},
        {78, "quad(R - 2sx, T, L + sx, B, L + 2sx, B, R - sx, T); ellipse(cx - w/2, cy - w/2, cx + w/2, cy + w/2)"},
        {79, "quad(L, T + 2, L + 2, T, R, B - 2, R - 2, B); quad(L, B - 2, R - 2, T, R, T + 2, L + 2, B)"},
        {80, "ellipse(L, T, R, B); ellipse(L + 1, T, R - 1, B); ellipse(L, T + 1, R, B - 1); ellipse(L + 1, T + 1, R - 1, B - 1); ellipse(L + 2, T + 2, R - 2, B - 2)"},
        {81, "box(L, T, R, B)"},
        {82, "box(L, T, R, B); line(L, T, R, B)"},
        {83, "box(L, T, R, B); line(L, B, R, T)"},
        {84, "box(L, T, R, B); line(L, T, R, B); line(L, B, R, T)"},
        {85, "box(L, T, R, B); box(L + 2ux, T + 2uy, R - 2ux, B - 2uy)"},
        {86, "quad(L + sx, T, R - 2sx, B, R - sx, B, L + 2sx, T)"},
        {87, "quad(L - w/4 + sx, T, R - w/4 - 2sx, B, R - w/4 - sx, B, L - w/4 + 2sx, T); quad(L + w/4 + sx, T, R + w/4 - 2sx, B, R + w/4 - sx, B, L + w/4 + 2sx, T)"},
        {88, "ellipse(cx - sx - d, cy - sy, cx + sx - d, cy + sy); ellipse(cx - sx + d, cy - sy, cx + sx + d, cy + sy)"},
        {89, "ellipse(cx - sx, cy - sy - d, cx + sx, cy + sy - d); ellipse(cx - sx, cy - sy + d, cx + sx, cy + sy + d)"},
        {90, "ellipse(cx - sx, cy - sy - dy, cx + sx, cy + sy - dy); ellipse(cx - sx - dx, cy - sy + dy, cx + sx - dx, cy + sy + dy); ellipse(cx - sx + dx, cy - sy + dy, cx + sx + dx, cy + sy + dy)"},
        {91, "ellipse(cx - sx - dx, cy - sy - dy, cx + sx - dx, cy + sy - dy); ellipse(cx - sx + dx, cy - sy - dy, cx + sx + dx, cy + sy - dy); ellipse(cx - sx, cy - sy + dy, cx + sx, cy + sy + dy)"},
};
// Compares only the number of rows, so a new glyph needs a row here, but a repeated or skipped
// number would not stop the build.
static_assert(sizeof(kGlyphs) / sizeof(kGlyphs[0]) == YW_GLYPH_COUNT, "one row per glyph");

// Sets up the grid for one rectangle and evaluates the row's formulas with it. The assignments
// build on one another, from edges to sizes, centre, units and strokes, so their order matters.
// The size must already be positive, as the units are divided by it.
std::vector<std::string> ExpectedCalls(int32_t n, int32_t l, int32_t t, int32_t r, int32_t b, int32_t size,
                                       const char* shapes)
{
    const int32_t inset = (n == 7 || n == 8) ? 0 : 1;
    Notation e;
    auto& v = e.vars;
    v["L"] = l + inset;
    v["T"] = t + inset;
    v["R"] = r - inset;
    v["B"] = b - inset;
    // R and B are the last coordinates inside the shape, hence the + 1: from 1 to 32 is 32 pixels,
    // not 31.
    v["w"] = v["R"] - v["L"] + 1;
    v["h"] = v["B"] - v["T"] + 1;
    // Halving rounds down, so an even width puts the centre right of the middle: 1 + 32/2 = 17,
    // with 16 columns to its left and 15 to its right.
    v["cx"] = v["L"] + v["w"] / 2;
    v["cy"] = v["T"] + v["h"] / 2;
    // The division truncates, so a rectangle with fewer pixels than steps has a unit of 0; the
    // minimums below exist for that case.
    v["ux"] = v["w"] / size;
    v["uy"] = v["h"] / size;
    v["sx"] = std::max(2 * v["ux"], 1);
    v["sy"] = std::max(2 * v["uy"], 1);
    v["a"] = std::max(4 * v["ux"], 1);
    v["b"] = std::max(4 * v["uy"], 1);
    // The floor is 2 here, not 1, to keep small dots apart. With sx = 1 the two dots of glyph 88
    // span cx - 3 to cx - 1 and cx + 1 to cx + 3.
    v["dx"] = std::max(4 * v["ux"], 2);
    v["dy"] = std::max(4 * v["uy"], 2);
    v["d"] = n == 89 ? v["dy"] : v["dx"];
    // These four are rings drawn with a pen of width sx. The remaining glyphs expect "fill(1)",
    // including those made of boxes and lines.
    const bool outlined = n == 76 || n == 77 || n == 78 || n == 80;
    std::vector<std::string> calls{outlined ? "outline(" + std::to_string(v["sx"]) + ")" : "fill(1)"};
    for (const std::string& c : e.Calls(shapes))
        calls.push_back(c);
    return calls;
}

// Runs the real emitter into a recorder and returns its calls. The optional drawn flag receives
// the emitter's own result, so a test can check that result and the empty list separately.
std::vector<std::string> Emit(uint16_t code, int32_t l, int32_t t, int32_t r, int32_t b, int32_t size,
                              bool* drawn = nullptr)
{
    RecordingSink sink;
    bool ok = YwEmitGlyph(sink, l, t, r, b, code, size);
    if (drawn)
        *drawn = ok;
    return sink.calls;
}

}  // namespace

// Every glyph at two grids: the default 16 steps in a square (units 2, strokes 4), and 6 steps
// in an odd-sized, offset rectangle whose x and y units differ (6 and 4).
TEST(YGlyph, EveryGlyphDrawsItsShapesAtTwoSizes)
{
    // The second grid gives w = 41 and h = 29, so the strokes are sx = 12 and sy = 8. In the
    // square grid both are 4, and a formula that mixes up the two axes would go unnoticed there.
    const struct {
        int32_t l, t, r, b, size;
    } grids[] = {{0, 0, 33, 33, 0}, {10, 20, 52, 50, 6}};
    for (const auto& g : grids) {
        for (const auto& glyph : kGlyphs) {
            SCOPED_TRACE("glyph " + std::to_string(glyph.n) + " grid size " + std::to_string(g.size));
            // Only the expected side replaces 0 by 16. Emit still receives the 0, which tests that
            // the emitter applies its own default.
            const int32_t size = g.size ? g.size : 16;
            EXPECT_EQ(Emit(uint16_t(YW_GLYPH_CODE_BASE + glyph.n), g.l, g.t, g.r, g.b, g.size),
                      ExpectedCalls(glyph.n, g.l, g.t, g.r, g.b, size, glyph.shapes));
        }
    }
}

TEST(YGlyph, CodesOutsideTheSetDrawNothing)
{
    // 0x2020 is one below the first glyph and 0x2021 + 91 = 0x207C one past the last. 0x2121 has
    // the same low byte as glyph 1, so a test of that byte alone would let it through.
    for (uint16_t code : {0x2020, 0x0041, 0x2021 + 91, 0x20FF, 0x2121, 0x0000, 0xFFFF}) {
        // Starts as true, so the false expected below has to come from the emitter.
        bool drawn = true;
        EXPECT_TRUE(Emit(code, 0, 0, 33, 33, 0, &drawn).empty()) << std::hex << code;
        EXPECT_FALSE(drawn);
    }
}

// A rectangle with no room after the shrink, an inverted one, or one beyond GDI's coordinate
// space draws nothing rather than shapes with negative sizes or overflowing sums.
TEST(YGlyph, DegenerateRectanglesDrawNothing)
{
    // In the first row the shrink leaves L = 1 and R = 0, a width of 0. The diamond in the fourth
    // row is not shrunk, yet 5 to 4 gives a width of 0 as well.
    const struct {
        uint16_t code;
        int32_t l, t, r, b;
    } cases[] = {
        {0x2021, 0, 0, 1, 10},            // two pixels wide: nothing left inside
        {0x2021, 0, 0, 10, 1},
        {0x2024, 33, 33, 0, 0},           // corners swapped
        {0x2027, 5, 5, 4, 9},             // a diamond keeps its rectangle, but this one is inverted
        {0x2024, 0, 0, INT32_MAX, 10},    // beyond GDI's coordinates
        {0x2024, INT32_MIN, 0, 10, 10},
    };
    for (const auto& c : cases) {
        bool drawn = true;
        EXPECT_TRUE(Emit(c.code, c.l, c.t, c.r, c.b, 0, &drawn).empty()) << c.l << "," << c.r;
        EXPECT_FALSE(drawn);
    }
    // The smallest rectangles that still hold something.
    EXPECT_EQ(Emit(0x2024, 0, 0, 2, 2, 0), (std::vector<std::string>{"fill(1)", "rect(1,1,1,1)"}));
    // The diamond keeps its rectangle, so even a single pixel counts: the width is 4 - 4 + 1 = 1,
    // the centre is 4 + 1/2 = 4, and the four corners coincide.
    EXPECT_EQ(Emit(0x2027, 4, 4, 4, 4, 0), (std::vector<std::string>{"fill(1)", "quad(4,4,4,4,4,4,4,4)"}));
}

// Units that round to zero still leave a visible mark: strokes and the small disc keep a
// minimum size, and a negative grid is read as the default one.
TEST(YGlyph, TinyRectanglesKeepMinimumStrokes)
{
    // The inner width is 8, so 8/16 gives a unit of 0. The disc's radius is raised to 1 around the
    // centre 1 + 8/2 = 5, which gives 4 to 6.
    EXPECT_EQ(Emit(0x202C, 0, 0, 9, 9, 16), (std::vector<std::string>{"fill(1)", "ellipse(4,4,6,6)"}));
    EXPECT_EQ(Emit(0x206C, 0, 0, 9, 9, 16), (std::vector<std::string>{"outline(1)", "ellipse(1,1,8,8)"}));
    EXPECT_EQ(Emit(0x2021, 0, 0, 33, 33, -3), Emit(0x2021, 0, 0, 33, 33, 16));
}

// ---- On a DC ----

namespace {

// Two clearly different colours, so that pixels can be counted by exact match.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 40);

using YGlyphDrawTest = YLiveObjectsTest;

// The member order matters: the DC wrapper borrows the canvas's handle, so the canvas must be
// constructed before it and destroyed after it.
struct GlyphCanvas {
    YTestCanvas canvas{40, 40, kPaper};
    YBorrowedDC dc{canvas.Hdc()};
    // The tests look for glyph pixels in this colour, as glyphs are drawn in the DC's text colour.
    GlyphCanvas() { dc.SetTextColor(kInk); }
};

}  // namespace

// Filled shapes are exact: the block fills the shrunk rectangle, the minus bar its rows.
TEST_F(YGlyphDrawTest, FilledGlyphsCoverTheirRectangles)
{
    GlyphCanvas block;
    YwDrawGlyph(block.dc, 0, 0, 9, 9, 0x2024, 0);
    // The right and bottom edges belong to the filled area, so columns and rows 1 to 8 give 8 * 8
    // = 64 pixels.
    EXPECT_EQ(block.canvas.Bounds(kInk), YRect(1, 1, 8, 8));
    EXPECT_EQ(block.canvas.Count(kInk), 64);

    GlyphCanvas minus;
    // An origin of (-3, -2) puts logical (0, 0) at device (3, 2). The bar from (1, 15) to (32, 19)
    // therefore lands at (4, 17) to (35, 21).
    minus.dc.SetOrigin(-3, -2);  // glyphs move with the DC's origin
    YwDrawGlyph(minus.dc, 0, 0, 33, 33, 0x2021, 0);
    EXPECT_EQ(minus.canvas.Bounds(kInk), YRect(4, 17, 35, 21));
    EXPECT_EQ(minus.canvas.Count(kInk), 32 * 5);

    GlyphCanvas none;
    // The codes just below and just above the glyph range must leave all 1600 pixels untouched.
    YwDrawGlyph(none.dc, 0, 0, 33, 33, 0x2020, 0);
    YwDrawGlyph(none.dc, 0, 0, 33, 33, 0x207C, 0);
    EXPECT_EQ(none.canvas.Count(kPaper), 40 * 40);
}

// The triangle points up from the bottom edge's full width and is symmetric about the
// centre column; the disc is filled where the ring of the same ellipse is hollow.
TEST_F(YGlyphDrawTest, TrianglesAndRingsHaveTheirShape)
{
    GlyphCanvas up;
    // A side of 32 leaves columns 1 to 31, an odd count, so column 16 is a true centre with 15
    // columns on either side.
    YwDrawGlyph(up.dc, 0, 0, 32, 32, 0x2020 + 35, 0);
    EXPECT_EQ(up.canvas.Bounds(kInk), YRect(1, 1, 31, 31));
    EXPECT_EQ(up.canvas.Pixel(16, 1), kInk);  // apex at the top centre
    EXPECT_EQ(up.canvas.Pixel(2, 2), kPaper);
    // Each row as wide on both sides of the centre column (up to a pixel of rounding),
    // and no narrower than the row above it.
    int32_t previous = 0;
    for (int32_t y = 1; y <= 31; ++y) {
        int32_t left = 0, right = 0;
        // Walks outwards from the centre column in both directions at once. Distance 16 reaches
        // columns 0 and 32, one beyond the triangle's corners and still on the canvas.
        for (int32_t d = 1; d <= 16; ++d) {
            left += up.canvas.Pixel(16 - d, y) == kInk;
            right += up.canvas.Pixel(16 + d, y) == kInk;
        }
        EXPECT_LE(std::abs(left - right), 1) << "row " << y;
        // Counts both sides together, so the one pixel of rounding tolerated between them does not
        // disturb the comparison with the row above.
        EXPECT_GE(left + right, previous) << "row " << y;
        previous = left + right;
    }

    GlyphCanvas disc, ring;
    // Both glyphs use the ellipse from 1 to 32, with its centre at 17; they differ only in being
    // filled or outlined.
    YwDrawGlyph(disc.dc, 0, 0, 33, 33, 0x2020 + 13, 0);
    YwDrawGlyph(ring.dc, 0, 0, 33, 33, 0x2020 + 76, 0);
    EXPECT_EQ(disc.canvas.Pixel(17, 17), kInk);
    EXPECT_EQ(ring.canvas.Pixel(17, 17), kPaper);
    EXPECT_EQ(ring.canvas.Pixel(1 + 1, 17), kInk);  // the ring is a stroke four pixels wide
    // The pen is centred on the ellipse's edge, so only about half of its four pixels lie inside:
    // column 2 is inked, while column 6 is already in the hollow.
    EXPECT_EQ(ring.canvas.Pixel(1 + 5, 17), kPaper);
    const YRect d = disc.canvas.Bounds(kInk);
    const YRect r = ring.canvas.Bounds(kInk);
    EXPECT_TRUE(d.left >= 1 && d.top >= 1 && d.right <= 32 && d.bottom <= 32);
    // The ring may reach two pixels further than the disc on each side, the outer half of its
    // stroke: 1 - 2 = -1 and 32 + 2 = 34.
    EXPECT_TRUE(r.left >= -1 && r.top >= -1 && r.right <= 34 && r.bottom <= 34);
}

// A glyph leaves the DC with the pen and brush it had, and deletes its own.
TEST_F(YGlyphDrawTest, GlyphsGiveTheDCItsObjectsBack)
{
    GlyphCanvas g;
    // Declared after the canvas and so destroyed before it: the DC still exists when the pen and
    // brush that are selected into it go away.
    YPen pen(RGB(1, 2, 3), 1);
    YBrush brush(RGB(4, 5, 6));
    g.dc.SelectObject(&pen);
    g.dc.SelectObject(&brush);
    // The glyphs run one after another on the same DC with no reselection in between, so each one
    // starts from what its predecessor left behind.
    for (int32_t n = 1; n <= YW_GLYPH_COUNT; ++n)
        YwDrawGlyph(g.dc, 0, 0, 20, 20, uint16_t(YW_GLYPH_CODE_BASE + n), 8);
    EXPECT_EQ(GetCurrentObject(g.canvas.Hdc(), OBJ_PEN), pen.GetHandle());
    EXPECT_EQ(GetCurrentObject(g.canvas.Hdc(), OBJ_BRUSH), brush.GetHandle());
    // The wrapper's own record must match too: a DC with the right handle but a stale or null pen
    // pointer would pass the handle checks above.
    EXPECT_EQ(g.dc.GetSelected(kYwGdiPen), &pen);
}
