// The printer object without a printer: the paper table, the layout on the stored paper,
// the default printer's name from the profile, the printer list and the clip guard. A test
// stands in for the machine's printers through the seams, so "no printer" is reached on a
// machine that has one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "gdi/yclipregion.h"
#include "gdi/ydc.h"
#include "gdi/ygdisystem.h"
#include "gdi/yprinter.h"
#include "gdi/ygdi_testing.h"

namespace {

// ---- Stand-ins for the machine's printers ----

const char* g_profileDevice = "";

// Returns the length without the terminator, or 0 with the buffer untouched when text and
// terminator do not both fit. "PDF" needs a size of at least 4; with 3 the result is 0.
int32_t FakeProfileDevice(char* buffer, int32_t size)
{
    const int32_t n = static_cast<int32_t>(std::strlen(g_profileDevice));
    if (n >= size)
        return 0;
    std::memcpy(buffer, g_profileDevice, static_cast<size_t>(n) + 1);
    return n;
}

// Parallel to g_printerAttributes: a test must fill both to the same length, as the fake reads one
// attribute for each name.
std::vector<std::string> g_printerNames;
std::vector<DWORD> g_printerAttributes;
// The error given when the buffer is absent or too small; a test changes it to see which errors
// end the enumeration.
DWORD g_firstCallError = ERROR_INSUFFICIENT_BUFFER;
int g_enumCalls = 0;

// Lays the records out as the system does: the records first, then their strings.
BOOL FakeEnumPrinters(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    (void)flags;
    ++g_enumCalls;
    EXPECT_EQ(level, 4u);
    // One fixed record per printer plus each name with its terminator, so "Alpha" adds 6 bytes to
    // its record.
    DWORD total = static_cast<DWORD>(g_printerNames.size() * sizeof(PRINTER_INFO_4A));
    for (const std::string& n : g_printerNames)
        total += static_cast<DWORD>(n.size() + 1);
    *needed = total;
    *returned = 0;
    // With no printers even the sizing call succeeds, so g_firstCallError plays no part in that
    // case.
    if (g_printerNames.empty())
        return TRUE;
    // The needed size is already stored by now, so the caller can allocate it and call again.
    if (!buffer || size < total) {
        SetLastError(g_firstCallError);
        return FALSE;
    }
    auto* records = reinterpret_cast<PRINTER_INFO_4A*>(buffer);
    // The records point into the caller's buffer, so the names last only as long as that buffer
    // does.
    char* text = reinterpret_cast<char*>(buffer + g_printerNames.size() * sizeof(PRINTER_INFO_4A));
    for (size_t i = 0; i < g_printerNames.size(); i++) {
        std::memcpy(text, g_printerNames[i].c_str(), g_printerNames[i].size() + 1);
        records[i].pPrinterName = text;
        records[i].pServerName = nullptr;
        records[i].Attributes = g_printerAttributes[i];
        text += g_printerNames[i].size() + 1;
    }
    *returned = static_cast<DWORD>(g_printerNames.size());
    return TRUE;
}

// Replaces the two system queries with the fakes above and resets their globals, which would
// otherwise carry over from test to test. Each setter returns the function it replaced, and
// TearDown puts those and the language back. Language 1 is Japanese and 2 is English, and tests
// may switch freely because of that restore.
class PrinterSeams : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLanguage_ = YwGetUILanguage();
        YwSetUILanguage(1);
        g_profileDevice = "";
        g_printerNames.clear();
        g_printerAttributes.clear();
        g_firstCallError = ERROR_INSUFFICIENT_BUFFER;
        g_enumCalls = 0;
        previousProfile_ = YwSetProfileDeviceFn(FakeProfileDevice);
        previousEnum_ = YwSetEnumPrintersFn(FakeEnumPrinters);
    }
    void TearDown() override
    {
        YwSetProfileDeviceFn(previousProfile_);
        YwSetEnumPrintersFn(previousEnum_);
        YwSetUILanguage(previousLanguage_);
    }

