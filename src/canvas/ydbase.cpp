/*
 * Keeps a picture in planes and shows it zoomed and scrolled, with a grid over it and a status
 * strip and rulers beside it. Drawing is composed in viewBuffer_, a 32-bit buffer the size of the
 * window's inner area, and copied to the window from there. Layout derives origin_, corner_ and
 * picture_ from the scroll position and zoom; BufferX and BufferY depend on them, so they must be
 * current before anything is placed. Paint composes the whole window, PaintRect one image
 * rectangle, RedrawStatus the strip and rulers. Rectangles include their right and bottom edges.
 */
#include "canvas/ydbase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "canvas/yraster.h"
#include "gdi/ydc.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "win/ycursorlib.h"

namespace {

// A COLORREF as a 32-bit DIB pixel (blue in the low byte).
inline uint32_t PixelOf(COLORREF c)
{
    // Red and blue change places and the top byte becomes 0: RGB(1, 2, 3) is 0x030201 as a
    // COLORREF and 0x010203 as a pixel.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

double SaneZoom(double z)
{
    // NaN and both infinities become 1.0 here, so the coordinate arithmetic never receives them
    // from SetZoomXY.
    if (!std::isfinite(z) || z < 1.0)
        return 1.0;
    return std::min(z, kYwMaxCanvasZoom);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kGreen = RGB(0, 0x80, 0);

}  // namespace

// floatingMask is a raw pointer owned by the holder, and deleting it when null is harmless.
YDBase_ImageHolder::~YDBase_ImageHolder() { delete floatingMask; }

YDBase::YDBase() : viewBuffer_(true, false)
{
    marginColour_ = SchemeColor(kMarginColourIndex);
    SetFrameStyle(1);
    autoScroller_.SetOwner(this);
}

YDBase::~YDBase() = default;

// ---- Setting up ----

bool YDBase::InitCanvas(int32_t frameStyle)
{
    bool ok = true;
    // A holder that is already there is kept, with the depths and mask SetImagePlanes gave it.
    // When the allocation fails, the rest is still set up and the result is false.
    if (!holder_) {
        holder_.reset(new (std::nothrow) YDBase_ImageHolder);
        ok = holder_ != nullptr;
    }
    SetClientCursor(nullptr);
    YwLoadCursorLibrary();
    openHand_ = YwLoadLibraryCursor("IDC_HAND_OPEN");
    closedHand_ = YwLoadLibraryCursor("IDC_HAND_GRASP");
    rangeCursor_ = YwLoadLibraryCursor("IDC_RANGE_SEL");
    pickCursor_ = YwLoadLibraryCursor("IDC_PICKPIXEL");
    SetViewFlag(kViewModified, false);
    SetFrameStyle(frameStyle);
    // SetPlanes frees the old planes first, so initialising a canvas again drops its picture.
    if (YADIB* image = GetImage())
        image->SetPlanes(holder_->planeMask);
    OnCanvasInit();
    return ok;
}

bool YDBase::InitEditableCanvas(int32_t frameStyle)
{
    const bool ok = InitCanvas(frameStyle);
    SetViewFlag(kViewEditKeys, true);
    return ok;
}

bool YDBase::CreateEditableImage(int32_t width, int32_t height, int32_t bits)
{
    // The result can be ignored: without a holder CreateImage returns false as well.
    InitCanvas(2);
    SetViewFlag(kViewEditKeys, true);
    return CreateImage(width, height, bits);
}

bool YDBase::SetImagePlanes(int32_t second, int32_t third)
{
    if (!holder_) {
        holder_.reset(new (std::nothrow) YDBase_ImageHolder);
        if (!holder_)
            return false;
    }
    // Only the wish is recorded; the planes follow at the next InitCanvas or CreateImage. Depths 8
    // and 0 give the mask 0x3, that is planes 0 and 1.
    holder_->secondDepth = static_cast<int16_t>(second);
    holder_->thirdDepth = static_cast<int16_t>(third);
    holder_->planeMask = YADIB::kPlane0 | (second ? YADIB::kPlane1 : 0) | (third ? YADIB::kPlane2 : 0);
    return true;
}

void YDBase::SetFrameStyle(int32_t style)
{
    viewFlags_ = static_cast<uint16_t>((viewFlags_ & ~kViewFrameStyleMask) |
                                       ((style << kViewFrameStyleShift) & kViewFrameStyleMask));
    // The strip lies above the top ruler, so with style 2 topMargin_ counts both while
    // stripHeight_ counts the strip alone. DrawOverlay places the ruler between these two values.
    switch (style) {
    case 0: leftMargin_ = 0, topMargin_ = 0, stripHeight_ = 0; break;
    case 1: leftMargin_ = 0, topMargin_ = kStripHeight, stripHeight_ = kStripHeight; break;
    case 2: leftMargin_ = kRulerWidth, topMargin_ = kStripHeight + kRulerWidth, stripHeight_ = kStripHeight; break;
    default: return;
    }
    SetExtraMargins(leftMargin_, topMargin_, 0, 0);
    // Without a window only the margins are recorded; OnSize applies the zoom once there is one.
    if (GetHandle())
        SetZoomXY(GetXZoom(), GetYZoom());
}

void YDBase::SetHandScroll(bool on, bool middleButton)
{
    SetViewFlag(kViewHandScroll, on);
    SetStateFlag(kStateRightDrags, middleButton);
}

void YDBase::SetRulerMode(int32_t mode)
{
    if (mode == 0) {
        SetStateFlag(kStateStaggerMask, false);
        rulerMode_ = 0;
        staggerParity_ = 0;
    } else if (mode == 1 || mode == 2) {
        // Mode 1 staggers columns and mode 2 rows. staggerParity_ keeps its value here, whereas
        // mode 0 resets it; any other mode is ignored.
        rulerMode_ = mode;
        stateFlags_ = static_cast<uint16_t>((stateFlags_ & ~kStateStaggerMask) | 0x4);
    }
}

void YDBase::SetScale(double x, double y)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A y that fails the same test takes the value of x.
    if (!(x > 0.0))
        return;
    xScale_ = x;
    yScale_ = y > 0.0 ? y : x;
}

void YDBase::SetModified(bool on)
{
    YSize size;
    GetImageSize(size);
    // Without an image the flag is neither set nor cleared.
    if (size.x == 0 && size.y == 0)
        return;
    SetViewFlag(kViewModified, on);
    RedrawStatus();
}

// ---- The image ----

YADIB* YDBase::GetImage() { return holder_ ? &holder_->image : nullptr; }

void YDBase::GetImageSize(YSize& size)
{
    // Zeroed first, so that a canvas without a holder reports 0 by 0, which the callers take as
    // having no image.
    size = YSize(0, 0);
    if (YADIB* image = GetImage())
        image->GetSize(size);
}

bool YDBase::CreateImage(int32_t width, int32_t height, int32_t bits)
{
    if (!holder_)
        return false;
    if (width < 1 || height < 1) {
        // An impossible size empties the canvas on purpose: the planes are made again without
        // pixels, and marks, scroll area and window follow. The result is still false, because
        // there is no image.
        holder_->image.FreePlanes();
        holder_->image.SetPlanes(holder_->planeMask);
        SyncMarks();
        SetZoomXY(GetXZoom(), GetYZoom());
        Redraw();
        return false;
    }
    holder_->colourDepth = static_cast<int16_t>(bits);
    if (!holder_->image.Create(width, height, bits, holder_->secondDepth, holder_->thirdDepth, true)) {
        SyncMarks();
        return false;
    }
    // Planes 1 and 2 start at 0, so no value of an earlier image carries over.
    holder_->image.Fill(background_, 0, 0);
    SyncMarks();
    // The frame learns the new size at once, so that a view opened later scrolls it.
    SetZoomXY(GetXZoom(), GetYZoom());
    return true;
}

COLORREF YDBase::GetPixel(int32_t x, int32_t y)
{
    YADIB* image = EditImage();
    YDIB* plane = image ? image->Plane(0) : nullptr;
    // 0 is returned for a missing plane and for a place outside it, but it can also be a real
    // pixel value. A caller who has to tell these apart must check the size itself.
    if (!plane || plane->IsEmpty() || x < 0 || y < 0 || x >= plane->Width() || y >= plane->Height())
        return 0;
    return plane->GetPixelValue(x, y);
}

uint32_t YDBase::GetPlanePixel(int32_t x, int32_t y)
{
    YADIB* image = EditImage();
    YDIB* plane = image ? image->Plane(1) : nullptr;
    if (!plane || plane->IsEmpty() || x < 0 || y < 0 || x >= plane->Width() || y >= plane->Height())
        return 0;
    return plane->GetPixelValue(x, y);
}

void YDBase::SetPlanePixel(int32_t x, int32_t y, uint32_t value)
{
    YADIB* image = GetEditImage();
    if (YDIB* plane = image ? image->Plane(1) : nullptr)
        plane->SetPixelValue(x, y, value);
}

// ---- Row and column marks ----

bool YDBase::SetMarks(int32_t width, int32_t height)
{
    // The old marks go first and the two arrays are made together or not at all, so the counts
    // never describe an array that is missing.
    rowMarks_.reset();
    columnMarks_.reset();
    rowMarkCount_ = columnMarkCount_ = 0;
    if (width < 1 || height < 1)
        return false;
    // One entry more than the width, because lines are marked and not pixels: 10 columns have 11
    // edges, numbered 0 to 10. The trailing parentheses set the entries to 0.
    columnMarks_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) + 1]());
    rowMarks_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(height) + 1]());
    if (!columnMarks_ || !rowMarks_) {
        rowMarks_.reset();
        columnMarks_.reset();
        return false;
    }
    columnMarkCount_ = width + 1;
    rowMarkCount_ = height + 1;
    return true;
}

