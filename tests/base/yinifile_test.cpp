#include "base/yinifile.h"

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/yfilesys.h"
#include "base/ysystem.h"
#include "ytempdir_testing.h"

namespace {

// The text as bytes: the lines joined by LF, each in the file's code page.
std::string TextOf(const YIniFile& ini)
{
    const YStr text = ini.Text();
    std::string bytes(static_cast<size_t>(YwStrBytesLength(text)) + 1, '\0');
    bytes.resize(static_cast<size_t>(YwStrToBytes(&bytes[0], static_cast<int>(bytes.size()), text)));
    return bytes;
}

std::string Read(YIniFile& ini, const char* header, const char* key)
{
    YStr value;
    if (!ini.ReadValue(header, key, value))
        return "<none>";
    return std::string(value.CStr());
}

// A file in a folder of the test's own.
struct IniFile {
    YTestTempDir dir;
    std::wstring path = dir / L"test.ini";
    YStr name = YTestStr(path);

    std::string Bytes() const { return YTestReadFile(path); }
    bool Write(const std::string& bytes) const { return YTestWriteFile(path, bytes); }

    // The names in the folder, so that a stray temporary file shows.
    std::vector<std::wstring> Entries() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((dir.Path() + L"\\*").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring n = data.cFileName;
            if (n != L"." && n != L"..")
                names.push_back(n);
        } while (FindNextFileW(h, &data));
        FindClose(h);
        return names;
    }

    FILETIME WriteTime() const
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }
    void SetOldWriteTime() const
    {
        SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
    }
};

// The file system's identity of the file: a file written over in place keeps it, a file
// replaced by another does not.
uint64_t FileIndex(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// Another program's save: a new file put in the old one's place.
bool ReplaceFile(const std::wstring& path, const std::string& bytes)
{
    const std::wstring temp = path + L".other";
    return YTestWriteFile(temp, bytes) && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

std::string CodePageBytes(const std::wstring& text, UINT codePage)
{
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// Writes one value through a fresh object (saved when it goes) and reads it back through
// another; the wide text read, or "<none>".
std::wstring WriteAndReadBack(const IniFile& f, const std::wstring& value, bool* written)
{
    {
        YIniFile ini(f.name);
        *written = ini.WriteValue("[FileHist]", "File_01", YTestStr(value));
    }
    YIniFile ini(f.name);
    YStr read;
    if (!ini.ReadValue("[FileHist]", "File_01", read))
        return L"<none>";
    return YTestWide(read);
}

// The bytes the process has taken for itself (the pagefile figure where the system gives no
// private count).
double HeldBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    return static_cast<double>(counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage);
}

}  // namespace

// ---- Reading ----

TEST(YIniFileRead, NamesIgnoreCaseAndBlanksAndSectionsEndAtTheNextHeader)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[Other]\r\nZoom=1\r\n[default]\r\n  Zoom = 4 \r\n=9\r\nno equals here\r\n"
                       "Dup=first\r\nDup=second\r\n[Print]\r\nSize=3"));
    YIniFile ini(f.name);
    ASSERT_TRUE(ini.IsLoaded());
    const struct {
        const char* header;
        const char* key;
        const char* value;
    } cases[] = {
        {"[Default]", "ZOOM", "4"},
        {" [DEFAULT] ", " zoom ", "4"},
        {"[Other]", "Zoom", "1"},
        {"[Default]", "Dup", "first"},  // the first of two
        {"[Default]", "no equals here", "<none>"},
        {"[Default]", "Size", "<none>"},  // in the next section
        {"[Print]", "size", "3"},
        {"[Missing]", "Zoom", "<none>"},
        {"Default", "Zoom", "<none>"},
        {"[Default]", "", "<none>"},
        {"[Default]", "  ", "<none>"},  // never the line that begins with "="
        {"", "Zoom", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(ini, c.header, c.key), c.value) << c.header << " " << c.key;
}

TEST(YIniFileRead, AMissingFileReadsAsEmptyAndIsCreatedBySaving)
{
    IniFile f;
    {
        YIniFile ini(f.name);
        EXPECT_FALSE(ini.IsLoaded());
        EXPECT_FALSE(ini.IsUnreadable());
        EXPECT_EQ(Read(ini, "[Default]", "Zoom"), "<none>");
        EXPECT_TRUE(ini.WriteValue("[Default]", "Zoom", YStr("2")));
    }
    EXPECT_EQ(f.Bytes(), "[Default]\r\nZoom=2\r\n\r\n");

    YIniFile unopened;
    EXPECT_FALSE(unopened.IsLoaded());
    EXPECT_TRUE(unopened.WriteValue("[Default]", "Zoom", YStr("2")));
    EXPECT_FALSE(unopened.Save());  // no file name
}


// Lookups find the first section of a name: a header repeated on the next header line goes
// on with it, a later section of the same name is never read, and edits keep every name
// found where it is.
TEST(YIniFileRead, TheFirstSectionOfANameIsTheOneReadAndWritten)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[A]\r\nx=1\r\n[a]\r\nk=1\r\n[B]\r\nb=1\r\n[A]\r\nj=3\r\n[C]\r\nc=1\r\n"));
    YIniFile ini(f.name);
    EXPECT_EQ(Read(ini, "[A]", "k"), "1");       // under the repeated header
    EXPECT_EQ(Read(ini, "[A]", "j"), "<none>");  // in a later section of the name
    // The first block gets the line, which is then the one read.
    EXPECT_TRUE(ini.WriteValue("[A]", "k", YStr("2")));
    EXPECT_TRUE(ini.WriteValue("[B]", "b2", YStr("2")));
    EXPECT_TRUE(ini.WriteValue("[C]", "c", YStr("9")));
    EXPECT_TRUE(ini.WriteValue("[D]", "d", YStr("4")));
    EXPECT_TRUE(ini.WriteValue("[A]", "x2", YStr("5")));
    EXPECT_TRUE(ini.WriteValue("[D]", "e", YStr("6")));
    EXPECT_EQ(TextOf(ini), "[A]\nx=1\nk=2\nx2=5\n[a]\nk=1\n[B]\nb=1\nb2=2\n[A]\nj=3\n[C]\nc=9\n\n[D]\nd=4\ne=6\n");
    const struct {
        const char* header;
        const char* key;
        const char* value;
    } cases[] = {
        {"[A]", "x", "1"}, {"[A]", "k", "2"}, {"[A]", "x2", "5"}, {"[A]", "j", "<none>"}, {"[B]", "b", "1"},
        {"[B]", "b2", "2"}, {"[C]", "c", "9"}, {"[D]", "d", "4"},  {"[D]", "e", "6"},      {"[E]", "d", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(ini, c.header, c.key), c.value) << c.header << " " << c.key;
}

