// The preview's page image: its size at a magnification, its bound, and where the body's
// drawing in 0.01 mm lands on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ydib.h"
#include "gdi/yprinter.h"
#include "win/yprintbody_testing.h"
#include "win/yprintjob.h"

namespace {

bool IsBlack(const YDIB& dib, int32_t x, int32_t y) { return dib.GetPixel(x, y) == RGB(0, 0, 0); }

// The first and last black pixel of row y (or column x) between from and to.
std::pair<int32_t, int32_t> BlackRun(const YDIB& dib, bool row, int32_t at, int32_t from, int32_t to)
{
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t i = from; i <= to; i++) {
        if (row ? IsBlack(dib, i, at) : IsBlack(dib, at, i)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

}  // namespace

TEST(YPreviewPageTest, ImageSizeFollowsTheMagnificationWithinABound)
{
    struct Case {
        int32_t w, h, magnification;
        YSize size;
    };
    const Case cases[] = {
        {21000, 29700, 100, YSize(840, 1188)},
        {29700, 21000, 100, YSize(1188, 840)},
        {21000, 29700, 200, YSize(1680, 2376)},
        {21000, 29700, 50, YSize(420, 594)},
        {25700, 36400, 80, YSize(822, 1164)},
        {5, 5, 10, YSize(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YwPreviewImageSize(c.w, c.h, c.magnification), c.size) << c.w << "x" << c.h << " " << c.magnification;

    // A driver's custom paper of 10 m x 10 m at 200 %: bounded, its shape kept.
    const YSize huge = YwPreviewImageSize(1000000, 1000000, 200);
    EXPECT_LE(int64_t(huge.x) * huge.y, kYwMaxPreviewPixels);
    EXPECT_GT(huge.x, 4000);
    EXPECT_EQ(huge.x, huge.y);
    const YSize strip = YwPreviewImageSize(2000000000, 2100, 200);
    EXPECT_LE(strip.x, kYwMaxImageSide);
    EXPECT_GE(strip.y, 1);
}

TEST(YPreviewPageTest, MarksLandWhereThePaperMapsThem)
{
    const int32_t language = YwGetUILanguage();
    YwSetUILanguage(1);
    YPrinter printer;  // no printer opened: the stored A4
    YTestPrintBody body(3);
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    ASSERT_TRUE(job.Prepare());
    job.page = 2;
    const int32_t w = printer.GetPageRect().GetWidth();
    const int32_t h = printer.GetPageRect().GetHeight();
    ASSERT_EQ(w, 21000);
    const YSize size = YwPreviewImageSize(w, h, 100);
    YDIB image;
    ASSERT_TRUE(image.Create(size.x, size.y, 24));
    ASSERT_TRUE(YwDrawPreviewPage(&job, &image, RGB(0, 128, 128)));
    EXPECT_EQ(body.calls, (std::vector<std::string>{"prepare", "begin 2", "draw10 2"}));
    EXPECT_EQ(job.targetDC, nullptr);

    const int32_t W = image.Width();
    const int32_t H = image.Height();
    // The nearest pixel of a point in 0.01 mm.
    auto px = [&](int32_t x) { return 10 + (x * (W - 20) + w / 2) / w; };
    auto py = [&](int32_t y) { return 10 + (y * (H - 20) + h / 2) / h; };
    for (int32_t k = 1; k <= 3; k++) {
        const int32_t left = YTestPrintBody::MarkLeft(k);
        const int32_t top = YTestPrintBody::kMarkTop;
        const int32_t right = left + YTestPrintBody::kMark;
        const int32_t bottom = top + YTestPrintBody::kMark;
        const int32_t cx = (px(left) + px(right)) / 2;
        const int32_t cy = (py(top) + py(bottom)) / 2;
        if (k > 2) {
            EXPECT_FALSE(IsBlack(image, cx, cy)) << "mark " << k << " belongs to page 3";
            continue;
        }
        const auto across = BlackRun(image, true, cy, px(left) - 5, px(right) + 5);
        EXPECT_NEAR(across.first, px(left), 1) << "mark " << k;
        EXPECT_NEAR(across.second + 1, px(right), 1) << "mark " << k;
        const auto down = BlackRun(image, false, cx, py(top) - 5, py(bottom) + 5);
        EXPECT_NEAR(down.first, py(top), 1) << "mark " << k;
        EXPECT_NEAR(down.second + 1, py(bottom), 1) << "mark " << k;
    }
    // The frame along the paper's edges, the margin in the fill colour.
    EXPECT_TRUE(IsBlack(image, W / 2, py(100)));
    EXPECT_TRUE(IsBlack(image, W / 2, py(h - 100)));
    EXPECT_TRUE(IsBlack(image, px(100), H / 2));
    EXPECT_TRUE(IsBlack(image, px(w - 100), H / 2));
    EXPECT_EQ(image.GetPixel(W / 2, H / 2), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(3, 3), RGB(0, 128, 128));
    EXPECT_EQ(image.GetPixel(W - 3, H - 3), RGB(0, 128, 128));
    YwSetUILanguage(language);
}

TEST(YPreviewPageTest, WithoutABodyOnlyTheBackgroundIsShown)
{
    YPrinter printer;
    YPrintJob job;
    job.printer = &printer;
    YDIB image;
    ASSERT_TRUE(image.Create(50, 60, 24));
    EXPECT_FALSE(YwDrawPreviewPage(&job, &image, RGB(10, 20, 30)));
    EXPECT_EQ(image.GetPixel(25, 30), RGB(10, 20, 30));
    YDIB empty;
    EXPECT_FALSE(YwDrawPreviewPage(&job, &empty, 0));
    EXPECT_FALSE(YwDrawPreviewPage(&job, nullptr, 0));
}

namespace {

// A body whose page is one picture shrunk onto 10 x 10 cm: white with a black line every
// fourth pixel each way, as a finished image's thread edges are.
class PictureBody : public YPrintBody {
public:
    static constexpr int32_t kLeft = 2000;
    static constexpr int32_t kSide = 10000;  // 0.01 mm

    PictureBody()
    {
        picture.Create(1600, 1600, 24);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x)
                picture.SetPixel(x, y, (x % 4 == 0 || y % 4 == 0) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        (void)printer;
        (void)job;
        return dc->StretchDrawDIB(YRect(kLeft, kLeft, kLeft + kSide - 1, kLeft + kSide - 1), picture,
                                  YRect(0, 0, picture.Width() - 1, picture.Height() - 1));
    }

    YDIB picture;
};

}  // namespace

// A picture shrunk onto the preview's page is averaged: as bright as on paper (9 of 16
// pixels white), not darkened to its lines, at every magnification below its own size.
TEST(YPreviewPageTest, AShrunkPictureLooksAsBrightAsOnPaper)
{
    PictureBody body;
    ASSERT_EQ(body.picture.Width(), 1600);
    YPrinter printer;  // the stored paper
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    ASSERT_TRUE(job.Prepare());
    const int32_t w = printer.GetPageRect().GetWidth();
    const int32_t h = printer.GetPageRect().GetHeight();
    for (int32_t magnification : {10, 50, 100, 150, 200}) {
        SCOPED_TRACE(magnification);
        const YSize size = YwPreviewImageSize(w, h, magnification);
        YDIB image;
        ASSERT_TRUE(image.Create(size.x, size.y, 24));
        ASSERT_TRUE(YwDrawPreviewPage(&job, &image, RGB(0, 128, 128)));
        // The picture's pixels, a pixel in from its edges.
        auto px = [&](int32_t x) { return 10 + x * (size.x - 20) / w; };
        auto py = [&](int32_t y) { return 10 + y * (size.y - 20) / h; };
        double sum = 0;
        int32_t n = 0;
        for (int32_t y = py(PictureBody::kLeft) + 1; y < py(PictureBody::kLeft + PictureBody::kSide) - 1; ++y)
            for (int32_t x = px(PictureBody::kLeft) + 1; x < px(PictureBody::kLeft + PictureBody::kSide) - 1; ++x) {
                const COLORREF c = image.GetPixel(x, y);
                sum += (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0;
                ++n;
            }
        ASSERT_GT(n, 0);
        EXPECT_NEAR(sum / n, 255.0 * 9 / 16, 30.0);
    }
}
