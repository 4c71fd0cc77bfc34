#include "base/ydocpack.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/ybytereader.h"
#include "base/yfilesys.h"
#include "base/yhandle.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"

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

// Both headers; false when the file does not begin with the magic. Header 2 is not checked.
// entriesAt: where the entries begin, the file's end for a pack cut inside header 2 (one
// without entries).
bool ReadHeaders(YFileClass& pack, int64_t packSize, int64_t& entriesAt)
{
    uint8_t buffer[kHeadersSize];
    if (pack.Seek(0, YFileClass::kBegin) != 0)
        return false;
    const int32_t got = ReadFully(pack, buffer, kHeadersSize);
    if (got < 0 || !NameFieldIs(YByteReader(buffer, static_cast<size_t>(got)), 0, kYwDocPackMagic))
        return false;
    entriesAt = got < kHeadersSize ? packSize : kHeadersSize;
    return true;
}

// The comparison key of an entry name: its characters as the string comparison sees them,
// so that names equal as text are one key whatever their bytes. A basic character below 0xFF
// is its byte; any other is 0xFF, its tag and its code. A name without switches and without
// 0xFF bytes is therefore its own key, and most names take that short way.
void NameKey(const uint8_t* bytes, int32_t n, std::string& key)
{
    key.clear();
    bool plain = YwCharsetWidth(kYwTagBasic) == 1;
    for (int32_t i = 0; plain && i < n; ++i)
        plain = bytes[i] != kYwEsc && bytes[i] != 0xFF;
    if (plain) {
        key.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        return;
    }
    YTextWalker walker(bytes, n, kYwTagBasic);
    YChar ch;
    while (walker.Next(&ch)) {
        if (ch.tag == kYwTagBasic && ch.code < 0xFF) {
            key.push_back(static_cast<char>(ch.code));
            continue;
        }
        key.push_back(static_cast<char>(0xFF));
        key.push_back(static_cast<char>(ch.tag));
        for (int shift = 0; shift < 32; shift += 8)
            key.push_back(static_cast<char>((ch.code >> shift) & 0xFF));
    }
}

std::string NameKey(const YStr& name)
{
    std::string key;
    NameKey(name.Buffer(), name.Buffer() ? name.Length() : 0, key);
    return key;
}

// One entry as the walk met it.
struct WalkEntry {
    YDocPackEntryHeader header;
    int64_t headerAt = 0;
    int64_t dataStart = 0;
    int64_t available = -1;  // the data bytes there, for an entry the file's end cuts; else -1
    std::string key;
};

// Walks the entries from a position, reading the file in large blocks (a pack of many small
// entries costs a read a block, not a few an entry). Every entry is checked against the
// file's end, so no size can move the walk backwards or in a loop; the walk ends at the first
// entry that is not whole, which it still gives when only its data is cut.
class EntryWalker {
public:
    EntryWalker(YFileClass& pack, int64_t packSize, int64_t from) : pack_(pack), packSize_(packSize), next_(from) {}

    // The next entry; false when the walk has ended.
    bool Next(WalkEntry& e)
    {
        if (ended_)
            return false;
        ended_ = true;
        const uint8_t* p = nullptr;
        if (!Bytes(next_, YDocPackEntryHeader::kFileSize, p))
            return false;
        const YByteReader bytes(p, YDocPackEntryHeader::kFileSize);
        YDocPackEntryHeader& h = e.header;
        h.Clear();
        if (!(bytes.U16At(0, h.flags) && bytes.U16At(2, h.tag) && bytes.U32At(4, h.dataSize) &&
              bytes.BytesAt(8, h.unused, sizeof h.unused) && bytes.I16At(24, h.nameLength)))
            return false;
        hasTag_ = true;
        lastTag_ = h.tag;
        if (h.nameLength < 0)
            return false;
        const uint8_t* name = nullptr;
        if (!Bytes(next_ + YDocPackEntryHeader::kFileSize, h.nameLength, name))
            return false;
        NameKey(name, h.nameLength, e.key);
        e.headerAt = next_;
        e.dataStart = next_ + YDocPackEntryHeader::kFileSize + h.nameLength;
        const int64_t dataEnd = e.dataStart + static_cast<int64_t>(h.dataSize);
        if (dataEnd > packSize_) {
            e.available = packSize_ - e.dataStart;
            return true;  // the last: the walk stays ended
        }
        e.available = -1;
        next_ = dataEnd;
        ended_ = false;
        return true;
    }
    // Where the next entry would begin.
    int64_t Position() const { return next_; }
    bool HasTag() const { return hasTag_; }
    uint16_t LastTag() const { return lastTag_; }

private:
    static constexpr int32_t kBlock = 1 << 16;  // above the largest header and name