// Names compare as their characters do, letters of the code page beyond ASCII included; a
// double-byte character whose second byte is a letter is not that letter.
TEST(YIniFileRead, NamesBeyondAsciiCompareAsCharacters)
{
    const struct {
        UINT codePage;
        const char* file;
        const wchar_t* header;
        const wchar_t* key;
        const char* value;
    } cases[] = {
        {1252, "[Caf\xE9]\r\n  \xE9t\xE9 = 1\r\n", L"[CAF\u00C9]", L"\u00C9T\u00C9", "1"},
        {1252, "[Caf\xE9]\r\nk=1\r\n", L"[CAFE]", L"k", "<none>"},
        {932, "[\x83\x41]\r\nk=1\r\n", L"[\u30A2]", L"K", "1"},
        {932, "[\x83\x41]\r\nk=1\r\n", L"[\u30C2]", L"k", "<none>"},  // 83 61 is not 83 41
        {932, "[\x83\x61]\r\nk=1\r\n", L"[\u30A2]", L"k", "<none>"},
        {932, "[S]\r\n\x83\x61=2\r\n", L"[s]", L"\u30C2", "2"},
    };
    for (const auto& c : cases) {
        YwScopedCodePage cp(c.codePage);
        IniFile f;
        ASSERT_TRUE(f.Write(c.file));
        YIniFile ini(f.name);
        YStr value;
        const bool found = ini.ReadValue(YTestStr(c.header), YTestStr(c.key), value);
        EXPECT_EQ(found ? std::string(value.CStr()) : "<none>", c.value) << c.file;
    }
}

// ---- One read for every object, while the file stays as it was ----

TEST(YIniFileRead, AnUnchangedFileIsReadOnceWhateverOpensIt)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[Default]\r\nNormalView_Mag=6\r\n[FileHist]\r\nFile_01=C:\\a.doz\r\n"));
    f.SetOldWriteTime();
    const uint32_t before = YIniFile::DiskReads();
    for (int i = 0; i < 7; ++i) {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[Default]", "NormalView_Mag"), "6");
        EXPECT_EQ(Read(ini, "[FileHist]", "File_01"), "C:\\a.doz");
        // An edit of one object is its own until saved.
        EXPECT_TRUE(ini.WriteValue("[Default]", "NormalView_Mag", YStr("8")));
        EXPECT_EQ(Read(ini, "[Default]", "NormalView_Mag"), "8");
        ini.Load();
    }
    EXPECT_EQ(YIniFile::DiskReads() - before, 1u);
}

// Each object sees the file as it is when it opens: another program's change shows at once,
// whether it put a new file in place or wrote the old one over, with the same size, within
// the same tick of the file system's clock, or after a time that looked old.
TEST(YIniFileRead, EveryChangeOnTheDiskIsSeenByTheNextObject)
{
    const std::string first = "[S]\r\nk=1\r\n", second = "[S]\r\nk=2\r\n";
    enum Change { kReplace, kInPlace, kInPlaceAfterOldTime, kLonger, kDelete, kOwnSaveThenInPlace };
    for (Change change : {kReplace, kInPlace, kInPlaceAfterOldTime, kLonger, kDelete, kOwnSaveThenInPlace}) {
        IniFile f;
        ASSERT_TRUE(f.Write(first));
        if (change == kInPlaceAfterOldTime)
            f.SetOldWriteTime();
        {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "k"), "1") << change;
            if (change == kOwnSaveThenInPlace) {
                ASSERT_TRUE(ini.WriteValue("[S]", "k", YStr("3")));
                ASSERT_TRUE(ini.Save());
            }
        }
        {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "k"), change == kOwnSaveThenInPlace ? "3" : "1") << change;
        }
        const char* expected = "2";
        switch (change) {
        case kReplace: ASSERT_TRUE(ReplaceFile(f.path, second)); break;
        case kLonger: ASSERT_TRUE(f.Write("[S]\r\nk=22\r\n")); expected = "22"; break;
        case kDelete: ASSERT_TRUE(DeleteFileW(f.path.c_str())); expected = "<none>"; break;
        case kOwnSaveThenInPlace: ASSERT_TRUE(f.Write("[S]\r\nk=4\r\n\r\n")); expected = "4"; break;
        default: ASSERT_TRUE(f.Write(second)); break;
        }
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[S]", "k"), expected) << change;
    }
}

// An edit is its object's own until saved: an object that edits and goes without saving
// leaves the file whole for every later object, whether its write time was old or new.
TEST(YIniFileRead, AnEditThatIsNotSavedLeavesTheFileWholeForTheNextObject)
{
    for (bool oldTime : {true, false}) {
        SCOPED_TRACE(oldTime ? "old" : "new");
        IniFile f;
        ASSERT_TRUE(f.Write("[S]\r\nk=1\r\nj=2\r\n"));
        if (oldTime)
            f.SetOldWriteTime();
        for (int i = 0; i < 3; ++i) {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "k"), "1");
            EXPECT_EQ(Read(ini, "[S]", "j"), "2");
            EXPECT_TRUE(ini.WriteValue("[S]", "k", YStr("9")));
            EXPECT_TRUE(ini.WriteValue("[S]", "n", YStr("3")));
            ini.Load();  // the edits go
        }
        EXPECT_EQ(f.Bytes(), "[S]\r\nk=1\r\nj=2\r\n");
    }
}

