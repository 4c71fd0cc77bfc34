// YWin's frame: the frame styles and accent bars pixel by pixel on a memory canvas, the
// margins they give a real window, and the own caption's metrics, hit test, buttons and
// drawing.
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "gdi/ycolorscheme.h"
#include "gdi/ydraw_testing.h"
#include "win/ywin_testing.h"

namespace {

// Used in both directions: SetUp puts these colours into the scheme, and Picture turns canvas
// pixels back into the characters. Each colour has to stay distinct, since the map is keyed by
// colour and a duplicate would silently drop a letter. White stands for a pixel nothing drew on.
const std::map<COLORREF, char> kLegend = {
    {RGB(255, 0, 0), '0'},   {RGB(0, 160, 0), '1'},     {RGB(0, 0, 255), '2'},
    {RGB(255, 255, 0), '3'}, {RGB(0, 255, 255), 'a'},   {RGB(255, 255, 255), '.'},
};

class YWinFrameTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        // A digit is its own scheme index, so '3' puts yellow at index 3. The letter 'a' has no
        // digit value and goes to index 22, the colour the accent bars show up in. White gets no
        // entry, so a '.' in a picture cannot come from one of these colours.
        for (const auto& entry : kLegend)
            if (entry.second != '.')
                scheme_.SetColor(entry.second == 'a' ? 22 : entry.second - '0', entry.first);
    }
    // The frame of a window of the given style drawn on a w x h client rectangle.
    std::string Frame(uint16_t style, int32_t w, int32_t h, const std::map<int32_t, uint8_t>& accents = {})
    {
        // No system window is created here: the style, accents and scheme are set on the object
        // and OnPaintFrame is called directly, so the pictures depend on neither the screen nor
        // the message loop.
        YWin window;
        window.SetColorScheme(&scheme_);
        window.SetFrameStyle(style);
        for (const auto& a : accents)
            window.SetAccent(a.first, a.second);
        YTestCanvas canvas(w, h);
        YBorrowedDC dc(canvas.Hdc());
        // Rectangles include their right and bottom edges, hence the -1: a 9 x 8 canvas is
        // (0,0,8,7).
        window.OnPaintFrame(&dc, YRect(0, 0, w - 1, h - 1));
        dc.RestoreObjects();
        return Picture(canvas, YRect(0, 0, w - 1, h - 1), kLegend);
    }

    YColorScheme scheme_;
};

TEST_F(YWinFrameTest, EveryStyleDrawsItsLinesInItsMargins)
{
    const std::string blank = ".........\n.........\n.........\n.........\n.........\n.........\n.........\n.........\n";
    // In the two-coloured pictures the bottom and right lines own the shared corners. Style 2, for
    // instance, has eight 3s and then a 0 in its top row, and a bottom row of 0s throughout.
    // Styles 10 to 13 reserve margins of 0 to 3 pixels but draw nothing in them, which is why the
    // accent test uses 11 and 12 as an empty background.
    const struct {
        uint16_t style;
        int32_t margin;
        std::string picture;
    } cases[] = {
        {0, 0, blank},
        {1, 1,
         "111111111\n1.......1\n1.......1\n1.......1\n1.......1\n1.......1\n1.......1\n111111111\n"},
        {2, 1,
         "333333330\n3.......0\n3.......0\n3.......0\n3.......0\n3.......0\n3.......0\n000000000\n"},
        {3, 1,
         "000000003\n0.......3\n0.......3\n0.......3\n0.......3\n0.......3\n0.......3\n333333333\n"},
        {4, 2,
         "333333330\n311111120\n31.....20\n31.....20\n31.....20\n31.....20\n322222220\n000000000\n"},
        {5, 2,
         "000000003\n022222213\n02.....13\n02.....13\n02.....13\n02.....13\n011111113\n333333333\n"},
        {6, 2,
         "000000003\n033333303\n03.....03\n03.....03\n03.....03\n03.....03\n000000003\n333333333\n"},
        {7, 3,
         "000000003\n022222223\n023333023\n023...023\n023...023\n020000023\n022222223\n333333333\n"},
        {8, 2,
         "333333330\n300000030\n30.....30\n30.....30\n30.....30\n30.....30\n333333330\n000000000\n"},
        {9, 3,
         "333333330\n322222220\n320000320\n320...320\n320...320\n323333320\n322222220\n000000000\n"},
        {10, 0, blank},
        {11, 1, blank},
        {12, 2, blank},
        {13, 3, blank},
        {14, 0, blank},  // outside the table: no margins, no lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        EXPECT_EQ(c.picture, Frame(c.style, 9, 8));
        YWin window;
        window.SetFrameStyle(c.style);
        // Starting from -1 makes a margin that is never written fail, even for the styles whose
        // right answer is 0.
        int32_t l = -1, t = -1, r = -1, b = -1;
        window.GetFrameMargins(&l, &t, &r, &b);
        EXPECT_EQ(c.margin, l);
        EXPECT_EQ(c.margin, t);
        EXPECT_EQ(c.margin, r);
        EXPECT_EQ(c.margin, b);
    }
}

