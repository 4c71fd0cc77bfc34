/*
 * Checks fonts from the request to the result: the LOGFONTA record that YLogFont fills, fonts made
 * from such records and queried through GDI, and the tables that name a face for a kind and a tag.
 * The record tests need no device and compare fields directly. The others run on YLiveObjectsTest
 * under two aliases, so a test that leaves the library's counts of DCs or GDI objects changed
 * fails in TearDown. The charsets and bold forms expected of realised fonts depend on the faces
 * installed or mapped in the test prefix.
 */
#include "gdi/yfont.h"

#include "base/yapp.h"
#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ytextstyle.h"

#include <cstring>
#include <string>

namespace {

using LogFont = YLogFont;
using FontMaking = YLiveObjectsTest;
using FaceTables = YLiveObjectsTest;

// The returned std::string is built before the local copy is destroyed, so the text can still be
// compared and printed afterwards.
std::string Face(const YStr& str)
{
    YStr copy(str);
    return copy.CStr();
}

TEST(LogFontRecord, SettersChangeOneFieldEach)
{
    YLogFont lf;
    // The comparison covers all bytes, including the unused tail of lfFaceName, so a new record
    // must be zero everywhere except lfOutPrecision.
    LOGFONTA fresh{};
    fresh.lfOutPrecision = OUT_TT_PRECIS;
    EXPECT_EQ(std::memcmp(&lf.Get(), &fresh, sizeof(fresh)), 0);

    // A negative lfHeight asks GDI for a character height rather than a cell height, so size 12 is
    // stored as -12.
    lf.Set(YStr("Arial"), 12, 0);
    EXPECT_EQ(lf.Get().lfHeight, -12);
    EXPECT_EQ(lf.Get().lfWidth, 0);
    EXPECT_STREQ(lf.Get().lfFaceName, "Arial");

    lf.SetSize(20, 8);
    EXPECT_EQ(lf.Get().lfHeight, -20);
    EXPECT_EQ(lf.Get().lfWidth, -8);
    lf.SetBold(true);
    EXPECT_EQ(lf.Get().lfWeight, 700);
    // Turning bold off stores 0 (FW_DONTCARE), not FW_NORMAL, which is 400.
    lf.SetBold(false);
    EXPECT_EQ(lf.Get().lfWeight, 0);
    // GDI counts angles in tenths of a degree: 450 is 45 degrees, and the text line and its
    // characters turn together.
    lf.SetAngle(450);
    EXPECT_EQ(lf.Get().lfEscapement, 450);
    EXPECT_EQ(lf.Get().lfOrientation, 450);
    lf.SetItalic(true);
    lf.SetUnderline(true);
    lf.SetCharset(SHIFTJIS_CHARSET);
    EXPECT_EQ(lf.Get().lfItalic, 1);
    EXPECT_EQ(lf.Get().lfUnderline, 1);
    EXPECT_EQ(lf.Get().lfCharSet, SHIFTJIS_CHARSET);

    // An empty name, in either overload, leaves the earlier face in place.
    lf.SetFace(YStr());
    EXPECT_STREQ(lf.Get().lfFaceName, "Arial");
    lf.SetFace("");
    EXPECT_STREQ(lf.Get().lfFaceName, "Arial");
}

TEST(LogFontRecord, AFaceTooLongForTheRecordIsCutToFit)
{
    // The bytes behind the record catch a copy that runs past lfFaceName, the last field of
    // LOGFONTA.
    struct Guarded {
        YLogFont lf;
        char after[16];
    } g;
    std::memset(g.after, 0x5A, sizeof(g.after));
    // lfFaceName holds 32 bytes with its terminator, so 31 of these 40 characters remain.
    const std::string longName(40, 'x');
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            g.lf.SetFace(YStr(longName.c_str()));
        else
            g.lf.SetFace(longName.c_str());
        EXPECT_EQ(std::string(g.lf.Get().lfFaceName), std::string(31, 'x'));
        for (char c : g.after)
            ASSERT_EQ(c, 0x5A);
    }
    // The longest name that fits is kept whole.
    g.lf.SetFace(YStr(std::string(31, 'y').c_str()));
    EXPECT_EQ(std::string(g.lf.Get().lfFaceName), std::string(31, 'y'));
}

TEST_F(FontMaking, YwCreateFontMakesTheFaceHeightAndCharsetAsked)
{
    YScopedFont font(YwCreateFont(YStr("Arial"), 17, SHIFTJIS_CHARSET));
    ASSERT_TRUE(font);
    LOGFONTA lf{};
    // GetObjectA returns the attributes the font was created with, not those of the face GDI would
    // pick for it.
    GetObjectA(font.Get(), sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, -17);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}

