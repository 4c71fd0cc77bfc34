#include "base/ydocpack.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/ybytereader.h"
#include "base/yfilesys.h"
#include "base/yhandle.h"
#include "base/ystr.h"
#include "base/ystrconv.h"

const char kYwDocPackMagic[YDocPackHeader::kNameSize + 1] = "DODOZ/YDOCF_PACK/L  ";

YFileB::YFileB() : YFile(0) {}

YFileB::~YFileB() = default;

void YDocPackHeader::SetMagic()
{
    memcpy(name, kYwDocPackMagic, kNameSize);
    zero1 = 0;
    zero2 = 0;
    value = kVersion;
}

void YDocPackHeader::SetDocName(const char* docName, uint16_t docType)
{
    memset(name, ' ', kNameSize);
    for (int32_t i = 0; docName && i < kNameSize && docName[i] != '\0'; ++i)
        name[i] = docName[i];
    zero1 = 0;
    zero2 = 0;
    value = docType;
}

void YDocPackEntryHeader::Clear() { memset(this, 0, sizeof *this); }

namespace {

bool SystemDeleteTemp(const YStr& path) { return YwDeleteFile(path); }

YwDocPackDeleteFn g_deleteTemp = SystemDeleteTemp;

// Reads until n bytes are in or the file ends; the count read, -1 on a read error.
int32_t ReadFully(YFileClass& file, void* buffer, int32_t n)
{
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t got = 0;
    while (got < n) {
        const int32_t r = file.Read(out + got, n - got);
        if (r <= 0) {
            if (file.HasFailed() && file.GetError() != 0)
                return -1;
            break;
        }
        got += r;
    }
    return got;
}

bool WriteFully(YFileClass& file, const void* buffer, int32_t n)
{
    return n == 0 || file.Write(buffer, n) == n;
}

// Both headers as they lie at the start of the file.
constexpr int32_t kHeadersSize = 2 * YDocPackHeader::kFileSize;

bool NameFieldIs(const YByteReader& bytes, size_t offset, const char* name)
{
    const uint8_t* field = bytes.SpanAt(offset, YDocPackHeader::kNameSize);
    return field && memcmp(field, name, YDocPackHeader::kNameSize) == 0;
}

// Reads header 1 and header 2; false when the file does not begin with the magic. Header 2
// is not checked. A pack cut inside header 2 reads as one without entries.
bool ReadHeaders(YFileClass& pack)
{
    uint8_t buffer[kHeadersSize];
    const int32_t got = ReadFully(pack, buffer, kHeadersSize);
    if (got < 0 || !NameFieldIs(YByteReader(buffer, static_cast<size_t>(got)), 0, kYwDocPackMagic))
        return false;
    if (got < kHeadersSize)
        pack.Seek(0, YFileClass::kEnd);
    return true;
}

// The fixed part of the next entry; false when the file ends inside it.
bool ReadEntryHeader(YFileClass& pack, YDocPackEntryHeader& entry)
{
    uint8_t buffer[YDocPackEntryHeader::kFileSize];
    entry.Clear();
    if (ReadFully(pack, buffer, sizeof buffer) != static_cast<int32_t>(sizeof buffer))
        return false;
    const YByteReader bytes(buffer, sizeof buffer);
    return bytes.U16At(0, entry.flags) && bytes.U16At(2, entry.tag) && bytes.U32At(4, entry.dataSize) &&
           bytes.BytesAt(8, entry.unused, sizeof entry.unused) && bytes.I16At(24, entry.nameLength);
}

// Walks the entries from the current position up to the first of that name and leaves the
// file at its data. Every entry is checked against the file's end, so a cut pack fails
// instead of giving a shorter output, and no size can move the search backwards or in a loop.
// With available, the entry sought may run past the end: available receives the bytes of its
// data that are there (-1 when it is whole).
bool FindEntry(YFileClass& pack, const YStr& entryName, uint16_t* tag, YDocPackEntryHeader& entry,
               int64_t* available)
{
    if (available)
        *available = -1;
    const int64_t packSize = pack.GetSize();
    int64_t position = pack.Tell();
    if (packSize < 0 || position < 0)
        return false;
    YStr name;
    for (;;) {
        if (!ReadEntryHeader(pack, entry))
            return false;
        if (tag)
            *tag = entry.tag;
        if (entry.nameLength < 0)
            return false;
        name.Clear();
        if (entry.nameLength > 0 && pack.ReadStrN(name, entry.nameLength) != entry.nameLength)
            return false;
        const int64_t dataStart = position + YDocPackEntryHeader::kFileSize + entry.nameLength;
        const int64_t dataEnd = dataStart + static_cast<int64_t>(entry.dataSize);
        if (dataEnd > packSize) {
            if (!available || dataStart > packSize || !YwStrEqual(name, entryName))
                return false;
            *available = packSize - dataStart;
            return true;
        }
        if (YwStrEqual(name, entryName))
            return true;
        if (pack.Seek(static_cast<int64_t>(entry.dataSize), YFileClass::kCurrent) != dataEnd)
            return false;
        position = dataEnd;
    }
}

// Opens the pack and finds the entry, as both extractions begin. A pack that cannot be opened
// or read as a pack sets its code; an entry not found leaves result as it was.
bool OpenEntry(YFileB& pack, const YStr& packPath, const YStr& entryName, uint16_t* tag,
               YDocPackEntryHeader& entry, int32_t& result, int64_t* available = nullptr)
{
    if (!pack.Open(packPath, "r", "r")) {
        result = kYwDocPackNotOpened;
        return false;
    }
    if (!ReadHeaders(pack)) {
        result = kYwDocPackNotPack;
        return false;
    }
    return FindEntry(pack, entryName, tag, entry, available);
}

// What went wrong in unpacking; only a missing output has a code of its own.
enum class GunzipStatus { kDone, kNoOutput, kFailed };

// A descriptor handed to zlib; closed here unless gzdopen took it over.
class ScopedGzFile {
public:
    explicit ScopedGzFile(const YStr& path)
    {
        YStr wide;
        YwStrToWide(wide, path);
        fd_ = _wopen(wide.WStr(), _O_RDONLY | _O_BINARY);
        if (fd_ < 0)
            return;
        gz_ = gzdopen(fd_, "rb");
        if (!gz_) {
            _close(fd_);
            return;
        }
        // Few large reads instead of zlib's 8 KB ones (each is a system call); the buffers
        // zlib then takes (3 MB) stay the same whatever the entry's size.
        gzbuffer(gz_, 1 << 20);
    }
    ~ScopedGzFile() { Close(); }
    ScopedGzFile(const ScopedGzFile&) = delete;
    ScopedGzFile& operator=(const ScopedGzFile&) = delete;

