/*
 * Builds a one-pixel BMP, writes it to a temporary directory and reads it back with progress
 * reported to a recording window, checking both the commands sent and the decoded pixel.
 */
#include "win/yimageprogress.h"

#include <string>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "win/ywin_testing.h"

namespace {

using YWinImageProgressTest = YWinTest;

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A 1 x 1 24-bit BMP.
std::string OnePixelBmp()
{
    std::string s = "BM";
    // The file size: 14 + 40 header bytes plus one 4-byte row.
    Put32(s, 58);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, 1);
    Put32(s, 1);
    Put32(s, 1 | (24 << 16));
    for (int i = 0; i < 6; ++i)
        Put32(s, 0);
    // Little-endian order stores 33 22 11 00: blue, green, red, then the byte that pads the row to
    // four.
    Put32(s, 0x00112233);
    return s;
}

TEST_F(YWinImageProgressTest, TheWindowHearsTheStartAndEndOfTheRows)
{
    YTestRecorder rec;
    YTestWin win(&rec, "win", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(win, 0, 0, 100, 100));
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"a.bmp", OnePixelBmp()));
    YWinImageProgress progress(&win);
    YDIB dib;
    int32_t status = 0;
    rec.Clear();
    ASSERT_TRUE(YwReadBMPFile(dib, YTestStr(dir / L"a.bmp"), status, &progress, 77));
    EXPECT_SEQUENCE(rec.Entries(), {"win.OnCommand(77,201)", "win.OnCommand(77,202)"});
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0x11, 0x22, 0x33));
}

}  // namespace