TEST_F(FontMaking, EachTagsFontDrawsInItsCharset)
{
    // The test prefix maps the Japanese faces to installed fonts; a realised font that
    // fell back to another charset would draw Japanese text as boxes.
    YTestCanvas canvas(8, 8);
    YBorrowedDC dc(canvas.Hdc());
    YTextStyle style(&dc);
    const struct {
        uint8_t tag;
        int32_t kind;
        UINT charset;
    } cases[] = {{32, kYwFaceSans, ANSI_CHARSET}, {53, kYwFaceSans, SHIFTJIS_CHARSET},
                 {54, kYwFaceSerif, SHIFTJIS_CHARSET}, {32, kYwFaceFixed, ANSI_CHARSET}};
    for (const auto& c : cases) {
        style.faceKind = c.kind;
        YLogFont lf;
        style.BuildLogFont(c.tag, lf);
        lf.SetSize(16, 0);
        YFont font(lf);
        // Selecting the font makes GetTextCharset report the charset of the font the DC really
        // uses, which reveals a fallback that the record would hide.
        dc.Select(font);
        EXPECT_EQ(static_cast<UINT>(GetTextCharset(dc)), c.charset) << int(c.tag);
        // The font has to leave the DC before its YFont goes out of scope at the end of this pass.
        dc.RestoreObject(kYwGdiFont);
    }
}

// Whether a face comes in a bold form decides whether printed bold is struck twice: the
// Latin faces of the test prefix (code page 1252) have one, the Japanese faces it maps do
// not, whatever the charset the font was asked for (a Japanese system sets Latin text in
// them too).
TEST_F(FontMaking, FacesWithAndWithoutABoldForm)
{
    YTestCanvas canvas(8, 8);
    const struct {
        const char* face;
        uint8_t charset;
        bool bold;
    } cases[] = {{"Arial", ANSI_CHARSET, true},     {"Times New Roman", ANSI_CHARSET, true},
                 {"MS Gothic", ANSI_CHARSET, false}, {"MS Gothic", SHIFTJIS_CHARSET, false},
                 {"MS Mincho", SHIFTJIS_CHARSET, false}};
    for (int pass = 0; pass < 2; ++pass)  // the second answer comes from what the first kept
        for (const auto& c : cases) {
            YLogFont lf;
            lf.Set(YStr(c.face), 16, c.charset);
            // Bold is asked for even where the face has none, so the answer must not simply echo
            // the requested weight.
            lf.SetBold(true);
            YScopedFont font(CreateFontIndirectA(&lf.Get()));
            ASSERT_TRUE(font);
            const HGDIOBJ old = SelectObject(canvas.Hdc(), font.Get());
            EXPECT_EQ(YwFaceHasBoldForm(canvas.Hdc()), c.bold) << c.face << " charset " << int(c.charset);
            SelectObject(canvas.Hdc(), old);
        }
}

TEST_F(FaceTables, FacesByKindAndTag)
{
    // Kinds outside 0 to 2 must still yield a face: 7 with tag 53 gives "MS Gothic", -1 with tag
    // 39 gives "Arial".
    const struct {
        int32_t kind;
        int32_t tag;
        const char* face;
    } cases[] = {
        {1, 53, "MS Mincho"},           {7, 53, "MS Gothic"},   {2, 250, "Courier New"},
        {0, 32, "Arial"},               {1, 32, "Times New Roman"}, {-1, 39, "Arial"},
        {0, 31, "Arial"},               {0, 99, "Arial"},       {0, 46, "Levenim MT "},
        {1, 46, "David"},               {2, 46, "Rod"},         {0, 66, "Estrangelo Edessa "},
        {2, 66, "Estrangelo Edessa "},  {0, 37, "Tahoma"},      {2, 37, "Palatino Linotype"},
        {0, 59, "Arial Unicode MS"},    {1, 60, "MingLiu"},     {0, 61, "SimHei"},
        {2, 62, "SimSun"},              {0, 57, "GulimChe"},    {1, 58, "BatangChe"},
        {0, 98, "Symbol"},              {1, 97, "Code2000"},    {0, 95, "Lucida Sans Unicode"},
        {1, 78, "JG LaoTimes"},         {0, 78, "Arial Unicode MS"}, {2, 41, "Doulos SIL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Face(YwGetFontFace(c.kind, c.tag)), c.face) << c.kind << " " << c.tag;

    for (int32_t kind = 0; kind < 3; ++kind) {
        const YFontFaceTable* table = YwGetFontFaceTable(kind);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->kind, kind);
        for (int32_t tag = kYwFirstFaceTag; tag <= kYwLastFaceTag; ++tag)
            EXPECT_GT(YwGetFontFace(kind, tag).CharCount(), 0) << kind << " " << tag;
    }
    // The pointers are compared, so kind 3 must share the very table of kind 0.
    EXPECT_EQ(YwGetFontFaceTable(3), YwGetFontFaceTable(0));
}

TEST_F(FaceTables, ReleasedAtExitAndMadeAgainWithoutASecondHook)
{
    // The tables are made first, so that head is read with their hook already in the chain. The
    // lookup after the release must make them again and leave that head unchanged.
    ASSERT_TRUE(YwEnsureFontFaceTables());
    const YwExitHookFn head = YwGetExitHook();
    YwReleaseFontFaceTables();
    YwCreateSharedGdiObjects();  // the chain behind the tables' hook may have let them go
    EXPECT_EQ(Face(YwGetFontFace(1, 53)), "MS Mincho");
    EXPECT_EQ(YwGetExitHook(), head);
}

}  // namespace