    gzFile Get() const { return gz_; }
    // gzclose closes the descriptor too. Z_OK unless zlib saw an error, a cut stream included.
    int Close()
    {
        if (!gz_)
            return Z_STREAM_ERROR;
        const int result = gzclose(gz_);
        gz_ = nullptr;
        return result;
    }

private:
    int fd_ = -1;
    gzFile gz_ = nullptr;  // owns fd_ once opened
};

GunzipStatus Gunzip(const YStr& outputPath, const YStr& gzipPath, int64_t maxBytes)
{
    ScopedGzFile gz(gzipPath);
    if (!gz.Get())
        return GunzipStatus::kFailed;
    // Without this zlib would copy anything that is not gzip unchanged. An empty input is
    // let through as an empty output: it holds nothing that could be misread.
    char probe;
    if (gzdirect(gz.Get()) && gzread(gz.Get(), &probe, 1) != 0)
        return GunzipStatus::kFailed;
    YFileB output;
    if (!output.Open(outputPath, "c", "r"))
        return GunzipStatus::kNoOutput;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kYwDocPackStep]);
    if (!buffer)
        return GunzipStatus::kFailed;
    bool ok = true;
    int64_t written = 0;
    for (;;) {
        const int n = gzread(gz.Get(), buffer.get(), kYwDocPackStep);
        if (n == 0)
            break;
        written += n > 0 ? n : 0;
        if (n < 0 || (maxBytes >= 0 && written > maxBytes) || !WriteFully(output, buffer.get(), n)) {
            ok = false;
            break;
        }
    }
    // A stream cut short shows only here.
    if (gz.Close() != Z_OK)
        ok = false;
    if (!output.Close())
        ok = false;
    return ok ? GunzipStatus::kDone : GunzipStatus::kFailed;
}

