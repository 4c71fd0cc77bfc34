/*
 * Tests reading document packs: files of two 24-byte headers followed by named entries, each
 * stored as it is or compressed with gzip. Most tests build a pack as a byte string, write it to a
 * temporary folder, extract an entry and compare the result flag, the code, the tag and the bytes.
 * The fixture watches for files left open and temporary files left behind. Extraction to a file is
 * tested first; the later tests use it, or a search by path, as the yardstick for extraction into
 * memory and for lookups through an index. Packs are typed by hand, made by the writer helpers or
 * damaged on purpose.
 */
#include "base/ydocpack.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/ychar.h"
#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/ystr.h"
#include "base/ytempdir_testing.h"
#include "ypackwriter.h"

namespace {

// The hand-typed pack below carries this same name and type, and its first 48 bytes are compared
// with Header(), so a change here needs the same change there.
const char kDoc[] = "DODOZ/TEST";
constexpr uint16_t kDocType = 5;

// The length is passed in because the records contain zero bytes, at which a string made from a
// plain pointer would end.
std::string Bytes(const char* text, size_t n) { return std::string(text, n); }

// Typed out by hand from the layout, so that the writer and the reader cannot share a mistake.
// Header 1, header 2 ("DODOZ/TEST", type 5), a stored entry "INF" (tag 11, "abc") and a
// compressed entry "GZ" (tag 12): a gzip stream of one stored deflate block holding "hi".
const char kHandPack[] =
    "DODOZ/YDOCF_PACK/L  " "\x00\x00" "\x01\x01"
    "DODOZ/TEST          " "\x00\x00" "\x05\x00"
    "\x00\x00" "\x0B\x00" "\x03\x00\x00\x00" "\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA"
    "\x03\x00" "INF" "abc"
    "\x02\x00" "\x0C\x00" "\x19\x00\x00\x00" "\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55\x55"
    "\x02\x00" "GZ"
    "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF" "\x01\x02\x00\xFD\xFF" "hi" "\xAC\x2A\x93\xD8" "\x02\x00\x00\x00";
// The literal's closing zero is not part of the pack, hence the minus 1. The headers take bytes 0
// to 47. An entry header is 26 bytes: flags, tag, size, 16 unused bytes and the name length. "INF"
// therefore fills 26 + 3 + 3 = 32 bytes from offset 48, and "GZ" starts at offset 80.
const std::string kHand = Bytes(kHandPack, sizeof kHandPack - 1);

// Data of n bytes that compresses but is not trivially repetitive.
std::string Pattern(size_t n)
{
    // The seed is fixed, so each run sees the same bytes, and a shorter pattern is the start of a
    // longer one. The unsigned arithmetic wraps by definition, and the letters are drawn from the
    // upper bits because the low bits of such a generator repeat after short cycles.
    std::string data(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>('a' + ((x >> 16) % 7));
    }
    return data;
}

std::string Header() { return YPackHeaderBytes(kDoc, kDocType); }

// An entry header with any size and name length, for damaged and hostile packs.
std::string RawEntry(uint16_t flags, uint16_t tag, uint32_t dataSize, int16_t nameLength, const std::string& name)
{
    // The header is built with an empty name and its last two bytes are then overwritten, low byte
    // first: -26 is 0xFFE6 and becomes E6 FF. Nothing checks the length against the name or the
    // size against the data, which lets a test make the two disagree.
    std::string out = YPackEntryHeaderBytes(flags, tag, dataSize, "");
    out[24] = static_cast<char>(static_cast<uint16_t>(nameLength) & 0xFF);
    out[25] = static_cast<char>(static_cast<uint16_t>(nameLength) >> 8);
    return out + name;
}

// Counts temporary files deleted through the library and can make the deletion fail.
std::vector<std::wstring> g_deletedTemps;
// Set by a test that wants the deletion to fail; SetUp() clears it, so it does not carry over into
// the next test.
bool g_failTempDelete = false;

bool RecordingDelete(const YStr& path)
{
    // The path is recorded before the deletion is tried, so a refused one is listed as well. With
    // the flag set, YwDeleteFile is not reached and the file stays, and the test has to remove it
    // before TearDown() looks.
    g_deletedTemps.push_back(YTestWide(path));
    return !g_failTempDelete && YwDeleteFile(path);
}

// Gives each test its own temporary folder and routes the library's deletion of temporary files
// through RecordingDelete. The hook and its two globals are shared by the whole program, so
// SetUp() resets them and TearDown() takes the hook out again.
class DocPackTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept as the level to return to, so that files already open before the test are not
        // counted against it.
        openAtStart_ = YFile::Check();
        g_deletedTemps.clear();
        g_failTempDelete = false;
        YwDocPackSetDeleteTempFn(RecordingDelete);
    }

    void TearDown() override
    {
        YwDocPackSetDeleteTempFn(nullptr);
        EXPECT_EQ(YFile::Check(), openAtStart_) << "a file was left open";
        // Each recorded path must be gone by now, including one whose deletion the hook refused.
        for (const std::wstring& temp : g_deletedTemps)
            EXPECT_FALSE(YTestExists(temp)) << "temporary file left behind";
    }

    std::wstring Put(const std::string& bytes, const wchar_t* name = L"test.pack")
    {
        // Calls that leave the name at its default rewrite one and the same file. Tests that loop
        // over packs rely on this, and so do the index tests, which change a pack behind the
        // index's back.
        const std::wstring path = dir_ / name;
        EXPECT_TRUE(YTestWriteFile(path, bytes));
        return path;
    }

    // Only possible when nobody holds the file open any more.
    static bool NoOneHolds(const std::wstring& path)
    {
        // With a share mode of 0 the call fails while any other handle to the file is open. It
        // fails for a missing file too, so a caller that may have no pack has to check that it
        // exists first.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    }

    // What one extraction gave back, together with what it left on disk. The marker text keeps an
    // absent file apart from an empty one, which is a correct result for an entry without data.
    struct Result {
        bool ok;
        int32_t code;
        uint16_t tag;
        std::string output;  // "<missing>" when no file is there
    };

    Result Extract(const std::wstring& pack, const char* entry, const std::wstring& output)
    {
        // The code and tag start at values the tests do not expect back, so an output argument
        // that was not written shows up in the comparison.
        Result r{false, -1, 0xFFFF, ""};
        r.ok = YwDocPackExtract(YTestStr(pack), YStr(entry), YTestStr(output), &r.tag, &r.code);
        // Read whether or not the extraction succeeded, because a failure must also leave no file
        // at this path.
        r.output = YTestReadFile(output);
        if (YTestExists(pack)) {
            EXPECT_TRUE(NoOneHolds(pack)) << "the pack was left open";
        }
        return r;
    }

    Result Extract(const std::string& packBytes, const char* entry)
    {
        // The output path is the same for each call, so when a failing case follows a successful
        // one, the file from the earlier case must have been removed as well.
        return Extract(Put(packBytes), entry, dir_ / L"out.bin");
    }

    // A failure with that code, and nothing at the output path (not even a file from before).
    static void ExpectFailed(const Result& r, int32_t code, const char* what)
    {
        EXPECT_FALSE(r.ok) << what;
        EXPECT_EQ(r.code, code) << what;
        // Compared inside EXPECT_TRUE, so a mismatch prints the number of bytes and not the
        // content, which can be hundreds of thousands of bytes long.
        EXPECT_TRUE(r.output == "<missing>") << what << ": " << r.output.size() << " bytes left";
    }

    YTestTempDir dir_;
    int32_t openAtStart_ = 0;
};

