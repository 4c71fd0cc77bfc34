// The message box: the rows of every type in both languages, the row's geometry, the keys,
// the drawn box, the box kept on the work area, and the seam with its recorder.
#include "base/yuilang.h"
#include "widgets/ymsgbox.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/ygdisystem.h"
#include "gdi/yrichtext.h"
#include "gdi/yscreeninfo.h"
#include "gdi/ytextstyle.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/ywinapp.h"

namespace {

const std::string kGreen = "{C02}{U+2070}{0}";
const std::string kRed = "{C09}{U+206F}{0}";

struct RowCase {
    uint32_t type;
    uint32_t language;
    std::vector<std::string> labels;
    std::vector<uint16_t> ids;
    uint16_t defaultId;
    uint16_t cancelId;
};

TEST(YDlgButtonRowTest, EveryTypeInBothLanguages)
{
    const RowCase cases[] = {
        {0, kYwLangEnglish, {kGreen + " OK"}, {1}, 1, 2},
        {0, kYwLangJapanese, {kGreen + " OK"}, {1}, 1, 2},
        {0x400, kYwLangEnglish, {kGreen + " OK"}, {1}, 1, 2},
        {7, kYwLangEnglish, {kGreen + " OK"}, {1}, 1, 2},
        {1, kYwLangEnglish, {kGreen + " OK", kRed + " Cancel"}, {1, 2}, 1, 2},
        {1, kYwLangJapanese, {kGreen + " OK", kRed + u8" キャンセル"}, {1, 2}, 1, 2},
        {2, kYwLangEnglish, {kGreen + " Yes", kRed + " No"}, {3, 4}, 3, 0},
        {2, kYwLangJapanese, {kGreen + u8" はい", kRed + u8" いいえ"}, {3, 4}, 3, 0},
        {3, kYwLangEnglish, {"Yes", "No", "Cancel"}, {3, 4, 2}, 3, 2},
        {3, kYwLangJapanese, {u8" はい", u8" いいえ", u8" キャンセル"}, {3, 4, 2}, 3, 2},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " language " + std::to_string(c.language));
        YDlgButtonRow row;
        YwBuildButtonRow(c.type, c.language, &row);
        std::vector<std::string> labels;
        std::vector<uint16_t> ids;
        for (int32_t n = 0; n < row.count; ++n) {
            labels.push_back(YTestLabel(row.labels[n]));
            ids.push_back(row.ids[n]);
            // The plain label is the drawn one less its mark.
            const std::string plain = YTestLabel(row.plainLabels[n]);
            EXPECT_EQ(labels.back().substr(labels.back().size() - plain.size()), plain);
        }
        EXPECT_EQ(c.labels, labels);
        EXPECT_EQ(c.ids, ids);
        EXPECT_EQ(c.defaultId, row.defaultId);
        EXPECT_EQ(c.cancelId, row.cancelId);
    }
}

class YMsgBoxTest : public YWidgetTest {
protected:
    // A message box made under the owner but not run: its keys and its drawing are driven
    // by hand.
    YMsgBox* Make(uint32_t type, const char* text, const char* title = "")
    {
        auto* box = new YMsgBox;
        box->SetMessage(YStr(text));
        box->SetCaption(YStr("Caption"));
        if (*title)
            box->SetTitle(title);
        box->SetBoxType(type);
        box->SetLanguage(kYwLangEnglish);
        EXPECT_TRUE(form.Create(&owner, 21005, box));
        Pump();
        return box;
    }
    void TearDown() override
    {
        form.Destroy();
        YWidgetTest::TearDown();
    }
    // The left edges of the row's buttons, in the box's client coordinates.
    static std::vector<int32_t> RowLefts(YDlgBase* box)
    {
        std::vector<int32_t> out;
        for (int32_t n = 0; n < box->GetButtonCount(); ++n) {
            const YRect r = box->GetButton(n)->GetRectInParent();
            EXPECT_EQ(box->GetRowTop(), r.top);
            EXPECT_EQ(YDlgBase::kButtonWidth - 1, r.right - r.left);
            out.push_back(r.left);
        }
        return out;
    }
    // The box painted whole into a canvas of its client size.
    static void PaintInto(YMsgBox* box, YTestDraw& d)
    {
        box->Paint(d.Dc(), box->GetInnerRect(), box->GetInnerRect());
    }

    YForm<YMsgBox> form;
};

