#include "base/yuilang.h"
#include "gdi/yrichtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystylecode.h"
#include "base/ysystem.h"
#include "base/ytext_fixture.h"
#include "gdi/ycolors_testing.h"
#include "gdi/yfont.h"
#include "gdi/yfontfallback.h"
#include "gdi/yformula.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ygdisystem.h"
#include "gdi/ytextrun.h"

using ytest::Sw;

namespace {

const std::string kKanji = "\x93\xfa\x96\x7b";  // two kanji in Shift-JIS
const std::string kMixed = "Chart " + Sw(53, 32) + kKanji + Sw(32, 53) + " end";

YStrRange Range(const std::string& bytes)
{
    YStrRange r;
    r.InitOnBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return r;
}

// A font made outside the library the way a run's font should be, and what it measures.
class RawFont {
public:
    RawFont(HDC hdc, const char* face, int32_t height, uint8_t charset, int weight = 0, bool italic = false,
            bool underline = false)
        : hdc_(hdc)
    {
        font_ = CreateFontA(-height, 0, 0, 0, weight, italic, underline, 0, charset, OUT_TT_PRECIS, 0, 0, 0, face);
        old_ = SelectObject(hdc_, font_);
        GetTextMetricsA(hdc_, &tm_);
    }
    ~RawFont()
    {
        SelectObject(hdc_, old_);
        DeleteObject(font_);
    }
    int32_t Width(const std::string& s) const
    {
        SIZE size{};
        GetTextExtentPoint32A(hdc_, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    const TEXTMETRICA& Metrics() const { return tm_; }

private:
    HDC hdc_;
    HFONT font_;
    HGDIOBJ old_;
    TEXTMETRICA tm_{};
};

class RichText : public YLiveObjectsTest {
protected:
    void SetUp() override { ASSERT_TRUE(dc_.AttachHDC(canvas_.Hdc(), kYwDCBorrowed)); }
    void TearDown() override
    {
        dc_.Release();
        YLiveObjectsTest::TearDown();
    }

    // Width, ascent and descent of the text, measured.
    YFormulaExtent Measure(const std::string& text, YTextStyle* with = nullptr)
    {
        YTextStyle style(&dc_);
        if (with)
            style = *with;
        EXPECT_TRUE(YwMeasureRichText(dc_, Range(text), style));
        return YFormulaExtent{style.extent.width, style.extent.ascent, style.extent.descent};
    }
    YFormulaExtent Draw(const std::string& text, int32_t x, int32_t y, YTextStyle* with = nullptr)
    {
        YTextStyle style(&dc_);
        if (with)
            style = *with;
        EXPECT_TRUE(YwDrawRichText(dc_, x, y, Range(text), style, true));
        return YFormulaExtent{style.extent.width, style.extent.ascent, style.extent.descent};
    }
    int32_t Height() { return YTextStyle(&dc_).GetScaledHeight(); }

    YTestCanvas canvas_{480, 160};
    YDC dc_;
};

void ExpectSame(const YFormulaExtent& a, const YFormulaExtent& b, const std::string& what)
{
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.ascent, b.ascent) << what;
    EXPECT_EQ(a.descent, b.descent) << what;
}

TEST_F(RichText, RunsAddUpAndDrawingAgreesWithMeasuring)
{
    const int32_t h = Height();
    const YFormulaExtent latin = Measure("Chart ");
    const YFormulaExtent kanji = Measure(Sw(53, 32) + kKanji);
    const YFormulaExtent end = Measure(" end");
    const YFormulaExtent all = Measure(kMixed);
    EXPECT_EQ(all.width, latin.width + kanji.width + end.width);
    EXPECT_EQ(all.ascent, std::max(latin.ascent, kanji.ascent));
    EXPECT_EQ(all.descent, std::max(latin.descent, kanji.descent));

    // Each run in the font of its tag: Arial for tag 32, MS Gothic in Shift-JIS for tag 53.
    EXPECT_EQ(latin.width, RawFont(canvas_.Hdc(), "Arial", h, ANSI_CHARSET).Width("Chart "));
    EXPECT_EQ(kanji.width, RawFont(canvas_.Hdc(), "MS Gothic", h, SHIFTJIS_CHARSET).Width(kKanji));

    const YFormulaExtent drawn = Draw(kMixed, 20, 40);
    ExpectSame(drawn, all, "drawn");
    const YRect ink = canvas_.Bounds(kBlack);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + all.width);
    EXPECT_GE(ink.top, 40 - all.ascent);
    EXPECT_LE(ink.bottom, 40 + all.descent);
}

// Fonts are made once and kept: a second paint of the same texts makes none, no DC is left
// holding a cached font, and a release deletes every one of them.
TEST_F(RichText, FontsAreKeptBetweenCallsAndFreedOnRelease)
{
    HGDIOBJ own = GetCurrentObject(canvas_.Hdc(), OBJ_FONT);
    Draw(kMixed, 10, 40);
    const int32_t cached = YwRichTextFontCount();
    EXPECT_GE(cached, 2) << "a Latin and a Japanese font";
    EXPECT_EQ(GetCurrentObject(canvas_.Hdc(), OBJ_FONT), own);

    const int64_t made = YwGetGdiCounts().objectsMade;
    const YFormulaExtent again = Draw(kMixed, 10, 80);
    EXPECT_EQ(YwGetGdiCounts().objectsMade, made);
    ExpectSame(again, Measure(kMixed), "from the cache");

    // Another height is another font.
    YTextStyle big(&dc_);
    big.SetHeight(Height() * 2);
    Draw("Chart", 10, 120, &big);
    EXPECT_EQ(YwRichTextFontCount(), cached + 1);

    EXPECT_EQ(YwReleaseRichTextFonts(), 0);
    EXPECT_EQ(YwRichTextFontCount(), 0);
    EXPECT_EQ(GetCurrentObject(canvas_.Hdc(), OBJ_FONT), own);
}

TEST_F(RichText, JapaneseRunsDrawTheGlyphsOfAShiftJisFont)
{
    const int32_t h = Height();
    Draw(Sw(53, 32) + kKanji, 10, 30);
    YTestCanvas expected(canvas_.Width(), canvas_.Height());
    {
        RawFont font(expected.Hdc(), "MS Gothic", h, SHIFTJIS_CHARSET);
        SetBkMode(expected.Hdc(), TRANSPARENT);
        SetTextAlign(expected.Hdc(), TA_BASELINE);
        TextOutA(expected.Hdc(), 10, 30, kKanji.data(), static_cast<int>(kKanji.size()));
    }
    EXPECT_GT(expected.Count(kBlack), 20);  // real glyphs, not empty boxes
    for (int32_t y = 0; y < canvas_.Height(); ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(canvas_.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

// A piece of text of one tag as it is stored, and the characters it stands for.
struct ScriptCase {
    uint8_t tag;
    std::string bytes;
    std::wstring chars;
    int charset;  // the charset a face must answer for the tag's bytes; -1: any
};

const ScriptCase kScripts[] = {
    {32, "\xE9\xFC\xDF", L"\u00E9\u00FC\u00DF", ANSI_CHARSET},
    {33, "\x81\x42\x81\x51", L"\u0142\u0151", -1},
    {36, "\x83\xA9\x83\xBB", L"\u03A9\u03BB", -1},
    {39, "\xC4\x36\x84\x34", L"\u0416\u0434", -1},
    {53, "\x93\xFA\x96\x7B", L"\u65E5\u672C", SHIFTJIS_CHARSET},
    {54, "\xB6\xC5", L"\uFF76\uFF85", SHIFTJIS_CHARSET},
    {57, "\xC7\xD1\xB1\xDB", L"\uD55C\uAE00", HANGUL_CHARSET},
    {59, "\xC1\x63\xC5\xE9", L"\u7E41\u9AD4", CHINESEBIG5_CHARSET},
    {61, "\xBC\xF2\xCC\xE5", L"\u7B80\u4F53", GB2312_CHARSET},
    {95, "\xA1\x92\xA1\x91", L"\u2192\u2191", -1},
    {98, "abg", L"\u03B1\u03B2\u03B3", -1},
    {240, "R\xE9w", L"R\u00E9w", ANSI_CHARSET},  // raw bytes: a first-version chart's tag 0, Latin-1
};

int32_t AnswerSymbolCharset(HDC) { return SYMBOL_CHARSET; }
// A machine whose faces answer no charset a tag asks for (each face the system hands over is
// a stand-in).
int32_t AnswerNoAskedCharset(HDC) { return OEM_CHARSET; }

// The text of every script, in each of the three face kinds, draws exactly as its characters
// drawn through UTF-16 in the face the tag asks for: a machine without a face of the tag's
// charset (the system then hands over a Western face, and "\xC7\xD1" shows as two Latin
// letters) or bytes read through another code page fail here. The Symbol charset, which no
// face of this machine answers, shows alpha, beta and gamma in the style's face for Greek. On a
// machine whose faces answer none of the charsets asked for, the bytes are still read through
// the tag's own code page.
TEST_F(RichText, EveryScriptDrawsItsCharactersInAFaceOfItsCharset)
{
    const int32_t h = 24;
    for (bool standIns : {false, true}) {
        for (int32_t kind : {kYwFaceSans, kYwFaceSerif, kYwFaceFixed}) {
            for (const ScriptCase& c : kScripts) {
                SCOPED_TRACE("tag " + std::to_string(c.tag) + " kind " + std::to_string(kind) +
                             (standIns ? " with stand-in faces" : ""));
                const YwTextCharsetFn previous = YwSetTextCharsetFn(standIns ? AnswerNoAskedCharset : nullptr);
                YTextStyle style(&dc_);
                style.SetHeight(h);
                style.faceKind = kind;
                canvas_.Fill(kWhite);
                const std::string text = c.tag == 32 ? c.bytes : Sw(c.tag, 32) + c.bytes + Sw(32, c.tag);
                EXPECT_TRUE(YwDrawRichText(dc_, 10, 40, Range(text), style, true));
                YwSetTextCharsetFn(previous);

                YTestCanvas expected(canvas_.Width(), canvas_.Height());
                YLogFont lf;
                style.BuildLogFont(c.tag == 98 ? 36 : c.tag, lf);  // the Symbol charset's letters are Greek
                lf.SetSize(h, 0);
                HFONT font = CreateFontIndirectA(&lf.Get());
                HGDIOBJ old = SelectObject(expected.Hdc(), font);
                if (c.charset >= 0) {
                    EXPECT_EQ(GetTextCharset(expected.Hdc()), c.charset) << "no face answers the tag's charset";
                }
                std::vector<WORD> glyphs(c.chars.size());
                GetGlyphIndicesW(expected.Hdc(), c.chars.data(), static_cast<int>(c.chars.size()), glyphs.data(),
                                 GGI_MARK_NONEXISTING_GLYPHS);
                // (A face that lacks a character of a wide run has it drawn from a linked face.)
                for (WORD g : glyphs)
                    EXPECT_TRUE((c.charset < 0 && c.tag != 98) || g != 0xFFFF) << "the face lacks a character";
                SetBkMode(expected.Hdc(), TRANSPARENT);
                SetTextAlign(expected.Hdc(), TA_BASELINE);
                TextOutW(expected.Hdc(), 10, 40, c.chars.data(), static_cast<int>(c.chars.size()));
                SelectObject(expected.Hdc(), old);
                DeleteObject(font);

                EXPECT_GT(expected.Count(kBlack), 20);
                int32_t differ = 0;
                for (int32_t y = 0; y < canvas_.Height(); ++y)
                    for (int32_t x = 0; x < canvas_.Width(); ++x)
                        differ += canvas_.Pixel(x, y) != expected.Pixel(x, y);
                EXPECT_EQ(differ, 0);
            }
        }
    }
}

// On a machine whose Symbol face answers its own charset the bytes go to the face as they
// are, as on Windows.
TEST_F(RichText, SymbolBytesGoToAFaceThatAnswersTheSymbolCharset)
{
    const YwTextCharsetFn previous = YwSetTextCharsetFn(AnswerSymbolCharset);
    const int32_t h = 24;
    YTextStyle style(&dc_);
    style.SetHeight(h);
    const std::string abg = "abg";
    const YFormulaExtent drawn = Draw(Sw(98, 32) + abg + Sw(32, 98), 10, 40, &style);
    YwSetTextCharsetFn(previous);

    YTestCanvas expected(canvas_.Width(), canvas_.Height());
    YLogFont lf;
    style.BuildLogFont(98, lf);
    lf.SetSize(h, 0);
    EXPECT_EQ(lf.Get().lfCharSet, SYMBOL_CHARSET);
    HFONT font = CreateFontIndirectA(&lf.Get());
    HGDIOBJ old = SelectObject(expected.Hdc(), font);
    SIZE size{};
    GetTextExtentPoint32A(expected.Hdc(), abg.data(), 3, &size);
    SetBkMode(expected.Hdc(), TRANSPARENT);
    SetTextAlign(expected.Hdc(), TA_BASELINE);
    TextOutA(expected.Hdc(), 10, 40, abg.data(), 3);
    SelectObject(expected.Hdc(), old);
    DeleteObject(font);
    EXPECT_EQ(drawn.width, size.cx);
    EXPECT_GT(expected.Count(kBlack), 20);
    for (int32_t y = 0; y < canvas_.Height(); ++y)
        for (int32_t x = 0; x < canvas_.Width(); ++x)
            ASSERT_EQ(canvas_.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

std::string Codes(const std::string& codes) { return Sw(255, 32) + codes + Sw(32, 255); }

TEST_F(RichText, StyleCodesChangeColoursFontAndEmphasis)
{
    const int32_t h = Height();
    const HDC hdc = canvas_.Hdc();
    const std::string word = "Wide text";

    EXPECT_EQ(Measure(Codes("b+") + word).width, RawFont(hdc, "Arial", h, ANSI_CHARSET, 700).Width(word));
    EXPECT_EQ(Measure(Codes("i+") + word).width, RawFont(hdc, "Arial", h, ANSI_CHARSET, 0, true).Width(word));
    EXPECT_EQ(Measure(Codes("FC") + word).width, RawFont(hdc, "Courier New", h, ANSI_CHARSET).Width(word));
    EXPECT_EQ(Measure(Codes("F<Times New Roman>") + word).width,
              RawFont(hdc, "Times New Roman", h, ANSI_CHARSET).Width(word));
    const RawFont tall(hdc, "Arial", 30, ANSI_CHARSET);
    const YFormulaExtent big = Measure(Codes("H030") + word);
    EXPECT_EQ(big.width, tall.Width(word));
    EXPECT_EQ(big.ascent, tall.Metrics().tmAscent);
    // 000 gives back the starting height; b- turns bold off again; 0 resets all.
    EXPECT_EQ(Measure(Codes("H030") + "x" + Codes("H000b+b-") + word).width, tall.Width("x") + Measure(word).width);
    EXPECT_EQ(Measure(Codes("b+i+FCH030") + "x" + Codes("0") + word).width,
              Measure(Codes("b+i+FCH030") + "x").width + Measure(word).width);
    EXPECT_EQ(Measure(Codes("h100") + word).width, RawFont(hdc, "Arial", 13, ANSI_CHARSET).Width(word));

    // Colours: red text, then an opaque green background.
    Draw(Codes("C09") + word, 10, 40);
    EXPECT_GT(canvas_.Count(RGB(255, 0, 0)), 20);
    EXPECT_EQ(canvas_.Count(kBlack), 0);
    canvas_.Fill(kWhite);
    dc_.SetTextColor(kBlack);
    Draw(Codes("TOB#00FF00") + word, 10, 40);
    const YFormulaExtent e = Measure(word);
    EXPECT_GT(canvas_.Count(RGB(0, 255, 0)), e.width * (e.ascent + e.descent) / 2);
    dc_.SetBkMode(TRANSPARENT);

    // Embossed: white, then grey one pixel up and left; the text colour stays grey.
    canvas_.Fill(RGB(192, 192, 192));
    Draw(Codes("e+") + word, 10, 40);
    EXPECT_GT(canvas_.Count(kWhite), 20);
    EXPECT_GT(canvas_.Count(RGB(128, 128, 128)), 20);
    EXPECT_EQ(canvas_.Count(kBlack), 0);
    EXPECT_LT(canvas_.Bounds(RGB(128, 128, 128)).top, canvas_.Bounds(kWhite).top);
    dc_.SetTextColor(kBlack);

    // Underline adds ink below the text's own.
    canvas_.Fill(kWhite);
    Draw(word, 10, 40);
    const YRect plain = canvas_.Bounds(kBlack);
    canvas_.Fill(kWhite);
    Draw(Codes("u+") + word, 10, 40);
    EXPECT_GT(canvas_.Bounds(kBlack).bottom, plain.bottom - 1);
    EXPECT_GT(canvas_.Count(kBlack), 0);
}

TEST_F(RichText, BoxShortensToTheLongestPrefixThatFits)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const YFormulaExtent whole = Measure(text);
    const int32_t B = whole.width / 2;
    YTextStyle style(&dc_);
    YTextBox box;
    box.rect = YRect(10, 10, 10 + B - 1, 49);
    box.text = Range(text);
    box.style = &style;
    box.flags = kYwBoxLeft | kYwBoxTop;
    YwDrawRichTextInBox(dc_, box);

    // The longest prefix narrower than B - 6, by the rule of trying every prefix.
    size_t n = text.size() - 1;
    while (n > 1 && Measure(text.substr(0, n)).width >= B - 6)
        --n;
    const int32_t w = Measure(text.substr(0, n)).width;
    EXPECT_EQ(style.extent.width, w);
    const int32_t y = 10 + whole.ascent;  // top-aligned: the baseline lies one ascent down
    for (int32_t dot : {1, 3, 5})
        EXPECT_EQ(canvas_.Pixel(10 + w + dot, y), kBlack) << dot;
    EXPECT_EQ(canvas_.Pixel(10 + w + 2, y), kWhite);
    EXPECT_EQ(canvas_.Pixel(10 + w + 7, y), kWhite);

    // Drawn whole on request; a box too narrow for one character takes the first alone.
    canvas_.Fill(kWhite);
    box.flags |= kYwBoxNoShorten;
    YwDrawRichTextInBox(dc_, box);
    EXPECT_EQ(style.extent.width, whole.width);
    box.flags = kYwBoxLeft;
    box.rect = YRect(10, 10, 12, 49);
    YwDrawRichTextInBox(dc_, box);
    EXPECT_EQ(style.extent.width, Measure("T").width);

    // Mixed scripts with a formula shorten at character boundaries too.
    const std::string mixed = kMixed + Sw(254, 32) + "SUP" + Sw(32, 254) + "\x0f" "2\x0e\x0e" + Sw(32, 254) + kMixed;
    box.text = Range(mixed);
    box.rect = YRect(0, 0, Measure(mixed).width / 2, 40);
    YwDrawRichTextInBox(dc_, box);
    EXPECT_LT(style.extent.width, Measure(mixed).width / 2 - 6);
    EXPECT_GT(style.extent.width, 0);
}

// A measure leaves the DC's colours and background as it found them: a box measures its
// text (and each prefix it shortens to) before it draws it, and the text before a colour
// code draws in the caller's colour.
TEST_F(RichText, MeasuringLeavesTheDCAsItWas)
{
    dc_.SetTextColor(kBlack);
    dc_.SetBkColor(kWhite);
    dc_.SetBkMode(TRANSPARENT);
    Measure("255 " + Codes("C09TOB#00FF00") + "x");
    EXPECT_EQ(GetTextColor(canvas_.Hdc()), kBlack);
    EXPECT_EQ(GetBkColor(canvas_.Hdc()), kWhite);
    EXPECT_EQ(GetBkMode(canvas_.Hdc()), TRANSPARENT);

    // A name whose colour ends before it does, in a box too narrow for it: "255 " black.
    const std::string name = "255 " + Codes("C09b+") + "xxxxxxxx" + Codes("0");
    for (bool shortened : {false, true}) {
        SCOPED_TRACE(shortened ? "shortened" : "whole");
        canvas_.Fill(kWhite);
        const int32_t width = Measure(name).width;
        YTextStyle style(&dc_);
        YTextBox box;
        box.rect = YRect(10, 10, 10 + (shortened ? width - 10 : width + 10), 49);
        box.text = Range(name);
        box.style = &style;
        box.flags = kYwBoxLeft | kYwBoxTop;
        YwDrawRichTextInBox(dc_, box);
        const int32_t black = canvas_.Count(kBlack) - (shortened ? 3 : 0);  // less the three dots
        EXPECT_GT(black, 20);
        EXPECT_GT(canvas_.Count(RGB(255, 0, 0)), 20);
        EXPECT_LT(canvas_.Bounds(kBlack).left, canvas_.Bounds(RGB(255, 0, 0)).left);
        dc_.SetTextColor(kBlack);
    }
}

TEST_F(RichText, BoxAlignment)
{
    const std::string text = "Tavlin";
    const YFormulaExtent e = Measure(text);
    YTextStyle style(&dc_);
    const struct {
        uint32_t flags;
        int32_t x, y;  // the pen position in a box at (100, 20) of 200 x 60
    } cases[] = {
        {kYwBoxCentre | kYwBoxMiddle, 100 + (200 - e.width) / 2, 20 + (60 - e.ascent) / 2 - style.extent.externalLeading + e.ascent},
        {kYwBoxRight | kYwBoxTop, 100 + 200 - e.width, 20 + e.ascent},
        {kYwBoxLeft | kYwBoxBottom, 100, 20 + 60 - e.descent},
    };
    for (const auto& c : cases) {
        YTextBox box;
        box.rect = YRect(100, 20, 299, 79);
        box.text = Range(text);
        box.style = &style;
        box.flags = c.flags;
        YwDrawRichTextInBox(dc_, box);
        const YRect r = style.extent.bounds;
        EXPECT_EQ(r.left, c.x) << c.flags;
        EXPECT_EQ(r.top, c.y - e.ascent) << c.flags;
    }
}

TEST_F(RichText, MarksControlsAndFormulasTakeTheirCells)
{
    // Marks: a 20-pixel height gives 21-pixel cells; framed, the glyph is inset by 2.
    YTextStyle style(&dc_);
    style.SetHeight(20);
    style.framedMarks = true;
    const std::string marks = Sw(253, 32) + "\x20\x21\x20\x22";
    EXPECT_EQ(Measure(marks, &style).width, 2 * 21);
    style.markGap = 3;
    EXPECT_EQ(Measure(marks, &style).width, 2 * (21 + 3));
    style.markGap = 0;
    Draw(marks, 10, 40, &style);
    EXPECT_GT(canvas_.Count(kBlack), 2 * 4 * 20);  // two outlines at least

    // The framed cell of a filled block (glyph 4): the outline s by s, the glyph inset by d
    // (2 for a 21-pixel cell, 4 for a 27-pixel one), so a ring inside the outline stays clear.
    for (const int32_t height : {20, 27}) {
        const int32_t s = height | 1, d = height == 20 ? 2 : 4;
        canvas_.Fill(kWhite);
        YTextStyle framed(&dc_);
        framed.SetHeight(height);
        framed.framedMarks = true;
        Draw(Sw(253, 32) + "\x20\x24", 10, 60, &framed);
        const TEXTMETRICA tm = RawFont(canvas_.Hdc(), "Arial", height, ANSI_CHARSET).Metrics();
        const int32_t top = 60 - tm.tmAscent + tm.tmDescent / 2;
        const YRect ink = canvas_.Bounds(kBlack);
        EXPECT_EQ(ink.left, 10);
        EXPECT_EQ(ink.top, top);
        EXPECT_EQ(ink.right, 10 + s - 1);
        EXPECT_EQ(ink.bottom, top + s - 1);
        for (int32_t i = 1; i < d; ++i) {
            EXPECT_EQ(canvas_.Pixel(10 + i, top + s / 2), kWhite) << height << " " << i;
            EXPECT_EQ(canvas_.Pixel(10 + s / 2, top + s - 1 - i), kWhite) << height << " " << i;
        }
        EXPECT_EQ(canvas_.Pixel(10 + s / 2, top + s / 2), kBlack) << height;
    }
    canvas_.Fill(kWhite);

    // Control characters: a line feed is a blue arrow one cell wide, byte 59 the framed
    // label 1B.
    const TEXTMETRICA tm = RawFont(canvas_.Hdc(), "Arial", Height(), ANSI_CHARSET).Metrics();
    const int32_t lineHeight = tm.tmAscent + tm.tmDescent;
    EXPECT_EQ(Measure(Sw(252, 32) + "*").width, (lineHeight + 4) / 2);
    EXPECT_EQ(Measure(Sw(252, 32) + ")").width, ((lineHeight + 4) / 2) * 3);
    const int32_t label = RawFont(canvas_.Hdc(), "Arial", static_cast<int32_t>(0.8 * lineHeight), ANSI_CHARSET)
                              .Width("1B");
    int32_t cell = static_cast<int32_t>(1.2 * label);
    if (cell < label + 4)
        cell += 4;
    EXPECT_EQ(Measure(Sw(252, 32) + ";").width, cell);
    canvas_.Fill(kWhite);
    Draw(Sw(252, 32) + "*", 10, 40);
    EXPECT_GT(canvas_.Count(RGB(0, 0, 255)), lineHeight / 2);

    // A superscript after x: the group measured at 8/10, with a margin of 2 on each side.
    YTextStyle small(&dc_);
    small.SetScale(8, 10);
    const std::string sup = "x" + Sw(254, 32) + "SUP" + Sw(32, 254) + "\x0f" "2\x0e\x0e" + Sw(32, 254);
    EXPECT_EQ(Measure(sup).width, Measure("x").width + Measure("2", &small).width + 4);
    ExpectSame(Measure(sup), Draw(sup, 10, 60), "superscript");
}

TEST_F(RichText, PackedCodesAboveThePlaneKeepIt)
{
    const struct {
        uint32_t code;
        uint8_t tag;
        std::wstring wide;
    } cases[] = {
        {0x1F600, kYwTagUnicode32, L"\xD83D\xDE00"},
        {0x10FFFF, kYwTagUnicode32, L"\xDBFF\xDFFF"},
        {0x4E00, kYwTagUnicode32, L"\x4E00"},
        {0x3B1, 36, L"\x3B1"},
        {0x9F8, kYwTagUnicode16_2, L"\x9F8"},
    };
    for (const auto& c : cases) {
        const YChar ch = YwCharPack(c.code, c.tag);
        ASSERT_EQ(ch.tag, c.tag) << c.code;
        uint8_t bytes[4];
        const int n = YwCharEncode(ch, bytes, sizeof bytes, false);
        std::vector<wchar_t> out;
        YwPackedRunToUtf16(ch.tag, bytes, n, out);
        EXPECT_EQ(std::wstring(out.begin(), out.end()), c.wide) << c.code;
    }
}

TEST_F(RichText, MalformedTextsAreBounded)
{
    std::string deep = "x";
    for (int i = 0; i < 40; ++i)
        deep += Sw(254, 32) + "SUP" + Sw(32, 254) + "\x0f" "y";
    for (int i = 0; i < 40; ++i)
        deep += "\x0e\x0e" + Sw(32, 254);
    const std::string cases[] = {
        "ab\x1b",
        "ab\x1b\x35",
        "ab" + Sw(53, 32) + "\x93",                                     // half a kanji
        "ab" + Sw(254, 32) + "FRC" + Sw(32, 254) + "\x0f" "a\x0e\x0f" "b",  // never closed
        "ab" + Sw(254, 32) + "TBL999999[]" + Sw(32, 254) + "\x0f" "a\x0e\x0e",
        "ab" + Sw(254, 32) + "ROT" + Sw(32, 254) + "\x0f\x0f\x0f\x0f",
        "ab" + Sw(255, 32) + "C#12" ,
        "ab" + Sw(253, 32) + "\x20",
        "\x0e\x0f\x0e" "ab",
        deep,
    };
    for (const std::string& text : cases) {
        ytest::GuardPage guard;
        ASSERT_TRUE(guard.Ok());
        const char* p = guard.Place(text);
        YStrRange range;
        range.InitOnBytes(p, static_cast<int32_t>(text.size()));
        YTextStyle measured(&dc_), drawn(&dc_);
        EXPECT_TRUE(YwMeasureRichText(dc_, range, measured));
        EXPECT_TRUE(YwDrawRichText(dc_, 0, 40, range, drawn, true));
        EXPECT_EQ(measured.extent.width, drawn.extent.width);
        EXPECT_GT(measured.extent.width, 0);
        YTextBox box;
        box.rect = YRect(0, 0, 20, 40);
        box.text = range;
        box.style = &drawn;
        YwDrawRichTextInBox(dc_, box);
    }
}

// ---- Code page 932 ----
// The suite runs under LANG=ja_JP.UTF-8 (tests/gdi/CMakeLists.txt): Wine hands over its own
// stand-in for a face the machine lacks, and which one follows the code page. Under 932 the
// stand-in for the Latin face is a Japanese face of fixed pitch, whose underscore is a
// hairline the screen drops at most heights.

class RichTextCodePage932 : public RichText {
protected:
    void SetUp() override
    {
        RichText::SetUp();
        ASSERT_EQ(GetACP(), 932u) << "this suite runs under LANG=ja_JP.UTF-8 (the locale comes from scripts/setup)";
        language_ = YwGetUILanguage();
        YwSetUILanguage(YW_UI_JAPANESE);
    }
    void TearDown() override
    {
        YwSetUILanguage(language_);
        RichText::TearDown();
    }

    // The width of the text's first chars characters, in a style of that height.
    int32_t PrefixWidth(const YStr& text, int32_t chars, int32_t height)
    {
        YTextStyle style(&dc_);
        style.SetHeight(height);
        const int32_t bytes = YwTextPrefixBytes(text.Buffer(), text.Length(), kYwTagBasic, chars);
        EXPECT_TRUE(YwDrawRichTextBytes(dc_, 0, 0, text.Buffer(), bytes, kYwTagBasic, style, false));
        return style.extent.width;
    }
    // Pixels that are not white in columns a..b and rows top..bottom.
    int32_t Ink(int32_t a, int32_t b, int32_t top, int32_t bottom) const
    {
        int32_t n = 0;
        for (int32_t y = std::max(top, 0); y <= std::min(bottom, canvas_.Height() - 1); ++y)
            for (int32_t x = a; x <= b; ++x)
                n += canvas_.Pixel(x, y) != kWhite ? 1 : 0;
        return n;
    }

    YwScopedCodePage codePage_{932};
    int32_t language_ = YW_UI_ENGLISH;
};

// The interface's Latin face draws in a proportional face, as the named one does, and not in
// the system's fixed-pitch stand-in: made by the text renderer (menus, boxes, lists) and by
// the font maker (the rulers' numbers, the palette cells' codes).
TEST_F(RichTextCodePage932, LatinTextDrawsInAProportionalFace)
{
    {
        // The bit set means variable pitch.
        const RawFont named(canvas_.Hdc(), "Arial", 12, ANSI_CHARSET);
        const bool fixed = (named.Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
        RecordProperty("LatinStandInIsFixedPitch", fixed ? "yes" : "no");
    }
    YTextStyle style(&dc_);
    YLogFont lf;
    style.BuildLogFont(kYwTagBasic, lf);
    lf.SetSize(12, 0);
    const struct {
        const char* maker;
        HFONT font;
    } cases[] = {
        {"renderer", CreateFontIndirectA(&lf.Get())},
        {"font maker", YwCreateFont(YStr("Arial"), 12, ANSI_CHARSET)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.font, nullptr) << c.maker;
        HGDIOBJ old = SelectObject(canvas_.Hdc(), c.font);
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(canvas_.Hdc(), &tm));
        char face[LF_FACESIZE] = {};
        GetTextFaceA(canvas_.Hdc(), LF_FACESIZE, face);
        SelectObject(canvas_.Hdc(), old);
        DeleteObject(c.font);
        EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << c.maker << " drew in " << face;
    }
}

// Text of the Western scripts draws at its own widths in every face kind, not in the full-width
// letters of the Japanese face the system hands over for a Western face it lacks: a narrow
// letter (l with stroke, iota, ghe, and the Symbol charset's iota) stays well below the em.
TEST_F(RichTextCodePage932, WesternScriptsDrawAtTheirOwnWidthsNotFullWidth)
{
    const int32_t h = 32;
    const std::string four = Sw(98, 32) + "iiii" + Sw(32, 98);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"Central European (33)", ytest::Bytes(ytest::Fresh({ytest::C(0x142, 33), ytest::C(0x142, 33),
                                                              ytest::C(0x142, 33), ytest::C(0x142, 33)}))},
        {"Greek (36)", ytest::Bytes(ytest::Fresh({ytest::C(0x3B9, 36), ytest::C(0x3B9, 36), ytest::C(0x3B9, 36),
                                                  ytest::C(0x3B9, 36)}))},
        {"Cyrillic (39)", ytest::Bytes(ytest::Fresh({ytest::C(0x433, 39), ytest::C(0x433, 39), ytest::C(0x433, 39),
                                                     ytest::C(0x433, 39)}))},
        {"Symbol charset (98)", four},
    };
    for (int32_t kind : {kYwFaceSans, kYwFaceSerif, kYwFaceFixed}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " kind " + std::to_string(kind));
            YTextStyle style(&dc_);
            style.SetHeight(h);
            style.faceKind = kind;
            const YFormulaExtent measured = Measure(c.text, &style);
            canvas_.Fill(kWhite);
            ExpectSame(Draw(c.text, 10, 60, &style), measured, "drawn");
            EXPECT_GT(canvas_.Count(kBlack), 20);
            EXPECT_LT(measured.width, 4 * h * 3 / 4) << "four narrow letters drawn full-width";
        }
    }
}

// A recent file's name and the corner brackets and descenders of Japanese text, drawn at every
// height the interface uses: each underscore and descender leaves ink below the baseline, and
// nothing leaves the text's cell.
TEST_F(RichTextCodePage932, UnderscoresAndDescendersShowAtEveryHeight)
{
    const wchar_t* wide = L"u_score_test.doz \u300Cg j p y\u300D";
    const YStr text = YwUIText(wide);
    ASSERT_EQ(YwTextCharCount(text.Buffer(), text.Length(), kYwTagBasic), static_cast<int32_t>(wcslen(wide)));
    const struct {
        wchar_t ch;
        bool below;  // must reach below the baseline
    } marks[] = {{L'_', true}, {L'g', true}, {L'j', true}, {L'p', true}, {L'y', true}, {L'\u300C', false},
                 {L'\u300D', false}};
    const int32_t x0 = 10;
    const int32_t base = 80;
    for (int32_t h = 7; h <= 20; ++h) {
        canvas_.Fill(kWhite);
        YTextStyle style(&dc_);
        style.SetHeight(h);
        ASSERT_TRUE(YwDrawRichText(dc_, x0, base, YStrRange(text), style, true));
        const int32_t top = base - style.extent.ascent;
        const int32_t bottom = base + style.extent.descent - 1;
        for (int32_t k = 0; wide[k]; ++k) {
            bool checked = false;
            bool below = false;
            for (const auto& m : marks)
                if (m.ch == wide[k]) {
                    checked = true;
                    below = m.below;
                }
            if (!checked)
                continue;
            const int32_t a = x0 + PrefixWidth(text, k, h);
            const int32_t b = x0 + PrefixWidth(text, k + 1, h) - 1;
            const std::string what = "height " + std::to_string(h) + ", character " + std::to_string(k);
            EXPECT_GT(Ink(a, b, top, bottom), 0) << what;
            if (below) {
                EXPECT_GT(Ink(a, b, base, bottom), 0) << what << " reaches below the baseline";
            }
            EXPECT_EQ(Ink(a, b, 0, top - 1) + Ink(a, b, bottom + 1, canvas_.Height() - 1), 0)
                << what << " stays in its cell";
        }
    }
}

}  // namespace

