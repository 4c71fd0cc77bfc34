// The test programs the scripts' own tests run through tests/gtest_suite.sh and
// tests/print_pdf.sh: each suite shows one way a test program can end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Calls itself until the stack runs out (n never comes back to -1).
int Deeper(int n)
{
    if (n == -1)
        return 0;
    volatile char room[256];
    room[0] = static_cast<char>(n);
    return Deeper(n + 1) + room[0];
}

// A crash before main, before GoogleTest prints a line: the script must fail, not start the
// program again. Like every test program, the fixture sets no crash filter of its own.
// "overflow": a stack overflow, which leaves Wine's memory manager's line and code 1.
struct CrashEarly {
    CrashEarly()
    {
        const char* how = std::getenv("YW_FIXTURE_CRASH_EARLY");
        if (how && std::string(how) == "overflow")
            Deeper(0);
        else if (how)
            *static_cast<volatile int*>(nullptr) = 1;
    }
} gCrashEarly;

// With YW_FIXTURE_REFUSED the program ends before main as a process Wine's memory manager
// refused to start ends: with Wine's own line and code 1, and nothing else. "always": every
// start; "once": the first start, which leaves a mark in YW_SCRIPT_TMPDIR (the next start takes
// it away and runs); "after-output": after a line of the program's own; "silent": code 1 without
// the line.
struct RefusedStart {
    RefusedStart()
    {
        const char* how = std::getenv("YW_FIXTURE_REFUSED");
        if (!how)
            return;
        const std::string way = how;
        if (way == "once") {
            const char* folder = std::getenv("YW_SCRIPT_TMPDIR");
            const std::string mark = std::string("Z:") + (folder ? folder : "/tmp") + "/refused-once";
            if (DeleteFileA(mark.c_str()))
                return;
            CloseHandle(CreateFileA(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        }
        if (way == "after-output")
            Say("fixture: a line of the program's own\n");
        if (way != "silent")
            Say("err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n");
        ExitProcess(1);
    }
} gRefusedStart;

// With YW_FIXTURE_LINGER the program lingers after GoogleTest's summary, in the end of the
// process, as a program does when Wine's server kills it for taking too long to go; it says
// so first (kill_after_summary.sh waits for that line). "after-crash": a crash report's line
// comes before, as from a thread whose crash ends the process while it goes.
struct LingerAtEnd {
    ~LingerAtEnd()
    {
        const char* how = std::getenv("YW_FIXTURE_LINGER");
        if (!how)
            return;
        if (std::string(how) == "after-crash")
            Say("crash: exception c0000005 at 0x0, in thread 1, at\n");
        Say("fixture: lingering\n");
        Sleep(60000);
    }
} gLingerAtEnd;

}  // namespace

TEST(PassFixture, Passes) { SUCCEED(); }

// Fails when YW_FIXTURE_FAIL is set: a verdict the end of the process must not change.
TEST(LingerFixture, PassesUnlessAsked) { EXPECT_EQ(std::getenv("YW_FIXTURE_FAIL"), nullptr); }

// Waits for an event nobody sets: the script's own limit ends it.
TEST(HangFixture, Hangs)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(never, nullptr);
    WaitForSingleObject(never, INFINITE);
    CloseHandle(never);
}

TEST(CrashFixture, Crashes)
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A crash with no filter at all, as in a program the tests start that links no crash report
// (the viewer itself): Wine's own crash handling must end it at once too, with no box.
TEST(BareCrashFixture, Crashes)
{
    SetUnhandledExceptionFilter(nullptr);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A print half that prints one page under the script's document name, with no check half
// beside it: print_pdf.sh must fail when the check runs no test.
TEST(PdfPrint, NoCheckHalf)
{
    const char* doc = std::getenv("YW_PDF_DOC");
    if (!doc)
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    wchar_t printer[256];
    DWORD length = 256;
    ASSERT_TRUE(GetDefaultPrinterW(printer, &length));  // the PDF queue, the tests' default
    HDC dc = CreateDCW(L"WINSPOOL", printer, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA info = {};
    info.cbSize = sizeof(info);
    info.lpszDocName = doc;
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 100, 100, 600, 600);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
}
