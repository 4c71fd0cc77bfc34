/*
 * Runs YFile against real files in a temporary folder and compares what it reports with what the
 * helper functions find on disk through calls of their own. Most tests put known bytes in place,
 * open them with a chosen mode, buffer size or line-end style, then check return values, position
 * and final bytes. Many tables repeat one scenario over several settings. Pending writes reach the
 * disk on a flush, a Close or destruction, so inner scopes often end before the bytes are
 * compared. The fixture brackets each test with the count of open files.
 */
#include "base/yfile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ystr.h"
#include "base/ystrconv.h"
#include "ytempdir_testing.h"

namespace {

// Each test works in a folder of its own under the temp folder, removed afterwards.
class FileTest : public testing::Test {
protected:
    // The count is taken as a baseline rather than assumed to be zero, so TearDown checks only for
    // files this test left open.
    void SetUp() override
    {
        dir_.reset(new YTestTempDir);
        ASSERT_TRUE(YTestExists(dir_->Path()));
        openAtStart_ = YFile::Check();
    }

    // Runs after the test body's local objects are gone, so a YFile without an explicit Close has
    // already been closed by its destructor. The path is copied first because resetting dir_
    // destroys the object that holds it.
    void TearDown() override
    {
        EXPECT_EQ(YFile::Check(), openAtStart_) << "a file was left open";
        const std::wstring dir = dir_->Path();
        dir_.reset();
        EXPECT_FALSE(YTestExists(dir));
    }

    // Returns a temporary string. Passing Path(...).c_str() straight to a call is fine, since the
    // temporary lives until the end of that full expression, but keeping the pointer for later
    // would leave it dangling.
    std::wstring Path(const wchar_t* name) const { return *dir_ / name; }

    // Direct system calls, so that the checks do not depend on the class under test.
    void Put(const wchar_t* name, const std::string& bytes) const { ASSERT_TRUE(YTestWriteFile(Path(name), bytes)); }
    std::string Get(const wchar_t* name) const { return YTestReadFile(Path(name)); }
    bool Exists(const wchar_t* name) const { return YTestExists(Path(name)); }

    std::unique_ptr<YTestTempDir> dir_;
    int32_t openAtStart_ = 0;
};

// Builds the result from the stored length instead of stopping at a zero byte, so a wrong length
// shows up as a wrong text.
std::string Text(YStr& s) { return std::string(s.CStr(), static_cast<size_t>(s.Length())); }

// Whether one byte can be read and one written (then undone) through the file.
bool CanRead(YFileClass& f)
{
    char c;
    f.Seek(0, YFileClass::kBegin);
    return f.Read(&c, 1) == 1;
}

// Appends one byte and cuts it off again: a 3-byte file grows to 4 and returns to 3. The &&
// matters, because truncating after a failed write would remove a real byte. The position moves,
// so callers must seek afterwards.
bool CanWrite(YFileClass& f)
{
    f.Seek(0, YFileClass::kEnd);
    return f.Write("!", 1) == 1 && f.Truncate(f.GetSize() - 1);
}

// The two vectors run in parallel: ends[k] is the terminator code reported for lines[k]. In the
// cases below 0 stands for no terminator, 1 for CR, 2 for LF and 3 for CR LF.
struct LineCase {
    const char* text;
    std::vector<std::string> lines;
    std::vector<int> ends;
};

}  // namespace