bool YDBase::IsColumnMarked(int32_t x) const
{
    if (!columnMarks_)
        return false;
    // An index beyond the end reads the nearest entry: with 11 entries, 15 reads number 10 and -1
    // reads number 0.
    return columnMarks_[std::clamp(x, 0, columnMarkCount_ - 1)] != 0;
}

bool YDBase::IsRowMarked(int32_t y) const
{
    if (!rowMarks_)
        return false;
    return rowMarks_[std::clamp(y, 0, rowMarkCount_ - 1)] != 0;
}

void YDBase::SyncMarks()
{
    YSize size;
    GetImageSize(size);
    if (size.x < 1 || size.y < 1) {
        SetMarks(0, 0);
        return;
    }
    // SetMarks clears every mark, so it must run only when the size has changed; Paint comes
    // through here each time and would otherwise wipe them. After a failed allocation the counts
    // are 0, and the next call tries again.
    if (columnMarkCount_ != size.x + 1 || rowMarkCount_ != size.y + 1)
        SetMarks(size.x, size.y);
}

// ---- Coordinates ----

void YDBase::GetZoom(double* x, double* y, bool withShapeScale)
{
    *x = GetXZoom();
    *y = GetYZoom();
    if (withShapeScale) {
        *x *= shapeScale_;
        *y *= shapeScale_;
        // A shape scale of 0, a negative one or NaN would give a factor nobody can divide by, so
        // 1.0 takes its place.
        if (!(*x > 0.0))
            *x = 1.0;
        if (!(*y > 0.0))
            *y = 1.0;
    }
}

YRect YDBase::GetVisibleRect()
{
    YSize size;
    GetImageSize(size);
    YRect r = GetViewRect();
    // The view may cut through one more pixel at its right and lower edges, so one is added where
    // the image has it. With 100 columns, a right edge of 40 becomes 41 and 99 stays 99.
    if (r.right < size.x - 1)
        ++r.right;
    if (r.bottom < size.y - 1)
        ++r.bottom;
    r.right = std::min(r.right, size.x - 1);
    r.bottom = std::min(r.bottom, size.y - 1);
    // For an image of 0 by 0 the right edge is -1 and the left one 0, so the result is an empty
    // rectangle.
    r.left = std::max(0, std::min(r.left, r.right));
    r.top = std::max(0, std::min(r.top, r.bottom));
    return r;
}

YRect YDBase::GetPictureRect(bool relative)
{
    YSize size;
    GetImageSize(size);
    YRect v = GetVisibleRect();
    const YSize view = GetViewSize();
    // When the view is larger than the image in both directions, all of the image is shown,
    // whatever the scroll position says.
    if (view.x > size.x && view.y > size.y)
        v = YRect(0, 0, size.x - 1, size.y - 1);
    // Measured from the picture's own corner. Visible columns 10 to 29 at zoom 4 are 20 times 4
    // pixels wide, giving 0 to 79.
    YRect r(0, 0, YwZoomEdge(v.right - v.left + 1, GetXZoom()) - 1, YwZoomEdge(v.bottom - v.top + 1, GetYZoom()) - 1);
    if (!relative) {
        r.left += leftMargin_;
        r.right += leftMargin_;
        r.top += topMargin_;
        r.bottom += topMargin_;
    }
    return r;
}

