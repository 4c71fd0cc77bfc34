/*
 * Checks the text specs from which the viewer's menu and tool bar are built, in English and
 * Japanese. Each test asks for the spec of one language, runs it through the real parser and
 * compares the parsed records with tables written out here. The Menu helper owns a parsed popup
 * table and answers questions by popup number or command id, while the tool bar test walks its
 * button array directly. Tables and arrays of the library count from 1, the vectors and
 * expectation tables here from 0.
 */
#include "base/yuilang.h"
#include "base/ytext_fixture.h"
#include "viewer/ymenustrings.h"
#include "widgets/ymainwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "widgets/ydlgbase.h"
#include "widgets/ymenuspec.h"
#include "widgets/ytoolbarspec.h"

namespace {

// Turns a string with its style codes into plain text, so that two labels can be compared with
// their styling and a mismatch can be read in the test's output.
std::string Dump(const YStr& s)
{
    char buffer[512];
    YStr::DumpToBuffer(s, buffer, sizeof buffer);
    return buffer;
}

// A label as the parser leaves it: the mnemonic wrapped in its style codes, the Japanese
// texts in the Japanese tags.
std::string ParsedLabel(const wchar_t* text, uint32_t language)
{
    // The steps run in this order because the mnemonic is taken out of the label that the language
    // conversion has filled.
    YStr label;
    YwStrFromLanguageText(label, text, static_cast<int32_t>(language));
    YwMenuTakeMnemonic(label);
    return Dump(label);
}

// One parsed menu. The vectors its methods return point into table, so they hold only while the
// Menu lives.
struct Menu {
    YMenuPopupTable table;

    explicit Menu(uint32_t language)
    {
        YStr spec;
        YwViewerMenuSpec(language, spec);
        YwMenuParseSpec(table, spec);
    }
    // The numbers of the popups in table order (each header record carries it).
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        // The first record of a popup is its header, whose command field holds the popup's number
        // and not a command id.
        for (int32_t i = 1; i <= table.GetCount(); ++i)
            numbers.push_back(table[i]->GetAt(1)->command);
        return numbers;
    }
    // Every record of popup n, header and end included; empty when there is none.
    std::vector<const YMenuItemData*> Records(int n) const
    {
        std::vector<const YMenuItemData*> records;
        for (int32_t i = 1; i <= table.GetCount(); ++i) {
            const YMenuPopup& p = *table[i];
            // Popups are matched by number and not by position: number 7 is not used, so popup 8
            // stands seventh in the table.
            if (p[1]->command != n)
                continue;
            for (int32_t j = 1; j <= p.GetCount(); ++j)
                records.push_back(p[j]);
        }
        return records;
    }
    // The popup's items between its header and its end record.
    std::vector<const YMenuItemData*> Items(int n) const
    {
        std::vector<const YMenuItemData*> items;
        // Header and end record both carry the frame flag, so one test drops the two of them and
        // also copes with a popup that has no end record.
        for (const YMenuItemData* r : Records(n))
            if (!(r->flags & kYwMenuFrameRecord))
                items.push_back(r);
        return items;
    }
    std::vector<int> Commands(int n) const
    {
        std::vector<int> ids;
        // Items without a command id, such as plain separators, are left out; a separator that has
        // an id, like 22050, stays in.
        for (const YMenuItemData* item : Items(n))
            if (item->command)
                ids.push_back(item->command);
        return ids;
    }
    const YMenuItemData* Find(int command) const
    {
        // Returns the first match in table order, or null. The inner loop starts at 2 to pass over
        // the header, whose popup number could be taken for a command id.
        for (int32_t i = 1; i <= table.GetCount(); ++i)
            for (int32_t j = 2; j <= table[i]->GetCount(); ++j) {
                const YMenuItemData* item = table[i]->GetAt(j);
                if (item->command == command && !(item->flags & kYwMenuFrameRecord))
                    return item;
            }
        return nullptr;
    }
    // Whether popup n ends with its own end record.
    bool Closed(int n) const
    {
        const auto records = Records(n);
        // The size test matters because the header is a frame record too: a popup holding nothing
        // but its header would otherwise count as closed.
        return records.size() > 1 && (records.back()->flags & kYwMenuFrameRecord);
    }
};

const uint32_t kLanguages[] = {kYwLangEnglish, kYwLangJapanese};

}  // namespace