TEST_F(FileTest, ModeStrings)
{
    struct Case {
        const char* mode;
        bool opensMissing;  // creates a missing file
        bool read;
        bool write;
        bool keepsContent;  // an existing file keeps its bytes
        int64_t startsAt;   // position after opening an existing 3-byte file
    };
    // Letters work in either case. "w" alone neither creates nor empties the file, "c" does both
    // and also grants reading and writing, and "wc" creates but keeps existing bytes. An unknown
    // letter or an empty mode behaves like "r".
    const Case cases[] = {
        {"r", false, true, false, true, 0},  {"R", false, true, false, true, 0},
        {"w", false, false, true, true, 0},  {"rw", false, true, true, true, 0},
        {"wr", false, true, true, true, 0},  {"rwc", true, true, true, true, 0},
        {"wc", true, false, true, true, 0},  {"c", true, true, true, false, 0},
        {"C", true, true, true, false, 0},   {"a", false, true, true, true, 3},
        {"ac", true, true, true, true, 3},   {"AC", true, true, true, true, 3},
        {"x", false, true, false, true, 0},  {"", false, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The previous row leaves m.txt behind, so it has to go before the missing-file half of
        // this row. On the first row there is nothing to delete and the result is ignored.
        DeleteFileW(Path(L"m.txt").c_str());
        YFile f;
        EXPECT_EQ(f.Open(Path(L"m.txt").c_str(), c.mode), c.opensMissing);
        EXPECT_EQ(Exists(L"m.txt"), c.opensMissing);
        if (!c.opensMissing) {
            EXPECT_TRUE(f.HasFailed());
            EXPECT_EQ(f.GetError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
        }
        // In a creating row the file is open at this point. It is released before Put rewrites the
        // same file through another handle.
        f.Close();

        Put(L"m.txt", "abc");
        ASSERT_TRUE(f.Open(Path(L"m.txt").c_str(), c.mode));
        EXPECT_EQ(f.Tell(), c.startsAt);
        EXPECT_EQ(f.GetSize(), c.keepsContent ? 3 : 0);
        // An emptied file has no byte for CanRead to fetch, so access is probed only where the
        // content survives. The comparison with "abc" after Close also proves that CanWrite undid
        // its byte.
        if (c.keepsContent) {
            EXPECT_EQ(CanRead(f), c.read);
            EXPECT_EQ(CanWrite(f), c.write);
        }
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(Get(L"m.txt"), c.keepsContent ? "abc" : "");
    }
    YFile none;
    EXPECT_TRUE(none.Open(Path(L"m.txt").c_str(), nullptr));  // no mode: read only
    EXPECT_FALSE(CanWrite(none));
}

// Each scope closes its file, so the second append starts from what the first one really left on
// disk. Both ways of writing end the line with CR LF, the default style, even where the text holds
// a bare LF.
TEST_F(FileTest, AppendWritesAfterTheLastByte)
{
    Put(L"a.txt", "one\r\n");
    {
        YFile f;
        ASSERT_TRUE(f.Open(Path(L"a.txt").c_str(), "ac"));
        f.WriteLine(YStr("two"));
    }
    {
        YFile f;
        ASSERT_TRUE(f.Open(Path(L"a.txt").c_str(), "a"));
        f << "three\n";
    }
    EXPECT_EQ(Get(L"a.txt"), "one\r\ntwo\r\nthree\r\n");
}

// Windows checks sharing in both directions: the access the second handle wants must be allowed by
// the first one's share, and the first one's access by the second one's share. "rw" sharing "r"
// followed by "r" sharing "r" fails because the second handle does not tolerate the writer that is
// already there.
TEST_F(FileTest, TwoHandlesSharingAFile)
{
    struct Case {
        const char* mode1;
        const char* share1;
        const char* mode2;
        const char* share2;
        bool secondOpens;
    };
    const Case cases[] = {
        {"r", "r", "r", "r", true},      {"r", "r", "rw", "rw", false},
        {"r", nullptr, "r", "rw", false}, {"r", "rw", "w", "wr", true},
        {"rw", "rw", "rw", "rw", true},   {"rw", "wr", "r", "rw", true},
        {"rw", "r", "r", "r", false},     {"rw", "r", "r", "rw", true},
        {"rw", "r", "w", "rw", false},    {"w", "w", "w", "rw", true},
        {"w", "w", "r", "rw", false},     {"rwc", "rw", "r", "rw", true},
        {"wc", "rw", "rw", "rw", true},   {"c", "r", "r", "rw", true},
        {"c", "r", "r", "r", false},      {"a", "rw", "r", "rw", true},
        {"ac", "R", "r", "rW", true},     {"ac", "w", "r", "rw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode1) + "/" + (c.share1 ? c.share1 : "-") + " then " + c.mode2 +
                     "/" + (c.share2 ? c.share2 : "-"));
        // Gives every row an empty file, so the shared line written below is its whole content.
        Put(L"s.txt", "");
        YFile first;
        YFile second;
        ASSERT_TRUE(first.Open(Path(L"s.txt").c_str(), c.mode1, c.share1));
        EXPECT_EQ(second.Open(Path(L"s.txt").c_str(), c.mode2, c.share2), c.secondOpens);
        // The first handle is preferred as writer, and the second is tried only if it opened. Rows
        // where neither can write end up with nullptr and skip the exchange.
        YFile* writer = CanWrite(first) ? &first : c.secondOpens && CanWrite(second) ? &second : nullptr;
        if (c.secondOpens && writer) {
            // What one handle writes (and flushes), the other reads.
            YFile* reader = writer == &first ? &second : &first;
            writer->SetNewline(YFile::kNewlineLF);
            writer->Rewind();
            writer->WriteLine(YStr("shared"));
            // Without this flush the line could still sit in the writer's buffer, where another
            // handle cannot see it.
            ASSERT_TRUE(writer->WriteOutBuffer());
            // Filters out a write-only partner such as the one in "w"/"w" then "w"/"rw". The probe
            // consumes a byte, hence the Rewind before the real read.
            if (CanRead(*reader)) {
                YStr line;
                reader->Rewind();
                EXPECT_EQ(reader->ReadLine(line), 6);
                EXPECT_EQ(Text(line), "shared");
            }
        }
    }

    // Created anew for this handle alone: nobody else may open it, and it must not exist.
    YFile only;
    ASSERT_TRUE(only.OpenMode(Path(L"n.txt").c_str(), YFile::kRead | YFile::kShareRead | YFile::kShareWrite,
                              YFile::kCreateNew, true));
    YFile other;
    // Refused although the first handle's flags include both kinds of sharing: the final true
    // passed to OpenMode takes precedence over them.
    EXPECT_FALSE(other.Open(Path(L"n.txt").c_str(), "r", "rw"));
    only.Close();
    // Closing releases the file but does not delete it, so creating it anew now fails because the
    // name is taken.
    EXPECT_FALSE(only.OpenMode(Path(L"n.txt").c_str(), YFile::kRead, YFile::kCreateNew, true));
    EXPECT_EQ(only.GetError(), static_cast<uint32_t>(ERROR_FILE_EXISTS));
}

TEST_F(FileTest, LineEnds)
{
    // In "\r\r\n\n\r" the first CR stands alone, the second pairs with the LF after it, then come
    // a lone LF and a lone CR: four empty lines with codes 1, 3, 2, 1. A terminator at the very
    // end does not start another empty line, so "x\r" is one line.
    const LineCase cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, {3, 1, 2, 0}},
        {"\n\n", {"", ""}, {2, 2}},
        {"\r\r\n\n\r", {"", "", "", ""}, {1, 3, 2, 1}},
        {"x\r", {"x"}, {1}},
        {"", {}, {}},
        {"tail", {"tail"}, {0}},
    };
    for (const LineCase& c : cases) {
      // With a one-byte buffer a CR and its LF arrive in separate fills, so the reader has to
      // carry the question of whether they pair across a refill.
      for (int32_t size : {YFile::kDefaultBufferSize, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text)) << ", buffer " << size);
        Put(L"l.txt", c.text);
        YFile f;
        ASSERT_TRUE(f.Open(Path(L"l.txt").c_str(), "r", "r"));
        f.SetBufferSize(size);
        YStr line;
        for (size_t k = 0; k < c.lines.size(); ++k) {
            // Starts at a value no terminator code uses, so a call that fails to set it is
            // noticed.
            int end = -1;
            EXPECT_EQ(f.ReadRawLine(line, &end), static_cast<int32_t>(c.lines[k].size()));
            EXPECT_EQ(Text(line), c.lines[k]);
            EXPECT_EQ(line.CharCount(), line.Length());
            EXPECT_EQ(end, c.ends[k]);
        }
        // The end of the file is -1, which keeps it apart from an empty line, whose length is 0.
        // The string is emptied too, so no text of the last line lingers.
        EXPECT_EQ(f.ReadLine(line), -1);
        EXPECT_TRUE(f.IsEof());
        EXPECT_EQ(line.Length(), 0);
      }
    }

    // Without storing, lines are only counted.
    Put(L"l.txt", "abc\ndefg\n");
    YFile f;
    ASSERT_TRUE(f.Open(Path(L"l.txt").c_str(), "r"));
    // Preloaded text shows that counting leaves the string alone while the position still moves
    // past "abc", so the next read gets "defg".
    YStr line("keep");
    EXPECT_EQ(f.ReadLine(line, false), 3);
    EXPECT_EQ(Text(line), "keep");
    f >> line;
    EXPECT_EQ(Text(line), "defg");
}

