/*
 * Fills a palette grid in two stages, first the colours from a picture and then the cell texts,
 * each unpacked from the data file into the same temporary file. The stages run in order and the
 * first failure stops the rest, so texts are not tried without a picture. The failure is kept as a
 * code and turned into a message after the temporary file's scope has ended. What an earlier stage
 * put into the grid is not undone by a later one.
 */
#include "viewer/ypalettegrid.h"

#include "base/ydocpack.h"
#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/ytempfile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "canvas/yadib.h"
#include "canvas/ypalwin.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "viewer/ybrandpalettemap.h"
#include "viewer/ydatapack.h"
#include "widgets/ydlgbase.h"
#include "widgets/ymsgbox.h"

namespace {

// Failures of the grid load, by what the user is told.
enum LoadFailure { kNone = 0, kNoTempFile = 1, kNotExtracted = 3, kNotAPalette = 4, kNoTexts = 5, kTextsUnread = 6 };

YStr LoadingTitle() { return YwUIText(L"Loading Palette", L"\u30D1\u30EC\u30C3\u30C8\u306E\u8AAD\u8FBC"); }

// The palette picture into the grid's colour plane, with a fresh state plane of its size.
// A picture that cannot be read leaves the grid as it was.
bool LoadPicture(YPalWin* grid, const YStr& path)
{
    YDIB picture;
    int32_t status = 0;
    if (!YwReadPNGFile(picture, path, status, YwPaletteCap()) || picture.IsEmpty())
        return false;
    const int32_t width = picture.Width();
    // The product of the two is taken in 64 bits below: 65536 by 65536 is over four thousand
    // million, which would overflow 32 bits before it met the limit.
    const int32_t height = picture.Height();
    // One cell a pixel: a picture larger than any palette is not one.
    if (width < 1 || height < 1 || static_cast<int64_t>(width) * height > YPalWin::kMaxCells)
        return false;
    // Not tested for null here: the caller has checked the grid's image before it loads anything.
    YADIB* image = grid->GetImage();
    if (!image->Create(width, height, 24, 8, 0, true))
        return false;
    YDIB* colours = image->Plane(0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            colours->SetPixel(x, y, picture.GetPixel(x, y));
    return true;
}

}  // namespace

bool YwLoadPaletteTexts(YWin0* owner, YPalWin* grid, const YStr& path)
{
    YStr text;
    if (!YwJoinPaletteTexts(path, text)) {
        YwMessageBox(owner, kYwBoxMaroon,
            YwUIText(L"Failed to lload palette file.",
                L"\u30D1\u30EC\u30C3\u30C8\u30D5\u30A1\u30A4\u30EB\u306E\u8AAD\u307F\u8FBC\u307F\u306B\u5931\u6557"
                L"\u3057\u307E\u3057\u305F\u3002"),
            LoadingTitle());
        return false;
    }
    // Reached only with the whole file joined, so a failed read leaves the grid's earlier texts
    // alone.
    grid->SetCellTexts(text);
    return true;
}

bool YwLoadDmcPaletteGrid(YPalWin* grid, YWin0* owner, const YStr& dataFile)
{
    // A grid that cannot take colours answers false without a message, before a temporary file is
    // made.
    if (!grid || !grid->GetImage() || !grid->GetImage()->HasPlane(0))
        return false;
    LoadFailure failure = kNone;
    {
        // The inner block ends this object's life before the switch, so no message box waits for
        // the user while the file still exists.
        YTempFileName temp;
        if (!temp.Create()) {
            failure = kNoTempFile;
        } else if (!YwExtractDataBlock(dataFile, "C11B", temp.Name())) {
            failure = kNotExtracted;
        } else {
            grid->BeginLoad();
            grid->SetCellSize(52, 15);
            grid->SetFontHeight(10);
            grid->SetFillInset(13);
            if (!LoadPicture(grid, temp.Name())) {
                failure = kNotAPalette;
            } else {
                // These follow the picture because it gives the grid its size in cells: 20 by 10
                // pixels make 200 cells.
                grid->ApplyCellSize();
                grid->UpdateScrollArea();
                // The picture is in memory by now, so its file name can be used again for the
                // texts.
                if (!YwExtractDataBlock(dataFile, "C12", temp.Name()))
                    failure = kNoTexts;
                else if (!YwLoadPaletteTexts(owner, grid, temp.Name()))
                    failure = kTextsUnread;
            }
        }
    }
    switch (failure) {
    case kNone: return true;
    case kNoTempFile:
        YwMessageBox(owner, kYwBoxMaroon,
            YwUIText(L"Failed to create temporary file.",
                L"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u306E\u4F5C\u6210\u304C\u3067\u304D\u307E\u305B\u3093\u3067\u3057"
                L"\u305F\u3002"),
            LoadingTitle());
        break;
    case kNotExtracted:
        YwMessageBox(owner, kYwBoxMaroon,
            YwUIText(L"Failed to extract data file.",
                L"\u30C7\u30FC\u30BF\u30D5\u30A1\u30A4\u30EB\u306E\u53D6\u308A\u51FA\u3057\u304C\u3067\u304D\u307E\u305B"
                L"\u3093\u3067\u3057\u305F\u3002"),
            LoadingTitle());
        break;
    case kNotAPalette:
        YwMessageBox(owner, kYwBoxMaroon,
            YwUIText(L"Failed to read palette.",
                L"\u30D1\u30EC\u30C3\u30C8\u306E\u8AAD\u8FBC\u304C\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002"),
            LoadingTitle());
        break;
    case kNoTexts:      // nothing to say beyond the grid without texts
    case kTextsUnread:  // the text reader has said it
        break;
    }
    // False does not mean an empty grid: when only the texts failed, the new colours stay in it.
    return false;
}