    // n bytes at that position, false when the file does not hold them all.
    bool Bytes(int64_t at, int32_t n, const uint8_t*& p)
    {
        if (n < 0 || at < 0 || at > packSize_ - n)
            return false;
        if (at < bufferAt_ || at + n > bufferAt_ + bufferSize_) {
            if (!buffer_) {
                buffer_.reset(new (std::nothrow) uint8_t[kBlock]);
                if (!buffer_)
                    return false;
            }
            const int64_t left = packSize_ - at;
            const int32_t want = left < kBlock ? static_cast<int32_t>(left) : kBlock;
            if (pack_.Seek(at, YFileClass::kBegin) != at || ReadFully(pack_, buffer_.get(), want) != want) {
                bufferSize_ = 0;
                return false;
            }
            bufferAt_ = at;
            bufferSize_ = want;
        }
        p = buffer_.get() + (at - bufferAt_);
        return true;
    }

    YFileClass& pack_;
    int64_t packSize_;
    int64_t next_;
    bool ended_ = false;
    bool hasTag_ = false;
    uint16_t lastTag_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t bufferAt_ = 0;
    int32_t bufferSize_ = 0;
};

// What identifies the file walked: a file replaced, grown or rewritten differs in one of them.
struct FileStamp {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    int64_t size = -1;
    FILETIME written = {0, 0};

    bool operator==(const FileStamp& o) const
    {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow && size == o.size &&
               written.dwLowDateTime == o.written.dwLowDateTime && written.dwHighDateTime == o.written.dwHighDateTime;
    }
};

bool StampOf(YFileClass& file, FileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info;
    HANDLE h = static_cast<HANDLE>(file.GetHandle());
    if (!h || !GetFileInformationByHandle(h, &info))
        return false;
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.indexHigh = info.nFileIndexHigh;
    stamp.indexLow = info.nFileIndexLow;
    stamp.size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.written = info.ftLastWriteTime;
    return true;
}

// Where the entry sought lies, as the index found it.
struct Located {
    YDocPackEntryHeader header;
    int64_t headerAt = 0;
    int64_t dataStart = 0;
    int64_t available = -1;
};

// Where the first entry of each name begins, in one array and one run of key bytes with an
// open-addressed table over them: a pack of many names costs a few small arrays, not an
// allocation a name. The entry itself is read again from the file when it is looked up.
class NameTable {
public:
    void Clear()
    {
        entries_.clear();
        keys_.clear();
        slots_.clear();
    }
    size_t Size() const { return entries_.size(); }
    size_t KeyBytes() const { return keys_.size(); }

