// YPrintJob and YPrintBody: a print body knows how to cut its content into pages and draw
// page n in 0.01 mm with y downwards from the page's top-left corner; the job carries the
// command, the target DC, the printer and the page numbers to the body. The same job draws
// a page into the preview's memory DC and onto the printer, so paper and screen share one
// drawing path.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "gdi/ydc.h"
#include "gdi/yprinter.h"
#include "win/ywin.h"

class YPrintBody;

// The pages a page list prints, in its order: the numbers between its commas that lie in
// 1..pageCount (a field holding '-' is skipped); every page when the list is empty.
std::vector<int32_t> YwListedPages(const YStr& list, int32_t pageCount);

// Job commands.
enum : uint32_t {
    kYwJobPrepare = 0,     // the body cuts its content into pages
    kYwJobBegin = 1,       // before a page is drawn (preview or print)
    kYwJobPreviewPage = 10,
    kYwJobPrintPage = 11,
};

// Job status after Print.
enum : uint32_t {
    kYwPrintDone = 0,
    kYwPrintDocFailed = 2,
    kYwPrintPageFailed = 3,
};

class YPrintJob {
public:
    YPrintJob();
    YPrintJob(const YPrintJob&) = delete;
    YPrintJob& operator=(const YPrintJob&) = delete;

    void SetDocName(const YStr& name) { docName = name; }
    void SetDocName(const char* name);
    // Printer and body are both set.
    bool IsReady() const { return printer != nullptr && body != nullptr; }
    bool Prepare();
    bool Begin();
    // The body draws the job's page into dc.
    bool ShowPage(YDC* dc);
    // Prints one page of the running document; false with status 3 when the page cannot
    // be started.
    bool PrintPage(int32_t pageNumber);
    // Prints the page list (all pages when it is empty) as one document; the outcome is left
    // in the status. False when nothing was printed or a page failed.
    bool Print();

    uint32_t command = kYwJobPrepare;
    YDC* targetDC = nullptr;       // borrowed
    YPrinter* printer = nullptr;   // borrowed
    int32_t magnification = 100;
    YPrintBody* body = nullptr;    // borrowed
    // The window the job runs under (its preview), borrowed: its handlers wait while the
    // body draws, since the body lets messages through between its rows. Without one, the
    // body's own.
    YWin0* window = nullptr;
    YStr docName;
    int32_t page = 1;
    int32_t pagesAcross = 1;
    int32_t pagesDown = 1;
    int32_t pageCount = 0;
    // Comma-separated page numbers; empty prints every page.
    YStr pageList;
    uint32_t status = kYwPrintDone;

private:
    bool Run(uint32_t code);
};

class YPrintBody : public YWin {
public:
    // The job's command: 0 prepares the pages (the page count becomes pages across x pages
    // down when the body leaves it at 0 or below), 1 begins, any other draws the job's page.
    // False without a job or printer, or (past preparing) without a target DC.
    virtual bool Execute(YPrintJob* job);
    virtual bool PreparePages(YPrinter* printer, YPrintJob* job)
    {
        (void)printer;
        (void)job;
        return true;
    }
    virtual bool BeginJob(YDC* dc, YPrinter* printer, YPrintJob* job)
    {
        (void)dc;
        (void)printer;
        (void)job;
        return true;
    }
    virtual bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job)
    {
        (void)dc;
        (void)printer;
        (void)job;
        return false;
    }
};
