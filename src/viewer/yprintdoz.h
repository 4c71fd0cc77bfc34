// YPrintDOZ: the print body of a chart. It cuts the chart into pages and draws each page
// through one DrawPage for the preview and the printer alike: the title block on every
// page, an optional finished-image page, the chart pages (fills, partial stitches, marks,
// mesh, lines, stitch numbers), the chart information with the colour table, the comment
// pages and the bead-procedure pages.
//
// The body reads the chart through YPrintChart, which the main window fills from its chart
// view; it never changes what it reads. Lengths are 0.01 mm on the page, y downwards from
// the page's top-left corner; text sizes are tenths of a point.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ychar.h"
#include "base/ystr.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/yprinter.h"
#include "viewer/ychartinfo.h"
#include "viewer/ystitchcount.h"
#include "win/yprintjob.h"

class YClipRegion;
class YShapeSet;
class YStitch_MarkTable;

// What the body prints. Every pointer is borrowed and must outlive the pages drawn from it.
struct YPrintChart {
    const YDIB* colour = nullptr;  // the thread colour of every image unit (2 a stitch each way)
    const YDIB* marks = nullptr;   // mark-table index of every unit
    const YDIB* kinds = nullptr;   // partial-stitch kind of every unit (2, 3, 4: partial)
    double aspect = 1.0;           // the view's vertical scale over its horizontal one
    const YChartInfo* info = nullptr;
    const std::vector<YStitch_ColTable_Item>* table = nullptr;  // colour-table rows, headings included
    const YStitch_MarkTable* markTable = nullptr;
    const YShapeSet* lines = nullptr;  // shape units: kYwShapeUnitsPerPixel an image unit
    std::vector<YStr> comment;         // the comment's lines; none: no comment
    YDIB* finishedImage = nullptr;  // drawn, never changed
    COLORREF background = RGB(255, 255, 255);  // the cloth colour
    YStr clothColourName;  // empty: the standard name of the chart's cloth colour index
    int32_t colourCount = 0;
    int32_t beadDirection = 0;  // 0 the procedure from the top row, else from the bottom one
    bool hasBeadProcedure = false;  // a bead chart whose procedure is handed to the print
};

// Options word.
enum : uint16_t {
    kYwPrintSeparateTable = 0x1,
    kYwPrintUnitMask = 0xE,
    kYwPrintFill = 0x10,
    kYwPrintOwnCommentPages = 0x20,
    kYwPrintBeadsTable = 0x40,
    kYwPrintFinishedImage = 0x80,
    kYwPrintMarks = 0x100,
    kYwPrintMesh = 0x200,
};

// Where the colour table stands.
enum : int32_t {
    kYwTableBelow = 0,
    kYwTableBeside = 1,
    kYwTableOwnPage = 2,
};

// What a preparation worked out; every page number is 0 for a part that is not printed.
struct YPrintDOZPages {
    std::vector<int32_t> columnCuts;  // image units; the last entry is the image width
    std::vector<int32_t> rowCuts;
    int32_t unitWidth = 130;   // one image unit on paper
    int32_t unitHeight = 130;
    int32_t pagesAcross = 1;
    int32_t pagesDown = 1;
    int32_t pageCount = 1;
    int32_t firstChartPage = 1;
    int32_t lastChartPage = 1;
    int32_t finishedImagePage = 0;
    int32_t tablePage = 0;       // the first page carrying the table and the information
    int32_t tablePages = 0;      // pages of their own the table takes (placement 2)
    int32_t placement = kYwTableBelow;
    int32_t tableRows = 0;       // colour-table rows + 1
    int32_t tableColumns = 1;
    int32_t rowsPerTableColumn = 0;
    int32_t firstCommentPage = 0;
    int32_t lastCommentPage = 0;
    int32_t commentLinesPerPage = 0;
    int32_t commentPages = 0;
    int32_t firstBeadPage = 0;
    int32_t lastBeadPage = 0;
    int32_t beadLinesPerPage = 0;
    int32_t beadColumns = 0;
    int32_t stitchesAcross = 0;
    int32_t stitchesDown = 0;
    double finishedWidth = 0.0;  // cm
    double finishedHeight = 0.0;
    int32_t colourCount = 0;
};

