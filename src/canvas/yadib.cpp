/*
 * Manages an image made of up to three owned bitmaps, with mask_ recording which of them exist.
 * SetPlanes decides the set and Create gives the planes their pixels; the copying and filling
 * methods then walk the planes and skip those that are missing. BuildMask writes 1 where a plane
 * matches a key, and such masks steer the masked operations: CopyUnmasked acts on the zeros,
 * ClearMasked and SetMasked on the ones.
 */
#include "canvas/yadib.h"

#include <algorithm>
#include <new>
#include <utility>

#include "gdi/ydib.h"
#include "gdi/ygdihandle.h"

YADIB::YADIB(uint32_t sectionFlag) : sectionFlag_(sectionFlag) {}

YADIB::~YADIB() { FreePlanes(); }

void YADIB::FreePlanes()
{
    for (YDIB*& p : planes_) {
        delete p;
        p = nullptr;
    }
}

void YADIB::UpdateMask()
{
    mask_ = 0;
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i])
            mask_ |= 1u << i;
}

bool YADIB::SetPlanes(uint32_t mask)
{
    FreePlanes();
    // Plane 0 is always included and unknown bits are dropped. The new planes get no size here;
    // that is left to Create or AssignRect.
    mask_ = (mask & kAllPlanes) | kPlane0;
    for (int i = 0; i < kPlaneCount; ++i) {
        if (!(mask_ & (1u << i)))
            continue;
        planes_[i] = new (std::nothrow) YDIB(sectionFlag_ != 0, true);
        if (!planes_[i]) {
            // All planes or none: FreePlanes does not touch mask_, so it is cleared separately to
            // keep the two in step.
            FreePlanes();
            mask_ = 0;
            return false;
        }
    }
    return true;
}

bool YADIB::Create(int32_t width, int32_t height, int32_t depth0, int32_t depth1, int32_t depth2, bool remake)
{
    const int32_t depths[kPlaneCount] = {depth0, depth1, depth2};
    // With remake the nonzero depths choose the planes. Without it the present set stays: a depth
    // for an absent plane is ignored, and a depth of 0 leaves its plane as it was.
    if (remake &&
        !SetPlanes((depth0 ? kPlane0 : 0) | (depth1 ? kPlane1 : 0) | (depth2 ? kPlane2 : 0)))
        return false;
    for (int i = 0; i < kPlaneCount; ++i) {
        if (!planes_[i] || depths[i] == 0)
            continue;
        if (!planes_[i]->Create(width, height, depths[i])) {
            FreePlanes();
            mask_ = 0;
            return false;
        }
        if (remake)
            planes_[i]->Fill(i == 0 ? 0xFFFFFF : 0);
    }
    return true;
}

void YADIB::GetSize(YSize& size) const
{
    // Plane 0 speaks for the whole image; without it the size is 0 by 0.
    size = planes_[0] ? YSize(planes_[0]->Width(), planes_[0]->Height()) : YSize(0, 0);
}

void YADIB::CopyFrom(const YADIB& other)
{
    if (&other == this)
        return;
    // A plane that only one of the two images has is neither added nor removed.
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i] && other.planes_[i])
            planes_[i]->Assign(*other.planes_[i]);
    sectionFlag_ = other.sectionFlag_;
    // The mask names the planes this image has, not the other's: a bit without its plane
    // would send the plane operations to a missing image.
    UpdateMask();
}

void YADIB::Fill(uint32_t value0, uint32_t value1, uint32_t value2)
{
    const uint32_t values[kPlaneCount] = {value0, value1, value2};
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i])
            planes_[i]->Fill(values[i]);
}

void YADIB::DrawAllFrom(const YADIB& other)
{
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i] && other.planes_[i] && planes_[i] != other.planes_[i])
            planes_[i]->CopyAllFrom(*other.planes_[i], 0, 0);
}

bool YADIB::AssignRect(const YADIB& source, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Copying from itself must be refused, because SetPlanes frees this image's planes before the
    // source would be read.
    if (&source == this || !SetPlanes(source.mask_))
        return false;
    // The call stands before "&& ok", so a plane that fails does not keep the later ones from
    // being copied.
    bool ok = true;
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i] && source.planes_[i])
            ok = planes_[i]->AssignRect(*source.planes_[i], YRect(left, top, right, bottom)) && ok;
    return ok;
}

void YADIB::CopyRectFrom(int32_t x, int32_t y, const YADIB& source, int32_t left, int32_t top, int32_t right,
                         int32_t bottom)
{
    for (int i = 0; i < kPlaneCount; ++i)
        if (planes_[i] && source.planes_[i])
            planes_[i]->CopyRectFrom(x, y, *source.planes_[i], left, top, right, bottom);
}

void YADIB::FillByPlane1(uint32_t colour, bool whereZero)
{
    YDIB* image = planes_[0];
    const YDIB* values = planes_[1];
    if (!image || !values)
        return;
    const int32_t w = std::min(image->Width(), values->Width());
    const int32_t h = std::min(image->Height(), values->Height());
    // With whereZero the colour goes where plane 1 holds 0, otherwise where it holds anything
    // else.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((values->GetPixelValue(x, y) == 0) == whereZero)
                image->SetPixelValue(x, y, colour);
}

