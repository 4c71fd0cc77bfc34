/*
 * Drives the options dialog through real windows, the registry and an ini file, in English and
 * Japanese. The fixture holds one form; a test creates a dialog in it under the owner window,
 * presses the dialog's buttons and destroys the form before the next case. Message boxes go to a
 * recorder whose answers have to be queued before the click that raises them. The UI language, the
 * registry keys and the replaceable registry open function outlast a case, so each is set up
 * afresh or put back.
 */
#include "base/yuilang.h"
#include "viewer/ydlgoptions.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/ybitmap.h"
#include "gdi/yglyphs_testing.h"
#include "viewer/ymenustrings.h"
#include "widgets/ybutton.h"
#include "widgets/yfilehistory.h"
#include "widgets/ymenu.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/ypopuphelp.h"
#include "win/ywinapp.h"

namespace {

// A value read back through the wide call; "<none>" when it is not there.
std::wstring ReadValue(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<none>";
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    // The empty value name asks for the key's default value, which is where the association's
    // texts are kept.
    const LONG rc = RegQueryValueExW(key, L"", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::wstring(data) : L"<none>";
}

// Removes ".doz" and "dozFile" from both places an association can stand.
void CleanAssociation()
{
    for (const wchar_t* base : {L"", L"Software\\Classes\\"}) {
        // The empty prefix goes with HKEY_CLASSES_ROOT and the other with the current user's own
        // classes, which the HKEY_CLASSES_ROOT view merges in.
        const HKEY root = *base ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
        for (const wchar_t* name : {L".doz", L"dozFile"}) {
            // Results are ignored here because a key that is not there is the wanted state anyway.
            RegDeleteTreeW(root, (std::wstring(base) + name).c_str());
            RegDeleteKeyW(root, (std::wstring(base) + name).c_str());
        }
    }
}

// Refuses keys opened for writing whose path ends in tail (empty: every key), as the
// system does for a user without the rights.
const wchar_t* g_refusedTail = nullptr;
long RefusingOpen(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out)
{
    const std::wstring path(subkey ? subkey : L"");
    const std::wstring tail(g_refusedTail ? g_refusedTail : L"");
    // The length test comes first so that the subtraction cannot wrap when the path is shorter
    // than the tail. With the tail "\shell\open\command", "dozFile\shell\open\command" matches and
    // "dozFile" does not.
    const bool ends = path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    // Only an open that asks for the right to set values is refused; others go on to the real
    // call. ReadValue calls the system directly and never comes through here.
    if ((access & KEY_SET_VALUE) && ends)
        return ERROR_ACCESS_DENIED;
    return RegOpenKeyExW(root, subkey, 0, access, out);
}

class OptionsDialogTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        // The form goes first, while the owner window it was created under has not yet been torn
        // down by the base fixture.
        form_.Destroy();
        YwSetUILanguage(language_);
        YwDestroyPopupHelp();
        YWidgetTest::TearDown();
    }

