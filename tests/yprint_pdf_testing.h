// The two halves of a print on the PDF printer, which tests/print_pdf.sh runs around its
// Linux-side checks: PdfPrint.<Case> prints under the document name it is given, the script
// waits until the queue is empty, finds the PDF, writes what pdfinfo says of it and renders
// its pages with pdftoppm; PdfCheck.<Case> then reads those and checks the paper size, the
// page count and, on each page, the frame and the number of marks the fake body drew.
// Without the script's variables both halves are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ystr.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "win/yprintbody_testing.h"

// The document name to print under (YW_PDF_DOC), or "" when the script did not run us.
inline std::string YTestPdfDocName()
{
    const char* name = std::getenv("YW_PDF_DOC");
    return name ? name : "";
}

// The folder (a Windows path) where the script left info.txt and page-N.png.
inline std::string YTestPdfFolder()
{
    const char* dir = std::getenv("YW_PDF_DIR");
    return dir ? dir : "";
}

struct YTestPdfExpect {
    int32_t widthPt;
    int32_t heightPt;
    std::vector<int32_t> marks;  // per PDF page: the marks drawn (the body's page number)
};

// Checks pdfinfo's page count and size, and each rendered page (72 dpi): the frame on all
// four edges, marks 1..n dark at their centres and mark n + 1's place light.
inline void YTestCheckPdf(const YTestPdfExpect& expect)
{
    const std::string dir = YTestPdfFolder();
    std::ifstream infoFile(dir + "\\info.txt");
    ASSERT_TRUE(infoFile.good()) << "no pdfinfo output in " << dir;
    std::stringstream info;
    info << infoFile.rdbuf();
    const std::string text = info.str();
    int pages = -1;
    double width = 0;
    double height = 0;
    const size_t p = text.find("Pages:");
    ASSERT_NE(p, std::string::npos) << text;
    std::sscanf(text.c_str() + p, "Pages: %d", &pages);
    const size_t s = text.find("Page size:");
    ASSERT_NE(s, std::string::npos) << text;
    std::sscanf(text.c_str() + s, "Page size: %lf x %lf", &width, &height);
    // A landscape page is a portrait page turned: its size as shown.
    int rotation = 0;
    const size_t r = text.find("Page rot:");
    if (r != std::string::npos)
        std::sscanf(text.c_str() + r, "Page rot: %d", &rotation);
    if (rotation % 180 != 0)
        std::swap(width, height);
    EXPECT_EQ(pages, static_cast<int>(expect.marks.size())) << text;
    EXPECT_NEAR(width, expect.widthPt, 1.0) << text;
    EXPECT_NEAR(height, expect.heightPt, 1.0) << text;

    const double pxPerUnit = 72.0 / 2540.0;  // pixels a 0.01 mm at 72 dpi
    for (size_t i = 0; i < expect.marks.size(); i++) {
        const std::string png = dir + "\\page-" + std::to_string(i + 1) + ".png";
        YStr path(png.c_str());
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(YwLoadImageFile(dib, path, 0, status)) << png;
        const int32_t w = dib.Width();
        const int32_t h = dib.Height();
        EXPECT_NEAR(w, width, 1) << png;
        EXPECT_NEAR(h, height, 1) << png;
        auto dark = [&](double x, double y) {
            const COLORREF c = dib.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
            return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
        };
        const double bar = YTestPrintBody::kFrame * pxPerUnit / 2;  // the frame bar's middle
        EXPECT_TRUE(dark(w / 2.0, bar)) << png << " top edge";
        EXPECT_TRUE(dark(w / 2.0, h - bar)) << png << " bottom edge";
        EXPECT_TRUE(dark(bar, h / 2.0)) << png << " left edge";
        EXPECT_TRUE(dark(w - bar, h / 2.0)) << png << " right edge";
        EXPECT_FALSE(dark(w / 2.0, h / 2.0)) << png << " middle";
        const int32_t n = expect.marks[i];
        for (int32_t k = 1; k <= n + 1; k++) {
            const double cx = (YTestPrintBody::MarkLeft(k) + YTestPrintBody::kMark / 2) * pxPerUnit;
            const double cy = (YTestPrintBody::kMarkTop + YTestPrintBody::kMark / 2) * pxPerUnit;
            EXPECT_EQ(dark(cx, cy), k <= n) << png << " mark " << k;
        }
    }
}

#define YTEST_NEEDS_PDF_SCRIPT(value)                                      \
    do {                                                                   \
        if ((value).empty())                                               \
            GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";    \
    } while (0)