    const int64_t* Find(const std::string& key) const
    {
        if (slots_.empty())
            return nullptr;
        const uint64_t h = Hash(key);
        for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const uint32_t slot = slots_[i];
            if (slot == 0)
                return nullptr;
            const Entry& e = entries_[slot - 1];
            if (e.hash == h && e.keyLength == key.size() && keys_.compare(e.keyAt, e.keyLength, key) == 0)
                return &e.headerAt;
        }
    }
    // Keeps the entry unless its name is kept already; false when memory ran out.
    bool Add(const std::string& key, int64_t headerAt)
    {
        if (Find(key))
            return true;
        if ((entries_.size() + 1) * 2 > slots_.size() && !Grow())
            return false;
        Entry e;
        e.hash = Hash(key);
        e.keyAt = static_cast<uint32_t>(keys_.size());
        e.keyLength = static_cast<uint32_t>(key.size());
        e.headerAt = headerAt;
        keys_ += key;
        entries_.push_back(e);
        Place(entries_.size() - 1);
        return true;
    }

private:
    struct Entry {
        uint64_t hash = 0;
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
        int64_t headerAt = 0;
    };

    static uint64_t Hash(const std::string& key)
    {
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : key)
            h = (h ^ c) * 1099511628211ull;
        // The multiplications leave the low bits, which pick the slot, poorly mixed.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    void Place(size_t index)
    {
        size_t i = entries_[index].hash & (slots_.size() - 1);
        while (slots_[i] != 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = static_cast<uint32_t>(index + 1);
    }
    bool Grow()
    {
        const size_t size = slots_.empty() ? 64 : slots_.size() * 2;
        slots_.assign(size, 0);
        for (size_t i = 0; i < entries_.size(); ++i)
            Place(i);
        return true;
    }

    std::vector<Entry> entries_;
    std::string keys_;
    std::vector<uint32_t> slots_;  // index + 1 into entries_, 0 empty
};

}  // namespace

// The names kept by one index: far above any pack a program writes, small enough that a
// hostile pack of tiny entries costs little memory.
constexpr size_t kIndexedNames = 1u << 17;
constexpr size_t kIndexedKeyBytes = 4u << 20;

struct YDocPackIndex::Impl {
    YStr path;
    bool walked = false;
    bool isPack = false;
    FileStamp stamp;
    int32_t walks = 0;
    NameTable first;        // where the first whole entry of each name begins
    int64_t cutAt = -1;     // not -1: the walk ended at an entry whose data the file's end cuts
    std::string cutKey;
    bool hasTag = false;    // the tag of the last entry header the walk read
    uint16_t lastTag = 0;
    int64_t resumeAt = -1;  // not -1: names from here on were not kept

    enum class Found { kYes, kNo, kChanged };

    void Clear()
    {
        walked = false;
        isPack = false;
        first.Clear();
        cutAt = -1;
        cutKey.clear();
        hasTag = false;
        lastTag = 0;
        resumeAt = -1;
    }

    static Located From(const WalkEntry& e)
    {
        Located l;
        l.header = e.header;
        l.headerAt = e.headerAt;
        l.dataStart = e.dataStart;
        l.available = e.available;
        return l;
    }

    // Walks the open pack anew.
    void Walk(YFileClass& pack, const FileStamp& now)
    {
        Clear();
        walked = true;
        stamp = now;
        ++walks;
        int64_t entriesAt = 0;
        isPack = ReadHeaders(pack, now.size, entriesAt);
        if (!isPack)
            return;
        EntryWalker walker(pack, now.size, entriesAt);
        WalkEntry e;
        for (;;) {
            const int64_t at = walker.Position();
            if (!walker.Next(e))
                break;
            if (e.available >= 0) {
                cutAt = e.headerAt;
                cutKey = e.key;
                break;
            }
            if (first.Find(e.key))
                continue;
            if (first.Size() >= kIndexedNames || first.KeyBytes() + e.key.size() > kIndexedKeyBytes) {
                resumeAt = at;
                break;
            }
            first.Add(e.key, e.headerAt);
        }
        hasTag = walker.HasTag();
        lastTag = walker.LastTag();
    }

