/*
 * Writes document packs, either as byte strings in memory or streamed to a file, with the same
 * header functions for both. A streamed pack goes through Create, then BeginEntry, WriteData and
 * EndEntry for each entry, then Close. The data size is not known at the start, so the entry
 * header goes out with a zero size that EndEntry goes back to fill in. A failed write stays
 * recorded in failed_ until the next Create and blocks further entries.
 */
#include "ypackwriter.h"

#include <cstring>

namespace {

const char kMagic[] = "DODOZ/YDOCF_PACK/L  ";
constexpr size_t kNameSize = 20;
// The size field follows the two 16-bit fields for flags and tag.
constexpr size_t kSizeFieldOffset = 4;
// Window bits 15 and 16 more: deflate writes a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr size_t kOutBlock = 1 << 16;

void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Shifting makes the byte order independent of the machine: 0x102 is written as 02 01 00 00.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Longer text is cut to 20 bytes, and shorter text keeps the blanks behind it: "AB" is followed by
// 18 of them.
std::string Padded(const std::string& text)
{
    std::string field(kNameSize, ' ');
    field.replace(0, text.size() < kNameSize ? text.size() : kNameSize, text, 0, kNameSize);
    return field;
}

}  // namespace

std::string YPackHeaderBytes(const std::string& docName, uint16_t docType)
{
    std::string out(kMagic, kNameSize);
    out.append(2, '\0');
    PutU16(out, 0x0101);
    out += Padded(docName);
    out.append(2, '\0');
    PutU16(out, docType);
    return out;
}

std::string YPackEntryHeaderBytes(uint16_t flags, uint16_t tag, uint32_t dataSize, const std::string& name)
{
    std::string out;
    PutU16(out, flags);
    PutU16(out, tag);
    PutU32(out, dataSize);
    out.append(16, '\0');
    PutU16(out, static_cast<uint16_t>(name.size()));
    out += name;
    return out;
}