// Sets the three members that tie image to buffer: origin_ is the image pixel at the picture's
// upper left, corner_ its place in the buffer, and picture_ the area covered there. Scrolling,
// zooming or new margins make them stale, so the painting methods call this again each time.
void YDBase::Layout()
{
    YSize size;
    GetImageSize(size);
    YRect v = GetVisibleRect();
    const YSize view = GetViewSize();
    if (view.x > size.x && view.y > size.y)
        v = YRect(0, 0, size.x - 1, size.y - 1);
    origin_ = YPoint(v.left, v.top);
    corner_ = YPoint(leftMargin_, topMargin_);
    picture_ = GetPictureRect(false);
    // The picture ends where the view does: the pixel the visible rectangle adds may be cut.
    const YSize pixels = GetContentSize();
    if (pixels.x > 0)
        picture_.right = std::min(picture_.right, leftMargin_ + pixels.x - 1);
    if (pixels.y > 0)
        picture_.bottom = std::min(picture_.bottom, topMargin_ + pixels.y - 1);
}

// Gives the left edge of an image column. With origin_.x 10, corner_.x 20 and zoom 4, column 12
// starts at 28 and ends at 31, one before the edge of column 13. Ends are taken from the next
// column's edge in this way, so that neighbours meet without a gap at fractional zooms.
int32_t YDBase::BufferX(int32_t imageX) const { return corner_.x + YwZoomEdge(imageX - origin_.x, GetXZoom()); }

int32_t YDBase::BufferY(int32_t imageY) const { return corner_.y + YwZoomEdge(imageY - origin_.y, GetYZoom()); }

void YDBase::ClampToImage(YRect& rect, int32_t mode)
{
    YSize size;
    GetImageSize(size);
    // In mode 1 the limit is the first pixel of the last cell, for rectangles whose edges are cell
    // origins. An image 100 wide with a unit of 4 gives 96, in the other modes 99.
    const int32_t less = mode == 1 ? Unit() - 1 : 0;
    const int32_t lx = size.x - 1 - less;
    const int32_t ly = size.y - 1 - less;
    if (rect.left > lx || rect.top > ly || rect.right < 0 || rect.bottom < 0) {
        // This is the single pixel (0, 0) and not an empty rectangle, since the edges are
        // inclusive. An emptiness test afterwards does not tell that nothing overlapped.
        rect = YRect(0, 0, 0, 0);
        return;
    }
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, lx);
    rect.bottom = std::min(rect.bottom, ly);
}

void YDBase::MarkStaggerEdges(YDIB& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value)
{
    // A row or column is shifted when the low bit of its cell index differs from staggerParity_.
    // With a unit of 4 and parity 0 in mode 2, rows 4 to 7 and 12 to 15 get the value at both
    // ends. The index is used unchanged in the bitmap, which must therefore count along that axis
    // as the image does.
    const int32_t u = Unit();
    if (rulerMode_ == 2) {
        for (int32_t y = top; y <= bottom; ++y)
            if (((y / u) & 1) != staggerParity_) {
                bitmap.SetPixelValue(0, y, value);
                bitmap.SetPixelValue(bitmap.Width() - 1, y, value);
            }
    } else if (rulerMode_ == 1) {
        for (int32_t x = left; x <= right; ++x)
            if (((x / u) & 1) != staggerParity_) {
                bitmap.SetPixelValue(x, 0, value);
                bitmap.SetPixelValue(x, bitmap.Height() - 1, value);
            }
    }
}

// ---- Zoom and scroll area ----

void YDBase::SetZoomXY(double x, double y)
{
    YSize size;
    GetImageSize(size);
    // The zoom is bounded here for the scroll area, and the auto-scroll area follows because it is
    // computed from the new zoom.
    SetScrollAreaZoomXY(size.x, size.y, SaneZoom(x), SaneZoom(y), 0, YRect());
    UpdateAutoScrollArea();
}

bool YDBase::UpdateScrollArea()
{
    YSize size;
    GetImageSize(size);
    SyncMarks();
    SetScrollAreaZoomXY(size.x, size.y, GetXZoom(), GetYZoom(), 0, YRect());
    Redraw();
    return true;
}

void YDBase::UpdateAutoScrollArea()
{
    const YRect r = GetPictureRect(true);
    autoScroller_.SetArea(r.left + leftMargin_, r.top + topMargin_, r.right + leftMargin_, r.bottom + topMargin_);
}

// ---- Window functions ----

void YDBase::OnInitialUpdate()
{
    YFrame::OnInitialUpdate();
    YSize size;
    GetImageSize(size);
    // Called directly and not through SyncMarks, so a newly opened view starts without marks even
    // when the size is the same.
    SetMarks(size.x, size.y);
    UpdateScrollArea();
    UpdateAutoScrollArea();
}

void YDBase::OnSize(int32_t sizeState)
{
    YFrame::OnSize(sizeState);
    // The edges are inclusive, hence the + 1 below. The buffer is made again only when its size
    // changes, and with 32 bits, because the drawing code writes its rows as uint32_t. Once it is
    // released, the painting methods return without drawing.
    const YRect inner = GetInnerRect();
    const int32_t w = inner.right - inner.left + 1;
    const int32_t h = inner.bottom - inner.top + 1;
    // A minimised or empty window has nothing to paint into until it is sized again.
    if (sizeState == kSizeMinimized || w < 1 || h < 1)
        viewBuffer_.Release();
    else if (viewBuffer_.IsEmpty() || viewBuffer_.Width() != w || viewBuffer_.Height() != h)
        viewBuffer_.Create(w, h, 32);
    SetZoomXY(GetXZoom(), GetYZoom());
    UpdateAutoScrollArea();
}

void YDBase::Redraw()
{
    if (!GetHandle())
        return;
    // Paints at once through a client DC instead of invalidating the window, so the result is
    // visible when the call returns.
    YClientDC dc(YwDCWindow(this));
    if (dc.IsAttached())
        Paint(&dc);
}

void YDBase::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)inner;
    (void)update;
    // The update rectangle is not needed: the buffer is composed whole and copied in one go.
    Paint(dc);
}

void YDBase::RedrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!GetHandle())
        return;
    YClientDC dc(YwDCWindow(this));
    // The rectangle is in image pixels. holdCopy_ is normally off here, so PaintRect copies its
    // own part to the window, and margins, strip and rulers stay as they are.
    if (dc.IsAttached())
        PaintRect(&dc, YRect(left, top, right, bottom), false);
}

// ---- Painting ----

void YDBase::FillBuffer(const YRect& rect, COLORREF colour)
{
    if (viewBuffer_.IsEmpty())
        return;
    // Sorting accepts corners in either order, and clipping keeps the row writes below inside the
    // buffer.
    const YRect r = YwRectIntersect(YwRectSorted(rect), YRect(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1));
    if (YwRectIsEmpty(r))
        return;
    const uint32_t px = PixelOf(colour);
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(viewBuffer_.Row(y));
        std::fill(row + r.left, row + r.right + 1, px);
    }
}

