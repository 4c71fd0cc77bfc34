/*
 * Feeds menu specs to the parser and compares the popup table it fills with the expected records.
 * In a spec ';' parts the items and '`' the fields of an item; "@<" opens a popup, ">" closes it
 * and "@>" ends the menu. A popup becomes a list of records counted from 1: its header, whose
 * command is the popup's number, then its items, then a record for the ">" if there was one. The
 * tests go from single items and markers to the structure of popups, repeated parsing into one
 * menu, and a whole menu in two languages.
 */
#include "widgets/ymenuspec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "widgets/ymenu.h"
#include "widgets/yspec_testing.h"

namespace {

using ytest::Dump;
using ytest::Underlined;
using ytest::Wide;

// The popup whose header record carries the number; null when there is none.
const YMenuPopup* FindPopup(const YMenuPopupTable& table, uint16_t number)
{
    // Popups stand in the order of the spec, so a number is not a position: with popups 1 to 6, 8
    // and 9, number 8 is the seventh entry. If a number occurs twice, the first popup with it is
    // returned.
    for (int32_t i = 1; i <= table.GetCount(); ++i) {
        const YMenuPopup* p = table.GetAt(i);
        if (p && p->GetCount() > 0 && p->GetAt(1)->command == number)
            return p;
    }
    return nullptr;
}

const YMenuItemData* FindItem(const YMenuPopup& popup, uint16_t command)
{
    // The search starts at 2 because record 1 is the header, whose command is the popup's number
    // and could be taken for an item's id. Separators without a number and the closing record have
    // command 0, so only ids other than 0 tell items apart.
    for (int32_t i = 2; i <= popup.GetCount(); ++i)
        if (popup.GetAt(i)->command == command)
            return popup.GetAt(i);
    return nullptr;
}

// The one item of a popup made of it.
YMenuItemData ParseOne(const std::string& item)
{
    // The item is wrapped in a popup of its own, so exactly three records are expected: header,
    // item and end. An empty item, for example, would stop the parser after the header and leave
    // one. That is reported as a failure, and an empty record goes back so that the remaining
    // cases still run.
    YMenuPopupTable table;
    YwMenuParseSpec(table, YStr(("@<`2;" + item + ";>;@>").c_str()));
    const YMenuPopup* p = table.GetAt(1);
    if (!p || p->GetCount() != 3) {
        ADD_FAILURE() << "no single item from " << item;
        return YMenuItemData();
    }
    // Returned as a copy, because the table goes away with this function.
    return *p->GetAt(2);
}

}  // namespace

