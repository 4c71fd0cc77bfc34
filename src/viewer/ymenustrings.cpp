/*
 * Builds the two specification strings, one for the menu and one for the tool bar, that describe
 * the viewer's commands in one language. The menu is joined from five fixed parts, the tool bar
 * from a button table shared by both languages and a tooltip table for each. Backticks part the
 * fields and semicolons end the entries. Command numbers must agree between the two strings: 801
 * to 806, for instance, are the magnitudes in both.
 */
#include "viewer/ymenustrings.h"

#include <string>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"

namespace {

// A menu string in the order the window has always put it together; the Japanese Chart
// popup runs into the Tool popup without its own ">".
struct MenuParts {
    const wchar_t* head;      // the bar, File, the empty popup 3 and View up to Real view
    const wchar_t* beads;     // "Real view is beads"
    // Closes popup 4, which head leaves open so that the beads entry can still follow as its last
    // one.
    const wchar_t* viewEnd;
    const wchar_t* chart;     // the empty popup 5 and Chart
    const wchar_t* tail;      // Tool, Help and the end
};

// The last number of a bar entry names the popup it opens: File ends in 2, and its entries follow
// the mark that starts popup 2. Renumbering one means changing the other.
const MenuParts kEnglishMenu = {
    L"@<`1;&File`100`2;&Chart`600`6;&View`300`4;&Tool`800`8;&Help`900`9;>;"
    L"@<`2;$|Input/Output of chart;&Open...`102``Load a chart;&Close`107``Close the chart;-;-;"
    L"$|Print;&Preview/Print`109;-;$|Application;E&xit`22001``Exit the program;"
    L"-`22050;$|Recently Used Files`22051;"
    L"File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
    L"@<`3;>;"
    L"@<`4;$|View magnitude;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x6`804`!rchk0;"
    L"x8`805`!rchk0;x10`806`!rchk0;-;&Mesh`306`!chk1;Mar&k`307`!chk1;Center Mark`310`!chk1;-;"
    L"&Real view`308`!chk0;",
    L"Real View is Beads`311`!chk0;",
    L">;",
    L"@<`5;>;@<`6;Information(&I)...`601`!dis;>;",
    L"@<`8;&Option...`981;>;@<`9;Read me`990;-;Version...`22002;>;@>",
};

// Entries shared with the English menu keep the same command numbers, so code that handles a
// command need not know the language. Command 612 occurs only here.
const MenuParts kJapaneseMenu = {
    L"@<`1;\u30D5\u30A1\u30A4\u30EB(&F)`100`2;\u56F3\u6848(&P)`600`6;\u8868\u793A(&V)`300`4;"
    L"\u30C4\u30FC\u30EB(&T)`800`8;\u30D8\u30EB\u30D7(&H)`900`9;>;"
    L"@<`2;$|\u56F3\u6848\u30D5\u30A1\u30A4\u30EB\u306E\u5165\u51FA\u529B;"
    L"\u958B\u304F(&O)...|Ctrl+O`102``\u56F3\u6848\u306E\u8AAD\u8FBC;"
    L"\u9589\u3058\u308B(&C)`107``\u56F3\u6848\u3092\u9589\u3058\u307E\u3059;-;"
    L"$|\u5370\u5237;\u30D7\u30EC\u30D3\u30E5\u30FC / \u5370\u5237(&P)|Ctrl+P`109;-;"
    L"$|\u30A2\u30D7\u30EA\u30B1\u30FC\u30B7\u30E7\u30F3;"
    L"\u7D42\u4E86(&X)`22001``\u30D7\u30ED\u30B0\u30E9\u30E0\u3092\u7D42\u4E86\u3057\u307E\u3059\u3002;"
    L"-`22050;$|\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB`22051;"
    L"File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
    L"@<`3;>;"
    L"@<`4;$|\u8868\u793A\u500D\u7387;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x&6`804`!rchk0;"
    L"x&8`805`!rchk0;x10(&A)`806`!rchk0;-;\u30E1\u30C3\u30B7\u30E5\u306E\u8868\u793A(&m)`306`!chk1;"
    L"\u30DE\u30FC\u30AF\u306E\u8868\u793A(&k)`307`!chk1;\u4E2D\u5FC3\u30DE\u30FC\u30AF\u306E\u8868\u793A`310`!chk1;-;"
    L"\u30EA\u30A2\u30EB\u8868\u793A`308`!chk0;",
    L"\u30EA\u30A2\u30EB\u8868\u793A\u306F\u30D3\u30FC\u30BA`311`!chk0;",
    L">;",
    L"@<`5;>;@<`6;\u60C5\u5831\u306E\u78BA\u8A8D(&I)...`601``\u56F3\u6848\u306E\u60C5\u5831;-;"
    L"\u76EE\u6570\u8868\u306F\u4E0B\u304B\u3089\u4E0A`612`!chk1`;",
    L"@<`8;\u30AA\u30D7\u30B7\u30E7\u30F3(&O)...`981;>;"
    L"@<`9;\u306F\u3058\u3081\u306B`990;-;\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831(&A)...`22002``"
    L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831;>;@>",
};

// Tooltips in button order.
const wchar_t* const kEnglishTips[] = {
    L"Oepn", L"View size x1", L"View size x2", L"View size x4", L"View size x6", L"View size x8",
    L"View size x10", L"Show Mark", L"Show Mesh", L"Real View",
};
// Entry i must describe the same button in both tables. The checks below compare lengths only, so
// two swapped tooltips would go unnoticed.
const wchar_t* const kJapaneseTips[] = {
    L"\u958B\u304F",
    L"\u8868\u793A\u500D\u7387 x1",
    L"\u8868\u793A\u500D\u7387 x2",
    L"\u8868\u793A\u500D\u7387 x4",
    L"\u8868\u793A\u500D\u7387 x6",
    L"\u8868\u793A\u500D\u7387 x8",
    L"\u8868\u793A\u500D\u7387 x10",
    L"\u30DE\u30FC\u30AF\u306E\u8868\u793A",
    L"\u30E1\u30C3\u30B7\u30E5\u306E\u8868\u793A",
    L"\u30EA\u30A2\u30EB\u8868\u793A",
};
static_assert(sizeof(kEnglishTips) == sizeof(kJapaneseTips), "one tooltip a button in each language");

// Each button without its tooltip: label, command, width, image; then the flags.
struct ToolButton {
    // An empty width still keeps its place between two backticks, as in the mark button; without
    // it the image numbers would move into the width field.
    const wchar_t* head;
    const wchar_t* flags;
    const wchar_t* before;  // separators and gaps in front of it
};

// The order here is the order on the bar and must match the tooltips: mark (307) stands before
// mesh (306), as "Show Mark" stands before "Show Mesh".
const ToolButton kButtons[] = {
    {L"Open`102``4", L"", L"-;"},
    {L"x1`801`14`1,8,2", L"g800", L"-;"},
    {L"x2`802`14`1,8,2", L"g800", L""},
    {L"x4`803`14`1,9,2", L"g800", L""},
    {L"x6`804`16`1,9,2", L"g800", L""},
    {L"x8`805`16`1,10,2", L"g800", L""},
    {L"x10`806`18`1,11,2", L"g800", L""},
    {L"mark`307``1,1,2", L"t", L"/;"},
    {L"mesh`306``1,2,2", L"t", L""},
    {L"real5`308``1,3,2", L"t", L"/;"},
};
// The tool bar loop reads the tooltips with the button's index, so a button without one would read
// past the end of the table.
static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == sizeof(kEnglishTips) / sizeof(kEnglishTips[0]),
              "one tooltip a button");

