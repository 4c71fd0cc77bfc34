// The main window's panes as the user moves them: the splitter between the chart and the
// palette, the fold button, the "Comment" tab and the splitter over the comment. After every
// action each child stands where creation puts it for that pane width and comment height;
// the fresh window checks the same table at creation's own width.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "viewer/ymywin.h"
#include "viewer/yviewer_testing.h"

namespace {

std::string Show(const YRect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.left, r.top, r.right, r.bottom);
    return text;
}

class YMyWinPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        viewer.SetArgs(L"-L:eng");
        ASSERT_TRUE(viewer.Start());
        w = viewer.Window();
    }

    // Every child against creation's places for pane width pane and, on the "Comment" tab,
    // comment height comment (0: the chart tab).
    void ExpectLayout(int32_t pane, int32_t comment)
    {
        SCOPED_TRACE("pane " + std::to_string(pane) + ", comment " + std::to_string(comment));
        const YRect area = w->GetClientWin()->GetClientRect();
        const int32_t R = area.right;
        const int32_t B = area.bottom;
        const YRect header = w->GetPaneHeader().GetClientRect();
        const YRect palette = w->GetPaletteTabs().GetPanel(1)->GetClientRect();
        const YRect chart = w->GetChartTabs().GetPanel(1)->GetClientRect();
        struct Case {
            const char* name;
            YWin0* child;
            YRect rect;
        } cases[] = {
            {"chart tabs", &w->GetChartTabs(), YRect(0, 0, R - (pane + 1), B)},
            {"pane splitter", &w->GetPaneSplitter(), YRect(R - pane, 0, R - pane + 5, B)},
            {"pane header", &w->GetPaneHeader(), YRect(R - (pane - 3), 0, R, 22)},
            {"current colour", &w->GetCurColWin(), YRect(R - (pane - 7), 24, R, 44)},
            {"count line", &w->GetCountLine(), YRect(R - (pane - 7), 46, R, 66)},
            {"palette tabs", &w->GetPaletteTabs(), YRect(R - (pane - 7), 68, R, B - 30)},
            {"fold button", &w->GetFoldButton(), YRect(header.right - 21, 2, header.right - 3, header.bottom - 2)},
            {"colour list", &w->GetColourList(), YRect(2, 2, palette.right - 2, palette.bottom - 35)},
            {"chart view", &w->GetStitch(), YRect(0, 0, chart.right, chart.bottom - comment)},
            {"comment", &w->GetCommentEdit(), YRect(2, chart.bottom - (comment - 6), chart.right, chart.bottom)},
            {"comment splitter", &w->GetCommentSplitter(),
             YRect(2, chart.bottom - (comment - 2), chart.right, chart.bottom - (comment - 6))},
        };
        for (const Case& c : cases) {
            if (comment == 0 && (c.child == &w->GetCommentEdit() || c.child == &w->GetCommentSplitter())) {
                EXPECT_FALSE(c.child->IsVisible()) << c.name;
                continue;
            }
            EXPECT_TRUE(c.child->IsVisible()) << c.name;
            EXPECT_EQ(Show(c.child->GetRectInParent()), Show(c.rect)) << c.name;
        }
        EXPECT_EQ(w->GetPaneWidth(), pane);
        EXPECT_EQ(w->GetFoldButton().GetSymbol(), pane == kYwPaneFolded ? kYwFoldSymbolFolded : kYwFoldSymbolExpanded);
    }

    // A drag of a splitter by the left button as the pointer moves it: the pointer stays
    // put in the splitter's parent while the splitter follows it, so every move is given
    // over the splitter where it then stands.
    void Drag(YSepWin& bar, std::initializer_list<int32_t> distances, bool release = true)
    {
        const bool vertical = (bar.GetStyle() & YSepWin::kStyleVertical) != 0;
        auto along = [&]() { return vertical ? bar.GetRectInParent().left : bar.GetRectInParent().top; };
        const int32_t press = along() + 2;  // in the parent
        auto send = [&](UINT message, WPARAM keys, int32_t at) {
            const int32_t local = at - along();
            const LPARAM point = vertical ? MAKELPARAM(local, 10) : MAKELPARAM(10, local);
            SendMessageW(bar.GetHandle(), message, keys, point);
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, press);
        int32_t last = 0;
        for (int32_t d : distances) {
            send(WM_MOUSEMOVE, MK_LBUTTON, press + d);
            last = d;
        }
        if (release)
            send(WM_LBUTTONUP, 0, press + last);
        YTestViewer::Pump();
    }
    void Fold()
    {
        SendMessageW(w->GetHandle(), WM_COMMAND, MAKEWPARAM(kYwIdFoldButton, kYwNotifyPressed),
                     reinterpret_cast<LPARAM>(w->GetFoldButton().GetHandle()));
        YTestViewer::Pump();
    }
    int32_t InnerWidth() const { return w->GetClientWin()->GetClientRect().GetWidth(); }

    YTestViewer viewer;
    YMyWin* w = nullptr;
};

}  // namespace

