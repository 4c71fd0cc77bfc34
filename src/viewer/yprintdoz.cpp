#include "viewer/yprintdoz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/yformat.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"
#include "canvas/yshape.h"
#include "canvas/yshapedraw.h"
#include "gdi/yclipregion.h"
#include "gdi/ygdiobj.h"
#include "gdi/yglyph.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextrun.h"
#include "gdi/ytextstyle.h"
#include "viewer/ychartblocks.h"
#include "viewer/yclothcolor.h"
#include "viewer/ystitchbeads.h"
#include "viewer/ystitchdraw.h"
#include "viewer/ystitchelement.h"
#include "viewer/ystitchmarktable.h"
#include "win/ywinapp.h"

namespace {

// Page layout, 0.01 mm.
constexpr int32_t kSideMargins = 1600;    // the usable width is the printable width less this
constexpr int32_t kTopBottom = 4200;      // the usable height likewise
constexpr int32_t kTitleY = 3100;
constexpr int32_t kTitleSize = 140;
constexpr int32_t kAuthorY = 3700;
constexpr int32_t kAuthorSize = 90;
constexpr int32_t kContentGap = 200;
constexpr int32_t kTableColumnWidth = 4300;
constexpr int32_t kTableExtra = 2000;
constexpr int32_t kTableMinBlock = 6300;
constexpr int32_t kRowPitch = 500;
constexpr int32_t kInfoPitch = 300;
// The most an information line takes: a table page of its own starts its rows where four
// such lines end, whatever the printer's font.
constexpr int32_t kInfoPitchMost = 500;
constexpr int32_t kInfoEdgeGap = 200;
// The most rows an information line takes (a cloth name of a thousand characters): the rest of
// it is left out, so that the table keeps its page.
constexpr int32_t kInfoMostRows = 8;
constexpr int32_t kCommentPitch = 400;
constexpr int32_t kCommentSize = 70;
constexpr int32_t kBeadPitch = 330;
constexpr int32_t kBeadItem = 800;
constexpr int32_t kNumberBox = 300;  // the stitch numbers' boxes along the block
constexpr int32_t kMaxPagesEachWay = 20;

constexpr COLORREF kMeshColour = RGB(0x82, 0x82, 0x82);
constexpr COLORREF kTenthColour = RGB(0x6E, 0x6E, 0x6E);

void Add(YStr& text, const YStr& more) { text.PutStr(more, true); }
void Add(YStr& text, const char* more) { text.PutCStr(more, true); }
void Add(YStr& text, const char* english, const wchar_t* japanese) { Add(text, YwSay(english, japanese)); }
void AddInt(YStr& text, int32_t n) { text.AppendFormatter(YwFmtInt(n)); }
void AddFixed(YStr& text, const char* format, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, std::isfinite(v) ? v : 0.0);
    text.PutCStr(buffer, true);
}

// Where text of a charset tag comes when a page's marks are set face by face: the Western
// faces before the Chinese, Japanese and Korean ones. The page's own texts are set in one of
// the Western faces, and a printer's driver that holds only a couple of faces at a time still
// has it for those marks, where it would send it again after the others.
int32_t FaceTurn(uint8_t tag, int32_t faceKind)
{
    YTextStyle style;
    style.faceKind = faceKind;
    YLogFont font;
    style.BuildLogFont(tag, font);
    const uint8_t charset = font.Get().lfCharSet;
    const bool eastAsian = charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET ||
                           charset == CHINESEBIG5_CHARSET || charset == GB2312_CHARSET;
    return (eastAsian ? 256 : 0) + tag;
}

// A chart's own text inside a line of the program's: a colour, background or size it leaves
// open ends with it, so that the rest of the line prints plain.
void AddField(YStr& line, const YStr& field)
{
    line.PutStr(field, true);
    YTextRunWalker walker(field.Buffer(), field.Length(), kYwTagBasic);
    YTextRun run;
    bool codes = false;
    while (!codes && walker.Next(run))
        codes = run.tag == kYwTagStyle;
    if (codes)
        line.AppendSpan(YwMakeTextSpan("0", kYwTagStyle));
}

// "Copyright (C) 2008-2009 <author>": the updated year only when it is set and differs.
YStr AuthorLine(const YChartInfo& info)
{
    YStr line("Copyright");
    Add(line, " (C) ");
    char year[16];
    std::snprintf(year, sizeof year, "%04u", static_cast<unsigned>(info.header.created.year));
    Add(line, year);
    const uint16_t updated = info.header.updated.year;
    if (updated != 0 && updated != info.header.created.year) {
        std::snprintf(year, sizeof year, "-%04u", static_cast<unsigned>(updated));
        Add(line, year);
    }
    Add(line, " ");
    AddField(line, info.author);
    return line;
}

int32_t FontHeight(int32_t tenths) { return static_cast<int32_t>(std::lround(tenths * 2540.0 / 720.0)); }

// The layouts the preview and the paper share (the rows of the title, of the author line, of
// the information lines and of the comment) are made on a DC of their own that measures
// finely (600 dots an inch), and wrapped a twenty-fifth short of their room: the widths a
// printer's or the preview's fonts give at any magnification differ from these by less than
// that, and rows measured on the DC a page is drawn on would break elsewhere in the preview
// than on paper.
// False when no such DC can be made.
bool SetUpMeasuring(YMemDC& dc)
{
    if (!dc.IsAttached())
        return false;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2540, 2540);
    dc.SetViewportExt(600, 600);
    dc.SetDeviceResolution(600.0);
    return true;
}

int32_t MeasuredLimit(int32_t room) { return std::max(1, room - std::max(0, room / 25)); }

int32_t ToInt(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}

// A ratio of two scales that is no number, 0 or below gives square cells; extreme ones are
// held where a cell still has a size.
double SaneAspect(double aspect)
{
    if (!std::isfinite(aspect) || aspect <= 0.0)
        return 1.0;
    return std::clamp(aspect, 1.0 / 256.0, 256.0);
}

const char* const kSectionNames[kYwStitchKinds] = {
    "Cross Stitch", "Back Stitch", "French Knot", "Kloster Block", "Four-Sided", "Algerian Eyelet",
    "Dove's Eye",   "Woven Bar",   "Picot",       "Cut Line",      "Buttonhole Edging",
};

// The stitch element drawn as a sample of a line kind in the colour table.
int32_t ElementOfKind(int32_t kind)
{
    switch (kind) {
    case 2: return kYwElementKnot;
    case 3: return kYwElementKloster;
    case 4: return kYwElementFrame;
    case 5: return kYwElementEyelet;
    case 6: return kYwElementDovesEye;
    case 7: return kYwElementWovenBar;
    case 8: return kYwElementPicot;
    case 10: return kYwElementButtonhole;
    default: return 0;
    }
}

// The variant of a line kind's element drawn as its sample: a buttonhole edging shows its
// stripes with their edge, the others their first form.
int32_t SampleVariant(int32_t kind) { return kind == 10 ? 10 : 0; }

// The box a mark fills inside its cell or swatch: a tenth of the side off each edge.
YRect MarkBox(const YRect& cell)
{
    const int32_t dx = std::max(1, cell.GetWidth() / 10);
    const int32_t dy = std::max(1, cell.GetHeight() / 10);
    return YRect(cell.left + dx, cell.top + dy, cell.right - dx, cell.bottom - dy);
}

}  // namespace

// A page's marks, set face by face rather than one by one: a printer's driver may send a
// face's glyphs again whenever the face comes back, and marks of several scripts side by side
// would change the face at nearly every cell or swatch. Where each mark goes is gathered
// first; then all marks of one face (and size and colour) are drawn, then the next.
class YPrintDOZ::MarkBatch {
public:
    // A mark in ink, whole inside box; a blank adds nothing, nor does a mark the box is too
    // small for.
    void Add(YDC& dc, const YChar& mark, const YRect& box, COLORREF ink)
    {
        if (mark.tag == kYwTagMark) {
            draws_.push_back({mark, box, ink, nullptr, 0});
            return;
        }
        if (mark.tag == kYwTagBasic && mark.code == ' ')
            return;
        // Thousands of marks in boxes of a few sizes: each mark is measured once a box size.
        const auto key = std::make_tuple(mark.code, mark.tag, box.GetWidth(), box.GetHeight());
        auto found = fits_.find(key);
        if (found == fits_.end())
            found = fits_.emplace(key, YwFitMarkText(dc, mark, box.GetWidth(), box.GetHeight())).first;
        if (found->second.height >= 1)
            draws_.push_back({mark, box, ink, &found->second, FaceOrder(mark.tag)});
    }

