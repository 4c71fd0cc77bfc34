/*
 * Exercises the DC wrapper against real GDI device contexts: what is selected, how each kind of DC
 * is let go and how logical points map to device points. A test typically wraps an HDC, acts
 * through the wrapper, then asks GDI itself or reads pixels to see what happened. A selection is
 * recorded on both sides, by the object's GetDC and the DC's GetSelected, so both are checked as
 * objects come and go. Inner blocks matter, because their end runs the destructors whose effects
 * the next lines check.
 */
#include "gdi/ydc.h"

#include "base/yapp.h"
#include "gdi/ycolors_testing.h"
#include "gdi/ydib.h"
#include "gdi/ymemdc.h"
#include "gdi/ygdi_testing.h"

#include <string>
#include <vector>

namespace {

using DCSelection = YLiveObjectsTest;
using DCLifetime = YLiveObjectsTest;
using DCCoordinates = YLiveObjectsTest;

// LineTo leaves out its end point, so the row is set from x0 to x1 - 1: x0 = 0 and x1 = 20 paint
// columns 0 to 19.
void HLine(HDC hdc, int32_t x0, int32_t x1, int32_t y)
{
    MoveToEx(hdc, x0, y, nullptr);
    LineTo(hdc, x1, y);
}

TEST_F(DCSelection, SelectedObjectsDrawAndTheDCsOwnComeBackOnRelease)
{
    YTestCanvas canvas(20, 10);
    HGDIOBJ ownPen = GetCurrentObject(canvas.Hdc(), OBJ_PEN);
    HGDIOBJ ownBrush = GetCurrentObject(canvas.Hdc(), OBJ_BRUSH);
    YPen red(kRed, 1);
    YBrush blue(kBlue);
    {
        // The HDC belongs to the canvas and outlives this wrapper, so GDI can still be asked
        // afterwards which pen and brush it holds.
        YBorrowedDC dc(canvas.Hdc());
        dc.Select(red).Select(blue);
        HLine(dc, 0, 20, 2);
        // PatBlt fills with the selected brush and takes a width and a height: y = 5 and height 3
        // cover rows 5 to 7.
        PatBlt(dc, 0, 5, 20, 3, PATCOPY);
        EXPECT_EQ(red.GetDC(), &dc);
        EXPECT_EQ(dc.GetSelected(kYwGdiBrush), &blue);
    }
    EXPECT_EQ(canvas.Bounds(kRed), YRect(0, 2, 19, 2));
    EXPECT_EQ(canvas.Bounds(kBlue), YRect(0, 5, 19, 7));
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), ownPen);
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_BRUSH), ownBrush);
    EXPECT_EQ(red.GetDC(), nullptr);
    EXPECT_EQ(blue.GetDC(), nullptr);
}

TEST_F(DCSelection, AnUnchangedObjectIsSelectedOnceAndARecreatedOneAgain)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    HGDIOBJ own = GetCurrentObject(dc, OBJ_BRUSH);
    YBrush brush(kRed);
    dc.Select(brush);
    // Behind the DC's back another brush goes in; selecting the same, unchanged brush again
    // is no selection at all.
    dc.SelectHandle(GetStockObject(BLACK_BRUSH));
    dc.Select(brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));

    dc.Select(brush);
    brush.Create(kBlue);  // a selected brush made again lets go of the DC first
    // The brush that comes back is the one found at the first selection, not the black one put in
    // by hand.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), own);
    // The new handle marks the brush as changed. That mark is what makes the next Select go
    // through to GDI, and selecting clears it.
    EXPECT_TRUE(brush.IsChanged());
    dc.Select(brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush.GetHandle());
    EXPECT_FALSE(brush.IsChanged());
}

TEST_F(DCSelection, TheFirstSelectionOfAKindIsWhatRestoringReturnsTo)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    HGDIOBJ own = GetCurrentObject(dc, OBJ_PEN);
    YPen a(kRed, 2), b(kBlue, 2);
    // Selecting b pushes a out at once. The DC's own pen was saved when a went in and must not be
    // overwritten by a now, or the restore below would bring back the wrong pen.
    dc.Select(a).Select(b);
    EXPECT_EQ(a.GetDC(), nullptr);
    EXPECT_EQ(b.GetDC(), &dc);
    dc.RestoreObject(kYwGdiPen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), own);
    EXPECT_EQ(b.GetDC(), nullptr);
    EXPECT_EQ(dc.GetSelected(kYwGdiPen), nullptr);
    dc.RestoreObject(-1);  // no such kind: nothing
    dc.RestoreObject(kYwGdiKinds);
}