TEST_F(DocPackTest, HeaderRecordsMatchTheFileLayout)
{
    YDocPackHeader magic;
    magic.SetMagic();
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(&magic), 24), kHand.substr(0, 24));

    // The name field is exactly 20 bytes: shorter names are filled up with blanks, longer ones are
    // cut, and there is no closing zero. "ABCDEFGHIJKLMNOPQRSTUVWXYZ" therefore ends at T.
    const struct {
        const char* name;
        const char* field;
    } names[] = {
        {"DODOZ/TEST", "DODOZ/TEST          "},
        {"", "                    "},
        {"DODOZ/VAZ5004   /I  ", "DODOZ/VAZ5004   /I  "},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const auto& c : names) {
        YDocPackHeader doc;
        // The record is filled with a pattern first, so that a byte SetDocName fails to set is
        // seen. The type 0x1234 must come out as 34 12, after two zero bytes.
        memset(&doc, 0x77, sizeof doc);
        doc.SetDocName(c.name, 0x1234);
        EXPECT_EQ(Bytes(reinterpret_cast<const char*>(&doc), 24), std::string(c.field) + Bytes("\0\0\x34\x12", 4))
            << c.name;
    }

    YDocPackEntryHeader entry;
    memset(&entry, 0x77, sizeof entry);
    entry.Clear();
    // Joined with OR, the four fields give 0 only if each of them is 0.
    EXPECT_EQ(entry.flags | entry.tag | entry.dataSize | entry.nameLength, 0);
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(entry.unused), 16), std::string(16, '\0'));
}

TEST_F(DocPackTest, WriterProducesTheHandWrittenLayout)
{
    EXPECT_EQ(Header(), kHand.substr(0, 48));
    std::string entry = YPackEntryHeaderBytes(0, 11, 3, "INF");
    // The hand-typed entry has AA in its 16 unused bytes, offsets 8 to 23. They are made equal
    // here so that the comparison covers the fields, the name and the data.
    entry.replace(8, 16, 16, '\xAA');
    EXPECT_EQ(entry + "abc", kHand.substr(48, 32));
}

TEST_F(DocPackTest, ReadsTheHandWrittenPack)
{
    Result stored = Extract(kHand, "INF");
    EXPECT_TRUE(stored.ok);
    EXPECT_EQ(stored.code, 0);
    EXPECT_EQ(stored.tag, 11);
    EXPECT_EQ(stored.output, "abc");

    Result gz = Extract(kHand, "GZ");
    EXPECT_TRUE(gz.ok);
    EXPECT_EQ(gz.code, 0);
    EXPECT_EQ(gz.tag, 12);
    EXPECT_EQ(gz.output, "hi");
    // Both extractions have run by now, so the single deletion belongs to "GZ": without a bound, a
    // compressed entry passes through a temporary file and a stored one does not.
    EXPECT_EQ(g_deletedTemps.size(), 1u);

    const std::wstring pack = Put(kHand);
    EXPECT_TRUE(YwDocPackProbe(YTestStr(pack), kDoc, kDocType));
}

TEST_F(DocPackTest, ExtractsEntriesByName)
{
    const std::string big = Pattern(100001);
    // The first entry's data looks like an entry "B": only skipping by its size finds the real one.
    const std::string decoy = YPackEntryBytes("B", "decoy", 99, false);
    // "A" occurs twice and the first one must be found. "ZNONE" is last on purpose: a search that
    // finds nothing has read each header, and the tag it reports is that of the last one, 10.
    const std::string pack = Header() + YPackEntryBytes("A", decoy, 1, false) + YPackEntryBytes("B", "bravo", 2, false) +
                             YPackEntryBytes("A", "second A", 3, false) + YPackEntryBytes("E", "", 4, false) +
                             YPackEntryBytes("Z", big, 5, true) + YPackEntryBytes("ZE", "", 6, true) +
                             YPackEntryBytes("S40000", big.substr(0, 40000), 7, false) +
                             YPackEntryBytes("Z40001", big.substr(0, 40001), 8, true) +
                             YPackEntryBytes("BIG", big, 9, false) + YPackEntryHeaderBytes(2, 10, 0, "ZNONE");
    // The lower-case "a" is expected to fail although "A" exists, so case matters in names.
    const struct {
        const char* name;
        bool ok;
        uint16_t tag;
        std::string output;
    } cases[] = {
        {"A", true, 1, decoy},
        {"B", true, 2, "bravo"},
        {"E", true, 4, ""},
        {"Z", true, 5, big},
        {"ZE", true, 6, ""},
        {"S40000", true, 7, big.substr(0, 40000)},
        {"Z40001", true, 8, big.substr(0, 40001)},
        {"BIG", true, 9, big},
        // A compressed entry with no data at all holds nothing that could be misread.
        {"ZNONE", true, 10, ""},
        {"a", false, 10, "<missing>"},
        {"MISSING", false, 10, "<missing>"},
    };
    for (const auto& c : cases) {
        Result r = Extract(pack, c.name);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        // The code is 0 for a missing entry as well as for a found one; only the returned flag
        // tells them apart.
        EXPECT_EQ(r.code, 0) << c.name;
        EXPECT_EQ(r.tag, c.tag) << c.name;
        EXPECT_TRUE(r.output == c.output) << c.name << ": " << r.output.size() << " bytes";
    }
}

TEST_F(DocPackTest, ReplacesAnExistingOutputFile)
{
    const std::wstring out = dir_ / L"out.bin";
    const std::wstring pack = Put(Header() + YPackEntryBytes("A", "new", 1, false) + YPackEntryBytes("Z", "unpacked", 2, true));
    for (const char* name : {"A", "Z"}) {
        // The old content is longer than either new one, so an output opened without being cut to
        // zero length would show the old tail behind the new text.
        ASSERT_TRUE(YTestWriteFile(out, "an older and longer content"));
        Result r = Extract(pack, name, out);
        EXPECT_TRUE(r.ok) << name;
        EXPECT_EQ(r.output, name[0] == 'A' ? "new" : "unpacked");
    }
}