TEST(YMenuSpecTest, ItemsBecomeRecordsWithTheirFieldsMarkersAndLabels)
{
    // The columns follow the order of the checks below. Flags are the sum of what the item sets:
    // "m`1`!dis`4`!R`help`!close" gives 0x2 + 0x800 + 0x1000 = 0x1802, while 4 and "help" still
    // land in the sub-popup and the help text. Numbers are cut to 16 bits, so -1 reads as 65535
    // and 70000 as 4464. One icon number is the row, two are column and row, and a third is the
    // entry, which is 1 otherwise.
    struct Case {
        const char* item;
        YStr label;
        const char* right;
        const char* help;
        uint8_t mnemonic;
        uint32_t flags;
        uint16_t command, subPopup;
        int32_t height, width;
        uint16_t kind, column, row, entry;
    } const cases[] = {
        {"x&1`801`!rchk0", Underlined("x", '1', ""), "", "", '1', 0x40, 801, 0, 18, 0, 0, 0, 0, 1},
        {"&Close`107``Close the chart", Underlined("", 'C', "lose"), "", "Close the chart", 'C', 0, 107, 0, 18, 0, 0, 0, 0, 1},
        {"-`22050", YStr("-"), "", "", 0, 0x1, 22050, 0, 8, 8, 0, 0, 0, 1},
        {"/", YStr("/"), "", "", 0, 0x1, 0, 0, 8, 7, 1, 0, 0, 1},
        {"a&&b`5", YStr("a&b"), "", "", 0, 0, 5, 0, 18, 0, 0, 0, 0, 1},
        {"a&b&c", Underlined("a", 'b', "&c"), "", "", 'B', 0, 0, 0, 18, 0, 0, 0, 0, 1},
        {"end&", YStr("end"), "", "", 0, 0, 0, 0, 18, 0, 0, 0, 0, 1},
        {"&Open...|Ctrl+O`102", Underlined("", 'O', "pen..."), "Ctrl+O", "", 'O', 0, 102, 0, 18, 0, 0, 0, 0, 1},
        {"a|b|c`1", YStr("a"), "b|c", "", 0, 0, 1, 0, 18, 0, 0, 0, 0, 1},
        {"|Right`3", YStr(""), "Right", "", 0, 0, 3, 0, 18, 0, 0, 0, 0, 1},
        {"{", YStr("{"), "", "", 0, 0x101, 0, 0, 18, 0, 0, 0, 0, 1},
        {"}|x", YStr("}"), "x", "", 0, 0x201, 0, 0, 2, 2, 0, 0, 0, 1},
        {"$|Recently Used Files`22051", YStr("$"), "Recently Used Files", "", 0, 0x81, 22051, 0, 18, 0, 0, 0, 0, 1},
        {"&File`100`2", Underlined("", 'F', "ile"), "", "", 'F', 0, 100, 2, 18, 0, 0, 0, 0, 1},
        {"n`-1`70000", YStr("n"), "", "", 0, 0, 65535, 70000 & 0xFFFF, 18, 0, 0, 0, 0, 1},
        {"n`12abc", YStr("n"), "", "", 0, 0, 12, 0, 18, 0, 0, 0, 0, 1},
        // Icons: one, two, three numbers; four leave the cell alone but still mark the icon.
        {"i`1`0`h`7", YStr("i"), "", "h", 0, 0x400, 1, 0, 18, 0, 0, 0, 7, 1},
        {"i`1`0`h`2,3", YStr("i"), "", "h", 0, 0x400, 1, 0, 18, 0, 0, 2, 3, 1},
        {"i`1`0`h`2,3,4", YStr("i"), "", "h", 0, 0x400, 1, 0, 18, 0, 0, 2, 3, 4},
        {"i`1`0`h`1,2,3,4", YStr("i"), "", "h", 0, 0x400, 1, 0, 18, 0, 0, 0, 0, 1},
        // A trailing '`' leaves an empty icon field: no icon.
        {"i`1``h`", YStr("i"), "", "h", 0, 0, 1, 0, 18, 0, 0, 0, 0, 1},
        // Markers anywhere, positional values counted around them; an unknown one is a value.
        {"m`1`!dis`4`!R`help`!close", YStr("m"), "", "help", 0, 0x1802, 1, 4, 18, 0, 0, 0, 0, 1},
        {"m`1`!xyz`!uv`help`3", YStr("m"), "", "help", 0, 0x404, 1, 0, 18, 0, 0, 0, 3, 1},
        {"m`1`!Dis", YStr("m"), "", "", 0, 0, 1, 0, 18, 0, 0, 0, 0, 1},
        // Fields 3 to 9 are read, the tenth is not.
        {"m`1`!dis`!dis`!dis`!dis`!dis`!dis`!uv`!chk", YStr("m"), "", "", 0, 0x6, 1, 0, 18, 0, 0, 0, 0, 1},
    };
    // Each item is parsed into a table of its own, so no case depends on the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const YMenuItemData d = ParseOne(c.item);
        // The label holds the underlining of its mnemonic as well as its text, so the expected
        // side is built with Underlined and both are compared as dumps.
        EXPECT_EQ(Dump(d.label), Dump(c.label));
        EXPECT_EQ(Dump(d.rightText), c.right);
        EXPECT_EQ(Dump(d.helpText), c.help);
        // The mnemonic is kept in upper case, so "a&b&c" gives 'B'; only the first '&' counts and
        // the second stays in the label.
        EXPECT_EQ(d.mnemonic, c.mnemonic);
        // The whole value is compared, so a flag set by mistake fails the case just like a missing
        // one.
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.command, c.command);
        EXPECT_EQ(d.subPopup, c.subPopup);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.iconColumn, c.column);
        EXPECT_EQ(d.iconRow, c.row);
        EXPECT_EQ(d.iconEntry, c.entry);
    }
}