    // The entry the walk found there, read again: kChanged when the file no longer holds it
    // (another name there, or whole where it was cut or the other way round).
    Found ReadAt(YFileClass& pack, int64_t at, const std::string& key, bool cut, Located& out, uint16_t* tag) const
    {
        EntryWalker walker(pack, stamp.size, at);
        WalkEntry e;
        if (!walker.Next(e) || e.key != key || (e.available >= 0) != cut)
            return Found::kChanged;
        out = From(e);
        if (tag)
            *tag = out.header.tag;
        return Found::kYes;
    }

    // The entry of that name (a cut one only with allowCut), and tag as the search from the
    // start leaves it: the entry's, or the last header's read.
    Found Find(YFileClass& pack, const std::string& key, bool allowCut, Located& out, uint16_t* tag) const
    {
        if (const int64_t* at = first.Find(key))
            return ReadAt(pack, *at, key, false, out, tag);
        if (resumeAt >= 0) {
            // Beyond the names kept: on from there, keeping nothing.
            EntryWalker walker(pack, stamp.size, resumeAt);
            WalkEntry e;
            while (walker.Next(e)) {
                if (e.key != key)
                    continue;
                if (e.available >= 0 && !allowCut)
                    break;
                out = From(e);
                if (tag)
                    *tag = out.header.tag;
                return Found::kYes;
            }
            if (tag && walker.HasTag())
                *tag = walker.LastTag();
            return Found::kNo;
        }
        if (cutAt >= 0 && allowCut && cutKey == key)
            return ReadAt(pack, cutAt, key, true, out, tag);
        if (tag && hasTag)
            *tag = lastTag;
        return Found::kNo;
    }
};

YDocPackIndex::YDocPackIndex(const YStr& packPath) : impl_(new (std::nothrow) Impl)
{
    if (impl_)
        impl_->path = packPath;
}

YDocPackIndex::~YDocPackIndex() = default;

const YStr& YDocPackIndex::Path() const
{
    static const YStr kNone;
    return impl_ ? impl_->path : kNone;
}

int32_t YDocPackIndex::Walks() const { return impl_ ? impl_->walks : 0; }

namespace {

// Opens the pack and finds the entry, as both extractions begin, walking the pack only when
// the index has not seen this file. A pack that cannot be opened or read as a pack sets its
// code; an entry not found leaves result as it was. The file is left at the entry's data.
bool OpenEntry(YFileB& pack, YDocPackIndex& index, const YStr& entryName, uint16_t* tag, Located& entry,
               int32_t& result, bool allowCut)
{
    if (!index.IsReady())
        return false;
    YDocPackIndex::Impl& impl = index.Get();
    if (!pack.Open(impl.path, "r", "r")) {
        result = kYwDocPackNotOpened;
        return false;
    }
    FileStamp now;
    if (!StampOf(pack, now)) {
        now.size = pack.GetSize();
        if (now.size < 0)
            return false;
        impl.walked = false;  // nothing to recognise the file by: walked every time
    }
    const std::string key = NameKey(entryName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!impl.walked || !(impl.stamp == now) || attempt > 0)
            impl.Walk(pack, now);
        if (!impl.isPack) {
            result = kYwDocPackNotPack;
            return false;
        }
        const YDocPackIndex::Impl::Found found = impl.Find(pack, key, allowCut, entry, tag);
        if (found == YDocPackIndex::Impl::Found::kNo)
            return false;
        if (found == YDocPackIndex::Impl::Found::kYes)
            return pack.Seek(entry.dataStart, YFileClass::kBegin) == entry.dataStart;
        // Changed behind an unchanged stamp: walked again once.
    }
    return false;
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

// A block of exactly n bytes (none for 0), so that a read past its end is a read past the
// allocation; null when memory runs out.
std::unique_ptr<uint8_t[]> ExactBlock(size_t n) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n]); }

