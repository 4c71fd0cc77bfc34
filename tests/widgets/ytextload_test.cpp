#include "widgets/ytextload.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystr.h"
#include "base/ystrcheck.h"
#include "base/ystrconv.h"
#include "base/ytempdir_testing.h"
#include "base/ytext_fixture.h"
#include "widgets/ysedit.h"
#include "widgets/ysedit_testing.h"

using ytest::Bytes;
using ytest::Sw;

namespace {

struct LoadedRow {
    std::string bytes;
    int lineEnd;
    friend bool operator==(const LoadedRow& a, const LoadedRow& b)
    {
        return a.bytes == b.bytes && a.lineEnd == b.lineEnd;
    }
};

std::ostream& operator<<(std::ostream& os, const LoadedRow& r)
{
    return os << "{\"" << r.bytes << "\", " << r.lineEnd << "}";
}

// Records what the reader hands out, and in which order it calls.
class RowRecorder : public YTextRowSink {
public:
    void BeginRows() override { calls += "B"; }
    bool AddRow(const YStr& text, int lineEnd) override
    {
        calls += "A";
        rows.push_back({Bytes(text), lineEnd});
        texts.emplace_back(text);
        return true;
    }
    void EndRows() override { calls += "E"; }

    std::string calls;
    std::vector<LoadedRow> rows;
    std::vector<YStr> texts;
};

class TextLoadTest : public ::testing::Test {
protected:
    // Writes the bytes to a file of the test's folder and reads it back as rows.
    bool Load(const std::string& bytes, uint32_t language = kYwBytesOther, bool upgrade = false)
    {
        const std::wstring path = dir_ / L"text.txt";
        EXPECT_TRUE(YTestWriteFile(path, bytes));
        sink_ = RowRecorder();
        count_ = -1;
        return YwReadTextRows(YTestStr(path), sink_, count_, language, upgrade);
    }

    YTestTempDir dir_;
    RowRecorder sink_;
    int32_t count_ = -1;
};

const std::string kHead2 = "$DODOZ/YSTR_TEXT /002\r\n";

TEST_F(TextLoadTest, RowsKeepTheirLineEnds)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<LoadedRow> rows;
        int32_t count;
    };
    const std::string longLine(5000, 'a');
    const Case cases[] = {
        {"own format", kHead2 + "note\r\n$BODY(YSTR_TEXT)\r\na\r\nb\r\n", {{"a", 3}, {"b", 3}, {"", 0}}, 2},
        {"own format, first version", "$DODOZ/YSTR_TEXT /001\n$BODY(YSTR_TEXT)\nq\n", {{"q", 2}, {"", 0}}, 1},
        {"an unknown version is plain text", "$DODOZ/YSTR_TEXT /003\r\na\r\n",
         {{"$DODOZ/YSTR_TEXT /003", 3}, {"a", 3}, {"", 0}}, 2},
        {"a body line without a header is plain text", "$BODY(YSTR_TEXT)\r\nz", {{"$BODY(YSTR_TEXT)", 3}, {"z", 0}}, 2},
        {"own format without a body", kHead2 + "note\r\n", {{"", 0}}, 0},
        {"one letter without a line end", "x", {{"x", 3}, {"", 0}}, 1},
        {"LF ends", "a\nb\n", {{"a", 2}, {"b", 2}, {"", 0}}, 2},
        {"CR ends", "a\rb\r", {{"a", 1}, {"b", 1}, {"", 0}}, 2},
        {"a last line without an end is the last row", "a\r\nb", {{"a", 3}, {"b", 0}}, 2},
        {"an empty file", "", {{"", 0}}, 0},
        // A first line longer than any probe of the file's start still ends where its CR is.
        {"a long first line", longLine + "\r\nb\r\n", {{longLine, 3}, {"b", 3}, {"", 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Load(c.file));
        EXPECT_EQ(sink_.rows, c.rows);
        EXPECT_EQ(count_, c.count);
        EXPECT_EQ(sink_.calls, "B" + std::string(c.rows.size(), 'A') + "E");
    }
}

TEST_F(TextLoadTest, PlainTextIsConvertedByItsLanguage)
{
    const std::string file = "\x82\xA0x\r\n";  // a kana and a letter in code page 932
    YStr expected;
    YwBytesToStrByLanguage(expected, kYwBytesShiftJis, file.data(), 3);
    ASSERT_EQ(expected.CharCount(), 2);
    for (uint32_t language : {uint32_t{kYwBytesShiftJis}, uint32_t{53}}) {
        SCOPED_TRACE(language);
        EXPECT_TRUE(Load(file, language));
        ASSERT_EQ(sink_.rows.size(), 2u);
        EXPECT_EQ(sink_.rows[0], (LoadedRow{Bytes(expected), 3}));
        EXPECT_EQ(sink_.texts[0].CharCount(), 2);
    }
    EXPECT_EQ(YwTextFileLanguage(57), uint32_t{kYwBytesKorean});
    EXPECT_EQ(YwTextFileLanguage(32), uint32_t{kYwBytesOther});
    EXPECT_EQ(YwTextFileLanguage(kYwBytesTraditionalChinese), uint32_t{kYwBytesTraditionalChinese});
}

TEST_F(TextLoadTest, FirstVersionTagsAreUpgradedOnRequest)
{
    // Tag 33 of the first version is the half-width kana tag 54 now.
    const std::string body = "$DODOZ/YSTR_TEXT /001\r\n$BODY(YSTR_TEXT)\r\n" + Sw(33, 32) + "\xB1" + Sw(32, 33) + "\r\n";
    EXPECT_TRUE(Load(body, kYwBytesOther, true));
    ASSERT_EQ(sink_.rows.size(), 2u);
    EXPECT_EQ(sink_.rows[0].bytes, Sw(54, 32) + "\xB1" + Sw(32, 54));
    EXPECT_EQ(sink_.texts[0].CharCount(), 1);

    // Tag 0 of the first version is the raw-byte tag 240 now, and its bytes stay: an old
    // chart's comment shows what it holds.
    const std::string raw = "$DODOZ/YSTR_TEXT /001\r\n$BODY(YSTR_TEXT)\r\nA" + Sw(0, 32) + "R\xE9w" + Sw(32, 0) + "B\r\n";
    EXPECT_TRUE(Load(raw, kYwBytesOther, true));
    ASSERT_EQ(sink_.rows.size(), 2u);
    EXPECT_EQ(sink_.rows[0].bytes, "A" + Sw(240, 32) + "R\xE9w" + Sw(32, 240) + "B");
    EXPECT_EQ(sink_.texts[0].CharCount(), 5);
}

TEST_F(TextLoadTest, MissingOrOversizedFilesAreRefusedUntouched)
{
    RowRecorder sink;
    int32_t count = -1;
    EXPECT_FALSE(YwReadTextRows(YTestStr(dir_ / L"none.txt"), sink, count, kYwBytesOther, false));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sink.calls, "");

    // A sparse file one byte over the limit costs no disk.
    const std::wstring big = dir_ / L"big.txt";
    HANDLE h = CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = kYwMaxTextFileBytes + 1;
    EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    count = -1;
    EXPECT_FALSE(YwReadTextRows(YTestStr(big), sink, count, kYwBytesOther, false));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sink.calls, "");
}