    // Draws them, letting messages through (pump) every few hundred; the DC's text colour is
    // black afterwards.
    void Draw(YDC& dc, const std::function<void()>& pump)
    {
        std::stable_sort(draws_.begin(), draws_.end(), [](const MarkDraw& a, const MarkDraw& b) {
            if (a.order != b.order)
                return a.order < b.order;
            const int32_t ha = a.fit ? a.fit->height : 0;
            const int32_t hb = b.fit ? b.fit->height : 0;
            if (ha != hb)
                return ha < hb;
            return a.colour < b.colour;
        });
        COLORREF ink = CLR_INVALID;
        for (size_t i = 0; i < draws_.size(); i++) {
            if (i % 500 == 499)
                pump();
            const MarkDraw& d = draws_[i];
            if (d.colour != ink) {
                ink = d.colour;
                dc.SetTextColor(ink);
            }
            YwDrawMark(dc, d.mark, d.box, d.fit);
        }
        dc.SetTextColor(RGB(0, 0, 0));
        draws_.clear();
    }

private:
    struct MarkDraw {
        YChar mark;
        YRect box;
        COLORREF colour;
        const YMarkFit* fit;  // null for the library's own marks, drawn as vector glyphs
        int32_t order;        // the face's turn
    };

    // The face follows the mark's charset tag; the vector marks need none and go first.
    int32_t FaceOrder(uint8_t tag)
    {
        int32_t& order = orders_[tag];
        if (order == 0)
            order = 1 + FaceTurn(tag, kYwFaceSerif);
        return order;
    }

    std::vector<MarkDraw> draws_;
    int32_t orders_[256] = {};
    std::map<std::tuple<uint32_t, uint8_t, int32_t, int32_t>, YMarkFit> fits_;  // stable addresses
};

YPrintDOZ::YPrintDOZ() = default;

YPrintDOZ::~YPrintDOZ() = default;

void YPrintDOZ::SetChart(const YPrintChart* chart)
{
    hasChart_ = chart != nullptr;
    chart_ = chart ? *chart : YPrintChart();
}

void YPrintDOZ::SetOption(uint16_t bit, bool on)
{
    if (on)
        options_ = static_cast<uint16_t>(options_ | bit);
    else
        options_ = static_cast<uint16_t>(options_ & ~bit);
}

void YPrintDOZ::SetMeshSize(double mesh)
{
    meshSize_ = std::isfinite(mesh) ? std::clamp(mesh, kMinMesh, kMaxMesh) : kDefaultMesh;
}

int32_t YPrintDOZ::TitleBottom() const
{
    const bool author = hasChart_ && chart_.info && chart_.info->author.Length() > 0;
    return author ? kAuthorY + 600 : kAuthorY;
}

int32_t YPrintDOZ::OwnTableRowsTop() const
{
    // Four information lines and the rows a long one goes on in, then the heading.
    return TitleBottom() + kContentGap + (4 + infoExtraRows_) * kInfoPitchMost + 1100;
}

bool YPrintDOZ::PreparePages(YPrinter* printer, YPrintJob* job)
{
    if (printer)
        PrepareFor(printer->GetPageRect(), printer->GetPrintableRect());
    else
        PrepareFor(YRect(0, 0, -1, -1), YRect(0, 0, -1, -1));
    if (job) {
        job->pagesAcross = pages_.pagesAcross;
        job->pagesDown = pages_.pagesDown;
        job->pageCount = pages_.pageCount;
    }
    return true;
}

int32_t YPrintDOZ::CenterX(int32_t width) const { return (page_.GetWidth() - width) / 2 + page_.left; }