TEST_F(FileTest, CrLfAcrossTheBufferEdge)
{
    // The pair slides across the edge of a full buffer, then of a small one.
    for (int32_t size : {YFile::kDefaultBufferSize, 7}) {
        // For size 7 the CR falls at offsets 4 to 9. At 5 the pair just fits the first fill, at 6
        // the CR is its last byte and the LF opens the next fill, and at 7 the whole pair lies in
        // the second fill.
        for (int32_t before = size - 3; before <= size + 2; ++before) {
            SCOPED_TRACE(testing::Message() << "buffer " << size << ", CR after " << before);
            std::string head(static_cast<size_t>(before), 'x');
            Put(L"b.txt", head + "\r\nnext\r\n\r\nend");
            YFile f;
            ASSERT_TRUE(f.Open(Path(L"b.txt").c_str(), "r"));
            EXPECT_EQ(f.SetBufferSize(size), size);
            YStr line;
            int end = 0;
            EXPECT_EQ(f.ReadRawLine(line, &end), before);
            EXPECT_EQ(end, YFile::kLineEndCRLF);
            EXPECT_EQ(Text(line), head);
            EXPECT_EQ(f.ReadRawLine(line, &end), 4);
            EXPECT_EQ(Text(line), "next");
            EXPECT_EQ(f.ReadRawLine(line, &end), 0);
            EXPECT_EQ(end, YFile::kLineEndCRLF);
            EXPECT_EQ(f.ReadRawLine(line, &end), 3);
            EXPECT_EQ(end, YFile::kLineEndNone);

            // The text reader drops the CR beside the LF the same way.
            f.Rewind();
            EXPECT_EQ(f.ReadTextLine(line), before);
            EXPECT_EQ(Text(line), head);
            EXPECT_EQ(f.ReadTextLine(line), 4);
            // A length of 0 is ambiguous for ReadTextLine: it means an empty line here but can
            // also mean the end. Callers must look at kTextLineEof to tell them apart. An
            // unterminated last line returns its text and sets the flag in the same call.
            EXPECT_EQ(f.ReadTextLine(line), 0);
            EXPECT_FALSE(f.GetState() & YFile::kTextLineEof);
            EXPECT_EQ(f.ReadTextLine(line), 3);
            EXPECT_TRUE(f.GetState() & YFile::kTextLineEof);
        }
    }
}