private:
    int32_t previousLanguage_ = 0;
    YwProfileDeviceFn previousProfile_ = nullptr;
    YwEnumPrintersFn previousEnum_ = nullptr;
};

// Copies into a std::string so that EXPECT_EQ compares the characters; two plain char pointers
// would be compared by address.
std::string Text(YStr& s) { return s.CStr(); }

}  // namespace

// ---- Paper table ----

TEST_F(PrinterSeams, PaperNamesAndOrientationLetters)
{
    struct Case {
        const char* name;
        const char* orientation;
        int32_t language;
        uint32_t code;
        uint32_t orient;
        bool looked;
    };
    // H, l and Landscape select landscape in these cases, while V, P, x and an empty text give
    // portrait. The result tells whether the name was looked at, not whether it was known:
    // "TABLOID" gives true and still falls back to Letter.
    const Case cases[] = {
        {"A4", "H", 1, kYwPaperA4, DMORIENT_LANDSCAPE, true},
        {"a3", "l", 1, kYwPaperA3, DMORIENT_LANDSCAPE, true},
        {"b4", "V", 1, kYwPaperB4, DMORIENT_PORTRAIT, true},
        {"Letter", "Landscape", 1, kYwPaperLetter, DMORIENT_LANDSCAPE, true},
        {"LEGAL", "", 1, kYwPaperLegal, DMORIENT_PORTRAIT, true},
        {"A2", "x", 2, kYwPaperA2, DMORIENT_PORTRAIT, true},
        {"A6", "H", 2, kYwPaperA6, DMORIENT_LANDSCAPE, true},
        // Unknown names keep the language's paper; a one-letter name is not looked at,
        // nor is its orientation.
        {"A44", "H", 1, kYwPaperA4, DMORIENT_LANDSCAPE, true},
        {"TABLOID", "P", 2, kYwPaperLetter, DMORIENT_PORTRAIT, true},
        {"A", "H", 1, kYwPaperA4, DMORIENT_PORTRAIT, false},
        {"", "H", 2, kYwPaperLetter, DMORIENT_PORTRAIT, false},
    };
    for (const Case& c : cases) {
        YwSetUILanguage(c.language);
        uint32_t code = 0;
        uint32_t orientation = 0;
        EXPECT_EQ(YwPaperCodeFromName(c.name, c.orientation, &code, &orientation), c.looked) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(orientation, c.orient) << c.name;
    }
}

TEST_F(PrinterSeams, PaperSizesInTenthsOfAMillimetre)
{
    YSize size;
    EXPECT_TRUE(YwPaperSize(kYwPaperA4, DMORIENT_LANDSCAPE, &size));
    EXPECT_EQ(size, YSize(2100, 2970));  // portrait whatever the orientation
    EXPECT_TRUE(YwPaperSize(kYwPaperB4, 1, &size));
    EXPECT_EQ(size, YSize(2570, 3640));
    EXPECT_TRUE(YwPaperSize(kYwPaperLetter, 1, &size));
    EXPECT_EQ(size, YSize(2159, 2794));
    // An unknown code returns false but still fills in a usable size, the usual paper of the
    // current language.
    EXPECT_FALSE(YwPaperSize(999, 1, &size));
    EXPECT_EQ(size, YSize(2100, 2970));  // A4 in Japanese
    YwSetUILanguage(2);
    EXPECT_FALSE(YwPaperSize(999, 1, &size));
    EXPECT_EQ(size, YSize(2159, 2794));  // Letter in English

    int32_t values[4] = {50, 100, -5, 0};
    YwScale4(values, 10);
    EXPECT_EQ(values[0], 500);
    EXPECT_EQ(values[1], 1000);
    EXPECT_EQ(values[2], -50);
    EXPECT_EQ(values[3], 0);
}

// ---- The machine's printers ----