// Unpacks gzip members held in memory as zlib's file reader does: members in a row are
// joined, anything after a member that does not begin with the gzip magic is ignored, a
// stream that ends early or fails its check is a failure, and input that is not gzip at all
// is refused (an empty input gives an empty output). More than maxBytes (when not
// negative) fails.
// keepCut: a stream that ends before its end gives what it unpacked to so far.
bool GunzipBytes(const uint8_t* in, size_t n, int64_t maxBytes, YDocPackBytes& out, bool keepCut = false)
{
    const auto isMagic = [](const uint8_t* p, size_t left) { return left > 1 && p[0] == 31 && p[1] == 139; };
    if (n == 0) {
        out.data.reset(new (std::nothrow) uint8_t[1]);
        out.size = 0;
        return out.data != nullptr;
    }
    // A stream cut inside its first two bytes is a cut stream like any other: nothing of it
    // unpacked yet.
    if (keepCut && n == 1 && in[0] == 31) {
        out.data.reset(new (std::nothrow) uint8_t[1]);
        out.size = 0;
        return out.data != nullptr;
    }
    // zlib takes its input length as 32 bits.
    const uint64_t inBytes = n;
    if (!isMagic(in, n) || inBytes > 0xFFFFFFFFu)
        return false;
    // No bound, or one beyond what memory can hold here (a 32-bit process), is memory's own.
    const size_t limit = maxBytes < 0 || static_cast<uint64_t>(maxBytes) >= SIZE_MAX ? SIZE_MAX - 1
                                                                                       : static_cast<size_t>(maxBytes);
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    std::unique_ptr<uint8_t[]> buffer;
    size_t capacity = 0, used = 0;
    bool ok = false;
    for (;;) {
        if (used == capacity) {
            // Grows by doubling; one byte past the bound shows an entry that is too large.
            if (capacity > limit)
                break;
            size_t next = capacity == 0 ? (n < (1u << 20) ? 4 * n : n) : 2 * capacity;
            if (next < 4096)
                next = 4096;
            if (next > limit)
                next = limit + 1;
            if (static_cast<uint64_t>(next) > 0xFFFFFFFEu || next <= capacity)
                break;
            std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[next]);
            if (!grown)
                break;
            if (used > 0)
                memcpy(grown.get(), buffer.get(), used);
            buffer = std::move(grown);
            capacity = next;
        }
        z.next_out = buffer.get() + used;
        z.avail_out = static_cast<uInt>(capacity - used);
        const int ret = inflate(&z, Z_NO_FLUSH);
        used = capacity - z.avail_out;
        if (used > limit)
            break;
        if (ret == Z_STREAM_END) {
            if (isMagic(z.next_in, z.avail_in)) {
                inflateReset(&z);
                continue;
            }
            ok = true;
            break;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR)
            break;
        // All input taken, room left, and still no end: the stream was cut.
        if (z.avail_in == 0 && z.avail_out != 0) {
            ok = keepCut;
            break;
        }
    }
    inflateEnd(&z);
    if (!ok)
        return false;
    if (!buffer) {
        buffer.reset(new (std::nothrow) uint8_t[1]);
        if (!buffer)
            return false;
    }
    out.data = std::move(buffer);
    out.size = used;
    return true;
}

