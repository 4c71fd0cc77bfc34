#include "win/yprintjob.h"

#include <string>

#include "base/yformat.h"

YPrintJob::YPrintJob() { docName.PutCStr("YWL_PRINT", false); }

void YPrintJob::SetDocName(const char* name) { docName.PutCStr(name ? name : "", false); }

bool YPrintJob::Run(uint32_t code)
{
    command = code;
    // A body lets messages through between its rows while it draws: a loop of the job's
    // window, so that nothing that arrives meanwhile takes what it draws from under it.
    YWinOwnLoop bodyLoop(window ? window : body);
    return body->Execute(this);
}

bool YPrintJob::Prepare()
{
    if (!IsReady())
        return false;
    return Run(kYwJobPrepare);
}

bool YPrintJob::Begin()
{
    if (!IsReady())
        return false;
    return Run(kYwJobBegin);
}

bool YPrintJob::ShowPage(YDC* dc)
{
    if (!IsReady())
        return false;
    targetDC = dc;
    return Run(kYwJobPreviewPage);
}

bool YPrintJob::PrintPage(int32_t pageNumber)
{
    if (!IsReady())
        return false;
    page = pageNumber;
    Run(kYwJobBegin);
    if (!printer->StartPage()) {
        status = kYwPrintPageFailed;
        return false;
    }
    const bool drawn = Run(kYwJobPrintPage);
    const bool ended = printer->EndPage();
    // A page the body could not draw, or the driver would not take, is not printed.
    status = (drawn && ended) ? kYwPrintDone : kYwPrintPageFailed;
    return status == kYwPrintDone;
}

bool YPrintJob::Print()
{
    if (!IsReady())
        return false;
    if (!printer->StartDoc(docName)) {
        status = kYwPrintDocFailed;
        return false;
    }
    targetDC = &printer->GetDC();
    status = kYwPrintDone;
    for (int32_t n : YwListedPages(pageList, pageCount))
        if (!PrintPage(n))
            break;
    // The spooler refusing the finished document is a failed print too.
    if (!printer->EndDoc() && status == kYwPrintDone)
        status = kYwPrintDocFailed;
    targetDC = nullptr;
    return status == kYwPrintDone;
}

std::vector<int32_t> YwListedPages(const YStr& list, int32_t pageCount)
{
    std::vector<int32_t> pages;
    if (list.Length() == 0) {
        for (int32_t n = 1; n <= pageCount; n++)
            pages.push_back(n);
        return pages;
    }
    const char* text = reinterpret_cast<const char*>(list.Buffer());
    const char* const stop = text + list.Length();
    const char* field = text;
    for (;;) {
        const char* end = field;
        while (end < stop && *end != ',')
            end++;
        // A range ("2-4") is not a page number and is skipped.
        bool range = false;
        for (const char* p = field; p < end; p++)
            range = range || *p == '-';
        if (!range && end > field) {
            YStr number;
            number.PutCStr(std::string(field, end).c_str(), false);
            const int32_t n = YwStrToInt(number, 10);
            if (n >= 1 && n <= pageCount)
                pages.push_back(n);
        }
        if (end >= stop)
            break;
        field = end + 1;
    }
    return pages;
}

bool YPrintBody::Execute(YPrintJob* job)
{
    if (!job || !job->printer)
        return false;
    if (job->command == kYwJobPrepare) {
        const bool prepared = PreparePages(job->printer, job);
        if (job->pageCount <= 0)
            job->pageCount = job->pagesAcross * job->pagesDown;
        return prepared;
    }
    if (!job->targetDC)
        return false;
    if (job->command == kYwJobBegin)
        return BeginJob(job->targetDC, job->printer, job);
    return DrawPage(job->targetDC, job->printer, job);
}