TEST(YIniFileRead, OneAccessorCallAfterAnotherReadsTheFileOnce)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[Default]\r\nNormalView_Mag=6\r\nCenterMark=1\r\n"));
    f.SetOldWriteTime();
    const uint32_t before = YIniFile::DiskReads();
    YStr value;
    for (const char* key : {"NormalView_Mag", "CenterMark", "Real_Beads", "NormalView_Mag"}) {
        YIniFile ini(f.name);
        ini.ReadValue("[Default]", key, value);
    }
    EXPECT_EQ(YIniFile::DiskReads() - before, 1u);
    // After a save the next object sees the new value, and nothing is written when nothing
    // changed.
    {
        YIniFile ini(f.name);
        ASSERT_TRUE(ini.WriteValue("[Default]", "CenterMark", YStr("0")));
    }
    const uint64_t index = FileIndex(f.path);
    {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[Default]", "CenterMark"), "0");
        EXPECT_TRUE(ini.WriteValue("[Default]", "CenterMark", YStr("0")));
    }
    EXPECT_EQ(FileIndex(f.path), index);
    EXPECT_EQ(f.Bytes(), "[Default]\r\nNormalView_Mag=6\r\nCenterMark=0\r\n\r\n");
}

// A file beyond any settings file's size is damage: refused before it is read, and never
// written over.
TEST(YIniFileRead, AFileOverTheLargestSizeCountsAsUnreadable)
{
    IniFile f;
    std::string bytes = "[S]\r\nk=1\r\n; ";
    bytes.resize(YIniFile::kMaxBytes + 1, 'x');
    ASSERT_TRUE(f.Write(bytes));
    const uint32_t before = YIniFile::DiskReads();
    {
        YIniFile ini(f.name);
        EXPECT_FALSE(ini.IsLoaded());
        EXPECT_TRUE(ini.IsUnreadable());
        EXPECT_EQ(Read(ini, "[S]", "k"), "<none>");
        EXPECT_FALSE(ini.WriteValue("[S]", "k", YStr("2")));
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(YIniFile::DiskReads(), before);
    EXPECT_TRUE(f.Bytes() == bytes);
    // At the largest size it is read.
    bytes.resize(YIniFile::kMaxBytes);
    ASSERT_TRUE(f.Write(bytes));
    YIniFile ini(f.name);
    EXPECT_EQ(Read(ini, "[S]", "k"), "1");
}

// A million headers of one name in a row are one section, read through to its last key;
// a new key goes under the first of them, and so does a key read from under a later one.
TEST(YIniFileWrite, AMillionRepeatedHeadersAreOneSection)
{
    IniFile f;
    std::string bytes;
    for (int i = 0; i < 1000000; ++i)
        bytes += "[Default]\r\n";
    bytes += "NormalView_Mag=6\r\n";
    ASSERT_TRUE(f.Write(bytes));
    {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[Default]", "NormalView_Mag"), "6");
        EXPECT_EQ(Read(ini, "[DEFAULT]", "CenterMark"), "<none>");
        EXPECT_TRUE(ini.WriteValue("[Default]", "CenterMark", YStr("1")));
        EXPECT_TRUE(ini.WriteValue("[Default]", "NormalView_Mag", YStr("6")));
        EXPECT_EQ(Read(ini, "[Default]", "CenterMark"), "1");
    }
    EXPECT_TRUE(f.Bytes() == "[Default]\r\nCenterMark=1\r\nNormalView_Mag=6\r\n" + bytes.substr(11));
}

// ---- Writing ----

TEST(YIniFileWrite, WhereNewAndRewrittenKeysGo)
{
    const struct {
        const char* file;
        const char* header;
        const char* key;
        const char* value;
        const char* text;
    } cases[] = {
        // Before the blank line that ends the section.
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "[A]", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2"},
        // After the last key line of the last section, on a line of its own.
        {"[A]\r\nx=1\r\n", "[A]", "y", "2", "[A]\nx=1\ny=2\n"},
        // A new section in an empty file.
        {"", "[Print]", "Size", "3", "[Print]\nSize=3\n"},
        // A new section after other text.
        {"[A]\r\nx=1", "[B]", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        // Right after the header when the section has no key line.
        {"[A]\r\n; note\r\n[B]\r\n", "[A]", "k", "v", "[A]\nk=v\n; note\n[B]"},
        // The first of two equal keys is rewritten, exactly as given.
        {"[A]\r\nDup=1\r\nDup=2\r\n", "[a]", " dup ", "9", "[A]\n dup =9\nDup=2"},
        // Rewriting the last line leaves the text ending in a separator.
        {"[A]\r\nx=1\r\n", "[A]", "X", "5", "[A]\nX=5\n"},
        // An indented header counts as the section.
        {" [Print]\r\nSize=1\r\n[B]", "[Print]", "Size", "2", " [Print]\nSize=2\n[B]"},
    };
    for (const auto& c : cases) {
        IniFile f;
        ASSERT_TRUE(f.Write(c.file));
        YIniFile ini(f.name);
        EXPECT_TRUE(ini.WriteValue(c.header, c.key, YStr(c.value))) << c.file;
        EXPECT_EQ(TextOf(ini), c.text) << c.file;
        EXPECT_TRUE(ini.IsDirty());
        YStr value;
        EXPECT_TRUE(ini.ReadValue(c.header, c.key, value)) << c.file;  // what was written reads back
        EXPECT_EQ(std::string(value.CStr()), c.value) << c.file;
    }
}

// The lines the program writes end in CR LF; the file's own lines go back with the line ends
// they came with (a last line without one gets CR LF), so that a save makes a file no larger
// than its edits do; a second round is byte for byte the same.
TEST(YIniFileWrite, ItsOwnLinesEndInCrLfTheFilesKeepTheirEndsAndASecondRoundIsTheSame)
{
    IniFile f;
    ASSERT_TRUE(f.Write("; settings\r[S]\nk=1\r\nx\nlast=1\r\n; end"));
    {
        YIniFile ini(f.name);
        ASSERT_TRUE(ini.WriteValue("[S]", "k", YStr("2")));
        ASSERT_TRUE(ini.WriteValue("[S]", "last", YStr("2")));
        ASSERT_TRUE(ini.WriteValue("[S]", "new", YStr("3")));
    }
    const std::string saved = "; settings\r[S]\nk=2\r\nx\nlast=2\r\nnew=3\r\n; end\r\n";
    EXPECT_EQ(f.Bytes(), saved);
    {
        YIniFile ini(f.name);
        EXPECT_EQ(TextOf(ini), "; settings\n[S]\nk=2\nx\nlast=2\nnew=3\n; end");
        EXPECT_TRUE(ini.Save());
    }
    EXPECT_EQ(f.Bytes(), saved);
}

TEST(YIniFileWrite, AnUnchangedFileIsNotRewritten)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[S]\r\nk=1\r\n"));
    f.SetOldWriteTime();
    const FILETIME before = f.WriteTime();
    {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[S]", "k"), "1");
        EXPECT_TRUE(ini.WriteValue("[S]", "k", YStr("1")));  // the value it has
        EXPECT_FALSE(ini.IsDirty());
    }
    EXPECT_TRUE(SameTime(f.WriteTime(), before));
    EXPECT_EQ(f.Bytes(), "[S]\r\nk=1\r\n");
}

TEST(YIniFileWrite, NoLineLimitAndNoNameLengthLimit)
{
    IniFile f;
    std::string content = "[S]\r\n";
    for (int i = 1; i < 1500; ++i)
        content += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(f.Write(content));
    const std::string longKey(300, 'K');
    const std::string longHeader = "[" + std::string(200, 'H') + "]";
    {
        YIniFile ini(f.name);
        EXPECT_EQ(ini.LineCount(), 1500);
        EXPECT_EQ(Read(ini, "[S]", "key1499"), "1499");
        EXPECT_TRUE(ini.WriteValue("[S]", "key700", YStr("seven")));
        EXPECT_TRUE(ini.WriteValue("[S]", longKey.c_str(), YStr("a")));
        EXPECT_TRUE(ini.WriteValue(longHeader.c_str(), longKey.c_str(), YStr("b")));
    }
    std::string expected = content;
    expected.replace(expected.find("key700=700"), 10, "key700=seven");
    expected.insert(expected.size(), longKey + "=a\r\n\r\n" + longHeader + "\r\n" + longKey + "=b\r\n\r\n");
    EXPECT_EQ(f.Bytes(), expected);
    {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[S]", longKey.c_str()), "a");
        EXPECT_EQ(Read(ini, longHeader.c_str(), longKey.c_str()), "b");
        // Written again: replaced in place, never a second copy of the section.
        EXPECT_TRUE(ini.WriteValue(longHeader.c_str(), longKey.c_str(), YStr("c")));
        EXPECT_TRUE(ini.WriteValue(longHeader.c_str(), "other", YStr("d")));
        EXPECT_TRUE(ini.WriteValue("[New]", "n", YStr("1")));
        EXPECT_TRUE(ini.WriteValue("[New]", "n", YStr("2")));
    }
    const std::string bytes = f.Bytes();
    EXPECT_EQ(bytes.find(longHeader), bytes.rfind(longHeader));
    EXPECT_EQ(bytes.find("[New]"), bytes.rfind("[New]"));
    EXPECT_NE(bytes.find(longKey + "=c\r\nother=d\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[New]\r\nn=2\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find(longKey + "=b"), std::string::npos);
}

TEST(YIniFileWrite, NothingCanBreakTheFilesStructure)
{
    IniFile f;
    const std::string original = "[S]\r\nk=1\r\n";
    ASSERT_TRUE(f.Write(original));
    const struct {
        const char* header;
        const char* key;
        const char* value;
    } refused[] = {
        {"[S]", "k", "a\r\nb"}, {"[S]", "k", "a\nb"}, {"[S]", "k", "a\rb"},
        {"[S]", "k=x", "v"},    {"[S]", "[k", "v"},   {"[S]", "  [k", "v"},
        {"[S]", "k\n", "v"},    {"S", "k", "v"},      {"[S\r\nx=1]", "k", "v"},
        {"[S]", "   ", "v"},    {"  ", "k", "v"},
    };
    YIniFile ini(f.name);
    for (const auto& c : refused)
        EXPECT_FALSE(ini.WriteValue(c.header, c.key, YStr(c.value))) << c.header << "|" << c.key << "|" << c.value;
    // A line end that arrives as a control character of the string is refused too.
    YStr crlf;
    YwStrFromWide(crlf, L"a\r\nb");
    EXPECT_FALSE(ini.WriteValue("[S]", "k", crlf));
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_EQ(TextOf(ini), "[S]\nk=1");
    // Blanks, "=" and "[" inside a value are fine.
    EXPECT_TRUE(ini.WriteValue("[S]", "k", YStr(" a=[b] ")));
    YStr value;
    EXPECT_TRUE(ini.ReadValue("[S]", "k", value));
    EXPECT_EQ(std::string(value.CStr()), "a=[b]");
}

TEST(YIniFileRead, AByteOrderMarkIsReadPastAndWrittenBack)
{
    IniFile f;
    ASSERT_TRUE(f.Write("\xEF\xBB\xBF[Default]\r\nNormalView_Mag=6\r\n[Print]\r\nMesh=1\r\n"));
    {
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[Default]", "NormalView_Mag"), "6");
        EXPECT_EQ(Read(ini, "[Print]", "Mesh"), "1");
        EXPECT_EQ(TextOf(ini), "[Default]\nNormalView_Mag=6\n[Print]\nMesh=1");
        EXPECT_TRUE(ini.WriteValue("[Default]", "CenterMark", YStr("1")));
    }
    // The first section is found again, not added a second time.
    EXPECT_EQ(f.Bytes(), "\xEF\xBB\xBF[Default]\r\nNormalView_Mag=6\r\nCenterMark=1\r\n[Print]\r\nMesh=1\r\n");
    // A mark alone is an empty file, and stays first; a mark elsewhere is text.
    ASSERT_TRUE(f.Write("\xEF\xBB\xBF"));
    {
        YIniFile ini(f.name);
        EXPECT_EQ(ini.LineCount(), 0);
        EXPECT_TRUE(ini.WriteValue("[S]", "k", YStr("1")));
    }
    EXPECT_EQ(f.Bytes(), "\xEF\xBB\xBF[S]\r\nk=1\r\n\r\n");
    ASSERT_TRUE(f.Write("[S]\r\n\xEF\xBB\xBF[T]\r\nk=1\r\n"));
    YIniFile ini(f.name);
    EXPECT_EQ(Read(ini, "[S]", "k"), "1");
    EXPECT_EQ(Read(ini, "[T]", "k"), "<none>");
}

// A damaged or hand-made file with millions of lines before its sections: read, edited and
// saved whole, line for line, with memory in proportion to the file (the lines held one by
// one took about 64 bytes each).
TEST(YIniFileWrite, MillionsOfLinesBeforeTheSectionsLoadEditAndSaveWhole)
{
    IniFile f;
    constexpr int kLines = 2000000;
    std::string bytes, saved;
    bytes.reserve(kLines * 2);
    saved.reserve(kLines * 3);
    // Every kind of line end, and a comment now and then: CR after LF, never before it.
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < kLines; ++i) {
        if (i % 1000 == 999) {
            bytes += "; note";
            saved += "; note";
        }
        bytes += ends[i % 3];
        saved += ends[i % 3];
    }
    bytes += "[WindowPos]\r\nMainWindow_x=10\r\n[Default]\r\nNormalView_Mag=6";
    saved += "[WindowPos]\r\nMainWindow_x=20\r\nMainWindow_w=700\r\n[Default]\r\nNormalView_Mag=8\r\n\r\n";
    ASSERT_TRUE(f.Write(bytes));
    {
        const double before = HeldBytes();
        YIniFile ini(f.name);
        const double held = HeldBytes() - before;
        ASSERT_TRUE(ini.IsLoaded());
        EXPECT_LT(held, 4.0 * static_cast<double>(bytes.size()) + 16.0 * 1024 * 1024);
        EXPECT_EQ(ini.LineCount(), kLines + 4);
        EXPECT_EQ(Read(ini, "[WindowPos]", "MainWindow_x"), "10");
        EXPECT_EQ(Read(ini, "[Default]", "NormalView_Mag"), "6");
        EXPECT_EQ(Read(ini, "[Default]", "Missing"), "<none>");
        EXPECT_TRUE(ini.WriteValue("[WindowPos]", "MainWindow_x", YStr("20")));
        EXPECT_TRUE(ini.WriteValue("[WindowPos]", "MainWindow_w", YStr("700")));
        EXPECT_TRUE(ini.WriteValue("[Default]", "NormalView_Mag", YStr("8")));
        EXPECT_EQ(ini.LineCount(), kLines + 6);
        EXPECT_TRUE(ini.Save());
    }
    EXPECT_TRUE(f.Bytes() == saved);
    // Loaded again, the same lines.
    YIniFile ini(f.name);
    EXPECT_EQ(ini.LineCount(), kLines + 6);
    EXPECT_EQ(Read(ini, "[WindowPos]", "MainWindow_w"), "700");
    EXPECT_TRUE(ini.Save());
    EXPECT_TRUE(f.Bytes() == saved);
}

// ---- Code pages ----

TEST(YIniFileCodePage, AccentedPathsRoundTripInCodePage1252)
{
    YwScopedCodePage cp(1252);
    IniFile f;
    const std::wstring path = L"C:\\Dokumente\\Caf\u00E9 \u00C4rger\\\u00DFtich.doz";
    bool written = false;
    EXPECT_EQ(WriteAndReadBack(f, path, &written), path);
    EXPECT_TRUE(written);
    EXPECT_EQ(f.Bytes(), "[FileHist]\r\nFile_01=" + CodePageBytes(path, 1252) + "\r\n\r\n");
}

TEST(YIniFileCodePage, JapanesePathsRoundTripInCodePage932WithoutSwitchBytes)
{
    YwScopedCodePage cp(932);
    IniFile f;
    // Kanji (two of them end in the byte of "\"), kana and half-width katakana.
    const std::wstring path = L"C:\\\u56F3\u6848\\\u8868\u30BD\\\uFF76\uFF80\uFF76\uFF85 \u3042.doz";
    bool written = false;
    EXPECT_EQ(WriteAndReadBack(f, path, &written), path);
    EXPECT_TRUE(written);
    const std::string bytes = f.Bytes();
    EXPECT_EQ(bytes, "[FileHist]\r\nFile_01=" + CodePageBytes(path, 932) + "\r\n\r\n");
    EXPECT_EQ(bytes.find('\x1B'), std::string::npos);

    // Lines that were not edited go back as they were, whatever their bytes.
    const std::string odd = "; \x82\xA0\x95\x5C \x81\r\n";
    ASSERT_TRUE(f.Write(odd + bytes));
    {
        YIniFile ini(f.name);
        EXPECT_TRUE(ini.WriteValue("[FileHist]", "File_02", YStr("x")));
    }
    EXPECT_EQ(f.Bytes().substr(0, odd.size()), odd);
}

// Characters the code page has beyond the Latin-1 and kana ranges: they are written as the
// code page's bytes, and those bytes, written by any other program, read back as them.
TEST(YIniFileCodePage, EveryCharacterOfTheCodePageIsKept)
{
    const struct {
        UINT codePage;
        const wchar_t* path;
    } cases[] = {
        // 0x80-0x9F of 1252: quotes, dashes, the euro sign.
        {1252, L"C:\\Charts\\Zo\u00EB\u2019s \u201CBest\u201D \u2013 2\u20AC \u2014 \u2026 \u0160\u0153\u2122.doz"},
        {932, L"C:\\\u00D7\u00B1\u00F7\u00A7\u03B1\u0416\u2018\u201C\u2026\u2190\u221A\u25A0\u2211\u2460\uFFE5.doz"},
    };
    for (const auto& c : cases) {
        YwScopedCodePage cp(c.codePage);
        IniFile f;
        bool written = false;
        EXPECT_EQ(WriteAndReadBack(f, c.path, &written), c.path) << c.codePage;
        EXPECT_TRUE(written) << c.codePage;
        const std::string bytes = CodePageBytes(c.path, c.codePage);
        EXPECT_EQ(f.Bytes(), "[FileHist]\r\nFile_01=" + bytes + "\r\n\r\n") << c.codePage;

        ASSERT_TRUE(f.Write("[FileHist]\r\nFile_02=" + bytes + "\r\n"));
        YIniFile ini(f.name);
        YStr read;
        EXPECT_TRUE(ini.ReadValue("[FileHist]", "File_02", read));
        EXPECT_EQ(YTestWide(read), c.path) << c.codePage;
    }
}

// An editor's UTF-8 file (it begins with the byte-order mark) is read and written as UTF-8,
// whatever the code page: names and values beyond ASCII read as themselves, and what is
// written is UTF-8, characters outside the code page included.
TEST(YIniFileCodePage, AFileWithAByteOrderMarkIsUtf8BothWays)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string original = mark + "[Default]\r\nName=Ren\xC3\xA9" "e\r\n[Caf\xC3\xA9]\r\nk=1\r\n";
    for (UINT codePage : {1252u, 932u}) {
        YwScopedCodePage cp(codePage);
        IniFile f;
        ASSERT_TRUE(f.Write(original));
        {
            YIniFile ini(f.name);
            EXPECT_TRUE(ini.IsUtf8());
            YStr value;
            EXPECT_TRUE(ini.ReadValue("[Default]", "Name", value));
            EXPECT_EQ(YTestWide(value), L"Ren\u00E9e") << codePage;
            EXPECT_TRUE(ini.ReadValue(YTestStr(L"[cAF\u00E9]"), YStr("K"), value)) << codePage;
            EXPECT_TRUE(ini.CanHold(YTestStr(L"C:\\\u56F3\u0142.doz")));
            EXPECT_TRUE(ini.WriteValue("[Default]", "Name2", YTestStr(L"Fran\u00E7ois")));
            EXPECT_TRUE(ini.WriteValue("[FileHist]", "File_01", YTestStr(L"C:\\\u56F3\u0142.doz")));
            EXPECT_FALSE(ini.CanHold(YTestStr(L"a\r\nb")));
        }
        EXPECT_EQ(f.Bytes(), mark + "[Default]\r\nName=Ren\xC3\xA9" "e\r\nName2=Fran\xC3\xA7ois\r\n[Caf\xC3\xA9]\r\nk=1\r\n"
                                    "[FileHist]\r\nFile_01=C:\\\xE5\x9B\xB3\xC5\x82.doz\r\n\r\n")
            << codePage;
        YIniFile ini(f.name);
        YStr value;
        EXPECT_TRUE(ini.ReadValue("[Default]", "Name2", value));
        EXPECT_EQ(YTestWide(value), L"Fran\u00E7ois") << codePage;
    }
    // Without the mark the same bytes are the code page's.
    YwScopedCodePage cp(1252);
    IniFile f;
    ASSERT_TRUE(f.Write(original.substr(3)));
    YIniFile ini(f.name);
    EXPECT_FALSE(ini.IsUtf8());
    EXPECT_FALSE(ini.CanHold(YTestStr(L"\u56F3")));
    YStr value;
    EXPECT_TRUE(ini.ReadValue("[Default]", "Name", value));
    EXPECT_EQ(YTestWide(value), L"Ren\u00C3\u00A9e");
}

TEST(YIniFileCodePage, CharactersOutsideTheCodePageAreRefused)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[FileHist]\r\nFile_01=old\r\n"));
    {
        YwScopedCodePage cp(1252);
        bool written = true;
        EXPECT_EQ(WriteAndReadBack(f, L"C:\\\u56F3\u6848.doz", &written), L"old");
        EXPECT_FALSE(written);
    }
    {
        YwScopedCodePage cp(932);
        bool written = true;
        EXPECT_EQ(WriteAndReadBack(f, L"C:\\\u0142\u00E9.doz", &written), L"old");
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(f.Bytes(), "[FileHist]\r\nFile_01=old\r\n");
}

// ---- Saving ----

TEST(YIniFileSave, ReplacesTheFileAndLeavesNothingBehind)
{
    IniFile f;
    ASSERT_TRUE(f.Write("[S]\r\nk=1\r\n"));
    const uint64_t before = FileIndex(f.path);
    {
        YIniFile ini(f.name);
        ASSERT_TRUE(ini.WriteValue("[S]", "k", YStr("2")));
        EXPECT_TRUE(ini.Save());
        EXPECT_FALSE(ini.IsDirty());
    }
    EXPECT_EQ(f.Bytes(), "[S]\r\nk=2\r\n\r\n");
    EXPECT_NE(FileIndex(f.path), before);  // a new file took the old one's place
    EXPECT_EQ(f.Entries(), std::vector<std::wstring>{L"test.ini"});
}

TEST(YIniFileSave, AFailedReplaceLeavesTheOldFileWhole)
{
    IniFile f;
    const std::string original = "[S]\r\nk=1\r\n";
    ASSERT_TRUE(f.Write(original));
    YIniFile ini(f.name);
    ASSERT_TRUE(ini.WriteValue("[S]", "k", YStr("2")));
    // Another program holds the file open and lets nobody replace it.
    HANDLE holder = CreateFileW(f.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ini.Save());
    CloseHandle(holder);
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(f.Bytes(), original);
    EXPECT_EQ(f.Entries(), std::vector<std::wstring>{L"test.ini"});
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(f.Bytes(), "[S]\r\nk=2\r\n\r\n");
}

TEST(YIniFileSave, AFileThatCouldNotBeReadIsNeverWrittenOver)
{
    IniFile f;
    const std::string original = "[FileHist]\r\nFile_01=C:\\a.doz\r\nFile_02=C:\\b.doz\r\n";
    ASSERT_TRUE(f.Write(original));
    HANDLE holder = CreateFileW(f.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    {
        YIniFile ini(f.name);
        EXPECT_FALSE(ini.IsLoaded());
        EXPECT_TRUE(ini.IsUnreadable());
        EXPECT_FALSE(ini.WriteValue("[FileHist]", "File_01", YStr("C:\\new.doz")));
        EXPECT_FALSE(ini.Save());
    }
    CloseHandle(holder);
    EXPECT_EQ(f.Bytes(), original);
}

// A save never writes what the reader would refuse: lines the program did not write keep
// their own line ends, so a file within the largest size stays within it after an edit
// that fits, and a save that would pass that size is refused, the file left as it was.
TEST(YIniFileSave, NothingIsWrittenThatTheReaderWouldRefuse)
{
    const std::string settings = "[Default]\r\nNormalView_Mag=6\r\n[FileHist]\r\nFile_01=C:\\a.doz\r\n";
    const std::string added = "File_02=C:\\b.doz\r\n";
    const struct {
        const char* name;
        char fill;    // the file is filled with empty lines ending in it
        size_t room;  // bytes left below the largest size
        bool saved;
    } cases[] = {
        {"line feeds", '\n', 64, true},
        {"carriage returns", '\r', 64, true},
        {"full", '\n', 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile f;
        std::string bytes = settings;
        bytes.resize(YIniFile::kMaxBytes - c.room, c.fill);
        ASSERT_TRUE(f.Write(bytes));
        {
            YIniFile ini(f.name);
            ASSERT_TRUE(ini.IsLoaded());
            EXPECT_TRUE(ini.WriteValue("[Default]", "NormalView_Mag", YStr("8")));
            EXPECT_TRUE(ini.WriteValue("[FileHist]", "File_02", YStr("C:\\b.doz")));
            EXPECT_EQ(ini.Save(), c.saved);
        }
        std::string expected = bytes;
        if (c.saved) {
            expected.replace(expected.find("Mag=6"), 5, "Mag=8");
            expected.insert(settings.size(), added);
        }
        const std::string after = f.Bytes();
        EXPECT_LE(after.size(), YIniFile::kMaxBytes);
        EXPECT_TRUE(after == expected) << after.size() << " bytes";
        EXPECT_EQ(f.Entries(), std::vector<std::wstring>{L"test.ini"});
    }
}

// What the disk did not take (a read-only file, one another program holds, a save the reader
// would refuse) leaves the file as it was, read-only mark and all, and stays for the session:
// every later object of the process reads it, and once the file takes writes again, the next
// object writes all of it, over whatever another program put there meanwhile.
TEST(YIniFileSave, WhatTheDiskDidNotTakeStaysForTheSession)
{
    enum Cause { kReadOnly, kHeld, kTooLarge };
    for (Cause cause : {kReadOnly, kHeld, kTooLarge}) {
        SCOPED_TRACE(cause);
        IniFile f;
        std::string original = "[S]\r\nk=1\r\n";
        if (cause == kTooLarge)
            original.resize(YIniFile::kMaxBytes, '\n');
        ASSERT_TRUE(f.Write(original));
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (cause == kHeld) {
            holder = CreateFileW(f.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        if (cause == kReadOnly) {
            ASSERT_TRUE(SetFileAttributesW(f.path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        {
            YIniFile ini(f.name);
            EXPECT_TRUE(ini.WriteValue("[S]", "k", YStr("22")));
            EXPECT_FALSE(ini.Save());
        }
        {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "k"), "22");
            EXPECT_TRUE(ini.WriteValue("[S]", "j", YStr("3")));
            EXPECT_FALSE(ini.Save());
        }
        EXPECT_TRUE(f.Bytes() == original);
        EXPECT_EQ(f.Entries(), std::vector<std::wstring>{L"test.ini"});
        if (cause == kReadOnly) {
            EXPECT_EQ(GetFileAttributesW(f.path.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
        }
        {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "k"), "22");
            EXPECT_EQ(Read(ini, "[S]", "j"), "3");
        }
        // Another program puts a file of its own in place, one that takes writes.
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        SetFileAttributesW(f.path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(ReplaceFile(f.path, "[S]\r\nk=1\r\no=5\r\n"));
        {
            YIniFile ini(f.name);
            EXPECT_EQ(Read(ini, "[S]", "o"), "5");
            EXPECT_EQ(Read(ini, "[S]", "k"), "22");
            EXPECT_EQ(Read(ini, "[S]", "j"), "3");
        }
        EXPECT_EQ(f.Bytes(), "[S]\r\nk=22\r\no=5\r\nj=3\r\n\r\n");
        // Written, it is the file's own again: the next change on the disk is seen as it is.
        ASSERT_TRUE(ReplaceFile(f.path, "[S]\r\nk=7\r\n"));
        YIniFile ini(f.name);
        EXPECT_EQ(Read(ini, "[S]", "k"), "7");
        EXPECT_EQ(Read(ini, "[S]", "j"), "<none>");
    }
}

// ---- Application paths and the user ini ----

TEST(YAppPaths, NothingBeforeThePathsAreBuilt)
{
    YwFreeAppPaths();
    EXPECT_EQ(YwGetAppPaths(), nullptr);
    for (const YFormatter& fmt : {YwFmtUserIniPath(), YwFmtUserLogPath(), YwFmtExeIniPath(), YwFmtUserDataFolder(),
                                  YwFmtDocumentsFolder()}) {
        YStr out("x");
        YwApplyFormatter(out, fmt, false);
        EXPECT_EQ(out.CharCount(), 0);
    }
    YIniFile user(YIniFile::kUserIni);
    EXPECT_EQ(user.FileName().CharCount(), 0);
    YStr value;
    EXPECT_TRUE(YwIniRead("[Default]", "Zoom", value, "7"));
    EXPECT_EQ(std::string(value.CStr()), "7");
    EXPECT_FALSE(YwIniWrite("[Default]", "Zoom", YStr("1")));  // nowhere to save it
}

TEST(YAppPaths, FivePathsUnderTheApplicationDataFolderAndTheUserIni)
{
    wchar_t appData[MAX_PATH + 1] = {}, documents[MAX_PATH + 1] = {}, module[MAX_PATH + 1] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE));
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring program = module;
    std::wstring base = program.substr(program.rfind(L'\\') + 1);
    base = base.substr(0, base.rfind(L'.'));
    CharLowerW(&base[0]);
    std::wstring exeIni = program.substr(0, program.rfind(L'.')) + L".ini";
    CharLowerW(&exeIni[0]);

    const std::wstring maker = std::wstring(appData) + L"\\Orvendel";
    const std::wstring folder = maker + L"\\Tavlin Viewer\\";
    const bool makerExisted = YTestExists(maker);
    const bool folderExisted = YTestExists(folder);
    const bool iniExisted = YTestExists(folder + base + L".ini");

    ASSERT_TRUE(YwInitAppPaths(YStr()));
    EXPECT_EQ(YTestWide(YwGetAppPaths()->userFolder), std::wstring(appData) + L"\\");

    ASSERT_TRUE(YwInitAppPaths(YTestStr(L"Orvendel\\Tavlin Viewer")));
    const YAppPaths* paths = YwGetAppPaths();
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(YTestWide(paths->userFolder), folder);
    EXPECT_TRUE(YTestExists(folder));
    EXPECT_EQ(YTestWide(paths->userIni), folder + base + L".ini");
    EXPECT_EQ(YTestWide(paths->userLog), folder + base + L".log");
    EXPECT_EQ(YTestWide(paths->exeIni), exeIni);
    EXPECT_EQ(YTestWide(paths->documents), std::wstring(documents) + L"\\");

    const struct {
        YFormatter f;
        const YStr* path;
    } formatters[] = {
        {YwFmtUserIniPath(), &paths->userIni},    {YwFmtUserLogPath(), &paths->userLog},
        {YwFmtExeIniPath(), &paths->exeIni},      {YwFmtUserDataFolder(), &paths->userFolder},
        {YwFmtDocumentsFolder(), &paths->documents},
    };
    for (const auto& c : formatters) {
        YStr out;
        YwApplyFormatter(out, c.f, false);
        EXPECT_EQ(YTestWide(out), YTestWide(*c.path));
    }
    YIniFile exe(YIniFile::kExeIni);
    EXPECT_EQ(YTestWide(exe.FileName()), exeIni);

    // The one-call accessors on the user ini.
    const std::string section = "[YwTest" + std::to_string(GetCurrentProcessId()) + "]";
    YStr value;
    EXPECT_TRUE(YwIniRead(section.c_str(), "Zoom", value, "7"));
    EXPECT_EQ(std::string(value.CStr()), "7");
    EXPECT_TRUE(YwIniWrite(section.c_str(), "Zoom", YStr("3")));
    EXPECT_TRUE(YwIniRead(section.c_str(), "Zoom", value, "7"));
    EXPECT_EQ(std::string(value.CStr()), "3");

    // Leave the per-user folder as it was found.
    if (!iniExisted)
        DeleteFileW((folder + base + L".ini").c_str());
    if (!folderExisted)
        RemoveDirectoryW(folder.c_str());
    if (!makerExisted)
        RemoveDirectoryW(maker.c_str());
    YwFreeAppPaths();
}

// Without a per-user folder the settings live beside the program, never under a path that
// cannot hold them.
namespace {

bool CannotCreate(const wchar_t*) { return false; }

}  // namespace

TEST(YAppPaths, TheProgramsFolderWhenThePerUserFolderCannotBeHad)
{
    wchar_t appData[MAX_PATH + 1] = {}, module[MAX_PATH + 1] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring program = module;
    const std::wstring programFolder = program.substr(0, program.rfind(L'\\') + 1);
    std::wstring base = program.substr(programFolder.size());
    base = base.substr(0, base.rfind(L'.'));
    CharLowerW(&base[0]);
    const std::wstring name = L"ywtest-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring inTheWay = std::wstring(appData) + L"\\" + name;

    // A folder that cannot be created.
    {
        const YwCreateDirectoryFn previous = YwSetCreateDirectoryFn(CannotCreate);
        const bool built = YwInitAppPaths(YTestStr(name + L"\\Sub"));
        YwSetCreateDirectoryFn(previous);
        ASSERT_TRUE(built);
        EXPECT_FALSE(YTestExists(inTheWay));
        EXPECT_EQ(YTestWide(YwGetAppPaths()->userFolder), programFolder);
        EXPECT_EQ(YTestWide(YwGetAppPaths()->userIni), programFolder + base + L".ini");
    }
    // A file that stands where the folder should be.
    ASSERT_TRUE(YTestWriteFile(inTheWay, "x"));
    ASSERT_TRUE(YwInitAppPaths(YTestStr(name)));
    EXPECT_EQ(YTestWide(YwGetAppPaths()->userFolder), programFolder);
    EXPECT_EQ(YTestWide(YwGetAppPaths()->userLog), programFolder + base + L".log");
    EXPECT_EQ(YTestReadFile(inTheWay), "x");
    DeleteFileW(inTheWay.c_str());
    YwFreeAppPaths();
}