TEST_F(DocPackTest, FailuresBeforeTheSearchLeaveNoOutput)
{
    const std::wstring out = dir_ / L"out.bin";
    // The code tells how far the reader came. A file that does not begin with the whole magic is
    // no pack, while one that does but ends inside the headers or right after them gets the
    // general failure code.
    const struct {
        const char* what;
        std::string bytes;  // empty: no pack file at all
        int32_t code;
    } cases[] = {
        {"missing pack", "", kYwDocPackNotOpened},
        {"text file", "This is not a document pack at all, just text.", kYwDocPackNotPack},
        {"shorter than the magic", "DODOZ/YDOCF", kYwDocPackNotPack},
        {"empty file", std::string("\0", 0), kYwDocPackNotPack},
        {"magic only", "DODOZ/YDOCF_PACK/L  ", kYwDocPackFailed},
        {"headers only", Header(), kYwDocPackFailed},
    };
    for (const auto& c : cases) {
        const std::wstring pack = dir_ / L"case.pack";
        // Removes the pack of the round before, so that the case without a pack really has none.
        DeleteFileW(pack.c_str());
        // The expected code decides whether a pack is written. Empty bytes cannot decide it,
        // because the case of an empty file has none either.
        if (c.code != kYwDocPackNotOpened) {
            ASSERT_TRUE(YTestWriteFile(pack, c.bytes));
        }
        // A stale output from before must not pass for a result.
        ASSERT_TRUE(YTestWriteFile(out, "stale"));
        ExpectFailed(Extract(pack, "A", out), c.code, c.what);
    }
}

TEST_F(DocPackTest, OutputThatCannotBeCreatedIsCode50)
{
    const std::wstring pack = Put(Header() + YPackEntryBytes("A", "alpha", 1, false) + YPackEntryBytes("Z", "zulu", 2, true));
    const std::wstring out = dir_ / L"no such folder\\out.bin";
    for (const char* name : {"A", "Z"}) {
        ExpectFailed(Extract(pack, name, out), kYwDocPackNoOutput, name);
    }
    // Only "Z" adds to the list. Its temporary file must be cleaned up even though the output
    // could not be created.
    EXPECT_EQ(g_deletedTemps.size(), 1u) << "the compressed entry's temporary file";
}

