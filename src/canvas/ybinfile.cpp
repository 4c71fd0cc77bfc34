/*
 * Moves bytes through a buffered file or a growing memory block, and stores shape sets on top of
 * that. The memory bit in modeBits_ decides which of the two a call uses, and it stays set until a
 * file is opened. In memory, writing appends at the end while reading advances position_, so one
 * object can be filled and then read back. The shape-set functions put a fixed header before the
 * set and refuse a stream with another version.
 */
#include "canvas/ybinfile.h"

#include <cstring>

#include "base/ybytereader.h"
#include "base/yfilesys.h"
#include "canvas/yshape.h"

YBinFile::YBinFile() : YFile(kReadBuffering | kWriteBuffering) {}

YBinFile::~YBinFile()
{
    if (!IsMemoryMode())
        YFile::Close();
    DeleteOwnFile();
    memory_.Free();
}

void YBinFile::DeleteOwnFile()
{
    if (ownPath_.Length() > 0) {
        // Windows does not normally delete a file that is still open, so the close comes first.
        // Clearing the path makes a second call do nothing.
        YFile::Close();
        YwDeleteFile(ownPath_);
        ownPath_.Clear();
    }
}

bool YBinFile::OpenPath(const YStr& path, const char* mode)
{
    if (!IsMemoryMode())
        YFile::Close();
    // A file of the caller's: forgetting the own path keeps this object from deleting it.
    DeleteOwnFile();
    modeBits_ &= static_cast<uint16_t>(~kModeMask);
    position_ = 0;
    return YFileClass::Open(path, mode, "r");
}

bool YBinFile::Open(const char* mode)
{
    const char first = mode && mode[0] ? mode[0] : '\0';
    const char second = first ? mode[1] : '\0';
    if (!IsMemoryMode())
        YFile::Close();
    if (second == 'm') {
        DeleteOwnFile();
        modeBits_ = static_cast<uint16_t>((modeBits_ & ~kModeMask) | kMemoryMode);
        position_ = 0;
        if (first == 'c')
            memory_.SetLength(0);
        return true;
    }
    if (first == 'c') {
        DeleteOwnFile();
        YStr path;
        if (!YwCreateTempFile(*this, YStr(), path))
            return false;
        // The new file is closed here and opened again below with the caller's mode. Setting
        // ownPath_ is what gives this object the duty to delete it.
        YFile::Close();
        ownPath_ = path;
    }
    if (ownPath_.Length() == 0)
        return false;
    modeBits_ &= static_cast<uint16_t>(~kModeMask);
    position_ = 0;
    return YFileClass::Open(ownPath_, mode, "r");
}

bool YBinFile::Close()
{
    if (IsMemoryMode())
        return true;
    return YFile::Close();
}

int32_t YBinFile::Read(void* buffer, int32_t n)
{
    if (!IsMemoryMode())
        return YFile::Read(buffer, n);
    if (!buffer || n <= 0)
        return 0;
    // With 10 bytes stored and the position at 8, a request for 4 gives 2, and the next one gives
    // -1, not 0.
    const int32_t left = memory_.Length() - position_;
    if (left <= 0)
        return -1;
    const int32_t count = n < left ? n : left;
    std::memmove(buffer, memory_.Buffer() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int32_t YBinFile::Write(const void* buffer, int32_t n)
{
    if (!IsMemoryMode())
        return YFile::Write(buffer, n);
    if (n <= 0)
        return 0;
    const int32_t before = memory_.Length();
    if (!buffer || memory_.Write(buffer, n, true) != n) {
        memory_.SetLength(before);  // nothing half-written
        return -1;
    }
    return n;
}

bool YBinFile::IsEof() const
{
    if (IsMemoryMode())
        return position_ >= memory_.Length();
    return YFileClass::IsEof();
}

int64_t YBinFile::BytesLeft()
{
    if (IsMemoryMode())
        return memory_.Length() - position_;
    const int64_t size = GetSize();
    const int64_t at = Tell();
    return size >= 0 && at >= 0 && size > at ? size - at : 0;
}

void YBinFile::SkipToEnd()
{
    if (IsMemoryMode())
        position_ = memory_.Length();
    else
        SeekEnd();
}

// ---- Shape-set file

int32_t YwReadShapeSetStream(YBinFile& file, YShapeSet& set, bool* ended)
{
    if (ended)
        *ended = false;
    uint8_t header[kYwShapeSetHeaderBytes];
    if (file.Read(header, kYwShapeSetHeaderBytes) != kYwShapeSetHeaderBytes)
        return 0;
    uint32_t version = 0;
    // A short header or another version returns 0 before the set is touched, but the stream has
    // already moved past what was read.
    if (!YByteReader(header, sizeof header).U32At(0, version) || version != kYwShapeSetFileVersion)
        return 0;
    return set.Read(file, 0.0, 0.0, YShape::kVersion, ended);
}

int32_t YwReadShapeSetFile(const YStr& path, YShapeSet& set)
{
    YBinFile file;
    if (!file.OpenPath(path, "r"))
        return 0;
    const int32_t n = YwReadShapeSetStream(file, set);
    file.Close();
    return n;
}

int32_t YwWriteShapeSetStream(YBinFile& file, const YShapeSet& set, bool selectedOnly)
{
    uint8_t header[kYwShapeSetHeaderBytes] = {};
    // Low byte first, whatever the machine's own order: 0x10100 becomes 00 01 01 00. The other
    // eight header bytes stay 0.
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<uint8_t>(kYwShapeSetFileVersion >> (8 * i));
    if (file.Write(header, kYwShapeSetHeaderBytes) != kYwShapeSetHeaderBytes)
        return -1;
    const int32_t n = set.Write(file, 0.0, 0.0, selectedOnly);
    return n < 0 ? -1 : n + kYwShapeSetHeaderBytes;
}
