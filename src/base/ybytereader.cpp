/*
 * Decodes little-endian numbers and byte ranges from a borrowed block, checking bounds before
 * touching a byte. Numeric reads all end in FieldAt, and raw ranges in SpanAt. The in-order
 * methods run the same code at the current position and advance it only after success, so a failed
 * read can be retried or replaced by another.
 */
#include "base/ybytereader.h"

#include <cstring>
#include <type_traits>

// A null block counts as empty whatever size is passed, so a bounds check for one or more bytes
// can't succeed without data.
YByteReader::YByteReader(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0)
{
}

// The bytes are assembled from the least significant one up, so the host's byte order
// never matters; signed and floating-point fields are their unsigned bits reinterpreted.
template <typename T>
bool YByteReader::FieldAt(size_t offset, T& value) const
{
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                 std::conditional_t<sizeof(T) == 2, uint16_t,
                 std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    static_assert(sizeof(Bits) == sizeof(T), "a field of 1, 2, 4 or 8 bytes");
    Bits bits = 0;
    const bool ok = Has(offset, sizeof(T));
    if (ok) {
        // Runs from the last byte down: for bytes 34 12 (hex), bits becomes 0x12, then 0x1234.
        for (size_t i = sizeof(T); i-- > 0;)
            bits = static_cast<Bits>((static_cast<uint64_t>(bits) << 8) | data_[offset + i]);
    }
    // Also runs after a failed check, when bits is still 0, so the caller's value is always
    // written. Copying the bytes keeps the exact bit pattern of floats, which a cast would
    // convert.
    memcpy(&value, &bits, sizeof value);
    return ok;
}

template <typename T>
bool YByteReader::Next(T& value)
{
    if (!FieldAt(pos_, value))
        return false;
    pos_ += sizeof(T);
    return true;
}

bool YByteReader::U8At(size_t offset, uint8_t& value) const { return FieldAt(offset, value); }
bool YByteReader::U16At(size_t offset, uint16_t& value) const { return FieldAt(offset, value); }
bool YByteReader::I16At(size_t offset, int16_t& value) const { return FieldAt(offset, value); }
bool YByteReader::U32At(size_t offset, uint32_t& value) const { return FieldAt(offset, value); }
bool YByteReader::I32At(size_t offset, int32_t& value) const { return FieldAt(offset, value); }
bool YByteReader::U64At(size_t offset, uint64_t& value) const { return FieldAt(offset, value); }
bool YByteReader::I64At(size_t offset, int64_t& value) const { return FieldAt(offset, value); }
bool YByteReader::F32At(size_t offset, float& value) const { return FieldAt(offset, value); }
bool YByteReader::F64At(size_t offset, double& value) const { return FieldAt(offset, value); }

bool YByteReader::BytesAt(size_t offset, void* out, size_t n) const
{
    const uint8_t* span = SpanAt(offset, n);
    if (!span)
        return false;
    // A zero-length copy succeeds without using out, which may then be null.
    if (n > 0)
        memcpy(out, span, n);
    return true;
}

const uint8_t* YByteReader::SpanAt(size_t offset, size_t n) const
{
    if (!Has(offset, n))
        return nullptr;
    // An empty span of an empty reader is still a success: point at something that exists.
    static const uint8_t kNothing = 0;
    // Null is reserved for failure, so BytesAt, SubAt and the in-order reads can test the pointer
    // alone.
    return data_ ? data_ + offset : &kNothing;
}

// The result shares the same bytes but has its own position, starting at 0, and its offsets count
// from the start of the sub-block.
YByteReader YByteReader::SubAt(size_t offset, size_t n) const
{
    const uint8_t* span = SpanAt(offset, n);
    return span ? YByteReader(span, n) : YByteReader();
}

bool YByteReader::Seek(size_t offset)
{
    // Keeps pos_ at or below size_, without which the subtraction in Left would wrap around.
    if (offset > size_)
        return false;
    pos_ = offset;
    return true;
}

bool YByteReader::Skip(size_t n)
{
    if (!Has(pos_, n))
        return false;
    pos_ += n;
    return true;
}

bool YByteReader::ReadU8(uint8_t& value) { return Next(value); }
bool YByteReader::ReadU16(uint16_t& value) { return Next(value); }
bool YByteReader::ReadI16(int16_t& value) { return Next(value); }
bool YByteReader::ReadU32(uint32_t& value) { return Next(value); }
bool YByteReader::ReadI32(int32_t& value) { return Next(value); }
bool YByteReader::ReadU64(uint64_t& value) { return Next(value); }
bool YByteReader::ReadI64(int64_t& value) { return Next(value); }
bool YByteReader::ReadF32(float& value) { return Next(value); }
bool YByteReader::ReadF64(double& value) { return Next(value); }

bool YByteReader::ReadBytes(void* out, size_t n)
{
    if (!BytesAt(pos_, out, n))
        return false;
    pos_ += n;
    return true;
}

const uint8_t* YByteReader::ReadSpan(size_t n)
{
    const uint8_t* span = SpanAt(pos_, n);
    if (span)
        pos_ += n;
    return span;
}

// Moves this reader past the whole sub-block at once, however much of it the returned reader later
// consumes. A failed call gives size 0, so compare Size with n to detect it when n is not 0.
YByteReader YByteReader::ReadSub(size_t n)
{
    const uint8_t* span = ReadSpan(n);
    return span ? YByteReader(span, n) : YByteReader();
}