// ---- Code page 932 ----
// Run under LANG=ja_JP.UTF-8 (tests/widgets/CMakeLists.txt): there Wine's stand-in for the
// Latin face the box asks for is a Japanese face of fixed pitch.

class YMsgBoxCodePage932Test : public YMsgBoxTest {
protected:
    void SetUp() override
    {
        YMsgBoxTest::SetUp();
        ASSERT_EQ(GetACP(), 932u) << "this suite runs under LANG=ja_JP.UTF-8 (the locale comes from scripts/setup)";
        language_ = YwGetUILanguage();
        YwSetUILanguage(YW_UI_JAPANESE);
    }
    void TearDown() override
    {
        YwSetUILanguage(language_);
        YMsgBoxTest::TearDown();
    }

    // What a box of the Japanese interface shows for the message, painted into a canvas;
    // the content's place and the lines' heights as its layout measured them.
    struct Shown {
        std::vector<COLORREF> pixels;
        int32_t width = 0;
        YRect content;
        std::vector<int32_t> ascents;
        std::vector<int32_t> heights;
        COLORREF At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    };
    Shown Show(const std::wstring& message)
    {
        Shown out;
        auto* box = new YMsgBox;
        box->SetMessage(YwUIText(message.c_str()));
        box->SetCaption(YStr("Caption"));
        box->SetLanguage(kYwLangJapanese);
        EXPECT_TRUE(form.Create(&owner, 21005, box));
        Pump();
        const YRect inner = box->GetInnerRect();
        YTestDraw draw(inner.GetWidth(), inner.GetHeight());
        PaintInto(box, draw);
        box->GetContentRect(out.content);
        for (const YStr& line : box->GetLines()) {
            YTextStyle style(draw.Dc());
            YwMeasureRichText(*draw.Dc(), YStrRange(line), style);
            out.ascents.push_back(style.extent.ascent);
            out.heights.push_back(style.extent.ascent + style.extent.descent);
        }
        out.width = inner.GetWidth();
        for (int32_t y = 0; y < inner.GetHeight(); ++y)
            for (int32_t x = 0; x < out.width; ++x)
                out.pixels.push_back(draw.Pixel(x, y));
        form.Destroy();
        return out;
    }

    YwScopedCodePage codePage_{932};
    int32_t language_ = YW_UI_ENGLISH;
};

// Read me's box when the file is missing names the file it looked for: the first underscore
// of the name shows where a name with blanks in their place shows nothing, below the line's
// baseline.
TEST_F(YMsgBoxCodePage932Test, TheFileNamesUnderscoresShow)
{
    const std::wstring head = L"\u8AAC\u660E\u66F8\u306E\u30D5\u30A1\u30A4\u30EB\u304C\u898B\u3064\u304B\u308A"
                              L"\u307E\u305B\u3093\u3002\n";
    const std::wstring name = L"\u30D5\u30A1\u30A4\u30EB\u540D:[viewer";
    const Shown with = Show(head + name + L"_readme_j.txt]");
    const Shown without = Show(head + name + L" readme j.txt]");
    ASSERT_EQ(with.heights.size(), 2u);
    ASSERT_EQ(with.heights, without.heights);
    ASSERT_EQ(with.content.left, without.content.left);
    ASSERT_EQ(with.content.top, without.content.top);
    const int32_t top = with.content.top + with.heights[0] + YMsgBox::kLineGap;
    const int32_t base = top + with.ascents[1];
    const auto width = [](const std::wstring& text) {
        YTestDraw draw(4, 4);
        YTextStyle style(draw.Dc());
        YwMeasureRichText(*draw.Dc(), YStrRange(YwUIText(text.c_str())), style);
        return style.extent.width;
    };
    const int32_t a = with.content.left + width(name);
    const int32_t b = with.content.left + std::min(width(name + L"_"), width(name + L" ")) - 1;
    ASSERT_LT(a, b);
    ASSERT_LT(b, std::min(with.width, without.width));
    int32_t differ = 0;
    int32_t below = 0;
    for (int32_t y = top; y < top + with.heights[1]; ++y)
        for (int32_t x = a; x <= b; ++x)
            if (with.At(x, y) != without.At(x, y)) {
                ++differ;
                below += y >= base ? 1 : 0;
            }
    EXPECT_GT(differ, 0) << "the underscore shows";
    EXPECT_EQ(below, differ) << "and only the underscore";
}