namespace {

// A character the face its tag asks for may lack on one machine or another, as it is stored.
struct LackedCase {
    const char* what;
    std::string text;
    wchar_t ch;
};

std::string PackedChar(uint32_t code, uint8_t tag) { return ytest::Bytes(ytest::Fresh({ytest::C(code, tag)})); }
std::string SymbolChar(uint8_t byte) { return Sw(98, 32) + std::string(1, static_cast<char>(byte)) + Sw(32, 98); }

const LackedCase kLacked[] = {
    {"u horn (34)", PackedChar(0x01B0, 34), 0x01B0},
    {"o horn (34)", PackedChar(0x01A1, 34), 0x01A1},
    {"d stroke (34)", PackedChar(0x0111, 34), 0x0111},
    {"D with small z caron (35)", PackedChar(0x01C5, 35), 0x01C5},
    {"L with small j (35)", PackedChar(0x01C8, 35), 0x01C8},
    {"Armenian Ayb (250)", PackedChar(0x0531, 250), 0x0531},
    {"Thai ko kai (52)", PackedChar(0x0E01, 52), 0x0E01},
    {"CJK first extension (58)", PackedChar(0x3400, 58), 0x3400},
    {"traditional Chinese (60)", PackedChar(0x81FA, 60), 0x81FA},
    {"CJK (64)", PackedChar(0x5B57, 64), 0x5B57},
    {"Symbol phi (98)", SymbolChar(0x6A), 0x03D5},
    {"Symbol pi (98)", SymbolChar(0x76), 0x03D6},
    {"Symbol florin (98)", SymbolChar(0xA6), 0x0192},
    {"Symbol I (98)", SymbolChar(0xC1), 0x2111},
    {"Symbol R (98)", SymbolChar(0xC2), 0x211C},
    {"Symbol p (98)", SymbolChar(0xC3), 0x2118},
    {"Symbol less-equal (98)", SymbolChar(0xA3), 0x2264},
    {"Symbol greater-equal (98)", SymbolChar(0xB3), 0x2265},
    {"Symbol double arrow left (98)", SymbolChar(0xDC), 0x21D0},
    {"Symbol double arrow up (98)", SymbolChar(0xDD), 0x21D1},
    {"Symbol double arrow down (98)", SymbolChar(0xDF), 0x21D3},
};

int CALLBACK NoteFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM data)
{
    auto& names = *reinterpret_cast<std::vector<std::wstring>*>(data);
    if ((type & TRUETYPE_FONTTYPE) && lf->lfFaceName[0] != L'@' &&
        std::find(names.begin(), names.end(), lf->lfFaceName) == names.end())
        names.push_back(lf->lfFaceName);
    return 1;
}