// One text the body sets: a test recorder sees every one.
struct YPrintText {
    YStr text;
    int32_t size = 90;  // tenths of a point
    bool bold = false;
    int32_t x = 0;      // the text's left edge
    int32_t y = 0;      // its baseline
};

class YPrintDOZ : public YPrintBody {
public:
    // The mesh size's bounds: 0.1 mm to 30 mm, as the preview's scroll bar offers them.
    static constexpr double kMinMesh = 5.0;
    static constexpr double kMaxMesh = 1500.0;
    static constexpr double kDefaultMesh = 130.0;

    YPrintDOZ();
    ~YPrintDOZ() override;

    // The chart to print; null prints blank pages. The record is copied (its pointers stay
    // borrowed).
    void SetChart(const YPrintChart* chart);
    const YPrintChart* GetChart() const { return hasChart_ ? &chart_ : nullptr; }

    bool PreparePages(YPrinter* printer, YPrintJob* job) override;
    bool BeginJob(YDC* dc, YPrinter* printer, YPrintJob* job) override;
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override;
    // The same on plain rectangles (page coordinates, right and bottom inside): what the
    // printer's layout hands to the two above.
    void PrepareFor(const YRect& page, const YRect& printable);
    bool DrawPageOn(YDC& dc, int32_t page);

    uint16_t GetOptions() const { return options_; }
    void SetOptions(uint16_t options) { options_ = options; }
    void SetOption(uint16_t bit, bool on);
    bool HasOption(uint16_t bit) const { return (options_ & bit) != 0; }
    double GetMeshSize() const { return meshSize_; }
    // A unit's printed width in 0.01 mm (half a stitch); held to kMinMesh..kMaxMesh, a value
    // that is no number gives the default.
    void SetMeshSize(double mesh);