void YPrintDOZ::PrepareFor(const YRect& page, const YRect& printable)
{
    pages_ = YPrintDOZPages();
    beadLines_.clear();
    infoExtraRows_ = 0;
    page_ = page;
    printable_ = printable;
    if (!hasChart_ || !chart_.colour || chart_.colour->IsEmpty() || page.right < page.left)
        return;
    LayOutTitle();

    YPrintDOZPages& p = pages_;
    const int32_t imageW = chart_.colour->Width();
    const int32_t imageH = chart_.colour->Height();
    const int32_t W = printable_.GetWidth();
    const int32_t H = printable_.GetHeight();
    const double aspect = SaneAspect(chart_.aspect);
    const int32_t usableW = std::max(1, W - kSideMargins);
    const int32_t usableH = std::max(1, H - kTopBottom);

    // A stitch never larger than the usable area, a unit never below one.
    double cw = meshSize_ / 130.0 * 260.0;
    double ch = cw * aspect;
    p.unitWidth = std::max(1, ToInt(std::min(cw, static_cast<double>(usableW)) / 2.0));
    p.unitHeight = std::max(1, ToInt(std::min(ch, static_cast<double>(usableH)) / 2.0));
    cw = std::max(std::min(cw, static_cast<double>(usableW)), 2.0 * p.unitWidth);
    ch = std::max(std::min(ch, static_cast<double>(usableH)), 2.0 * p.unitHeight);

    // At most kMaxPagesEachWay page columns and rows: a chart that needs more at this mesh
    // size is printed whole with smaller cells of the same shape, never cut short.
    const int32_t needColumn = (imageW + 2 * kMaxPagesEachWay - 1) / (2 * kMaxPagesEachWay);  // stitches
    const int32_t needRow = (imageH + 2 * kMaxPagesEachWay - 1) / (2 * kMaxPagesEachWay);
    const double shrink = std::min({1.0, usableW / (cw * std::max(1, needColumn)), usableH / (ch * std::max(1, needRow))});
    if (shrink < 1.0) {
        cw *= shrink;
        ch *= shrink;
        p.unitWidth = std::max(1, ToInt(cw / 2.0));
        p.unitHeight = std::max(1, ToInt(ch / 2.0));
    }

    const int32_t unitsPerColumn = std::max(std::max(1, ToInt(usableW / cw)), needColumn) * 2;
    const int32_t unitsPerRow = std::max(std::max(1, ToInt(usableH / ch)), needRow) * 2;
    for (int32_t x = 0; x < imageW; x += unitsPerColumn)
        p.columnCuts.push_back(x);
    p.columnCuts.push_back(imageW);
    for (int32_t y = 0; y < imageH; y += unitsPerRow)
        p.rowCuts.push_back(y);
    p.rowCuts.push_back(imageH);
    p.pagesAcross = static_cast<int32_t>(p.columnCuts.size()) - 1;
    p.pagesDown = static_cast<int32_t>(p.rowCuts.size()) - 1;

    // Finished size of the open chart, for the table page and the real-size mesh.
    p.stitchesAcross = imageW / 2;
    p.stitchesDown = imageH / 2;
    if (const YChartInfo* info = chart_.info)
        YwCalcFinishedSize(p.finishedHeight, p.finishedWidth, p.stitchesAcross, p.stitchesDown, info->header.threads,
                           info->header.countUnit == 1, info->fb2.hCount, info->fb2.vCount);

    const int32_t entries = chart_.table ? static_cast<int32_t>(chart_.table->size()) : 0;
    p.colourCount = chart_.colourCount;
    p.tableRows = entries + 1;
    p.tableColumns = 1;
    p.rowsPerTableColumn = p.tableRows + 1;
    p.commentLinesPerPage = usableH / kCommentPitch;
    p.beadLinesPerPage = std::max(1, (usableH - 400) / kBeadPitch);

    // The information's rows beyond those the table's room counts (two centred under the
    // chart, four beside it or on its own page), in either unit, as the preview may change it
    // without a new layout: a cloth name wider than the paper takes rows of its own, and the
    // table and the comment under it go down by as many.
    int32_t centredRows = 0, sideRows = 0;
    for (bool inch : {false, true}) {
        centredRows = std::max(centredRows, static_cast<int32_t>(InformationRows(true, inch).size()));
        sideRows = std::max(sideRows, static_cast<int32_t>(InformationRows(false, inch).size()));
    }
    const int32_t centredExtra = std::max(0, centredRows - 2);
    infoExtraRows_ = std::max(0, sideRows - 4);

    const int32_t lastColumnUnits = p.columnCuts[p.pagesAcross] - p.columnCuts[p.pagesAcross - 1];
    const int32_t lastRowUnits = p.rowCuts[p.pagesDown] - p.rowCuts[p.pagesDown - 1];
    const double freeW = usableW - (lastColumnUnits - 1) * cw * 0.5;
    const double freeH = usableH - (lastRowUnits - 1) * ch * 0.5;
    const double tableH = (p.rowsPerTableColumn + 3 + centredExtra) * 500.0;
    if (tableH < freeH)
        p.placement = kYwTableBelow;
    else if (freeW > 6300.0)
        p.placement = kYwTableBeside;
    else
        p.placement = kYwTableOwnPage;
    if (HasOption(kYwPrintSeparateTable))
        p.placement = kYwTableOwnPage;

    if (p.placement != kYwTableBelow) {
        p.rowsPerTableColumn = p.tableRows;
        const int32_t tall = (p.tableRows + 8 + infoExtraRows_) * 500;
        int32_t q = tall / usableH;
        if (q >= 1) {
            if (tall % usableH)
                q++;
            p.tableColumns = q;
            // Rounded up: the last rows of a table that does not divide evenly are kept.
            p.rowsPerTableColumn = (p.tableRows + q - 1) / q;
            p.placement = kYwTableOwnPage;
        }
        // A table larger than its page takes the columns the page holds and goes on over
        // further pages.
        const int32_t columnsFit = std::max(1, (W - kTableExtra) / kTableColumnWidth);
        const int32_t rowsTop = OwnTableRowsTop();
        const int32_t rowsFit = std::max(1, (printable_.bottom - rowsTop - 400) / kRowPitch + 1);
        if (p.placement == kYwTableOwnPage && (p.tableColumns > columnsFit || p.rowsPerTableColumn > rowsFit)) {
            p.tableColumns = std::min(columnsFit, (p.tableRows + rowsFit - 1) / rowsFit);
            p.tableColumns = std::max(1, p.tableColumns);
            p.rowsPerTableColumn = std::min(rowsFit, (p.tableRows + p.tableColumns - 1) / p.tableColumns);
        }
    }
    if (p.placement == kYwTableOwnPage) {
        const int64_t perPage = int64_t(p.tableColumns) * p.rowsPerTableColumn;
        p.tablePages = static_cast<int32_t>(std::max<int64_t>(1, (entries + perPage - 1) / std::max<int64_t>(1, perPage)));
    }

    // The comment under the table, or on pages of its own; its rows are its lines wrapped
    // to the width they are printed in.
    commentRows_.clear();
    commentPitches_.clear();
    commentPageStarts_.clear();
    SetOption(kYwPrintOwnCommentPages, false);
    if (!chart_.comment.empty()) {
        bool own = p.placement == kYwTableBeside;
        if (!own) {
            WrapComment(CommentUnderTableLeft());
            const double room = p.placement == kYwTableBelow ? freeH : usableH - 2500.0;
            const int32_t extra = p.placement == kYwTableBelow ? centredExtra : infoExtraRows_;
            const double left = p.tablePages > 1 ? -1.0 : room - (p.rowsPerTableColumn + 3 + extra) * 500.0;
            own = left < static_cast<double>(CommentHeight(0, static_cast<int32_t>(commentRows_.size())));
        }
        if (own) {
            SetOption(kYwPrintOwnCommentPages, true);
            WrapComment(printable_.left + 800);
            if (p.commentLinesPerPage < 1)
                p.commentLinesPerPage = 40;
            // A page takes the rows that fit the height of its lines at the comment's pitch;
            // a row set large takes more of it (one row a page at least).
            const int64_t capacity = int64_t(p.commentLinesPerPage) * kCommentPitch;
            const int32_t rows = static_cast<int32_t>(commentRows_.size());
            int64_t used = 0;
            for (int32_t i = 0; i < rows; i++) {
                const int32_t pitch = commentPitches_[static_cast<size_t>(i)];
                if (commentPageStarts_.empty() || used + pitch > capacity) {
                    commentPageStarts_.push_back(i);
                    used = 0;
                }
                used += pitch;
            }
            p.commentPages = static_cast<int32_t>(commentPageStarts_.size());
        }
    }

    // Page numbers.
    int32_t count = p.pagesAcross * p.pagesDown;
    p.firstChartPage = 1;
    if (HasOption(kYwPrintFinishedImage) && chart_.finishedImage && !chart_.finishedImage->IsEmpty()) {
        p.finishedImagePage = 1;
        p.firstChartPage = 2;
        count++;
    }
    p.lastChartPage = count;
    if (p.placement == kYwTableOwnPage) {
        p.tablePage = count + 1;
        count += p.tablePages;
    } else {
        p.tablePage = count;
    }
    if (p.commentPages > 0) {
        p.firstCommentPage = count + 1;
        count += p.commentPages;
        p.lastCommentPage = count;
    }
    if (HasOption(kYwPrintBeadsTable) && chart_.hasBeadProcedure && chart_.markTable) {
        p.beadColumns = std::max(1, (W - kSideMargins - 2600) / 850);
        YwBuildBeadsProcedure(chart_.colour, chart_.marks, imageW, imageH, 2, chart_.beadDirection, p.beadColumns,
                              *chart_.markTable, beadLines_);
        const int32_t lines = static_cast<int32_t>(beadLines_.size());
        const int32_t beadPages = (lines + p.beadLinesPerPage - 1) / p.beadLinesPerPage;
        if (beadPages > 0) {
            p.firstBeadPage = count + 1;
            count += beadPages;
            p.lastBeadPage = count;
        }
    }
    p.pageCount = count;
}

void YPrintDOZ::LetMessagesThrough()
{
    if (pump_)
        pump_();
    else
        YwPumpMessages();
}

bool YPrintDOZ::BeginJob(YDC* dc, YPrinter* printer, YPrintJob* job)
{
    (void)dc;
    (void)printer;
    (void)job;
    return true;
}

int32_t YPrintDOZ::PutText(YDC& dc, const YPrintText& text, bool draw)
{
    // Every text starts plain and black, and a colour or background its style codes leave
    // open ends with it: a title, author, cloth or colour name is the chart's, and would
    // otherwise colour what follows it, marks included, and on paper (one DC for every page)
    // the next page's title. As on the comment tab, a comment line's colour is its own.
    YTextStyle style(&dc);
    YwResetTextAttributes(dc, style);
    style.SetHeight(FontHeight(text.size));
    if (text.bold)
        style.styleBits |= kYwEmphasisBold;
    YwDrawRichText(dc, text.x, text.y, text.text.GetRange(), style, draw);
    const int32_t width = style.extent.width;
    YwResetTextAttributes(dc, style);
    return width;
}

int32_t YPrintDOZ::PutCentred(YDC& dc, const YStr& text, int32_t size, bool bold, int32_t centreX, int32_t y,
                              int32_t* left)
{
    YPrintText t;
    t.text = text;
    t.size = size;
    t.bold = bold;
    const int32_t width = PutText(dc, t, false);
    t.x = centreX - width / 2;
    if (printable_.right > printable_.left) {
        t.x = std::min(t.x, printable_.right - kInfoEdgeGap - width);
        t.x = std::max(t.x, printable_.left + kInfoEdgeGap);
    }
    t.y = y;
    PutText(dc, t, true);
    if (left)
        *left = t.x;
    return width;
}