// A routine that draws into a DC it was handed puts back the pen and brush it selected; the
// bitmap the caller's memory DC draws into stays, and what is drawn after the routine lands
// in it. The release puts the DC's own bitmap back.
TEST_F(DCSelection, RestoringTheToolsKeepsTheMemoryDCsBitmap)
{
    YDIB image;
    ASSERT_TRUE(image.Create(8, 4, 24));
    YPen red(kRed, 1);
    YBrush blue(kBlue);
    HGDIOBJ own = nullptr;
    {
        YMemDC memory(YDCWindow{});
        ASSERT_TRUE(memory.IsAttached());
        // Taken before the image goes in, to compare with what the DC holds once the image has
        // left.
        own = GetCurrentObject(memory.GetHDC(), OBJ_BITMAP);
        memory.Select(image).Select(red).Select(blue);
        memory.RestoreObjects();
        EXPECT_EQ(red.GetDC(), nullptr);
        EXPECT_EQ(blue.GetDC(), nullptr);
        EXPECT_EQ(image.GetDC(), &memory);
        EXPECT_EQ(GetCurrentObject(memory.GetHDC(), OBJ_BITMAP), image.GetHandle());
        memory.Select(red);
        HLine(memory.GetHDC(), 0, 8, 1);
        // GDI may batch drawing calls; the flush makes sure the line has reached the bitmap before
        // its pixel is read.
        GdiFlush();
        EXPECT_EQ(image.GetPixel(3, 1), kRed);
        // Selected into another DC, the image leaves this one.
        YMemDC other(YDCWindow{});
        // GDI lets a bitmap be selected into only one DC at a time, so the image has to leave the
        // first DC before this one can take it.
        other.Select(image);
        EXPECT_EQ(image.GetDC(), &other);
        EXPECT_EQ(GetCurrentObject(memory.GetHDC(), OBJ_BITMAP), own);
        // Taken back so that the image is still selected when the block ends and the destructor
        // has to let it go.
        memory.Select(image);
    }
    EXPECT_EQ(image.GetDC(), nullptr);
    EXPECT_NE(own, nullptr);
}

TEST_F(DCSelection, AnObjectDeletedWhileSelectedLeavesNoDCHoldingIt)
{
    YTestCanvas one(4, 4), two(4, 4);
    YBorrowedDC first(one.Hdc()), second(two.Hdc());
    HGDIOBJ ownFirst = GetCurrentObject(one.Hdc(), OBJ_PEN);
    {
        // The pen dies at the end of this inner block while the second DC still has it selected;
        // both DCs outlive it.
        YPen pen(kRed, 3);
        first.Select(pen);
        // Selected into a second DC: the first lets it go, so it keeps no pointer to it.
        second.Select(pen);
        EXPECT_EQ(GetCurrentObject(one.Hdc(), OBJ_PEN), ownFirst);
        EXPECT_EQ(first.GetSelected(kYwGdiPen), nullptr);
        EXPECT_EQ(second.GetSelected(kYwGdiPen), &pen);
    }
    EXPECT_EQ(second.GetSelected(kYwGdiPen), nullptr);
    // GetObjectType gives 0 for an invalid handle, so this shows that a live object sits in the DC
    // after the pen's deletion.
    EXPECT_NE(GetObjectType(GetCurrentObject(two.Hdc(), OBJ_PEN)), 0u);
}

TEST_F(DCSelection, NothingIsSelectedWithoutAnHDCOrAHandle)
{
    YDC empty;
    YPen pen(kRed, 2);
    empty.Select(pen);
    EXPECT_EQ(pen.GetDC(), nullptr);
    EXPECT_FALSE(empty.AttachHDC(nullptr, kYwDCCreated));

    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    YPen none;
    // Without a handle there is nothing to give GDI, so the DC must not record the pen as selected
    // either.
    none.Release();
    dc.Select(none);
    EXPECT_EQ(dc.GetSelected(kYwGdiPen), nullptr);
}

// ---- Life of a DC ----

std::vector<std::pair<YDC*, int32_t>>& HookCalls()
{
    // The hook is passed only the DC and the phase, so its calls are gathered in one static list,
    // which a test has to clear before it counts them.
    static std::vector<std::pair<YDC*, int32_t>> calls;
    return calls;
}

void RecordingHook(YDC* dc, int32_t phase) { HookCalls().push_back({dc, phase}); }

