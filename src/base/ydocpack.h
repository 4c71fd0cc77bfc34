// Document packs: the library's container file. A pack is header 1 (the magic), header 2
// (document name and type) and named entries, each stored or gzip-compressed:
//
//   header 1   24 bytes  "DODOZ/YDOCF_PACK/L  ", 0, 0, u16 0x0101
//   header 2   24 bytes  document name padded with blanks to 20 bytes, 0, 0, u16 type
//   entry      u16 flags (2 = gzip), u16 tag, u32 data size, 16 bytes unused,
//              i16 name length, the name's bytes, the data
//
// Integers are little-endian. The reader treats every pack as untrusted: sizes are checked
// against the file before they are used, and a failure never leaves an output file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/yfile.h"

class YStr;

// A YFile that reads and writes straight through to the handle.
class YFileB : public YFile {
public:
    YFileB();
    ~YFileB() override;
};

// Header 1 or header 2 of a pack.
struct YDocPackHeader {
    static constexpr int32_t kNameSize = 20;
    static constexpr int32_t kFileSize = 24;  // bytes in the file
    static constexpr uint16_t kVersion = 0x0101;

    char name[kNameSize];
    uint8_t zero1;
    uint8_t zero2;
    uint16_t value;  // 0x0101 in header 1, the document type in header 2

    // Header 1: the magic, 0, 0, 0x0101.
    void SetMagic();
    // Header 2: 20 blanks overlaid with the first up to 20 bytes of the name, 0, 0, the type.
    void SetDocName(const char* docName, uint16_t docType);
};

// The fixed part of an entry; the name and the data follow it in the file.
struct YDocPackEntryHeader {
    enum : uint16_t { kGzip = 0x0002 };
    static constexpr int32_t kFileSize = 26;  // bytes in the file

    uint16_t flags;
    uint16_t tag;
    uint32_t dataSize;
    uint8_t unused[16];
    int16_t nameLength;

    void Clear();
};

// The magic of header 1, without a terminator.
extern const char kYwDocPackMagic[YDocPackHeader::kNameSize + 1];

// Result codes of YwDocPackExtract.
enum : int32_t {
    kYwDocPackFailed = 0,        // no entry of that name, a damaged or cut pack, a read,
                                 // write or unpacking failure
    kYwDocPackNotOpened = 1,     // the pack file cannot be opened
    kYwDocPackNotPack = 2,       // the file does not begin with the magic
    kYwDocPackNoOutput = 50,     // the output or the temporary file cannot be created
    kYwDocPackTempKept = 110,    // the temporary file of a compressed entry stayed; the
                                 // result is the unpacking's
};

// Size of the one buffer that data moves through.
constexpr int32_t kYwDocPackStep = 40000;

// True when the file is a pack whose header 2 holds that document name and type.
bool YwDocPackProbe(const YStr& path, const char* docName, uint16_t docType);

// The entries of one pack, walked once: after the first use a lookup by name reads only the
// entry it finds. The walk keeps, for each name, the first entry of it that the file holds
// whole (the one a search from the start would find), the entry the file's end cuts short,
// and the tag of the last entry header read. The file is not held open between uses: each
// use compares the file (identity, size, time of the last write) with the one walked, walks
// it again when it changed, and checks the header it found before reading the data.
// A pack of more names than any program's pack has is not kept whole: a name not among
// those kept is then sought on from where the walk stopped.
class YDocPackIndex {
public:
    explicit YDocPackIndex(const YStr& packPath);
    ~YDocPackIndex();
    YDocPackIndex(const YDocPackIndex&) = delete;
    YDocPackIndex& operator=(const YDocPackIndex&) = delete;

    const YStr& Path() const;
    // Complete walks made so far (a changed file is walked again).
    int32_t Walks() const;
    // False when the index could not be made (no memory): every lookup then fails.
    bool IsReady() const { return impl_ != nullptr; }

    struct Impl;
    Impl& Get() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Copies the data of the first entry of that name into a new file at outputPath, unpacking
// it when it is compressed. *tag receives the tag of the last entry header read and *code a
// result code (both may be null). On false no file is left at outputPath. maxBytes (when not
// negative) bounds the data written: an entry that would unpack to more fails, so a small
// compressed entry cannot fill the disk.
bool YwDocPackExtract(const YStr& packPath, const YStr& entryName, const YStr& outputPath,
                      uint16_t* tag, int32_t* code, int64_t maxBytes = -1);

// An entry's data taken into memory, in a block of exactly its size.
struct YDocPackBytes {
    std::unique_ptr<uint8_t[]> data;  // never null after a success, also for no bytes
    size_t size = 0;
    // The pack holds an entry of that name, also when its data could not be read (compressed
    // data that fails to unpack or its check, more than the bound): what a reader tells apart
    // from an entry that is not there.
    bool found = false;
};

// The same through the pack's index, which the path names.
bool YwDocPackExtract(YDocPackIndex& index, const YStr& entryName, const YStr& outputPath, uint16_t* tag,
                      int32_t* code, int64_t maxBytes = -1);

// The bytes YwDocPackExtract would write for that entry, without a file: the same search,
// the same unpacking, the same bound and the same failures (no output-file code: nothing is
// created). On false bytes is empty. With cutShort, an entry the pack's end cuts short gives
// the bytes that are there (a compressed one what they unpack to) and sets it, and so does a
// compressed entry whose stream stops before its end inside the entry; without, such an
// entry is not found.
bool YwDocPackExtractBytes(const YStr& packPath, const YStr& entryName, YDocPackBytes& bytes, uint16_t* tag,
                           int32_t* code, int64_t maxBytes = -1, bool* cutShort = nullptr);
bool YwDocPackExtractBytes(YDocPackIndex& index, const YStr& entryName, YDocPackBytes& bytes, uint16_t* tag,
                           int32_t* code, int64_t maxBytes = -1, bool* cutShort = nullptr);

// Unpacks a whole gzip file into a new file at outputPath. Input that is not gzip, or a
// damaged or cut stream, is a failure; on false no file is left at outputPath.
bool YwDocPackGunzip(const YStr& outputPath, const YStr& gzipPath);

// ---- Deletion of the temporary file ----
// A temporary file that cannot be deleted is reported, not hidden; this lets a test make the
// deletion fail.

using YwDocPackDeleteFn = bool (*)(const YStr& path);

// Deletes the temporary file of a compressed entry (YwDeleteFile), or the test's replacement.
bool YwDocPackDeleteTemp(const YStr& path);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwDocPackDeleteFn YwDocPackSetDeleteTempFn(YwDocPackDeleteFn fn);