// Every face installed.
std::vector<std::wstring> InstalledFaces(HDC hdc)
{
    std::vector<std::wstring> names;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(hdc, &lf, &NoteFamily, reinterpret_cast<LPARAM>(&names), 0);
    return names;
}

// The glyph of a character above the first plane in the font selected in the DC, read from
// the font's own character map (its 32-bit subtable); 0 when the face lacks it. The system's
// glyph calls take UTF-16 units, one half of a pair at a time.
WORD GlyphAboveThePlane(HDC hdc, uint32_t cp)
{
    const DWORD cmap = 'p' << 24 | 'a' << 16 | 'm' << 8 | 'c';
    const DWORD size = GetFontData(hdc, cmap, 0, nullptr, 0);
    if (size == GDI_ERROR || size < 4)
        return 0;
    std::vector<uint8_t> b(size);
    if (GetFontData(hdc, cmap, 0, b.data(), size) != size)
        return 0;
    auto u16 = [&](size_t at) { return at + 2 <= b.size() ? static_cast<uint32_t>(b[at] << 8 | b[at + 1]) : 0u; };
    auto u32 = [&](size_t at) { return at + 4 <= b.size() ? u16(at) << 16 | u16(at + 2) : 0u; };
    for (uint32_t i = 0; i < u16(2); ++i) {
        const size_t table = u32(4 + 8 * i + 4);
        if (u16(table) != 12)
            continue;
        for (uint32_t g = 0; g < u32(table + 12); ++g) {
            const size_t group = table + 16 + 12 * static_cast<size_t>(g);
            if (cp >= u32(group) && cp <= u32(group + 4))
                return static_cast<WORD>(u32(group + 8) + cp - u32(group));
        }
    }
    return 0;
}

