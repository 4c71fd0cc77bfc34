// The chart information box's text, line by line as the user reads it (bold labels shown as
// "{b+}" ... "{0}"), in both languages.
#include "viewer/ymywininfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/ymsgbox_testing.h"

namespace {

YStr Utf8Str(const char* utf8)
{
    // A length of -1 makes the call count the terminating null too: "Rose" gives n = 5, so the
    // second call has room for the null it writes.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    YStr out;
    // No length is passed, so the text's end is the null kept in the buffer.
    YwStrFromUtf16(out, wide.c_str(), kYwTagBasic);
    return out;
}

// A 30 x 20 chart on 14-count linen, three colours, 182 stitches.
class ChartInformationText : public ::testing::Test {
protected:
    ChartInformationText()
    {
        // Defaults go in first, so that the values below stand over them. The password and cloth
        // name stay as set here, and the expected "Off" and "Linen" depend on that.
        info.SetDefaults(kYwChartPaperLetter);
        info.title = Utf8Str("Rose");
        info.author = Utf8Str("Ann");
        // Single-digit parts that all differ show both the zero padding and any swapped fields:
        // 2008/05/06 07:08:09.
        info.header.created = Date(2008, 5, 6, 7, 8, 9);
        info.header.updated = Date(2009, 1, 21, 10, 11, 12);
        info.header.countUnit = 1;
        info.fb2.hCount = 14.0f;
        info.fb2.vCount = 14.0f;
        // The kind names the cloth only while clothName is empty: 0 reads as Linen, 1 as Aida, and
        // 2 leaves the value blank.
        info.fb2.clothKind = 0;
        info.fb2.brand = kYwBrandDmc;
        counts.stitchesAcross = 30;
        counts.stitchesDown = 20;
        counts.stitchTotal = 182;
        counts.colours = 3;
    }
    // The casts narrow without a range check, so callers must pass values that fit: 16 bits for
    // the year and hour, 8 for the rest.
    static YChartDateTime Date(int y, int mo, int d, int h, int mi, int s)
    {
        YChartDateTime t;
        t.year = static_cast<uint16_t>(y);
        t.month = static_cast<uint8_t>(mo);
        t.day = static_cast<uint8_t>(d);
        t.hour = static_cast<int16_t>(h);
        t.minute = static_cast<uint8_t>(mi);
        t.second = static_cast<uint8_t>(s);
        return t;
    }
    // Builds the text afresh from info and counts on each call, so a test can change info and
    // simply ask again.
    std::string Text(bool japanese) const
    {
        YStr out;
        YwChartInformationText(info, counts, japanese, out);
        return YTestLabel(out);
    }
    // The line that starts with label (as shown), without the label.
    std::string Line(bool japanese, const std::string& label) const
    {
        // The added line feeds let the first line match a head that begins with one, and give the
        // last line, the password, an end to find.
        const std::string text = "\n" + Text(japanese) + "\n";
        // The label must carry its exact padding and the spaces after its colon, since everything
        // between the two style marks is compared.
        const std::string head = "\n{b+}" + label + "{0}";
        const size_t at = text.find(head);
        // A missing line gets a text of its own, because an empty result is a valid value, as for
        // cloth kind 2.
        if (at == std::string::npos)
            return "(no line)";
        const size_t from = at + head.size();
        return text.substr(from, text.find('\n', from) - from);
    }

    YChartInfo info;
    YChartInfoCounts counts;
};

}  // namespace

TEST_F(ChartInformationText, EveryLineIsABoldLabelAndItsValue)
{
    // Comparing the whole text also fixes the order of the lines and that no line feed follows the
    // last.
    EXPECT_EQ(Text(false),
              "{b+}     Title:  {0}Rose\n"
              "{b+}    Author:  {0}Ann\n"
              "{b+}Chart Size:  {0}30w x 20h  :  182 Ct.\n"
              "{b+}     Count:  {0}14w, 14h (ct/inch)\n"
              "{b+}     Colors:  {0}3\n"
              "{b+}      Cloth:  {0}Linen\n"
              "{b+}    Created:{0}2008/05/06 07:08:09\n"
              "{b+}    Updated:{0}2009/01/21 10:11:12\n"
              "{b+}   Password:  {0}Off");
    // Ten lines against nine in English: the palette line comes between the count and the colours.
    EXPECT_EQ(Text(true),
              "{b+}　　作品名:  {0}Rose\n"
              "{b+}　　作者名:  {0}Ann\n"
              "{b+}図案サイズ:  {0}30w x 20h  :  182 Ct.\n"
              "{b+}布のカウント数:  {0}14w, 14h (ct/inch)\n"
              "{b+}   パレット:  {0}DMC\n"
              "{b+}　　　色数:  {0}3 色\n"
              "{b+}　　　   布:  {0}リネン\n"
              "{b+}   作成日時:  {0}2008/05/06 07:08:09\n"
              "{b+}   更新日時:  {0}2009/01/21 10:11:12\n"
              "{b+}パスワード:  {0}無し");
}

