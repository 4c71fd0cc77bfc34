/*
 * Tests the file dialog class first against functions that replace the system's open and save
 * dialogs, then against the real dialog. The replacements copy the record they are given into
 * g_answer and reply as the test arranged there beforehand, so no box opens. The real dialog
 * blocks the thread in its own message loop, so a thread timer, which that loop keeps serving,
 * types into the box or cancels it as g_driver says. Both globals must be set before the dialog is
 * run and read after it returns.
 */
#include "base/yuilang.h"
#include "win/yfiledialog.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ytempdir_testing.h"
#include "win/ywin_testing.h"

namespace {

YStr FromWide(const std::wstring& text)
{
    YStr s;
    YwStrFromUtf16(s, text.c_str(), kYwTagBasic);
    return s;
}

// A stand-in for the dialog: keeps what it was given and answers as the test says.
struct Answer {
    // A flat copy: its pointers lead to the caller's buffers, which need not outlive the call.
    // Tests therefore read only plain values from it and take the texts from the strings below.
    OPENFILENAMEW seen = {};
    std::wstring file;       // the buffer's text on entry
    std::wstring filter;     // the list up to its double NUL, NULs included
    std::wstring title;
    std::wstring folder;
    bool choose = true;
    std::wstring path;       // written into the buffer when choosing
    DWORD index = 0;         // the filter the "user" picks; 0 leaves it
    int calls = 0;
    bool save = false;       // the save dialog was asked for
};

// A wide literal with its NULs.
template <size_t N>
std::wstring List(const wchar_t (&text)[N])
{
    // N counts the terminator the compiler adds, so N - 1 drops that one and keeps the NULs
    // written in the literal: L"A\0*.a\0\0" gives 7 characters.
    return std::wstring(text, N - 1);
}
Answer g_answer;

BOOL StandIn(OPENFILENAMEW* r)
{
    ++g_answer.calls;
    g_answer.seen = *r;
    g_answer.file = r->lpstrFile;
    g_answer.filter.clear();
    // Stops where two NULs stand side by side, so single NULs between the parts are copied. For A,
    // NUL, *.a, NUL, NUL it takes 5 characters, and the line below adds the closing two. A null
    // filter leaves the text empty.
    for (const wchar_t* f = r->lpstrFilter; f && (f[0] || f[1]); ++f)
        g_answer.filter += *f;
    if (r->lpstrFilter)
        g_answer.filter += std::wstring(2, L'\0');
    // The marker keeps a null pointer apart from an empty text.
    g_answer.title = r->lpstrTitle ? r->lpstrTitle : L"(none)";
    g_answer.folder = r->lpstrInitialDir ? r->lpstrInitialDir : L"(none)";
    // A cancel returns before the buffer or the index is touched, so whatever changes afterwards
    // is the dialog class's own doing.
    if (!g_answer.choose)
        return FALSE;
    wcsncpy(r->lpstrFile, g_answer.path.c_str(), r->nMaxFile);
    if (g_answer.index)
        r->nFilterIndex = g_answer.index;
    return TRUE;
}

// Answers just like the open function but leaves a mark, so a test can tell which of the two was
// called.
BOOL SaveStandIn(OPENFILENAMEW* r)
{
    g_answer.save = true;
    return StandIn(r);
}

class FileDialogTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        // Must come before any dialog runs, or answers and counts from the test before would carry
        // over.
        g_answer = Answer();
        previousOpen_ = YwSetOpenFileNameFn(StandIn);
        previousSave_ = YwSetSaveFileNameFn(SaveStandIn);
        language_ = YwGetUILanguage();
        // Comes last on purpose of order: if it fails, TearDown still runs, and the functions and
        // language it puts back have been saved by then.
        ASSERT_TRUE(CreateTopLevel(owner_, 0, 0, 100, 100));
    }
    void TearDown() override
    {
        // The functions and the language are global to the program, so leaving them changed would
        // reach into other tests.
        YwSetOpenFileNameFn(previousOpen_);
        YwSetSaveFileNameFn(previousSave_);
        YwSetUILanguage(language_);
        owner_.DestroyHandle();
        YWinTest::TearDown();
    }

    YTestWin owner_{nullptr, "", kYwKindTopLevel};
    YwFileNameDialogFn previousOpen_ = nullptr;
    YwFileNameDialogFn previousSave_ = nullptr;
    int32_t language_ = 0;
};

}  // namespace

