/*
 * Checks the viewer's background colour dialog: a tab of eight standard colours, a tab with a
 * colour grid read from a small data file, and a line that shows the current choice. Tests build
 * the dialog through the fixture's Make, which sets the UI language and the data file before the
 * window is created, then read it through its accessors or show it modally under a scripted
 * driver. One form serves a whole test, so the loops over languages destroy it before they call
 * Make again.
 */
#include "base/yuilang.h"
#include "viewer/ydlgselbackcolor.h"

#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/ylog.h"
#include "viewer/ypalettegrid_testing.h"
#include "widgets/yheader_testing.h"
#include "widgets/ymsgbox_testing.h"
#include "win/ywinapp.h"

namespace {

// Keeps the language from construction and the program's name from SetUp, both taken before a test
// can change them. TearDown writes them back, so a test that ends in Japanese does not change the
// next one.
class BackColorDialogTest : public YPaletteFileTest {
protected:
    void SetUp() override
    {
        YPaletteFileTest::SetUp();
        savedName_ = YwGetAppUniqueName();
        // The modal test expects exactly this name as the caption of the dialog it shows.
        YwSetAppUniqueName(YStr("Tavlin Viewer"));
    }
    void TearDown() override
    {
        // The dialog is made under owner_, so it goes first, before the settings are put back and
        // the base fixture is torn down.
        form_.Destroy();
        YwSetAppUniqueName(savedName_);
        YwSetUILanguage(language_);
        YPaletteFileTest::TearDown();
    }
    // Made hidden under the owner, as the viewer makes it.
    YDlg_SelBackColor2* Make(uint32_t language, const YStr& dataFile)
    {
        // The language is set before the dialog is constructed and created, so its title, list and
        // selection line come up in that language.
        YwSetUILanguage(static_cast<int32_t>(language));
        auto* dialog = new YDlg_SelBackColor2;
        dialog->SetDataFilePath(dataFile);
        // A failed creation gives null; the tests assert on it before they touch the dialog.
        if (!form_.Create(&owner, 11, dialog))
            return nullptr;
        Pump();
        return dialog;
    }
    static std::string Line(YDlg_SelBackColor2* dialog) { return YTestLabel(dialog->GetSelectionLine().GetCaption()); }

    YForm<YDlg_SelBackColor2> form_;
    YStr savedName_;
    int32_t language_ = YwGetUILanguage();
};

}  // namespace

TEST_F(BackColorDialogTest, ShowsTheStandardColoursAndTheDmcGridModally)
{
    struct Case {
        uint32_t language;
        const wchar_t* title;
        std::vector<const wchar_t*> names;
    };
    const Case cases[] = {
        {kYwLangEnglish, L"Back Color Setting",
            {L"White", L"Off White", L"Unbleached", L"Black", L"Red", L"Navy Blue", L"Light Blue", L"Light Pink"}},
        {kYwLangJapanese, L"\u80CC\u666F\u8272\u306E\u8A2D\u5B9A",
            {L"\u767D", L"\u751F\u6210\u308A", L"\u672A\u6F02\u767D", L"\u9ED2", L"\u8D64", L"\u7D3A",
                L"\u8584\u6C34\u8272", L"\u8584\u30D4\u30F3\u30AF"}},
    };
    // COLORREF holds blue, green, red from the high byte down: 0x3C3CB4 is red B4, green 3C, blue
    // 3C.
    const COLORREF colours[] = {0xFFFFFF, 0xBCFAFF, 0x82BFD4, 0x3D3D3D, 0x3C3CB4, 0xB43C3C, 0xFAFAD2, 0xDCDCFF};
    const YStr data = SmallDataFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(YTestUtf8(c.title));
        YScopedMsgBoxRecorder noBoxes;
        YDlg_SelBackColor2* dialog = Make(c.language, data);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(YSize(410, 440), dialog->GetWindowSize());
        YTabWin& tabs = dialog->GetTabs();
        ASSERT_EQ(2, tabs.GetTabCount());
        EXPECT_EQ(1, tabs.GetCurrentTab());
        YListBox_Col& list = dialog->GetStandardList();
        EXPECT_EQ(tabs.GetPanel(1)->GetHandle(), GetParent(list.GetHandle()));
        EXPECT_EQ(tabs.GetPanel(2)->GetHandle(), GetParent(dialog->GetDmcGrid().GetHandle()));
        ASSERT_EQ(8, list.GetCount());
        // List positions count from 1, the number stored in a row from 0: the fifth row holds
        // colours[4] and number 4.
        for (int32_t n = 1; n <= 8; ++n) {
            const YLBItem_Col* row = list.GetItemAt(n);
            EXPECT_EQ(colours[n - 1], row->colour) << n;
            EXPECT_EQ(n - 1, row->number) << n;
            EXPECT_EQ(YTestUtf8(c.names[static_cast<size_t>(n - 1)]), YTestText(row->text2)) << n;
            EXPECT_EQ("\n" + YTestUtf8(c.names[static_cast<size_t>(n - 1)]), YTestText(row->text)) << n;
        }
        // The grid is the data file's, in the loader's cells.
        YSize size;
        dialog->GetDmcGrid().GetImageSize(size);
        EXPECT_EQ(YSize(4, 3), size);
        EXPECT_EQ(52, dialog->GetDmcGrid().GetCellWidth());
        {
            // Show is modal and returns only when the dialog ends, so the Cancel press has to be
            // arranged before the call.
            YDialogDriver driver;
            driver.Press(kYwIdCancel);
            EXPECT_EQ(static_cast<int32_t>(kYwIdCancel), form_.Show());
            ASSERT_FALSE(driver.Seen().empty());
            const YTestDialogSeen& seen = driver.Seen().front();
            EXPECT_EQ(YTestUtf8(c.title), seen.title);
            EXPECT_EQ("Tavlin Viewer", seen.caption);
            EXPECT_EQ(2u, seen.labels.size());
        }
        // The next language creates its dialog in the same form_, so this one must be gone first.
        form_.Destroy();
    }
}