TEST_F(DCLifetime, PreparedForTextAndTheHookSeesBothEnds)
{
    YwDCHookFn previous = YwSetDCHook(RecordingHook);
    HookCalls().clear();
    YTestCanvas canvas(4, 4);
    // Both values differ from what the wrapper sets; otherwise the checks inside the block could
    // pass on a DC that was never prepared.
    SetBkMode(canvas.Hdc(), OPAQUE);
    SetTextAlign(canvas.Hdc(), TA_TOP);
    const YwGdiCounts before = YwGetGdiCounts();
    YDC* address = nullptr;
    {
        YBorrowedDC dc(canvas.Hdc());
        // Kept only to compare with the recorded calls; the DC it points to is gone by then, so it
        // must not be dereferenced.
        address = &dc;
        EXPECT_EQ(GetBkMode(canvas.Hdc()), TRANSPARENT);
        EXPECT_EQ(GetTextAlign(canvas.Hdc()), static_cast<UINT>(TA_BASELINE));
        EXPECT_EQ(YwGetGdiCounts().liveDCs, before.liveDCs + 1);
        EXPECT_EQ(HookCalls().size(), 1u);
    }
    EXPECT_EQ(YwGetGdiCounts().liveDCs, before.liveDCs);
    // A borrowed DC is given back, not deleted.
    EXPECT_EQ(GetObjectType(canvas.Hdc()), static_cast<DWORD>(OBJ_MEMDC));
    const std::vector<std::pair<YDC*, int32_t>> expected = {{address, kYwDCPrepared}, {address, kYwDCUnprepared}};
    EXPECT_EQ(HookCalls(), expected);
    // The library offers no way to take a hook out; put the old one back by hand.
    YwSetDCHook(previous ? previous : [](YDC*, int32_t) {});
}

TEST_F(DCLifetime, EachKindIsReleasedItsOwnWay)
{
    HDC created = CreateCompatibleDC(nullptr);
    {
        YDC dc;
        ASSERT_TRUE(dc.AttachHDC(created, kYwDCCreated));
        EXPECT_EQ(dc.Kind(), kYwDCCreated);
        // A DC attached as created is deleted on release, after which GDI no longer knows the
        // handle.
        dc.Release();
        EXPECT_FALSE(dc.IsAttached());
    }
    EXPECT_EQ(GetObjectType(created), 0u);

    YDC screen;
    ASSERT_TRUE(screen.AttachClientDC(YDCWindow()));
    EXPECT_EQ(screen.Kind(), kYwDCWindow);
    EXPECT_TRUE(screen.ReleaseWindowDC());
    // The first release leaves nothing held, so a second one, or an end of painting, reports
    // false.
    EXPECT_FALSE(screen.ReleaseWindowDC());
    EXPECT_FALSE(screen.EndPaint());
}

TEST_F(DCLifetime, AttachingAgainReleasesWhatWasHeld)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    YDC dc;
    dc.AttachHDC(a, kYwDCCreated);
    // The first handle was attached as created, so making room for the second one deletes it.
    dc.AttachHDC(b, kYwDCCreated);
    EXPECT_EQ(GetObjectType(a), 0u);
    EXPECT_EQ(dc.GetHDC(), b);
}

TEST_F(DCLifetime, AFailedResetDeletesACreatedDC)
{
    YDC dc;
    EXPECT_FALSE(dc.ResetDC(nullptr));
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc.AttachHDC(hdc, kYwDCCreated));
    // Null settings are refused before the DC is touched, so it stays attached, unlike after the
    // failed reset below.
    EXPECT_FALSE(dc.ResetDC(nullptr));
    EXPECT_TRUE(dc.IsAttached());

    DEVMODEA settings{};
    settings.dmSize = sizeof(settings);
    YPen pen(kRed, 2);
    dc.Select(pen);
    const bool reset = dc.ResetDC(&settings);
    // A memory DC cannot take printer settings: the DC is deleted, not released as a
    // window DC, and the pen is let go.
    ASSERT_FALSE(reset);
    EXPECT_FALSE(dc.IsAttached());
    EXPECT_EQ(GetObjectType(hdc), 0u);
    EXPECT_EQ(pen.GetDC(), nullptr);
}

// ---- Windows ----

class DCWindow : public YLiveObjectsTest {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"YDCTestWindow";
        // The class stays registered for the life of the process, so a later test's call fails
        // harmlessly and its window uses the class already there.
        RegisterClassW(&wc);
        // A popup without a border has a client area as large as the window, 100 by 80, which the
        // clipping test counts on.
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"dc", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                                wc.hInstance, nullptr);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(hwnd_);
        YLiveObjectsTest::TearDown();
    }
    HWND hwnd_ = nullptr;
};

