// The project's own document-pack writer, for the ypack tool, the tests and the benchmarks.
// It stands apart from the library's reader (only Win32 and zlib), so that a fault in one
// does not hide in the other.
//
// Layout written: header 1 (magic, 0, 0, u16 0x0101), header 2 (document name padded with
// blanks to 20 bytes, 0, 0, u16 type), then each entry: u16 flags (2 = gzip), u16 tag,
// u32 data size, 16 zero bytes, i16 name length, name, data. Little-endian throughout.
#pragma once

#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <string>

enum : uint16_t { kYPackFlagGzip = 0x0002 };

// ---- Bytes in memory ----

// Header 1 and header 2.
std::string YPackHeaderBytes(const std::string& docName, uint16_t docType);
// The 26-byte fixed part and the name of an entry with the given size field.
std::string YPackEntryHeaderBytes(uint16_t flags, uint16_t tag, uint32_t dataSize, const std::string& name);
// A whole entry; with gzip set the data is compressed first and the flag is set.
std::string YPackEntryBytes(const std::string& name, const std::string& data, uint16_t tag, bool gzip);
// A gzip stream (RFC 1952) of the bytes; empty on failure.
std::string YPackGzip(const std::string& data, int level = Z_DEFAULT_COMPRESSION);

// ---- Streaming to a file ----

class YPackWriter {
public:
    YPackWriter() = default;
    ~YPackWriter();
    YPackWriter(const YPackWriter&) = delete;
    YPackWriter& operator=(const YPackWriter&) = delete;

    // Creates the file anew and writes both headers.
    bool Create(const std::wstring& path, const std::string& docName, uint16_t docType);
    // One whole entry from memory.
    bool AddEntry(const std::string& name, const std::string& data, uint16_t tag, bool gzip,
                  int level = Z_DEFAULT_COMPRESSION);
    // An entry of any size: Begin, Write as often as needed, End. The size field is filled
    // in at End; a compressed entry is deflated as it is written.
    bool BeginEntry(const std::string& name, uint16_t tag, bool gzip, int level = Z_DEFAULT_COMPRESSION);
    bool WriteData(const void* data, size_t n);
    bool EndEntry();
    // Bytes exactly as given (hostile or damaged packs for tests).
    bool WriteRaw(const std::string& bytes);
    // False when any step since Create failed.
    bool Close();

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    // Data bytes of the open entry written to the file so far (compressed bytes for gzip).
    uint64_t EntryDataSize() const { return dataSize_; }

private:
    bool Fail();  // marks the pack failed; false
    bool Put(const void* data, size_t n);
    bool Deflate(int flush);

    HANDLE file_ = INVALID_HANDLE_VALUE;  // owned
    bool failed_ = false;
    bool inEntry_ = false;
    bool gzip_ = false;
    z_stream stream_ = {};
    int64_t sizeFieldAt_ = 0;  // file position of the open entry's size field
    uint64_t dataSize_ = 0;
    std::string out_;  // deflate's output block
};