// Unpacks gzip members held in memory as zlib's file reader does: members in a row are
// joined, anything after a member that does not begin with the gzip magic is ignored, a
// stream that ends early or fails its check is a failure, and input that is not gzip at all
// is refused (an empty input gives an empty output). More than maxBytes (when not
// negative) fails.
// With cut, a stream that ends before its end (its bytes run out, whether the pack's end or
// the entry's own size stops them) gives what it unpacked to so far, and sets *cut.
// The output is handed on in a block of exactly its size.
bool GunzipBytes(const uint8_t* in, size_t n, int64_t maxBytes, YDocPackBytes& out, bool* cut = nullptr)
{
    const bool keepCut = cut != nullptr;
    if (cut)
        *cut = false;
    const auto isMagic = [](const uint8_t* p, size_t left) { return left > 1 && p[0] == 31 && p[1] == 139; };
    if (n == 0) {
        out.data = ExactBlock(0);
        out.size = 0;
        return out.data != nullptr;
    }
    // A stream cut inside its first two bytes is a cut stream like any other: nothing of it
    // unpacked yet.
    if (keepCut && n == 1 && in[0] == 31) {
        out.data = ExactBlock(0);
        out.size = 0;
        *cut = out.data != nullptr;
        return out.data != nullptr;
    }
    // zlib takes its input length as 32 bits.
    const uint64_t inBytes = n;
    if (!isMagic(in, n) || inBytes > 0xFFFFFFFFu)
        return false;
    // No bound, or one beyond what memory can hold here (a 32-bit process), is memory's own.
    const size_t limit = maxBytes < 0 || static_cast<uint64_t>(maxBytes) >= SIZE_MAX ? SIZE_MAX - 1
                                                                                       : static_cast<size_t>(maxBytes);
    // The first guess at the size is the one the last member's trailer gives, when deflate
    // could make that much of the input (at most 1032 bytes a byte) and the bound allows it:
    // a whole single stream then unpacks into its block at once, nothing copied.
    uint64_t stated = 0;
    if (n >= 18)
        stated = static_cast<uint64_t>(in[n - 4]) | static_cast<uint64_t>(in[n - 3]) << 8 |
                 static_cast<uint64_t>(in[n - 2]) << 16 | static_cast<uint64_t>(in[n - 1]) << 24;
    if (stated > inBytes * 1032 || stated > limit)
        stated = 0;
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
            size_t next = capacity == 0 ? (stated > 0 ? static_cast<size_t>(stated) : n < (1u << 20) ? 4 * n : n)
                                        : 2 * capacity;
            if (next < 4096 && (capacity > 0 || stated == 0))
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
            if (cut)
                *cut = true;
            break;
        }
    }
    inflateEnd(&z);
    if (!ok)
        return false;
    // Room the guess or the doubling left over is not handed on: a reader that reads past
    // the bytes must meet the end of the block.
    if (used != capacity || !buffer) {
        std::unique_ptr<uint8_t[]> exact = ExactBlock(used);
        if (!exact)
            return false;
        if (used > 0)
            memcpy(exact.get(), buffer.get(), used);
        buffer = std::move(exact);
    }
    out.data = std::move(buffer);
    out.size = used;
    return true;
}

