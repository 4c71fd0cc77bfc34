// The page image of the print preview: how large a page is shown at a magnification, and
// the drawing of one page of a print job into an image through the same body call that
// prints it, with the page mapped onto the image less a 10-pixel margin all round.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "gdi/ydib.h"
#include "win/yprintjob.h"

// 4 pixels a millimetre at 100 %.
constexpr int32_t kYwPreviewPixelsPerCm = 40;
// The margin around the paper in the page image.
constexpr int32_t kYwPreviewMargin = 10;
// A page image is never larger than this: a driver's custom paper at 200 % must not ask for
// gigabytes.
constexpr int64_t kYwMaxPreviewPixels = int64_t(24) << 20;

// The image size of a page of w x h (0.01 mm) at a magnification in percent: 40 x (w / 10) /
// 100 x magnification / 100 each way, at least 1, scaled down as a whole to the bound.
YSize YwPreviewImageSize(int32_t pageWidth, int32_t pageHeight, int32_t magnification);

// Fills the image with fill and, when the job is ready, begins the job and has its body draw
// the job's page on a white paper with a raised edge, the page's (0, 0) .. (w, h) in 0.01 mm
// mapped onto the image less the margin. The job's target DC is the image's DC only while
// this runs. False when the image has no pixels or the job is not ready.
bool YwDrawPreviewPage(YPrintJob* job, YDIB* image, COLORREF fill);