TEST_F(YMyWinPanesTest, ThePaneSplitterAndTheFoldButtonKeepEveryChildWhereCreationPutsIt)
{
    ExpectLayout(215, 0);
    Drag(w->GetPaneSplitter(), {-50});
    ExpectLayout(265, 0);

    // Folding remembers the width, unfolding gives it back.
    Fold();
    ExpectLayout(kYwPaneFolded, 0);
    Fold();
    ExpectLayout(265, 0);

    // Neither side gets narrower than 100.
    Drag(w->GetPaneSplitter(), {400});
    ExpectLayout(100, 0);
    Drag(w->GetPaneSplitter(), {-2000});
    ExpectLayout(InnerWidth() - 100, 0);

    // A drag of a folded palette opens it from the folded width.
    Drag(w->GetPaneSplitter(), {2000});
    ExpectLayout(100, 0);
    Fold();
    ExpectLayout(kYwPaneFolded, 0);
    Drag(w->GetPaneSplitter(), {-50});
    ExpectLayout(149, 0);
    // The fold button then folds the opened width, not the one before the first fold.
    Fold();
    Fold();
    ExpectLayout(149, 0);
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinPanesTest, ADragInManySmallMovesEndsWhereTheLastMoveIsAndEscapePutsItBack)
{
    // Each report is the distance since the press: -50 in ten moves is -50, not their sum.
    Drag(w->GetPaneSplitter(), {-5, -10, -15, -20, -25, -30, -35, -40, -45, -50});
    ExpectLayout(265, 0);

    // Escape mid-drag: the pane is as wide as at the press.
    Drag(w->GetPaneSplitter(), {-10, -20, -30}, false);
    ExpectLayout(295, 0);
    SendMessageW(w->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 1);
    YTestViewer::Pump();
    EXPECT_FALSE(w->GetPaneSplitter().GetTracker().IsTracking());
    ExpectLayout(265, 0);
    // The next drag starts from there.
    Drag(w->GetPaneSplitter(), {10});
    ExpectLayout(255, 0);
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinPanesTest, TheCommentTabShowsTheCommentUnderItsSplitterWithinItsLimits)
{
    YTabWin& tabs = w->GetChartTabs();
    tabs.SelectTab(2, true);
    YTestViewer::Pump();
    ExpectLayout(215, 200);

    // Up 30 in three moves: 30 more for the comment.
    Drag(w->GetCommentSplitter(), {-10, -20, -30});
    ExpectLayout(215, 230);
    EXPECT_EQ(w->GetCommentHeight(), 230);

    // At least 47 high, and at most the pane splitter's height less 35.
    Drag(w->GetCommentSplitter(), {1000});
    ExpectLayout(215, 47);
    Drag(w->GetCommentSplitter(), {-2000});
    const YRect inner = w->GetPaneSplitter().GetInnerRect();
    ExpectLayout(215, inner.GetHeight() - 35);

    // The chart tab hides the comment and gives the chart the whole page; back on the
    // "Comment" tab it has the height it had.
    tabs.SelectTab(1, true);
    YTestViewer::Pump();
    ExpectLayout(215, 0);
    tabs.SelectTab(2, true);
    YTestViewer::Pump();
    ExpectLayout(215, inner.GetHeight() - 35);

    // The pane splitter moves the comment's side along with the chart.
    Drag(w->GetPaneSplitter(), {-40});
    ExpectLayout(255, inner.GetHeight() - 35);
    EXPECT_EQ(viewer.Finish(), 0);
}