TEST_F(FileTest, LineLongerThanTheBuffer)
{
    std::string big;
    // Cycling through the alphabet lets the comparison catch pieces joined in the wrong order,
    // which a run of one letter would hide.
    for (int k = 0; k < 40 * 1024; ++k)
        big.push_back(static_cast<char>('a' + k % 26));
    Put(L"big.txt", big + "\nend");
    YFile f;
    ASSERT_TRUE(f.Open(Path(L"big.txt").c_str(), "r"));
    YStr line;
    ASSERT_EQ(f.ReadLine(line), 40 * 1024);
    EXPECT_EQ(Text(line), big);
    EXPECT_EQ(line.CharCount(), 40 * 1024);
    EXPECT_EQ(f.ReadLine(line), 3);
    EXPECT_EQ(f.ReadLine(line, false), -1);

    f.Rewind();
    EXPECT_EQ(f.ReadTextLine(line), 40 * 1024);
    EXPECT_EQ(Text(line), big);
}

TEST_F(FileTest, TextLines)
{
    struct Case {
        uint16_t style;
        const char* text;
        std::vector<std::string> lines;
    };
    // The style picks the byte that ends a line: LF for the first two rows, CR for the last two.
    // Under the CRLF and CR styles the other byte is dropped when it touches the terminator on
    // either side, so "c\n\rd" gives "c" and "d" both ways. Away from a terminator it stays in the
    // text, as in "a\nb\r".
    const Case cases[] = {
        {YFile::kNewlineCRLF, "a\r\nb\nc\n\rd\n", {"a", "b", "c", "d"}},
        {YFile::kNewlineLF, "a\rb\n", {"a\rb"}},  // a lone CR is text here
        {YFile::kNewlineCR, "a\r\nb\rc\n\rd", {"a", "b", "c", "d"}},
        {YFile::kNewlineCR, "a\nb\r", {"a\nb"}},
    };
    for (const Case& c : cases) {
      for (int32_t size : {YFile::kDefaultBufferSize, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text)) << ", buffer " << size);
        Put(L"t.txt", c.text);
        YFile f;
        // Set before Open, so these cases also rely on the style surviving the opening of a file.
        f.SetNewline(c.style);
        ASSERT_TRUE(f.Open(Path(L"t.txt").c_str(), "r"));
        f.SetBufferSize(size);
        YStr line;
        for (const std::string& expected : c.lines) {
            EXPECT_EQ(f.ReadTextLine(line), static_cast<int32_t>(expected.size()));
            EXPECT_EQ(Text(line), expected);
        }
        // After a terminated last line this extra call is the one that finds the end. After an
        // unterminated one, such as "d" in the third row, the flag is already set and the call
        // still returns 0.
        EXPECT_EQ(f.ReadTextLine(line), 0);
        EXPECT_TRUE(f.GetState() & YFile::kTextLineEof);
      }
    }
}

TEST_F(FileTest, ASeekForgetsThatTextLinesMetTheEnd)
{
    Put(L"e.txt", "one\ntwo");
    YFile f;
    f.SetNewline(YFile::kNewlineLF);
    ASSERT_TRUE(f.Open(Path(L"e.txt").c_str(), "r"));
    YStr line;
    EXPECT_EQ(f.ReadTextLine(line), 3);
    EXPECT_EQ(f.ReadTextLine(line), 3);
    ASSERT_TRUE(f.GetState() & YFile::kTextLineEof);
    // A reader that loops until the end mark must be able to start again.
    ASSERT_TRUE(f.Rewind());
    EXPECT_FALSE(f.GetState() & YFile::kTextLineEof);
    EXPECT_EQ(f.ReadTextLine(line), 3);
    EXPECT_EQ(Text(line), "one");
    EXPECT_FALSE(f.GetState() & YFile::kTextLineEof);
    EXPECT_EQ(f.ReadTextLine(line), 3);
    ASSERT_TRUE(f.GetState() & YFile::kTextLineEof);
    // Offset 4 is the first byte after "one\n", so the reader resumes exactly at "two".
    EXPECT_EQ(f.Seek(4, YFile::kBegin), 4);
    EXPECT_FALSE(f.GetState() & YFile::kTextLineEof);
    EXPECT_EQ(f.ReadTextLine(line), 3);
    EXPECT_EQ(Text(line), "two");
}