// Bodies from charts made anywhere: every byte after an ESC, cut switches, odd runs of
// two-byte characters and control bytes. Every row that comes out is well-formed text.
TEST_F(TextLoadTest, HostileOwnFormatBodiesGiveWellFormedRows)
{
    std::string body;
    for (int tag = 0; tag < 256; ++tag) {
        if (tag == 10 || tag == 13)
            continue;  // those end the line before the switch is read
        body += "a\x1b" + std::string(1, static_cast<char>(tag)) + " \x84\x56\x84\r\n";
    }
    body += Sw(39, 32) + "\x84\r\n";           // a character cut by the line end
    body += "b\x1b\r\n";                        // a cut switch
    body += Sw(53, 32) + "\x82\xA0\x82\x01\x82\r\n";  // an odd double-byte run
    body += std::string("\x00\x01\x7f\x1f", 4) + "c\r\n";
    for (bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade);
        EXPECT_TRUE(Load(kHead2 + "$BODY(YSTR_TEXT)\r\n" + body, kYwBytesOther, upgrade));
        EXPECT_EQ(count_, 256 - 2 + 4);
        for (YStr& text : sink_.texts) {
            const std::string before = Bytes(text);
            const int32_t chars = text.CharCount();
            EXPECT_EQ(YwStrKeepWellFormed(text), 0) << before;
            EXPECT_EQ(Bytes(text), before);
            EXPECT_EQ(text.CharCount(), chars);
        }
    }
    ASSERT_GE(sink_.rows.size(), 4u);
    EXPECT_EQ(sink_.rows[sink_.rows.size() - 2].bytes, "\x7f" "c");
}

}  // namespace

namespace {

// A read-only comment view gets the rows with their ends, the empty last row, a view at
// the start of the text, and drawing on again.
TEST_F(TextLoadTest, AnEditorTakesTheRowsAndStartsAtTheTop)
{
    const std::wstring path = dir_ / L"comment.txt";
    ASSERT_TRUE(YTestWriteFile(path, "first\r\nsecond\nthird\r\n"));
    YSEdit edit;
    edit.SetEditKind(YSEdit::kKindEditor);
    edit.SetReadOnly(true, false);
    edit.AppendLine(YStr("old"), 3);
    int32_t count = -1;
    EXPECT_TRUE(YwLoadTextFile(edit, YTestStr(path), count, 32));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(YEditRows(edit, true), (std::vector<std::string>{"first|1.3", "second|1.2", "third|1.3", "|3.0"}));
    EXPECT_EQ(edit.GetDocRow(), 1);
    EXPECT_EQ(edit.GetCaretColumn(), 1);
    EXPECT_TRUE(edit.GetKindWord() & YSEdit::kKindDrawing);
    EXPECT_FALSE(edit.IsModified());

    // A file that cannot be opened leaves the editor as it was.
    EXPECT_FALSE(YwLoadTextFile(edit, YTestStr(dir_ / L"missing.txt"), count, 32));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(edit.GetRowCount(), 4);
}

}  // namespace
