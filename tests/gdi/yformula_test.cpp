#include "gdi/yformula.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ytext_fixture.h"

namespace {

// A surface with simple metrics that records what is drawn: a group text of n bytes is
// n x h/2 wide, 3h/4 above and h/4 below its baseline (h the scaled height, the style's
// height at 1/1 in a reset copy); an operator text is as wide as its characters x the
// character width (h/2 without one) with the font's height split the same way.
class FakeSurface : public YFormulaSurface {
public:
    static constexpr int32_t kHeight = 20;

    YFormulaExtent GroupText(const uint8_t* text, int32_t n, uint8_t tag, int32_t x, int32_t y, bool draw, bool reset,
                             int depth) override
    {
        const int32_t h = reset ? kHeight : ScaledHeight();
        if (draw)
            Log("G " + std::string(reinterpret_cast<const char*>(text), n) + " " + Pt(x, y) + " s" +
                std::to_string(num_) + "/" + std::to_string(den_) + (reset ? " reset" : ""));
        lastTag = tag;
        lastDepth = depth;
        return YFormulaExtent{n * (h / 2), 3 * h / 4, h / 4};
    }
    YFormulaExtent SymbolText(const char* face, uint8_t charset, int32_t height, int32_t width, const char* text,
                              int32_t x, int32_t y, bool draw) override
    {
        if (draw)
            Log("S " + std::string(face) + "/" + std::to_string(charset) + " " + Hex(text) + " h" +
                std::to_string(height) + " " + Pt(x, y));
        const int32_t n = static_cast<int32_t>(std::strlen(text));
        return YFormulaExtent{n * (width ? width : height / 2), 3 * height / 4, height - 3 * height / 4};
    }
    YFormulaExtent PlainText(const uint8_t*, int32_t n, int32_t x, int32_t y, bool draw) override
    {
        if (draw)
            Log("P " + std::to_string(n) + " " + Pt(x, y));
        return YFormulaExtent{n * 5, 8, 2};
    }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Log("L " + Pt(x1, y1) + "-" + Pt(x2, y2)); }
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("F " + Pt(x, y) + " " + Pt(w, h)); }
    void GetScale(int32_t& n, int32_t& d) const override
    {
        n = num_;
        d = den_;
    }
    void SetScale(int32_t n, int32_t d) override
    {
        num_ = n;
        den_ = d;
    }
    int32_t Scaled(int32_t v) const override { return den_ ? v * num_ / den_ : v; }
    int32_t ScaledHeight() const override { return Scaled(kHeight); }

    std::vector<std::string> calls;
    uint8_t lastTag = 0;
    int lastDepth = -1;

private:
    static std::string Pt(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Hex(const char* text)
    {
        std::string out;
        for (const char* p = text; *p; ++p) {
            char h[3];
            snprintf(h, sizeof h, "%02X", static_cast<uint8_t>(*p));
            out += h;
        }
        return out;
    }
    void Log(const std::string& s) { calls.push_back(s); }

    int32_t num_ = 1, den_ = 1;
};

// A formula as its run holds it: command and parameters, the switch to the groups' tag,
// then each group between 15 and 14.
std::string Formula(const std::string& head, const std::vector<std::string>& groups)
{
    std::string f = head + ytest::Sw(kYwTagBasic, kYwTagFormula);
    for (const std::string& g : groups)
        f += "\x0f" + g + "\x0e";
    return f;
}

const YFormulaExtent kBase{0, 15, 5};  // the text before the formula: A 15, D 5
constexpr int32_t kX = 100, kY = 50;
constexpr int32_t kM = 2;  // the margin at scale 1/1: scaled(2)

struct Laid {
    YFormulaExtent e;
    std::vector<std::string> calls;
};

Laid Lay(const std::string& f, bool draw, bool frame = false, int depth = 0)
{
    FakeSurface s;
    Laid r;
    r.e = YwLayoutFormulaOn(s, kX, kY, reinterpret_cast<const uint8_t*>(f.data()), static_cast<int32_t>(f.size()),
                            kBase, draw, frame, depth);
    r.calls = s.calls;
    int32_t n = 0, d = 0;
    s.GetScale(n, d);
    EXPECT_EQ(n, 1) << f;  // every command leaves the scale as it found it
    EXPECT_EQ(d, 1) << f;
    return r;
}

