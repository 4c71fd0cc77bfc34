// Checks shared by the tests of the image readers: a decode from memory must agree with the
// same bytes read from a file, and a file cut short anywhere must fail cleanly, without a
// read past its end (the cut bytes end just before a page that faults when touched).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/ytempdir_testing.h"
#include "base/ytext_fixture.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"

using YTestDecodeFn = bool (*)(YDIB&, const void*, size_t, int32_t&);
using YTestReadFn = bool (*)(YDIB&, const YStr&, int32_t&);

// Decodes the bytes from memory and from a file of the folder; both must give the same
// result, status and pixels. Returns the memory decode's result.
inline bool YTestDecodeBoth(YTestDecodeFn decode, YTestReadFn read, const YTestTempDir& dir, const std::string& bytes,
                            YDIB& dib, int32_t& status)
{
    const std::wstring path = dir / L"image.bin";
    EXPECT_TRUE(YTestWriteFile(path, bytes));
    YDIB fromFile;
    int32_t fileStatus = 0;
    const bool fileOk = read(fromFile, YTestStr(path), fileStatus);
    const bool ok = decode(dib, bytes.data(), bytes.size(), status);
    EXPECT_EQ(fileOk, ok);
    EXPECT_EQ(fileStatus, status);
    EXPECT_EQ(fromFile.Width(), dib.Width());
    EXPECT_EQ(fromFile.Height(), dib.Height());
    EXPECT_EQ(fromFile.BitCount(), dib.BitCount());
    if (ok && fileOk) {
        for (int32_t y = 0; y < dib.Height(); ++y)
            for (int32_t x = 0; x < dib.Width(); ++x)
                EXPECT_EQ(fromFile.GetPixel(x, y), dib.GetPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(dib.IsEmpty(), !ok);
    return ok;
}

// Every cut of the bytes shorter than `whole` fails with the decoder's status and leaves the
// DIB empty; the bytes must fit in a page.
inline void YTestExpectCutsFail(YTestDecodeFn decode, const std::string& bytes, size_t whole)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    ASSERT_LE(bytes.size(), size_t(4096));
    for (size_t n = 0; n < whole && n <= bytes.size(); ++n) {
        const char* at = guard.Place(bytes.substr(0, n));
        YDIB dib;
        int32_t status = 0;
        EXPECT_FALSE(decode(dib, at, n, status)) << "cut at " << n << " of " << bytes.size();
        EXPECT_EQ(status, kYwImageDecoderFailed) << "cut at " << n;
        EXPECT_TRUE(dib.IsEmpty());
    }
}

// Decodes bytes that must fail with the status, from memory; the DIB is left empty.
inline void YTestExpectFails(YTestDecodeFn decode, const std::string& bytes, int32_t want)
{
    ytest::GuardPage guard;
    const char* at = guard.Ok() && bytes.size() <= 4096 ? guard.Place(bytes) : bytes.data();
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(decode(dib, at, bytes.size(), status));
    EXPECT_EQ(status, want);
    EXPECT_TRUE(dib.IsEmpty());
}