void YDBase::CopyBuffer(YDC* dc, const YRect& rect)
{
    if (!dc || viewBuffer_.IsEmpty())
        return;
    const YRect r = YwRectIntersect(rect, YRect(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1));
    if (YwRectIsEmpty(r))
        return;
    // GDI may still hold batched drawing for the buffer; flushing completes it before the pixels
    // are read. The rectangle has the same coordinates in buffer and window.
    GdiFlush();
    dc->DrawDIB(r.left, r.top, viewBuffer_, r);
}

// Prepares both scalers: c is the clip within the buffer, s the source rectangle within the
// source, and xs[i] to xs[i + 1] the buffer columns of source column s.left + i. False means that
// there is nothing to draw. atX is the image column at which s.left lands.
bool YDBase::ScaledColumns(const YDIB& source, const YRect& src, int32_t atX, const YRect& clip, YRect& c,
                           YRect& s, std::vector<int32_t>& xs) const
{
    if (source.IsEmpty() || viewBuffer_.IsEmpty())
        return false;
    c = YwRectIntersect(clip, YRect(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1));
    s = YwRectIntersect(YwRectSorted(src), YRect(0, 0, source.Width() - 1, source.Height() - 1));
    if (YwRectIsEmpty(c) || YwRectIsEmpty(s))
        return false;
    const int32_t n = s.right - s.left + 1;
    xs.resize(static_cast<size_t>(n) + 1);
    // Edges outside the clip collapse onto it, so the callers need no further column test. At zoom
    // 4 with origin and corner 0, three columns from 2 have the edges 8, 12, 16 and 20; a clip of
    // 10 to 17 turns them into 10, 12, 16 and 18.
    for (int32_t i = 0; i <= n; ++i)
        xs[i] = std::clamp(BufferX(atX + i), c.left, c.right + 1);
    return true;
}

void YDBase::ScaleInto(const YDIB& source, const YRect& src, YPoint at, const YRect& clip)
{
    YRect c, s;
    std::vector<int32_t> xs;
    if (!ScaledColumns(source, src, at.x, clip, c, s, xs))
        return;
    const int32_t n = s.right - s.left + 1;
    const int32_t bits = source.BitCount();
    std::vector<uint32_t> colours(static_cast<size_t>(n));
    for (int32_t sy = s.top; sy <= s.bottom; ++sy) {
        const int32_t iy = at.y + (sy - s.top);
        // The source row covers the buffer rows y0 to y1. Rows outside the clip come out with y0
        // greater than y1 and are skipped.
        const int32_t y0 = std::max(BufferY(iy), c.top);
        const int32_t y1 = std::min(BufferY(iy + 1) - 1, c.bottom);
        if (y0 > y1)
            continue;
        const uint8_t* in = source.Row(sy);
        // The two common depths are read straight from the row, already in the buffer's byte order
        // with blue lowest. Any other depth goes through GetPixel and is converted from a
        // COLORREF.
        if (bits == 32 && in) {
            const uint32_t* p = reinterpret_cast<const uint32_t*>(in) + s.left;
            for (int32_t i = 0; i < n; ++i)
                colours[i] = p[i] & 0xFFFFFFu;
        } else if (bits == 24 && in) {
            const uint8_t* p = in + static_cast<size_t>(s.left) * 3;
            for (int32_t i = 0; i < n; ++i, p += 3)
                colours[i] = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        } else {
            for (int32_t i = 0; i < n; ++i)
                colours[i] = PixelOf(source.GetPixel(s.left + i, sy));
        }
        uint32_t* row = reinterpret_cast<uint32_t*>(viewBuffer_.Row(y0));
        for (int32_t i = 0; i < n; ++i)
            std::fill(row + xs[i], row + xs[i + 1], colours[i]);
        // One buffer row is built and then repeated, which is much cheaper than filling each. The
        // copy takes the clip's full width, including columns the source does not cover, so this
        // suits a source that fills the clip. ScaleUnmaskedInto writes only its own columns.
        const size_t bytes = static_cast<size_t>(c.right - c.left + 1) * 4;
        for (int32_t y = y0 + 1; y <= y1; ++y)
            std::memcpy(reinterpret_cast<uint32_t*>(viewBuffer_.Row(y)) + c.left, row + c.left, bytes);
    }
}

void YDBase::DrawBackground(YDC* dc, const YRect& dst, const YRect& src)
{
    (void)dc;
    YADIB* image = GetImage();
    YDIB* plane = image ? image->Plane(0) : nullptr;
    // With the image view switched off or no pixels in plane 0 the area still has to be covered,
    // since the buffer holds the previous picture.
    if (!(viewFlags_ & kViewImage) || !plane || plane->IsEmpty()) {
        FillBuffer(dst, background_);
        return;
    }
    GdiFlush();
    // The plane is the image itself, so the source corner is also the place where it is drawn.
    ScaleInto(*plane, src, YPoint(src.left, src.top), dst);
}

void YDBase::BlitImage(YDC* dc, YADIB& image, const YRect& at, const YRect& src)
{
    (void)dc;
    YDIB* plane = image.Plane(0);
    if (!plane)
        return;
    // The floating area's background pixels were cleared when it was made: through its mask
    // they show the picture under them instead of black.
    const YDIB* mask = (stateFlags_ & kStateMaskedDraw) && holder_ ? holder_->floatingMask : nullptr;
    GdiFlush();
    // The clip is the whole picture, not the rectangle being repainted, so the area cannot spill
    // into rulers or margins.
    ScaleUnmaskedInto(*plane, mask, src, YPoint(at.left, at.top), picture_);
}

void YDBase::ScaleUnmaskedInto(const YDIB& source, const YDIB* mask, const YRect& src, YPoint at, const YRect& clip)
{
    YRect c, s;
    std::vector<int32_t> xs;
    if (!ScaledColumns(source, src, at.x, clip, c, s, xs))
        return;
    // A mask without pixels counts as no mask, and the whole area is drawn.
    if (mask && mask->IsEmpty())
        mask = nullptr;
    const int32_t n = s.right - s.left + 1;
    for (int32_t sy = s.top; sy <= s.bottom; ++sy) {
        const int32_t iy = at.y + (sy - s.top);
        const int32_t y0 = std::max(BufferY(iy), c.top);
        const int32_t y1 = std::min(BufferY(iy + 1) - 1, c.bottom);
        if (y0 > y1)
            continue;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t sx = s.left + i;
            // A column that the clip has squeezed to no width is dropped before its mask and
            // colour are looked up.
            if (xs[i] >= xs[i + 1])
                continue;
            // Outside a mask smaller than the area every pixel is drawn.
            if (mask && sx < mask->Width() && sy < mask->Height() && mask->GetPixelValue(sx, sy) != 0)
                continue;
            const uint32_t colour = PixelOf(source.GetPixel(sx, sy));
            // Only the area's own columns: what lies beside it in the buffer stays.
            for (int32_t y = y0; y <= y1; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(viewBuffer_.Row(y));
                std::fill(row + xs[i], row + xs[i + 1], colour);
            }
        }
    }
}