TEST_F(YMsgBoxTest, CentredRowsAndRightAlignedAfterTitle)
{
    for (uint32_t type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        YMsgBox* box = Make(type, "Text");
        const YRect client = box->GetClientRect();
        const int32_t c = (client.right - client.left + 1) / 2;
        EXPECT_EQ(client.bottom - client.top + 1 - 3 - 4 - 28, box->GetRowTop());
        const std::vector<std::vector<int32_t>> expected = {
            {c - 49}, {c - 108, c + 10}, {c - 108, c + 10}, {c - 157, c - 49, c + 59}};
        EXPECT_EQ(expected[type], RowLefts(box));
        form.Destroy();
    }
    for (int32_t n = 1; n <= 3; ++n) {
        YMsgBox* box = Make(static_cast<uint32_t>(n == 1 ? 0 : n), "Text", "Title");
        const int32_t right = box->GetClientRect().right;
        std::vector<int32_t> expected;
        for (int32_t k = 0; k < n; ++k)
            expected.push_back(right - n * 108 + k * 108);
        EXPECT_EQ(expected, RowLefts(box));
        form.Destroy();
    }
}

// Every line shows whole, measured with the box's own font: the box grows to the widest
// line, and only a line wider than the work area allows is wrapped, at blanks.
TEST_F(YMsgBoxTest, EveryLineShowsWhole)
{
    std::wstring wide = L"Short line.\n";
    for (int n = 0; n < 60; ++n)
        wide += L"word" + std::to_wstring(n) + L" ";
    const struct {
        uint32_t language;
        std::wstring text;
    } cases[] = {
        {kYwLangEnglish, L"The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
                         L" Files with extention .bmp/.png/.jpg can be imported by [File]-[Import]."},
        {kYwLangJapanese, L"\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306FTavlin\u306E\u30D5\u30A1\u30A4\u30EB"
                          L"\u3067\u306F\u306A\u3044\u306E\u3067\u3001\u8AAD\u307F\u8FBC\u3081\u307E\u305B"
                          L"\u3093\u3002\n\u62E1\u5F35\u5B50\u304C.doz \u306E\u30D5\u30A1\u30A4\u30EB\u306E"
                          L"\u307F\u8AAD\u307F\u8FBC\u3081\u307E\u3059\u3002\n\u62E1\u5F35\u5B50\u304C bmp/"
                          L"png/jpg \u306E\u30D5\u30A1\u30A4\u30EB\u306F\u3001[\u30D5\u30A1\u30A4\u30EB]-["
                          L"\u30A4\u30F3\u30DD\u30FC\u30C8]\u3092\u3054\u5229\u7528\u304F\u3060\u3055\u3044"
                          L"\u3002"},
        {kYwLangEnglish, wide},
    };
    YScreenInfo screen;
    for (const auto& c : cases) {
        YStr text;
        YwStrFromLanguageText(text, c.text.c_str(), static_cast<int32_t>(c.language));
        SCOPED_TRACE(YTestText(text));
        auto* box = new YMsgBox;
        box->SetMessage(text);
        box->SetCaption(YStr("Caption"));
        box->SetTitle("Open File");
        box->SetLanguage(c.language);
        ASSERT_TRUE(form.Create(&owner, 21005, box));
        Pump();
        YRect content;
        box->GetContentRect(content);
        YClientDC dc(YwDCWindow(box));
        std::string shown;
        for (const YStr& line : box->GetLines()) {
            YTextStyle style(&dc);
            YwMeasureRichText(dc, YStrRange(line), style);
            EXPECT_LE(style.extent.width, content.right - content.left + 1) << YTestText(line);
            shown += YTestText(line);
        }
        // Nothing is lost: the lines hold the message's words in order.
        std::string words = YTestText(text);
        for (std::string* t : {&words, &shown})
            t->erase(std::remove_if(t->begin(), t->end(), [](char ch) { return ch == ' ' || ch == '\n'; }), t->end());
        EXPECT_EQ(words, shown);
        const YRect frame = box->GetWindowRect();
        EXPECT_LE(frame.right - frame.left + 1, screen.workArea.right - screen.workArea.left);
        form.Destroy();
    }
}

