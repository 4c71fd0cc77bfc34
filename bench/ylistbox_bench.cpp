// The palette pane's colour list with its five columns: filling 500 rows, sorting them by
// the colour column, and painting a 210 x 600 view into a memory DC, beside a plain-GDI
// paint of the same row rectangles and texts; then 10,000 rows sorted by hue beside
// std::sort of the hues computed beforehand. Needs a display (the list is a window).
// Prints milliseconds, best of a few runs.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/yutil.h"
#include "gdi/ybitmap.h"
#include "gdi/ymemdc.h"
#include "gdi/yfont.h"
#include "gdi/ytextstyle.h"
#include "widgets/ylistbox.h"

namespace {

// Equals the sum of the five column widths, 30 + 40 + 40 + 60 + 40, which stand both in Columns
// and in PlainPaint; change all three together or the two paints no longer cover the same area.
constexpr int32_t kWidth = 210;
constexpr int32_t kHeight = 600;

// A bare top-level window whose only work here is to be the parent the list is created in.
class Owner : public YWin {
public:
    Owner() { SetKind(kYwKindTopLevel, false); }
};

// Scrambles the row number into a colour with unsigned arithmetic, which wraps at 32 bits. The
// same i gives the same colour on every call, so main can work out the hues of the filled rows
// again without asking the list.
COLORREF ColourOf(uint32_t i)
{
    uint32_t seed = i * 2654435761u + 12345u;
    seed ^= seed >> 13;
    seed *= 1664525u;
    return RGB(seed & 0xFF, (seed >> 8) & 0xFF, (seed >> 16) & 0xFF);
}

// One field per column, parted by line feeds. Row 1 gives "1", "", "A", "137", "1"; the second
// field stays empty because the row's colour is set apart from its text.
std::string RowText(int32_t i)
{
    return std::to_string(i) + "\n\nA\n" + std::to_string(100 + (i * 37) % 900) + "\n" + std::to_string(i % 50);
}

void Columns(YListBox_Col& list)
{
    list.CreateHeader(5);
    const struct {
        const char* title;
        int32_t width;
        uint32_t type;
    } columns[] = {{"#", 30, 1}, {"Col", 40, 2}, {"Mark", 40, 0}, {"Code", 60, 1}, {"Ct", 40, 1}};
    for (int32_t i = 0; i < 5; ++i) {
        // The list counts its columns from 1, the array from 0.
        list.SetColumn(i + 1, columns[i].title, columns[i].width, 0);
        list.SetColumnType(i + 1, columns[i].type);
    }
}

void Fill(YListBox_Col& list, int32_t n)
{
    // Emptied first, so that repeated timed runs each build the same n rows instead of adding to
    // the last run's.
    list.ClearItems(false);
    YLBItem_Col row;
    for (int32_t i = 1; i <= n; ++i) {
        row.text = YStr(RowText(i).c_str());
        row.colour = ColourOf(static_cast<uint32_t>(i));
        list.AddItem(row, false);
    }
    // One layout after the last row, inside the timed work, rather than one for each row added.
    list.Relayout();
}

template <typename Fn>
double BestMs(int runs, Fn fn)
{
    // Larger than any real run, so the first run replaces it. The smallest time is kept because
    // other load on the machine can only lengthen a run.
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// The same rows as plain GDI draws them: fill, grid line, five texts (in the DC's font, or
// in the one given).
void PlainPaint(HDC hdc, const std::vector<std::wstring>& texts, int32_t rows, int32_t rowHeight, HFONT font = nullptr)
{
    // Null when no font was given, which also tells the end of the function that there is none to
    // put back.
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    HBRUSH fill = CreateSolidBrush(RGB(255, 255, 255));
    HPEN grid = CreatePen(PS_SOLID, 1, 0xC0C0C0);
    HGDIOBJ oldPen = SelectObject(hdc, grid);
    SetBkMode(hdc, TRANSPARENT);
    const int32_t widths[] = {30, 40, 40, 60, 40};
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t top = 20 + r * rowHeight;
        RECT rc{0, top, kWidth, top + rowHeight};
        FillRect(hdc, &rc, fill);
        // The grid line takes the last pixel row inside the rectangle, so the next row's fill does
        // not cover it. LineTo leaves out its end point, so the line stops at x = kWidth - 1.
        MoveToEx(hdc, 0, top + rowHeight - 1, nullptr);
        LineTo(hdc, kWidth, top + rowHeight - 1);
        int32_t x = 0;
        for (int32_t c = 0; c < 5; ++c) {
            // Two pixels are kept free on each side and longer text is clipped. In the fourth
            // column x is 140, so the cell runs from 142 to 198.
            RECT cell{x + 2, top, x + widths[c] - 2, top + rowHeight};
            // The texts lie row after row, five to a row: row 2, column 3 is entry 13. The caller
            // must supply at least rows * 5 of them.
            const std::wstring& t = texts[static_cast<size_t>(r * 5 + c)];
            ExtTextOutW(hdc, cell.left, top + 4, ETO_CLIPPED, &cell, t.c_str(), static_cast<UINT>(t.size()), nullptr);
            x += widths[c];
        }
    }
    // The pen and font must leave the DC before they are deleted, as GDI objects may not be
    // deleted while selected.
    SelectObject(hdc, oldPen);
    if (oldFont)
        SelectObject(hdc, oldFont);
    DeleteObject(grid);
    DeleteObject(fill);
}

}  // namespace