bool YPrintDOZ::DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job)
{
    if (!dc || !printer || !job)
        return false;
    page_ = printer->GetPageRect();
    printable_ = printer->GetPrintableRect();
    return DrawPageOn(*dc, job->page);
}

bool YPrintDOZ::DrawPageOn(YDC& target, int32_t n)
{
    // A page drawn while another is under way (a message let through mid-page asked for it)
    // would pull the data from under the first one.
    if (drawing_)
        return false;
    YDC* dc = &target;
    drawing_ = true;
    {
        YClipRegion clip(dc);
        clip.Set(printable_.left, printable_.top, printable_.right, printable_.bottom);
        pageClip_ = &clip;
        if (hasChart_ && chart_.colour && !chart_.colour->IsEmpty() && n >= 1 && n <= pages_.pageCount) {
            DrawTitle(*dc);
            if (n == pages_.finishedImagePage)
                DrawFinishedImage(*dc);
            else if (n >= pages_.firstChartPage && n <= pages_.lastChartPage)
                DrawChartPage(*dc, n - pages_.firstChartPage);
            if (pages_.placement == kYwTableOwnPage && n >= pages_.tablePage &&
                n < pages_.tablePage + pages_.tablePages) {
                const int32_t end = DrawTable(*dc, n - pages_.tablePage, TitleBottom() + kContentGap, 0);
                // A comment short enough stands under a table of one page, as under the chart.
                if (!commentRows_.empty() && !HasOption(kYwPrintOwnCommentPages))
                    DrawCommentLines(*dc, 0, static_cast<int32_t>(commentRows_.size()), CommentUnderTableLeft(),
                                     end + kRowPitch, printable_.bottom);
            }
            if (n >= pages_.firstCommentPage && n <= pages_.lastCommentPage && pages_.firstCommentPage > 0)
                DrawCommentPage(*dc, n - pages_.firstCommentPage);
            if (n >= pages_.firstBeadPage && n <= pages_.lastBeadPage && pages_.firstBeadPage > 0)
                DrawBeadPage(*dc, n - pages_.firstBeadPage);
        }
        dc->RestoreObjects();
        pageClip_ = nullptr;
    }
    drawing_ = false;
    // Once: whoever wants to hear of the next page sets it again.
    std::function<void()> after = std::move(afterPage_);
    afterPage_ = nullptr;
    if (after)
        after();
    return true;
}

void YPrintDOZ::LayOutTitle()
{
    title_ = TitleRows();
    author_ = TitleRows();
    const YChartInfo* info = chart_.info;
    YStr title;
    if (info && info->title.Length() > 0)
        title = info->title;
    else
        title = YwSay("Untitled", L"\u7121\u984C");
    const bool hasAuthor = info && info->author.Length() > 0;
    const YStr author = hasAuthor ? AuthorLine(*info) : YStr();
    YMemDC dc{YDCWindow(nullptr)};
    if (!SetUpMeasuring(dc)) {
        title_ = {{title}, kTitleSize, FontHeight(kTitleSize)};
        if (hasAuthor)
            author_ = {{author}, kAuthorSize, FontHeight(kAuthorSize)};
        return;
    }
    // As wide as the information lines may be. The title's rows go up from its line as far as
    // the printable area's top; the author's go down from its line to 2 mm above the block's
    // end, as far as the chart's stitch numbers and the comment's heading leave it: what is
    // below keeps its place however long either text.
    const bool laidOut = printable_.right > printable_.left;
    const int32_t room = MeasuredLimit((laidOut ? printable_.GetWidth() : page_.GetWidth()) - 2 * kInfoEdgeGap);
    const int32_t top = laidOut ? printable_.top : page_.top;
    LayOutRows(dc, title, true, kTitleSize, room, kTitleY - top, true, title_);
    if (hasAuthor)
        LayOutRows(dc, author, false, kAuthorSize, room, TitleBottom() - kContentGap - kAuthorY, false, author_);
}

void YPrintDOZ::LayOutRows(YDC& dc, const YStr& text, bool bold, int32_t largest, int32_t room, int32_t depth,
                           bool upwards, TitleRows& out)
{
    static constexpr int32_t kSizes[] = {kTitleSize, 120, 100, 90, 80, 70, 60};
    std::vector<YStr>& rows = out.rows;
    for (int32_t candidate : kSizes) {
        if (candidate > largest)
            continue;
        out.size = candidate;
        rows.clear();
        // No more rows than could fit and one: a text of any length is laid out in the time
        // of its first rows.
        const int32_t least = FontHeight(candidate) + FontHeight(candidate) / 8;
        WrapText(dc, text, candidate, room, rows, bold, static_cast<size_t>(std::max(1, depth / least + 1)) + 1);
        int32_t tall = FontHeight(candidate), ascent = FontHeight(candidate), descent = 0;
        for (const YStr& row : rows) {
            YTextStyle style(&dc);
            style.SetHeight(FontHeight(candidate));
            if (bold)
                style.styleBits |= kYwEmphasisBold;
            YwMeasureRichText(dc, row.GetRange(), style);
            tall = std::max(tall, style.extent.ascent + style.extent.descent);
            ascent = std::max(ascent, style.extent.ascent);
            descent = std::max(descent, style.extent.descent);
        }
        out.pitch = tall + tall / 8;
        const int32_t n = static_cast<int32_t>(rows.size());
        // The row furthest from the line reaches beyond its baseline by its ascent above the
        // line, by its descent below it.
        const int32_t fit = std::max(1, (depth - (upwards ? ascent : descent)) / out.pitch + 1);
        if (n <= fit)
            return;
        // Longer than its room holds even small: the rows that fit.
        if (candidate == kSizes[sizeof kSizes / sizeof kSizes[0] - 1]) {
            KeepRows(dc, rows, fit, candidate, bold, room);
            return;
        }
    }
}

void YPrintDOZ::KeepRows(YDC& dc, std::vector<YStr>& rows, int32_t keep, int32_t size, bool bold, int32_t room)
{
    const int32_t n = static_cast<int32_t>(rows.size());
    if (keep < 1 || n <= keep)
        return;
    YStr rest;
    for (int32_t i = keep - 1; i < n; i++) {
        if (i > keep - 1)
            rest.PutCStr(" ", true);
        rest.PutStr(rows[static_cast<size_t>(i)], true);
    }
    YPrintText dots;
    dots.text = YStr("...");
    dots.size = size;
    dots.bold = bold;
    std::vector<YStr> last;
    WrapText(dc, rest, size, std::max(1, room - PutText(dc, dots, false)), last, bold, 1);
    rows.resize(static_cast<size_t>(keep));
    rows.back() = last.empty() ? YStr() : last.front();
    rows.back().PutCStr("...", true);
}

void YPrintDOZ::DrawTitle(YDC& dc)
{
    const int32_t centre = CenterX(0);
    // The last row stands on the title's line, the rest above it.
    int32_t y = kTitleY - (static_cast<int32_t>(title_.rows.size()) - 1) * title_.pitch;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const YStr& row : title_.rows) {
        int32_t left = 0;
        const int32_t width = PutCentred(dc, row, title_.size, true, centre, y, &left);
        lo = std::min(lo, left);
        hi = std::max(hi, left + width);
        y += title_.pitch;
    }
    {
        YPen rule(RGB(0, 0, 0), 10);
        dc.SelectObject(&rule);
        dc.DrawLine(lo - 50, kTitleY + 50, hi + 50, kTitleY + 50);
        dc.RestoreObjects();
    }
    // The first row of the author line stands on its line, the rest below it.
    y = kAuthorY;
    for (const YStr& row : author_.rows) {
        PutCentred(dc, row, author_.size, false, centre, y);
        y += author_.pitch;
    }
}