TEST_F(ChartInformationText, ValuesFollowTheChart)
{
    const struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they
        // reach the chart through their argument.
        void (*change)(YChartInfo&);
        // Empty where English has no such line; the loop then checks the Japanese text alone.
        const char* english;  // label (as in the English text), value
        const char* englishValue;
        const char* japanese;
        const char* japaneseValue;
    } cases[] = {
        {"a vertical count of 0 is the horizontal one", [](YChartInfo& i) { i.fb2.vCount = 0.0f; },
         "     Count:  ", "14w, 14h (ct/inch)", "布のカウント数:  ", "14w, 14h (ct/inch)"},
        {"a stored 14.3 reads as it was written down",
         [](YChartInfo& i) {
             // A float holds 14.3 only approximately, about 14.3000002, and the text must not show
             // the extra digits.
             i.fb2.hCount = 14.3f;
             i.fb2.vCount = 14.3f;
         },
         "     Count:  ", "14.3w, 14.3h (ct/inch)", "布のカウント数:  ", "14.3w, 14.3h (ct/inch)"},
        {"counts per centimetre",
         [](YChartInfo& i) {
             i.header.countUnit = 2;
             // 5.5 keeps its decimal while 6.0 is written as 6, with no trailing zero.
             i.fb2.hCount = 5.5f;
             i.fb2.vCount = 6.0f;
         },
         "     Count:  ", "5.5w, 6h (ME/cm)", "布のカウント数:  ", "5.5w, 6h (目/cm)"},
        {"unit 0 is not per inch", [](YChartInfo& i) { i.header.countUnit = 0; }, "     Count:  ",
         "14w, 14h (ME/cm)", "布のカウント数:  ", "14w, 14h (目/cm)"},
        {"Aida", [](YChartInfo& i) { i.fb2.clothKind = 1; }, "      Cloth:  ", "Aida", "　　　   布:  ", "アイーダ"},
        {"another kind", [](YChartInfo& i) { i.fb2.clothKind = 2; }, "      Cloth:  ", "", "　　　   布:  ", ""},
        {"the cloth's own name wins", [](YChartInfo& i) { i.clothName = Utf8Str("Belfast 32"); }, "      Cloth:  ",
         "Belfast 32", "　　　   布:  ", "Belfast 32"},
        {"a password, never shown", [](YChartInfo& i) { i.password = Utf8Str("secret"); }, "   Password:  ", "On",
         "パスワード:  ", "有り"},
        {"Danish Flower Thread", [](YChartInfo& i) { i.fb2.brand = kYwBrandDanish; }, "", "", "   パレット:  ",
         "Danish Flower Thread"},
        {"Delica", [](YChartInfo& i) { i.fb2.brand = kYwBrandDelica; }, "", "", "   パレット:  ", "Delica"},
        {"Toho Best", [](YChartInfo& i) { i.fb2.brand = kYwBrandToho; }, "", "", "   パレット:  ", "Toho Best"},
        {"a brand without a name", [](YChartInfo& i) { i.fb2.brand = 7; }, "", "", "   パレット:  ", ""},
        {"empty title and author",
         [](YChartInfo& i) {
             i.title.Clear();
             i.author.Clear();
         },
         "     Title:  ", "", "　　作品名:  ", ""},
    };
    const YChartInfo start = info;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset changes would pile up: the 5.5 of the centimetre case would still be
        // there when the unit 0 case expects 14w.
        info = start;
        c.change(info);
        if (*c.english) {
            EXPECT_EQ(Line(false, c.english), c.englishValue);
        }
        EXPECT_EQ(Line(true, c.japanese), c.japaneseValue);
    }
    // English has no palette line and no unit after the colours.
    info = start;
    // The restored brand is DMC, which the Japanese text does name, so its absence here shows that
    // the line is left out.
    EXPECT_EQ(Text(false).find("DMC"), std::string::npos);
    EXPECT_EQ(Line(false, "     Colors:  "), "3");
}