namespace {

// The grid's runs, written straight into the 32-bit rows. The pattern follows the pixel's
// place from the picture's corner, so that a partial repaint continues the full one.
struct GridWriter {
    YDIB& dib;
    YRect clip;
    YPoint corner;

    // Has no bounds check; a caller must have clipped both coordinates, as RunV does.
    void Put(int32_t x, int32_t y, uint32_t px)
    {
        reinterpret_cast<uint32_t*>(dib.Row(y))[x] = px;
    }
    // dashed: a, a, b, b; else a, b.
    void RunV(int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b, bool dashed)
    {
        if (x < clip.left || x > clip.right)
            return;
        for (int32_t y = std::max(y1, clip.top); y <= std::min(y2, clip.bottom); ++y) {
            // Counting from the corner and not from the start of the run keeps the dashes in
            // phase. Dashed, k values 0 and 1 take a, 2 and 3 take b, then it repeats.
            const int32_t k = y - corner.y;
            Put(x, y, (dashed ? (k >> 1) & 1 : k & 1) ? b : a);
        }
    }
    // Vertical runs down the whole clip at each x, row by row (the buffer's rows are what
    // lies together in memory).
    void ColumnsV(const std::vector<int32_t>& xs, uint32_t a, uint32_t b, bool dashed)
    {
        // Columns outside the clip are dropped once here, so the inner loop needs no test.
        std::vector<int32_t> in;
        for (int32_t x : xs)
            if (x >= clip.left && x <= clip.right)
                in.push_back(x);
        if (in.empty())
            return;
        for (int32_t y = clip.top; y <= clip.bottom; ++y) {
            const int32_t k = y - corner.y;
            const uint32_t px = (dashed ? (k >> 1) & 1 : k & 1) ? b : a;
            uint32_t* row = reinterpret_cast<uint32_t*>(dib.Row(y));
            for (int32_t x : in)
                row[x] = px;
        }
    }
    void RunH(int32_t y, int32_t x1, int32_t x2, uint32_t a, uint32_t b, bool dashed)
    {
        if (y < clip.top || y > clip.bottom)
            return;
        uint32_t* row = reinterpret_cast<uint32_t*>(dib.Row(y));
        int32_t x = std::max(x1, clip.left);
        const int32_t end = std::min(x2, clip.right);
        // The pattern repeats every four pixels: up to its start one by one, then whole
        // periods, which the compiler turns into wide stores.
        const uint32_t pattern[4] = {a, dashed ? a : b, dashed ? b : a, b};
        // With the corner at 20 and a run from 22, pixels 22 and 23 take pattern entries 2 and 3
        // singly, and blocks of four start at 24. The last loop writes the up to three pixels left
        // over.
        for (; x <= end && ((x - corner.x) & 3) != 0; ++x)
            row[x] = pattern[(x - corner.x) & 3];
        for (; x + 3 <= end; x += 4) {
            row[x] = pattern[0];
            row[x + 1] = pattern[1];
            row[x + 2] = pattern[2];
            row[x + 3] = pattern[3];
        }
        for (; x <= end; ++x)
            row[x] = pattern[(x - corner.x) & 3];
    }
};

}  // namespace

// dst is in buffer pixels and src in image pixels, and both describe the same area. Ordinary lines
// come first and emphasised ones over them, so a marked line replaces the plain one.
void YDBase::DrawGrid(const YRect& dst, const YRect& src)
{
    const double zx = GetXZoom();
    const double zy = GetYZoom();
    if (!(zx > 1.0 || zy > 1.0))
        return;
    YSize size;
    GetImageSize(size);
    const int32_t u = Unit();
    // A cell narrower than two pixels would be all grid.
    const bool columns = u * zx >= 2.0;
    const bool rows = u * zy >= 2.0;
    GridWriter w{viewBuffer_, YwRectIntersect(dst, YRect(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1)),
                 corner_};
    if (YwRectIsEmpty(w.clip))
        return;
    // The second pass: every line again beside itself, where a cell still keeps a pixel of
    // its own between the two.
    const int32_t twin = (optionFlags_ & kOptGridTwinBefore) ? -1 : 1;
    const int32_t twinX = (optionFlags_ & kOptGridTwinColumns) && u * zx >= 3.0 ? twin : 0;
    const int32_t twinY = (optionFlags_ & kOptGridTwinRows) && u * zy >= 3.0 ? twin : 0;
    auto runV = [&](int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b, bool dashed) {
        w.RunV(x, y1, y2, a, b, dashed);
        if (twinX)
            w.RunV(x + twinX, y1, y2, a, b, dashed);
    };
    auto runH = [&](int32_t y, int32_t x1, int32_t x2, uint32_t a, uint32_t b, bool dashed) {
        w.RunH(y, x1, x2, a, b, dashed);
        if (twinY)
            w.RunH(y + twinY, x1, x2, a, b, dashed);
    };
    const uint32_t white = PixelOf(kWhite);
    const uint32_t light = PixelOf(kLightGrey);
    // Rounded up to the first line at or after the left edge, while the last is rounded down. With
    // a unit of 4, columns 5 to 15 give k 2 and 3, the lines at 8 and 12.
    const int32_t firstColumn = (src.left + u - 1) / u;
    const int32_t lastColumn = src.right / u;
    const int32_t firstRow = (src.top + u - 1) / u;
    const int32_t lastRow = src.bottom / u;
    // Counted in image pixels: a unit of 4 shifts by 2, a unit of 1 by nothing.
    const int32_t half = u / 2;

    // The ordinary lines.
    if (columns && rulerMode_ != 2) {
        // Unstaggered columns run the full height, so their places are collected and drawn
        // together by ColumnsV.
        std::vector<int32_t> xs;
        for (int32_t k = firstColumn; k <= lastColumn; ++k) {
            xs.push_back(BufferX(k * u));
            if (twinX)
                xs.push_back(BufferX(k * u) + twinX);
        }
        w.ColumnsV(xs, white, light, false);
    } else if (columns) {
        // Rows staggered: each row's column edges shift by half a cell on odd rows.
        for (int32_t k = firstColumn; k <= lastColumn; ++k)
            for (int32_t r = std::max(0, firstRow - 1); r <= lastRow; ++r) {
                // With parity 0 the odd rows shift, with parity 1 the even ones. The row loop
                // starts one before firstRow because that row may reach into the area although its
                // upper line lies above it.
                const int32_t shift = (r & 1) != staggerParity_ ? half : 0;
                runV(BufferX(k * u + shift), BufferY(r * u), BufferY((r + 1) * u) - 1, white, light, false);
            }
    }
    if (rows) {
        for (int32_t k = firstRow; k <= lastRow; ++k) {
            const int32_t y = BufferY(k * u);
            if (rulerMode_ != 1) {
                runH(y, dst.left, dst.right, white, light, false);
                continue;
            }
            // As with staggered rows, the cell before the first column line may be partly inside,
            // so the walk begins one earlier but never below 0.
            for (int32_t c = std::max(0, firstColumn - 1); c <= lastColumn; ++c) {
                const int32_t shift = (c & 1) != staggerParity_ ? half : 0;
                runH(BufferY(k * u + shift), BufferX(c * u), BufferX((c + 1) * u) - 1, white, light, false);
            }
        }
    }

    // Over them: marked rows and columns, and every tenth line from the origin line.
    const int32_t originColumn = (gridOptions_ & kGridFromCentre) ? size.x / u / 2 : 0;
    const int32_t originRow = (gridOptions_ & kGridFromCentre) ? size.y / u / 2 : 0;
    const uint32_t green = PixelOf(kGreen);
    const uint32_t grey = PixelOf(kGrey);
    // A mark wins over a tenth line when a line is both. Lines before the origin have a negative
    // index, and the remainder test still holds for them: -10 % 10 is 0.
    auto emphasis = [&](bool marked, int32_t index, uint32_t* colour) {
        if ((gridOptions_ & kGridMarks) && marked) {
            *colour = green;
            return true;
        }
        if ((gridOptions_ & kGridTenths) && index % 10 == 0) {
            *colour = grey;
            return true;
        }
        return false;
    };
    uint32_t colour = 0;
    // Emphasised lines run straight across the area, so the axis whose lines are broken by
    // staggering gets none.
    if (columns && rulerMode_ != 2)
        for (int32_t k = firstColumn; k <= lastColumn; ++k)
            if (emphasis(IsColumnMarked(k), k - originColumn, &colour))
                runV(BufferX(k * u), dst.top, dst.bottom, white, colour, true);
    if (rows && rulerMode_ != 1)
        for (int32_t k = firstRow; k <= lastRow; ++k)
            if (emphasis(IsRowMarked(k), k - originRow, &colour))
                runH(BufferY(k * u), dst.left, dst.right, white, colour, true);
}

