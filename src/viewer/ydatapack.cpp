/*
 * Extracts a named block of the data file under a size limit chosen by the block's name, going
 * through an index that stays alive between calls.
 */
#include "viewer/ydatapack.h"

#include <cstring>
#include <memory>
#include <new>

int64_t YwDataBlockLimit(const char* block)
{
    if (block && std::strcmp(block, "RIMG") == 0)
        return kYwMaxTextureBlockBytes;
    if (block && std::strcmp(block, "C12") == 0)
        return kYwMaxPaletteTextBytes;
    return kYwMaxPaletteBlockBytes;
}

YDocPackIndex* YwDataFileIndex(const YStr& path)
{
    static std::unique_ptr<YDocPackIndex> index;
    // Another path destroys the old index, so a pointer handed out earlier for the former path is
    // dead after this. A failed allocation leaves index empty, and the next call tries again.
    if (!index || !YwStrEqual(index->Path(), path))
        index.reset(new (std::nothrow) YDocPackIndex(path));
    return index && index->IsReady() ? index.get() : nullptr;
}

bool YwExtractDataBlock(const YStr& dataFile, const char* block, const YStr& outputPath, int32_t* code)
{
    const int64_t limit = YwDataBlockLimit(block);
    if (YDocPackIndex* index = YwDataFileIndex(dataFile))
        return YwDocPackExtract(*index, YStr(block), outputPath, nullptr, code, limit);
    // Without memory for an index, the pack is searched from its start.
    return YwDocPackExtract(dataFile, YStr(block), outputPath, nullptr, code, limit);
}
