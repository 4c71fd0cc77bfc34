// The main window's toolbar icons as the program's own bitmap resources draw them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "viewer/ymenustrings.h"
#include "widgets/ydlgbase.h"
#include "widgets/yimagelist.h"
#include "widgets/ytoolbar.h"
#include "widgets/ywidget_testing.h"

namespace {

class YMyWinIconsTest : public YWidgetTest {};

// A bitmap resource of the test program, read pixel by pixel.
class ResourceBitmap {
public:
    // Sizes of 0 without LR_DEFAULTSIZE load the bitmap at its real size. If loading fails,
    // nothing is selected, and Loaded() reports it.
    explicit ResourceBitmap(const wchar_t* name)
        : bitmap_(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, 0))),
          dc_(CreateCompatibleDC(nullptr))
    {
        if (bitmap_)
            old_ = SelectObject(dc_, bitmap_);
    }
    ~ResourceBitmap()
    {
        // The old object goes back into the DC first, because a bitmap must not be deleted while
        // it is still selected.
        if (old_)
            SelectObject(dc_, old_);
        DeleteDC(dc_);
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    // A copy would release the same handles twice. The array in the test still works, since its
    // elements are built in place.
    ResourceBitmap(const ResourceBitmap&) = delete;
    ResourceBitmap& operator=(const ResourceBitmap&) = delete;
    bool Loaded() const { return bitmap_ != nullptr; }
    COLORREF Pixel(int32_t x, int32_t y) const { return GetPixel(dc_, x, y); }

private:
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

// Every opaque pixel of a button's icon shows in its own colour inside the button's inner
// area (the magnification buttons are 14 to 18 pixels wide), and wherever the icon is
// transparent the button looks as it does without one.
TEST_F(YMyWinIconsTest, EveryIconFitsItsButtonAndShowsTheButtonThroughItsMask)
{
    YImageList strips;
    ASSERT_TRUE(strips.SetCount(2));
    ASSERT_TRUE(strips.LoadEntry(1, "IDB_BITMAP1", 24, 24, 1));
    ASSERT_TRUE(strips.LoadEntry(2, "IDB_BITMAP2", 24, 24, 1));
    // The same two strips are loaded again as raw bitmaps, so the expected colours do not come
    // from the image list under test.
    const ResourceBitmap sources[] = {ResourceBitmap(L"IDB_BITMAP1"), ResourceBitmap(L"IDB_BITMAP2")};
    ASSERT_TRUE(sources[0].Loaded() && sources[1].Loaded());

    YStr spec;
    YwViewerToolBarSpec(kYwLangEnglish, spec);
    YToolBar bar;
    bar.LoadSpec(spec);
    YTestDraw plain(360, 32);
    // Drawn before SetImageList(), so this picture shows the same bar without icons and serves as
    // the reference for transparent pixels.
    bar.Draw(plain.Dc(), plain.Rect(), 0, 0);
    bar.SetImageList(&strips);
    YTestDraw drawn(360, 32);
    bar.Draw(drawn.Dc(), drawn.Rect(), 0, 0);

    int icons = 0;
    for (int32_t n = 1; n <= bar.Buttons().GetCount(); ++n) {
        const YButtonItem& b = *bar.Buttons().GetAt(n);
        if (!(b.state & kYwButtonHasIcon) || b.command == 0)
            continue;
        SCOPED_TRACE(std::to_string(b.command));
        ++icons;
        // Entries count from 1, the array from 0.
        const ResourceBitmap& source = sources[b.iconEntry - 1];
        // Rows and columns count from 1, and 0 is taken as the first. The + 1 skips the cell's
        // one-pixel border: column 3 starts at 24 * 2 + 1 = 49, and 22 of the 24 pixels are
        // compared.
        const int32_t cellX = 24 * (b.iconColumn > 0 ? b.iconColumn - 1 : 0) + 1;
        const int32_t cellY = 24 * (b.iconRow > 0 ? b.iconRow - 1 : 0) + 1;
        const YRect inner(b.rect.left + 3, b.rect.top + 3, b.rect.right - 3, b.rect.bottom - 3);
        int opaque = 0, wrong = 0, outside = 0, showsThrough = 0;
        for (int32_t j = 0; j < 22; ++j) {
            for (int32_t i = 0; i < 22; ++i) {
                const int32_t x = inner.left + i, y = inner.top + j;
                const bool inside = x <= inner.right && y <= inner.bottom;
                // The mask is the cell to the right of the picture, 24 pixels on; black there
                // marks an opaque pixel.
                if (source.Pixel(cellX + 24 + i, cellY + j) == RGB(0, 0, 0)) {
                    ++opaque;
                    if (!inside)
                        ++outside;
                    else if (drawn.Pixel(x, y) != source.Pixel(cellX + i, cellY + j))
                        ++wrong;
                } else if (inside && drawn.Pixel(x, y) != plain.Pixel(x, y)) {
                    ++showsThrough;
                }
            }
        }
        // Without a minimum, an icon with an empty mask would pass the three checks below.
        EXPECT_GT(opaque, 20);
        EXPECT_EQ(0, outside) << "pixels of the art beyond the button's inner area";
        EXPECT_EQ(0, wrong) << "opaque pixels drawn in another colour";
        EXPECT_EQ(0, showsThrough) << "transparent pixels that change the button";
    }
    // Guards the skip at the top of the loop: if buttons lost their icons, fewer than ten would be
    // counted.
    EXPECT_EQ(10, icons);
}
