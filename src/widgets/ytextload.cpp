/*
 * Turns a text file into rows and hands them to a sink, either the editor itself or a list that is
 * replayed into an editor later. YwReadTextRows checks the size, peeks at the first 21 bytes to
 * choose between the own format and plain text, and lets a RowReader loop over the lines. The sink
 * sees BeginRows, then the rows, then EndRows, after a failed read as well, because the editor's
 * drawing is switched off in between. Rows found in the file are counted; the empty row added
 * behind a final line end is not.
 */
#include "widgets/ytextload.h"

#include <cstring>

#include "base/yfile.h"
#include "base/ystr.h"
#include "base/ystrcheck.h"
#include "base/ystrconv.h"
#include "widgets/ysedit.h"

namespace {

constexpr int32_t kHeaderBytes = 21;
const char kHeaderV1[] = "$DODOZ/YSTR_TEXT /001";
const char kHeaderV2[] = "$DODOZ/YSTR_TEXT /002";
const char kBodyLine[] = "$BODY(YSTR_TEXT)";
// sizeof counts the terminating zero, hence the - 1. OwnFormatVersion reads and compares exactly
// this many bytes for either header.
static_assert(sizeof kHeaderV1 - 1 == kHeaderBytes && sizeof kHeaderV2 - 1 == kHeaderBytes, "21-byte headers");

// A comment is normally read in one system read.
constexpr int32_t kFileBuffer = 1000000;
constexpr int32_t kLineReserve = 4000;
constexpr int32_t kConvertedReserve = 12000;

// The lengths are compared first, so memcmp stays inside the line and a longer line that merely
// begins with the text does not match.
bool LineIs(const YStr& line, const char* text)
{
    const auto n = static_cast<int32_t>(std::strlen(text));
    return line.Length() == n && std::memcmp(line.Buffer(), text, static_cast<size_t>(n)) == 0;
}

// 1 or 2 for the own format's versions, 0 for plain text. The file is left at its start.
int OwnFormatVersion(YFile& file)
{
    char head[kHeaderBytes] = {};
    const int32_t got = file.Read(head, kHeaderBytes);
    // Without this the reader would start 21 bytes into the file and a plain text would lose its
    // beginning.
    file.Seek(0, YFileClass::kBegin);
    // A file shorter than a header can only be plain text; an empty one ends up here too.
    if (got != kHeaderBytes)
        return 0;
    if (std::memcmp(head, kHeaderV1, kHeaderBytes) == 0)
        return 1;
    if (std::memcmp(head, kHeaderV2, kHeaderBytes) == 0)
        return 2;
    return 0;
}

// Calls EndRows however reading stops.
class RowsScope {
public:
    explicit RowsScope(YTextRowSink& sink) : sink_(sink) { sink_.BeginRows(); }
    ~RowsScope() { sink_.EndRows(); }
    RowsScope(const RowsScope&) = delete;
    RowsScope& operator=(const RowsScope&) = delete;

private:
    YTextRowSink& sink_;
};

// Reads the lines of one open file into the sink. The count is the caller's own variable, so it is
// right even when reading stops part way.
class RowReader {
public:
    RowReader(YFile& file, YTextRowSink& sink, int32_t& count) : file_(file), sink_(sink), count_(count)
    {
        line_.Reserve(kLineReserve, false);
    }

    bool ReadOwnFormat(bool upgradeCharsets)
    {
        int lineEnd = 0;
        bool body = false;
        // The header line and whatever else stands before the body line are read and dropped here.
        while (!body) {
            if (file_.ReadRawLine(line_, &lineEnd) < 0)
                return Finish(YFile::kLineEndCRLF);  // no body: no rows
            body = LineIs(line_, kBodyLine);
        }
        for (;;) {
            if (file_.ReadRawLine(line_, &lineEnd) < 0)
                return Finish(lastEnd_);
            if (upgradeCharsets)
                YwStrUpgradeCharsets(line_);
            // Done after the charset upgrade, so that the text the sink gets is the text that was
            // checked.
            YwStrKeepWellFormed(line_);
            if (!Add(line_, lineEnd))
                return false;
        }
    }

    bool ReadPlain(uint32_t language)
    {
        YStr row;
        row.Reserve(kConvertedReserve, false);
        int lineEnd = 0;
        for (;;) {
            if (file_.ReadRawLine(line_, &lineEnd) < 0)
                return Finish(lastEnd_);
            // The same buffer serves every row, so the previous row has to go before the next is
            // converted into it.
            row.Clear();
            YwBytesToStrByLanguage(row, language, reinterpret_cast<const char*>(line_.Buffer()), line_.Length());
            // A file without any line end is one row that ends as a line does.
            if (lineEnd == YFile::kLineEndNone && count_ == 0)
                lineEnd = YFile::kLineEndCRLF;
            if (!Add(row, lineEnd))
                return false;
        }
    }

private:
    bool Add(const YStr& text, int lineEnd)
    {
        if (!sink_.AddRow(text, lineEnd))
            return false;
        // Counted only once the sink has taken the row; a refused row leaves both the count and
        // the last line end alone.
        ++count_;
        lastEnd_ = lineEnd;
        return true;
    }