TEST(YMenuSpecTest, EveryMarkerSetsItsFlags)
{
    // A check mark is made of two bits: 0x10 says that the item can be checked and 0x8 that it is.
    // Radio items use 0x40 and 0x20 in the same way. The bare marker means the same as the one
    // ending in 1, and a final 0 leaves out the second bit: "!chk" is 0x18, "!chk0" is 0x10.
    const struct {
        const char* marker;
        uint32_t flags;
    } cases[] = {
        {"!dis", 0x2}, {"!uv", 0x4}, {"!chk", 0x18}, {"!chk1", 0x18}, {"!chk0", 0x10}, {"!rchk", 0x60},
        {"!rchk1", 0x60}, {"!rchk0", 0x40}, {"!R", 0x800}, {"!close", 0x1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        const YMenuItemData d = ParseOne(std::string("m`1`") + c.marker + "`help");
        EXPECT_EQ(d.flags, c.flags);
        // "help" is not a number, so as a sub-popup it reads as 0.
        EXPECT_EQ(d.subPopup, 0);
        EXPECT_EQ(Dump(d.helpText), "");  // the marker took no positional place: "help" is the sub-popup
    }
}

TEST(YMenuSpecTest, StructureOfPopupsAndWhereParsingStops)
{
    // Each inner list begins with the popup's number, and a final 0 is the record of its ">". A
    // list without that 0 is a popup that was never closed: "@<`1;a`10;;b`11;>" stops at the empty
    // item and leaves 1 and 10.
    struct Case {
        const char* spec;
        std::vector<std::vector<uint16_t>> popups;  // the commands of each popup's records
    } const cases[] = {
        {"@<`1;a`10;b`11;>;@<`2;c`20;>;@>", {{1, 10, 11, 0}, {2, 20, 0}}},
        // An empty item ends the menu; so does "@>", whatever follows.
        {"@<`1;a`10;;b`11;>", {{1, 10}}},
        {"@<`1;a`10;>;@>;@<`2;b`20;>", {{1, 10, 0}}},
        // Nothing before the first popup is read, and parsing stops there.
        {"a`10;@<`1;b`11;>", {}},
        {">;@<`1;>", {}},
        // A popup left open: the next one starts all the same.
        {"@<`6;a`60;@<`8;b`80;>", {{6, 60}, {8, 80, 0}}},
        {"", {}},
        {"@<`3;>", {{3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        YMenuPopupTable table;
        YwMenuParseSpec(table, YStr(c.spec));
        // The count has to match before the loop, which looks up a popup for each expected list.
        ASSERT_EQ(table.GetCount(), static_cast<int32_t>(c.popups.size()));
        for (size_t i = 0; i < c.popups.size(); ++i) {
            const YMenuPopup& p = *table.GetAt(static_cast<int32_t>(i) + 1);
            std::vector<uint16_t> commands;
            for (int32_t k = 1; k <= p.GetCount(); ++k)
                commands.push_back(p.GetAt(k)->command);
            EXPECT_EQ(commands, c.popups[i]);
            // The header carries the same flags as the closing record.
            EXPECT_EQ(p.GetAt(1)->flags, 0x8004u);
            const YMenuItemData& last = *p.GetAt(p.GetCount());
            // A popup left open ends with an ordinary item, so the closing flags are checked only
            // where the last label is ">".
            if (YwStrEqualsCStr(last.label, ">")) {
                EXPECT_EQ(last.flags, 0x8004u);
            }
        }
    }
}

TEST(YMenuSpecTest, AMenusPopupTableGrowsWithEveryParse)
{
    YMenu menu;
    // There is no table until the first parse.
    EXPECT_EQ(menu.GetPopupTable(), nullptr);
    menu.ParseSpec("@<`1;a`10;>");
    menu.ParseSpec(YStr("@<`1;b`11;>"));
    const YMenuPopupTable* table = menu.GetPopupTable();
    ASSERT_TRUE(table);
    // The second parse adds its popup behind the first, although both have the number 1; nothing
    // is replaced or merged. Whoever wants a fresh menu cannot get it by parsing again into the
    // same one.
    ASSERT_EQ(table->GetCount(), 2);
    EXPECT_EQ(table->GetAt(1)->GetAt(2)->command, 10);
    EXPECT_EQ(table->GetAt(2)->GetAt(2)->command, 11);
}

namespace {

// The viewer's menu in both languages, put together in its order: the bar, popups 2, 3
// and 4 up to "Real view", the item 311, the end of popup 4, popups 5 and 6, 8 and 9.
std::wstring ViewerMenu(bool japanese)
{
    // The two texts differ on purpose in more than language, and the counts and flags checked
    // below depend on it: the English popup 2 has one separator more, its x6, x8 and x10 have no
    // '&', and only its item 601 is disabled.
    std::wstring s;
    if (!japanese) {
        s = L"@<`1;&File`100`2;&Chart`600`6;&View`300`4;&Tool`800`8;&Help`900`9;>;"
            L"@<`2;$|Input/Output of chart;&Open...`102``Load a chart;&Close`107``Close the chart;-;-;"
            L"$|Print;&Preview/Print`109;-;$|Application;E&xit`22001``Exit the program;-`22050;"
            L"$|Recently Used Files`22051;File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
            L"@<`3;>;"
            L"@<`4;$|View magnitude;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x6`804`!rchk0;"
            L"x8`805`!rchk0;x10`806`!rchk0;-;&Mesh`306`!chk1;Mar&k`307`!chk1;Center Mark`310`!chk1;-;"
            L"&Real view`308`!chk0;";
        // This must come before the ">;" that closes popup 4, otherwise the item 311 would not
        // belong to it.
        s += L"Real View is Beads`311`!chk0;";
        s += L">;";
        s += L"@<`5;>;@<`6;Information(&I)...`601`!dis;>;";
        s += L"@<`8;&Option...`981;>;@<`9;Read me`990;-;Version...`22002;>;@>";
    } else {
        s = L"@<`1;ファイル(&F)`100`2;図案(&P)`600`6;表示(&V)`300`4;ツール(&T)`800`8;ヘルプ(&H)`900`9;>;"
            L"@<`2;$|図案ファイルの入出力;開く(&O)...|Ctrl+O`102``図案の読込;閉じる(&C)`107``図案を閉じます;-;"
            L"$|印刷;プレビュー / 印刷(&P)|Ctrl+P`109;-;$|アプリケーション;終了(&X)`22001``プログラムを終了します。;"
            L"-`22050;$|最近使ったファイル`22051;File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
            L"@<`3;>;"
            L"@<`4;$|表示倍率;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x&6`804`!rchk0;"
            L"x&8`805`!rchk0;x10(&A)`806`!rchk0;-;メッシュの表示(&m)`306`!chk1;マークの表示(&k)`307`!chk1;"
            L"中心マークの表示`310`!chk1;-;リアル表示`308`!chk0;";
        s += L"リアル表示はビーズ`311`!chk0;";
        s += L">;";
        // The two '`' at the end of item 612 are an empty sub-popup and an empty help text, and
        // the marker before them takes no place of its own.
        s += L"@<`5;>;@<`6;情報の確認(&I)...`601``図案の情報;-;目数表は下から上`612`!chk1``;";
        s += L"@<`8;オプション(&O)...`981;>;@<`9;はじめに`990;-;バージョン情報(&A)...`22002``バージョン情報;>;@>";
    }
    return s;
}

}  // namespace

TEST(YMenuSpecTest, TheViewersMenuParsesInBothLanguages)
{
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        YMenuPopupTable table;
        YwMenuParseSpec(table, Wide(ViewerMenu(japanese).c_str()));
        std::vector<uint16_t> numbers;
        for (int32_t i = 1; i <= table.GetCount(); ++i)
            numbers.push_back(table.GetAt(i)->GetAt(1)->command);
        // There is no popup 7, and the list shows that the parser keeps the spec's numbers and
        // order without filling the gap.
        EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 8, 9}));

        const YMenuPopup& bar = *FindPopup(table, 1);
        const struct {
            uint16_t id, popup;
            uint8_t mnemonic;
        } barItems[] = {{100, 2, 'F'}, {600, 6, static_cast<uint8_t>(japanese ? 'P' : 'C')}, {300, 4, 'V'}, {800, 8, 'T'}, {900, 9, 'H'}};
        for (const auto& b : barItems) {
            const YMenuItemData* item = FindItem(bar, b.id);
            // The id is looked up first and the case stops here if it is missing, since the next
            // checks read the item.
            ASSERT_TRUE(item) << b.id;
            EXPECT_EQ(item->subPopup, b.popup);
            EXPECT_EQ(item->mnemonic, b.mnemonic);
        }
        // In the Japanese labels the mnemonic stands in brackets behind the word, so the
        // underlined letter has text on both sides; in English it is the first letter.
        EXPECT_EQ(Dump(FindItem(bar, 600)->label),
                  japanese ? Dump(Underlined(Wide(L"図案("), 'P', Wide(L")"))) : Dump(Underlined("", 'C', "hart")));

        const YMenuPopup& file = *FindPopup(table, 2);
        EXPECT_EQ(file.GetAt(2)->flags, 0x81u);  // the caption
        EXPECT_EQ(Dump(file.GetAt(2)->rightText), Dump(Wide(japanese ? L"図案ファイルの入出力" : L"Input/Output of chart")));
        EXPECT_EQ(Dump(FindItem(file, 107)->helpText), Dump(Wide(japanese ? L"図案を閉じます" : L"Close the chart")));
        EXPECT_EQ(FindItem(file, 22001)->mnemonic, 'X');
        // This separator has an id, so it can be found like an item and still has only the
        // separator's flag.
        EXPECT_EQ(FindItem(file, 22050)->flags, 0x1u);
        EXPECT_EQ(FindItem(file, 22051)->flags, 0x81u);
        EXPECT_EQ(Dump(FindItem(file, 102)->rightText), japanese ? "Ctrl+O" : "");
        // Header, 17 records and the end make 19 in English; the Japanese menu has one separator
        // fewer after "Close".
        EXPECT_EQ(file.GetCount(), japanese ? 18 : 19);

        // Popups 3 and 5 are empty: just a header and an end.
        EXPECT_EQ(FindPopup(table, 3)->GetCount(), 2);
        EXPECT_EQ(FindPopup(table, 5)->GetCount(), 2);

        const YMenuPopup& view = *FindPopup(table, 4);
        // All six magnitudes are radio items that start switched off, 0x40 without 0x20; the spec
        // itself selects none.
        for (uint16_t id = 801; id <= 806; ++id)
            EXPECT_EQ(FindItem(view, id)->flags, 0x40u) << id;
        // Without an '&' the mnemonic is 0, even though the label "x6" contains a digit.
        EXPECT_EQ(FindItem(view, 804)->mnemonic, japanese ? '6' : 0);
        EXPECT_EQ(FindItem(view, 806)->mnemonic, japanese ? 'A' : 0);
        EXPECT_EQ(FindItem(view, 306)->mnemonic, 'M');  // upper-cased
        for (uint16_t id : {306, 307, 310})
            EXPECT_EQ(FindItem(view, id)->flags, 0x18u) << id;
        for (uint16_t id : {308, 311})
            EXPECT_EQ(FindItem(view, id)->flags, 0x10u) << id;
        EXPECT_EQ(view.GetAt(view.GetCount())->flags, 0x8004u);

        const YMenuPopup& chart = *FindPopup(table, 6);
        if (japanese) {
            // Never closed: its last record is an item, and popup 8 still follows.
            EXPECT_EQ(chart.GetCount(), 4);
            EXPECT_EQ(FindItem(chart, 601)->flags, 0u);
            EXPECT_EQ(Dump(FindItem(chart, 601)->helpText), Dump(Wide(L"図案の情報")));
            EXPECT_EQ(chart.GetAt(4)->command, 612);
            EXPECT_EQ(chart.GetAt(4)->flags, 0x18u);
        } else {
            // Header, item 601 and the end; the Japanese popup has a separator and the item 612 in
            // place of the end.
            EXPECT_EQ(chart.GetCount(), 3);
            EXPECT_EQ(FindItem(chart, 601)->flags, 0x2u);
        }
        EXPECT_EQ(FindItem(*FindPopup(table, 8), 981)->mnemonic, 'O');
        const YMenuPopup& help = *FindPopup(table, 9);
        // Header, 990, the separator, 22002 and the end. The English item 22002 stops after its
        // id, so its help text is empty.
        EXPECT_EQ(help.GetCount(), 5);
        EXPECT_EQ(Dump(FindItem(help, 22002)->helpText), japanese ? Dump(Wide(L"バージョン情報")) : "");
    }
}
