// The chart view's stitch cells: the canvas calls DrawContent once a paint, after the
// picture and before the lines, with the buffer rectangle it repaints.
#include "viewer/ystitch.h"

#include "viewer/ystitchdraw.h"

void YStitch::DrawContent(YDC* dc, const YRect& dst, const YRect& src)
{
    YADIB* image = GetImage();
    YDIB& buffer = GetViewBuffer();
    if (!dc || !image || buffer.IsEmpty())
        return;
    YStitchDrawView view;
    view.image = image;
    view.unit = GetUnitSize() < 1 ? 1 : GetUnitSize();
    GetZoom(&view.zoomX, &view.zoomY, false);
    view.origin = GetPaintOrigin();
    view.corner = GetPaintCorner();
    view.background = GetBackgroundColour();
    view.rulerMode = GetRulerMode();
    view.parity = GetStaggerParity();
    view.marks = (displayFlags & kShowMarks) != 0;
    view.real = (displayFlags & kRealView) != 0;
    view.beads = (displayFlags & kRealBeads) != 0;
    view.level = realViewLevel;
    view.clothKind = info.fb2.clothKind;
    view.texture = &texture;
    view.table = &markTable;
    view.marksCache = &marksCache_;
    YwDrawStitchCells(*dc, buffer, view, dst, src);
}