// The character as a face that has it draws it, by its own glyph (no face stands in for
// it); false when the face lacks it. width: its advance.
bool DrawInFace(YTestCanvas& canvas, const std::wstring& face, uint32_t ch, int32_t height, int32_t x, int32_t y,
                int32_t& width)
{
    HFONT font = CreateFontW(-height, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0, face.c_str());
    HGDIOBJ old = SelectObject(canvas.Hdc(), font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(canvas.Hdc(), LF_FACESIZE, got);
    WORD glyph = 0xFFFF;
    if (ch > 0xFFFF) {
        glyph = GlyphAboveThePlane(canvas.Hdc(), ch);
        glyph = glyph == 0 ? 0xFFFF : glyph;
    } else {
        const wchar_t unit = static_cast<wchar_t>(ch);
        GetGlyphIndicesW(canvas.Hdc(), &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    }
    const bool has = glyph != 0xFFFF && _wcsicmp(got, face.c_str()) == 0;
    if (has) {
        SIZE size{};
        GetTextExtentPointI(canvas.Hdc(), &glyph, 1, &size);
        width = size.cx;
        SetBkMode(canvas.Hdc(), TRANSPARENT);
        SetTextAlign(canvas.Hdc(), TA_BASELINE);
        ExtTextOutW(canvas.Hdc(), x, y, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&glyph), 1, nullptr);
    }
    SelectObject(canvas.Hdc(), old);
    DeleteObject(font);
    return has;
}

// The advance of the character in the installed face that draws it exactly as the canvas
// shows it at (x, y); -1 when no face does.
int32_t WidthInFaceThatDrawsAlike(const YTestCanvas& drawn, const std::vector<std::wstring>& faces, uint32_t ch,
                                  int32_t height, int32_t x, int32_t y)
{
    for (const std::wstring& face : faces) {
        YTestCanvas expected(drawn.Width(), drawn.Height());
        int32_t width = 0;
        if (!DrawInFace(expected, face, ch, height, x, y, width) ||
            expected.Count(kWhite) == expected.Width() * expected.Height())
            continue;
        bool same = true;
        for (int32_t py = 0; py < drawn.Height() && same; ++py)
            for (int32_t px = 0; px < drawn.Width() && same; ++px)
                same = drawn.Pixel(px, py) == expected.Pixel(px, py);
        if (same)
            return width;
    }
    return -1;
}

class RichTextFallback : public RichText {
protected:
    void SetUp() override
    {
        RichText::SetUp();
        // The same suite runs under the Japanese system's code page: a machine without its
        // locale would quietly run the Western one.
        if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
            ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
        }
    }
};

}  // namespace