TEST_F(YWinFrameTest, AccentBarsLieInTheMarginsFromTheirCorners)
{
    // A bar is as thick as the margin and its length counts from the corner named first by side,
    // then by end. With style 12 on 12 x 10 pixels the margin is 2, so the top side runs over x 2
    // to 9 and the left side over y 2 to 7. A top-left bar of 3 covers x 2 to 4, a top-right one
    // of 2 covers x 8 and 9. A length of 200 is cut to the 8 or 6 pixels there are, and the corner
    // squares stay empty.
    const struct {
        const char* what;
        uint16_t style;
        std::map<int32_t, uint8_t> accents;
        std::string picture;
    } cases[] = {
        {"top and bottom", 12,
         {{kYwAccentTopLeft, 3}, {kYwAccentTopRight, 2}, {kYwAccentBottomRight, kYwAccentWhole}},
         "..aaa...aa..\n..aaa...aa..\n............\n............\n............\n"
         "............\n............\n............\n..aaaaaaaa..\n..aaaaaaaa..\n"},
        {"left and right", 12,
         {{kYwAccentLeftTop, 1}, {kYwAccentLeftBottom, 2}, {kYwAccentRightTop, kYwAccentWhole},
          {kYwAccentBottomLeft, 4}},
         "............\n............\naa........aa\n..........aa\n..........aa\n"
         "..........aa\naa........aa\naa........aa\n..aaaa......\n..aaaa......\n"},
        {"longer than the side stops at the corner", 12,
         {{kYwAccentTopRight, 200}, {kYwAccentRightBottom, 200}},
         "..aaaaaaaa..\n..aaaaaaaa..\n..........aa\n..........aa\n..........aa\n"
         "..........aa\n..........aa\n..........aa\n............\n............\n"},
        {"one-pixel margins", 11,
         {{kYwAccentTopLeft, kYwAccentWhole}, {kYwAccentRightBottom, 3}},
         ".aaaaaaaaaa.\n............\n............\n............\n............\n"
         "............\n...........a\n...........a\n...........a\n............\n"},
        {"no margins, no bars", 0,
         {{kYwAccentTopLeft, kYwAccentWhole}, {kYwAccentLeftTop, kYwAccentWhole}},
         "............\n............\n............\n............\n............\n"
         "............\n............\n............\n............\n............\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.picture, Frame(c.style, 12, 10, c.accents));
    }
    // Bars are drawn over the lines of the style.
    EXPECT_EQ("33aaa3330\n31aaa1120\n31.....20\n31.....20\n31.....20\n31.....20\n322222220\n000000000\n",
              Frame(4, 9, 8, {{kYwAccentTopLeft, 3}}));
}

TEST_F(YWinFrameTest, WindowWithAFrameStylePaintsAndTakesInputInsideIt)
{
    // Declared before the window, which holds a pointer to it, so that it is destroyed after the
    // window.
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindPopup);
    window.SetColorScheme(&scheme_);
    window.SetFrameStyle(kYwFrameSunkenBox);
    window.recordInput = true;
    YRect inner;
    window.onPaint = [&](YDC*, const YRect& in, const YRect&) { inner = in; };
    // The qualified call goes straight to YWin's own frame drawing, whose pixels are read back
    // from the screen below.
    window.onPaintFrame = [&](YDC* dc, const YRect& client) { window.YWin::OnPaintFrame(dc, client); };
    ASSERT_TRUE(CreateTopLevel(window, 40, 700, 60, 50));
    window.Show(SW_SHOWNOACTIVATE);
    window.Update();
    // The sunken box takes 2 pixels on each side: 60 - 4 = 56 columns and 50 - 4 = 46 rows are
    // left. The paint rectangle starts at 0,0 in the inner area's own coordinates, so its last
    // pixel is 55,45.
    EXPECT_EQ(YRect(0, 0, 55, 45), inner);

    YTestCanvas canvas(60, 50);
    HDC screen = GetDC(window.GetHandle());
    // Picture reads a memory canvas, so the window's pixels are copied into one first.
    BitBlt(canvas.Hdc(), 0, 0, 60, 50, screen, 0, 0, SRCCOPY);
    ReleaseDC(window.GetHandle(), screen);
    // The corner and the right edge show the same lines as style 5 in the table test: 0 outside 2
    // at the top left, 1 inside 3 at the right.
    EXPECT_EQ("0000\n0222\n", Picture(canvas, YRect(0, 0, 3, 1), kLegend));
    EXPECT_EQ("13\n13\n13\n", Picture(canvas, YRect(58, 20, 59, 22), kLegend));

    rec.Clear();
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));   // in the margin
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));   // the inner corner
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(57, 47)); // the last inner pixel
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(58, 47));
    // Of the four presses only the two inside the margins arrive, shifted by the margin: 2,2
    // becomes 0,0 and 57,47 becomes 55,45. The presses at 1,1 and 58,47 each miss by one pixel and
    // must not be reported at all.
    EXPECT_SEQUENCE(rec.Matching("OnButtonDown"), {"OnButtonDown(0,0,0,9)", "OnButtonDown(55,45,0,9)"});
}