    // After the last line: a read that failed is no end of file; a last line that had no line
    // end is already the last row, any other ending gets the empty last row.
    bool Finish(int lastEnd)
    {
        if (file_.HasFailed())
            return false;
        // Two lines "a" and "b" with no line end after "b" give two rows. With a line end after
        // "b" a third, empty row follows, and the count is 2 in both cases.
        if (lastEnd == YFile::kLineEndNone)
            return true;
        YStr empty;
        return sink_.AddRow(empty, YFile::kLineEndNone);
    }

    YFile& file_;
    YTextRowSink& sink_;
    int32_t& count_;
    YStr line_;
    int lastEnd_ = YFile::kLineEndCRLF;  // before any row: the empty last row is still due
};

}  // namespace

// Tag 54, for example, gives kYwBytesShiftJis, and a tag not listed gives kYwBytesOther. A value
// of 256 or more skips the table.
uint32_t YwTextFileLanguage(uint32_t languageOrTag)
{
    if (languageOrTag >= 256)
        return languageOrTag;
    switch (languageOrTag) {
    case 53:
    case 54:
    case 55:
        return kYwBytesShiftJis;
    case 57:
    case 58:
        return kYwBytesKorean;
    case 61:
    case 62:
        return kYwBytesSimplifiedChinese;
    case 59:
    case 60:
        return kYwBytesTraditionalChinese;
    default:
        return kYwBytesOther;
    }
}

bool YwReadTextRows(const YStr& path, YTextRowSink& sink, int32_t& lineCount, uint32_t language,
                    bool upgradeCharsets)
{
    lineCount = 0;
    YFile file(YFile::kReadBuffering | YFile::kWriteBuffering);
    if (!file.Open(path, "r", "r"))
        return false;
    const int64_t size = file.GetSize();
    // A negative size is refused like one that is too large, both before the sink's old rows are
    // cleared. A file of exactly the limit is still read.
    if (size < 0 || size > kYwMaxTextFileBytes)
        return false;
    file.SetNewline(YFile::kNewlineCRLF);
    file.SetBufferSize(kFileBuffer);

    const int version = OwnFormatVersion(file);
    // The scope ends after the return expression below has been worked out, so EndRows follows the
    // last AddRow.
    RowsScope rows(sink);
    RowReader reader(file, sink, lineCount);
    return version ? reader.ReadOwnFormat(upgradeCharsets) : reader.ReadPlain(YwTextFileLanguage(language));
}

// ---- Into an editor ----

namespace {

class EditorRows : public YTextRowSink {
public:
    explicit EditorRows(YSEdit& editor) : editor_(editor) {}

    void BeginRows() override
    {
        // Drawing waits until every row is in.
        editor_.SetKindBit(YSEdit::kKindDrawing, false);
        editor_.GetLines().Clear();
    }
    bool AddRow(const YStr& text, int lineEnd) override
    {
        return editor_.AppendLine(text, static_cast<uint16_t>(lineEnd));
    }
    void EndRows() override
    {
        // Reached without a row when the first read fails or an empty list is loaded; the editor
        // is still left with one empty row.
        if (editor_.GetLines().GetRowCount() == 0)
            editor_.AppendLine(YStr(), 0);
        editor_.SetStateBit(YSEdit::kStateModified | YSEdit::kStateRelayout, true);
        // Drawing must be on again before the Redraw below, and the relayout mark set before
        // Layout.
        editor_.SetKindBit(YSEdit::kKindDrawing, true);
        editor_.ResetView();
        editor_.Layout();
        editor_.Redraw();
    }

private:
    YSEdit& editor_;
};

}  // namespace

bool YwLoadTextFileEx(YSEdit& editor, const YStr& path, int32_t& lineCount, uint32_t language,
                      bool upgradeCharsets)
{
    EditorRows rows(editor);
    return YwReadTextRows(path, rows, lineCount, language, upgradeCharsets);
}

bool YwLoadTextFile(YSEdit& editor, const YStr& path, int32_t& lineCount, uint32_t language)
{
    return YwLoadTextFileEx(editor, path, lineCount, language, false);
}

bool YTextRowList::AddRow(const YStr& text, int lineEnd)
{
    rows.push_back(Row{text, lineEnd});
    return true;
}

bool YwLoadTextRows(YSEdit& editor, const YTextRowList& rows)
{
    EditorRows sink(editor);
    sink.BeginRows();
    bool ok = true;
    for (const YTextRowList::Row& row : rows.rows)
        if (!sink.AddRow(row.text, row.lineEnd)) {
            // Leaves only the loop: returning here would skip EndRows and leave the editor with
            // its drawing off.
            ok = false;
            break;
        }
    sink.EndRows();
    return ok;
}