TEST_F(DCWindow, APaintDCNeverEndedStillPutsItsObjectsBack)
{
    // Marks the client area as needing paint, so that the update check at the end has something to
    // find if painting never validated it.
    InvalidateRect(hwnd_, nullptr, FALSE);
    YPen pen(kRed, 2);
    {
        YDC dc;
        ASSERT_TRUE(dc.BeginPaint(hwnd_));
        EXPECT_EQ(dc.Kind(), kYwDCPaint);
        dc.Select(pen);
        dc.Release();  // a paint DC is left to its end call
        EXPECT_TRUE(dc.IsAttached());
    }
    EXPECT_EQ(pen.GetDC(), nullptr);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));
}

TEST_F(DCWindow, EndPaintUnpreparesAndForgetsTheDC)
{
    InvalidateRect(hwnd_, nullptr, FALSE);
    YDC dc;
    ASSERT_TRUE(dc.BeginPaint(hwnd_));
    YPen pen(kBlue, 2);
    dc.Select(pen);
    EXPECT_TRUE(dc.EndPaint());
    EXPECT_FALSE(dc.IsAttached());
    EXPECT_EQ(pen.GetDC(), nullptr);
    EXPECT_FALSE(dc.EndPaint());
}

TEST_F(DCWindow, AClientDCIsClippedToTheInnerAreaWithItsOriginAtItsCorner)
{
    YDCWindow window(hwnd_);
    window.marginLeft = 5;
    window.marginTop = 6;
    window.marginRight = 7;
    window.marginBottom = 8;
    window.usePalette = true;
    YClientDC dc(window);
    ASSERT_TRUE(dc.IsAttached());
    EXPECT_EQ(dc.GetHWND(), hwnd_);
    EXPECT_TRUE(dc.UsesPalette());
    POINT org{};
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 5);
    EXPECT_EQ(org.y, 6);
    RECT clip{};
    GetClipBox(dc, &clip);
    // GetClipBox answers in logical units, and the origin already sits at the margin corner, so
    // the box starts at 0. It ends at 100 - 5 - 7 = 88 and 80 - 6 - 8 = 66.
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 100 - 5 - 7);
    EXPECT_EQ(clip.bottom, 80 - 6 - 8);

    // The constructor attaches nothing for an empty YDCWindow, whereas AttachClientDC accepts one,
    // as EachKindIsReleasedItsOwnWay shows.
    YClientDC none{YDCWindow()};
    EXPECT_FALSE(none.IsAttached());
}

// ---- Coordinates ----

TEST_F(DCCoordinates, OriginAndYSignMapLogicalPoints)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_EQ(dc.GetStoredMapMode(), MM_TEXT);
    EXPECT_EQ(dc.ToDevice(YPoint(100, 100)), YPoint(100, 100));
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(dc.GetYSign(), -1);
    EXPECT_EQ(dc.ToDevice(YPoint(0, 0)), YPoint(0, 0));
    // The metric mode does not scale here: 100 stays 100 and only y changes sign.
    EXPECT_EQ(dc.ToDevice(YPoint(100, 100)), YPoint(100, -100));
    dc.SetOrigin(10, 20);
    // The origin is subtracted before the sign is applied: x is 100 - 10 = 90 and y is -(100 - 20)
    // = -80.
    EXPECT_EQ(dc.ToDevice(YPoint(100, 100)), YPoint(90, -80));
    dc.SetMapMode(MM_TEXT);
    // The origin survives the change of mode; with y no longer turned, 100 - 20 gives 80.
    EXPECT_EQ(dc.ToDevice(YPoint(100, 100)), YPoint(90, 80));
    // Storing a mode only notes it; the mode in force stays MM_TEXT.
    dc.StoreMapMode(MM_HIMETRIC);
    EXPECT_EQ(dc.GetStoredMapMode(), MM_HIMETRIC);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST_F(DCCoordinates, ClipAndViewportCallsWorkOnTheDC)
{
    YTestCanvas canvas(20, 20);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_TRUE(dc.IntersectClip(2, 3, 5, 7));
    YBrush red(kRed);
    dc.Select(red);
    // The fill covers the whole canvas, so the clip alone decides what turns red. Its corners are
    // inclusive: columns 2 to 5 and rows 3 to 7.
    PatBlt(dc, 0, 0, 20, 20, PATCOPY);
    EXPECT_EQ(canvas.Bounds(kRed), YRect(2, 3, 5, 7));

    EXPECT_TRUE(dc.SetViewportOrg(10, 10));
    EXPECT_EQ(dc.LPtoDPRect(0, 0, 5, 5), YRect(10, 10, 15, 15));
    // The setter returns the previous mode, here the TRANSPARENT that the wrapper set when it took
    // the DC.
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
    dc.SetTextColor(kBlue);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    dc.SetBkColor(kBlue);
    EXPECT_EQ(dc.SetBkColor(kWhite), kBlue);
    dc.SetViewportOrg(0, 0);
}

}  // namespace
