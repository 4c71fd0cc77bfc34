// A print body for tests: it records every call it gets, cuts its content into a set number
// of pages and draws on page n a black frame along the page's edges and n black squares at
// known points, in 0.01 mm from the page's top-left corner. The preview and the printed PDF
// are checked against the same points.
#pragma once

#include <string>
#include <vector>

#include "gdi/ydc.h"
#include "gdi/ygdiobj.h"
#include "gdi/ygdisystem.h"
#include "gdi/yprinter.h"
#include "win/yprintjob.h"

class YTestPrintBody : public YPrintBody {
public:
    // The frame's bar width and the squares' size and places, in 0.01 mm.
    static constexpr int32_t kFrame = 200;
    static constexpr int32_t kMark = 800;
    static int32_t MarkLeft(int32_t k) { return 1500 + (k - 1) * 2000; }
    static constexpr int32_t kMarkTop = 1500;

    explicit YTestPrintBody(int32_t pages) : pages_(pages) {}

    bool PreparePages(YPrinter* printer, YPrintJob* job) override
    {
        (void)printer;
        calls.push_back("prepare");
        job->pageCount = pages_;
        return true;
    }
    bool BeginJob(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        (void)dc;
        (void)printer;
        calls.push_back("begin " + std::to_string(job->page));
        return true;
    }
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        calls.push_back("draw" + std::to_string(job->command) + " " + std::to_string(job->page));
        const YRect page = printer->GetPageRect();
        const int32_t w = page.GetWidth();
        const int32_t h = page.GetHeight();
        YBrush black(RGB(0, 0, 0));
        dc->FillRect(YRect(0, 0, w - 1, kFrame - 1), black);
        dc->FillRect(YRect(0, h - kFrame, w - 1, h - 1), black);
        dc->FillRect(YRect(0, 0, kFrame - 1, h - 1), black);
        dc->FillRect(YRect(w - kFrame, 0, w - 1, h - 1), black);
        for (int32_t k = 1; k <= job->page; k++)
            dc->FillRect(YRect(MarkLeft(k), kMarkTop, MarkLeft(k) + kMark - 1, kMarkTop + kMark - 1), black);
        return drawResult;
    }

    std::vector<std::string> calls;
    bool drawResult = true;

private:
    int32_t pages_;
};

// A machine with no printer, for the printing seams of gdi/ygdisystem.h: no default device in
// the profile, and an empty list of printers.
inline int32_t YTestNoProfileDevice(char* buffer, int32_t size)
{
    (void)buffer;
    (void)size;
    return 0;
}
inline BOOL YTestNoPrinters(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    (void)flags;
    (void)level;
    (void)buffer;
    (void)size;
    *needed = 0;
    *returned = 0;
    return TRUE;
}