// Each column a click sorts shows its title whole while the list is sorted by it, in either
// language.
TEST_F(BackColorDialogTest, EverySortedTitleShowsWhole)
{
    const YStr data = SmallDataFile();
    for (uint32_t language : {kYwLangEnglish, kYwLangJapanese}) {
        SCOPED_TRACE(language);
        YDlg_SelBackColor2* dialog = Make(language, data);
        ASSERT_NE(nullptr, dialog);
        YHeader* header = dialog->GetStandardList().GetHeader();
        ASSERT_NE(nullptr, header);
        // The helper returns the titles that were cut, so an empty list is the pass.
        EXPECT_EQ(std::vector<std::string>(), YTestSortedTitlesCut(*header));
        form_.Destroy();
    }
}

// The selection line: the words, a swatch of the colour as styled text, the name, and
// " (DMC)" for a grid colour.
TEST_F(BackColorDialogTest, TheSelectionLineShowsTheChosenColour)
{
    const YStr data = SmallDataFile();
    struct Case {
        uint32_t language;
        const char* words;
        const char* red;
    };
    const Case cases[] = {
        {kYwLangEnglish, "Color Selected: ", "Red"},
        {kYwLangJapanese, "\xE9\x81\xB8\xE6\x8A\x9E\xE3\x81\x97\xE3\x81\x9F\xE8\x89\xB2: ", "\xE8\xB5\xA4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.red);
        YDlg_SelBackColor2* dialog = Make(c.language, data);
        ASSERT_NE(nullptr, dialog);
        YListBox_Col& list = dialog->GetStandardList();
        list.SelectItem(5, YLBClass::kSelectOnly, false, true);
        // The test sends the notification itself: control id in the low word, code 3 in the high
        // word, the list's window as the sender. The dialog then takes position 5 as index 4.
        Send(*dialog, WM_COMMAND, MAKEWPARAM(kYwBackColorList, 3), reinterpret_cast<LPARAM>(list.GetHandle()));
        EXPECT_EQ(4u, dialog->GetSelectedIndex());
        EXPECT_EQ(0x3C3CB4u, dialog->GetSelectedColor());
        // The style code writes the colour as red, green, blue, the reverse of COLORREF: 0x3C3CB4
        // becomes B43C3C.
        EXPECT_EQ(std::string(c.words) + "{C@B43C3C}{U+2024}{C00} " + c.red, Line(dialog));

        // Pure red from the grid, the cell at column 3 of row 0.
        YPalWin& grid = dialog->GetDmcGrid();
        ASSERT_TRUE(grid.SelectCell(3, 0, false));
        Send(*dialog, WM_COMMAND, MAKEWPARAM(kYwBackColorGrid, 11), reinterpret_cast<LPARAM>(grid.GetHandle()));
        // A grid colour has no place among the eight standard ones, so the index becomes the
        // kDmcIndex marker and the colour itself must be read from GetSelectedColor.
        EXPECT_EQ(YDlg_SelBackColor2::kDmcIndex, dialog->GetSelectedIndex());
        EXPECT_EQ(0x0000FFu, dialog->GetSelectedColor());
        EXPECT_EQ(std::string(c.words) + "{C@FF0000}{U+2024}{C00} c3r0 (DMC)", Line(dialog));
        form_.Destroy();
    }
}

// A colour is named after its first cell in row order; a colour in no cell has no name.
TEST_F(BackColorDialogTest, FindColorNameTakesTheFirstCellInRowOrder)
{
    YDlg_SelBackColor2* dialog = Make(kYwLangEnglish, SmallDataFile());
    ASSERT_NE(nullptr, dialog);
    struct Case {
        COLORREF colour;
        const char* name;
    };
    // The duplicates tell row order from column order: 0x0000FF is at column 3 of row 0 and column
    // 0 of row 2, so a search by columns would answer c0r2 instead of c3r0.
    const Case cases[] = {
        {0x0000FF, "c3r0"},  // also at row 2, column 0
        {0x00AA00, "c1r1"},  // also at column 2 of the same row
        {0x888888, "c3r2"},
        {0x123456, ""},
    };
    for (const Case& c : cases) {
        // The name starts filled, so the case of the unknown colour proves that FindColorName
        // empties it and does not just leave it alone.
        YStr name("kept");
        dialog->FindColorName(c.colour, name);
        EXPECT_EQ(c.name, YTestText(name)) << std::hex << c.colour;
    }
}
