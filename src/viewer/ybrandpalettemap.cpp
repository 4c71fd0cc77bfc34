/*
 * Maps the thread colours of old charts to present ones through two pictures of equal size: the
 * place where a colour lies in the first gives its replacement in the second. Load has to succeed
 * before the lookups give a result, and calling it again drops the earlier pair even if it then
 * fails. A lookup scans pixel by pixel, so a caller with many pixels should keep the answers.
 * Apart from the map, a palette's cell texts are joined into one text.
 */
#include "viewer/ybrandpalettemap.h"

#include <cmath>

#include "base/ydocpack.h"
#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/ytempfile.h"
#include "gdi/yimagefile.h"
#include "viewer/ydatapack.h"

namespace {

// A palette picture, refused above a palette's largest size as a block and as a picture.
bool LoadBlock(const YStr& dataFile, const char* block, const YStr& temp, YDIB& dib)
{
    int32_t status = 0;
    return YwExtractDataBlock(dataFile, block, temp) && YwReadPNGFile(dib, temp, status, YwPaletteCap()) &&
           !dib.IsEmpty();
}

}  // namespace

void YBrandPaletteMap::BlockNames(int32_t brand, const char*& colours, const char*& codes)
{
    switch (brand) {
    case 2: colours = "C21"; codes = "C21B"; break;
    // Both names are one block here, so Translate gives back unchanged a colour the picture holds
    // and fails for others.
    case 20: colours = "C31"; codes = "C31"; break;
    case 21: colours = "C41"; codes = "C41"; break;
    default: colours = "C11"; codes = "C11B"; break;
    }
}

void YBrandPaletteMap::Release()
{
    loaded_ = false;
    colours_.Release();
    codes_.Release();
    width_ = 0;
    height_ = 0;
}

bool YBrandPaletteMap::Load(const YStr& dataFile, int32_t brand)
{
    Release();
    YTempFileName temp;
    if (!temp.Create())
        return false;
    const char* first = nullptr;
    const char* second = nullptr;
    BlockNames(brand, first, second);
    // One temporary file serves both blocks in turn, so the first is decoded into colours_ before
    // the second is extracted.
    if (!LoadBlock(dataFile, first, temp.Name(), colours_) || !LoadBlock(dataFile, second, temp.Name(), codes_) ||
        colours_.Width() != codes_.Width() || colours_.Height() != codes_.Height()) {
        // Pictures of different sizes would send a found place off the code picture.
        Release();
        return false;
    }
    width_ = colours_.Width();
    height_ = colours_.Height();
    loaded_ = true;
    return true;
}

bool YBrandPaletteMap::Translate(uint32_t colour, uint32_t& out) const
{
    if (!loaded_) {
        out = colour;
        return false;
    }
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            if (colours_.GetPixel(x, y) == colour) {
                out = codes_.GetPixel(x, y);
                return true;
            }
    return false;
}

bool YBrandPaletteMap::FindNearest(uint32_t colour, uint32_t& out) const
{
    if (!loaded_) {
        out = colour;
        return false;
    }
    // Above the largest RGB distance, about 441.7, so the first pixel is taken and out is set.
    double best = 1e10;
    for (int32_t y = 0; y < codes_.Height(); ++y)
        for (int32_t x = 0; x < codes_.Width(); ++x) {
            const uint32_t c = codes_.GetPixel(x, y);
            // In double a difference can go below zero: 10 against 20 gives -10, where unsigned
            // would wrap.
            const double dr = static_cast<double>(c & 0xFF) - (colour & 0xFF);
            const double dg = static_cast<double>((c >> 8) & 0xFF) - ((colour >> 8) & 0xFF);
            const double db = static_cast<double>((c >> 16) & 0xFF) - ((colour >> 16) & 0xFF);
            const double d = std::sqrt(dr * dr + dg * dg + db * db);
            if (d < best) {
                best = d;
                out = c;
            }
        }
    return true;
}

bool YwJoinPaletteTexts(const YStr& path, YStr& out)
{
    out.Clear();
    YFile file;
    if (!file.Open(path, "r"))
        return false;
    YStr line;
    while (file.ReadLine(line) >= 0) {
        // The length test guards the index; an empty line adds a bare line break.
        if (line.Length() > 0 && line.Buffer()[0] == '#')
            continue;
        out.PutStr(line, true);
        out.AppendChar(10, kYwTagBasic);
    }
    file.Close();
    return true;
}