TEST_F(FileDialogTest, TheRecordTheDialogGets)
{
    YFileDialog dialog(&owner_);
    EXPECT_EQ(1, dialog.GetFilterIndex());
    // The bars separate name and pattern pairs, and the index counts pairs from 1, so 2 selects
    // All(*.*).
    dialog.SetFilter(YStr("Tavlin(*.doz;*.tvlz)|*.doz;*.tvlz|All(*.*)|*.*|"), 2);
    g_answer.path = L"C:\\charts\\rose.doz";
    ASSERT_TRUE(dialog.RunOpen(YStr("C:\\charts"), YStr("start.doz")));
    const OPENFILENAMEW& r = g_answer.seen;
    EXPECT_EQ(sizeof(OPENFILENAMEW), r.lStructSize);
    EXPECT_EQ(owner_.GetHandle(), r.hwndOwner);
    EXPECT_EQ(static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY), r.Flags);
    // 0x80000 for OFN_EXPLORER plus 4 for OFN_HIDEREADONLY. Multiple selection adds 0x200
    // (OFN_ALLOWMULTISELECT), which gives the 0x80204 below.
    EXPECT_EQ(0x80004u, r.Flags);
    EXPECT_EQ(2u, r.nFilterIndex);
    EXPECT_EQ(260u, r.nMaxFile);
    EXPECT_EQ(L"start.doz", g_answer.file);
    EXPECT_EQ(List(L"Tavlin(*.doz;*.tvlz)\0*.doz;*.tvlz\0All(*.*)\0*.*\0\0"), g_answer.filter);
    EXPECT_EQ(L"File Open", g_answer.title);
    EXPECT_EQ(L"C:\\charts", g_answer.folder);
    EXPECT_EQ(L"C:\\charts\\rose.doz", YwStrToWString(dialog.GetFileName()));

    // Multiple selection, and the save dialog through its own function.
    dialog.SetMultipleSelection(true);
    g_answer.path = L"C:\\charts";
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_TRUE(g_answer.save);
    EXPECT_EQ(0x80204u, g_answer.seen.Flags);
    EXPECT_EQ(L"C:\\charts", YwStrToWString(dialog.GetFileName()));
}

TEST_F(FileDialogTest, FiltersAlwaysEndWithADoubleNul)
{
    // A closing bar makes no difference to the list, and an empty filter gives an empty list with
    // no NULs at all.
    struct Case {
        const char* filter;
        std::wstring list;
    } cases[] = {
        {"A|*.a|", List(L"A\0*.a\0\0")},
        {"A|*.a", List(L"A\0*.a\0\0")},
        {"A|*.a|B|*.b", List(L"A\0*.a\0B\0*.b\0\0")},
        {"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(c.list, YwDialogFilter(YStr(c.filter)));
    }
    YFileDialog dialog(&owner_);
    // Filter indexes start at 1, so zero and negative values are raised to 1.
    dialog.SetFilter(YStr("A|*.a"), 0);
    EXPECT_EQ(1, dialog.GetFilterIndex());
    dialog.SetFilter(YStr("A|*.a"), -3);
    EXPECT_EQ(1, dialog.GetFilterIndex());
    g_answer.path = L"x.a";
    ASSERT_TRUE(dialog.Run(false));
    EXPECT_EQ(List(L"A\0*.a\0\0"), g_answer.filter);
}

TEST_F(FileDialogTest, AnswersAndLanguages)
{
    // A cancelled dialog keeps the name and the index.
    YFileDialog dialog(&owner_);
    dialog.SetFilter(YStr("A|*.a|B|*.b|"), 2);
    g_answer.choose = false;
    EXPECT_FALSE(dialog.RunOpen(YStr(""), YStr("keep.doz")));
    EXPECT_EQ(L"keep.doz", YwStrToWString(dialog.GetFileName()));
    EXPECT_EQ(2, dialog.GetFilterIndex());
    // An empty folder reaches the dialog as a null pointer and not as an empty text.
    EXPECT_EQ(L"(none)", g_answer.folder);

    // A chosen name takes the user's filter; an empty answer is not a choice.
    g_answer.choose = true;
    g_answer.path = L"C:\\b.b";
    g_answer.index = 1;
    EXPECT_TRUE(dialog.Run(false));
    EXPECT_EQ(1, dialog.GetFilterIndex());
    g_answer.path = L"";
    // The dialog function did report success here; the empty buffer alone turns the result into
    // false.
    EXPECT_FALSE(dialog.Run(false));

    // A proposed name longer than the buffer is cut to fit, terminated.
    const std::wstring longName(300, L'n');
    g_answer.choose = false;
    dialog.Run(false);
    dialog.SetFileName(FromWide(longName));
    dialog.Run(false);
    // The buffer holds 260 characters, one of them the NUL, so 259 of the 300 remain.
    EXPECT_EQ(longName.substr(0, 259), g_answer.file);

    // No owner, no dialog.
    YFileDialog orphan(nullptr);
    g_answer.calls = 0;
    EXPECT_FALSE(orphan.Run(false));
    // The count shows that the dialog function was not even called.
    EXPECT_EQ(0, g_answer.calls);

    // The default filter and the title both follow the interface language, so it is switched
    // before each new dialog is made.
    YwSetUILanguage(YW_UI_JAPANESE);
    YFileDialog japanese(&owner_);
    EXPECT_EQ(L"\u5168\u3066\u306e\u30d5\u30a1\u30a4\u30eb(*.*)|*.*|", YwStrToWString(japanese.GetFilter()));
    japanese.RunOpen(YStr(""), YStr(""));
    EXPECT_EQ(L"\u30d5\u30a1\u30a4\u30eb\u3092\u958b\u304f", g_answer.title);
    YwSetUILanguage(YW_UI_ENGLISH);
    YFileDialog english(&owner_);
    EXPECT_EQ(L"All files(*.*)|*.*|", YwStrToWString(english.GetFilter()));
}

namespace {

// Drives the real dialog from a thread timer as a user would: types the name and presses
// OK, or cancels. Any other box (a bad name, an overwrite question) is dismissed, and
// after a deadline every dialog is cancelled, so a test never hangs.
struct Driver {
    // A full path may stand here as well as a bare name.
    std::wstring name;  // empty: cancel
    // Set once the name is entered, so later ticks do not press OK again while the dialog is
    // closing.
    bool typed = false;
    DWORD deadline = 0;
    int otherBoxes = 0;
    bool sawDialog = false;
};
Driver g_driver;

// Called for each top-level window of the thread. It returns TRUE on every path so that the
// enumeration goes on and one tick can deal with several boxes.
BOOL CALLBACK DriveWindow(HWND hwnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    // #32770 is the window class of system dialogs. The test's own windows and dialogs not yet
    // visible are passed over.
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd))
        return TRUE;
    const bool late = GetTickCount() > g_driver.deadline;
    // This control tells the file dialog from any other box.
    HWND nameField = GetDlgItem(hwnd, 0x47C);
    if (!nameField) {
        ++g_driver.otherBoxes;
        // Posted and not sent, so the timer callback returns at once and the box handles the click
        // in its own loop.
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    g_driver.sawDialog = true;
    // With a name already typed and time left, nothing is done but wait; an empty name or a passed
    // deadline cancels, even after typing.
    if (g_driver.name.empty() || late || g_driver.typed) {
        if (g_driver.name.empty() || late)
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return TRUE;
    }
    // The text is set directly while OK is only queued, so the name is in place when the click is
    // handled.
    SetDlgItemTextW(hwnd, 0x47C, g_driver.name.c_str());
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDOK)));
    g_driver.typed = true;
    return TRUE;
}