bool YADIB::DrawMasked(HDC dc, const YRect& destination, int imagePlane, int maskPlane, const YRect& source) const
{
    const YDIB* image = Plane(imagePlane);
    const YDIB* mask = Plane(maskPlane);
    if (!dc || !image || !mask || !image->Section() || !mask->Section() || !image->Pixels() || !mask->Pixels())
        return false;
    const YScopedCreatedDC maskDC(CreateCompatibleDC(dc));
    const YScopedCreatedDC imageDC(CreateCompatibleDC(dc));
    if (!maskDC.Get() || !imageDC.Get())
        return false;
    // Declared after the DCs, so these objects are destroyed first, while the DCs still exist.
    const YScopedSelect maskSel(maskDC.Get(), mask->Section());
    const YScopedSelect imageSel(imageDC.Get(), image->Section());
    // Both rectangles include their right and bottom edges: left 10 and right 19 make a width of
    // 10.
    const int dw = destination.right - destination.left + 1, dh = destination.bottom - destination.top + 1;
    const int sw = source.right - source.left + 1, sh = source.bottom - source.top + 1;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // The AND keeps the destination where mask bits are 1 and clears it where they are 0; the OR
    // then adds the image. The image must therefore be 0 wherever the destination is to show
    // through unchanged. If the second step fails, the first has already altered the destination.
    const bool ok =
        StretchBlt(dc, destination.left, destination.top, dw, dh, maskDC.Get(), source.left, source.top, sw, sh,
                   SRCAND) &&
        StretchBlt(dc, destination.left, destination.top, dw, dh, imageDC.Get(), source.left, source.top, sw, sh,
                   SRCPAINT);
    SetStretchBltMode(dc, oldMode);
    return ok;
}

void YADIB::CopyUnmasked(YDIB& target, int32_t x0, int32_t y0, const YDIB& source, const YDIB& mask,
                         int32_t sx0, int32_t sy0, const YRect& rect)
{
    // The rectangle gives only the size; its left and top are not added to either starting point.
    // 64-bit sums keep extreme coordinates from overflowing.
    const int64_t w = int64_t(rect.right) - rect.left + 1, h = int64_t(rect.bottom) - rect.top + 1;
    for (int64_t j = 0; j < h; ++j) {
        const int64_t sy = sy0 + j, ty = y0 + j;
        if (sy < 0 || sy >= source.Height() || sy >= mask.Height() || ty < 0 || ty >= target.Height())
            continue;
        for (int64_t i = 0; i < w; ++i) {
            const int64_t sx = sx0 + i, tx = x0 + i;
            // Pixels outside are skipped without shifting the rest: with x0 = -3 the first three
            // columns are dropped, and source column sx0 + 3 lands in target column 0. The mask is
            // read at the source's coordinates, not the target's.
            if (sx < 0 || sx >= source.Width() || sx >= mask.Width() || tx < 0 || tx >= target.Width())
                continue;
            const auto x = static_cast<int32_t>(sx), y = static_cast<int32_t>(sy);
            if (mask.GetPixelValue(x, y) == 0)
                target.SetPixelValue(static_cast<int32_t>(tx), static_cast<int32_t>(ty), source.GetPixelValue(x, y));
        }
    }
}

namespace {

void SetWhereMask(YDIB& plane, const YDIB& mask, uint32_t value)
{
    const int32_t w = std::min(plane.Width(), mask.Width());
    const int32_t h = std::min(plane.Height(), mask.Height());
    // Only the value 1 counts as masked; any other value leaves the pixel alone.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (mask.GetPixelValue(x, y) == 1)
                plane.SetPixelValue(x, y, value);
}

}  // namespace

void YADIB::ClearMasked(YDIB& plane, const YDIB& mask) { SetWhereMask(plane, mask, 0); }

void YADIB::SetMasked(YDIB& plane, const YDIB& mask, uint32_t value) { SetWhereMask(plane, mask, value); }

void YADIB::BuildMask(YDIB& mask, int plane, uint32_t key, int rulerMode, int parity, const YRect& selection,
                      bool staggered) const
{
    const YDIB* source = Plane(plane);
    if (!source)
        return;
    const int32_t w = std::min(source->Width(), mask.Width());
    const int32_t h = std::min(source->Height(), mask.Height());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mask.SetPixelValue(x, y, source->GetPixelValue(x, y) == key ? 1 : 0);
    if (!staggered || (rulerMode != 1 && rulerMode != 2))
        return;
    // The mask is the area's: its first row (column) is the selection's, and whether a row
    // (column) is shifted follows its place in the image.
    const bool rows = rulerMode == 1;
    const int64_t from = rows ? selection.top : selection.left;
    const int64_t to = rows ? selection.bottom : selection.right;
    // Limited to the rows or columns that the mask and the source plane share.
    const int64_t count = std::min<int64_t>(to - from + 1, rows ? h : w);
    for (int64_t j = 0; j < count; ++j) {
        // Marks the first cell of each odd row or column, counted in the image: with selection.top
        // 3 and parity 0, mask row 0 is image row 3 and is marked, while row 1 is image row 4 and
        // is not. Parity 1 reverses the choice.
        if (((from + j + parity) & 1) == 0)
            continue;
        const auto at = static_cast<int32_t>(j);
        if (rows)
            mask.SetPixelValue(0, at, 1);
        else
            mask.SetPixelValue(at, 0, 1);
    }
}

void YADIB::Swap(YADIB& other)
{
    // Only pointers change hands, so no pixels are copied and nothing can fail. The mask and the
    // section flag go along, since they describe the planes.
    for (int i = 0; i < kPlaneCount; ++i)
        std::swap(planes_[i], other.planes_[i]);
    std::swap(mask_, other.mask_);
    std::swap(sectionFlag_, other.sectionFlag_);
}