void YPrintDOZ::DrawFinishedImage(YDC& dc)
{
    YDIB* image = chart_.finishedImage;
    if (!image || image->IsEmpty())
        return;
    const int32_t top = TitleBottom() + kContentGap;
    const double iw = image->Width();
    const double ih = image->Height();
    const int32_t W = printable_.GetWidth();
    const int32_t H = printable_.GetHeight();
    double h = H - top - 2500.0;
    double w = h * iw / ih;
    if (w > W - kSideMargins) {
        w = W - kSideMargins;
        h = w * ih / iw;
    }
    const int32_t dw = std::max(1, ToInt(w));
    const int32_t dh = std::max(1, ToInt(h));
    const int32_t left = CenterX(dw);
    // In bands at no more than the page's resolution: a large chart's picture is many times
    // the page's pixels, and the printer's driver would hold all of it, several times over.
    dc.StretchDrawDIBInBands(YRect(left, top, left + dw - 1, top + dh - 1), *image);
}

void YPrintDOZ::DrawChartPage(YDC& dc, int32_t index)
{
    const YPrintDOZPages& p = pages_;
    if (index < 0 || index >= p.pagesAcross * p.pagesDown)
        return;
    const int32_t column = index % p.pagesAcross;
    const int32_t row = index / p.pagesAcross;
    const int32_t imageW = chart_.colour->Width();
    const int32_t imageH = chart_.colour->Height();
    const int32_t x0 = p.columnCuts[static_cast<size_t>(column)];
    const int32_t x1 = std::min(p.columnCuts[static_cast<size_t>(column) + 1], imageW) - 1;
    const int32_t y0 = p.rowCuts[static_cast<size_t>(row)];
    const int32_t y1 = std::min(p.rowCuts[static_cast<size_t>(row) + 1], imageH) - 1;
    if (x1 < x0 || y1 < y0)
        return;
    const int32_t blockW = (x1 - x0 + 1) * p.unitWidth;
    const int32_t blockH = (y1 - y0 + 1) * p.unitHeight;
    const bool tableHere = index + p.firstChartPage == p.tablePage;
    const int32_t top = TitleBottom() + kContentGap;
    int32_t left = CenterX(blockW);
    if (tableHere && p.placement == kYwTableBeside)
        left = (printable_.GetWidth() - 7100 - blockW) / 2 + 800;

    DrawCells(dc, left, top, x0, x1, y0, y1);
    DrawMesh(dc, left, top, x0, x1, y0, y1);
    DrawLines(dc, left, top, x0, x1, y0, y1);
    DrawNumbers(dc, left, top, x0, x1, y0, y1);

    YStr note = YwSay("(This chart is printed using ", L"(\u3053\u306E\u56F3\u6848\u306F\u3001");
    Add(note, "Tavlin Viewer");
    Add(note, ".)", L" \u3092\u4F7F\u7528\u3057\u3066\u5370\u5237\u3055\u308C\u305F\u3082\u306E\u3067\u3059\u3002)");
    const int32_t noteY = top + blockH + kNumberBox + 250;
    PutCentred(dc, note, 60, false, left + blockW / 2, noteY);

    if (!tableHere)
        return;
    if (p.placement == kYwTableBelow) {
        const int32_t end = DrawTable(dc, 0, noteY + 150, 0);
        if (!commentRows_.empty() && !HasOption(kYwPrintOwnCommentPages))
            DrawCommentLines(dc, 0, static_cast<int32_t>(commentRows_.size()), CommentUnderTableLeft(),
                             end + kRowPitch, printable_.bottom);
    } else if (p.placement == kYwTableBeside) {
        DrawTable(dc, 0, top, 0);
    }
}

void YPrintDOZ::DrawCells(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const YDIB& colour = *chart_.colour;
    const int32_t uw = pages_.unitWidth;
    const int32_t uh = pages_.unitHeight;
    const bool fill = HasOption(kYwPrintFill);
    const bool marks = HasOption(kYwPrintMarks) && chart_.marks && !chart_.marks->IsEmpty() && chart_.markTable;
    const YDIB* kinds = chart_.kinds && !chart_.kinds->IsEmpty() ? chart_.kinds : nullptr;
    const bool beads = chart_.info && chart_.info->fb2.IsBeadChart();
    auto unitX = [&](int32_t x) { return left + (x - x0) * uw; };
    auto unitY = [&](int32_t y) { return top + (y - y0) * uh; };
    auto kindAt = [&](int32_t x, int32_t y) -> uint32_t {
        return kinds && x < kinds->Width() && y < kinds->Height() ? kinds->GetPixelValue(x, y) : 0;
    };
    auto markAt = [&](int32_t x, int32_t y) -> uint32_t {
        return x < chart_.marks->Width() && y < chart_.marks->Height() ? chart_.marks->GetPixelValue(x, y) : 0;
    };

    if (fill) {
        for (int32_t y = y0; y <= y1; y++) {
            if (y % 50 == 0)
                LetMessagesThrough();
            // One rectangle a run of equal colour.
            int32_t x = x0;
            while (x <= x1) {
                const COLORREF c = colour.GetPixel(x, y);
                int32_t end = x;
                while (end + 1 <= x1 && colour.GetPixel(end + 1, y) == c)
                    end++;
                YBrush brush(c);
                dc.FillRect(YRect(unitX(x), unitY(y), unitX(end + 1), unitY(y) + uh), brush);
                x = end + 1;
            }
        }
        // Partial stitches, quarter by quarter, as the chart view draws them.
        if (kinds && !beads) {
            YBrush back(chart_.background);
            for (int32_t y = y0; y <= y1; y++) {
                for (int32_t x = x0; x <= x1; x++) {
                    const uint32_t kind = kindAt(x, y);
                    if (kind < 2 || kind > 4)
                        continue;
                    const int32_t cl = unitX(x - (x & 1));
                    const int32_t ct = unitY(y - (y & 1));
                    const int32_t cr = cl + 2 * uw;
                    const int32_t cb = ct + 2 * uh;
                    const int32_t cx = cl + uw;
                    const int32_t cy = ct + uh;
                    const int32_t corner = 1 + (x & 1) + 2 * (y & 1);
                    const int32_t kx = (x & 1) ? cr : cl;
                    const int32_t ky = (y & 1) ? cb : ct;
                    const COLORREF c = colour.GetPixel(x, y);
                    YBrush brush(c);
                    YPen pen(c, kind == 3 ? 1 : 2);
                    dc.SelectObject(&pen);
                    dc.SelectObject(&brush);
                    if (kind == 3) {
                        dc.FillCornerTriangle(cl, ct, cr, cb, corner);
                    } else {
                        dc.FillRect(YRect(std::min(kx, cx), std::min(ky, cy), std::max(kx, cx), std::max(ky, cy)), back);
                        dc.DrawLine(cx, cy, kx, ky);
                    }
                    dc.RestoreObjects();
                }
            }
        }
    }

    if (!marks)
        return;
    MarkBatch batch;
    for (int32_t sy = y0 - (y0 & 1); sy <= y1; sy += 2) {
        if (!fill && sy % 50 == 0)
            LetMessagesThrough();
        for (int32_t sx = x0 - (x0 & 1); sx <= x1; sx += 2) {
            bool whole = sx + 1 <= x1 && sy + 1 <= y1;
            for (int32_t k = 1; whole && k < 4; k++) {
                const int32_t x = sx + (k & 1);
                const int32_t y = sy + (k >> 1);
                whole = colour.GetPixel(x, y) == colour.GetPixel(sx, sy) && markAt(x, y) == markAt(sx, sy) &&
                        kindAt(x, y) == kindAt(sx, sy);
            }
            const int32_t parts = whole ? 1 : 4;
            for (int32_t k = 0; k < parts; k++) {
                const int32_t x = sx + (k & 1);
                const int32_t y = sy + (k >> 1);
                if (x < x0 || x > x1 || y < y0 || y > y1)
                    continue;
                const uint32_t index = markAt(x, y);
                if (index == 0)
                    continue;
                const COLORREF c = colour.GetPixel(x, y);
                YChar mark;
                uint32_t textColour = 0;
                chart_.markTable->GetMark(static_cast<int32_t>(index), c, mark, textColour);
                const int32_t l = unitX(x);
                const int32_t t = unitY(y);
                const YRect cell(l, t, l + (whole ? 2 : 1) * uw - 1, t + (whole ? 2 : 1) * uh - 1);
                batch.Add(dc, mark, MarkBox(cell), fill ? textColour : RGB(0, 0, 0));
            }
        }
    }
    batch.Draw(dc, [this] { LetMessagesThrough(); });
}