TEST_F(FileTest, LinesFromAPipe)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    const char text[] = "one\r\ntwo\r";
    DWORD put = 0;
    WriteFile(writeEnd, text, sizeof text - 1, &put, nullptr);
    // With the write end closed, the reader meets an end once the bytes are used up. Otherwise it
    // would wait forever for a byte after the final CR, which it needs to tell CR from CR LF.
    CloseHandle(writeEnd);
    YFile f;
    // Ownership of the read end passes to f, so the test must not close it itself.
    ASSERT_TRUE(f.AttachHandle(readEnd, YFile::kAttachOwned));
    EXPECT_EQ(f.Tell(), 0);  // not seekable: no position
    YStr line;
    int end = 0;
    EXPECT_EQ(f.ReadRawLine(line, &end), 3);
    EXPECT_EQ(end, YFile::kLineEndCRLF);
    EXPECT_EQ(f.ReadRawLine(line, &end), 3);
    EXPECT_EQ(Text(line), "two");
    EXPECT_EQ(end, YFile::kLineEndCR);
    EXPECT_EQ(f.ReadRawLine(line, &end), -1);

    // Both ways through one stream: a reply written and flushed keeps the read-ahead.
    std::wstring name = L"\\\\.\\pipe\\ywfile-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // Both lines are sent before the first read, so "b" can already be in the read buffer when the
    // reply goes out. A pipe cannot seek back, so dropping that buffer would lose the line.
    WriteFile(client, "a\nb\n", 4, &put, nullptr);
    YFile duplex(YFile::kReadBuffering | YFile::kWriteBuffering | YFile::kFlushEachLine);
    ASSERT_TRUE(duplex.AttachHandle(server, YFile::kAttachOwned));
    EXPECT_EQ(duplex.ReadLine(line), 1);
    // Returns 7: five letters plus CR LF. kFlushEachLine sends them at once, without which the
    // blocking ReadFile on the client end would wait for bytes still held in the buffer.
    EXPECT_EQ(duplex.WriteLine(YStr("reply")), 7);
    char reply[16] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(client, reply, 7, &got, nullptr));
    EXPECT_EQ(std::string(reply, got), "reply\r\n");
    EXPECT_EQ(duplex.ReadLine(line), 1);
    EXPECT_EQ(Text(line), "b");
    CloseHandle(client);
}

TEST_F(FileTest, WriteLineByStyle)
{
    struct Case {
        uint16_t style;
        const char* bytes;
    };
    const Case cases[] = {
        {YFile::kNewlineNone, "xy"},
        {YFile::kNewlineCR, "x\ry\r"},
        {YFile::kNewlineLF, "x\ny\n"},
        {YFile::kNewlineCRLF, "x\r\ny\r\n"},
    };
    for (const Case& c : cases) {
        const uint16_t modes[] = {0, YFile::kWriteBuffering, YFile::kWriteBuffering | YFile::kFlushEachLine};
        for (uint16_t buffering : modes) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << ", buffering " << buffering);
            YFile f(buffering);
            f.SetNewline(c.style);
            // Read sharing lets Get look at the file while f still has it open.
            ASSERT_TRUE(f.Open(Path(L"w.txt").c_str(), "c", "r"));
            int32_t n = static_cast<int32_t>(strlen(c.bytes));
            // The LF inside the text is translated like the final line end, and the result counts
            // the bytes after translation: 6 for CR LF, 2 when line ends are dropped.
            EXPECT_EQ(f.WriteLine(YStr("x\ny")), n);
            // Only buffering without a flush per line leaves the file empty here. Tell already
            // counts the pending bytes, so it gives n in all three modes.
            EXPECT_EQ(Get(L"w.txt"), buffering & YFile::kWriteBuffering && !(buffering & YFile::kFlushEachLine) ? "" : c.bytes);
            EXPECT_EQ(f.Tell(), n);
            EXPECT_TRUE(f.Close());
            EXPECT_EQ(Get(L"w.txt"), c.bytes);
        }
    }
}

