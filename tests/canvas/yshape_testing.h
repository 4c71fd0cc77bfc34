// Shape-test helpers: memory streams to and from byte strings, little-endian field access,
// and a shape with every stored field and part set.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/ystr.h"
#include "canvas/ybinfile.h"
#include "canvas/yshape.h"

// Adds a line from (x1, y1) to (x2, y2) to the set, which owns it.
inline YShape* YTestAddLine(YShapeSet& set, double x1, double y1, double x2, double y2)
{
    YShape* s = new YShape();
    s->Create(YShape::kLine, x1, y1, x2 - x1, 0.0, 0.0, y2 - y1);
    set.Add(s, true);
    return s;
}

inline std::string YTestStreamBytes(const YBinFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetMemData()), static_cast<size_t>(file.GetMemLength()));
}

// A memory stream holding the bytes, read position at the start.
inline void YTestLoadStream(YBinFile& file, const std::string& bytes)
{
    file.Open("cm");
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Open("am");
}

inline uint32_t YTestU32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}
inline uint16_t YTestU16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
inline double YTestF64(const std::string& b, size_t at)
{
    double v;
    std::memcpy(&v, b.data() + at, 8);  // the test machines are little-endian
    return v;
}
inline void YTestPutU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void YTestPutF64(std::string& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }
inline void YTestAppendU32(std::string& b, uint32_t v)
{
    b.append(4, '\0');
    YTestPutU32(b, b.size() - 4, v);
}
inline void YTestAppendF64(std::string& b, double v)
{
    b.append(8, '\0');
    YTestPutF64(b, b.size() - 8, v);
}

inline std::string YTestShapeBytes(const YShape& shape, double dx = 0, double dy = 0)
{
    YBinFile file;
    file.Open("cm");
    shape.Write(file, dx, dy);
    return YTestStreamBytes(file);
}

inline std::string YTestSetBytes(const YShapeSet& set)
{
    YBinFile file;
    file.Open("cm");
    set.Write(file, 0, 0, false);
    return YTestStreamBytes(file);
}

inline YShape_Point_Type YTestPoint(double x, double y, int32_t kind = 0, uint32_t word = 0, double weight = 1.0)
{
    YShape_Point_Type p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    p.word = word;
    p.weight = weight;
    return p;
}

// A path with every plain field, both texts, both point lists and a raw block; when child
// is given the shape is a group holding a copy of it instead of the raw block.
inline void YTestFullShape(YShape& s, const YShape* child = nullptr)
{
    s.Create(child ? YShape::kGroup : YShape::kPath, 1.5, -2.25, 30, 0, 0, 40);
    s.id = 77;
    s.tag = -5;
    s.style |= YShape::kStyleFilled;
    s.options = 0x11;
    s.lineColor = 0x123456;
    s.lineStyle = YShape::kLineDashed;
    s.dashMask = 0x5;
    s.dashPeriod = -3;
    s.lineWidth = 2.5;
    s.fillColor = 0xABCDEF;
    s.attribute = 0xDEADBEEF;
    s.reserved.u1 = 1;
    s.reserved.u3 = 3;
    s.reserved.d1 = 0.5;
    s.reserved.u6 = 6;
    s.reserved.d4 = -4.5;
    s.reserved.w1 = 0x1111;
    s.reserved.w2 = 0x2222;
    s.reserved.d10 = 1e-3;
    s.SetName(YStr("name"));
    s.SetText2(YStr("second text"));
    s.MakePoints();
    s.GetPoints()->Append(YTestPoint(0, 0, -1));
    s.GetPoints()->Append(YTestPoint(1, 0.5, 3, 9, 2.0));
    s.MakePoints2();
    s.GetPoints2()->Append(YTestPoint(0.25, 0.75, 1, 0, 0.5));
    if (child) {
        YShape* copy = new YShape();
        copy->CopyFrom(*child);
        s.GetChildren()->Add(copy, false);
    } else {
        s.AllocRawBlock(5);
        std::memcpy(s.GetRawBlock(), "\x1B" "abc\0", 5);
    }
}