// A line keeps the style codes it begins with: labels set in bold stay bold on every line.
TEST_F(YMsgBoxTest, EveryLineKeepsItsOwnStyleCodes)
{
    auto* box = new YMsgBox;
    YStr text;
    for (const char* label : {"Title:", "Author:"}) {
        if (text.Length() > 0)
            text.AppendChar('\n', kYwTagBasic);
        text.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
        text.PutCStr(label, true);
        text.AppendSpan(YwMakeTextSpan("0", kYwTagStyle));
        text.PutCStr(" value", true);
    }
    box->SetMessage(text);
    box->SetCaption(YStr("Caption"));
    ASSERT_TRUE(form.Create(&owner, 21005, box));
    Pump();
    std::vector<std::string> lines;
    for (const YStr& line : box->GetLines())
        lines.push_back(YTestLabel(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"{b+}Title:{0} value", "{b+}Author:{0} value"}));
}

// Every line starts plain: a colour or an opaque background the line before leaves open at its
// end (a chart's title in the information box) shows nowhere.
TEST_F(YMsgBoxTest, EveryLineStartsPlain)
{
    auto* box = new YMsgBox;
    YStr text("First");
    text.AppendSpan(YwMakeTextSpan("C0DTOB0B", kYwTagStyle));  // magenta on an opaque yellow
    text.PutCStr("\nSecond line", true);
    box->SetMessage(text);
    box->SetCaption(YStr("Caption"));
    ASSERT_TRUE(form.Create(&owner, 21005, box));
    Pump();
    const YRect inner = box->GetInnerRect();
    YTestDraw d(inner.GetWidth(), inner.GetHeight());
    PaintInto(box, d);
    int32_t magenta = 0, yellow = 0;
    for (int32_t y = 0; y < inner.GetHeight(); ++y)
        for (int32_t x = 0; x < inner.GetWidth(); ++x) {
            magenta += d.Pixel(x, y) == RGB(255, 0, 255);
            yellow += d.Pixel(x, y) == RGB(255, 255, 0);
        }
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(yellow, 0);
}

// A box of plain line feeds ends its lines at the basic tag's line feed only: the tabs and
// line ends of a chart's title stay in its line, where the renderer draws them as marks; a
// box of any other type ends lines at the converted line ends too.
TEST_F(YMsgBoxTest, PlainLineFeedsKeepAValuesLineEndsInItsLine)
{
    YStr text;
    text.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
    text.PutCStr("Title:", true);
    text.AppendSpan(YwMakeTextSpan("0", kYwTagStyle));
    text.PutCStr(" A", true);
    for (const char control : {')', ')', '*', '-', '@'})
        text.AppendChar(static_cast<uint8_t>(control), kYwTagControl);
    text.PutCStr("B", true);
    text.AppendChar('\n', kYwTagBasic);
    text.PutCStr("next", true);
    for (const uint32_t type : {kYwBoxOk | kYwBoxPlainLineFeeds, static_cast<uint32_t>(kYwBoxOk)}) {
        SCOPED_TRACE(type);
        auto* box = new YMsgBox;
        box->SetMessage(text);
        box->SetCaption(YStr("Caption"));
        box->SetBoxType(type);
        ASSERT_TRUE(form.Create(&owner, 21005, box));
        Pump();
        std::vector<std::string> lines;
        for (const YStr& line : box->GetLines())
            lines.push_back(YTestLabel(line));
        if (type & kYwBoxPlainLineFeeds)
            EXPECT_EQ(lines, (std::vector<std::string>{"{b+}Title:{0} A\t\t\n\r\r\nB", "next"}));
        else
            EXPECT_EQ(lines.size(), 4u);
        form.Destroy();
    }
}

// A line too wide for the work area is wrapped, and every part goes on in the style its
// text had in the line: bold from the line's start, coloured from the code in its middle,
// and measured so, within the box.
TEST_F(YMsgBoxTest, WrappedPartsCarryTheStyleCodesBeforeThem)
{
    YStr text;
    text.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
    for (int n = 0; n < 80; ++n) {
        if (n == 40)
            text.AppendSpan(YwMakeTextSpan("C09", kYwTagStyle));
        text.PutCStr(("word" + std::to_string(n) + " ").c_str(), true);
    }
    auto* box = new YMsgBox;
    box->SetMessage(text);
    box->SetCaption(YStr("Caption"));
    ASSERT_TRUE(form.Create(&owner, 21005, box));
    Pump();
    ASSERT_GE(box->GetLines().size(), 3u);
    YRect content;
    box->GetContentRect(content);
    YClientDC dc(YwDCWindow(box));
    bool coloured = false;
    for (const YStr& line : box->GetLines()) {
        const std::string label = YTestLabel(line);
        // The carried codes come as one run.
        const std::string head = coloured ? "{b+C09}word" : "{b+}word";
        EXPECT_EQ(head, label.substr(0, head.size())) << label;
        coloured = coloured || label.find("{C09}") != std::string::npos;
        YTextStyle style(&dc);
        YwMeasureRichText(dc, YStrRange(line), style);
        EXPECT_LE(style.extent.width, content.right - content.left + 1) << label;
    }
    EXPECT_TRUE(coloured);
}