// Other spellings of one file: the \\?\ and \\.\ forms, the short name, another drive
// that reaches the same folder (under Wine Z: reaches C:) and a hard link. Empty when a
// spelling does not exist on this system.
std::vector<std::pair<const char*, std::wstring>> SpellingsOf(const std::wstring& path, const std::wstring& folder)
{
    // The path must be the folder, one backslash and the file name, since the name is cut out by
    // the folder's length. The first four spellings are purely textual and are added on any
    // system; the others are added only if the system provides them.
    std::vector<std::pair<const char*, std::wstring>> out;
    out.push_back({"same text", path});
    out.push_back({"dot segment", folder + L"\\.\\" + path.substr(folder.size() + 1)});
    out.push_back({"\\\\?\\ prefix", L"\\\\?\\" + path});
    out.push_back({"\\\\.\\ prefix", L"\\\\.\\" + path});
    wchar_t shortName[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
    // 0 means the call failed, and a value of MAX_PATH or more is the size it would have needed. A
    // short name equal to the path would only repeat the first spelling.
    if (n > 0 && n < MAX_PATH && path != shortName)
        out.push_back({"short name", shortName});
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    // Wine's kernel32 exports this function and Windows does not have it, so the pointer is null
    // there and the block below is skipped.
    auto unixName = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (char* name = unixName ? unixName(path.c_str()) : nullptr) {
        std::wstring z = L"Z:";
        // Turns the Unix path into one on drive Z: by swapping the slashes. The cast through
        // unsigned char keeps bytes above 0x7F from being widened as negative numbers.
        for (const char* c = name; *c; ++c)
            z += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
        // The caller owns the returned string, which comes from the process heap, so it is freed
        // here once the loop has copied it.
        HeapFree(GetProcessHeap(), 0, name);
        if (GetFileAttributesW(z.c_str()) != INVALID_FILE_ATTRIBUTES)
            out.push_back({"other drive", z});
    }
    // The link's name contains the file's name, so calls for different files in one folder do not
    // collide; CreateHardLinkW fails if the link already exists.
    const std::wstring link = folder + L"\\link to " + path.substr(folder.size() + 1);
    if (CreateHardLinkW(link.c_str(), path.c_str(), nullptr))
        out.push_back({"hard link", link});
    return out;
}

// Extracting over the pack itself, or unpacking a file over itself, is refused whatever the
// spelling, and the file read from stays whole whatever went wrong.
TEST_F(DocPackTest, OutputOverTheInputLeavesTheInputWhole)
{
    const std::string bytes = Header() + YPackEntryBytes("A", "alpha", 1, false) + YPackEntryBytes("Z", "zulu", 2, true);
    const std::wstring pack = Put(bytes);
    const auto spellings = SpellingsOf(pack, dir_.Path());
    EXPECT_GE(spellings.size(), 7u) << "under Wine every spelling exists";
    for (const auto& spelling : spellings) {
        // A stored entry, a compressed one and one that is missing.
        for (const char* name : {"A", "Z", "missing"}) {
            uint16_t tag = 0;
            int32_t code = -1;
            EXPECT_FALSE(YwDocPackExtract(YTestStr(pack), YStr(name), YTestStr(spelling.second), &tag, &code))
                << spelling.first << " " << name;
            EXPECT_EQ(code, kYwDocPackNoOutput) << spelling.first << " " << name;
            // ASSERT and not EXPECT, because once the pack is damaged the remaining rounds would
            // test nothing.
            ASSERT_EQ(YTestReadFile(pack), bytes) << spelling.first << " " << name;
        }
        // The output comes first and the input second. The pack is not a gzip stream, so unpacking
        // could not succeed anyway; what counts is that the clean-up after the failure does not
        // delete the input.
        EXPECT_FALSE(YwDocPackGunzip(YTestStr(spelling.second), YTestStr(pack))) << spelling.first;
        ASSERT_EQ(YTestReadFile(pack), bytes) << spelling.first;
    }

    // A valid stream this time, so the only reason left for refusing is that input and output are
    // one file.
    const std::string gz = YPackGzip("unpacked");
    const std::wstring in = Put(gz, L"in.gz");
    for (const auto& spelling : SpellingsOf(in, dir_.Path())) {
        EXPECT_FALSE(YwDocPackGunzip(YTestStr(spelling.second), YTestStr(in))) << spelling.first;
        ASSERT_EQ(YTestReadFile(in), gz) << spelling.first;
    }

    // Not a pack at all, extracted over itself: still kept.
    const std::wstring text = dir_ / L"notes.txt";
    ASSERT_TRUE(YTestWriteFile(text, "just notes"));
    // A file that is not a pack fails early, on a path that otherwise removes a stale output. Here
    // that output is the input itself, under another spelling. The tag and code pointers may be
    // null.
    EXPECT_FALSE(YwDocPackExtract(YTestStr(text), YStr("A"), YTestStr(L"\\\\?\\" + text), nullptr, nullptr));
    EXPECT_EQ(YTestReadFile(text), "just notes");
}

// The output is a pipe whose reader goes away at once: every write to it fails.
TEST_F(DocPackTest, WriteErrorsFail)
{
    // Far more than the 4096 bytes of the pipe's buffer, so the writing cannot finish before the
    // reader is gone.
    const std::string data = Pattern(300000);
    const std::wstring pack = Put(Header() + YPackEntryBytes("A", data, 1, false) + YPackEntryBytes("Z", data, 2, true));
    // The process number keeps test programs that run at the same time from meeting on one pipe.
    const std::wstring pipe = L"\\\\.\\pipe\\ywdocpack-" + std::to_wstring(GetCurrentProcessId());
    for (const char* name : {"A", "Z"}) {
        HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                         0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        // ConnectNamedPipe blocks until a client opens the pipe, so it needs a thread of its own
        // while the extraction runs here. It also returns if the client was quicker, and in both
        // cases the server end is then closed.
        std::thread reader([server] {
            ConnectNamedPipe(server, nullptr);
            CloseHandle(server);
        });
        int32_t code = -1;
        const bool ok = YwDocPackExtract(YTestStr(pack), YStr(name), YTestStr(pipe), nullptr, &code);
        // Without a client the thread would wait in ConnectNamedPipe for ever and the join below
        // would hang. Opening the pipe once from here releases it; the code check further down
        // still reports the failure.
        if (code == kYwDocPackNoOutput) {
            // The pipe could not be opened as an output: let the waiting reader go.
            HANDLE client = CreateFileW(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (client != INVALID_HANDLE_VALUE)
                CloseHandle(client);
        }
        reader.join();
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(code, kYwDocPackFailed) << name;
    }
}

TEST_F(DocPackTest, TemporaryFileThatStaysIsCode110)
{
    g_failTempDelete = true;
    Result r = Extract(Header() + YPackEntryBytes("Z", "zulu", 2, true), "Z");
    // The entry was written in full, so the extraction counts as a success, and the code only
    // reports the file left over.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, kYwDocPackTempKept);
    EXPECT_EQ(r.output, "zulu");
    ASSERT_EQ(g_deletedTemps.size(), 1u);
    EXPECT_TRUE(NoOneHolds(g_deletedTemps[0])) << "the temporary file was left open";
    // The hook refused the deletion, so the test does it itself; otherwise TearDown() would report
    // the file as left behind.
    EXPECT_TRUE(DeleteFileW(g_deletedTemps[0].c_str()));
}

TEST_F(DocPackTest, CutOrDamagedEntriesFailWithoutOutput)
{
    const std::string data = Pattern(90000);
    const std::string gz = YPackGzip(data);
    // One case below cuts 100 bytes off the end and must still leave part of the stream.
    ASSERT_GT(gz.size(), 100u);
    std::string badCrc = gz;
    // A gzip stream ends with 8 bytes, four of check value and four of length. The sixth byte from
    // the end therefore lies in the check value, and the data and the length stay correct.
    badCrc[gz.size() - 6] ^= 0x5A;
    std::string badDeflate = gz;
    badDeflate[gz.size() / 2] ^= 0xFF;
    const std::string entry = YPackEntryBytes("X", data, 1, false);
    const std::string gzEntry = YPackEntryHeaderBytes(2, 1, static_cast<uint32_t>(gz.size()), "X") + gz;
    // The entry's size is taken from the bytes given, so the pack itself is whole and only the
    // stream inside is bad. In the cases that cut gzEntry or entry it is the other way round: the
    // header promises more than the file holds.
    auto gzipped = [](const std::string& bytes) {
        return YPackEntryHeaderBytes(2, 1, static_cast<uint32_t>(bytes.size()), "X") + bytes;
    };
    // Entry "X" has 26 bytes of header and one of name, so cutting the stored entry to 27 bytes
    // leaves its header intact and no data at all.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"stored data cut short", Header() + entry.substr(0, entry.size() - 1)},
        {"stored data cut at the start", Header() + entry.substr(0, 27)},
        {"compressed data cut by the file's end", Header() + gzEntry.substr(0, gzEntry.size() - 100)},
        {"gzip stream cut in the middle", Header() + gzipped(gz.substr(0, gz.size() / 2))},
        {"gzip stream without its trailer", Header() + gzipped(gz.substr(0, gz.size() - 8))},
        {"gzip stream missing its last byte", Header() + gzipped(gz.substr(0, gz.size() - 1))},
        {"gzip check value wrong", Header() + gzipped(badCrc)},
        {"deflate data damaged", Header() + gzipped(badDeflate)},
        {"flagged compressed but plain", Header() + gzipped("plain text that is not gzip")},
        {"gzip magic only", Header() + gzipped("\x1F\x8B")},
    };
    for (const auto& c : cases) {
        ExpectFailed(Extract(c.bytes, "X"), kYwDocPackFailed, c.what);
    }
}

// A bound on the data written: a small compressed entry that unpacks to more than the
// reader will take fails like a missing one, before the disk fills.
TEST_F(DocPackTest, EntriesLargerThanTheBoundFailWithoutOutput)
{
    // Zeros compress to a tiny fraction of their length, so for "Z" the size in the entry header
    // says little about the size of the output.
    const std::string data(200000, '\0');
    const std::wstring pack = Put(Header() + YPackEntryBytes("S", data, 1, false) + YPackEntryBytes("Z", data, 1, true));
    const std::wstring out = dir_ / L"out.bin";
    // The bound is inclusive: 200000 bytes pass at 200000 and fail at 199999. With -1 there is no
    // bound.
    const struct {
        const char* name;
        int64_t bound;
        bool ok;
    } cases[] = {
        {"S", 199999, false}, {"S", 200000, true}, {"Z", 100000, false}, {"Z", 200000, true}, {"Z", -1, true},
    };
    for (const auto& c : cases) {
        int32_t code = -1;
        const bool ok = YwDocPackExtract(YTestStr(pack), YStr(c.name), YTestStr(out), nullptr, &code, c.bound);
        EXPECT_EQ(ok, c.ok) << c.name << " " << c.bound;
        EXPECT_EQ(YTestReadFile(out), c.ok ? data : std::string("<missing>")) << c.name << " " << c.bound;
        // The same code is expected for success and for refusal, so a caller has to look at the
        // returned flag.
        EXPECT_EQ(code, kYwDocPackFailed) << c.name << " " << c.bound;
    }
}

TEST_F(DocPackTest, HostileHeadersEndTheSearch)
{
    const std::string good = YPackEntryBytes("B", "bravo", 2, false);
    // In the first six cases an intact "B" follows the bad header, so a reader that guessed its
    // way onward might find it. The sizes are picked for arithmetic that wraps: 0xFFFFFFE6 is -26
    // in 32 bits and cancels the 26-byte header, leaving a step of only the one name byte. The
    // last two cases put the bad size on the wanted entry itself.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"negative name length", Header() + RawEntry(0, 1, 5, -26, "") + "xxxxx" + good},
        {"name length -1", Header() + RawEntry(0, 1, 0, -1, "") + good},
        {"size 2^31", Header() + RawEntry(0, 1, 0x80000000u, 1, "A") + "data" + good},
        {"size 2^32 - 1", Header() + RawEntry(0, 1, 0xFFFFFFFFu, 1, "A") + "data" + good},
        {"size 2^32 - 26", Header() + RawEntry(0, 1, 0xFFFFFFE6u, 1, "A") + good},
        {"size past the end", Header() + RawEntry(0, 1, 1000, 1, "A") + good},
        {"name past the end", Header() + RawEntry(0, 1, 0, 0x7FFF, "AB")},
        {"entry header cut short", Header() + YPackEntryBytes("A", "a", 1, false) + good.substr(0, 10)},
        {"wanted entry's size 2^31", Header() + RawEntry(0, 1, 0x80000000u, 1, "B") + "bravo"},
        {"wanted entry's size 2^32 - 1", Header() + RawEntry(2, 1, 0xFFFFFFFFu, 1, "B") + "bravo"},
    };
    for (const auto& c : cases) {
        ExpectFailed(Extract(c.bytes, "B"), kYwDocPackFailed, c.what);
    }
}