void FromWide(const std::wstring& text, uint32_t language, YStr& out)
{
    YwStrFromLanguageText(out, text.c_str(), static_cast<int32_t>(language));
}

}  // namespace

void YwViewerMenuSpec(uint32_t language, YStr& out)
{
    // Any language but Japanese gets the English texts, while the conversion at the end still uses
    // the language passed in.
    const MenuParts& parts = language == kYwLangJapanese ? kJapaneseMenu : kEnglishMenu;
    std::wstring spec;
    spec += parts.head;
    spec += parts.beads;
    spec += parts.viewEnd;
    spec += parts.chart;
    spec += parts.tail;
    FromWide(spec, language, out);
}

void YwViewerToolBarSpec(uint32_t language, YStr& out)
{
    const wchar_t* const* tips = language == kYwLangJapanese ? kJapaneseTips : kEnglishTips;
    std::wstring spec = L"@<`;";
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) {
        const ToolButton& b = kButtons[i];
        // The tooltip is set in between head and flags. For i = 1 the loop appends
        // -;x1`801`14`1,8,2`View size x1`g800; and a button with empty flags ends in a backtick
        // and the semicolon.
        spec += b.before;
        spec += b.head;
        spec += L'`';
        spec += tips[i];
        spec += L'`';
        spec += b.flags;
        spec += L';';
    }
    spec += L"@>";
    FromWide(spec, language, out);
}