TEST_F(PrinterSeams, DefaultNameIsTheTextBeforeTheFirstComma)
{
    struct Case {
        const char* entry;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {"PDF,wineps.drv,CUPS:PDF", true, "PDF"},
        {"Office Laser", true, "Office Laser"},
        {"", false, ""},
        {",wineps.drv,CUPS:PDF", false, ""},
    };
    for (const Case& c : cases) {
        g_profileDevice = c.entry;
        // Starts with text in it, so the cases without a default also prove that the name is
        // cleared.
        YStr name("stale");
        EXPECT_EQ(YwGetDefaultPrinterName(&name), c.found) << c.entry;
        EXPECT_EQ(Text(name), c.name) << c.entry;
    }
}

TEST_F(PrinterSeams, EnumerationFindsPrintersByNumberAndTheDefault)
{
    g_printerNames = {"Alpha", "PDF", "Gamma"};
    g_printerAttributes = {0x40, 0x44, 0x200};
    g_profileDevice = "PDF,wineps.drv,CUPS:PDF";

    YPrinterInfo info;
    EXPECT_EQ(YwEnumPrinters(kYwEnumCountOnly, &info, false), 3);
    EXPECT_EQ(g_enumCalls, 2);  // the size, then the records

    // Printers are numbered from 1, and 0 asks for the default, found here by matching the
    // profile's name against the list. The return value is the number of printers in each case,
    // not the position found.
    EXPECT_EQ(YwEnumPrinters(3, &info, false), 3);
    EXPECT_EQ(Text(info.name), "Gamma");
    EXPECT_EQ(info.isDefault, 0);
    EXPECT_EQ(info.attributes, 0x200u);

    EXPECT_EQ(YwEnumPrinters(0, &info, false), 3);
    EXPECT_EQ(Text(info.name), "PDF");
    EXPECT_EQ(info.isDefault, 1);
    EXPECT_EQ(info.attributes, 0x44u);

    EXPECT_EQ(YwEnumPrinters(1, &info, true), 3);
    EXPECT_EQ(Text(info.name), "Alpha");
    EXPECT_EQ(info.attributes, 0u);  // asked to be left out
}

TEST_F(PrinterSeams, EnumerationLeavesNoStaleRecord)
{
    g_printerNames = {"Alpha"};
    g_printerAttributes = {0};
    YPrinterInfo info;
    info.name.PutCStr("Old printer", false);
    info.isDefault = 1;
    info.attributes = 7;
    // No default printer: index 0 finds nothing and the record says so.
    EXPECT_EQ(YwEnumPrinters(0, &info, false), 1);
    EXPECT_EQ(info.name.Length(), 0);
    EXPECT_EQ(info.isDefault, 0);
    EXPECT_EQ(info.attributes, 0u);
    // Past the end, likewise.
    info.name.PutCStr("Old printer", false);
    // The result is still 1, the count, so only the empty name tells a caller that nothing was
    // found.
    EXPECT_EQ(YwEnumPrinters(5, &info, false), 1);
    EXPECT_EQ(info.name.Length(), 0);

    // Only "buffer too small" leads to the second call.
    g_firstCallError = ERROR_ACCESS_DENIED;
    // Restarts the count, since the calls above have already raised it.
    g_enumCalls = 0;
    EXPECT_EQ(YwEnumPrinters(1, &info, false), 0);
    EXPECT_EQ(g_enumCalls, 1);
    // No printer at all.
    g_printerNames.clear();
    EXPECT_EQ(YwEnumPrinters(kYwEnumCountOnly, &info, false), 0);
}

// ---- The layout without a printer ----