TEST_F(DocPackTest, ProbeChecksMagicNameAndType)
{
    std::string anyHeaderTail = Header();
    // Bytes 20 and 23 lie behind the name field of header 1, and byte 44 is byte 20 of header 2.
    // The probe must accept the pack whatever these hold.
    anyHeaderTail[20] = 'x';
    anyHeaderTail[23] = 'y';
    anyHeaderTail[44] = 'z';
    std::string otherMagic = Header();
    otherMagic[6] = 'X';
    // Names are compared as whole 20-byte fields. A given name is padded or cut in the same way,
    // so "DODOZ/TES" becomes a field with a blank where the pack has a T, and it does not match.
    // The type shifted into the high byte is 0x0500, which shows that both bytes are compared.
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
        uint16_t type;
        bool expected;
    } cases[] = {
        {"same name and type", Header(), kDoc, kDocType, true},
        {"padded name given", Header(), "DODOZ/TEST          ", kDocType, true},
        {"unchecked header bytes differ", anyHeaderTail, kDoc, kDocType, true},
        {"name cut to 20 bytes", YPackHeaderBytes("DODOZ/TEST/LONG/NAME", 1), "DODOZ/TEST/LONG/NAME/MORE", 1, true},
        {"another type", Header(), kDoc, kDocType + 1, false},
        {"type in the high byte", Header(), kDoc, kDocType << 8, false},
        {"another name", Header(), "DODOZ/TESX", kDocType, false},
        {"name a prefix", Header(), "DODOZ/TES", kDocType, false},
        {"another magic", otherMagic, kDoc, kDocType, false},
        {"cut header 2", Header().substr(0, 47), kDoc, kDocType, false},
        {"empty file", "", kDoc, kDocType, false},
    };
    for (const auto& c : cases) {
        const std::wstring pack = Put(c.bytes);
        EXPECT_EQ(YwDocPackProbe(YTestStr(pack), c.name, c.type), c.expected) << c.what;
        EXPECT_TRUE(NoOneHolds(pack)) << c.what;
    }
    EXPECT_FALSE(YwDocPackProbe(YTestStr(dir_ / L"missing.pack"), kDoc, kDocType));
}

TEST_F(DocPackTest, GunzipWholeFiles)
{
    const std::string data = Pattern(123457);
    const std::string gz = YPackGzip(data);
    // Streams that follow one another unpack to their joined contents, and an input without any
    // bytes counts as a valid one that unpacks to nothing.
    const struct {
        const char* what;
        std::string input;
        bool ok;
        std::string output;
    } cases[] = {
        {"one stream", gz, true, data},
        {"two streams in a row", YPackGzip("first ") + YPackGzip("second"), true, "first second"},
        {"empty input", "", true, ""},
        {"plain text", "plain text", false, "<missing>"},
        {"cut stream", gz.substr(0, gz.size() - 3), false, "<missing>"},
    };
    const std::wstring in = dir_ / L"in.gz";
    const std::wstring out = dir_ / L"out.bin";
    for (const auto& c : cases) {
        ASSERT_TRUE(YTestWriteFile(in, c.input));
        // Old content is put in place for each case, so a failure must delete it and a success
        // must replace it.
        ASSERT_TRUE(YTestWriteFile(out, "stale"));
        EXPECT_EQ(YwDocPackGunzip(YTestStr(out), YTestStr(in)), c.ok) << c.what;
        EXPECT_TRUE(YTestReadFile(out) == c.output) << c.what;
        EXPECT_TRUE(NoOneHolds(in)) << c.what;
    }
    EXPECT_FALSE(YwDocPackGunzip(YTestStr(out), YTestStr(dir_ / L"missing.gz")));
    EXPECT_FALSE(YTestExists(out));
    ASSERT_TRUE(YTestWriteFile(in, gz));
    // The output cannot be created here, and the input must still be closed afterwards.
    EXPECT_FALSE(YwDocPackGunzip(YTestStr(dir_ / L"no such folder\\out.bin"), YTestStr(in)));
    EXPECT_TRUE(NoOneHolds(in));
}

TEST_F(DocPackTest, WriterStreamsEntriesOfAnySize)
{
    const std::wstring path = dir_ / L"streamed.pack";
    const std::string data = Pattern(250000);
    YPackWriter writer;
    ASSERT_TRUE(writer.Create(path, kDoc, kDocType));
    ASSERT_TRUE(writer.BeginEntry("S", 3, false));
    // An entry has to be ended before the next one begins. The refused call must not disturb the
    // open entry "S", which is filled and checked further on.
    ASSERT_TRUE(writer.BeginEntry("nested", 3, false) == false);
    // Three pieces of 70000 bytes and a last one of 40000, which the min() cuts to what is left.
    for (size_t at = 0; at < data.size(); at += 70000)
        ASSERT_TRUE(writer.WriteData(data.data() + at, std::min<size_t>(70000, data.size() - at)));
    ASSERT_TRUE(writer.EndEntry());
    ASSERT_TRUE(writer.BeginEntry("Z", 4, true));
    for (size_t at = 0; at < data.size(); at += 70000)
        ASSERT_TRUE(writer.WriteData(data.data() + at, std::min<size_t>(70000, data.size() - at)));
    ASSERT_TRUE(writer.EndEntry());
    ASSERT_TRUE(writer.AddEntry("T", "tail", 5, false));
    ASSERT_TRUE(writer.Close());

    const std::string bytes = YTestReadFile(path);
    // The size stands in front of the data but is not known to the writer until EndEntry(), so
    // this checks that the header at offset 48 ends up holding 250000.
    const std::string head = YPackEntryHeaderBytes(0, 3, static_cast<uint32_t>(data.size()), "S");
    EXPECT_EQ(bytes.substr(48, head.size()), head);
    for (const char* name : {"S", "Z", "T"}) {
        Result r = Extract(path, name, dir_ / L"out.bin");
        EXPECT_TRUE(r.ok) << name;
        EXPECT_TRUE(r.output == (name[0] == 'T' ? "tail" : data)) << name;
    }
}

}  // namespace