void ExpectExtent(const YFormulaExtent& e, int32_t w, int32_t a, int32_t d, const std::string& what)
{
    EXPECT_EQ(e.width, w) << what;
    EXPECT_EQ(e.ascent, a) << what;
    EXPECT_EQ(e.descent, d) << what;
}

TEST(FormulaLayout, ScriptsAtEightTenthsAroundTheBaseText)
{
    // At 8/10 the height is 16: a group of n bytes is 8n wide, 12 up, 4 down; gap 0.
    Laid sup = Lay(Formula("SUP", {"ab"}), true);
    ExpectExtent(sup.e, 16 + 2 * kM, 12 - 6 + 15, 5, "SUP");
    EXPECT_EQ(sup.calls, (std::vector<std::string>{"G ab 102,41 s8/10"}));  // y + 12/2 - 15

    Laid sub = Lay(Formula("SUB", {"abc"}), true);
    ExpectExtent(sub.e, 24 + 2 * kM, 15, 5 + 4, "SUB");
    EXPECT_EQ(sub.calls, (std::vector<std::string>{"G abc 102,55 s8/10"}));  // y + D

    Laid both = Lay(Formula("SSS", {"a", "xyz"}), true);
    ExpectExtent(both.e, 24 + 2 * kM, 12 - 6 + 15, 5 + 4, "SSS");
    EXPECT_EQ(both.calls, (std::vector<std::string>{"G a 102,41 s8/10", "G xyz 102,55 s8/10"}));

    // Without a subscript the scripts reach no lower than the base text.
    ExpectExtent(Lay(Formula("SSS", {"a"}), false).e, 8 + 2 * kM, 21, 5, "SSS alone");
}

TEST(FormulaLayout, FractionsWithBarWithoutBarAndInParentheses)
{
    // Height 20: groups of n bytes are 10n wide, 15 up, 5 down; the bar lies 8 above.
    Laid bar = Lay(Formula("FRC", {"ab", "wxyz"}), true);
    ExpectExtent(bar.e, 40 + 2 * kM, 15 + 5 + 8, 15 + 5 - 8, "FRC");
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"G ab 112,37 s1/1", "G wxyz 102,57 s1/1",
                                                   "L 102,42-142,42"}));

    Laid plain = Lay(Formula("FRCa", {"ab", "wxyz"}), true);
    EXPECT_EQ(plain.calls.size(), 2u);  // no bar

    // Parentheses as tall as the fraction (28 + 12 = 40), each 2H/3 = 13 wide.
    Laid paren = Lay(Formula("FRCc", {"ab", "wxyz"}), true);
    ExpectExtent(paren.e, 13 + 40 + 13 + 2 * kM, 28, 12, "FRCc");
    EXPECT_EQ(paren.calls, (std::vector<std::string>{"S Symbol/2 28 h40 102,52", "S Symbol/2 29 h40 155,52",
                                                     "G ab 125,37 s1/1", "G wxyz 115,57 s1/1"}));
}

TEST(FormulaLayout, SumWithOneOrTwoBoundsAndTheLimit)
{
    // The sum sign: Symbol 0xE5 at 14 x 20 / 10 = 28: 14 wide, 21 up, 7 down. Bounds at
    // 8/10: 8 per byte, 12 up, 4 down; gap scaled(2) at 1/1 = 2.
    Laid one = Lay(Formula("SIGS", {"i=1"}), true);
    ExpectExtent(one.e, 24 + 2 * kM, 21 - 2, 7 + 12 + 4, "SIG one bound");
    EXPECT_EQ(one.calls, (std::vector<std::string>{"S Symbol/2 E5 h28 107,50", "G i=1 102,69 s8/10"}));

    Laid two = Lay(Formula("SIGS", {"i", "n"}), true);
    ExpectExtent(two.e, 14 + 2 * kM, 21 - 2 + 16, 7 + 16, "SIG two bounds");
    EXPECT_EQ(two.calls, (std::vector<std::string>{"S Symbol/2 E5 h28 102,50", "G n 105,31 s8/10",
                                                   "G i 105,69 s8/10"}));

    Laid product = Lay(Formula("SIGP", {"k"}), true);
    EXPECT_EQ(product.calls.front(), "S Symbol/2 D5 h28 102,50");
    Laid limit = Lay(Formula("SIGL", {"x"}), true);
    EXPECT_EQ(limit.calls.front(), "S Times New Roman/0 6C696D h20 102,50");
}

