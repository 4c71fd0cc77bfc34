#include "widgets/ymsgbox.h"

#include <algorithm>

#include "base/yapp.h"
#include "base/ychar.h"
#include "base/ylog.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/yuilang.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/yscreeninfo.h"
#include "gdi/ytextrun.h"
#include "gdi/ytextstyle.h"
#include "win/ywinapp.h"

namespace {

constexpr COLORREF kBoxRuleGrey = 0x808080;
constexpr uint32_t kMsgBoxId = 21005;

YwMessageBoxFn gMessageBoxFn = nullptr;

bool IsRuleLine(const YStr& line)
{
    return line.CharCount() == 1 && YStrIter(line).GetChar() == YChar('-', kYwTagBasic);
}

void AppendPiece(YStr& line, uint8_t tag, const uint8_t* bytes, int32_t n, int32_t chars)
{
    if (n <= 0)
        return;
    YTextSpan span;
    span.Set(tag, tag, reinterpret_cast<const char*>(bytes), n, chars);
    line.AppendSpan(span);
}

// Lines end at every line feed (LF in the basic tag, '*' or '@' among control codes; with
// plainOnly LF alone). The split follows the runs, so a line keeps the style codes that open
// it.
void SplitLines(const YStr& text, std::vector<YStr>& out, bool plainOnly)
{
    out.assign(1, YStr());
    YTextRunWalker walker(text.Buffer(), text.Length(), kYwTagBasic);
    YTextRun run;
    while (walker.Next(run)) {
        if (run.tag != kYwTagBasic && (run.tag != kYwTagControl || plainOnly)) {
            AppendPiece(out.back(), run.tag, run.bytes, run.n, YwRunCharCount(run));
            continue;
        }
        int32_t start = 0;
        for (int32_t i = 0; i < run.n; ++i) {
            const uint8_t b = run.bytes[i];
            if (run.tag == kYwTagBasic ? b != '\n' : (b != '*' && b != '@'))
                continue;
            AppendPiece(out.back(), run.tag, run.bytes + start, i - start, i - start);
            out.emplace_back();
            start = i + 1;
        }
        AppendPiece(out.back(), run.tag, run.bytes + start, run.n - start, run.n - start);
    }
}

}  // namespace

YMsgBox::YMsgBox()
{
    dlgFlags_ = static_cast<uint16_t>(dlgFlags_ | kArrowKeys);
}

namespace {

int32_t LineWidth(YDC& dc, const YStr& line)
{
    YTextStyle style(&dc);
    YwMeasureRichText(dc, YStrRange(line), style);
    return style.extent.width;
}

}  // namespace

void YMsgBox::Layout()
{
    std::vector<YStr> given;
    SplitLines(message_, given, (type_ & kYwBoxPlainLineFeeds) != 0);
    YClientDC dc(YwDCWindow(this));

    // The box is as wide as its widest line between the content insets and the frame, and
    // stays inside the work area so that its buttons can be reached: only a line wider than
    // the work area allows is wrapped, and lines past the height end in "...".
    YScreenInfo screen;
    const int32_t maxWidth = screen.workArea.right - screen.workArea.left;
    const int32_t maxHeight = screen.workArea.bottom - screen.workArea.top;
    // What the frame and the content insets take from the window's width, found on the
    // window itself.
    SetRect(0, 0, kMinWidth - 1, kMinWidth - 1, false);
    YRect probe;
    GetContentRect(probe);
    const int32_t around = kMinWidth - (probe.right - probe.left + 1);
    const int32_t limit = std::max(1, maxWidth - around);
    std::vector<YStr> all;
    std::vector<int32_t> heights;
    int32_t widest = 0;
    for (const YStr& text : given) {
        std::vector<YStr> parts;
        YwWrapStyledLine(text, limit, [&](const YStr& row) { return LineWidth(dc, row); }, parts);
        for (const YStr& line : parts) {
            YTextStyle style(&dc);
            YwMeasureRichText(dc, YStrRange(line), style);
            all.push_back(line);
            heights.push_back(style.extent.ascent + style.extent.descent);
            widest = std::max(widest, style.extent.width);
        }
    }

    const int32_t rowHeight = GetButtonRowHeight();
    int32_t height = kInsetTop + titleHeight_;
    lines_.clear();
    heights_.clear();
    for (size_t n = 0; n < all.size(); ++n) {
        const int32_t step = heights[n] + kLineGap;
        if (height + step + rowHeight > maxHeight && n > 0) {
            const bool lastFits = n + 1 == all.size() && height + step + rowHeight <= maxHeight;
            if (!lastFits) {
                lines_.back() = YStr("...");
                break;
            }
        }
        lines_.push_back(all[n]);
        heights_.push_back(heights[n]);
        height += step;
    }
    const int32_t width = std::min(std::max(kMinWidth, widest + around), std::max(maxWidth, 1));
    height = std::min(height + rowHeight, std::max(maxHeight, 1));
    SetRect(0, 0, width - 1, height - 1, false);
}