// ---- Own caption ----

class YOwnCaptionTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        ASSERT_TRUE(CreateTopLevel(window_, 300, 400, 300, 200));
        window_.SetTitle(YStr("Chart"));
        window_.Show(SW_SHOWNOACTIVATE);
        YTestPump();
        // Read once the window is shown and its messages are handled, because At() builds every
        // screen position from it. A test that moved the window would have to read it again.
        origin_ = window_.GetWindowPos();
    }
    void TearDown() override
    {
        // The window object lives as long as the fixture, so its handle is destroyed here
        // explicitly, before the base class tears down.
        window_.DestroyHandle();
        YWinTest::TearDown();
    }
    // lParam of a non-client message at a point relative to the window.
    LPARAM At(const YPoint& p) const { return MAKELPARAM(origin_.x + p.x, origin_.y + p.y); }
    static YPoint Centre(const YRect& r) { return YPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The system command the caption posted, 0 when none.
    WPARAM PostedSysCommand()
    {
        MSG msg;
        WPARAM command = 0;
        // The messages are removed without being dispatched, so the window is not really
        // minimised, maximised or closed, and the next case starts with none left over. If several
        // were posted, the last one is returned.
        while (PeekMessageW(&msg, window_.GetHandle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
            EXPECT_EQ(-1, msg.lParam);
            command = msg.wParam;
        }
        return command;
    }
    COLORREF WindowPixel(const YPoint& p)
    {
        // The window's DC, unlike the client DC, has its origin at the window's top left corner
        // and reaches the caption and the border. The caption metrics use the same coordinates.
        HDC dc = GetWindowDC(window_.GetHandle());
        const COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(window_.GetHandle(), dc);
        return c;
    }

    YTestWin window_{nullptr, "", kYwKindForm};
    YPoint origin_;
};

TEST_F(YOwnCaptionTest, MetricsFollowTheWindowSizeAndTheHitTestIncludesEdges)
{
    window_.SetOwnCaption(true);
    ASSERT_TRUE(window_.HasOwnCaption());
    // A reference into the window's own metrics, valid only while the own caption is on.
    const YCaptionMetrics& m = *window_.GetCaptionMetrics();
    const int32_t fx = GetSystemMetrics(SM_CXFRAME);
    const int32_t fy = GetSystemMetrics(SM_CYFRAME);
    const int32_t cy = GetSystemMetrics(SM_CYCAPTION);
    // Buttons are square, 3 pixels less than the caption height but 14 at most: a caption of 19
    // gives 14, one of 15 gives 12.
    const int32_t s = cy - 3 < 14 ? cy - 3 : 14;
    EXPECT_EQ(YRect(fx, fy, 300 - fx, fy + cy - 1), m.caption);
    EXPECT_EQ(300 - fx - 2, m.buttons[2].right);
    EXPECT_EQ(s, m.buttons[2].right - m.buttons[2].left + 1);
    EXPECT_EQ(s, m.buttons[0].bottom - m.buttons[0].top + 1);
    // Edges are inclusive, so exactly buttonGap pixels lie between two buttons: with a left edge
    // at 281 and a gap of 2, pixels 279 and 280 are free and the next button ends at 278.
    EXPECT_EQ(m.buttons[2].left - 1 - m.buttonGap, m.buttons[1].right);
    EXPECT_EQ(m.buttons[1].left - 1 - m.buttonGap, m.buttons[0].right);
    EXPECT_EQ(fx + 2, m.iconPos.x);

    // The hit test counts buttons from 1 so that 0 can mean none; buttons[2] is therefore reported
    // as 3. The corner cases pin down that all edges belong to the button and that the next pixel
    // does not.
    const struct {
        YPoint point;
        int32_t button;
    } cases[] = {
        {Centre(m.buttons[0]), 1},
        {Centre(m.buttons[1]), 2},
        {Centre(m.buttons[2]), 3},
        {YPoint(m.buttons[2].left, m.buttons[2].top), 3},
        {YPoint(m.buttons[2].right, m.buttons[2].bottom), 3},
        {YPoint(m.buttons[2].right + 1, m.buttons[2].bottom), 0},
        {YPoint(m.buttons[2].left - 1, m.buttons[2].top), 0},  // the gap
        {YPoint(m.buttons[0].left, m.buttons[0].top - 1), 0},
        {Centre(m.textArea), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.button, window_.HitTestCaptionButton(c.point.x, c.point.y)) << c.point.x << "," << c.point.y;

    window_.Resize(400, 200, false);
    EXPECT_EQ(400 - fx - 2, window_.GetCaptionMetrics()->buttons[2].right);

    // Switching the caption off frees the metrics that m refers to.
    const YPoint captionCentre = Centre(m.caption);
    window_.SetOwnCaption(false);
    EXPECT_EQ(nullptr, window_.GetCaptionMetrics());
    EXPECT_EQ(0, window_.HitTestCaptionButton(captionCentre.x, captionCentre.y));
}

TEST_F(YOwnCaptionTest, SystemCaptionButtonsBecomeCaption)
{
    // Where the system puts its close button: at the right end of its caption.
    const YSize size = window_.GetWindowSize();
    const YPoint close(size.x - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) / 2,
                       GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
    // Proves that the point really is on the system's close button. Without this the HTCAPTION
    // check below could pass for a point that was plain caption all along.
    ASSERT_EQ(HTCLOSE, window_.SendMessage(WM_NCHITTEST, 0, At(close)));
    window_.SetOwnCaption(true);
    EXPECT_EQ(HTCAPTION, window_.SendMessage(WM_NCHITTEST, 0, At(close)));
    EXPECT_EQ(HTCLIENT, window_.SendMessage(WM_NCHITTEST, 0, At(YPoint(size.x / 2, size.y / 2))));
}

TEST_F(YOwnCaptionTest, PressAndReleaseOnCloseAsksTheSystemToClose)
{
    window_.SetOwnCaption(true);
    const YCaptionMetrics& m = *window_.GetCaptionMetrics();
    const YPoint close = Centre(m.buttons[2]);
    EXPECT_EQ(0, window_.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(close)));
    EXPECT_EQ(window_.GetHandle(), GetCapture());
    // The held button is kept in the mouse flags by its hit test number, 3 for close, while the
    // caption look has one bit per array index: 1 << 2 is 0x4.
    EXPECT_EQ(3, (window_.GetMouseFlags() & YWin2::kMouseFrameButtonMask) >> YWin2::kMouseFrameButtonShift);
    EXPECT_EQ(0x4, window_.GetCaptionLook());

    // With the capture, the pointer arrives as client messages: off the button the pressed
    // look goes, back on it returns.
    YPoint off(origin_.x + m.buttons[0].left - 5, origin_.y + close.y);
    // The caption lies above the client area, so the client y is negative. MAKELPARAM keeps its
    // low 16 bits (-10 becomes 0xFFF6), and the window has to read them back as a signed value.
    window_.ScreenToClient(off);
    window_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(off.x, off.y));
    EXPECT_EQ(0, window_.GetCaptionLook());
    YPoint on(origin_.x + close.x, origin_.y + close.y);
    window_.ScreenToClient(on);
    window_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(0x4, window_.GetCaptionLook());
    window_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(0, window_.GetMouseFlags() & YWin2::kMouseFrameButtonMask);
    // The command is posted, not sent, so it is still waiting in the queue and the window is still
    // open at this point.
    EXPECT_EQ(static_cast<WPARAM>(SC_CLOSE), PostedSysCommand());

    // The command closes the window as the system's own close would.
    window_.SendMessage(WM_SYSCOMMAND, SC_CLOSE, -1);
    EXPECT_FALSE(window_.IsVisible());
}