// A line of Japanese and Latin words written without blanks wraps beside the Japanese
// characters: a Latin word narrower than the line is never cut, and every row fits.
TEST_F(YMsgBoxTest, AWrappedLineCutsNoWordNarrowerThanTheLine)
{
    std::wstring wide;
    for (int n = 0; n < 30; ++n)
        wide += L"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053abcdefghijklmnopqrst";
    YStr text;
    YwStrFromUtf16(text, wide.c_str(), 53);
    auto* box = new YMsgBox;
    box->SetMessage(text);
    box->SetCaption(YStr("Caption"));
    ASSERT_TRUE(form.Create(&owner, 21005, box));
    Pump();
    ASSERT_GE(box->GetLines().size(), 3u);
    YRect content;
    box->GetContentRect(content);
    YClientDC dc(YwDCWindow(box));
    for (const YStr& line : box->GetLines()) {
        const std::string row = YTestText(line);
        // Each stretch of Latin letters is the whole word.
        for (size_t at = 0; at < row.size();) {
            if (row[at] < 'a' || row[at] > 'z') {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < row.size() && row[end] >= 'a' && row[end] <= 'z')
                ++end;
            EXPECT_EQ(row.substr(at, end - at), "abcdefghijklmnopqrst") << row;
            at = end;
        }
        YTextStyle style(&dc);
        YwMeasureRichText(dc, YStrRange(line), style);
        EXPECT_LE(style.extent.width, content.right - content.left + 1) << row;
    }
}

// The arrow keys move the real focus, which the foreground decides: these run alone.
using YMsgBoxFocusTest = YMsgBoxTest;

TEST_F(YMsgBoxFocusTest, EnterEscAndArrowKeys)
{
    // Yes/No: Esc does nothing, Enter answers the default.
    YMsgBox* box = Make(2, "Sure?");
    KeyDown(*box, VK_ESCAPE);
    EXPECT_EQ(0, box->GetResult(0));
    KeyDown(*box, VK_RETURN);
    EXPECT_EQ(3, box->GetResult(0));
    form.Destroy();

    // OK alone: Esc answers Cancel's id.
    box = Make(0, "Done");
    KeyDown(*box, VK_ESCAPE);
    EXPECT_EQ(2, box->GetResult(0));
    form.Destroy();

    // Two buttons: Right wraps to the first, Left wraps to the second; Enter takes the
    // focused one.
    box = Make(1, "Go on?");
    box->Show(SW_SHOW);
    SettleActivation();
    box->GetButton(0)->SetFocus();
    KeyDown(*box, VK_RIGHT);
    EXPECT_EQ(box->GetButton(1)->GetHandle(), GetFocus());
    KeyDown(*box, VK_RIGHT);
    EXPECT_EQ(box->GetButton(0)->GetHandle(), GetFocus());
    KeyDown(*box, VK_LEFT);
    EXPECT_EQ(box->GetButton(1)->GetHandle(), GetFocus());
    KeyDown(*box, VK_RETURN);
    EXPECT_EQ(2, box->GetResult(0));
}