void YPrintDOZ::DrawMesh(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    if (!HasOption(kYwPrintMesh))
        return;
    const bool beads = chart_.info && chart_.info->fb2.IsBeadChart();
    if (beads && chart_.info->fb2.ruler != 0)
        return;
    const int32_t uw = pages_.unitWidth;
    const int32_t uh = pages_.unitHeight;
    const int32_t right = left + (x1 - x0 + 1) * uw;
    const int32_t bottom = top + (y1 - y0 + 1) * uh;
    const int32_t firstX = (x0 + 1) / 2;
    const int32_t lastX = (x1 + 1) / 2;
    const int32_t firstY = (y0 + 1) / 2;
    const int32_t lastY = (y1 + 1) / 2;
    for (int32_t pass = 0; pass < 2; pass++) {
        YPen pen(pass ? kTenthColour : kMeshColour, pass ? 20 : 1);
        dc.SelectObject(&pen);
        for (int32_t s = firstX; s <= lastX; s++) {
            if ((s % 10 == 0) != (pass == 1))
                continue;
            const int32_t x = left + (2 * s - x0) * uw;
            dc.DrawLine(x, top, x, bottom);
        }
        for (int32_t s = firstY; s <= lastY; s++) {
            if ((s % 10 == 0) != (pass == 1))
                continue;
            const int32_t y = top + (2 * s - y0) * uh;
            dc.DrawLine(left, y, right, y);
        }
        dc.RestoreObjects();
    }
}

void YPrintDOZ::DrawLines(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    if (!chart_.lines || chart_.lines->GetCount() == 0)
        return;
    const int32_t right = left + (x1 - x0 + 1) * pages_.unitWidth - 1;
    const int32_t bottom = top + (y1 - y0 + 1) * pages_.unitHeight - 1;
    YClipRegion& clip = *pageClip_;
    clip.Set(std::max(left, printable_.left), std::max(top, printable_.top), std::min(right, printable_.right),
             std::min(bottom, printable_.bottom));
    YViewMapping m;
    m.rect1 = YRect(x0, y0, left, top);
    m.d1 = pages_.unitWidth;
    m.d2 = pages_.unitHeight;
    m.d3 = 1.0 / kYwShapeUnitsPerPixel;
    m.d4 = std::max(1.0, pages_.unitWidth * 0.3);
    m.d5 = 1.0e9;  // automatic pens stay one pen factor wide
    m.rect2 = YRect(left, top, right, bottom);
    chart_.lines->Draw(dc, m);
    dc.RestoreObjects();
    // Back to the page's own clip.
    clip.Set(printable_.left, printable_.top, printable_.right, printable_.bottom);
}

void YPrintDOZ::DrawNumbers(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int32_t uw = pages_.unitWidth;
    const int32_t uh = pages_.unitHeight;
    const int32_t right = left + (x1 - x0 + 1) * uw;
    const int32_t bottom = top + (y1 - y0 + 1) * uh;
    YPen frame(RGB(0, 0, 0), 1);
    dc.SelectObject(&frame);
    auto number = [&](int32_t n, int32_t cx, int32_t cy) {
        YStr text;
        AddInt(text, n);
        YPrintText t;
        t.text = text;
        t.size = 40;
        const int32_t w = PutText(dc, t, false);
        dc.DrawRectOutline(cx - w / 2 - 20, cy - kNumberBox / 2, cx + w / 2 + 20, cy + kNumberBox / 2);
        t.x = cx - w / 2;
        t.y = cy + FontHeight(40) / 3;
        PutText(dc, t, true);
    };
    const int32_t firstS = x0 / 2 + 1;
    const int32_t lastS = (x1 + 1) / 2;
    for (int32_t s = firstS; s <= lastS; s++) {
        if (s != 1 && s % 10 != 0 && s != firstS && s != lastS)
            continue;
        const int32_t cx = left + (2 * s - 1 - x0) * uw;
        number(s, cx, top - kNumberBox / 2 - 20);
        number(s, cx, bottom + kNumberBox / 2 + 20);
    }
    const int32_t firstR = y0 / 2 + 1;
    const int32_t lastR = (y1 + 1) / 2;
    for (int32_t s = firstR; s <= lastR; s++) {
        if (s != 1 && s % 10 != 0 && s != firstR && s != lastR)
            continue;
        const int32_t cy = top + (2 * s - 1 - y0) * uh;
        number(s, left - 350, cy);
        number(s, right + 350, cy);
    }
    dc.RestoreObjects();
}

std::vector<YStr> YPrintDOZ::InformationLines(bool inch) const
{
    const YPrintDOZPages& p = pages_;
    const YChartInfo* info = chart_.info;
    const bool beads = info && info->fb2.IsBeadChart();
    const bool ja = YwIsJapaneseUI();
    YStr count = beads ? YwSay("Count:", L"\u30AB\u30A6\u30F3\u30C8:") : YwSay("Stitch Count:", L"\u30B9\u30C6\u30C3\u30C1\u30AB\u30A6\u30F3\u30C8:");
    AddInt(count, p.stitchesAcross);
    Add(count, beads && ja ? YwSay("", L"\u76EE ") : YStr("w "));
    Add(count, "x");
    Add(count, " ");
    AddInt(count, p.stitchesDown);
    Add(count, beads && ja ? YwSay("", L"\u6BB5") : YStr("h"));

    const double toUnit = inch ? 1.0 / 2.54 : 1.0;
    YStr size = YwSay("Finished Size:", L"\u51FA\u6765\u4E0A\u304C\u308A\u30B5\u30A4\u30BA:");
    AddFixed(size, "%3.2f", p.finishedWidth * toUnit);
    Add(size, inch ? " inch " : " cm ");
    Add(size, "x");
    Add(size, " ");
    AddFixed(size, "%3.2f", p.finishedHeight * toUnit);
    Add(size, inch ? " inch" : " cm");
    Add(size, " (");
    const double h = info ? info->fb2.hCount : 0.0;
    const double v = info ? info->fb2.vCount : 0.0;
    if (info && v != 0.0 && v != h) {
        Add(size, "W:", L"\u6A2A:");
        AddFixed(size, "%2.2f", h);
        Add(size, " ");
        Add(size, "H:", L"\u7E26:");
        AddFixed(size, "%2.2f", v);
    } else {
        AddFixed(size, "%2.2f", h);
    }
    if (info && info->header.countUnit == 1)
        Add(size, " ct./inch)");
    else
        Add(size, " linen thread/cm)", L" \u76EE/cm)");

    YStr total = YwSay("Total ", L"\u5168 ");
    AddInt(total, p.colourCount);
    Add(total, " Colors", L" \u8272");

    YStr cloth = YwSay("Cloth:", L"\u5E03\u306E\u7A2E\u985E:");
    if (info && info->clothName.Length() > 0)
        AddField(cloth, info->clothName);
    else if (info && info->fb2.clothKind == 0)
        Add(cloth, "Linen", L"\u30EA\u30CD\u30F3");
    else if (info && info->fb2.clothKind == 1)
        Add(cloth, "Aida", L"\u30A2\u30A4\u30FC\u30C0");
    Add(cloth, "     ");
    Add(cloth, "Cloth's Color:", L"\u5E03\u306E\u8272:");
    if (chart_.clothColourName.Length() > 0) {
        Add(cloth, chart_.clothColourName);
    } else if (info) {
        YStr name;
        COLORREF c = 0;
        if (YwGetClothColor(info->fb2.clothIndex, name, c))
            Add(cloth, name);
    }
    return {count, size, total, cloth};
}

