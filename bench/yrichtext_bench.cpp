// Text drawing: shortening texts of 100, 1,000 and 10,000 characters to a box 200 pixels
// wide (the growth per tenfold length shows whether shortening stays linear: about 10),
// and drawing a page of 200 lines of mixed Japanese and English. Draws into a memory DC;
// prints milliseconds, best of a few runs.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ystr.h"
#include "base/ystriter.h"
#include "gdi/ydc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"

namespace {

// Both switch sequences end in a zero so that MixedText can append them as C strings. Their bytes
// add to the length of the text but not to its count of characters.
const char kSwitchToKanji[] = {27, 53, 32, 0};
const char kSwitchToBasic[] = {27, 32, 53, 0};

// Words of English and of Japanese (Shift-JIS) in turn, n characters in all.
std::string MixedText(int n)
{
    // word / 2 % 5 steps through this table on the even words: words 0, 2 and 4 take entries 0, 1
    // and 2, and word 10 starts again at entry 0.
    static const char* const kEnglish[] = {"chart ", "thread ", "stitch ", "colour ", "mesh "};
    // Each entry is one two-byte character and its closing zero, hence the 3.
    static const char kKanji[][3] = {"\x88\xea", "\x90\x46", "\x8e\x85", "\x96\xda", "\x8e\x9a"};
    std::string out;
    int chars = 0, word = 0;
    while (chars < n) {
        if (word % 2 == 0) {
            for (const char* p = kEnglish[word / 2 % 5]; *p && chars < n; ++p, ++chars)
                out += *p;
        } else {
            out += kSwitchToKanji;
            // Neighbouring words overlap: word 1 takes entries 1, 2, 3 and word 3 takes 3, 4, 0.
            // The test on chars can cut a word short, so that exactly n characters come out.
            for (int k = 0; k < 3 && chars < n; ++k, ++chars)
                out += kKanji[(word + k) % 5];
            // Written even after a word cut short, so the text never ends in the kanji state.
            out += kSwitchToBasic;
        }
        ++word;
    }
    return out;
}

template <typename Work>
double BestMs(int runs, Work work)
{
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int repeat = argc > 2 ? std::atoi(argv[2]) : 20;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 1200;
    // A negative height makes the rows run from the top down. The last of the 200 page lines
    // starts at 20 + 199 * 18 = 3602, so the page fits.
    info.bmiHeader.biHeight = -4000;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC hdc = CreateCompatibleDC(nullptr);
    if (!bitmap || !hdc) {
        std::printf("no memory DC\n");
        return 1;
    }
    HGDIOBJ oldBitmap = SelectObject(hdc, bitmap);
    {
        // The inner block ends the wrapper's life before DeleteDC destroys the handle it borrowed.
        YDC dc;
        dc.AttachHDC(hdc, kYwDCBorrowed);

        std::printf("shortening to a box 200 wide, %d boxes a run, best of %d runs (ms)\n", repeat, runs);
        std::printf("%10s %12s %10s\n", "characters", "ms", "growth");
        double previous = 0;
        for (int n : {100, 1000, 10000}) {
            const std::string bytes = MixedText(n);
            YStrRange range;
            range.InitOnBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
            const double ms = BestMs(runs, [&] {
                for (int i = 0; i < repeat; ++i) {
                    // The style is made anew for each box, so its set-up is part of the time; the
                    // page below shares one style among its 200 lines.
                    YTextStyle style(&dc);
                    YTextBox box;
                    // Both edges count: 10 to 209 is 200 pixels.
                    box.rect = YRect(10, 10 + i * 20, 209, 29 + i * 20);
                    box.text = range;
                    box.style = &style;
                    box.flags = kYwBoxLeft;
                    YwDrawRichTextInBox(dc, box);
                }
            });
            // The first length has nothing to be compared with and prints a dash.
            if (previous > 0)
                std::printf("%10d %12.2f %10.1f\n", n, ms, ms / previous);
            else
                std::printf("%10d %12.2f %10s\n", n, ms, "-");
            previous = ms;
        }

        const std::string line = MixedText(60);
        YStrRange range;
        range.InitOnBytes(line.data(), static_cast<int32_t>(line.size()));
        const double page = BestMs(runs, [&] {
            YTextStyle style(&dc);
            for (int i = 0; i < 200; ++i)
                YwDrawRichText(dc, 10, 20 + i * 18, range, style, true);
        });
        std::printf("page of 200 mixed lines: %.2f ms\n", page);
        dc.Release();
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(hdc, oldBitmap);
    DeleteDC(hdc);
    DeleteObject(bitmap);
    return 0;
}