TEST(ViewerMenu, BothLanguagesHoldTheSamePopupsAndCommands)
{
    const Menu english(kYwLangEnglish);
    const Menu japanese(kYwLangJapanese);
    for (const Menu* menu : {&english, &japanese}) {
        EXPECT_EQ(menu->Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));

        // The bar opens File, Chart, View, Tool and Help; nothing opens 3 and 5.
        std::vector<std::pair<int, int>> bar;
        // Each pair is the bar item's own command and the number of the popup it opens, so {600,
        // 6} says that Chart opens popup 6. The order is that of the bar, not of the numbers.
        for (const YMenuItemData* item : menu->Items(1))
            bar.push_back({item->command, item->subPopup});
        EXPECT_EQ(bar, (std::vector<std::pair<int, int>>{{100, 2}, {600, 6}, {300, 4}, {800, 8}, {900, 9}}));
        EXPECT_TRUE(menu->Items(3).empty());
        EXPECT_TRUE(menu->Items(5).empty());

        EXPECT_EQ(menu->Commands(2),
                  (std::vector<int>{102, 107, 109, 22001, 22050, 22051, 22061, 22062, 22063, 22064, 22065}));
        EXPECT_EQ(menu->Commands(4), (std::vector<int>{801, 802, 803, 804, 805, 806, 306, 307, 310, 308, 311}));
        EXPECT_EQ(menu->Commands(8), (std::vector<int>{981}));
        EXPECT_EQ(menu->Commands(9), (std::vector<int>{990, 22002}));

        // The mask keeps the two radio bits, and only the first may be set: every zoom item is a
        // radio item and the spec marks none of them as chosen.
        for (int id = kYwCmdZoom1; id <= kYwCmdZoom10; ++id)
            EXPECT_EQ(menu->Find(id)->flags & (kYwMenuRadioItem | kYwMenuRadioOn), kYwMenuRadioItem) << id;
        // Masking with both bits tells three states apart: a checked item, an unchecked one, and
        // an item that cannot be checked at all.
        const uint32_t check = kYwMenuCheckItem | kYwMenuChecked;
        for (int id : {306, 307, 310})
            EXPECT_EQ(menu->Find(id)->flags & check, check) << id;
        for (int id : {308, 311})
            EXPECT_EQ(menu->Find(id)->flags & check, kYwMenuCheckItem) << id;
        EXPECT_TRUE(menu->Find(22050)->flags & kYwMenuSeparator);
        EXPECT_TRUE(menu->Find(22051)->flags & kYwMenuCaption);
        // The entries hold numbered placeholder labels, counted from 1: the first id gives File1.
        for (int id = kYwCmdRecentFirst; id <= kYwCmdRecentLast; ++id)
            EXPECT_EQ(YTestUtf16(menu->Find(id)->label), L"File" + std::to_wstring(id - kYwCmdRecentFirst + 1));
    }

    // Only the Japanese Chart popup offers the bead-table direction, and it is left open.
    EXPECT_EQ(english.Commands(6), (std::vector<int>{601}));
    // The extra command 612 is why the two languages are compared with separate lists for popup 6,
    // outside the loop above.
    EXPECT_EQ(japanese.Commands(6), (std::vector<int>{601, 612}));
    EXPECT_TRUE(english.Find(601)->flags & kYwMenuDisabled);
    EXPECT_FALSE(japanese.Find(601)->flags & kYwMenuDisabled);
    EXPECT_EQ(japanese.Find(612)->flags & (kYwMenuCheckItem | kYwMenuChecked), kYwMenuCheckItem | kYwMenuChecked);
    EXPECT_TRUE(english.Closed(6));
    EXPECT_FALSE(japanese.Closed(6));
    for (int n : {1, 2, 3, 4, 5, 8, 9})
        EXPECT_TRUE(english.Closed(n) && japanese.Closed(n)) << n;
}

TEST(ViewerMenu, FileMenuGroupsAndSeparators)
{
    // Which items follow Close up to the Print caption: two separators in English, one in Japanese.
    for (uint32_t language : kLanguages) {
        const Menu menu(language);
        const auto items = menu.Items(2);
        size_t close = 0;
        // The bound keeps the search inside the vector when Close is absent; the assertion after
        // the loop then reports it.
        while (close < items.size() && items[close]->command != kYwCmdClose)
            ++close;
        ASSERT_LT(close, items.size());
        size_t separators = 0;
        // Walks from the item after Close to the next caption. Anything but a separator on the way
        // fails, so an item added between them shows up here.
        for (size_t i = close + 1; i < items.size() && !(items[i]->flags & kYwMenuCaption); ++i) {
            EXPECT_EQ(items[i]->flags & kYwMenuSeparator, kYwMenuSeparator);
            ++separators;
        }
        EXPECT_EQ(separators, language == kYwLangJapanese ? 1u : 2u);
        // The file history's group closes the menu.
        EXPECT_EQ(items[items.size() - 7]->command, kYwCmdRecentSeparator);
        // Counted from the end, the group is seven items long: the separator, this caption and the
        // five file entries 22061 to 22065.
        EXPECT_EQ(items[items.size() - 6]->command, kYwCmdRecentCaption);
    }
}