// A character the face of its run lacks is drawn, and measured, as an installed face that has
// it draws it: not as the face's empty box, nor borrowed on one device and missing on another.
TEST_F(RichTextFallback, CharactersTheFaceLacksComeFromAFaceThatHasThem)
{
    const int32_t h = 24;
    const std::vector<std::wstring> faces = InstalledFaces(canvas_.Hdc());
    for (int32_t kind : {kYwFaceSans, kYwFaceSerif}) {
        for (const LackedCase& c : kLacked) {
            SCOPED_TRACE(std::string(c.what) + (kind == kYwFaceSerif ? " serif" : " sans-serif"));
            YTextStyle style(&dc_);
            style.SetHeight(h);
            style.faceKind = kind;
            canvas_.Fill(kWhite);
            ASSERT_TRUE(YwDrawRichText(dc_, 10, 40, Range(c.text), style, true));
            const int32_t drawnWidth = style.extent.width;
            YTextStyle measured(&dc_);
            measured.SetHeight(h);
            measured.faceKind = kind;
            ASSERT_TRUE(YwMeasureRichText(dc_, Range(c.text), measured));
            EXPECT_EQ(measured.extent.width, drawnWidth);

            const int32_t matchWidth = WidthInFaceThatDrawsAlike(canvas_, faces, c.ch, h, 10, 40);
            EXPECT_GE(matchWidth, 0) << "drawn as no installed face draws the character";
            EXPECT_EQ(drawnWidth, matchWidth) << "measured in another face than it is drawn in";
        }
    }
}