TEST_F(YMsgBoxTest, RuleLineWidthAndMaroonFrame)
{
    YMsgBox* box = Make(0x400, "First\n-\nThird");
    const YRect window = box->GetWindowRect();
    EXPECT_GE(window.right - window.left + 1, 340);
    ASSERT_EQ(3u, box->GetLines().size());
    const YRect inner = box->GetInnerRect();
    YTestDraw d(inner.right + 1, inner.bottom + 1);
    PaintInto(box, d);
    // The frame: white top-left edge, maroon outline one pixel in.
    EXPECT_EQ(RGB(255, 255, 255), d.Pixel(0, 0));
    EXPECT_EQ(COLORREF(0x000080), d.Pixel(inner.right, inner.bottom / 2));
    EXPECT_EQ(COLORREF(0x000080), d.Pixel(1, inner.bottom / 2));
    // The grey rule of the middle line runs across the content width.
    YRect content;
    box->GetContentRect(content);
    int32_t greyRows = 0;
    for (int32_t y = content.top; y < box->GetRowTop() - 8; ++y)
        if (d.Pixel(content.left, y) == 0x808080 && d.Pixel(content.right, y) == 0x808080 &&
            d.Pixel((content.left + content.right) / 2, y) == 0x808080)
            ++greyRows;
    EXPECT_EQ(2, greyRows);
    // The rule above the row.
    EXPECT_EQ(COLORREF(0x808080), d.Pixel(inner.right / 2, box->GetRowTop() - 8));
    EXPECT_EQ(COLORREF(0x808080), d.Pixel(inner.right / 2, box->GetRowTop() - 7));
}

TEST_F(YMsgBoxTest, TitleColourFollowsTheType)
{
    const std::pair<uint32_t, COLORREF> cases[] = {{0, 0x800000}, {0x200, 0x008080}, {0x400, 0x000080}, {0x600, 0x000080}};
    for (const auto& c : cases) {
        YMsgBox* box = Make(c.first, "x");
        EXPECT_EQ(c.second, box->GetTitleColor());
        form.Destroy();
    }
}

TEST_F(YMsgBoxTest, BoxStaysOnTheWorkArea)
{
    const RECT area = {0, 0, 400, 300};
    YTestWorkArea work(&area);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\n";
    text += std::string(300, 'W');
    YMsgBox* box = Make(1, text.c_str());
    const YRect r = box->GetWindowRect();
    EXPECT_LE(r.right - r.left + 1, 400);
    EXPECT_LE(r.bottom - r.top + 1, 300);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 299);
    ASSERT_FALSE(box->GetLines().empty());
    EXPECT_LT(box->GetLines().size(), 61u);
    EXPECT_EQ("...", YTestText(box->GetLines().back()));
    // The buttons are inside the client area.
    const YRect client = box->GetClientRect();
    EXPECT_LE(box->GetButton(1)->GetRectInParent().bottom, client.bottom);
    EXPECT_LE(box->GetButton(1)->GetRectInParent().right, client.right);
}

TEST_F(YMsgBoxTest, CenterWindowPinsAWideWindowAtZero)
{
    const RECT area = {0, 0, 300, 200};
    YTestWorkArea work(&area);
    YMsgBox* box = Make(0, "x");
    box->SetRect(50, 50, 50 + 500, 50 + 100, false);
    YwCenterWindow(nullptr, box, 0, 0);
    EXPECT_EQ(0, box->GetWindowRect().left);
    // Narrow enough: centred on the work area; past the bottom edge: moved back up.
    box->SetRect(0, 0, 99, 49, false);
    YwCenterWindow(nullptr, box, 0, 500);
    EXPECT_EQ(100, box->GetWindowRect().left);
    EXPECT_EQ(150, box->GetWindowRect().top);
    YwCenterWindow(nullptr, nullptr, 0, 0);  // nothing to place
}

TEST_F(YMsgBoxTest, SeamAnswersWithoutAWindowAndRecordsTheRow)
{
    YwSetAppUniqueName(YStr("TavlinTest"));
    const int32_t windows = YwLiveWindowObjects();
    YScopedMsgBoxRecorder recorder;
    recorder.Expect(4);
    EXPECT_EQ(4u, YwMessageBox(&owner, 2 | 0x400, "Really?\nIt goes.", "Delete"));
    EXPECT_EQ(windows, YwLiveWindowObjects());
    ASSERT_EQ(1u, recorder.Boxes().size());
    const YTestMsgBox& b = recorder.Boxes()[0];
    EXPECT_EQ(&owner, b.owner);
    EXPECT_EQ(0x402u, b.type);
    EXPECT_EQ("Really?\nIt goes.", b.text);
    EXPECT_EQ("Delete", b.title);
    EXPECT_EQ("TavlinTest", b.caption);
    YDlgButtonRow row;
    YwBuildButtonRow(2, static_cast<uint32_t>(YwGetUILanguage()), &row);
    EXPECT_EQ((std::vector<std::string>{YTestLabel(row.labels[0]), YTestLabel(row.labels[1])}), b.labels);
    EXPECT_EQ((std::vector<uint16_t>{3, 4}), b.ids);
    EXPECT_EQ(3, b.defaultId);
    EXPECT_EQ(0, b.cancelId);
}