TEST_F(FileTest, StreamOperatorsChainAndBufferingChangesOnAnOpenFile)
{
    YFile f(0);
    ASSERT_TRUE(f.Open(Path(L"ops.txt").c_str(), "c", "r"));
    f.SetNewline(YFile::kNewlineNone);
    f << "a\nb" << YStr("c\n");  // no line-end style: the LFs are dropped
    EXPECT_EQ(Get(L"ops.txt"), "abc");
    f.SetNewline(YFile::kNewlineCRLF);
    ASSERT_TRUE(f.Rewind());
    ASSERT_TRUE(f.SeekEnd());
    EXPECT_EQ(f.Tell(), 3);
    f << "d\n";
    EXPECT_EQ(Get(L"ops.txt"), "abcd\r\n");

    // Buffering switched on while open holds lines back until the buffer goes out...
    f.SetBuffering(YFile::kWriteBuffering);
    EXPECT_EQ(f.GetBufferSize(), YFile::kDefaultBufferSize);
    f << "e\n";
    EXPECT_EQ(Get(L"ops.txt"), "abcd\r\n");
    // ...and changing it again first writes out what is pending; then each line goes at once.
    f.SetBuffering(YFile::kWriteBuffering | YFile::kFlushEachLine);
    EXPECT_EQ(Get(L"ops.txt"), "abcd\r\ne\r\n");
    // Only complete lines go out at once: "f" is written with its CR LF, while "g" has no line end
    // and waits for Close.
    f << "f\ng";
    EXPECT_EQ(Get(L"ops.txt"), "abcd\r\ne\r\nf\r\n");
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Get(L"ops.txt"), "abcd\r\ne\r\nf\r\ng");

    YFile r;
    ASSERT_TRUE(r.Open(Path(L"ops.txt").c_str(), "r"));
    YStr one, two, three;
    r >> one >> two >> three;
    EXPECT_EQ(Text(one), "abcd");
    EXPECT_EQ(Text(two), "e");
    EXPECT_EQ(Text(three), "f");
    EXPECT_TRUE(r.SeekEnd());
    EXPECT_EQ(r.ReadLine(one), -1);
    EXPECT_TRUE(r.IsEof());
}

TEST_F(FileTest, BufferedWritesFlushAndKeepOrder)
{
    {
        YFile f;
        ASSERT_TRUE(f.Open(Path(L"o.txt").c_str(), "c", "r"));
        ASSERT_TRUE(f.SetBufferSize(8) == 8);
        EXPECT_EQ(f.WriteBuffered("12345", 5), 5);
        EXPECT_EQ(f.WriteBuffered("678", 3), 3);                 // fills the buffer exactly
        EXPECT_EQ(f.WriteBuffered("abcdefghijk", 11), 11);       // larger than the buffer
        EXPECT_EQ(f.WriteBuffered("LM", 2), 2);
        // 8 + 11 = 19 bytes have gone out, and "LM" is still pending.
        EXPECT_EQ(Get(L"o.txt"), "12345678abcdefghijk");
        // Pending bytes must go first or "NO" would land ahead of "LM". The file then holds 23
        // bytes, and the buffered "P" makes the reported size 24.
        EXPECT_EQ(f.Write("NO", 2), 2);  // unbuffered, after what is pending
        EXPECT_EQ(f.WriteBuffered("P", 1), 1);
        EXPECT_EQ(f.GetSize(), 24);      // sizes count pending bytes
        EXPECT_EQ(f.WriteBuffered("Q", 1), 1);
        // Destroyed without Close: the pending byte must reach the file.
    }
    EXPECT_EQ(Get(L"o.txt"), "12345678abcdefghijkLMNOPQ");
}

TEST_F(FileTest, WritesToAFileBufferedForReading)
{
    const uint16_t modes[] = {YFile::kReadBuffering, YFile::kReadBuffering | YFile::kWriteBuffering};
    for (uint16_t buffering : modes) {
        SCOPED_TRACE(buffering);
        Put(L"r.txt", "first\r\nsecond\r\nthird\r\n");
        {
            YFile f(buffering);
            ASSERT_TRUE(f.Open(Path(L"r.txt").c_str(), "rw"));
            YStr line;
            ASSERT_EQ(f.ReadLine(line), 5);
            // The logical position is 7, just past "first\r\n", although the read-ahead may have
            // moved the system's file pointer to the end at 22. The write has to start from the
            // logical position.
            EXPECT_EQ(f.Tell(), 7);
            // Overwrites "second" where the reader stands, not after the read-ahead.
            EXPECT_EQ(f.WriteBuffered("SECOND", 6), 6);
            EXPECT_EQ(f.Tell(), 13);
            ASSERT_EQ(f.ReadLine(line), 0);  // the rest of that line: its CR LF
            ASSERT_EQ(f.ReadLine(line), 5);
            EXPECT_EQ(Text(line), "third");
            // All three lines have been read, so the position is the end of the file and this text
            // extends it.
            f << "fourth\n";
        }
        EXPECT_EQ(Get(L"r.txt"), "first\r\nSECOND\r\nthird\r\nfourth\r\n");
    }
}