void YMsgBox::OnCreated(bool* cancel)
{
    YDlgBase::OnCreated(cancel);
    YWin0::SetTitle(caption_);
    Layout();
    YwCenterWindow(GetParent(), this, 0, 0);
    CreateButtons();
    if (type_ & kYwBoxMaroon)
        titleColour_ = 0x000080;
    else if (type_ & kYwBoxTeal)
        titleColour_ = 0x008080;
    else
        titleColour_ = 0x800000;
}

void YMsgBox::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    if (!dc)
        return;
    YwDrawHatchedPanel(dc, inner.left, inner.top, inner.right, inner.bottom, 0, 0, 0);
    YRect content;
    GetContentRect(content);
    YBrush grey(kBoxRuleGrey);
    int32_t y = content.top;
    for (size_t n = 0; n < lines_.size(); ++n) {
        const int32_t h = heights_[n];
        if (IsRuleLine(lines_[n])) {
            const int32_t mid = y + h / 2;
            dc->FillRect(YRect(content.left, mid, content.right, mid + 1), grey);
        } else {
            YTextStyle style(dc);
            YTextBox box;
            box.rect = YRect(content.left, y, content.right, y + h - 1);
            box.text = YStrRange(lines_[n]);
            box.style = &style;
            box.flags = kYwBoxLeft | kYwBoxTop;
            // Each line starts plain: a colour or background a chart's text leaves open at
            // the end of its line is that line's own.
            YwResetTextAttributes(*dc, style);
            YwDrawRichTextInBox(*dc, box);
        }
        y += h + kLineGap;
    }
    PaintDecoration(dc, inner);
}

uint32_t YwMessageBox(YWin0* owner, uint32_t type, const YStr& text, const YStr& title)
{
    // The box's loop (or the seam standing in for it) runs inside a handler of the owner.
    YWinOwnLoop ownerLoop(owner);
    if (gMessageBoxFn) {
        YMsgBoxRequest request;
        request.owner = owner;
        request.type = type;
        request.text = text;
        request.title = title;
        request.caption = YwGetAppUniqueName();
        YwBuildButtonRow(type, static_cast<uint32_t>(YwGetUILanguage()), &request.row);
        return gMessageBoxFn(request);
    }
    YForm<YMsgBox> form;
    YMsgBox* box = new (std::nothrow) YMsgBox;
    if (!box)
        return 0;
    box->SetMessage(text);
    box->SetCaption(YwGetAppUniqueName());
    box->SetTitle(title);
    box->SetBoxType(type);
    box->SetLanguage(static_cast<uint32_t>(YwGetUILanguage()));
    if (!form.CreateOrDelete(owner, kMsgBoxId, box))
        return 0;
    const uint32_t result = static_cast<uint32_t>(form.Show());
    form.Destroy();
    return result;
}

uint32_t YwMessageBox(YWin0* owner, uint32_t type, const char* text, const char* title)
{
    return YwMessageBox(owner, type, YStr(text ? text : ""), YStr(title ? title : ""));
}

YwMessageBoxFn YwSetMessageBoxFn(YwMessageBoxFn fn)
{
    const YwMessageBoxFn previous = gMessageBoxFn;
    gMessageBoxFn = fn;
    return previous;
}