TEST_F(YOwnCaptionTest, ReleaseElsewhereOrOnAnotherButtonDoesNothing)
{
    window_.SetOwnCaption(true);
    const YCaptionMetrics& m = *window_.GetCaptionMetrics();
    // Press is an array index, and command is what a release at the given point has to post, 0 for
    // nothing. A command comes only when press and release hit the same button.
    const struct {
        int32_t press;
        YPoint release;
        WPARAM command;
    } cases[] = {
        {0, Centre(m.buttons[0]), SC_MINIMIZE},
        {1, Centre(m.buttons[1]), SC_MAXIMIZE},
        {0, Centre(m.buttons[1]), 0},
        {2, Centre(m.textArea), 0},
    };
    for (const auto& c : cases) {
        window_.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(Centre(m.buttons[c.press])));
        // Here the release arrives as a non-client message, where the test before sent a client
        // one; both have to end the press and give up the capture.
        window_.SendMessage(WM_NCLBUTTONUP, HTCAPTION, At(c.release));
        EXPECT_EQ(c.command, PostedSysCommand()) << c.press;
        EXPECT_EQ(nullptr, GetCapture());
    }
    // A capture taken away while a button is held lets the button go.
    window_.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(Centre(m.buttons[2])));
    // Windows tells the window of the loss with WM_CAPTURECHANGED, the only notice it gets here,
    // since no button-up follows.
    ReleaseCapture();
    EXPECT_EQ(0, window_.GetMouseFlags() & YWin2::kMouseFrameButtonMask);
    EXPECT_EQ(0, window_.GetCaptionLook());
}