TEST(ViewerMenu, LabelsMnemonicsShortcutsAndHelp)
{
    // Here label is the text as the spec writes it, with & before the mnemonic; right is the text
    // at the item's right side, a shortcut or a caption's words; help is the help text. An empty
    // string means that the item must have none.
    struct Case {
        uint32_t language;
        int command;
        const wchar_t* label;
        const wchar_t* right;
        const wchar_t* help;
    };
    const Case cases[] = {
        {kYwLangEnglish, 100, L"&File", L"", L""},
        {kYwLangEnglish, 102, L"&Open...", L"", L"Load a chart"},
        {kYwLangEnglish, 107, L"&Close", L"", L"Close the chart"},
        {kYwLangEnglish, 109, L"&Preview/Print", L"", L""},
        {kYwLangEnglish, 22001, L"E&xit", L"", L"Exit the program"},
        {kYwLangEnglish, 22051, L"$", L"Recently Used Files", L""},
        {kYwLangEnglish, 804, L"x6", L"", L""},
        {kYwLangEnglish, 307, L"Mar&k", L"", L""},
        {kYwLangEnglish, 311, L"Real View is Beads", L"", L""},
        {kYwLangEnglish, 601, L"Information(&I)...", L"", L""},
        {kYwLangEnglish, 22002, L"Version...", L"", L""},
        {kYwLangJapanese, 600, L"\u56F3\u6848(&P)", L"", L""},
        {kYwLangJapanese, 102, L"\u958B\u304F(&O)...", L"Ctrl+O", L"\u56F3\u6848\u306E\u8AAD\u8FBC"},
        {kYwLangJapanese, 109, L"\u30D7\u30EC\u30D3\u30E5\u30FC / \u5370\u5237(&P)", L"Ctrl+P", L""},
        {kYwLangJapanese, 22001, L"\u7D42\u4E86(&X)", L"",
         L"\u30D7\u30ED\u30B0\u30E9\u30E0\u3092\u7D42\u4E86\u3057\u307E\u3059\u3002"},
        {kYwLangJapanese, 806, L"x10(&A)", L"", L""},
        {kYwLangJapanese, 306, L"\u30E1\u30C3\u30B7\u30E5\u306E\u8868\u793A(&m)", L"", L""},
        {kYwLangJapanese, 601, L"\u60C5\u5831\u306E\u78BA\u8A8D(&I)...", L"", L"\u56F3\u6848\u306E\u60C5\u5831"},
        {kYwLangJapanese, 612, L"\u76EE\u6570\u8868\u306F\u4E0B\u304B\u3089\u4E0A", L"", L""},
        {kYwLangJapanese, 22002, L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831(&A)...", L"",
         L"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831"},
    };
    for (const Case& c : cases) {
        const Menu menu(c.language);
        const YMenuItemData* item = menu.Find(c.command);
        ASSERT_NE(item, nullptr) << c.command;
        // The expected label goes through the same conversion and mnemonic step as a parsed one,
        // so the table can keep the readable & form.
        EXPECT_EQ(Dump(item->label), ParsedLabel(c.label, c.language)) << c.command;
        EXPECT_EQ(YTestUtf16(item->rightText), c.right) << c.command;
        EXPECT_EQ(YTestUtf16(item->helpText), c.help) << c.command;
    }
    // Exit takes the same key in both languages.
    EXPECT_EQ(Menu(kYwLangEnglish).Find(kYwCmdExit)->mnemonic, 'X');
    // The key is held in upper case, although the English label writes it as E&xit.
    EXPECT_EQ(Menu(kYwLangJapanese).Find(kYwCmdExit)->mnemonic, 'X');

    // The group captions, in order, in each language.
    const std::vector<std::wstring> captions[] = {
        {L"Input/Output of chart", L"Print", L"Application", L"Recently Used Files", L"View magnitude"},
        {L"\u56F3\u6848\u30D5\u30A1\u30A4\u30EB\u306E\u5165\u51FA\u529B", L"\u5370\u5237",
         L"\u30A2\u30D7\u30EA\u30B1\u30FC\u30B7\u30E7\u30F3", L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB",
         L"\u8868\u793A\u500D\u7387"},
    };
    // The index picks from kLanguages and captions alike, so both must list English first and
    // Japanese second.
    for (int l = 0; l < 2; ++l) {
        const Menu menu(kLanguages[l]);
        std::vector<std::wstring> found;
        for (int popup : {2, 4})
            for (const YMenuItemData* item : menu.Items(popup))
                if (item->flags & kYwMenuCaption)
                    found.push_back(YTestUtf16(item->rightText));
        EXPECT_EQ(found, captions[l]);
    }
}