TEST_F(FileTest, TellAndSeekInBufferedReading)
{
    Put(L"p.txt", "abc\r\ndef\r\nghi");
    YFile f;
    ASSERT_TRUE(f.Open(Path(L"p.txt").c_str(), "r"));
    YStr line;
    f.ReadLine(line);
    EXPECT_EQ(f.Tell(), 5);
    // Relative seeks count from the logical position, 5 - 2 = 3, not from where the read-ahead
    // stopped.
    EXPECT_EQ(f.Seek(-2, YFile::kCurrent), 3);
    char two[2];
    ASSERT_EQ(f.Read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "\r\n");
    // Raw reads take the bytes right after the line just read.
    f.Rewind();
    f.ReadLine(line);
    char three[3];
    ASSERT_EQ(f.Read(three, 3), 3);
    EXPECT_EQ(std::string(three, 3), "def");
    // The raw read moved the position from 5 to 8, so two more bytes skip the CR LF and reach
    // "ghi" at 10.
    EXPECT_EQ(f.Seek(2, YFile::kCurrent), 10);
    EXPECT_EQ(f.ReadLine(line), 3);
    EXPECT_EQ(Text(line), "ghi");
    EXPECT_EQ(f.Tell(), 13);
    EXPECT_EQ(f.Read(three, 3), -1);
    EXPECT_TRUE(f.IsEof());
    EXPECT_FALSE(f.HasFailed());
    // 13 - 20 would be negative. The failed seek returns -1 and leaves the end mark set; only the
    // successful seek below clears it, even though it goes to the end itself.
    EXPECT_EQ(f.Seek(-20, YFile::kCurrent), -1);
    EXPECT_TRUE(f.HasFailed());
    EXPECT_TRUE(f.IsEof());
    EXPECT_EQ(f.Seek(0, YFile::kEnd), 13);
    EXPECT_FALSE(f.IsEof());
}