// Taken into memory, an entry gives what extraction writes to a file, and fails where that
// fails, with the same code and tag.
TEST_F(DocPackTest, ExtractingIntoMemoryMatchesTheFile)
{
    const std::string data = Pattern(90000);
    const std::string gz = YPackGzip(data);
    std::string badCrc = gz;
    badCrc[gz.size() - 6] ^= 0x5A;
    auto gzipped = [](const std::string& bytes) {
        return YPackEntryHeaderBytes(2, 7, static_cast<uint32_t>(bytes.size()), "X") + bytes;
    };
    const std::string stored = YPackEntryBytes("S", data, 3, false);
    // The table holds no expected results. The outcome of extracting to a file is the standard for
    // each case, and the tests above pin down what that outcome has to be.
    const struct {
        const char* what;
        std::string pack;
        const char* entry;
        int64_t bound;
    } cases[] = {
        {"hand-written pack", kHand, "INF", -1},
        {"stored", Header() + YPackEntryBytes("A", "a", 1, false) + stored, "S", -1},
        {"stored, no bytes", Header() + YPackEntryBytes("S", "", 3, false), "S", -1},
        {"compressed", Header() + gzipped(gz), "X", -1},
        {"two streams in a row", Header() + gzipped(YPackGzip("first ") + YPackGzip("second")), "X", -1},
        {"trailing bytes after the stream", Header() + gzipped(gz + "trailing"), "X", -1},
        {"one byte of magic after the stream", Header() + gzipped(gz + "\x1F"), "X", -1},
        {"damaged stream after the stream", Header() + gzipped(gz + "\x1F\x8B\x08rest"), "X", -1},
        {"compressed, no bytes", Header() + gzipped(""), "X", -1},
        {"flagged compressed but plain", Header() + gzipped("plain text that is not gzip"), "X", -1},
        {"one byte, flagged compressed", Header() + gzipped("\x1F"), "X", -1},
        {"gzip magic only", Header() + gzipped("\x1F\x8B"), "X", -1},
        {"gzip stream cut", Header() + gzipped(gz.substr(0, gz.size() - 1)), "X", -1},
        {"gzip check value wrong", Header() + gzipped(badCrc), "X", -1},
        {"stored data cut short", Header() + stored.substr(0, stored.size() - 1), "S", -1},
        {"no such entry", Header() + stored, "T", -1},
        {"not a pack", "not a pack at all, only text", "S", -1},
        {"stored at its bound", Header() + stored, "S", 90000},
        {"stored above its bound", Header() + stored, "S", 89999},
        {"compressed at its bound", Header() + gzipped(gz), "X", 90000},
        {"compressed above its bound", Header() + gzipped(gz), "X", 89999},
    };
    const std::wstring out = dir_ / L"out.bin";
    for (const auto& c : cases) {
        const std::wstring pack = Put(c.pack);
        // Both ways start with the same tag and code, so a value that one of them sets and the
        // other leaves alone shows as a difference.
        Result file{false, -1, 0xFFFF, ""};
        file.ok = YwDocPackExtract(YTestStr(pack), YStr(c.entry), YTestStr(out), &file.tag, &file.code, c.bound);
        file.output = YTestReadFile(out);
        YDocPackBytes bytes;
        uint16_t tag = 0xFFFF;
        int32_t code = -1;
        const bool ok = YwDocPackExtractBytes(YTestStr(pack), YStr(c.entry), bytes, &tag, &code, c.bound);
        EXPECT_EQ(ok, file.ok) << c.what;
        EXPECT_EQ(code, file.code) << c.what;
        EXPECT_EQ(tag, file.tag) << c.what;
        const std::string got = ok ? std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size)
                                   : std::string("<missing>");
        EXPECT_TRUE(got == file.output) << c.what << ": " << got.size() << " bytes against " << file.output.size();
        // The pointer is set exactly when the call succeeds, so an entry without bytes must still
        // give a pointer that is not null, with a size of 0.
        EXPECT_EQ(ok, bytes.data != nullptr) << c.what;
        EXPECT_TRUE(NoOneHolds(pack)) << c.what;
        YwDeleteFile(YTestStr(out));
    }
    YDocPackBytes bytes;
    int32_t code = -1;
    EXPECT_FALSE(YwDocPackExtractBytes(YTestStr(dir_ / L"missing.pack"), YStr("S"), bytes, nullptr, &code));
    EXPECT_EQ(code, kYwDocPackNotOpened);
}

// Asked for, an entry the pack's end cuts short gives the bytes that are there, stored or
// unpacked, and says it was cut, as does a compressed entry whose stream stops inside it; a whole entry says it was not, and an entry cut in its name
// or header, or one the reader would refuse anyway, is not found.
TEST_F(DocPackTest, AnEntryCutShortGivesWhatIsThere)
{
    const std::string data = Pattern(90000);
    const std::string gz = YPackGzip(data);
    const std::string stored = YPackEntryBytes("S", data, 3, false);
    const std::string gzipped = YPackEntryHeaderBytes(2, 7, static_cast<uint32_t>(gz.size()), "X") + gz;
    const std::string before = YPackEntryBytes("A", "a", 1, false);
    // Entry "X" starts with 27 bytes of header and name, so a cut at gzipped.size() - gz.size() +
    // 5 leaves those and five bytes of the stream. Where atLeast is 0 the result must equal want
    // exactly; otherwise want is the whole text of which only a beginning is expected.
    const struct {
        const char* what;
        std::string pack;
        const char* entry;
        bool ok, cut;
        std::string want;  // for a cut compressed entry: the first bytes of what it unpacks to
        size_t atLeast;
    } cases[] = {
        {"whole", Header() + before + stored, "S", true, false, data, 0},
        {"stored, cut by one byte", Header() + before + stored.substr(0, stored.size() - 1), "S", true, true,
         data.substr(0, data.size() - 1), 0},
        {"stored, cut to no data", Header() + stored.substr(0, stored.size() - data.size()), "S", true, true, "", 0},
        {"cut in the entry header", Header() + stored.substr(0, 20), "S", false, false, "", 0},
        {"an earlier entry cut", Header() + before.substr(0, before.size() - 1), "S", false, false, "", 0},
        {"compressed, its check value cut", Header() + gzipped.substr(0, gzipped.size() - 1), "X", true, true,
         data, 0},
        {"compressed, cut in the middle", Header() + gzipped.substr(0, gzipped.size() / 2), "X", true, true, data,
         1000},
        // However few of its bytes came, a compressed entry cut short is cut, not missing.
        {"compressed, cut after its first byte", Header() + gzipped.substr(0, gzipped.size() - gz.size() + 1), "X",
         true, true, "", 0},
        {"compressed, cut after its second byte", Header() + gzipped.substr(0, gzipped.size() - gz.size() + 2), "X",
         true, true, "", 0},
        {"compressed, cut in the gzip header", Header() + gzipped.substr(0, gzipped.size() - gz.size() + 5), "X",
         true, true, "", 0},
        {"compressed, cut before its data", Header() + gzipped.substr(0, gzipped.size() - gz.size()), "X", true,
         true, "", 0},
        // A stream that stops inside its own entry, another entry after it, is cut the same.
        {"compressed, its stream stopping in the middle of its entry",
         Header() + YPackEntryHeaderBytes(2, 7, static_cast<uint32_t>(gz.size() / 2), "X") +
             gz.substr(0, gz.size() / 2) + before,
         "X", true, true, data, 1000},
        {"compressed, its stream stopping before its check value",
         Header() + YPackEntryHeaderBytes(2, 7, static_cast<uint32_t>(gz.size() - 1), "X") +
             gz.substr(0, gz.size() - 1) + before,
         "X", true, true, data, 0},
    };
    for (const auto& c : cases) {
        const std::wstring pack = Put(c.pack);
        YDocPackBytes bytes;
        // Starts as the opposite of what is expected, so the check fails if the call does not set
        // it, also when the entry is not found.
        bool cut = !c.cut;
        const bool ok = YwDocPackExtractBytes(YTestStr(pack), YStr(c.entry), bytes, nullptr, nullptr, -1, &cut);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
        const std::string got = ok ? std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size) : "";
        // How much of a stream cut in the middle can be unpacked depends on its compressed blocks.
        // The test therefore asks for at least 1000 bytes, fewer than the whole, which match the
        // beginning of the data.
        if (c.atLeast > 0) {
            EXPECT_GE(got.size(), c.atLeast) << c.what;
            EXPECT_LT(got.size(), data.size()) << c.what;
            EXPECT_TRUE(got == c.want.substr(0, got.size())) << c.what;
        } else {
            EXPECT_TRUE(got == c.want) << c.what << ": " << got.size() << " bytes against " << c.want.size();
        }
        // Not asked for, the cut entry is not found, as before.
        EXPECT_EQ(YwDocPackExtractBytes(YTestStr(pack), YStr(c.entry), bytes, nullptr, nullptr), c.ok && !c.cut)
            << c.what;
        EXPECT_TRUE(NoOneHolds(pack)) << c.what;
    }
}