TEST_F(YOwnCaptionTest, CaptionIsDrawnInTheLookOfTheActivationAndTheHover)
{
    window_.SetOwnCaption(true);
    const YCaptionMetrics& m = *window_.GetCaptionMetrics();
    // Sample points are chosen to miss other drawing: the far end of the text area lies beyond the
    // short title, and the close button is read on its left edge instead of its middle.
    const YPoint background(m.textArea.right - 1, m.caption.bottom - 1);
    const YPoint border(0, m.window.bottom / 2);
    const YPoint closeEdge(m.buttons[2].left, (m.buttons[2].top + m.buttons[2].bottom) / 2);

    // Sent directly, this changes the look without changing which window is active, so the result
    // does not depend on the desktop's focus. No pump or update follows any message in this test:
    // the caption has to be redrawn before each call returns.
    window_.SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(m.inactiveCaption, WindowPixel(background));
    EXPECT_EQ(m.inactiveFrame, WindowPixel(border));
    EXPECT_EQ(m.buttonNormal, WindowPixel(closeEdge));

    window_.SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(m.activeCaption, WindowPixel(background));
    EXPECT_EQ(m.activeFrame, WindowPixel(border));

    window_.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, At(Centre(m.buttons[2])));
    EXPECT_EQ(m.buttonHover, WindowPixel(closeEdge));
    EXPECT_EQ(0x4, window_.GetCaptionLook());
    window_.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, At(Centre(m.textArea)));
    EXPECT_EQ(m.buttonNormal, WindowPixel(closeEdge));
    EXPECT_EQ(0, window_.GetCaptionLook());
}

}  // namespace

