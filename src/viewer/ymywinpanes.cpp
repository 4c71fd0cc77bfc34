// The main window's panes: the chart and comment tabs, the splitter between the chart side
// and the palette pane, the splitter over the comment, and the fold button. Every change
// leaves each child where creation would have put it for the new width and height.
#include "viewer/ymywin.h"

#include <algorithm>

namespace {

// The narrowest palette pane and chart side a splitter drag leaves.
constexpr int32_t kMinPane = 100;
constexpr int32_t kMinChartSide = 100;
// The comment area keeps at least this height, and this much room above it.
constexpr int32_t kMinComment = 47;
constexpr int32_t kCommentHeadroom = 35;

int32_t Width(const YRect& r) { return r.right - r.left + 1; }
int32_t Height(const YRect& r) { return r.bottom - r.top + 1; }

// The value at the press of a splitter whose drag is reported: the first report of a drag
// takes it, the report that ends the drag forgets it.
int32_t AtPress(int32_t& atPress, int32_t current, const YSepWin& splitter)
{
    const int32_t base = atPress >= 0 ? atPress : current;
    atPress = splitter.GetTracker().IsTracking() ? base : -1;
    return base;
}

}  // namespace

bool YMyWin::OnPaneCommand(uint16_t id, uint16_t code)
{
    if (id == kYwIdChartTabs) {
        if (code != kYwNotifyTabChanged)
            return false;
        LayoutChartSide();
        stitch_.SetMode(YDBase::kModeView, 0);
        stitch_.Redraw();
        return true;
    }
    if (id == kYwIdCommentSplitter) {
        // A live drag reports the distance since the press on every move: the height is
        // always the one at the press less that distance, never the last report's less it.
        const int32_t base = AtPress(commentAtPress_, commentHeight_, commentSplitter_);
        int32_t height = base - commentSplitter_.GetTracker().MovedDistance();
        height = std::max(height, kMinComment);
        height = std::min(height, Height(paneSplitter_.GetInnerRect()) - kCommentHeadroom);
        commentHeight_ = height;
        LayoutChartSide();
        return true;
    }
    if (id == kYwIdPaneSplitter) {
        const int32_t base = AtPress(paneAtPress_, paneWidth_, paneSplitter_);
        int32_t width = base - paneSplitter_.GetTracker().MovedDistance();
        YWin0* client = GetClientWin();
        width = std::min(width, Width(client->GetClientRect()) - kMinChartSide);
        width = std::max(width, kMinPane);
        ApplyPaneWidth(width, kYwFoldSymbolExpanded);
        return true;
    }
    if (id == kYwIdFoldButton) {
        if (code != kYwNotifyPressed)
            return false;
        if (paneWidth_ == kYwPaneFolded) {
            ApplyPaneWidth(savedPaneWidth_, kYwFoldSymbolExpanded);
        } else {
            savedPaneWidth_ = paneWidth_;
            ApplyPaneWidth(kYwPaneFolded, kYwFoldSymbolFolded);
        }
        return true;
    }
    return false;
}

void YMyWin::ApplyPaneWidth(int32_t width, uint16_t symbol)
{
    foldButton_.SetSymbol(symbol, 0);
    foldButton_.Repaint();
    // Creation's offsets at its width of 215, moved by the new width: the chart tabs end one
    // pixel left of it, the pane's strips start 7 pixels right of it.
    chartTabs_.SetLayoutRect(0, 0, width + 1, 0);
    paneSplitter_.SetLayoutRect(width, 0, width - 5, 0);
    paneHeader_.SetLayoutRect(width - 3, 0, 0, 22);
    curColWin_.SetLayoutRect(width - 7, 24, 0, 44);
    countLine_.SetLayoutRect(width - 7, 46, 0, 66);
    paletteTabs_.SetLayoutRect(width - 7, 68, 0, 30);
    paneWidth_ = width;
    if (YWin0* client = GetClientWin())
        client->LayoutDockedChildren();
}

void YMyWin::LayoutChartSide()
{
    const int32_t h = commentHeight_;
    if (chartTabs_.GetCurrentTab() == 2) {
        commentEdit_.SetLayoutRect(2, h - 6, 0, 0);
        commentSplitter_.SetLayoutRect(2, h - 2, 0, h - 6);
        stitch_.SetLayoutRect(0, 0, 0, h);
        commentEdit_.Show(SW_SHOWNA);
        commentSplitter_.Show(SW_SHOWNA);
    } else {
        commentEdit_.Hide();
        commentSplitter_.Hide();
        stitch_.SetLayoutRect(0, 0, 0, 0);
    }
    stitch_.Show(SW_SHOWNA);
    if (YPanel* panel = chartTabs_.GetPanel(1))
        panel->LayoutDockedChildren();
}
