// The text loader and the editor on large text: loading a 10 MB plain file beside reading
// it and converting its bytes alone; paging through 10,000 rows and typing into a 100 KB row
// beside a BitBlt of the client area; cutting a 100 KB paragraph in wrap mode 1 beside
// measuring it once. Usage: ytextload_bench [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/yfile.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "gdi/ybitmap.h"
#include "gdi/ydc.h"
#include "gdi/ymemdc.h"
#include "widgets/ysedit.h"
#include "widgets/ytextload.h"
#include "widgets/ywidget.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

YStr ToStr(const std::wstring& text)
{
    YStr str;
    YwStrFromWide(str, text.c_str());
    return str;
}

// A sink that keeps no row and only adds up characters, so the load is timed without the cost of
// storing text. The sum is compared with that of ReadAndConvert to show that both handled the same
// text.
class CountRows : public YTextRowSink {
public:
    void BeginRows() override {}
    bool AddRow(const YStr& text, int lineEnd) override
    {
        (void)lineEnd;
        chars += text.CharCount();
        return true;
    }
    void EndRows() override {}
    int64_t chars = 0;
};

// The file's bytes converted line by line without the loader: the floor for a load.
int64_t ReadAndConvert(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // No sum of characters can be -1, so a failed open shows up as different characters in the
    // report.
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    // Without the high part GetFileSize gives the low 32 bits of the size, which is enough for the
    // 10 MB file written by main.
    std::vector<char> bytes(static_cast<size_t>(GetFileSize(h, nullptr)));
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    int64_t chars = 0;
    YStr row;
    size_t start = 0;
    // Only lines closed by a line feed are converted, and the feed itself is left out. Bytes after
    // the last feed would not be counted; the file main writes ends each line with one, so none
    // remain.
    for (size_t i = 0; i < got; ++i) {
        if (bytes[i] != '\n')
            continue;
        // One string serves all the lines and is emptied for each, so the count is that of the
        // present line alone.
        row.Clear();
        YwBytesToStrByLanguage(row, kYwBytesOther, bytes.data() + start, static_cast<int>(i - start));
        chars += row.CharCount();
        start = i + 1;
    }
    return chars;
}

class Host : public YWin {
public:
    Host() { SetKind(kYwKindTopLevel, false); }
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"ytextload_bench.txt";
    {
        std::string text;
        text.reserve(10 * 1024 * 1024 + 100);
        // The loop stops at the first line that reaches 10 MB, so the text passes the limit by
        // less than one line. The 100 spare bytes reserved above cover that without a new
        // allocation.
        for (int i = 0; text.size() < 10u * 1024 * 1024; ++i)
            text += "A comment line of a chart, number " + std::to_string(i) + ", with its stitches noted.\n";
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(h);
    }

    std::printf("%-44s %10s\n", "step", "ms");
    for (int run = 0; run < runs; ++run) {
        auto t0 = Clock::now();
        // The floor and the load are timed in the same round with the same byte kind,
        // kYwBytesOther, so their times and character sums can be compared.
        const int64_t floor = ReadAndConvert(path);
        const double floorMs = Ms(t0);
        t0 = Clock::now();
        CountRows rows;
        int32_t count = 0;
        YwReadTextRows(ToStr(path), rows, count, kYwBytesOther, false);
        const double loadMs = Ms(t0);
        std::printf("%-44s %10.1f\n", "read and convert 10 MB (floor)", floorMs);
        std::printf("%-44s %10.1f  (%d rows, %s)\n", "load 10 MB into rows", loadMs, count,
                    rows.chars == floor ? "same characters" : "DIFFERENT characters");
    }
    DeleteFileW(path.c_str());

    YwInitColorScheme(0);
    Host host;
    host.SetLayoutRect(0, 0, 639, 479);
    if (!host.CreateDefault(nullptr, 0))
        return 1;
    host.Show(SW_SHOW);
    YSEdit ed;
    ed.SetEditKind(YSEdit::kKindEditor);
    if (!ed.Create(&host, 1, YRect(0, 0, 599, 439)))
        return 1;
    ed.Show(SW_SHOW);
    // Starts from no rows, then adds 10,000 equal ones and an empty last row.
    ed.GetLines().Clear();
    for (int i = 0; i < 10000; ++i)
        ed.AppendLine(YStr("a row of the comment to page through, 10,000 of them"), 3);
    ed.AppendLine(YStr(), 0);
    // The view is brought up to date before the timing starts, so this work does not fall into the
    // first round.
    ed.ResetView();
    ed.Layout();