void YDBase::DrawCentreMark(const YRect& dst)
{
    YSize size;
    GetImageSize(size);
    const int32_t u = Unit();
    // Half a cell plus two pixels, so that the box surrounds the centre cell. At unit 1 and zoom
    // 16 this is 10; at zoom 8 it would be 6, below the limit of 8, and becomes 4.
    double hx = u * GetXZoom() * 0.5 + 2.0;
    double hy = u * GetYZoom() * 0.5 + 2.0;
    if (hx < 8.0)
        hx = 4.0;
    if (hy < 8.0)
        hy = 4.0;
    const int32_t cx = BufferX(size.x / 2);
    const int32_t cy = BufferY(size.y / 2);
    const int32_t l = cx - static_cast<int32_t>(hx), r = cx + static_cast<int32_t>(hx);
    const int32_t t = cy - static_cast<int32_t>(hy), b = cy + static_cast<int32_t>(hy);
    GridWriter w{viewBuffer_, YwRectIntersect(dst, YRect(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1)),
                 corner_};
    const uint32_t grey = PixelOf(kGrey);
    // The same colour is given twice, which makes the alternating pattern a solid line. Parts
    // outside the clip are left out by the writer.
    w.RunH(t, l, r, grey, grey, false);
    w.RunH(b, l, r, grey, grey, false);
    w.RunV(l, t, b, grey, grey, false);
    w.RunV(r, t, b, grey, grey, false);
}

void YDBase::Paint(YDC* dc)
{
    if (!dc || viewBuffer_.IsEmpty())
        return;
    SetICMMode(dc->GetHDC(), (optionFlags_ & kOptIcm) ? ICM_ON : ICM_OFF);
    YSize size;
    GetImageSize(size);
    // PaintRect deals with a missing image itself: it fills the buffer with the margin colour and
    // copies it.
    if (size.x < 1 || size.y < 1) {
        PaintRect(dc, YRect(), false);
        return;
    }
    // picture_ has to be current before the margins beside it are measured, and the marks must fit
    // the image before the grid reads them.
    Layout();
    SyncMarks();
    // Right of and below the picture, as far as the inner area reaches.
    const int32_t W = viewBuffer_.Width();
    const int32_t H = viewBuffer_.Height();
    const YRect right(picture_.right + 1, picture_.top, W - 1, H - 1);
    const YRect below(picture_.left, picture_.bottom + 1, picture_.right, H - 1);
    GdiFlush();
    // The margins must be filled before the picture. When the picture reaches the buffer's edge,
    // say column 99 of 100, the rectangle runs from 100 to 99; FillBuffer sorts it and colours
    // column 99, which PaintRect then covers.
    FillBuffer(right, marginColour_);
    FillBuffer(below, marginColour_);
    // Everything is composed in the buffer first and reaches the window in one copy.
    holdCopy_ = true;
    PaintRect(dc, GetVisibleRect(), false);
    if (GetCanvasFrameStyle() != 0) {
        YMemDC mem(*dc);
        if (mem.IsAttached()) {
            // DrawOverlay reports the ruler areas for partial copies; here they go unused because
            // the whole buffer is copied below.
            YRect leftRuler, topRuler, corner;
            mem.SelectObject(&viewBuffer_);
            DrawOverlay(&mem, &leftRuler, &topRuler, &corner);
        }
    }
    // Has to be off again before returning, or later calls of PaintRect would draw into the buffer
    // without showing anything.
    holdCopy_ = false;
    CopyBuffer(dc, YRect(0, 0, W - 1, H - 1));
}

