// YBinFile: the binary stream through which shape sets travel. It is a buffered file, or,
// opened with an "m" mode, a growing block of memory (the clipboard copy of lines and the
// line block of a chart read from memory).
//
// The bytes of the memory stream are kept in a plain byte buffer: they are binary data, and
// a text string would take an ESC byte among them for a charset switch.
#pragma once

#include <cstdint>

#include "base/yfile.h"
#include "base/ystr.h"

class YBinFile : public YFile {
public:
    enum : uint16_t { kMemoryMode = 0x1, kModeMask = 0x7 };

    YBinFile();
    // Closes the file; a temporary file this object created is deleted.
    ~YBinFile() override;
    YBinFile(const YBinFile&) = delete;
    YBinFile& operator=(const YBinFile&) = delete;

    // A file of the caller's: never deleted by this object.
    bool OpenPath(const YStr& path, const char* mode);
    // "?m": memory mode ("cm" empties the memory, any other first letter keeps it and reads
    // from its start). "c": a new temporary file of this object's own. Otherwise the own
    // temporary file is opened again with the mode; false when there is none.
    bool Open(const char* mode);
    // Closes the file in file mode; the memory stays.
    bool Close();

    // File mode: the file's read (-1 at the end or on error). Memory mode: the bytes left
    // after the position, at most n (a read never goes past the memory's end); -1 when none
    // are left.
    int32_t Read(void* buffer, int32_t n) override;
    // Memory mode appends the bytes; the read position is unchanged. -1 on failure.
    int32_t Write(const void* buffer, int32_t n) override;
    bool IsEof() const;
    // Bytes between the read position and the end of the stream (0 when unknown).
    int64_t BytesLeft();
    // Puts the read position at the end: a damaged record leaves the stream there, so that
    // a file and a memory stream with the same bytes end their reading alike.
    void SkipToEnd();

    bool IsMemoryMode() const { return (modeBits_ & kMemoryMode) != 0; }
    int32_t GetMemLength() const { return IsMemoryMode() ? memory_.Length() : 0; }
    const uint8_t* GetMemData() const { return IsMemoryMode() ? memory_.Buffer() : nullptr; }
    int32_t GetMemPosition() const { return position_; }
    const YStr& GetOwnPath() const { return ownPath_; }

private:
    void DeleteOwnFile();

    YStr ownPath_;  // a temporary file this object created; deleted with it
    uint16_t modeBits_ = 0;
    YMem memory_;
    int32_t position_ = 0;
};

class YShapeSet;

// The shape-set file: a version word, two header words and a stored set.
constexpr uint32_t kYwShapeSetFileVersion = 0x10100;
constexpr int32_t kYwShapeSetHeaderBytes = 12;

// Reads a shape-set file into the set (appending, marked selected). The bytes the stored set
// reported; 0 when the file cannot be opened or is not a shape-set file (the set unchanged).
int32_t YwReadShapeSetFile(const YStr& path, YShapeSet& set);
// The same from the stream's read position (a chart's line block in memory, say); ended as
// YShapeSet::Read gives it (false too for a stream that is no shape-set file).
int32_t YwReadShapeSetStream(YBinFile& file, YShapeSet& set, bool* ended = nullptr);
// Writes the header (version, two words of 0) and the set; the bytes written, -1 on failure.
int32_t YwWriteShapeSetStream(YBinFile& file, const YShapeSet& set, bool selectedOnly);
