// YADIB: the canvas's image, up to three YDIB planes of one size chosen by a bit mask. Plane
// 0 is the colour picture; planes 1 and 2 carry per-pixel values the views give a meaning
// to (the chart keeps its mark index and partial-stitch kind there).
//
// Operations between two images act on the planes both have; every pixel operation stays
// inside each plane it touches, whatever sizes the planes have.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"

class YDIB;

class YADIB {
public:
    static constexpr uint32_t kPlane0 = 0x1, kPlane1 = 0x2, kPlane2 = 0x4, kAllPlanes = 0x7;
    static constexpr int kPlaneCount = 3;

    // The flag is handed to every plane this image makes: non-zero a DIB section, 0 a plain DIB.
    explicit YADIB(uint32_t sectionFlag = 1);
    ~YADIB();
    YADIB(const YADIB&) = delete;
    YADIB& operator=(const YADIB&) = delete;

    void FreePlanes();
    void SetSectionFlag(uint32_t flag) { sectionFlag_ = flag; }
    uint32_t GetSectionFlag() const { return sectionFlag_; }
    // Frees the planes and makes an empty plane for each bit of the mask, plane 0 always.
    // False (no planes) when one cannot be made.
    bool SetPlanes(uint32_t mask);
    // With remake the planes are those of the non-zero depths, and plane 0 starts white, the
    // others 0. Every plane with a non-zero depth is created at the size; all or nothing.
    bool Create(int32_t width, int32_t height, int32_t depth0, int32_t depth1, int32_t depth2, bool remake);
    void GetSize(YSize& size) const;
    // Takes a copy of each plane both images have; the mask stays the planes this one has.
    void CopyFrom(const YADIB& other);
    void Fill(uint32_t value0, uint32_t value1, uint32_t value2);
    // Each plane both have: the other's plane copied whole to (0, 0).
    void DrawAllFrom(const YADIB& other);
    // The source's planes, each a copy of the rectangle of the source's plane.
    bool AssignRect(const YADIB& source, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void CopyRectFrom(int32_t x, int32_t y, const YADIB& source, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
    // Plane 0 takes the colour where plane 1 is 0 (whereZero) or is not 0.
    void FillByPlane1(uint32_t colour, bool whereZero);
    // Draws the image plane through the 1-bit mask plane: the mask with SRCAND, then the image
    // with SRCPAINT, each stretched from the source rectangle to the destination. False when
    // either plane has no pixels.
    bool DrawMasked(HDC dc, const YRect& destination, int imagePlane, int maskPlane, const YRect& source) const;

    // Copies the source pixels whose mask value is 0 to the target, over the rectangle's
    // width and height from (sx0, sy0) to (x0, y0).
    static void CopyUnmasked(YDIB& target, int32_t x0, int32_t y0, const YDIB& source, const YDIB& mask,
                             int32_t sx0, int32_t sy0, const YRect& rect);
    // Pixels whose mask value is 1 become 0, or the value.
    static void ClearMasked(YDIB& plane, const YDIB& mask);
    static void SetMasked(YDIB& plane, const YDIB& mask, uint32_t value);
    // Mask 1 where the plane's value is the key, 0 elsewhere; the plane and the mask are the
    // floating area lifted from the selection rectangle of the image. With staggered rows
    // (ruler mode 1) or columns (2), the half cells that the shifted rows or columns leave
    // outside the selection are marked too: the first pixel of every shifted row (column),
    // a row being shifted when its index in the image plus the stagger parity is odd.
    void BuildMask(YDIB& mask, int plane, uint32_t key, int rulerMode, int parity, const YRect& selection,
                   bool staggered) const;

    uint32_t GetMask() const { return mask_; }
    YDIB* Plane(int i) const { return i >= 0 && i < kPlaneCount ? planes_[i] : nullptr; }
    bool HasPlane(int i) const { return Plane(i) != nullptr; }

    // Exchanges the planes (and the section flags) with another image: a picture read
    // elsewhere is taken over without a copy.
    void Swap(YADIB& other);

private:
    void UpdateMask();

    uint32_t mask_ = 0;
    YDIB* planes_[kPlaneCount] = {};  // owned
    uint32_t sectionFlag_ = 1;
};