TEST(ViewerToolBar, ButtonsGroupsAndTooltips)
{
    // Ten tooltips for each language, one for each real button in bar order; separators have none.
    const wchar_t* const tips[2][10] = {
        {L"Oepn", L"View size x1", L"View size x2", L"View size x4", L"View size x6", L"View size x8",
         L"View size x10", L"Show Mark", L"Show Mesh", L"Real View"},
        {L"\u958B\u304F", L"\u8868\u793A\u500D\u7387 x1", L"\u8868\u793A\u500D\u7387 x2",
         L"\u8868\u793A\u500D\u7387 x4", L"\u8868\u793A\u500D\u7387 x6", L"\u8868\u793A\u500D\u7387 x8",
         L"\u8868\u793A\u500D\u7387 x10", L"\u30DE\u30FC\u30AF\u306E\u8868\u793A",
         L"\u30E1\u30C3\u30B7\u30E5\u306E\u8868\u793A", L"\u30EA\u30A2\u30EB\u8868\u793A"},
    };
    struct Expected {
        int command;  // 0: a separator (full) or gap (half)
        int width;    // 0: the cell's
        int row;
        uint16_t kind;
    };
    // Fourteen entries in bar order, four of them separators, which leaves the ten buttons that
    // the tooltips belong to.
    const Expected expected[] = {
        {0, 0, 0, 0},        {102, 0, 4, kYwButtonPush},   {0, 0, 0, 0},
        {801, 14, 8, kYwButtonGroup},  {802, 14, 8, kYwButtonGroup},  {803, 14, 9, kYwButtonGroup},
        {804, 16, 9, kYwButtonGroup},  {805, 16, 10, kYwButtonGroup}, {806, 18, 11, kYwButtonGroup},
        {0, 0, 0, 0},        {307, 0, 1, kYwButtonToggle}, {306, 0, 2, kYwButtonToggle},
        {0, 0, 0, 0},        {308, 0, 3, kYwButtonToggle},
    };
    // The cell is 28 wide, which is what a width of 0 in the table stands for; the zoom buttons
    // give their own widths, 14 to 18.
    const YToolBarCell cell{28, 28, 0, false};
    for (int l = 0; l < 2; ++l) {
        YStr spec;
        YwViewerToolBarSpec(kLanguages[l], spec);
        YArray<YButtonItem> buttons;
        EXPECT_EQ(YwToolBarParseSpec(buttons, spec, cell), 1);
        ASSERT_EQ(buttons.GetCount(), 14);
        int tip = 0;
        for (int i = 0; i < 14; ++i) {
            // The parsed array counts from 1 and the table from 0, hence the shift by one.
            const YButtonItem& b = *buttons[i + 1];
            const Expected& e = expected[i];
            EXPECT_EQ(b.command, e.command) << i;
            // A separator has no kind, icon or tooltip to compare. Leaving here also keeps tip in
            // step, since it moves on only for real buttons.
            if (e.command == 0) {
                EXPECT_TRUE(b.state & kYwButtonSeparator) << i;
                continue;
            }
            EXPECT_EQ(b.Kind(), e.kind) << i;
            // Only the zoom buttons share a group; the push and toggle buttons must have group 0.
            EXPECT_EQ(b.group, e.kind == kYwButtonGroup ? kYwZoomGroup : 0) << i;
            EXPECT_EQ(b.Check(), 0) << i;
            EXPECT_EQ(b.rect.right - b.rect.left, e.width ? e.width : cell.width) << i;
            EXPECT_EQ(b.iconRow, e.row) << i;
            EXPECT_EQ(b.iconEntry, e.command == kYwCmdOpen ? 1 : 2) << i;
            EXPECT_EQ(YTestUtf16(b.tooltip), tips[l][tip++]) << i;
        }
        // A full separator before Open and x1, half gaps before mark and real view.
        EXPECT_EQ(buttons[10]->rect.right - buttons[10]->rect.left, cell.width / 2);
        // Element 3 is the separator between Open and x1, a full cell of 28; element 10, before
        // the mark button, is half of that, 14.
        EXPECT_EQ(buttons[3]->rect.right - buttons[3]->rect.left, cell.width);
    }
}