// A character above the first plane is one character: drawn, and measured, as an installed
// face that has it draws it, or as one empty box of its run's face where no face has it (the
// G clef here); never as two boxes, one for each half of its UTF-16 pair.
TEST_F(RichTextFallback, CharactersAboveTheFirstPlaneComeFromAFaceThatHasThem)
{
    const int32_t h = 24;
    const std::vector<std::wstring> faces = InstalledFaces(canvas_.Hdc());
    const struct {
        const char* what;
        uint32_t cp;
        bool someFaceHasIt;
    } cases[] = {
        {"grinning face", 0x1F600, true},
        {"mathematical bold A", 0x1D400, true},
        {"CJK second extension", 0x2070E, true},
        {"G clef", 0x1D11E, false},
    };
    for (int32_t kind : {kYwFaceSans, kYwFaceSerif}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kind == kYwFaceSerif ? " serif" : " sans-serif"));
            const std::string text = PackedChar(c.cp, kYwTagUnicode32);
            YTextStyle style(&dc_);
            style.SetHeight(h);
            style.faceKind = kind;
            canvas_.Fill(kWhite);
            const YFormulaExtent measured = Measure(text, &style);
            const YFormulaExtent drawn = Draw(text, 10, 40, &style);
            ExpectSame(drawn, measured, "drawn");
            ExpectSame(Measure("a" + text + "b", &style),
                       YFormulaExtent{Measure("a", &style).width + measured.width + Measure("b", &style).width,
                                      Measure("a" + text + "b", &style).ascent,
                                      Measure("a" + text + "b", &style).descent},
                       "between two letters");

            int32_t expectedWidth = -1;
            if (c.someFaceHasIt) {
                expectedWidth = WidthInFaceThatDrawsAlike(canvas_, faces, c.cp, h, 10, 40);
                EXPECT_GE(expectedWidth, 0) << "drawn as no installed face draws the character";
            } else {
                YTestCanvas expected(canvas_.Width(), canvas_.Height());
                // One empty box: the glyph 0 of the run's own font.
                YLogFont lf;
                style.BuildLogFont(kYwTagUnicode32, lf);
                lf.SetSize(h, 0);
                HFONT font = CreateFontIndirectA(&lf.Get());
                HGDIOBJ old = SelectObject(expected.Hdc(), font);
                WORD box = 0;
                SIZE size{};
                GetTextExtentPointI(expected.Hdc(), &box, 1, &size);
                expectedWidth = size.cx;
                expected.Fill(kWhite);
                SetBkMode(expected.Hdc(), TRANSPARENT);
                SetTextAlign(expected.Hdc(), TA_BASELINE);
                ExtTextOutW(expected.Hdc(), 10, 40, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&box), 1,
                            nullptr);
                SelectObject(expected.Hdc(), old);
                DeleteObject(font);
                for (int32_t y = 0; y < canvas_.Height(); ++y)
                    for (int32_t x = 0; x < canvas_.Width(); ++x)
                        ASSERT_EQ(canvas_.Pixel(x, y), expected.Pixel(x, y)) << "one box, at " << x << "," << y;
            }
            EXPECT_EQ(drawn.width, expectedWidth) << "measured in another face than it is drawn in";
        }
    }
}