std::vector<YStr> YPrintDOZ::InformationRows(bool centred, bool inch)
{
    std::vector<YStr> lines = InformationLines(inch);
    if (centred) {
        YStr first = lines[0];
        Add(first, " // ");
        Add(first, lines[1]);
        YStr second = lines[2];
        Add(second, " // ");
        Add(second, lines[3]);
        lines = {first, second};
    }
    YMemDC dc{YDCWindow(nullptr)};
    if (!SetUpMeasuring(dc))
        return lines;
    const int32_t room = MeasuredLimit(printable_.GetWidth() - 2 * kInfoEdgeGap);
    std::vector<YStr> rows;
    for (const YStr& line : lines) {
        std::vector<YStr> own;
        WrapText(dc, line, 90, room, own, false, kInfoMostRows + 1);
        KeepRows(dc, own, kInfoMostRows, 90, false, room);
        rows.insert(rows.end(), own.begin(), own.end());
    }
    return rows;
}

int32_t YPrintDOZ::DrawInformation(YDC& dc, int32_t top, int32_t left)
{
    const bool centred = pages_.placement == kYwTableBelow;
    // In the unit the preview's "cm" / "inch" choice gives.
    const std::vector<YStr> rows = InformationRows(centred, (options_ & kYwPrintUnitMask) == 2);
    // Rows 300 apart, or further when the printer's font is taller than that (9 pt is
    // 3.17 mm): the rows never touch.
    int32_t pitch = kInfoPitch;
    for (const YStr& row : rows) {
        YTextStyle style(&dc);
        style.SetHeight(FontHeight(90));
        YwMeasureRichText(dc, row.GetRange(), style);
        const int32_t height = style.extent.ascent + style.extent.descent;
        pitch = std::max(pitch, height + height / 8);
    }
    pitch = std::min(pitch, kInfoPitchMost);
    int32_t y = top;
    for (const YStr& row : rows) {
        y += pitch;
        if (centred) {
            PutCentred(dc, row, 90, false, CenterX(0), y);
            continue;
        }
        YPrintText t;
        t.text = row;
        t.size = 90;
        const int32_t w = PutText(dc, t, false);
        // At the block's left edge, moved in where the row would end less than 2 mm inside
        // the printable area.
        t.x = std::max(printable_.left, std::min(left, printable_.right - kInfoEdgeGap - w));
        t.y = y;
        PutText(dc, t, true);
    }
    return y;
}

int32_t YPrintDOZ::DrawTable(YDC& dc, int32_t part, int32_t top, int32_t blockLeft)
{
    (void)blockLeft;
    const YPrintDOZPages& p = pages_;
    const int32_t pageW = page_.GetWidth();
    const int32_t block = std::max(kTableMinBlock, p.tableColumns * kTableColumnWidth + kTableExtra);
    const int32_t infoLeft = pageW - block;
    int32_t y = top;
    if (part == 0)
        y = DrawInformation(dc, top, infoLeft);
    int32_t tableLeft = CenterX(p.tableColumns * kTableColumnWidth);
    if (p.placement == kYwTableBeside)
        tableLeft = infoLeft;
    else if (p.placement == kYwTableBelow)
        tableLeft = CenterX(kTableColumnWidth);
    tableLeft = std::max(tableLeft, printable_.left);

    YStr heading = YwSay("Color Table", L"\u30AB\u30E9\u30FC\u30C6\u30FC\u30D6\u30EB");
    YStr brand;
    if (chart_.info && YwGetBrandName(chart_.info->fb2.brand, brand)) {
        Add(heading, "  ");
        Add(heading, brand);
    }
    y += p.placement == kYwTableBelow ? 500 : 800;
    // The rows of a table page of its own start where the layout counted them from.
    if (p.placement == kYwTableOwnPage && part == 0)
        y = std::max(y, OwnTableRowsTop() - 200);
    YPrintText t;
    t.text = heading;
    t.size = 90;
    t.bold = true;
    t.x = tableLeft;
    t.y = y;
    PutText(dc, t, true);
    {
        YPen rule(RGB(0, 0, 0), 10);
        dc.SelectObject(&rule);
        dc.DrawLine(tableLeft, y + 60, tableLeft + p.tableColumns * kTableColumnWidth - 200, y + 60);
        dc.RestoreObjects();
    }
    const int32_t rowsTop = y + 200;
    if (!chart_.table)
        return rowsTop;
    const std::vector<YStitch_ColTable_Item>& rows = *chart_.table;
    const int32_t perColumn = std::max(1, p.rowsPerTableColumn);
    const int64_t perPage = p.placement == kYwTableOwnPage ? int64_t(perColumn) * p.tableColumns
                                                           : static_cast<int64_t>(rows.size());
    const int64_t first = perPage * part;
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(rows.size()), first + perPage);
    int32_t bottom = rowsTop;
    // The swatches' marks face by face, as on the chart pages.
    MarkBatch marks;
    for (int64_t r = first; r < last; r++) {
        const int32_t k = static_cast<int32_t>(r - first);
        const int32_t column = p.placement == kYwTableOwnPage ? k / perColumn : 0;
        const int32_t row = p.placement == kYwTableOwnPage ? k % perColumn : k;
        const int32_t x = tableLeft + column * kTableColumnWidth;
        const int32_t ry = rowsTop + row * kRowPitch;
        DrawTableRow(dc, rows[static_cast<size_t>(r)], x, ry, marks);
        bottom = std::max(bottom, ry + 400);
    }
    marks.Draw(dc, [this] { LetMessagesThrough(); });
    return bottom;
}

void YPrintDOZ::DrawTableRow(YDC& dc, const YStitch_ColTable_Item& row, int32_t x, int32_t y, MarkBatch& marks)
{
    const bool beads = chart_.info && chart_.info->fb2.IsBeadChart();
    if (row.count < 0) {
        YPrintText t;
        if (row.kind == kYwStitchCross && beads)
            t.text = YStr("Beads");
        else if (row.kind >= 0 && row.kind < kYwStitchKinds)
            t.text = YStr(kSectionNames[row.kind]);
        t.size = 90;
        t.bold = true;
        t.x = x;
        t.y = y + 350;
        PutText(dc, t, true);
        return;
    }
    const YRect swatch(x, y, x + 399, y + 399);
    if (HasOption(kYwPrintFill)) {
        YBrush brush(row.colour);
        dc.FillRect(swatch, brush);
    }
    if (row.kind == kYwStitchCross)
        marks.Add(dc, row.mark, MarkBox(swatch), HasOption(kYwPrintFill) ? row.textColour : RGB(0, 0, 0));
    else
        DrawLineSample(dc, row, swatch);
    {
        YPen outline(RGB(0, 0, 0), 1);
        dc.SelectObject(&outline);
        dc.DrawRectOutline(swatch.left, swatch.top, swatch.right, swatch.bottom);
        dc.RestoreObjects();
    }
    YPrintText t;
    t.text = row.name;
    t.size = 70;
    t.x = x + 600;
    t.y = y + 330;
    const int32_t w = PutText(dc, t, true);
    YStr count("(");
    AddInt(count, row.count);
    Add(count, " ct)");
    t.text = count;
    t.x = x + 600 + std::max(1300, w + 100);
    PutText(dc, t, true);
}

void YPrintDOZ::DrawLineSample(YDC& dc, const YStitch_ColTable_Item& row, const YRect& swatch)
{
    // On a swatch filled with the thread colour the sample takes the ink the marks take
    // there; on white paper it shows the thread colour.
    const COLORREF ink = HasOption(kYwPrintFill) ? row.textColour : row.colour;
    YPen pen(ink, 40);
    YBrush filled(ink);
    YBrush hollow;
    dc.SelectObject(&pen);
    const int32_t inner = swatch.GetWidth() - 120;
    auto px = [&](double x) { return swatch.left + 60 + ToInt(x * inner); };
    auto py = [&](double y) { return swatch.top + 60 + ToInt(y * inner); };
    YShapePoints points;
    const int32_t element = ElementOfKind(row.kind);
    if (element && YwStitchElementPoints(points, element, SampleVariant(row.kind)) && points.GetCount() > 1) {
        const YShape_Point_Type* pt = points.GetAt(1);
        for (int32_t i = 1; i < points.GetCount(); i++) {
            const int32_t x1 = px(pt[i - 1].x), y1 = py(pt[i - 1].y), x2 = px(pt[i].x), y2 = py(pt[i].y);
            switch (pt[i].kind) {
            case kYwSegLine:
                dc.DrawLine(x1, y1, x2, y2);
                break;
            case kYwSegFrame:
            case kYwSegFilledRect:
                dc.DrawLine(x1, y1, x2, y1);
                dc.DrawLine(x2, y1, x2, y2);
                dc.DrawLine(x2, y2, x1, y2);
                dc.DrawLine(x1, y2, x1, y1);
                break;
            case kYwSegEllipse:
                dc.SelectObject(&hollow);
                dc.DrawEllipse(YRect(x1, y1, x2, y2));
                break;
            case kYwSegFilledEllipse:
                dc.SelectObject(&filled);
                dc.DrawEllipse(YRect(x1, y1, x2, y2));
                break;
            default:  // a move: the next segment starts here
                break;
            }
        }
    } else {
        dc.DrawLine(px(0), py(1), px(1), py(0));
    }
    dc.RestoreObjects();
}