// Reads n bytes from the pack's position into memory.
bool ReadData(YFileClass& pack, int64_t n, std::unique_ptr<uint8_t[]>& data)
{
    data = ExactBlock(n > 0 ? static_cast<size_t>(n) : 0);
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

// The most compressed bytes whose unpacking can stay within maxBytes: deflate's stored
// blocks add 5 bytes to every 64 KB, and gzip a header and a trailer to each member. Beyond
// it an entry is refused before its bytes are read into memory.
int64_t CompressedBound(int64_t maxBytes) { return maxBytes + maxBytes / 1024 + 4096; }

// Writes bytes held in memory into a new file; on false no file is left there.
bool WriteOutput(const YStr& path, const uint8_t* data, size_t n, int32_t& code)
{
    code = kYwDocPackFailed;
    YFileB out;
    if (!out.Open(path, "c", "r")) {
        code = kYwDocPackNoOutput;
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < n;) {
        const size_t left = n - done;
        const int32_t step = left > (1u << 30) ? (1 << 30) : static_cast<int32_t>(left);
        ok = WriteFully(out, data + done, step);
        done += static_cast<size_t>(step);
    }
    if (!out.Close())
        ok = false;
    if (!ok)
        YwDeleteFile(path);
    return ok;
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
    YDocPackIndex index(packPath);
    return YwDocPackExtract(index, entryName, outputPath, tag, code, maxBytes);
}

bool YwDocPackExtract(YDocPackIndex& index, const YStr& entryName, const YStr& outputPath, uint16_t* tag,
                      int32_t* code, int64_t maxBytes)
{
    // The output cannot be created over the pack itself, and the clean-up of a failure must
    // not then delete the pack: refuse before anything is touched.
    if (SameFile(index.Path(), outputPath)) {
        if (code)
            *code = kYwDocPackNoOutput;
        return false;
    }
    // A bounded compressed entry is unpacked in memory and written only when it fits: one
    // too large then costs neither a temporary file nor a byte of the output.
    if (maxBytes >= 0) {
        YDocPackBytes bytes;
        int32_t result = kYwDocPackFailed;
        bool ok = YwDocPackExtractBytes(index, entryName, bytes, tag, &result, maxBytes);
        if (ok) {
            int32_t written = kYwDocPackFailed;
            ok = WriteOutput(outputPath, bytes.data.get(), bytes.size, written);
            result = written;
        }
        if (!ok)
            YwDeleteFile(outputPath);
        if (code)
            *code = result;
        return ok;
    }
    int32_t result = kYwDocPackFailed;
    bool done = false;
    bool compressed = false;
    YStr tempPath;
    {
        YFileB pack;
        Located entry;
        if (OpenEntry(pack, index, entryName, tag, entry, result, false)) {
            compressed = (entry.header.flags & YDocPackEntryHeader::kGzip) != 0;
            const YStr* working = &outputPath;
            YFileB temp;
            if (compressed && YwCreateTempFile(temp, YStr(""), tempPath)) {
                temp.Close();
                working = &tempPath;
            }
            if (compressed && tempPath.Length() == 0)
                result = kYwDocPackNoOutput;
            else
                done = CopyData(pack, entry.header.dataSize, *working, result);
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
    YDocPackIndex index(packPath);
    return YwDocPackExtractBytes(index, entryName, bytes, tag, code, maxBytes, cutShort);
}

bool YwDocPackExtractBytes(YDocPackIndex& index, const YStr& entryName, YDocPackBytes& bytes, uint16_t* tag,
                           int32_t* code, int64_t maxBytes, bool* cutShort)
{
    bytes.data.reset();
    bytes.size = 0;
    bytes.found = false;
    if (cutShort)
        *cutShort = false;
    int32_t result = kYwDocPackFailed;
    bool ok = false;
    YFileB pack;
    Located entry;
    if (OpenEntry(pack, index, entryName, tag, entry, result, cutShort != nullptr)) {
        bytes.found = true;
        const bool compressed = (entry.header.flags & YDocPackEntryHeader::kGzip) != 0;
        const bool cut = entry.available >= 0;
        const int64_t size = cut ? entry.available : static_cast<int64_t>(entry.header.dataSize);
        std::unique_ptr<uint8_t[]> data;
        if (maxBytes >= 0 && size > (compressed ? CompressedBound(maxBytes) : maxBytes)) {
            result = kYwDocPackFailed;
        } else if (ReadData(pack, size, data)) {
            if (!compressed) {
                bytes.data = std::move(data);
                bytes.size = static_cast<size_t>(size);
                ok = true;
            } else {
                // A stream that stops early is cut short wherever it stops: at the pack's
                // end or inside its own entry.
                bool streamCut = false;
                ok = GunzipBytes(data.get(), static_cast<size_t>(size), maxBytes, bytes,
                                 cutShort ? &streamCut : nullptr);
                if (streamCut)
                    *cutShort = true;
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
