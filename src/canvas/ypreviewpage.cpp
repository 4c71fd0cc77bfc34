#include "canvas/ypreviewpage.h"

#include <algorithm>
#include <cmath>

#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"

YSize YwPreviewImageSize(int32_t pageWidth, int32_t pageHeight, int32_t magnification)
{
    int64_t w = int64_t(kYwPreviewPixelsPerCm) * (pageWidth / 10) / 100 * magnification / 100;
    int64_t h = int64_t(kYwPreviewPixelsPerCm) * (pageHeight / 10) / 100 * magnification / 100;
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    if (w * h > kYwMaxPreviewPixels || w > kYwMaxImageSide || h > kYwMaxImageSide) {
        double scale = std::sqrt(static_cast<double>(kYwMaxPreviewPixels) / static_cast<double>(w * h));
        const int64_t side = w > h ? w : h;
        if (static_cast<double>(side) * scale > kYwMaxImageSide)
            scale = static_cast<double>(kYwMaxImageSide) / static_cast<double>(side);
        w = static_cast<int64_t>(static_cast<double>(w) * scale);
        h = static_cast<int64_t>(static_cast<double>(h) * scale);
        w = w < 1 ? 1 : w;
        h = h < 1 ? 1 : h;
    }
    return YSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
}

bool YwDrawPreviewPage(YPrintJob* job, YDIB* image, COLORREF fill)
{
    if (!image || image->IsEmpty() || !image->Section())
        return false;
    YMemDC dc(YDCWindow(nullptr));
    if (!dc.IsAttached())
        return false;
    HGDIOBJ previous = dc.SelectHandle(image->Section());
    const int32_t iw = image->Width();
    const int32_t ih = image->Height();
    {
        YBrush background(fill);
        dc.FillRect(YRect(0, 0, iw - 1, ih - 1), background);
    }
    bool drawn = false;
    if (job && job->IsReady()) {
        const YRect page = job->printer->GetPageRect();
        const int32_t w = page.GetWidth() > 1 ? page.GetWidth() : 2;
        const int32_t h = page.GetHeight() > 1 ? page.GetHeight() : 2;
        // The body draws as on paper: 0.01 mm, y downwards from the top-left corner.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(w / 2, -h / 2);
        dc.SetWindowOrg(-w / 2, h / 2);
        dc.SetViewportExt((iw - 2 * kYwPreviewMargin) / 2, (ih - 2 * kYwPreviewMargin) / 2);
        dc.SetViewportOrg(kYwPreviewMargin, kYwPreviewMargin);
        // Its pixels stand for the paper at this scale: a point size in a text is the
        // point on the paper, drawn small.
        const int32_t viewportY = std::max(1, (ih - 2 * kYwPreviewMargin) / 2);
        dc.SetDeviceResolution(2540.0 * viewportY / std::max(1, h / 2));
        dc.SetOrigin(w / 2, h / 2);
        // A picture shrunk for the screen is averaged, so that the page looks as bright as
        // the paper does: the default stretch keeps the darker of the pixels it merges.
        SetStretchBltMode(dc.GetHDC(), HALFTONE);
        SetBrushOrgEx(dc.GetHDC(), 0, 0, nullptr);
        job->targetDC = &dc;
        job->Begin();
        {
            YBrush paper(RGB(255, 255, 255));
            dc.FillRect(YRect(0, 0, w - 1, h - 1), paper);
            YPen light(RGB(255, 255, 255), 1);
            YPen dark(RGB(0, 0, 0), 1);
            YPen shadow(RGB(0x40, 0x40, 0x40), 1);
            YPen face(RGB(0xC0, 0xC0, 0xC0), 1);
            dc.Draw3DBox(0, 0, w - 1, h - 1, true, light, dark, shadow, face);
            dc.RestoreObjects();
        }
        drawn = job->ShowPage(&dc);
        dc.RestoreObjects();
        job->targetDC = nullptr;
    }
    dc.SelectHandle(previous);
    return drawn;
}