// Repaints one rectangle, given in image pixels, through the buffer. With direct the image starts
// at the buffer's corner with no margin or scroll offset; otherwise the current layout applies.
// The copy to the window is left to Paint while holdCopy_ is set.
void YDBase::PaintRect(YDC* dc, const YRect& rect, bool direct)
{
    if (!dc || viewBuffer_.IsEmpty())
        return;
    YSize size;
    GetImageSize(size);
    YADIB* image = GetImage();
    const YRect whole(0, 0, viewBuffer_.Width() - 1, viewBuffer_.Height() - 1);
    if (!image || size.x < 1 || size.y < 1) {
        GdiFlush();
        FillBuffer(whole, marginColour_);
        CopyBuffer(dc, whole);
        return;
    }
    const double zx = GetXZoom();
    const double zy = GetYZoom();
    YRect r = rect;
    YRect clip = whole;
    if (direct) {
        // These values stay after the call, so anything that uses BufferX later needs Layout
        // first.
        origin_ = YPoint(0, 0);
        corner_ = YPoint(0, 0);
    } else {
        Layout();
        // With unequal zooms, or when the option asks for it, the whole visible part is repainted
        // instead of the rectangle.
        if (zx != zy || (optionFlags_ & kOptRepaintAll))
            r = GetVisibleRect();
        clip = YwRectIntersect(clip, picture_);
    }
    // A cell of margin all round: what a cell shows may reach into its neighbours.
    const int32_t u = Unit();
    r = YwRectSorted(r);
    // Edges go to cell origins and then out by one cell. With a unit of 4, columns 5 to 9 snap to
    // 4 and 8 and grow to 0 to 15, so that whole cells are redrawn. The left and upper edges stop
    // at the layout's origin.
    r = YRect(YwSnapDown(r.left, u), YwSnapDown(r.top, u), YwSnapDown(r.right, u), YwSnapDown(r.bottom, u));
    r.left = std::max(r.left - u, origin_.x);
    r.top = std::max(r.top - u, origin_.y);
    r.right += 2 * u - 1;
    r.bottom += 2 * u - 1;
    ClampToImage(r, 0);
    if (!direct)
        r = YwRectIntersect(r, GetVisibleRect());
    if (YwRectIsEmpty(r))
        return;
    // The right and lower ends come from the edge of the next pixel less one, so the full width of
    // the last pixel is covered. The clip then keeps rulers and margins out.
    const YRect dst =
        YwRectIntersect(YRect(BufferX(r.left), BufferY(r.top), BufferX(r.right + 1) - 1, BufferY(r.bottom + 1) - 1), clip);
    if (YwRectIsEmpty(dst))
        return;

    {
        // mem lives only within this block and is gone before the buffer is copied.
        YMemDC mem(*dc);
        if (!mem.IsAttached())
            return;
        GdiFlush();
        mem.SelectObject(&viewBuffer_);
        // Covers dst: the image, or the background colour where none is drawn.
        DrawBackground(&mem, dst, r);
        // The order decides what covers what: layers and content, the floating area, the grid, the
        // shapes, the selection frame and finally DrawTop. Moving a step changes what stays
        // visible.
        if (viewFlags_ & kViewImage) {
            DrawLayers(&mem, dst, r);
            DrawContent(&mem, dst, r);
            if (mode_ == kModeSelect && selState_ >= 2 && (viewFlags_ & kViewFloating) && holder_) {
                const YRect sel = SelectionCells();
                YSize fs;
                // The floating area is handed over whole at the selection's place, and BlitImage
                // clips it.
                holder_->floatingImage.GetSize(fs);
                BlitImage(&mem, holder_->floatingImage, YRect(sel.left, sel.top, sel.right, sel.bottom),
                          YRect(0, 0, fs.x - 1, fs.y - 1));
            }
        }
        // DrawGrid writes pixels directly, so GDI output still batched has to land first, or it
        // could appear over the grid.
        GdiFlush();
        if ((viewFlags_ & kViewGrid) && (zx > 1.0 || zy > 1.0))
            DrawGrid(dst, r);
        if (optionFlags_ & kOptCentreMark)
            DrawCentreMark(dst);
        DrawShapes(&mem, dst, r);
        const int32_t display = GetSelectionDisplay();
        // Display 2 shows the frame in any case, display 1 only when the band option is on.
        if (display == 2 || (display == 1 && (optionFlags_ & kOptShowBand))) {
            GdiFlush();
            const YRect sel = SelectionCells();
            // An inactive window's grey goes before the green state; the remaining 0 is black.
            const COLORREF first = IsGreyed() ? kLightGrey : (stateFlags_ & kStateGreenSelection) ? kGreen : 0;
            YwDrawSelectionFrame(viewBuffer_, BufferX(sel.left), BufferY(sel.top), BufferX(sel.right + 1) - 1,
                                 BufferY(sel.bottom + 1) - 1, first, kWhite);
        }
        DrawTop(&mem, dst, r);
    }
    if (!holdCopy_)
        CopyBuffer(dc, dst);
}

bool YDBase::IsGreyed() const
{
    const HWND hwnd = GetHandle();
    // GetActiveWindow knows only windows of the calling thread's queue, so the canvas is greyed
    // too while another application is in front.
    return !IsEnabled() || GetActiveWindow() != GetAncestor(hwnd, GA_ROOT);
}

YRect YDBase::SelectionCells() const
{
    const YRect s = YwRectSorted(selection_);
    // The selection holds the first pixels of cells, so right and bottom grow by the rest of a
    // cell: with a unit of 4, 8 to 12 becomes 8 to 15. A unit below 1 counts as 1.
    const int32_t u = GetUnitSize() < 1 ? 1 : GetUnitSize();
    return YRect(s.left, s.top, s.right + u - 1, s.bottom + u - 1);
}

// ---- Status strip and rulers ----

void YDBase::RedrawStatus()
{
    if (!GetHandle() || viewBuffer_.IsEmpty() || GetCanvasFrameStyle() == 0)
        return;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return;
    // The rulers place their ticks with BufferX and BufferY, and a scroll since the last paint
    // would put them wrong.
    Layout();
    YRect leftRuler, topRuler, corner;
    {
        YMemDC mem(dc);
        if (!mem.IsAttached())
            return;
        mem.SelectObject(&viewBuffer_);
        DrawOverlay(&mem, &leftRuler, &topRuler, &corner);
    }
    // Only the redrawn parts are copied, so a moving pointer does not cost a copy of the whole
    // picture.
    if (GetCanvasFrameStyle() == 2) {
        CopyBuffer(&dc, corner);
        CopyBuffer(&dc, topRuler);
        CopyBuffer(&dc, leftRuler);
    }
    CopyBuffer(&dc, YRect(0, 0, viewBuffer_.Width() - 1, stripHeight_ - 1));
}

void YDBase::DrawOverlay(YDC* dc, YRect* leftRuler, YRect* topRuler, YRect* corner)
{
    *leftRuler = *topRuler = *corner = YRect(0, 0, -1, -1);
    // The three rectangles were emptied first; a caller gets something to copy only with style 2,
    // and CopyBuffer skips an empty one.
    const int32_t style = GetCanvasFrameStyle();
    if (style == 0 || viewBuffer_.IsEmpty())
        return;
    const int32_t W = viewBuffer_.Width();
    const int32_t H = viewBuffer_.Height();
    if (style == 2) {
        *corner = YRect(0, stripHeight_, leftMargin_ - 1, topMargin_ - 1);
        *topRuler = YRect(leftMargin_, stripHeight_, W - 1, topMargin_ - 1);
        *leftRuler = YRect(0, topMargin_, leftMargin_ - 1, H - 1);
        DrawRulers(dc, *leftRuler, *topRuler);
    }
    YBrush white(kWhite);
    dc->FillRect(YRect(0, 0, W - 1, stripHeight_ - 1), white);
    // A local pen: it must be out of the DC before it is destroyed at the end of the method, hence
    // the restore there.
    YPen blue(RGB(0, 0, 255), 1);
    dc->SelectObject(&blue);
    dc->DrawLine(0, stripHeight_ - 1, W, stripHeight_ - 1);
    YStr text;
    UpdateStatus(text);
    YTextStyle textStyle(dc);
    dc->SetTextColor(0);
    YwDrawRichText(*dc, 4, stripHeight_ - 6, YStrRange(text), textStyle, true);
    // The buffer stays selected: only what was drawn with goes back.
    dc->RestoreObject(kYwGdiPen);
}