TEST(FormulaLayout, RootWithAndWithoutIndexMeasuresAsItDraws)
{
    // Radicand "ab": 20 wide, 15 up, 5 down (hR 20); the sign q = 13 wide; gap 2.
    Laid root = Lay(Formula("ROT", {"ab"}), true);
    ExpectExtent(root.e, 2 + 13 + 20 + 2 * kM, 2 + 15, 2 + 5, "ROT");
    EXPECT_EQ(root.calls, (std::vector<std::string>{"G ab 117,50 s1/1", "L 102,49-103,49", "L 103,49-109,55",
                                                    "L 109,55-115,34", "L 115,34-137,34"}));

    // An index "xyz" at 8/10 (24 wide, 12 up, 4 down) is wider than the sign by 11, and its
    // top (50 - 16 + 4 - 12 = 26) lies 9 above the radicand's (35).
    const std::string f = Formula("ROT", {"ab", "xyz"});
    Laid drawn = Lay(f, true);
    Laid measured = Lay(f, false);
    ExpectExtent(drawn.e, 2 + 13 + 11 + 20 + 2 * kM, 2 + 15 + 9, 2 + 5, "ROT index");
    ExpectExtent(measured.e, drawn.e.width, drawn.e.ascent, drawn.e.descent, "ROT index measured");
    EXPECT_TRUE(measured.calls.empty());
    EXPECT_EQ(drawn.calls[0], "G xyz 102,38 s8/10");
    EXPECT_EQ(drawn.calls[1], "G ab 128,50 s1/1");
}

TEST(FormulaLayout, TableCellsRightAlignedAndDelimiters)
{
    // 2 x 2; column 1 holds "a" and "bbb" (30 wide), column 2 "cc" and "d" (20 wide).
    // Rows: 15 up, 5 down; s5 = 5, so T = 5 + 2 x 25 = 55; delimiters 13 wide.
    Laid t = Lay(Formula("TBL002002[]", {"a", "cc", "bbb", "d"}), true);
    const int32_t T = 55;
    ExpectExtent(t.e, 13 + 1 + (30 + 5) + (20 + 5) + 13 + 3 + 2 * kM, T / 2 + 7, T / 2 - 7, "TBL");
    const int32_t left = kX + kM + 13 + 1 + 5;  // 121
    const int32_t row1 = kY - (27 + 7) + 5 + 15;  // 36
    const int32_t row2 = row1 + 5 + 5 + 15;       // 61
    const int32_t dy = kY - 14 + 27 - 7;          // the delimiters' font is 55 high: 14 down
    EXPECT_EQ(t.calls, (std::vector<std::string>{
                           "S Symbol/2 5B h55 102," + std::to_string(dy),
                           "G a " + std::to_string(left + 20) + "," + std::to_string(row1) + " s1/1 reset",
                           "G cc " + std::to_string(left + 35) + "," + std::to_string(row1) + " s1/1 reset",
                           "G bbb " + std::to_string(left) + "," + std::to_string(row2) + " s1/1 reset",
                           "G d " + std::to_string(left + 35 + 10) + "," + std::to_string(row2) + " s1/1 reset",
                           "S Symbol/2 5D h55 " + std::to_string(left + 60) + "," + std::to_string(dy),
                       }));

    // '_' is not drawn, but its width counts; missing cells are empty.
    Laid open = Lay(Formula("TBL002002__", {"a", "cc", "bbb"}), true);
    ExpectExtent(open.e, 13 + 1 + 35 + 25 + 13 + 3 + 2 * kM, 34, 20, "TBL open");
    for (const std::string& c : open.calls)
        EXPECT_EQ(c[0], 'G') << c;
}

