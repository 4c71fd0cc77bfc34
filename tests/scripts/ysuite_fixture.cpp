// The test programs the scripts' own tests run through tests/gtest_suite.sh and
// tests/print_pdf.sh: each suite shows one way a test program can end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The process ends with the exception's code at once, as under the system's crash handling,
// without waiting on Wine's debugger.
LONG WINAPI EndWithCode(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// A crash before main, before GoogleTest prints a line: the script must fail, not start the
// program again.
struct CrashEarly {
    CrashEarly()
    {
        SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
        SetUnhandledExceptionFilter(&EndWithCode);
        if (std::getenv("YW_FIXTURE_CRASH_EARLY"))
            *static_cast<volatile int*>(nullptr) = 1;
    }
} gCrashEarly;

// With YW_FIXTURE_LINGER the program lingers after GoogleTest's summary, in the end of the
// process, as a program does when Wine's server kills it for taking too long to go.
struct LingerAtEnd {
    ~LingerAtEnd()
    {
        if (std::getenv("YW_FIXTURE_LINGER"))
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