    const YPrintDOZPages& GetPages() const { return pages_; }
    // The bead procedure as last prepared.
    const std::vector<YStr>& GetBeadLines() const { return beadLines_; }
    // True while a page is being drawn (its rows let window messages through).
    bool IsDrawing() const { return drawing_; }
    // Called once, after the page being drawn (or the next one); the preview replays what
    // arrived meanwhile.
    void SetAfterPageHook(std::function<void()> hook) { afterPage_ = std::move(hook); }
    // Called while rows are drawn; by default YwPumpMessages.
    void SetPumpHook(std::function<void()> hook) { pump_ = std::move(hook); }

protected:
    // Every text goes through here: measures it (width answered) and, with draw, sets it.
    virtual int32_t PutText(YDC& dc, const YPrintText& text, bool draw);

public:
    // A line of text as rows no wider than limit at size (tenths of a point), each measured
    // on dc: broken at blanks and between characters of the scripts written without them,
    // inside a word only where the word alone is wider. A row after the first starts with the
    // style codes that stood before it in the line, so it looks as it did there. Bold: the
    // rows are measured and set bold. At most maxRows rows: the rest is left out.
    void WrapText(YDC& dc, const YStr& line, int32_t size, int32_t limit, std::vector<YStr>& out,
                  bool bold = false, size_t maxRows = SIZE_MAX);
    // The comment's rows as the pages print them (long lines wrapped), as last prepared.
    const std::vector<YStr>& GetCommentRows() const { return commentRows_; }

private:
    int32_t TitleBottom() const;
    int32_t CenterX(int32_t width) const;
    // Centred on centreX, moved in where it would end less than 2 mm inside the printable
    // area; answers the width and leaves the left edge in left.
    int32_t PutCentred(YDC& dc, const YStr& text, int32_t size, bool bold, int32_t centreX, int32_t y,
                       int32_t* left = nullptr);
    void DrawTitle(YDC& dc);
    // A text of the title block as the preview and the paper set it.
    struct TitleRows {
        std::vector<YStr> rows;
        int32_t size = 0;   // tenths of a point
        int32_t pitch = 0;  // from a row's baseline to the next one's
    };
    // The title's and the author line's rows, laid out once for the preview and the paper
    // alike.
    void LayOutTitle();
    // text as rows no wider than room, measured on dc, at the largest size from largest down
    // whose rows keep within depth of their line: above it when upwards (the last row stands
    // on the line), else below it (the first row does). Too long for that even at the
    // smallest size: the rows that fit, the last ending in "...".
    void LayOutRows(YDC& dc, const YStr& text, bool bold, int32_t largest, int32_t room, int32_t depth, bool upwards,
                    TitleRows& out);
    // The first keep of a text's rows (wrapped to room at size), the last ending in "..."
    // where the rest is left out; rows holds the text's first keep + 1 rows, or all it has.
    void KeepRows(YDC& dc, std::vector<YStr>& rows, int32_t keep, int32_t size, bool bold, int32_t room);
    void DrawFinishedImage(YDC& dc);
    void DrawChartPage(YDC& dc, int32_t index);
    void DrawCells(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    void DrawMesh(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    void DrawLines(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    void DrawNumbers(YDC& dc, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    // The information and the colour table; part counts table pages from 0. Answers the
    // y below what was set.
    int32_t DrawTable(YDC& dc, int32_t part, int32_t top, int32_t blockLeft);
    int32_t DrawInformation(YDC& dc, int32_t top, int32_t left);
    // The count, the finished size (in inches or centimetres), the colour total and the cloth.
    std::vector<YStr> InformationLines(bool inch) const;
    // The information lines as the table page sets them: centred (under the chart), the count
    // and the finished size joined, the colour total and the cloth likewise; else each on its
    // own. A line wider than the printable area less its edges goes on in rows of its own,
    // broken on the measuring DC as on paper.
    std::vector<YStr> InformationRows(bool centred, bool inch);
    // Marks gathered, then drawn face by face.
    class MarkBatch;
    // A row's swatch, sample, outline and texts; a cross stitch's mark goes to marks, which
    // the table draws after its rows.
    void DrawTableRow(YDC& dc, const YStitch_ColTable_Item& row, int32_t x, int32_t y, MarkBatch& marks);
    // The stitch element of a line kind on its swatch, in an ink that shows there.
    void DrawLineSample(YDC& dc, const YStitch_ColTable_Item& row, const YRect& swatch);
    void DrawCommentLines(YDC& dc, int32_t first, int32_t count, int32_t left, int32_t top, int32_t bottom);
    void DrawCommentPage(YDC& dc, int32_t index);
    // The comment's rows for text starting at left, measured on a DC of its own (the pages
    // are laid out before any page is drawn).
    void WrapComment(int32_t left);
    // The height of rows first .. first + count - 1, by their pitches.
    int32_t CommentHeight(int32_t first, int32_t count) const;
    // Where the comment starts under the colour table.
    int32_t CommentUnderTableLeft() const;
    void DrawBeadPage(YDC& dc, int32_t index);
    // The pump hook, or the window messages let through.
    void LetMessagesThrough();
    // The y where table rows start on a table page of its own.
    int32_t OwnTableRowsTop() const;

    YPrintChart chart_;
    bool hasChart_ = false;
    uint16_t options_ = kYwPrintMarks | kYwPrintMesh;
    double meshSize_ = kDefaultMesh;
    YPrintDOZPages pages_;
    std::vector<YStr> beadLines_;
    std::vector<YStr> commentRows_;
    std::vector<int32_t> commentPitches_;   // each row's distance below the one before
    std::vector<int32_t> commentPageStarts_;  // the first row of each comment page
    TitleRows title_;
    TitleRows author_;  // no rows: no author line
    int32_t infoExtraRows_ = 0;  // the information's rows beside the chart or on the table's page past four
    YRect printable_;  // of the last preparation, page coordinates
    YRect page_;
    bool drawing_ = false;
    YClipRegion* pageClip_ = nullptr;  // the drawn page's, while it is drawn
    std::function<void()> afterPage_;
    std::function<void()> pump_;
};