// A bounded entry that unpacks to more than its bound is refused before anything is written:
// no temporary file is made and no output appears, however large it would unpack.
TEST_F(DocPackTest, ABoundedEntryTooLargeWritesNoTemporaryFile)
{
    const std::string data(300000, 'x');
    const std::wstring pack = Put(Header() + YPackEntryBytes("Z", data, 1, true) + YPackEntryBytes("S", data, 2, false));
    const std::wstring out = dir_ / L"out.bin";
    for (const char* name : {"Z", "S"}) {
        // The list lasts for the whole test, so it is emptied before each extraction to show only
        // what that one did.
        g_deletedTemps.clear();
        int32_t code = -1;
        EXPECT_FALSE(YwDocPackExtract(YTestStr(pack), YStr(name), YTestStr(out), nullptr, &code, 299999)) << name;
        EXPECT_EQ(code, kYwDocPackFailed) << name;
        EXPECT_EQ(YTestReadFile(out), "<missing>") << name;
        EXPECT_TRUE(g_deletedTemps.empty()) << name << ": a temporary file was made";
        // Within its bound it is written whole, still without a temporary file.
        g_deletedTemps.clear();
        // The bound equals the entry's size and is large enough. Unlike an extraction without a
        // bound, this one must not go through a temporary file even for the compressed "Z".
        EXPECT_TRUE(YwDocPackExtract(YTestStr(pack), YStr(name), YTestStr(out), nullptr, &code, 300000)) << name;
        EXPECT_TRUE(YTestReadFile(out) == data) << name;
        EXPECT_TRUE(g_deletedTemps.empty()) << name;
        YwDeleteFile(YTestStr(out));
    }
}

// A compressed entry whose stored bytes are more than any stream unpacking within the bound
// can take is refused without being read (its bytes are never held).
TEST_F(DocPackTest, CompressedBytesFarAboveTheBoundAreRefusedUnread)
{
    // A valid stream of 1,000 bytes followed by a megabyte the unpacking would ignore.
    const std::string stream = YPackGzip(std::string(1000, 'q')) + std::string(1 << 20, 'j');
    // The entry's size covers the stream and the filler behind it, so all of it belongs to the
    // entry's data.
    const std::wstring pack =
        Put(Header() + YPackEntryHeaderBytes(2, 1, static_cast<uint32_t>(stream.size()), "Z") + stream);
    YDocPackBytes bytes;
    EXPECT_TRUE(YwDocPackExtractBytes(YTestStr(pack), YStr("Z"), bytes, nullptr, nullptr, -1));
    EXPECT_EQ(bytes.size, 1000u);
    // The 1000 unpacked bytes would fit within the bound, so the refusal can only come from the
    // stored size of more than 1048576 bytes.
    EXPECT_FALSE(YwDocPackExtractBytes(YTestStr(pack), YStr("Z"), bytes, nullptr, nullptr, 100000));
    EXPECT_FALSE(YwDocPackExtract(YTestStr(pack), YStr("Z"), YTestStr(dir_ / L"out.bin"), nullptr, nullptr, 100000));
    EXPECT_EQ(YTestReadFile(dir_ / L"out.bin"), "<missing>");
}

// An index walks its pack once for any number of lookups, and each answers as a search from
// the start would: the same result, code, tag and bytes, whatever was looked up before.
TEST_F(DocPackTest, AnIndexWalksOnceAndAnswersAsTheSearchFromTheStart)
{
    const std::string big = Pattern(100001);
    const std::string decoy = YPackEntryBytes("B", "decoy", 99, false);
    const std::string good = Header() + YPackEntryBytes("A", decoy, 1, false) + YPackEntryBytes("B", "bravo", 2, false) +
                             YPackEntryBytes("A", "second A", 3, false) + YPackEntryBytes("E", "", 4, false) +
                             YPackEntryBytes("Z", big, 5, true) + YPackEntryBytes("BIG", big, 9, false);
    const std::string stored = YPackEntryBytes("S", big, 3, false);
    // Besides intact packs there are some whose walk ends early. For those the index must remember
    // how the walk ended, because the code and tag of each later lookup depend on it.
    const struct {
        const char* what;
        std::string pack;
    } packs[] = {
        {"good", good},
        {"hand-written", kHand},
        {"cut in the last entry's data", Header() + YPackEntryBytes("A", "a", 1, false) + stored.substr(0, 500)},
        {"cut in the last entry's header", good + stored.substr(0, 20)},
        {"negative name length", Header() + YPackEntryBytes("A", "a", 1, false) + RawEntry(0, 7, 5, -26, "") + good},
        {"not a pack", "not a pack at all"},
    };
    // "A" and "S" come round again at the end, so they are also looked up after other hits and
    // misses, and an answer that depended on the order would differ.
    const char* const names[] = {"A", "B", "E", "Z", "BIG", "S", "INF", "GZ", "a", "MISSING", "A", "S"};
    for (const auto& p : packs) {
        const std::wstring path = Put(p.pack);
        YDocPackIndex index(YTestStr(path));
        for (const char* name : names) {
            for (const bool allowCut : {false, true}) {
                YDocPackBytes fresh, indexed;
                uint16_t freshTag = 0xABCD, indexedTag = 0xABCD;
                int32_t freshCode = -1, indexedCode = -1;
                bool freshCut = false, indexedCut = false;
                // The search by path reads the pack afresh and serves as the reference. Passing a
                // pointer for the cut flag is what allows a cut entry, so with allowCut false both
                // calls get null.
                const bool freshOk = YwDocPackExtractBytes(YTestStr(path), YStr(name), fresh, &freshTag, &freshCode, -1,
                                                           allowCut ? &freshCut : nullptr);
                const bool indexedOk = YwDocPackExtractBytes(index, YStr(name), indexed, &indexedTag, &indexedCode, -1,
                                                             allowCut ? &indexedCut : nullptr);
                const std::string where = std::string(p.what) + ", " + name + (allowCut ? ", cut allowed" : "");
                EXPECT_EQ(indexedOk, freshOk) << where;
                EXPECT_EQ(indexedCode, freshCode) << where;
                EXPECT_EQ(indexedTag, freshTag) << where;
                EXPECT_EQ(indexedCut, freshCut) << where;
                EXPECT_TRUE(std::string(reinterpret_cast<const char*>(indexed.data.get()), indexed.size) ==
                            std::string(reinterpret_cast<const char*>(fresh.data.get()), fresh.size))
                    << where;
            }
            // The same comparison for extraction to a file. Extract() writes to the same output
            // path afterwards and does not touch the pack, so the index has no reason to walk it
            // again.
            Result r{false, -1, 0xFFFF, ""};
            r.ok = YwDocPackExtract(index, YStr(name), YTestStr(dir_ / L"out.bin"), &r.tag, &r.code);
            const Result fresh = Extract(path, name, dir_ / L"out.bin");
            EXPECT_EQ(r.ok, fresh.ok) << p.what << ", " << name;
            EXPECT_EQ(r.code, fresh.code) << p.what << ", " << name;
            EXPECT_EQ(r.tag, fresh.tag) << p.what << ", " << name;
            YwDeleteFile(YTestStr(dir_ / L"out.bin"));
        }
        // Twelve names with three lookups each are 36 lookups on a single walk, and this must hold
        // even for a file that is not a pack.
        EXPECT_EQ(index.Walks(), 1) << p.what;
        // The index still exists at this point, so it must not keep the pack open between lookups.
        EXPECT_TRUE(NoOneHolds(path)) << p.what;
    }
}