void YPrintDOZ::DrawCommentLines(YDC& dc, int32_t first, int32_t count, int32_t left, int32_t top, int32_t bottom)
{
    (void)bottom;
    YPrintText t;
    t.text = YwSay("Comment", L"\u8AAC\u660E/\u30B3\u30E1\u30F3\u30C8");
    t.size = 90;
    t.x = left;
    t.y = top + 400;
    const int32_t w = PutText(dc, t, true);
    {
        YPen rule(RGB(0, 0, 0), 10);
        dc.SelectObject(&rule);
        dc.DrawLine(left, top + 500, left + std::max(w, 3000), top + 500);
        dc.RestoreObjects();
    }
    const int32_t n = static_cast<int32_t>(commentRows_.size());
    int32_t y = top + 500;
    for (int32_t i = first; i < std::min(n, first + count); i++) {
        y += i < static_cast<int32_t>(commentPitches_.size()) ? commentPitches_[static_cast<size_t>(i)] : kCommentPitch;
        YPrintText line;
        line.text = commentRows_[static_cast<size_t>(i)];
        line.size = kCommentSize;
        line.x = left;
        line.y = y;
        // A wrapped line's rows carry the codes before them; each row starts plain (PutText).
        PutText(dc, line, true);
    }
}

void YPrintDOZ::DrawCommentPage(YDC& dc, int32_t index)
{
    const int32_t pages = static_cast<int32_t>(commentPageStarts_.size());
    if (index < 0 || index >= pages)
        return;
    const int32_t first = commentPageStarts_[static_cast<size_t>(index)];
    const int32_t end = index + 1 < pages ? commentPageStarts_[static_cast<size_t>(index) + 1]
                                          : static_cast<int32_t>(commentRows_.size());
    DrawCommentLines(dc, first, end - first, printable_.left + 800, TitleBottom() + kContentGap - 500,
                     printable_.bottom);
}

void YPrintDOZ::WrapText(YDC& dc, const YStr& line, int32_t size, int32_t limit, std::vector<YStr>& out, bool bold,
                          size_t maxRows)
{
    YwWrapStyledLine(line, limit,
                     [&](const YStr& text) {
                         YPrintText t;
                         t.text = text;
                         t.size = size;
                         t.bold = bold;
                         return PutText(dc, t, false);
                     },
                     out, maxRows);
}

int32_t YPrintDOZ::CommentUnderTableLeft() const { return CenterX(kTableMinBlock); }

void YPrintDOZ::WrapComment(int32_t left)
{
    commentRows_.clear();
    commentPitches_.clear();
    YMemDC dc{YDCWindow(nullptr)};
    const bool measurable = SetUpMeasuring(dc);
    const int32_t limit = MeasuredLimit(printable_.right - kInfoEdgeGap - left);
    for (const YStr& line : chart_.comment) {
        if (measurable)
            WrapText(dc, line, kCommentSize, limit, commentRows_);
        else
            commentRows_.push_back(line);
    }
    // Each row stands below the one before by the comment's pitch, or further where a row
    // set large would touch it: the room for its ascent and the row before's descent, and an
    // eighth more.
    int32_t descentBefore = 0;
    for (const YStr& row : commentRows_) {
        int32_t pitch = kCommentPitch;
        if (measurable) {
            YTextStyle style(&dc);
            style.SetHeight(FontHeight(kCommentSize));
            YwMeasureRichText(dc, row.GetRange(), style);
            const int32_t need = style.extent.ascent + descentBefore;
            pitch = std::max(pitch, need + need / 8);
            descentBefore = style.extent.descent;
        }
        commentPitches_.push_back(pitch);
    }
}

int32_t YPrintDOZ::CommentHeight(int32_t first, int32_t count) const
{
    int64_t sum = 0;
    const int32_t n = static_cast<int32_t>(commentPitches_.size());
    for (int32_t i = std::max(0, first); i < std::min(n, first + count); i++)
        sum += commentPitches_[static_cast<size_t>(i)];
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

void YPrintDOZ::DrawBeadPage(YDC& dc, int32_t index)
{
    const int32_t top = TitleBottom() + 400;
    YPrintText heading;
    heading.text = YwSay("Beads Procedure", L"\u76EE\u6570\u8868");
    heading.size = 90;
    heading.x = 2000;
    heading.y = top;
    PutText(dc, heading, true);
    {
        YPen rule(RGB(0, 0, 0), 10);
        dc.SelectObject(&rule);
        dc.DrawLine(2000, top + 100, page_.GetWidth() - 2000, top + 100);
        dc.RestoreObjects();
    }
    const int32_t perPage = std::max(1, pages_.beadLinesPerPage);
    const int32_t first = index * perPage;
    const int32_t n = static_cast<int32_t>(beadLines_.size());
    const int32_t last = std::min(n, first + perPage);
    const int32_t blockLeft = 2000;
    const int32_t blockRight = blockLeft + (pages_.beadColumns + 2) * kBeadItem;
    YPen grey(RGB(0x80, 0x80, 0x80), 1);
    // The items' marks are set after the rest of the page, face by face, as a chart page's
    // marks are: a mark and its count side by side would change the face twice an item.
    std::vector<std::pair<int32_t, YPrintText>> marks;
    int32_t y = top + 100;
    for (int32_t i = first; i < last; i++) {
        const int32_t rowTop = y;
        y += kBeadPitch;
        dc.SelectObject(&grey);
        dc.DrawLine(blockLeft, y, blockRight, y);
        dc.RestoreObjects();
        // A line: the row head, then items, each a mark and its count, ending in a line feed.
        YStr piece;
        YChar mark;
        bool marked = false;
        int32_t item = 0;
        YStrIter it(beadLines_[static_cast<size_t>(i)]);
        for (bool more = it.ToFirst(); more; more = it.Next()) {
            const YChar ch = it.GetChar();
            if (!(ch.code == 10 && ch.tag == kYwTagBasic)) {
                if (item > 0 && !marked) {
                    mark = ch;
                    marked = true;
                } else {
                    piece.AppendChar(ch.code, ch.tag);
                }
                continue;
            }
            const int32_t x = item > 0 ? blockLeft + (item + 1) * kBeadItem : blockLeft;
            YPrintText t;
            t.size = 60;
            t.x = x;
            t.y = y - 70;
            if (item > 0) {
                YBrush bead(RGB(0xFF, 0xFF, 0xFF));
                dc.SelectObject(&grey);
                dc.SelectObject(&bead);
                dc.DrawEllipse(YRect(x + 40, rowTop + 90, x + 200, rowTop + 250));
                dc.RestoreObjects();
                t.x = x + 240;
                if (marked) {
                    YwStrFromChar(t.text, mark);
                    const int32_t width = PutText(dc, t, false);
                    marks.emplace_back(FaceTurn(mark.tag, kYwFaceSans), t);
                    t.x += width;
                }
            }
            t.text = piece;
            PutText(dc, t, true);
            piece.Clear();
            marked = false;
            item++;
        }
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& m : marks)
        PutText(dc, m.second, true);
}