    const YRect client = ed.GetInnerRect();
    YClientDC dc(YwDCWindow(&ed));
    for (int run = 0; run < runs; ++run) {
        auto t0 = Clock::now();
        const int blits = 200;
        // Making the memory DC and its bitmap is inside the timed span, spread over 400 copies:
        // each of the 200 rounds copies the client area out and back.
        YMemDC mem(dc);
        YBitmap bitmap;
        bitmap.CreateCompatible(dc, client.GetWidth(), client.GetHeight());
        mem.SelectObject(&bitmap);
        for (int i = 0; i < blits; ++i) {
            mem.BitBlt(0, 0, dc, client, SRCCOPY);
            dc.BitBlt(0, 0, mem, client, SRCCOPY);
        }
        // GDI may hold drawing calls back in a batch. Without the flush the clock could stop
        // before the copies are done; the paging and typing below flush for the same reason.
        GdiFlush();
        // Locals die in reverse order, the bitmap before the DC, so the bitmap must be out of the
        // DC by then.
        mem.RestoreObjects();
        const double blitMs = Ms(t0) / (2 * blits);
        t0 = Clock::now();
        int pages = 0;
        // Paging ends after 400 pages or when the last row is in view, whichever comes first, so
        // the time is divided by the pages really turned.
        for (; pages < 400 && ed.GetTopRow() + ed.GetVisibleRows() < ed.GetRowCount(); ++pages)
            ed.Refresh(ed.DoOperation(10, false), true);
        GdiFlush();
        const double pageMs = Ms(t0) / std::max(1, pages);
        // Done after pageMs is taken, so its cost is in neither figure.
        ed.Refresh(ed.DoOperation(19, false), true);
        std::printf("%-44s %10.3f\n", "BitBlt of the client area", blitMs);
        std::printf("%-44s %10.3f  (%.1f BitBlts)\n", "one page down", pageMs, pageMs / blitMs);
    }

    // Typing into a 100 KB row.
    ed.SetCaption(YStr(std::string(100 * 1024, 'w').c_str()));
    // The row is set once, before the loop, and keeps the typed characters: the first run starts
    // with 102,400, the third with 102,500.
    for (int run = 0; run < runs; ++run) {
        ed.Refresh(ed.DoOperation(19, false), true);
        auto t0 = Clock::now();
        const int keys = 50;
        for (int i = 0; i < keys; ++i)
            ed.Refresh(ed.InsertChar(YChar('k', kYwTagBasic)), true);
        GdiFlush();
        std::printf("%-44s %10.3f\n", "one key typed into a 100 KB row", Ms(t0) / keys);
    }

    // Wrapping a 100 KB paragraph in wrap mode 1.
    for (int run = 0; run < runs; ++run) {
        // Wrapping is switched off again and the caption set anew, so that each run starts from
        // one uncut row and GetRow(1) is the whole paragraph.
        ed.SetWordWrap(false, YSEdit::kWrapWindow, 0);
        ed.SetCaption(YStr(std::string(100 * 1024, 'w').c_str()));
        auto t0 = Clock::now();
        const YSEditLineData* row = ed.GetRow(1);
        const int32_t width = ed.MeasureText(YStrRange(*row));
        const double measureMs = Ms(t0);
        // Both calls belong to the measured time: the switch to wrapping and the layout that
        // follows it.
        t0 = Clock::now();
        ed.SetWordWrap(true, YSEdit::kWrapWindow, 0);
        ed.Layout();  // cuts the rows in view: the paragraph
        const double wrapMs = Ms(t0);
        const int32_t added = ed.GetRowCount() - 1;
        std::printf("%-44s %10.1f  (width %d)\n", "measure a 100 KB paragraph once", measureMs, width);
        // The ratio tells how often the paragraph's width was in effect measured while cutting it.
        // The lower bound keeps a measure too short for the clock from dividing by zero.
        std::printf("%-44s %10.1f  (%d rows, %.1f measures)\n", "wrap it in mode 1", wrapMs, added + 1,
                    wrapMs / std::max(measureMs, 0.001));
    }
    // The child goes before its parent, since destroying the host's window would destroy the
    // child's window with it.
    ed.DestroyHandle();
    host.DestroyHandle();
    return 0;
}