// Chinese and Japanese text that a Latin face lacks comes from one installed face when one
// has every character, not from a face for each: a printer's driver keeps only a couple of
// faces at a time, and a line that switches among several sends their outlines again and again.
TEST_F(RichTextFallback, CharactersOneFaceHasAllComeFromThatFace)
{
    const std::wstring text = L"\u523A\u7E4D\u306E\u56F3\u6848\u81FA\u7063";
    bool oneHasAll = false;
    for (const std::wstring& face : InstalledFaces(canvas_.Hdc())) {
        bool all = true;
        for (wchar_t ch : text) {
            YTestCanvas scratch(8, 8);
            int32_t width = 0;
            all = all && DrawInFace(scratch, face, ch, 8, 0, 6, width);
        }
        oneHasAll = oneHasAll || all;
    }
    ASSERT_TRUE(oneHasAll) << "no installed face has every character of the text";
    HFONT latin = CreateFontW(-20, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0, L"DejaVu Sans");
    HGDIOBJ old = SelectObject(canvas_.Hdc(), latin);
    std::vector<YFallbackSpan> spans;
    const bool elsewhere = YwFindFallbackSpans(canvas_.Hdc(), YwFontCoverageOf(canvas_.Hdc()), text.data(),
                                               static_cast<int32_t>(text.size()), spans);
    SelectObject(canvas_.Hdc(), old);
    DeleteObject(latin);
    ASSERT_TRUE(elsewhere);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_FALSE(spans[0].face.empty());
    EXPECT_EQ(spans[0].count, static_cast<int32_t>(text.size()));
}