// The answers are static: the failure check runs its statement apart from the test body.
uint32_t gUnexpectedAnswer = 99;

TEST_F(YMsgBoxTest, UnexpectedBoxFailsAndGetsItsEscAnswer)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 2}, {2, 0}};
    for (const auto& c : cases) {
        static uint32_t type;
        type = c.first;
        EXPECT_NONFATAL_FAILURE(
            {
                YScopedMsgBoxRecorder recorder;
                gUnexpectedAnswer = YwMessageBox(nullptr, type, "Nobody", "expects");
            },
            "unexpected message box");
        EXPECT_EQ(c.second, gUnexpectedAnswer);
    }
}


// ---- Real boxes run modally, answered through the driver ----

struct DriveCase {
    const char* name;
    uint32_t type;
    std::vector<uint32_t> keys;  // 0: the caption's close; 1000 + id: press the button
    uint32_t answer;
};

// The keys go where the real focus is, as in EnterEscAndArrowKeys: this runs alone too.
TEST_F(YMsgBoxFocusTest, DrivenBoxesAnswerByKeysButtonsAndClose)
{
    ArmWatchdog();
    const DriveCase cases[] = {
        {"Yes/No: Esc leaves it up, Enter answers Yes", 2, {VK_ESCAPE, VK_RETURN}, 3},
        {"OK: Esc answers Cancel's id", 0, {VK_ESCAPE}, 2},
        {"OK/Cancel: Right moves to Cancel", 1, {VK_RIGHT, VK_RETURN}, 2},
        {"OK/Cancel: Right wraps back to OK", 1, {VK_RIGHT, VK_RIGHT, VK_RETURN}, 1},
        {"OK/Cancel: Left wraps to Cancel", 1, {VK_LEFT, VK_RETURN}, 2},
        {"Yes/No/Cancel: No pressed", 3, {1000 + kYwIdNo}, 4},
        {"closed by its caption", 1, {0}, 0},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        YDialogDriver driver;
        for (uint32_t k : c.keys) {
            if (k == 0)
                driver.CloseByCaption();
            else if (k >= 1000)
                driver.Press(static_cast<uint16_t>(k - 1000));
            else
                driver.Key(k);
        }
        const int32_t windows = YwLiveWindowObjects();
        EXPECT_EQ(c.answer, YwMessageBox(&owner, c.type, "Line one\nLine two", "Title"));
        EXPECT_EQ(windows, YwLiveWindowObjects());
        ASSERT_EQ(c.keys.size(), driver.Seen().size());
        for (const YTestDialogSeen& seen : driver.Seen()) {
            EXPECT_EQ("Line one\nLine two", seen.text);
            EXPECT_EQ("Title", seen.title);
            EXPECT_FALSE(seen.ownerEnabled);
        }
        EXPECT_TRUE(owner.IsEnabled());
    }
}

TEST_F(YMsgBoxTest, DrivenBoxShowsTheLabelsTheSeamReports)
{
    ArmWatchdog();
    YTestMsgBox recorded;
    {
        YScopedMsgBoxRecorder recorder;
        recorder.Expect(1);
        YwMessageBox(&owner, 1, "Text", "Title");
        recorded = recorder.Boxes().at(0);
    }
    YDialogDriver driver;
    driver.Press(kYwIdOk);
    EXPECT_EQ(1u, YwMessageBox(&owner, 1, "Text", "Title"));
    ASSERT_EQ(1u, driver.Seen().size());
    EXPECT_EQ(recorded.labels, driver.Seen()[0].labels);
    EXPECT_EQ(recorded.caption, driver.Seen()[0].caption);
}

TEST_F(YMsgBoxTest, DriverClosesABoxLeftUpAndFails)
{
    ArmWatchdog();
    static uint32_t answer;
    answer = 99;
    EXPECT_NONFATAL_FAILURE(
        {
            YDialogDriver driver(3);
            answer = YwMessageBox(nullptr, 1, "Nobody answers", "");
        },
        "stayed up for 3 ticks");
    EXPECT_EQ(0u, answer);
}

}  // namespace