TEST_F(PrinterSeams, WithoutAPrinterTheLayoutFollowsTheStoredPaper)
{
    YPrinter printer;
    EXPECT_FALSE(printer.OpenDefault());  // the profile names no printer
    EXPECT_FALSE(printer.IsOpen());
    EXPECT_EQ(printer.GetDevMode(), nullptr);
    // The page is in hundredths of a millimetre with inclusive edges: A4 is 2100 x 2970 tenths, so
    // the last position is 21000 - 1 across and 29700 - 1 down.
    EXPECT_EQ(printer.GetPageRect(), YRect(0, 0, 20999, 29699));  // A4 in Japanese
    EXPECT_EQ(printer.GetPrintableRect(), YRect(500, 1000, 20999 - 500, 29699 - 1000));

    printer.SetPaper(kYwPaperA4, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printer.GetPageRect(), YRect(0, 0, 29699, 20999));
    // The margins turn with the page: 1000 is now at the left and right and 500 at the top and
    // bottom, the reverse of portrait.
    const int32_t* m = printer.GetMargins();
    EXPECT_EQ(m[0], 1000);
    EXPECT_EQ(m[1], 500);
    EXPECT_EQ(m[2], 1000);
    EXPECT_EQ(m[3], 500);
    EXPECT_EQ(printer.GetPrintableRect(), YRect(1000, 500, 29699 - 1000, 20999 - 500));
    EXPECT_EQ(printer.GetOrientation(), static_cast<uint32_t>(DMORIENT_LANDSCAPE));
    // Half of what the page width leaves over: (29700 - 700) / 2 = 14500.
    EXPECT_EQ(printer.CenterX(29700), 0);
    EXPECT_EQ(printer.CenterX(700), 14500);
    EXPECT_EQ(printer.CenterX(29701), 0);  // -1 / 2 goes toward zero

    printer.SetPaperByName("b4", "V");
    EXPECT_EQ(printer.GetPaperCode(), kYwPaperB4);
    EXPECT_EQ(printer.GetPageRect(), YRect(0, 0, 25699, 36399));

    YwSetUILanguage(2);
    // Created after the switch to English, because a new printer object takes its stored paper
    // from the language in force.
    YPrinter letter;
    EXPECT_EQ(letter.GetStoredPaperCode(), kYwPaperLetter);
    EXPECT_EQ(letter.GetPageRect(), YRect(0, 0, 21589, 27939));
}

TEST_F(PrinterSeams, NothingStartsWithoutAPrinter)
{
    YPrinter printer;
    EXPECT_FALSE(printer.Open("No printer of this name"));
    EXPECT_FALSE(printer.IsOpen());
    // EndDoc without a document: false, and nothing changes.
    const YRect page = printer.GetPageRect();
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_EQ(printer.GetFlags(), 0);
    EXPECT_EQ(printer.GetPageRect(), page);
    // A refused start must leave no trace: the flags stay 0 and the document name stays empty.
    EXPECT_FALSE(printer.StartDoc(YStr("doc")));
    EXPECT_EQ(printer.GetFlags(), 0);
    EXPECT_EQ(printer.GetDocName().Length(), 0);
    EXPECT_FALSE(printer.StartPage());
    EXPECT_FALSE(printer.EndPage());
    EXPECT_FALSE(printer.ShowProperties(nullptr));
    // Closing is allowed without an open printer, and repeating it changes nothing.
    printer.Close();
    printer.Close();
    EXPECT_EQ(printer.GetFlags(), 0);
}

// ---- Clip guard ----

TEST(YClipRegionTest, ClipsToTheRectangleThroughTheDCsRule)
{
    YTestCanvas canvas(40, 30);
    YBorrowedDC dc(canvas.Hdc());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 40, 30};
    {
        // The DC's origin moved: logical (5..14, 4..13) is device (3..12, 4..13).
        dc.SetMapMode(MM_TEXT);
        dc.SetOrigin(2, 0);
        YClipRegion clip(&dc);
        // Both corners are included, so 5 to 14 is ten columns and 4 to 13 ten rows, which gives
        // the 100 red pixels counted below. The guard's scope ends at the brace, and the clip ends
        // with it.
        ASSERT_TRUE(clip.Set(5, 4, 14, 13));
        FillRect(canvas.Hdc(), &all, red);
    }
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 10 * 10);
    EXPECT_EQ(canvas.Pixel(3, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(12, 13), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(13, 13), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(2, 4), RGB(255, 255, 255));
    // The guard took the clip off.
    FillRect(canvas.Hdc(), &all, red);
    // With the clip still in place the second fill would have left the count at 100 instead of
    // 1200.
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 40 * 30);
    DeleteObject(red);

    // A guard without a DC can be created and destroyed, but Set reports false.
    YClipRegion none(nullptr);
    EXPECT_FALSE(none.Set(0, 0, 1, 1));
}
