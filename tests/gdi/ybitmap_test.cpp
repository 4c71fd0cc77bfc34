#include "gdi/ybitmap.h"

#include <gtest/gtest.h>

#include "base/yapp.h"
#include "gdi/ycolors_testing.h"
#include "gdi/ydc.h"
#include "gdi/ydraw_testing.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ymemdc.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

const std::map<COLORREF, char> kBitmapLegend = {{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'},
                                          {kGreen, 'g'}, {kBlack, '#'}, {kGrey, '-'}};

// The library's patterns live for the whole process once made: they are made before the
// counts are taken.
class YBitmapTest : public ::testing::Test {
protected:
    void TearDown() override { live_.ExpectBalanced(); }
    bool patterns_ = YwEnsurePatternBrushes();
    YLiveObjectCheck live_;
};

// A bitmap compatible with the canvas, painted by fn through a memory DC.
template <class Fn>
void Paint(YBitmap& bitmap, const YDC& like, int32_t w, int32_t h, Fn fn)
{
    ASSERT_TRUE(bitmap.CreateCompatible(like, w, h));
    YMemDC memory(like);
    memory.SelectObject(&bitmap);
    fn(memory);
}

}  // namespace

TEST_F(YBitmapTest, BitmapsKnowTheirSize)
{
    YBitmap empty;
    EXPECT_EQ(empty.GetSize(), YSize(0, 0));
    EXPECT_EQ(empty.Width(), 0);

    const uint8_t rows[4] = {0xF0, 0, 0x0F, 0};
    YBitmap mono(5, 2, 1, 1, rows);
    EXPECT_EQ(mono.GetSize(), YSize(5, 2));
    EXPECT_EQ(mono.Width(), 5);
    EXPECT_EQ(mono.Height(), 2);
    mono.Release();
    EXPECT_EQ(mono.GetSize(), YSize(0, 0));
    EXPECT_EQ(mono.Height(), 0);

    YTestCanvas canvas(2, 2);
    YBorrowedDC dc(canvas.Hdc());
    YBitmap colour;
    ASSERT_TRUE(colour.CreateCompatible(dc, 7, 3));
    EXPECT_EQ(colour.GetSize(), YSize(7, 3));
}

// Failures are logged with their own codes and leave the object empty; a missing resource
// is an ordinary answer and logs nothing.
TEST_F(YBitmapTest, CreationFailuresAreLogged)
{
    YTestLogTail log;
    YBitmap bad;
    EXPECT_FALSE(bad.Create(100000, 100000, 1, 32, nullptr));
    EXPECT_FALSE(bad.GetHandle());
    EXPECT_TRUE(log.Has("ERR:8196:ybitmap:77"));

    YMemDC none;
    EXPECT_FALSE(bad.CreateCompatible(none, 4, 4));
    EXPECT_TRUE(log.Has("ERR:8196:ybitmap:101"));

    YPatBrush brush(bad);
    EXPECT_FALSE(brush.GetHandle());
    EXPECT_TRUE(log.Has("ERR:8197:ybitmap:169"));
    EXPECT_EQ(log.NewErrors(), 3u);

    EXPECT_FALSE(bad.Load("NO_SUCH_BITMAP"));
    EXPECT_FALSE(bad.LoadByName(YStr("NO_SUCH_BITMAP")));
    EXPECT_EQ(log.NewErrors(), 3u);

    YTestCanvas canvas(2, 2);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_FALSE(dc.DrawBitmap(0, 0, bad));
}

// An empty or negative size is no bitmap: the system would answer with its shared 1 x 1
// bitmap, which is not this object's to own.
TEST_F(YBitmapTest, EmptySizesAreRefused)
{
    YTestLogTail log;
    YTestCanvas canvas(2, 2);
    YBorrowedDC dc(canvas.Hdc());
    YBitmap b;
    const YSize sizes[] = {{0, 0}, {0, 4}, {4, 0}, {-4, 4}, {4, -4}};
    for (const YSize& s : sizes) {
        EXPECT_FALSE(b.CreateMono(s.x, s.y, nullptr)) << s.x << "x" << s.y;
        EXPECT_FALSE(b.CreateCompatible(dc, s.x, s.y)) << s.x << "x" << s.y;
        EXPECT_FALSE(b.GetHandle());
        EXPECT_EQ(b.GetSize(), YSize(0, 0));
    }
    EXPECT_EQ(log.NewErrors(), 10u);
}

// The pattern's set bits take the background colour, the clear ones the text colour; the
// DC keeps its own brush and colours.
TEST_F(YBitmapTest, PatternFillsRepeatTheLibraryPatterns)
{
    YTestCanvas canvas(16, 4);
    YBorrowedDC dc(canvas.Hdc());
    dc.SetTextColor(kGreen);
    dc.FillPattern(YRect(0, 0, 7, 3), kRed, kBlue, kYwPatternDots);
    dc.FillHalftone(YRect(8, 0, 15, 3), kRed, kBlue);
    EXPECT_EQ(Picture(canvas, {0, 0, 15, 3}, kBitmapLegend),
              "brrrbrrrbrbrbrbr\n"
              "rrrrrrrrrbrbrbrb\n"
              "rrbrrrbrbrbrbrbr\n"
              "rrrrrrrrrbrbrbrb\n");
    EXPECT_EQ(dc.GetTextColor(), kGreen);

    YBrush grey(kGrey);
    dc.SelectObject(&grey);
    dc.FillPattern(YRect(0, 0, 3, 0), kRed, kBlue, kYwPatternCurrentBrush);
    EXPECT_EQ(Picture(canvas, {0, 0, 4, 0}, kBitmapLegend), "----b\n");
}