void YDBase::DrawRulers(YDC* dc, const YRect& leftRuler, const YRect& topRuler)
{
    YBrush fill(SchemeColor(kRulerColourIndex));
    // The square where the rulers meet belongs to neither rectangle and is filled separately.
    dc->FillRect(YRect(0, stripHeight_, leftMargin_ - 1, topMargin_ - 1), fill);
    dc->FillRect(topRuler, fill);
    dc->FillRect(leftRuler, fill);
    YSize size;
    GetImageSize(size);
    // Without an image the rulers stay blank, and the cell arithmetic below is not reached.
    if (size.x < 1 || size.y < 1)
        return;
    const int32_t u = Unit();
    const YRect v = GetVisibleRect();
    YPen black(0, 1), red(RGB(255, 0, 0), 1), green(kGreen, 1);
    // Made once: creating a font on every paint costs more than drawing the rulers.
    if (!rulerFont_)
        rulerFont_.reset(new (std::nothrow) YFont(YStr("Arial"), 9, ANSI_CHARSET));
    // If the font could not be made, the labels are drawn with whatever font the DC has.
    if (rulerFont_)
        dc->SelectObject(rulerFont_.get());
    dc->SetTextColor(IsGreyed() ? kGrey : 0);
    int32_t step = rulerStep_ < 1 ? 1 : rulerStep_;
    // Below zoom 9 a label for every few cells would not fit, so a smaller step is raised to 10.
    if (GetXZoom() < 9.0 && step < 10)
        step = 10;
    // One walk for both rulers: along x for the top one, along y for the left one.
    for (int axis = 0; axis < 2; ++axis) {
        const bool top = axis == 0;
        // first, last and k count cells, not pixels. lowEdge is where the picture begins along the
        // ruler; outer and inner are the ruler's far side and the side touching the picture.
        const int32_t first = (top ? v.left : v.top) / u;
        const int32_t last = (top ? v.right : v.bottom) / u;
        const int32_t units = (top ? size.x : size.y) / u;
        const int32_t lowEdge = top ? leftMargin_ : topMargin_;
        const int32_t outer = top ? stripHeight_ : 0;
        const int32_t inner = top ? topMargin_ - 1 : leftMargin_ - 1;
        // The lowest value lets the first label through without a special case.
        int32_t labelEnd = INT32_MIN;
        // A marked row or column is framed on its ruler, so that a press there shows.
        if (gridOptions_ & kGridMarks) {
            dc->SelectObject(&green);
            for (int32_t k = first; k <= last; ++k) {
                if (!(top ? IsColumnMarked(k) : IsRowMarked(k)))
                    continue;
                // A cell scrolled partly out begins before the picture, so its frame is cut at
                // lowEdge. When nothing of it is left, b is less than a.
                const int32_t a = std::max(lowEdge, top ? BufferX(k * u) : BufferY(k * u));
                const int32_t b = (top ? BufferX((k + 1) * u) : BufferY((k + 1) * u)) - 1;
                if (b < a)
                    continue;
                if (top)
                    dc->DrawRectOutline(a, outer + 1, b, inner - 1);
                else
                    dc->DrawRectOutline(outer + 1, a, inner - 1, b);
            }
        }
        dc->SelectObject(&black);
        for (int32_t k = first; k <= last; ++k) {
            const int32_t p = top ? BufferX(k * u) : BufferY(k * u);
            if (p < lowEdge)
                continue;
            if (k % 5 == 0) {
                // Every tenth line gets a long tick from near the outer side, the fifths between
                // them a short one. Ticks stand at the line where cell k begins.
                const int32_t from = k % 10 == 0 ? outer + 4 : inner - 4;
                if (top)
                    dc->DrawLine(p, from, p, inner + 1);
                else
                    dc->DrawLine(from, p, inner + 1, p);
            }
            // Labels count cells from 1. With a step of 10 and 25 cells, the labels are 1, 10, 20
            // and 25, as far as they are visible and do not collide.
            const int32_t n = k + 1;
            if (k == 0 || n % step == 0 || k == units - 1) {
                char label[16];
                std::snprintf(label, sizeof label, "%d", n);
                const YStr text(label);
                const YSize extent = dc->GetStrExtent(text);
                // Labels that would run into the one before are left out.
                const int32_t at = p + 2;
                if (top && at > labelEnd) {
                    dc->TextOutStr(at, outer + 10, text);
                    // Along the top the space taken is the text's width; down the left side a
                    // fixed 10 pixels per label is used instead.
                    labelEnd = at + extent.x + 2;
                } else if (!top && p > labelEnd) {
                    dc->TextOutStr(1, p + 9, text);
                    labelEnd = p + 10;
                }
            }
        }
        // The pointer's place.
        dc->SelectObject(&red);
        // lastPos_ is compared and drawn without conversion, so it is in the same coordinates as
        // the buffer. Over the strip or the other ruler it lies before lowEdge and no line is
        // drawn.
        const int32_t pointer = top ? lastPos_.x : lastPos_.y;
        if (pointer >= lowEdge) {
            if (top)
                dc->DrawLine(pointer, outer, pointer, inner + 1);
            else
                dc->DrawLine(0, pointer, inner + 1, pointer);
        }
        if (stateFlags_ & kStateCentreArrows) {
            dc->SelectObject(&green);
            // The same middle as in DrawCentreMark, so the arrows point at that box. They are left
            // out when the middle is scrolled off before the picture's edge.
            const int32_t c = top ? BufferX(size.x / 2) : BufferY(size.y / 2);
            if (c >= lowEdge) {
                if (top)
                    dc->DrawArrow(c - 3, inner - 3, c + 3, inner, kYwArrowDown);
                else
                    dc->DrawArrow(inner - 3, c - 3, inner, c + 3, kYwArrowRight);
            }
        }
    }
    // The three pens are destroyed on return and may not stay selected; the font is put back so
    // that later text does not inherit it.
    dc->RestoreObject(kYwGdiPen);
    dc->RestoreObject(kYwGdiFont);
}