// Characters the face has stay in it around one it lacks, each where the measure put it.
TEST_F(RichTextFallback, TextAroundALackedCharacterKeepsItsFaceAndPlaces)
{
    const std::string around = ytest::Bytes(ytest::Fresh({ytest::P('a'), ytest::C(0x3400, 58), ytest::P('b')}));
    const std::string a = "a", b = "b";
    const std::string lacked = PackedChar(0x3400, 58);
    const int32_t whole = Measure(around).width;
    EXPECT_EQ(whole, Measure(a).width + Measure(lacked).width + Measure(b).width);
    ExpectSame(Draw(around, 10, 40), Measure(around), "drawn");
    YTestCanvas pieces(canvas_.Width(), canvas_.Height());
    {
        YDC other;
        ASSERT_TRUE(other.AttachHDC(pieces.Hdc(), kYwDCBorrowed));
        YTextStyle style(&other);
        YwDrawRichText(other, 10, 40, Range(a), style, true);
        YwDrawRichText(other, 10 + Measure(a).width, 40, Range(lacked), style, true);
        YwDrawRichText(other, 10 + Measure(a).width + Measure(lacked).width, 40, Range(b), style, true);
        other.Release();
    }
    for (int32_t y = 0; y < canvas_.Height(); ++y)
        for (int32_t x = 0; x < canvas_.Width(); ++x)
            ASSERT_EQ(canvas_.Pixel(x, y), pieces.Pixel(x, y)) << x << "," << y;
}