TEST_F(YBitmapTest, BitmapsAreDrawnWholeOrInPart)
{
    YTestCanvas canvas(8, 4);
    YBorrowedDC dc(canvas.Hdc());
    YBitmap bitmap;
    Paint(bitmap, dc, 3, 2, [](YDC& m) {
        YBrush red(kRed), blue(kBlue);
        m.FillRect(YRect(0, 0, 2, 1), red);
        m.FillRect(YRect(1, 1, 2, 1), blue);
    });
    EXPECT_TRUE(dc.DrawBitmap(0, 0, bitmap));
    EXPECT_TRUE(dc.DrawBitmapPart(5, 1, bitmap, YRect(1, 0, 2, 1)));
    EXPECT_EQ(Picture(canvas, {0, 0, 7, 3}, kBitmapLegend),
              "rrr.....\n"
              "rbb..rr.\n"
              ".....bb.\n"
              "........\n");
}

// The mask convention of toolbar strips: where the mask is black the image is drawn;
// where the mask is white the image must be white too, and the DC shows through. A white
// mask over a coloured image pixel mixes the two colours (the strip is wrong, not the call).
TEST_F(YBitmapTest, MaskedBitmapTruthTable)
{
    YTestCanvas canvas(6, 3, kBlue);
    YBorrowedDC dc(canvas.Hdc());
    YBitmap strip;
    Paint(strip, dc, 8, 1, [](YDC& m) {
        YBrush red(kRed), white(kWhite), black(kBlack);
        m.FillRect(YRect(0, 0, 3, 0), white);
        m.FillRect(YRect(0, 0, 0, 0), red);
        m.FillRect(YRect(2, 0, 2, 0), red);
        m.FillRect(YRect(4, 0, 5, 0), black);
        m.FillRect(YRect(6, 0, 7, 0), white);
    });
    // image: red white red white; mask: black black white white
    EXPECT_TRUE(dc.DrawBitmapMasked(1, 1, strip, YRect(0, 0, 3, 0), YRect(4, 0, 7, 0)));
    EXPECT_EQ(canvas.Pixel(1, 1), kRed);              // opaque image pixel
    EXPECT_EQ(canvas.Pixel(2, 1), kWhite);            // opaque white
    EXPECT_EQ(canvas.Pixel(3, 1), RGB(0, 255, 0));    // red under a white mask: red ^ ~blue
    EXPECT_EQ(canvas.Pixel(4, 1), kBlue);             // transparent
    EXPECT_EQ(canvas.Count(kBlue), 6 * 3 - 3);
}

// Greyed drawing: every pixel that is not black becomes colour 2; black pixels become
// colour 1 and cast a colour-3 shadow one pixel down and to the right.
TEST_F(YBitmapTest, GreyedDrawingTruthTable)
{
    const YRect rects[] = {{0, 0, 5, 3}, {5, 3, 0, 0}, {-100, -100, 100000, 100000}};
    for (const YRect& r : rects) {
        SCOPED_TRACE(r.right);
        YTestCanvas canvas(6, 4, kGrey);
        YBorrowedDC dc(canvas.Hdc());
        YBrush black(kBlack), red(kRed), white(kWhite);
        dc.FillRect(YRect(1, 1, 1, 1), black);
        dc.FillRect(YRect(5, 3, 5, 3), black);  // its shadow falls outside
        dc.FillRect(YRect(3, 1, 4, 1), red);
        dc.FillRect(YRect(0, 3, 1, 3), white);
        dc.SetTextColor(kRed);
        dc.SetBkColor(kGreen);
        dc.DrawBitmapGrayed(r, kBlue, kGrey, kWhite);
        EXPECT_EQ(Picture(canvas, {0, 0, 5, 3}, kBitmapLegend),
                  "------\n"
                  "-b----\n"
                  "--.---\n"
                  "-----b\n");
        EXPECT_EQ(dc.GetTextColor(), kRed);
        EXPECT_EQ(::GetBkColor(canvas.Hdc()), kGreen);
    }
}

// Releasing the patterns runs the exit hook they replaced and gives their four objects
// back; made again, they are not chained into the exit hooks a second time.
TEST(YBitmapPatternHook, ReleaseRunsTheHookItReplaced)
{
    if (YwGetPatternBrush(kYwPatternDots)->GetHandle())
        GTEST_SKIP() << "needs a process that has not made the patterns yet";
    static int s_calls = 0;
    const YwExitHookFn original = YwSetExitHook([]() {
        ++s_calls;
        return true;
    });
    const int32_t live = YwGetGdiCounts().liveObjects;
    YwEnsurePatternBrushes();
    YwEnsurePatternBrushes();
    EXPECT_EQ(YwGetGdiCounts().liveObjects, live + 4);
    EXPECT_TRUE(YwGetExitHook() == YwReleasePatternBrushes);

    EXPECT_TRUE(YwReleasePatternBrushes());
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(YwGetGdiCounts().liveObjects, live);
    EXPECT_FALSE(YwGetPatternBrush(kYwPatternHalftone)->GetHandle());

    YwEnsurePatternBrushes();
    EXPECT_TRUE(YwReleasePatternBrushes());
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(YwGetGdiCounts().liveObjects, live);
    YwSetExitHook(original);
}
