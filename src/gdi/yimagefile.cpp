/*
 * Picks the reader for an image file and runs it, timing the work. YwLoadImageFile wraps a
 * temporary YImageLoadRec, whose Load takes the given type or derives one from the path's
 * extension, then hands the YDIB and its own status field to the matching reader. The bytes of the
 * file play no part in the choice made here.
 */
#include "gdi/yimagefile.h"

#include "base/yfilesys.h"
#include "base/ylog.h"
#include "base/ystr.h"
#include "base/ystrops.h"
#include "gdi/ydib.h"

namespace {

// The loader's slots among the library's cycle-counter timers: the whole load, and the
// decoders of the types after BMP and JPEG.
constexpr uint32_t kLoadTimer = 3;
constexpr uint32_t kDecodeTimer = 2;

struct ExtensionType {
    const char* extension;
    int32_t type;
};

// Several extensions may share a type. Entries are lower case with their dot, the form Load
// produces before it looks one up.
const ExtensionType kExtensionTypes[] = {
    {".bmp", kYwImageBMP}, {".dib", kYwImageBMP}, {".jpg", kYwImageJPEG}, {".jpeg", kYwImageJPEG},
    {".png", kYwImagePNG}, {".gif", kYwImageGIF}, {".tif", kYwImageTIFF}, {".tiff", kYwImageTIFF},
    {".ico", kYwImageICO}, {".tga", kYwImageTGA}, {".pcx", kYwImagePCX}, {".jp2", kYwImageJP2},
};

}  // namespace

int32_t YwDetectImageType(const YStr& extension)
{
    for (const ExtensionType& e : kExtensionTypes) {
        if (YwStrEqualsCStr(extension, e.extension))
            return e.type;
    }
    return kYwImageUnknown;
}

bool YImageLoadRec::Load(YDIB& dib, const YStr& path, int32_t loadType)
{
    // The default branch of the switch sets no status, so this value is what an unknown type
    // reports.
    status = kYwImageNotLoaded;
    if (loadType == kYwImageUnknown) {
        YStr extension(YwFmtPathPart(&path, kYwPathExtension));
        YwStrToLower(extension);
        loadType = YwDetectImageType(extension);
    }
    type = loadType;
    YwTimerStart(kLoadTimer);
    // A range test on the enum values, 3 to 9: a new type numbered outside it would load without
    // the decode timer.
    const bool decoder = loadType >= kYwImagePNG && loadType <= kYwImageJP2;
    if (decoder)
        YwTimerStart(kDecodeTimer);
    bool loaded = false;
    switch (loadType) {
    case kYwImageBMP: loaded = YwReadBMPFile(dib, path, status, nullptr, kYwImageProgressId); break;
    case kYwImageJPEG: loaded = YwReadJPEGFile(dib, path, status); break;
    case kYwImagePNG: loaded = YwReadPNGFile(dib, path, status); break;
    case kYwImageGIF: loaded = YwReadGIFFile(dib, path, status); break;
    case kYwImageTIFF: loaded = YwReadTIFFFile(dib, path, status); break;
    case kYwImageICO: loaded = YwReadICOFile(dib, path, status); break;
    case kYwImageTGA: loaded = YwReadTGAFile(dib, path, status); break;
    case kYwImagePCX: loaded = YwReadPCXFile(dib, path, status); break;
    case kYwImageJP2: loaded = YwReadJP2File(dib, path, status); break;
    default:
        // No reader runs here to empty the YDIB, so an earlier image is dropped by hand and a
        // failed load still leaves it empty.
        dib.Release();
        break;
    }
    if (decoder)
        YwTimerStop(kDecodeTimer);
    YwTimerStop(kLoadTimer);
    return loaded;
}

bool YwLoadImageFile(YDIB& dib, const YStr& path, int32_t type, int32_t& status)
{
    YImageLoadRec rec;
    const bool loaded = rec.Load(dib, path, type);
    status = rec.status;
    return loaded;
}