int main()
{
    YwInitColorScheme(0);
    YwEnsurePatternBrushes();
    Owner owner;
    owner.SetLayoutRect(0, 0, kWidth + 40, kHeight + 40);
    if (!owner.CreateDefault(nullptr, 0)) {
        std::printf("no display: the list is a window\n");
        return 1;
    }
    YListBox_Col list;
    list.Create(&owner, 203, YRect(0, 0, kWidth - 1, kHeight - 1));
    Columns(list);

    const double fill = BestMs(5, [&] { Fill(list, 500); });
    // Sorting by the row number first gives each run the same starting order; otherwise later runs
    // would sort rows already in colour order. The result is halved, the mean of the two sorts.
    const double sort = BestMs(5, [&] {
        list.SortByColumn(1, YLBClass::kSortAscending, 0);
        list.SortByColumn(2, YLBClass::kSortAscending, 0);
    }) / 2;

    YClientDC screen(YwDCWindow(&list));
    YMemDC mem(screen);
    YBitmap bitmap;
    // Made to match the screen DC, since a new memory DC holds a one-pixel monochrome bitmap and a
    // match to that would have no colours.
    bitmap.CreateCompatible(screen, kWidth, kHeight);
    mem.SelectObject(&bitmap);
    const YRect inner = list.GetInnerRect();
    const double paint = BestMs(20, [&] { list.DrawList(&mem, inner, 0); });

    std::vector<std::wstring> texts;
    const int32_t rows = list.GetVisibleRows();
    // Splits the row texts before the timing starts, so the plain paint is charged for drawing
    // alone.
    for (int32_t r = 1; r <= rows; ++r) {
        const std::string t = RowText(r);
        size_t start = 0;
        for (int c = 0; c < 5; ++c) {
            const size_t end = t.find('\n', start);
            const std::string field = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
            texts.emplace_back(field.begin(), field.end());
            // The last field has no line feed after it, so it runs to the end of the text.
            start = end == std::string::npos ? t.size() : end + 1;
        }
    }
    const double plain = BestMs(20, [&] { PlainPaint(mem.GetHDC(), texts, rows, list.GetRowHeight()); });
    // The list's own text font (12 pixels high), made once as a plain program would.
    YTextStyle style(&mem);
    style.SetHeight(12);
    YLogFont lf;
    style.BuildLogFont(kYwTagBasic, lf);
    HFONT listFont = CreateFontIndirectA(&lf.Get());
    const double plainFont = BestMs(20, [&] { PlainPaint(mem.GetHDC(), texts, rows, list.GetRowHeight(), listFont); });
    DeleteObject(listFont);
    // Takes the bitmap out of the DC; it is declared after mem and so is destroyed before it.
    mem.RestoreObjects();

    Fill(list, 10000);
    const double hueSort = BestMs(3, [&] {
        list.SortByColumn(1, YLBClass::kSortAscending, 0);
        list.SortByColumn(2, YLBClass::kSortAscending, 0);
    });
    std::vector<double> hues;
    for (int32_t i = 1; i <= 10000; ++i) {
        const COLORREF c = ColourOf(static_cast<uint32_t>(i));
        YHsvF hsv;
        YwRgbToHsv(hsv, YRgbF{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0});
        hues.push_back(hsv.h);
    }
    const double stdSort = BestMs(3, [&] {
        // Sorts a copy, so each run meets the unsorted hues; the copying is part of the time.
        std::vector<double> v = hues;
        std::sort(v.begin(), v.end());
    });
    // The number sort alone, taken off the hue and code figures when they are printed, as both of
    // those runs include one.
    const double intSort = BestMs(3, [&] { list.SortByColumn(1, YLBClass::kSortAscending, 0); });

    // Thread codes of letters and digits ("G165", "DB0081", "B5200", "310") in the code column.
    const char* const prefixes[] = {"", "G", "DB", "B", "Ecru"};
    list.ClearItems(false);
    std::vector<YStr> codes;
    for (int32_t i = 1; i <= 10000; ++i) {
        // The low part picks the prefix and the higher bits the number: for i = 1 the seed is
        // 2654435761, giving prefix 1 and number 889, so "G889".
        const uint32_t seed = static_cast<uint32_t>(i) * 2654435761u;
        const std::string code = std::string(prefixes[seed % 5]) + std::to_string((seed >> 8) % 6000);
        YLBItem_Col row;
        row.text = YStr((std::to_string(i) + "\n\nA\n" + code + "\n1").c_str());
        list.AddItem(row, false);
        codes.push_back(YStr(code.c_str()));
    }
    const double codeSort = BestMs(3, [&] {
        list.SortByColumn(1, YLBClass::kSortAscending, 0);
        list.SortByColumn(4, YLBClass::kSortAscending, 0);
    });
    std::vector<YListNumberKey> keys;
    for (const YStr& code : codes)
        keys.push_back(YwListNumberKey(YStrRange(code)));
    const double stdCodeSort = BestMs(3, [&] {
        std::vector<YListNumberKey> v = keys;
        // The keys are made outside the timing, so this is the cost of ordering them, plus one
        // copy.
        std::stable_sort(v.begin(), v.end());
    });

    std::printf("%-46s %10s\n", "colour list (5 columns)", "ms");
    std::printf("%-46s %10.3f\n", "fill 500 rows (AddItem, no redraw)", fill);
    std::printf("%-46s %10.3f\n", "sort 500 rows by the colour column", sort);
    std::printf("%-46s %10.3f\n", "paint 210 x 600 into a memory DC", paint);
    std::printf("%-46s %10.3f  (%d rows)\n", "plain GDI: fill rows + ExtTextOutW", plain, rows);
    // Above 1 means the list paints slower than plain GDI.
    std::printf("%-46s %10.2f\n", "paint / plain GDI", paint / plain);
    std::printf("%-46s %10.3f\n", "plain GDI in the list's font", plainFont);
    std::printf("%-46s %10.2f\n", "paint / plain GDI in the list's font", paint / plainFont);
    std::printf("%-46s %10.3f\n", "sort 10,000 rows by hue", hueSort - intSort);
    std::printf("%-46s %10.3f\n", "std::sort of 10,000 precomputed hues", stdSort);
    std::printf("%-46s %10.3f\n", "sort 10,000 rows by a code column", codeSort - intSort);
    std::printf("%-46s %10.3f\n", "std::stable_sort of their precomputed keys", stdCodeSort);
    // The list goes before its owner, because Windows destroys child windows along with their
    // parent.
    list.DestroyHandle();
    owner.DestroyHandle();
    return 0;
}