// Reads n bytes from the pack's position into memory.
bool ReadData(YFileClass& pack, int64_t n, std::unique_ptr<uint8_t[]>& data)
{
    data.reset(new (std::nothrow) uint8_t[n > 0 ? static_cast<size_t>(n) : 1]);
    if (!data)
        return false;
    int64_t done = 0;
    while (done < n) {
        const int64_t left = n - done;
        const int32_t step = left > (1 << 30) ? (1 << 30) : static_cast<int32_t>(left);
        if (ReadFully(pack, data.get() + done, step) != step)
            return false;
        done += step;
    }
    return true;
}

// Copies n bytes from the pack's position into a new file.
bool CopyData(YFileClass& pack, int64_t n, const YStr& path, int32_t& code)
{
    YFileB out;
    if (!out.Open(path, "c", "r")) {
        code = kYwDocPackNoOutput;
        return false;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kYwDocPackStep]);
    if (!buffer)
        return false;
    bool ok = true;
    while (n > 0 && ok) {
        const int32_t step = n < kYwDocPackStep ? static_cast<int32_t>(n) : kYwDocPackStep;
        ok = ReadFully(pack, buffer.get(), step) == step && WriteFully(out, buffer.get(), step);
        n -= step;
    }
    return out.Close() && ok;
}

// Where a file lies: its volume and its index there, the same for every path that reaches
// it (another spelling, a short name, another drive to the same folder, a hard link).
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity& o) const
    {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
};

