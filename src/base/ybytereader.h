// Little-endian fields of a block of bytes from outside the program (a file's header or
// block, the clipboard, dropped data). Every read is checked against the block's size, so a
// damaged offset, length or count fails instead of reading past the block; a failed read
// gives the value 0. Fields are read by offset or in order from a position; nothing copies
// packed structs out of the bytes, so the result does not depend on the compiler's layout.
//
// The reader borrows the bytes: they must outlive it and stay unchanged while it is used.
#pragma once

#include <cstddef>
#include <cstdint>

class YByteReader {
public:
    YByteReader() = default;
    YByteReader(const void* data, size_t size);

    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    // True when the n bytes from offset lie wholly inside (for any values, no overflow).
    bool Has(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }

    // ---- By offset ----
    bool U8At(size_t offset, uint8_t& value) const;
    bool U16At(size_t offset, uint16_t& value) const;
    bool I16At(size_t offset, int16_t& value) const;
    bool U32At(size_t offset, uint32_t& value) const;
    bool I32At(size_t offset, int32_t& value) const;
    bool U64At(size_t offset, uint64_t& value) const;
    bool I64At(size_t offset, int64_t& value) const;
    // IEEE single and double precision, stored little-endian.
    bool F32At(size_t offset, float& value) const;
    bool F64At(size_t offset, double& value) const;
    // Copies n bytes; on failure out is left untouched.
    bool BytesAt(size_t offset, void* out, size_t n) const;
    // The n bytes from offset inside the block, null when they do not lie wholly inside.
    const uint8_t* SpanAt(size_t offset, size_t n) const;
    // A reader over the n bytes from offset (a block inside a block); an empty reader when
    // they do not lie wholly inside.
    YByteReader SubAt(size_t offset, size_t n) const;

    // ---- In order ----
    // Each read moves the position past its field on success and leaves it where it was on
    // failure, so `a && b && c` stops at the first field that does not fit.
    size_t Pos() const { return pos_; }
    size_t Left() const { return size_ - pos_; }
    // False (the position unchanged) beyond the end; the end itself is a valid position.
    bool Seek(size_t offset);
    bool Skip(size_t n);
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadI16(int16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadI64(int64_t& value);
    bool ReadF32(float& value);
    bool ReadF64(double& value);
    bool ReadBytes(void* out, size_t n);
    // The next n bytes, null (the position unchanged) when fewer are left.
    const uint8_t* ReadSpan(size_t n);
    YByteReader ReadSub(size_t n);

private:
    template <typename T>
    bool FieldAt(size_t offset, T& value) const;
    template <typename T>
    bool Next(T& value);

    const uint8_t* data_ = nullptr;  // borrowed
    size_t size_ = 0;
    size_t pos_ = 0;
};
