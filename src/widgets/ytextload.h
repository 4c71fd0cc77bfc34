// Loading a text file into the text editor, row by row with each row's line end.
//
// Two kinds of file are read: the library's own text file ("$DODOZ/YSTR_TEXT /001" or
// "/002", rows of stored text after the line "$BODY(YSTR_TEXT)") and plain code-page text.
// Chart comments arrive this way from charts made anywhere: a row of the own format is made
// well-formed text before the editor sees it, and a file too large to hold is refused before
// anything is reserved for it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"

class YSEdit;

// Where the rows go. The reader calls BeginRows once the file is open, AddRow for every row
// (the last one without a line end) and EndRows when it stops, also after a failure.
class YTextRowSink {
public:
    virtual ~YTextRowSink() = default;
    virtual void BeginRows() = 0;
    // lineEnd: 0 none (the last row), 1 CR, 2 LF, 3 CR LF. False when the row could not be
    // kept; reading stops there.
    virtual bool AddRow(const YStr& text, int lineEnd) = 0;
    virtual void EndRows() = 0;
};

// The largest file the loader takes: its rows must fit the editor's 32-bit strings.
constexpr int64_t kYwMaxTextFileBytes = 256 * 1024 * 1024;

// The language code that converts plain text: a code from 256 up (ystrconv.h) is taken as it
// is; a value below 256 is a charset tag (the keyboard's, for newer charts) and stands for the
// code of its script's code page.
uint32_t YwTextFileLanguage(uint32_t languageOrTag);

// Reads the file's rows into the sink. lineCount receives the rows taken from the file (set
// to 0 first; the final empty row a file ending in a line end gets is not counted). False
// when the file cannot be opened, is too large, or a read or a row fails part way (the sink
// then holds what was read); the sink is not touched when the file cannot be opened.
bool YwReadTextRows(const YStr& path, YTextRowSink& sink, int32_t& lineCount, uint32_t language,
                    bool upgradeCharsets);

// The editor as the sink: the rows are cleared and drawing suspended, each row appended with
// its line end, then the view is reset to the start of the text and redrawn.
bool YwLoadTextFileEx(YSEdit& editor, const YStr& path, int32_t& lineCount, uint32_t language,
                      bool upgradeCharsets);
bool YwLoadTextFile(YSEdit& editor, const YStr& path, int32_t& lineCount, uint32_t language);

// ---- Rows held for later ----
// A file read where no editor is at hand (a chart's comment, read with the chart's other
// blocks) is kept as rows and put into the editor once the whole chart has arrived.

class YTextRowList : public YTextRowSink {
public:
    struct Row {
        YStr text;
        int lineEnd = 0;
    };
    void BeginRows() override { rows.clear(); }
    bool AddRow(const YStr& text, int lineEnd) override;
    void EndRows() override {}

    std::vector<Row> rows;
};

// The rows into the editor as a file's arrive: its rows replaced, the view reset and redrawn.
bool YwLoadTextRows(YSEdit& editor, const YTextRowList& rows);
