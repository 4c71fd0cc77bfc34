// A page drawn on the default printer's own DC, as a print draws it, with the driver's output
// going to a file: the benchmarks of printed pages time the drawing and ending of the page and
// read what the driver wrote.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "base/ystrconv.h"
#include "gdi/ydc.h"
#include "gdi/yprinter.h"

class YBenchPrintFile {
public:
    // A4 portrait on the default printer, one page started, its output going to output (a
    // Windows path); Ready() is false, with a line printed why, when that fails.
    explicit YBenchPrintFile(const char* output) : output_(output)
    {
        if (!printer_.OpenDefault()) {
            std::printf("no default printer\n");
            return;
        }
        printer_.SetPaper(kYwPaperA4, DMORIENT_PORTRAIT);
        printer_.ApplyDevMode();
        printer_.UpdateLayout();
        char name[256] = {};
        YwStrToBytes(name, static_cast<int>(sizeof name), printer_.GetName());
        hdc_ = CreateDCA("WINSPOOL", name, nullptr, printer_.GetDevMode());
        if (!hdc_) {
            std::printf("no printer DC\n");
            return;
        }
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = "ybench-print";
        info.lpszOutput = output;
        if (StartDocA(hdc_, &info) <= 0 || StartPage(hdc_) <= 0) {
            std::printf("the document did not start\n");
            DeleteDC(hdc_);
            hdc_ = nullptr;
            return;
        }
        // The page in 0.01 mm from its top-left corner, as the print job sets it up.
        dc_.AttachHDC(hdc_, kYwDCBorrowed);
        dc_.Prepare();
        dc_.SetMapMode(MM_HIMETRIC);
        const YRect page = printer_.GetPageRect();
        dc_.SetOrigin(page.GetWidth() / 2, page.GetHeight() / 2);
        SetViewportOrgEx(hdc_, GetDeviceCaps(hdc_, HORZRES) / 2, GetDeviceCaps(hdc_, VERTRES) / 2, nullptr);
    }
    ~YBenchPrintFile() { Finish(); }
    YBenchPrintFile(const YBenchPrintFile&) = delete;
    YBenchPrintFile& operator=(const YBenchPrintFile&) = delete;

    bool Ready() const { return hdc_ != nullptr; }
    YPrinter& Printer() { return printer_; }
    YDC& Dc() { return dc_; }
    int32_t Dpi() const { return hdc_ ? GetDeviceCaps(hdc_, LOGPIXELSY) : 0; }

    void EndPage()
    {
        if (!hdc_ || pageEnded_)
            return;
        dc_.RestoreObjects();
        ::EndPage(hdc_);
        pageEnded_ = true;
    }

    // Ends the document; the bytes the driver wrote, -1 when they cannot be read.
    long long Finish()
    {
        if (hdc_) {
            EndPage();
            EndDoc(hdc_);
            DeleteDC(hdc_);
            hdc_ = nullptr;
        }
        WIN32_FILE_ATTRIBUTE_DATA file{};
        if (!GetFileAttributesExA(output_.c_str(), GetFileExInfoStandard, &file))
            return -1;
        return (static_cast<long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
    }

private:
    std::string output_;
    YPrinter printer_;
    HDC hdc_ = nullptr;
    YDC dc_;
    bool pageEnded_ = false;
};