// A named pipe is never opened to be identified: the open would take its one instance from
// the program that waits there, and a pipe cannot be a file on disk anyway.
bool IsPipeName(const std::wstring& path)
{
    const wchar_t* const kPrefixes[] = {L"\\\\.\\pipe\\", L"\\\\?\\pipe\\"};
    for (const wchar_t* prefix : kPrefixes) {
        const int n = static_cast<int>(wcslen(prefix));
        if (path.size() >= static_cast<size_t>(n) &&
            CompareStringOrdinal(path.c_str(), n, prefix, n, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The identity of an existing file on disk; false when there is none. The file is opened
// without read or write access, which neither disturbs nor is refused by other handles.
bool IdentifyFile(const YStr& path, FileIdentity& id)
{
    const std::wstring wide = YwStrToWString(path);
    if (wide.empty() || IsPipeName(wide))
        return false;
    YHandle file;
    HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    file.Attach(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info))
        return false;
    id.volume = info.dwVolumeSerialNumber;
    id.indexHigh = info.nFileIndexHigh;
    id.indexLow = info.nFileIndexLow;
    return true;
}

// True when both paths reach one existing file, whatever their texts.
bool SameFile(const YStr& a, const YStr& b)
{
    FileIdentity idA, idB;
    return IdentifyFile(a, idA) && IdentifyFile(b, idB) && idA == idB;
}

}  // namespace

bool YwDocPackDeleteTemp(const YStr& path) { return g_deleteTemp(path); }

YwDocPackDeleteFn YwDocPackSetDeleteTempFn(YwDocPackDeleteFn fn)
{
    YwDocPackDeleteFn previous = g_deleteTemp;
    g_deleteTemp = fn ? fn : SystemDeleteTemp;
    return previous == SystemDeleteTemp ? nullptr : previous;
}

bool YwDocPackProbe(const YStr& path, const char* docName, uint16_t docType)
{
    YFileB file;
    if (!file.Open(path, "r", "r"))
        return false;
    uint8_t buffer[kHeadersSize];
    if (ReadFully(file, buffer, kHeadersSize) != kHeadersSize)
        return false;
    const YByteReader bytes(buffer, sizeof buffer);
    YDocPackHeader expected;
    expected.SetDocName(docName, docType);
    uint16_t type = 0;
    return NameFieldIs(bytes, 0, kYwDocPackMagic) && NameFieldIs(bytes, YDocPackHeader::kFileSize, expected.name) &&
           bytes.U16At(YDocPackHeader::kFileSize + YDocPackHeader::kNameSize + 2, type) && type == expected.value;
}

bool YwDocPackExtract(const YStr& packPath, const YStr& entryName, const YStr& outputPath,
                      uint16_t* tag, int32_t* code, int64_t maxBytes)
{
    // The output cannot be created over the pack itself, and the clean-up of a failure must
    // not then delete the pack: refuse before anything is touched.
    if (SameFile(packPath, outputPath)) {
        if (code)
            *code = kYwDocPackNoOutput;
        return false;
    }
    int32_t result = kYwDocPackFailed;
    bool done = false;
    bool compressed = false;
    YStr tempPath;
    {
        YFileB pack;
        YDocPackEntryHeader entry;
        if (OpenEntry(pack, packPath, entryName, tag, entry, result)) {
            compressed = (entry.flags & YDocPackEntryHeader::kGzip) != 0;
            const YStr* working = &outputPath;
            YFileB temp;
            if (compressed && YwCreateTempFile(temp, YStr(""), tempPath)) {
                temp.Close();
                working = &tempPath;
            }
            if (compressed && tempPath.Length() == 0)
                result = kYwDocPackNoOutput;
            else if (!compressed && maxBytes >= 0 && static_cast<int64_t>(entry.dataSize) > maxBytes)
                result = kYwDocPackFailed;
            else
                done = CopyData(pack, entry.dataSize, *working, result);
        }
    }
    bool ok = done;
    if (compressed) {
        if (done) {
            const GunzipStatus status = Gunzip(outputPath, tempPath, maxBytes);
            ok = status == GunzipStatus::kDone;
            if (status == GunzipStatus::kNoOutput)
                result = kYwDocPackNoOutput;
        }
        if (tempPath.Length() > 0 && !YwDocPackDeleteTemp(tempPath))
            result = kYwDocPackTempKept;
    }
    if (!ok)
        YwDeleteFile(outputPath);
    if (code)
        *code = result;
    return ok;
}

bool YwDocPackExtractBytes(const YStr& packPath, const YStr& entryName, YDocPackBytes& bytes, uint16_t* tag,
                           int32_t* code, int64_t maxBytes, bool* cutShort)
{
    bytes.data.reset();
    bytes.size = 0;
    if (cutShort)
        *cutShort = false;
    int32_t result = kYwDocPackFailed;
    bool ok = false;
    YFileB pack;
    YDocPackEntryHeader entry;
    int64_t available = -1;
    if (OpenEntry(pack, packPath, entryName, tag, entry, result, cutShort ? &available : nullptr)) {
        const bool compressed = (entry.flags & YDocPackEntryHeader::kGzip) != 0;
        const bool cut = available >= 0;
        const int64_t size = cut ? available : static_cast<int64_t>(entry.dataSize);
        std::unique_ptr<uint8_t[]> data;
        if (!compressed && maxBytes >= 0 && size > maxBytes) {
            result = kYwDocPackFailed;
        } else if (ReadData(pack, size, data)) {
            if (!compressed) {
                bytes.data = std::move(data);
                bytes.size = static_cast<size_t>(size);
                ok = true;
            } else {
                ok = GunzipBytes(data.get(), static_cast<size_t>(size), maxBytes, bytes, cut);
            }
        }
        if (ok && cut)
            *cutShort = true;
    }
    pack.Close();
    if (!ok) {
        bytes.data.reset();
        bytes.size = 0;
    }
    if (code)
        *code = result;
    return ok;
}

bool YwDocPackGunzip(const YStr& outputPath, const YStr& gzipPath)
{
    // Creating the output would empty the input before it is read.
    if (SameFile(outputPath, gzipPath))
        return false;
    if (Gunzip(outputPath, gzipPath, -1) == GunzipStatus::kDone)
        return true;
    YwDeleteFile(outputPath);
    return false;
}