std::string YPackGzip(const std::string& data, int level)
{
    z_stream s = {};
    if (deflateInit2(&s, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    // deflateBound gives the largest possible result, so one call with Z_FINISH is enough, and any
    // result but Z_STREAM_END means failure.
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return result == Z_STREAM_END ? out : std::string();
}

std::string YPackEntryBytes(const std::string& name, const std::string& data, uint16_t tag, bool gzip)
{
    // The size field counts the bytes as stored, so compression has to come before the header is
    // made.
    const std::string body = gzip ? YPackGzip(data) : data;
    return YPackEntryHeaderBytes(gzip ? kYPackFlagGzip : 0, tag, static_cast<uint32_t>(body.size()), name) + body;
}

YPackWriter::~YPackWriter() { Close(); }

bool YPackWriter::Create(const std::wstring& path, const std::string& docName, uint16_t docType)
{
    // A pack still open is finished first. failed_ is cleared only afterwards, because that Close
    // may set it.
    Close();
    failed_ = false;
    file_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        return false;
    return WriteRaw(YPackHeaderBytes(docName, docType));
}

bool YPackWriter::Fail()
{
    failed_ = true;
    return false;
}

bool YPackWriter::Put(const void* data, size_t n)
{
    const auto* p = static_cast<const char*>(data);
    while (n > 0 && !failed_) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB. A
        // short write counts as a failure.
        const DWORD step = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD put = 0;
        if (!WriteFile(file_, p, step, &put, nullptr) || put != step)
            failed_ = true;
        p += step;
        n -= step;
    }
    return !failed_;
}

// Bytes written this way are not added to dataSize_, which is why the entry header does not count
// as data.
bool YPackWriter::WriteRaw(const std::string& bytes)
{
    if (!IsOpen())
        return false;
    return Put(bytes.data(), bytes.size());
}

bool YPackWriter::AddEntry(const std::string& name, const std::string& data, uint16_t tag, bool gzip, int level)
{
    return BeginEntry(name, tag, gzip, level) && WriteData(data.data(), data.size()) && EndEntry();
}

bool YPackWriter::BeginEntry(const std::string& name, uint16_t tag, bool gzip, int level)
{
    // Entries cannot be nested, and the name length must fit the signed 16-bit field.
    if (!IsOpen() || inEntry_ || failed_ || name.size() > 0x7FFF)
        return false;
    LARGE_INTEGER zero = {};
    LARGE_INTEGER at = {};
    // Moving by zero from the current position only reports it. For a first entry at 48 the size
    // field is then at 52.
    if (!SetFilePointerEx(file_, zero, &at, FILE_CURRENT))
        return Fail();
    sizeFieldAt_ = at.QuadPart + static_cast<int64_t>(kSizeFieldOffset);
    gzip_ = gzip;
    dataSize_ = 0;
    if (gzip_) {
        stream_ = {};
        if (deflateInit2(&stream_, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return Fail();
        out_.assign(kOutBlock, '\0');
    }
    // Set before the header is written, so that if the write fails, EndEntry still runs from Close
    // and releases the deflate state.
    inEntry_ = true;
    return WriteRaw(YPackEntryHeaderBytes(gzip ? kYPackFlagGzip : 0, tag, 0, name));
}

bool YPackWriter::Deflate(int flush)
{
    for (;;) {
        stream_.next_out = reinterpret_cast<Bytef*>(&out_[0]);
        stream_.avail_out = static_cast<uInt>(out_.size());
        const int result = deflate(&stream_, flush);
        if (result == Z_STREAM_ERROR)
            return Fail();
        const size_t produced = out_.size() - stream_.avail_out;
        dataSize_ += produced;
        if (!Put(out_.data(), produced))
            return false;
        // Without Z_FINISH, space left in the block means that all input is taken; a full block
        // may hide more output and needs another round. With Z_FINISH only the end of the stream
        // counts. An extra round with nothing to do yields Z_BUF_ERROR, which is harmless and so
        // not treated as a failure.
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_out != 0)
            return true;
    }
}

bool YPackWriter::WriteData(const void* data, size_t n)
{
    if (!inEntry_ || failed_)
        return false;
    if (!gzip_) {
        dataSize_ += n;
        return Put(data, n);
    }
    const auto* p = static_cast<const Bytef*>(data);
    while (n > 0) {
        const uInt step = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
        stream_.next_in = const_cast<Bytef*>(p);
        stream_.avail_in = step;
        if (!Deflate(Z_NO_FLUSH))
            return false;
        p += step;
        n -= step;
    }
    return true;
}

bool YPackWriter::EndEntry()
{
    if (!inEntry_)
        return false;
    // Cleared at once, so that a second call returns false and deflateEnd runs once per entry.
    inEntry_ = false;
    if (gzip_) {
        stream_.avail_in = 0;
        // The result can be ignored, since every failure inside is also recorded in failed_;
        // deflateEnd must run in either case.
        Deflate(Z_FINISH);
        deflateEnd(&stream_);
        out_.clear();
        out_.shrink_to_fit();
    }
    if (failed_)
        return false;
    if (dataSize_ > 0xFFFFFFFFull)
        return Fail();
    LARGE_INTEGER at;
    at.QuadPart = sizeFieldAt_;
    LARGE_INTEGER end = {};
    LARGE_INTEGER zero = {};
    std::string field;
    PutU32(field, static_cast<uint32_t>(dataSize_));
    // The end position is saved before the jump back and restored after the size is written, or
    // the next entry would overwrite this one's data.
    if (!SetFilePointerEx(file_, zero, &end, FILE_CURRENT) || !SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) ||
        !Put(field.data(), field.size()) || !SetFilePointerEx(file_, end, nullptr, FILE_BEGIN))
        failed_ = true;
    return !failed_;
}

// Returns false also when no pack is open, so a second Close does not repeat the first one's
// result. An entry still open is ended first, while the handle is valid.
bool YPackWriter::Close()
{
    if (!IsOpen())
        return false;
    if (inEntry_)
        EndEntry();
    if (!CloseHandle(file_))
        failed_ = true;
    file_ = INVALID_HANDLE_VALUE;
    return !failed_;
}