// The index does not hold its file: a pack rewritten, grown or replaced between lookups is
// walked again and answers from what it holds now.
TEST_F(DocPackTest, AnIndexFollowsItsFileWhenItChanges)
{
    const std::wstring path = Put(Header() + YPackEntryBytes("A", "first", 1, false));
    YDocPackIndex index(YTestStr(path));
    YDocPackBytes bytes;
    ASSERT_TRUE(YwDocPackExtractBytes(index, YStr("A"), bytes, nullptr, nullptr));
    EXPECT_FALSE(YwDocPackExtractBytes(index, YStr("B"), bytes, nullptr, nullptr));
    // The lookup of the absent "B" is answered from the first walk too.
    EXPECT_EQ(index.Walks(), 1);
    // Rewritten with another entry before it, at the same size as far as it can be.
    Put(Header() + YPackEntryBytes("B", "x", 2, false) + YPackEntryBytes("A", "again", 1, false));
    ASSERT_TRUE(YwDocPackExtractBytes(index, YStr("A"), bytes, nullptr, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), "again");
    ASSERT_TRUE(YwDocPackExtractBytes(index, YStr("B"), bytes, nullptr, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), "x");
    // One change means one more walk: the lookup of "A" makes it and the lookup of "B" shares it.
    EXPECT_EQ(index.Walks(), 2);
    // The same size and the same headers' places, another entry's bytes: the header found is
    // checked before its data is read.
    Put(Header() + YPackEntryBytes("C", "x", 2, false) + YPackEntryBytes("A", "AGAIN", 1, false));
    ASSERT_TRUE(YwDocPackExtractBytes(index, YStr("A"), bytes, nullptr, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), "AGAIN");
    // "C" now stands where "B" was, so a place remembered for "B" must not be used without looking
    // at the name there.
    EXPECT_FALSE(YwDocPackExtractBytes(index, YStr("B"), bytes, nullptr, nullptr));
    // Gone: not opened, as a path would say.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    int32_t code = -1;
    EXPECT_FALSE(YwDocPackExtractBytes(index, YStr("A"), bytes, nullptr, &code));
    EXPECT_EQ(code, kYwDocPackNotOpened);
}

// A pack of more names than an index keeps still gives every entry, the first of each name,
// and the tag of the last header for a name it does not hold.
TEST_F(DocPackTest, APackOfMoreNamesThanTheIndexKeepsFindsThemAll)
{
    std::string pack = Header();
    const int n = 140000;
    for (int i = 0; i < n; ++i) {
        char name[16];
        // Six digits give each number a name of the same length, so no two of the names are equal.
        std::snprintf(name, sizeof name, "N%06d", i);
        // The entries are headers without data. The tag holds the low 16 bits of the number, so
        // N131072 has tag 0 and N139999 has 8927.
        pack += YPackEntryHeaderBytes(0, static_cast<uint16_t>(i & 0xFFFF), 0, name);
    }
    // The second "N000001" is the last header in the pack. Its tag 78 must come back for a missing
    // name, but not for "N000001" itself, whose first entry has tag 1.
    pack += YPackEntryBytes("LAST", "last", 77, false) + YPackEntryBytes("N000001", "second", 78, false);
    const std::wstring path = Put(pack);
    YDocPackIndex index(YTestStr(path));
    // Early and late names alternate, with a miss between them, so finding an entry far back must
    // not spoil the search for one near the front.
    const struct {
        const char* name;
        bool ok;
        uint16_t tag;
        std::string data;
    } cases[] = {
        {"N000001", true, 1, ""}, {"LAST", true, 77, "last"}, {"N139999", true, 139999 & 0xFFFF, ""},
        {"MISSING", false, 78, ""}, {"N000000", true, 0, ""}, {"N131072", true, 131072 & 0xFFFF, ""},
    };
    for (const auto& c : cases) {
        YDocPackBytes bytes;
        // Starts at a value none of the cases expects, so a tag of 0 must really have been
        // written.
        uint16_t tag = 0xABCD;
        EXPECT_EQ(YwDocPackExtractBytes(index, YStr(c.name), bytes, &tag, nullptr), c.ok) << c.name;
        EXPECT_EQ(tag, c.tag) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), c.data) << c.name;
    }
    // All six lookups, including the miss and the names beyond those the index keeps, must manage
    // with the one walk.
    EXPECT_EQ(index.Walks(), 1);
}

// Names are compared as text, as the search always compared them: a name written with a
// switch to the basic characters is the same name as one written without.
TEST_F(DocPackTest, NamesEqualAsTextAreOneName)
{
    // Four bytes in the pack, an escape, the tag twice and the letter, which as text are just "B".
    const std::string switched = std::string("\x1B") + static_cast<char>(kYwTagBasic) +
                                 static_cast<char>(kYwTagBasic) + "B";
    const std::wstring path = Put(Header() + YPackEntryBytes("A", "a", 1, false) +
                                  YPackEntryBytes(switched, "switched", 2, false) + YPackEntryBytes("B", "plain", 3, false));
    YDocPackIndex index(YTestStr(path));
    YDocPackBytes bytes;
    uint16_t tag = 0;
    // The entry with the switch comes first, so it is the one to be found. A comparison of raw
    // bytes would pass it over and return "plain" with tag 3.
    ASSERT_TRUE(YwDocPackExtractBytes(index, YStr("B"), bytes, &tag, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), "switched");
    EXPECT_EQ(tag, 2);
    // The same name put together by another call must lead to the same entry.
    YStr name;
    name.PutCStr("B", false);
    ASSERT_TRUE(YwDocPackExtractBytes(index, name, bytes, &tag, nullptr));
    EXPECT_EQ(tag, 2);
}