TEST(FormulaLayout, LargeSymbolBracketsAndMarksAbove)
{
    // The integral: Symbol 0xF2, 50 high (c 25), 13 wide; tmD = 13.
    Laid chr = Lay(Formula("CHRI", {"ignored"}), true);
    ExpectExtent(chr.e, 13 + 2 * kM, 25 + 7, 25 - 7, "CHR");
    EXPECT_EQ(chr.calls, (std::vector<std::string>{"S Symbol/2 F2 h50 102,62"}));  // 50 + 25 - 6 - 7

    Laid brc = Lay(Formula("BRC{}", {"ab"}), true);
    ExpectExtent(brc.e, 13 + 20 + 13 + 2 * kM, 15, 5, "BRC");
    EXPECT_EQ(brc.calls, (std::vector<std::string>{"S Symbol/2 7B h20 102,49", "S Symbol/2 7D h20 135,49",
                                                   "G ab 115,50 s1/1"}));

    // A right arrow over "ab": the bar 2 above the group, strokes 3 long.
    Laid vec = Lay(Formula("VECar", {"ab"}), true);
    ExpectExtent(vec.e, 20 + 2 * kM, 1 + 3 + 15 + 2, 5, "VEC");
    EXPECT_EQ(vec.calls, (std::vector<std::string>{"G ab 102,50 s1/1", "L 102,33-122,33", "L 122,33-119,30",
                                                   "L 122,33-119,36"}));
    EXPECT_EQ(Lay(Formula("VEC=_", {"ab"}), true).calls.size(), 3u);
    EXPECT_EQ(Lay(Formula("VEC?!", {"ab"}), true).calls.size(), 1u);
}

TEST(FormulaLayout, FrameRoundTheBoxAndGroupsInTheSwitchedTag)
{
    Laid r = Lay(Formula("SUB", {"ab"}), true, true);
    EXPECT_EQ(r.calls.back(), "F 100,35 20,24");

    FakeSurface s;
    const std::string f = "SUB" + ytest::Sw(53, kYwTagFormula) + "\x0f\x82\xA0\x0e";
    YwLayoutFormulaOn(s, 0, 0, reinterpret_cast<const uint8_t*>(f.data()), static_cast<int32_t>(f.size()), kBase,
                      false, false, 3);
    EXPECT_EQ(s.lastTag, 53);
    EXPECT_EQ(s.lastDepth, 4);
}

TEST(FormulaLayout, MalformedFormulasAreBounded)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const struct {
        std::string bytes;
        const char* kind;  // "empty", "text" or "laid"
    } cases[] = {
        {"", "empty"},
        {"SU", "empty"},
        {"XYZ" + ytest::Sw(32, 254) + "\x0f" "a\x0e", "empty"},  // no such command
        {"SUP", "laid"},                                      // no switch, no group
        {"SUP\x1b", "laid"},                                  // a switch cut short
        {"SUP\x1b\x20", "laid"},
        {"FRC" + ytest::Sw(32, 254) + "\x0f" "ab", "laid"},  // a group that never closes
        {"FRC" + ytest::Sw(32, 254) + "\x0f\x0f\x0f", "laid"},
        {"TBL9" + ytest::Sw(32, 254), "text"},                   // no sizes
        {"TBL999999__" + ytest::Sw(32, 254) + "\x0f" "a\x0e", "text"},  // far too many cells
        {"TBL064065__" + ytest::Sw(32, 254), "text"},            // 4,160 cells
        {"TBL064064__" + ytest::Sw(32, 254), "laid"},            // 4,096 cells, all empty
    };
    for (const auto& c : cases) {
        const auto* p = reinterpret_cast<const uint8_t*>(guard.Place(c.bytes));
        FakeSurface s;
        const YFormulaExtent e =
            YwLayoutFormulaOn(s, kX, kY, p, static_cast<int32_t>(c.bytes.size()), kBase, true, false, 0);
        const std::string kind = c.kind;
        if (kind == "empty") {
            ExpectExtent(e, 0, 0, 0, c.bytes);
            EXPECT_TRUE(s.calls.empty()) << c.bytes;
        } else if (kind == "text") {
            EXPECT_EQ(s.calls, (std::vector<std::string>{"P " + std::to_string(c.bytes.size()) + " 100,50"}))
                << c.bytes;
        } else {
            EXPECT_GT(e.width, 0) << c.bytes;
        }
    }

    // Nesting: the sixteenth formula is laid out, one deeper is plain text.
    const std::string f = Formula("SUB", {"ab"});
    EXPECT_EQ(Lay(f, true, false, kYwFormulaMaxDepth - 1).calls.front(), "G ab 102,55 s8/10");
    EXPECT_EQ(Lay(f, true, false, kYwFormulaMaxDepth).calls,
              (std::vector<std::string>{"P " + std::to_string(f.size()) + " 100,50"}));
}

}  // namespace