    // Made under the owner as the main window makes it, shown but not run modally.
    YDlg_Options* Open(uint32_t language)
    {
        // Set before the dialog is constructed, so that construction and creation both run in the
        // wanted language.
        YwSetUILanguage(static_cast<int32_t>(language));
        auto* dialog = new YDlg_Options;
        // The dialog is handed to the form and nothing here deletes it. Callers must check for
        // null and drop the pointer once they call form_.Destroy.
        if (!form_.Create(&owner, 11, dialog))
            return nullptr;
        dialog->Show(SW_SHOW);
        Pump();
        return dialog;
    }
    // A click on one of the dialog's own buttons, as the mouse gives it.
    void ClickButton(YDlg_Options* dialog, uint16_t id)
    {
        YWidget* button = dialog->GetForm().FindControl(id);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // have to check what the click did.
        ASSERT_NE(nullptr, button);
        const YRect r = button->GetClientRect();
        Click(*button, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    YForm<YDlg_Options> form_;
    int32_t language_ = YwGetUILanguage();
};

}  // namespace

// Creates the dialog directly instead of through Open, because Open already shows it without a
// modal loop and this test needs form_.Show to run that loop itself.
TEST_F(OptionsDialogTest, ShowsItsTwoActionsModallyInBothLanguages)
{
    struct Case {
        uint32_t language;
        const wchar_t* title;
        std::vector<const wchar_t*> controls;  // labels and buttons in form order
    };
    const Case cases[] = {
        {kYwLangEnglish, L"Options", {L"File association:", L"Set", L"Recent Files:", L"Clear"}},
        {kYwLangJapanese, L"\u30AA\u30D7\u30B7\u30E7\u30F3\u306E\u8A2D\u5B9A",
            {L"\u30D5\u30A1\u30A4\u30EB\u306E\u95A2\u9023\u4ED8\u3051:", L"\u30BB\u30C3\u30C8",
                L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7:", L"\u30AF\u30EA\u30A2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(YTestUtf8(c.title));
        // Both languages run under the Western code page 1252, so the Japanese texts cannot pass
        // merely because the system's code page is a Japanese one.
        YwScopedCodePage codePage(1252);
        YwSetUILanguage(static_cast<int32_t>(c.language));
        auto* dialog = new YDlg_Options;
        ASSERT_TRUE(form_.Create(&owner, 11, dialog));
        EXPECT_EQ(YSize(450, 300), dialog->GetWindowSize());
        std::vector<std::string> controls;
        // Positions in the control list count from 1, so the loop includes the count itself.
        for (int32_t i = 1; i <= dialog->GetForm().GetControls().GetCount(); ++i) {
            const YStr caption = (*dialog->GetForm().GetControls().GetAt(i))->GetCaption();
            controls.push_back(YTestText(caption));
            // Kanji keep their font whatever the system's code page.
            EXPECT_EQ(YTestMissingGlyphs(caption), 0) << YTestText(caption);
        }
        std::vector<std::string> want;
        for (const wchar_t* text : c.controls)
            want.push_back(YTestUtf8(text));
        EXPECT_EQ(want, controls);
        // GetAt gives a pointer to the stored control pointer, hence the [0]. Positions 2 and 4
        // are the buttons that follow the two labels.
        EXPECT_EQ(kYwOptionsAssociate, dialog->GetForm().GetControls().GetAt(2)[0]->GetId());
        EXPECT_EQ(kYwOptionsClearRecent, dialog->GetForm().GetControls().GetAt(4)[0]->GetId());
        {
            YDialogDriver driver;
            // The press is queued before Show, since Show returns only when the dialog has been
            // closed and nothing after it could press the button.
            driver.Press(kYwIdOk);
            EXPECT_EQ(static_cast<int32_t>(kYwIdOk), form_.Show());
            ASSERT_FALSE(driver.Seen().empty());
            // What the driver noted while the dialog was up. The owner being disabled at that
            // moment is the proof that the dialog was modal.
            const YTestDialogSeen& seen = driver.Seen().front();
            EXPECT_EQ(YTestUtf8(c.title), seen.title);
            EXPECT_EQ(YTestText(YwGetAppUniqueName()), seen.caption);
            EXPECT_EQ(1u, seen.labels.size());
            EXPECT_FALSE(seen.ownerEnabled);
        }
        form_.Destroy();
    }
}

// The association as the registry holds it afterwards, and what the user is told: the
// success box only when the open command was written.
TEST_F(OptionsDialogTest, SetRegistersChartFilesAndSaysWhetherItDid)
{
    const std::wstring program = YwProgramFileName();
    // Both paths are quoted so that spaces do not split them, and the trailing space is part of
    // the expected value. For C:\A\t.exe this gives "C:\A\t.exe" "%L" and a space, and the icon
    // value is C:\A\t.exe,1.
    const std::wstring command = L"\"" + program + L"\" \"%L\" ";
    const std::wstring icon = program + L",1";
    const wchar_t kDescription[] = L"Tavlin for Cross Stitch File";
    const wchar_t kJapaneseDescription[] = L"Tavlin for Cross Stitch \u30D5\u30A1\u30A4\u30EB";
    const std::string kDone = "The .doz file has been associated with Tavlin.";
    const std::string kFailed = "The .doz file could not be associated with Tavlin.";
    struct Case {
        const char* name;
        uint32_t language;
        uint32_t codePage;
        const wchar_t* refused;  // the tail of the keys refused under every root; null: none
        int presses;
        const wchar_t* description;  // under HKEY_CLASSES_ROOT afterwards; null: nothing there
        std::string text;
        std::string title;
        uint32_t type;
    };
    const std::string kJapaneseTitle = YTestUtf8(L"\u95A2\u9023\u4ED8\u3051");
    // "twice" shows that registering over an existing association gives the same result. The two
    // Japanese successes differ only in code page and expect the same text. With just the open
    // command refused, the keys written besides it stay, yet the user is told of a failure.
    const Case cases[] = {
        {"english", kYwLangEnglish, 1252, nullptr, 1, kDescription, kDone, "File Association", kYwBoxOk},
        {"twice", kYwLangEnglish, 1252, nullptr, 2, kDescription, kDone, "File Association", kYwBoxOk},
        {"japanese on 932", kYwLangJapanese, 932, nullptr, 1, kJapaneseDescription,
            YTestUtf8(L".doz \u30D5\u30A1\u30A4\u30EB\u304CTavlin\u306B\u95A2\u9023\u4ED8\u3051\u3055\u308C\u307E\u3057"
                 L"\u305F\u3002"),
            kJapaneseTitle, kYwBoxOk},
        {"japanese on 1252", kYwLangJapanese, 1252, nullptr, 1, kJapaneseDescription,
            YTestUtf8(L".doz \u30D5\u30A1\u30A4\u30EB\u304CTavlin\u306B\u95A2\u9023\u4ED8\u3051\u3055\u308C\u307E\u3057"
                 L"\u305F\u3002"),
            kJapaneseTitle, kYwBoxOk},
        {"every key refused", kYwLangEnglish, 1252, L"", 1, nullptr, kFailed, "File Association", kYwBoxMaroon},
        {"open command refused", kYwLangEnglish, 1252, L"\\shell\\open\\command", 1, kDescription, kFailed,
            "File Association", kYwBoxMaroon},
        {"japanese refused", kYwLangJapanese, 1252, L"", 1, nullptr,
            YTestUtf8(L".doz \u30D5\u30A1\u30A4\u30EB\u3092Tavlin\u306B\u95A2\u9023\u4ED8\u3051\u3067\u304D\u307E\u305B"
                 L"\u3093\u3067\u3057\u305F\u3002"),
            kJapaneseTitle, kYwBoxMaroon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, keys written by an earlier case would satisfy a later one, or break "every
        // key refused", which expects to find no .doz key.
        CleanAssociation();
        YwScopedCodePage codePage(c.codePage);
        g_refusedTail = c.refused;
        // The choice is on null, not on emptiness: an empty tail still installs the refusing
        // function, which then turns down every open for writing.
        YwSetRegOpenKeyFn(c.refused ? RefusingOpen : nullptr);
        YDlg_Options* dialog = Open(c.language);
        ASSERT_NE(nullptr, dialog);
        YScopedMsgBoxRecorder boxes;
        for (int n = 0; n < c.presses; ++n) {
            // One answer is queued for each click, as every press ends in a box whether it
            // succeeded or failed.
            boxes.Expect(kYwIdOk);
            ClickButton(dialog, kYwOptionsAssociate);
        }
        // Taken out ahead of the ASSERT below, which would leave the test at once on failure with
        // the refusing function still in place.
        YwSetRegOpenKeyFn(nullptr);
        ASSERT_EQ(static_cast<size_t>(c.presses), boxes.Boxes().size());
        for (const YTestMsgBox& box : boxes.Boxes()) {
            EXPECT_EQ(c.text, box.text);
            EXPECT_EQ(c.title, box.title);
            EXPECT_EQ(c.type, box.type);
            EXPECT_EQ(dialog, box.owner);
        }
        if (c.description) {
            EXPECT_EQ(L"dozFile", ReadValue(HKEY_CLASSES_ROOT, L".doz"));
            EXPECT_EQ(c.description, ReadValue(HKEY_CLASSES_ROOT, L"dozFile"));
            EXPECT_EQ(icon, ReadValue(HKEY_CLASSES_ROOT, L"dozFile\\DefaultIcon"));
            // A case that gets here with a refusal has only the open command refused, so that one
            // value is missing while the three above are present.
            EXPECT_EQ(c.refused ? L"<none>" : command, ReadValue(HKEY_CLASSES_ROOT, L"dozFile\\shell\\open\\command"));
        } else {
            EXPECT_EQ(L"<none>", ReadValue(HKEY_CLASSES_ROOT, L".doz"));
        }
        form_.Destroy();
    }
    CleanAssociation();
}

// "Clear" empties the main window's recent files, in the ini and in the File menu, and
// says so even when there was nothing to clear; without a list it does nothing.
TEST_F(OptionsDialogTest, ClearEmptiesTheRecentFilesAndSaysSo)
{
    ASSERT_TRUE(YwInitAppPaths(YStr("Orvendel\\Tavlin Tests\\Options")));
    const std::wstring ini = YwStrToWString(YwGetAppPaths()->userIni);
    auto iniValue = [&](int n) {
        wchar_t key[16], value[512];
        wsprintfW(key, L"File_%02d", n);
        GetPrivateProfileStringW(L"FileHist", key, L"<none>", value, 512, ini.c_str());
        return std::wstring(value);
    };
    struct Case {
        uint32_t language;
        int files;
        // Whether the dialog is given the history; if not, the click must leave the list alone.
        bool owned;
        const wchar_t* text;
        const wchar_t* title;
    };
    const Case cases[] = {
        {kYwLangEnglish, 3, true, L"The Recently Used File list has been cleared.", L"Recently Used File list"},
        {kYwLangEnglish, 0, true, L"The Recently Used File list has been cleared.", L"Recently Used File list"},
        {kYwLangJapanese, 2, true,
            L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7\u304C\u30AF\u30EA\u30A2\u3055\u308C"
            L"\u307E\u3057\u305F\u3002",
            L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7"},
        {kYwLangEnglish, 3, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + "/" + std::to_string(c.files) + (c.owned ? "" : " without owner"));
        DeleteFileW(ini.c_str());
        YStr spec;
        YwViewerMenuSpec(c.language, spec);
        YMenu menu;
        menu.ParseSpec(spec);
        ASSERT_TRUE(menu.ShowPopup(2));
        // Declared after the menu it is given, so it is destroyed before it.
        YFileHistory history;
        history.Init(&menu, 5);
        for (int n = 1; n <= c.files; ++n)
            history.AddPath(YStr(("C:\\Charts\\chart" + std::to_string(n) + ".doz").c_str()));
        YDlg_Options* dialog = Open(c.language);
        ASSERT_NE(nullptr, dialog);
        if (c.owned)
            dialog->SetOwnerHistory(&history);
        {
            YScopedMsgBoxRecorder boxes;
            // The case without a history expects no box, so no answer is queued for it.
            if (c.text)
                boxes.Expect(kYwIdOk);
            ClickButton(dialog, kYwOptionsClearRecent);
            if (c.text) {
                ASSERT_EQ(1u, boxes.Boxes().size());
                EXPECT_EQ(YTestUtf8(c.text), boxes.Boxes()[0].text);
                EXPECT_EQ(YTestUtf8(c.title), boxes.Boxes()[0].title);
                EXPECT_EQ(kYwBoxOk, boxes.Boxes()[0].type);
                EXPECT_EQ(dialog, boxes.Boxes()[0].owner);
            }
        }
        const bool cleared = c.owned;
        for (int n = 1; n <= 5; ++n) {
            const bool kept = !cleared && n <= c.files;
            // Every key is written empty by a clear; without one the keys past the list stay unwritten.
            const std::wstring empty = cleared ? L"" : L"<none>";
            EXPECT_EQ(kept ? L"C:\\Charts\\chart" + std::to_wstring(c.files + 1 - n) + L".doz" : empty, iniValue(n))
                << n;
        }
        // The separator and caption belong to the list, so they are shown only while it has
        // entries: with three files kept, but not after a clear or with no files.
        const bool listShown = !cleared && c.files > 0;
        EXPECT_EQ(listShown, menu.GetItemState(0, YMenu::kStateShown, kYwCmdRecentSeparator, nullptr) == 1);
        EXPECT_EQ(listShown, menu.GetItemState(0, YMenu::kStateShown, kYwCmdRecentCaption, nullptr) == 1);
        // Destroyed inside the loop, while the history and menu of this case still exist.
        form_.Destroy();
    }
    DeleteFileW(ini.c_str());
}

// The Options command: modal under the main window, the main window's recent files
// cleared from inside it, and nothing left once it returns.
TEST_F(OptionsDialogTest, TheCommandRunsTheDialogModallyAndLeavesNothing)
{
    ASSERT_TRUE(YwInitAppPaths(YStr("Orvendel\\Tavlin Tests\\OptionsCommand")));
    YMenu menu;
    YStr spec;
    YwViewerMenuSpec(kYwLangEnglish, spec);
    menu.ParseSpec(spec);
    ASSERT_TRUE(menu.ShowPopup(2));
    YFileHistory history;
    history.Init(&menu, 5);
    history.AddPath(YStr("C:\\Charts\\one.doz"));
    YwSetUILanguage(kYwLangEnglish);
    YScopedMsgBoxRecorder boxes;
    // The answer has to be waiting before the command runs, because the box comes up inside the
    // modal call.
    boxes.Expect(kYwIdOk);
    {
        YDialogDriver driver;
        // The order matters: the clear has to happen while the dialog is open, and the OK after it
        // closes the dialog and lets the call below return.
        driver.Press(kYwOptionsClearRecent);
        driver.Press(kYwIdOk);
        YwRunOptionsDialog(&owner, &history);
    }
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("The Recently Used File list has been cleared.", boxes.Boxes()[0].text);
    // An empty first entry means that the history object itself was emptied, not just the ini.
    EXPECT_EQ("", YTestText(history.GetEntry(1)));
    EXPECT_EQ(nullptr, YDialogDriver::FindDialog());
    // A modal dialog disables its owner, so the main window would stay dead to input if this were
    // not undone on the way out.
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    DeleteFileW(YwStrToWString(YwGetAppPaths()->userIni).c_str());
}