namespace {

// A palette realised for the window repaints it whole; a palette change from the window
// itself is ignored.
TEST_F(YWinFrameTest, NewPaletteRepaintsTheWindow)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindPopup);
    ASSERT_TRUE(CreateTopLevel(window, 40, 600, 50, 40));
    window.Show(SW_SHOWNOACTIVATE);
    window.Update();
    rec.Clear();
    EXPECT_EQ(0, window.SendMessage(WM_QUERYNEWPALETTE, 0, 0));
    // Nothing calls Update after the message, so the paint has to happen while it is being
    // handled.
    EXPECT_SEQUENCE(rec.Matching("Paint"), {"Paint"});
    rec.Clear();
    window.SetUsePalette(true);
    window.SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window.GetHandle()), 0);
    window.SendMessage(WM_PALETTECHANGED, 0, 0);
    // Carries out any paint still pending; without it the empty record would prove nothing.
    window.Update();
    EXPECT_TRUE(rec.Matching("Paint").empty());
}

}  // namespace

// The system draws the windows' own captions (the main window's names the open chart's path)
// in its caption face. On a Western system that face draws a backslash as a backslash, as the
// program's own text does, not as the yen sign of the Japanese faces: a machine without the
// Western caption face must not stand in a Japanese one for it. A backslash's one stroke runs
// from its top left to its bottom right; the yen sign's arms reach its top right.
TEST(SystemCaptionFace, DrawsABackslashOnAWesternSystem)
{
    ASSERT_NE(GetACP(), 932u) << "a Japanese system draws the yen sign, as it should";
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTW lf = metrics.lfCaptionFont;
    // A negative height asks for the size of the characters without the internal leading. At 40
    // pixels the strokes are large enough to tell apart, and width 0 leaves the proportions to the
    // font.
    lf.lfHeight = -40;
    lf.lfWidth = 0;
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // Each FIXED is written fraction first, so {0, 1} is 1.0.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // The first call has no buffer and returns the bytes needed. GDI_ERROR or 0 leaves the vector
    // empty, and drawn then stays false.
    const DWORD size = GetGlyphOutlineW(dc, L'\\', GGO_BITMAP, &gm, 0, nullptr, &identity);
    std::vector<uint8_t> bits(size == GDI_ERROR ? 0 : size);
    const bool drawn = !bits.empty() && GetGlyphOutlineW(dc, L'\\', GGO_BITMAP, &gm, size, bits.data(), &identity) == size;
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // Checked only after the font and DC are released, because a failed ASSERT leaves the function
    // at once.
    ASSERT_TRUE(drawn);
    const int32_t w = static_cast<int32_t>(gm.gmBlackBoxX);
    const int32_t h = static_cast<int32_t>(gm.gmBlackBoxY);
    // Bitmap rows are padded to 4 bytes: 18 pixels take 4 bytes, 40 pixels take 8.
    const int32_t stride = (w + 31) / 32 * 4;
    int32_t topRight = 0, ink = 0;
    // The leftmost pixel is a byte's highest bit: x = 10 is mask 0x20 in byte 1. Ink counts as top
    // right in the upper quarter of the rows and the right half of the columns, for 18 x 40 pixels
    // rows 0 to 9 and columns 9 to 17.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (bits[static_cast<size_t>(y * stride + x / 8)] & (0x80 >> (x % 8))) {
                ++ink;
                topRight += y < h / 4 && x >= w / 2 ? 1 : 0;
            }
    // An empty bitmap would have no ink at the top right either and pass the next check.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(topRight, 0) << "the caption face draws a yen sign for a backslash: "
                           << std::string(face, face + wcslen(face));
}