TEST_F(FileTest, WriteFailuresAreReported)
{
    Put(L"ro.txt", "data");
    {
        // A buffered write to a handle without write access fails when it is flushed.
        YFile f;
        ASSERT_TRUE(f.Open(Path(L"ro.txt").c_str(), "r"));
        // Reports 6 bytes accepted, four letters and CR LF, because they have only reached the
        // buffer. The refusal surfaces at Close, and the error stays readable after it.
        EXPECT_EQ(f.WriteLine(YStr("lost")), 6);
        EXPECT_FALSE(f.Close());
        EXPECT_TRUE(f.HasWriteFailed());
        EXPECT_EQ(f.GetError(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
        // The next open starts clean.
        ASSERT_TRUE(f.Open(Path(L"ro.txt").c_str(), "r"));
        EXPECT_FALSE(f.HasWriteFailed());
        EXPECT_FALSE(f.HasFailed());
        // Unbuffered, the failure is seen at once.
        EXPECT_EQ(f.Write("x", 1), -1);
        EXPECT_TRUE(f.HasFailed());
        EXPECT_TRUE(f.HasWriteFailed());
        f.Close();
    }
    EXPECT_EQ(Get(L"ro.txt"), "data");

    // A closed file does nothing and says so.
    YFile closed;
    YStr s("abc");
    char c;
    EXPECT_EQ(closed.Read(&c, 1), -1);
    EXPECT_EQ(closed.Write("a", 1), -1);
    EXPECT_EQ(closed.WriteStr(s), -1);
    EXPECT_EQ(closed.WriteLine(s), -1);
    EXPECT_EQ(closed.ReadLine(s), -1);
    // Unlike the reads and writes above, Seek and GetSize answer 0 on a closed file. None of these
    // calls sets the failed flag.
    EXPECT_EQ(closed.Seek(5, YFile::kBegin), 0);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_EQ(closed.GetState() & (YFile::kFailed | YFile::kOpen), 0);
}

TEST_F(FileTest, PositionsBeyondTwoGigabytes)
{
    // The shift is done in 64 bits because it would overflow a 32-bit int. Every valid position
    // used below exceeds the largest signed 32-bit value, so one squeezed through 32 bits would
    // come back wrong.
    const int64_t big = (int64_t{1} << 31) + 16;
    YFile f;
    ASSERT_TRUE(f.Open(Path(L"huge.bin").c_str(), "c"));
    ASSERT_TRUE(f.Truncate(big));  // sparse: no data is written
    EXPECT_EQ(f.GetSize(), big);
    EXPECT_EQ(f.Seek(big - 12, YFile::kBegin), big - 12);
    EXPECT_EQ(f.Write("ABCD", 4), 4);
    EXPECT_EQ(f.Tell(), big - 8);
    EXPECT_EQ(f.Seek(-4, YFile::kCurrent), big - 12);
    char four[4];
    ASSERT_EQ(f.Read(four, 4), 4);
    EXPECT_EQ(std::string(four, 4), "ABCD");
    EXPECT_EQ(f.Seek(-8, YFile::kEnd), big - 8);
    // From big - 8 this leads to -9, before the start of the file, so it must fail.
    EXPECT_EQ(f.Seek(-(big + 1), YFile::kCurrent), -1);
    f.Close();
}

TEST_F(FileTest, StringReadsAndWrites)
{
    Put(L"s.txt", "0123456789");
    YFile f(0);
    ASSERT_TRUE(f.Open(Path(L"s.txt").c_str(), "rw"));
    YStr s;
    EXPECT_EQ(f.ReadStrN(s, 4), 4);  // an empty string grows to take the bytes
    EXPECT_EQ(Text(s), "0123");
    EXPECT_EQ(s.CharCount(), 4);
    EXPECT_EQ(f.ReadStr(s), 6);      // up to its capacity: the rest of the file
    EXPECT_EQ(Text(s), "456789");
    EXPECT_EQ(f.ReadStrN(s, 4), -1);
    EXPECT_EQ(s.Length(), 0);

    char fixed[8];
    YStr onBuffer;
    onBuffer.InitOnBuffer(fixed, sizeof fixed);
    f.Rewind();
    // A string set on a fixed buffer cannot grow, so the request for 100 bytes is cut to its
    // capacity. The file's 10 bytes are enough to fill it.
    EXPECT_EQ(f.ReadStrN(onBuffer, 100), onBuffer.Capacity());

    f.Rewind();
    // The two writes cover offsets 0 to 3, so the read that follows continues at 4 with "456".
    EXPECT_EQ(f.WriteStrN(YStr("abcdef"), 2), 2);
    EXPECT_EQ(f.WriteStr(YStr("XY")), 2);
    EXPECT_EQ(f.ReadBytes(s, 3), 3);
    EXPECT_EQ(Text(s), "456");
    f.Close();
    EXPECT_EQ(Get(L"s.txt"), "abXY456789");
}

TEST_F(FileTest, OpenFileCount)
{
    const int32_t start = YFile::Check();
    {
        YFile a;
        YFile b;
        ASSERT_TRUE(a.Open(Path(L"c1.txt").c_str(), "c", "rw"));
        ASSERT_TRUE(b.Open(Path(L"c1.txt").c_str(), "r", "rw"));
        EXPECT_EQ(YFile::Check(), start + 2);
        // A failed Open still gives up the file held before, so the count drops by one instead of
        // staying the same.
        EXPECT_FALSE(b.Open(Path(L"missing.txt").c_str(), "r"));  // closes first
        EXPECT_EQ(YFile::Check(), start + 1);
        a.Close();
        // A second Close must not lower the count again.
        a.Close();
        EXPECT_EQ(YFile::Check(), start);
        ASSERT_TRUE(a.Open(Path(L"c2.txt").c_str(), "c"));
    }
    EXPECT_EQ(YFile::Check(), start);

    // An attached handle counts and is closed only when owned.
    HANDLE h = CreateFileW(Path(L"c3.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        YFile borrowed;
        // A handle attached without ownership leaves the count unchanged. When borrowed goes out
        // of scope it writes its pending line but leaves h open, so the direct write below
        // continues right behind it.
        ASSERT_TRUE(borrowed.AttachHandle(h, 0));
        EXPECT_EQ(YFile::Check(), start);
        borrowed << "via borrowed\n";
    }
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(h, "still open", 10, &put, nullptr));
    {
        YFile owner;
        ASSERT_TRUE(owner.AttachHandle(h, YFile::kAttachOwned));
        EXPECT_EQ(YFile::Check(), start + 1);
    }
    EXPECT_EQ(YFile::Check(), start);
    // The call fails on a closed handle, which proves that the owner's destructor closed it. put
    // merely serves as the required output variable.
    EXPECT_FALSE(GetHandleInformation(h, &put));  // closed by its owner
    EXPECT_EQ(Get(L"c3.txt"), "via borrowed\r\nstill open");
}

TEST_F(FileTest, FileNamesBeyondTheCodePage)
{
    // Escapes keep the name independent of the source file's encoding. The dot ends the last one,
    // since a hex escape would take in any further hex digits that followed it.
    const wchar_t* name = L"\x65e5\x672c\x00e9.txt";
    YFile f;
    ASSERT_TRUE(f.Open(Path(name).c_str(), "c"));
    f << "wide\n";
    f.Close();
    EXPECT_EQ(Get(name), "wide\r\n");

    // The same name held as a string reaches the same file.
    YStr path;
    // Turns the wide path into a YStr, so the other overload of Open is used. Appending to the
    // same file shows that both forms lead to one name on disk.
    YwStrFromWide(path, Path(name).c_str());
    ASSERT_TRUE(f.Open(path, "a"));
    f << "more\n";
    f.Close();
    EXPECT_EQ(Get(name), "wide\r\nmore\r\n");
    YStr other;
    YwStrFromWide(other, Path(L"\x0416.txt").c_str());
    ASSERT_TRUE(f.OpenMode(other, YFile::kWrite, YFile::kCreateNew, true));
    f.Close();
    EXPECT_TRUE(Exists(L"\x0416.txt"));
    EXPECT_FALSE(f.Open(YStr("Z:\\no such folder\\x.txt"), "r"));
}