void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), DriveWindow, 0);
}

class RealFileDialogTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        ASSERT_TRUE(CreateTopLevel(owner_, 0, 0, 100, 100));
        // Without a window the requested id is ignored and a new one returned, which KillTimer
        // needs later. The timer ticks about every 100 ms and is served by whichever message loop
        // runs on this thread.
        timer_ = SetTimer(nullptr, 0, 100, DriverTick);
    }
    void TearDown() override
    {
        // Stopped first, so no tick can come while the window is being destroyed.
        KillTimer(nullptr, timer_);
        owner_.DestroyHandle();
        YWinTest::TearDown();
    }
    YTestWin owner_{nullptr, "", kYwKindTopLevel};
    UINT_PTR timer_ = 0;
};

}  // namespace

TEST_F(RealFileDialogTest, ReturnsATypedPathAndKeepsTheNameOnCancel)
{
    YTestTempDir dir;
    const std::wstring path = dir / L"typed chart.doz";
    ASSERT_TRUE(YTestWriteFile(path, "x"));

    YFileDialog dialog(&owner_);
    dialog.SetFilter(YStr("Tavlin(*.doz;*.tvlz)|*.doz;*.tvlz|"), 1);
    g_driver = Driver();
    g_driver.name = path;
    // Allows 15 seconds; past that the next tick cancels the dialog and RunOpen returns false,
    // failing the test instead of blocking it.
    g_driver.deadline = GetTickCount() + 15000;
    EXPECT_TRUE(dialog.RunOpen(FromWide(dir.Path()), YStr("")));
    EXPECT_TRUE(g_driver.sawDialog);
    // A message box over the dialog, such as a complaint about the name, would have been counted
    // here.
    EXPECT_EQ(0, g_driver.otherBoxes);
    EXPECT_EQ(path, YwStrToWString(dialog.GetFileName()));

    // A fresh Driver has an empty name, which makes the next tick cancel, and clears the marks
    // left by the first run.
    g_driver = Driver();
    g_driver.deadline = GetTickCount() + 15000;
    EXPECT_FALSE(dialog.RunOpen(FromWide(dir.Path()), YStr("kept.doz")));
    EXPECT_TRUE(g_driver.sawDialog);
    EXPECT_EQ(L"kept.doz", YwStrToWString(dialog.GetFileName()));
}
