// The tab window and the plain panel its pages are made of.
//
// YTabWin shows a strip of labelled tabs with one YPanel page per tab (or one page that
// all tabs share, whose content the owner switches itself) and reports a change of the
// current tab to its owner with code 3. Without the page offset the window draws no
// strip: its tabs are switched by code alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/ywidget.h"

// The default height of a tab strip in pixels; layouts built around a tab window add it.
int32_t YwGetTabStripHeight();

// The outline of one tab: the dark pen draws the top, the cut corners and both sides down
// to b + 1, the light pen the inner top, inner corner and inner left side.
void YwDrawTabOutline(YDC* dc, int32_t l, int32_t t, int32_t r, int32_t b, YPen& lightPen, YPen& darkPen);

class YPanel : public YWidget {
public:
    // Styles: the hatched panel, or a plain grey fill (style 1 also framed).
    enum : uint16_t { kStyleHatched = 0, kStyleFramedGrey = 1 };

    YPanel();

    void SetStyle(uint16_t style);
    uint16_t GetStyle() const { return style_; }
    // The descendant that last took the focus; null before any did and once it is gone.
    YWin0* GetLastFocused() const;

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnChildFocus(YWin0* child) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    uint16_t style_ = kStyleHatched;
    // Kept as a handle: a child that is deleted must not leave a pointer behind.
    HWND lastFocused_ = nullptr;
};

class YTabWin : public YWidget {
public:
    // Flags.
    enum : uint16_t { kPageOffset = 0x1, kSharedPage = 0x2 };
    // The report of a new current tab.
    enum : uint16_t { kNotifyTabChanged = 3 };

    YTabWin();
    ~YTabWin() override;

    // Before creation: n tabs (at least one), pages below the strip when pageOffset, one
    // page per tab or one shared page.
    void SetTabCount(int32_t n, bool pageOffset, bool onePagePerTab);
    // n from 1 to the count; false otherwise.
    bool SetTabLabel(int32_t n, const YStr& text);
    bool SetTabLabel(int32_t n, const char* text) { return SetTabLabel(n, YStr(text ? text : "")); }
    // The first tab starts x + 2 from the strip's left edge.
    void SetTabIndent(int32_t x) { indent_ = x; }
    // The strip height in pixels (pages start 6 below it); values below 1 keep the default.
    void SetTabHeight(int32_t height);
    int32_t GetTabHeight() const { return tabHeight_; }
    // The page of tab n (the shared page for every n when there is one); null for an n
    // outside 1..count and before creation.
    YPanel* GetPanel(int32_t n) const;
    // Makes tab n current and reports it; nothing when n is current or not a tab.
    void SelectTab(int32_t n, bool repaint);

    int32_t GetTabCount() const { return static_cast<int32_t>(tabs_.size()); }
    int32_t GetCurrentTab() const { return current_; }
    uint16_t GetTabFlags() const { return flags_; }
    // Where tab n was last drawn; empty before a paint.
    YRect GetTabRect(int32_t n) const;
    YRect GetCurrentTabRect() const { return currentRect_; }

    void OnCreated(bool* cancel) override;
    void OnDestroy() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;

private:
    struct Tab {
        YStr label;
        YRect rect;
    };
    // The tab whose rectangle holds the point, 0 for none.
    int32_t TabAt(int32_t x, int32_t y) const;
    void DrawStrip(YDC* dc, const YRect& r);

    int32_t current_ = 0;
    int32_t indent_ = 0;
    int32_t tabHeight_;
    uint16_t flags_ = kPageOffset | kSharedPage;
    std::vector<std::unique_ptr<YPanel>> pages_;
    std::vector<Tab> tabs_;
    HCURSOR hand_ = nullptr;  // shared library cursor
    YRect currentRect_;
};
