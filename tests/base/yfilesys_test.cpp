/*
 * Exercises path formatting, path clean-up, file and folder operations, temporary file naming,
 * directory search and string descrambling with GoogleTest. Paths are written as wide strings,
 * turned into YStr by YTestStr for the call and back by YTestWide for the comparison. Much of this
 * runs on real files in a temporary folder; where a test needs a state that is hard to bring about
 * on disk, it hooks static functions in place of the attribute query or folder creation. The
 * hooks, the TMP variable, the current folder and the temp file counter outlive a single call, so
 * the hooks, TMP and the current folder are put back, and tests that look at the counter set it
 * first.
 */
#include "base/yfilesys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/yfile.h"
#include "base/ysystem.h"
#include "ytempdir_testing.h"

namespace {

// The false makes the formatter replace what out holds; true would append to it.
std::wstring Applied(const YFormatter& f)
{
    YStr out;
    YwApplyFormatter(out, f, false);
    return YTestWide(out);
}

// The formatter takes the address of the path, so str is a named local that is still alive while
// Applied runs.
std::wstring PathPart(const std::wstring& path, uint32_t mask)
{
    const YStr str = YTestStr(path);
    return Applied(YwFmtPathPart(&str, mask));
}

// The first call only measures and the second one fills. Because the length is passed explicitly,
// n counts no terminator and the result has no stray zero at its end. Empty text or a failed
// conversion gives an empty string.
std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// GetModuleFileNameW returns the number of characters copied, so the string is built from that
// count and not by looking for a terminator. A failure returns 0 and gives an empty string.
std::wstring ModuleFileName()
{
    wchar_t buffer[4096];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    return std::wstring(buffer, n);
}

// Points TMP (and so GetTempPathW) at a folder for the life of the object.
class ScopedTempVariable {
public:
    // The old value must be read before the new one is set. A result of 0 means that TMP was unset
    // or empty, and both are later restored as unset. The folder is passed without a trailing
    // backslash, since one is added here.
    explicit ScopedTempVariable(const std::wstring& folder)
    {
        wchar_t old[MAX_PATH + 1] = {};
        had_ = GetEnvironmentVariableW(L"TMP", old, MAX_PATH + 1) > 0;
        old_ = old;
        SetEnvironmentVariableW(L"TMP", (folder + L"\\").c_str());
    }
    // A null value removes the variable from the environment, which differs from setting it to an
    // empty one.
    ~ScopedTempVariable() { SetEnvironmentVariableW(L"TMP", had_ ? old_.c_str() : nullptr); }

private:
    bool had_ = false;
    std::wstring old_;
};

// Stands in for the file system under folder creation: every path is missing unless listed
// as existing, and every creation is recorded.
struct FakeFileSystem {
    // Paths in the order in which creation was asked for, failed attempts included. The lists are
    // static because the hooks are static functions without an object, so two of these fakes
    // cannot be used independently at the same time.
    static std::vector<std::wstring> created;
    static std::vector<std::wstring> existing;   // folders that exist
    static std::vector<std::wstring> appearing;  // folders another process makes as we try
    // The answer Create gives for every path. It does not affect the appearing list, so a creation
    // can fail while the folder still turns up.
    static bool createSucceeds;

    // The comparison is exact: case and a trailing backslash both matter, so "C:\a\" is not found
    // when "C:\a\" without its last backslash is what is listed.
    static uint32_t Attributes(const wchar_t* path)
    {
        for (const auto& e : existing)
            if (e == path)
                return FILE_ATTRIBUTE_DIRECTORY;
        return INVALID_FILE_ATTRIBUTES;
    }
    // The path is recorded before the outcome is known. A successful creation does not add the
    // path to existing; only paths listed in appearing get there. The caller therefore has to go
    // by the return value, and the next test case again finds everything missing.
    static bool Create(const wchar_t* path)
    {
        created.push_back(path);
        for (const auto& a : appearing)
            if (a == path)
                existing.push_back(path);
        return createSucceeds;
    }

    // The static lists keep their content from an earlier test, so they are reset before the hooks
    // go in. Each setter returns the function it replaces, which the destructor needs.
    FakeFileSystem()
    {
        created.clear();
        existing.clear();
        appearing.clear();
        createSucceeds = true;
        previousAttributes_ = YwSetFileAttributesFn(Attributes);
        previousCreate_ = YwSetCreateDirectoryFn(Create);
    }
    ~FakeFileSystem()
    {
        YwSetFileAttributesFn(previousAttributes_);
        YwSetCreateDirectoryFn(previousCreate_);
    }

private:
    YwFileAttributesFn previousAttributes_;
    YwCreateDirectoryFn previousCreate_;
};

std::vector<std::wstring> FakeFileSystem::created;
std::vector<std::wstring> FakeFileSystem::existing;
std::vector<std::wstring> FakeFileSystem::appearing;
bool FakeFileSystem::createSucceeds = true;

// Only upper-case digits pass, matching the %X that HexName uses. Empty text is refused, so a name
// without any digits fails the check.
bool IsHexDigits(const std::wstring& s)
{
    if (s.empty())
        return false;
    for (wchar_t c : s)
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
    return true;
}

// Writes no leading zeros: 0 gives "0", 10 gives "A" and 999 gives "3E7". Eight digits and the
// terminator are the most a 32-bit value needs, so 16 characters are enough.
std::wstring HexName(uint32_t v)
{
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%X", static_cast<unsigned>(v));
    return buffer;
}

// The size check has to come first: the subtraction is unsigned and would wrap round for a tail
// longer than the text.
bool EndsWith(const std::wstring& s, const std::wstring& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---- Formatters ----

TEST(YwFmtPathPart, PicksThePartsOfAPath)
{
    // The mask is a sum of bits: 1 for the drive, 2 for the folder with its closing backslash, 4
    // for the name and 8 for the extension with its dot. So 5 is 1 + 4 and gives "C:name.tar",
    // leaving the folder out. The extension starts at the last dot of the file name. A network
    // path has no drive; its server and share belong to the folder part.
    const struct {
        const wchar_t* path;
        uint32_t mask;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\dir\\sub\\name.tar.gz", 4, L"name.tar"},
        {L"C:\\dir\\sub\\name.tar.gz", 8, L".gz"},
        {L"C:\\dir\\sub\\name.tar.gz", 3, L"C:\\dir\\sub\\"},
        {L"C:\\dir\\sub\\name.tar.gz", 1, L"C:"},
        {L"C:\\dir\\sub\\name.tar.gz", 2, L"\\dir\\sub\\"},
        {L"C:\\dir\\sub\\name.tar.gz", 12, L"name.tar.gz"},
        {L"C:\\dir\\sub\\name.tar.gz", 7, L"C:\\dir\\sub\\name.tar"},
        {L"C:\\dir\\sub\\name.tar.gz", 15, L"C:\\dir\\sub\\name.tar.gz"},
        {L"C:\\dir\\sub\\name.tar.gz", 5, L"C:name.tar"},
        {L"C:\\dir\\sub\\name.tar.gz", 0, L""},
        {L"C:\\dir.d\\file", 8, L""},  // a dot in a folder is no extension
        {L"C:\\dir.d\\file", 4, L"file"},
        {L"name", 4, L"name"},
        {L"name", 3, L""},
        {L"C:name.txt", 4, L"name"},
        {L"\\\\server\\share\\a.txt", 1, L""},
        {L"\\\\server\\share\\a.txt", 2, L"\\\\server\\share\\"},
        {L"\\\\server\\share\\a.txt", 12, L"a.txt"},
        {L"", 4, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathPart(c.path, c.mask), c.expected) << c.path << " mask " << c.mask;
}

TEST(YwFmtPathPart, AppendsReplacesAndMayTargetItsOwnPath)
{
    YStr path = YTestStr(L"C:\\dir\\name.txt");
    YStr out("x");
    YwApplyFormatter(out, YwFmtPathPart(&path, 8), true);
    EXPECT_EQ(YTestWide(out), L"x.txt");
    // A null path inserts nothing, but replacing still takes place, so the earlier "x.txt" is
    // gone.
    YwApplyFormatter(out, YwFmtPathPart(nullptr, 8), false);
    EXPECT_EQ(out.CharCount(), 0);

    // Source and target are the same string here. Clearing the target before the part has been
    // taken out of it would leave nothing instead of "name".
    YwApplyFormatter(path, YwFmtPathPart(&path, 4), false);
    EXPECT_EQ(YTestWide(path), L"name");
}

TEST(YwFmtPathPart, DoubleByteCharactersEndingInABackslashByteStayWhole)
{
    // Both characters end in the byte of "\" in code page 932.
    YwScopedCodePage cp932(932);
    // A search for the last backslash byte by byte would stop inside the second character and
    // leave an empty name for mask 4. The search has to step over whole characters.
    const std::wstring path = L"C:\\\u8868\\\u30BD.txt";
    EXPECT_EQ(PathPart(path, 3), L"C:\\\u8868\\");
    EXPECT_EQ(PathPart(path, 4), L"\u30BD");
    EXPECT_EQ(PathPart(path, 8), L".txt");
}

TEST(YwFmtModulePath, InsertsThePartsOfTheProgramsPath)
{
    const std::wstring module = ModuleFileName();
    const size_t slash = module.rfind(L'\\');
    const size_t dot = module.rfind(L'.');
    ASSERT_NE(slash, std::wstring::npos);
    // Makes sure that the last dot belongs to the file name and not to a folder; otherwise the
    // substr calls below would cut the path at the wrong place.
    ASSERT_GT(dot, slash);
    EXPECT_EQ(Applied(YwFmtModulePath()), module);
    EXPECT_EQ(Applied(YwFmtModuleFolder()), module.substr(0, slash + 1));
    EXPECT_EQ(Applied(YwFmtModuleFileName()), module.substr(slash + 1));
    EXPECT_EQ(Applied(YwFmtModulePathNoExt()), module.substr(0, dot));
}

TEST(YwFmtTempFolder, InsertsTheTempFolderWithABackslash)
{
    YTestTempDir dir;
    // Declared after dir so that it is destroyed first: TMP has its old value again before the
    // destructor of the folder runs.
    ScopedTempVariable tmp(dir.Path());
    EXPECT_EQ(Applied(YwFmtTempFolder()), dir.Path() + L"\\");
}

// ---- Path normalisers ----

TEST(YwPathNormalisers, BackslashesAndSlashes)
{
    // Each column after the input is the result of one normaliser on its own. Adding a backslash
    // leaves empty text empty and does not double one that is there; stripping removes all leading
    // backslashes, so three in front of "a\b" go at once. Adding does not turn the slashes inside
    // the text.
    const struct {
        const wchar_t* in;
        const wchar_t* added;
        const wchar_t* stripped;
        const wchar_t* slashes;
    } cases[] = {
        {L"", L"", L"", L""},
        {L"a", L"a\\", L"a", L"a"},
        {L"a\\", L"a\\", L"a\\", L"a\\"},
        {L"\\\\\\a\\b", L"\\\\\\a\\b\\", L"a\\b", L"\\\\\\a\\b"},
        {L"a/b/c", L"a/b/c\\", L"a/b/c", L"a\\b\\c"},
    };
    for (const auto& c : cases) {
        YStr s = YTestStr(c.in);
        YwPathAddBackslash(s);
        EXPECT_EQ(YTestWide(s), c.added) << c.in;
        // The normalisers change the string in place, so each one gets a fresh copy of the input.
        s = YTestStr(c.in);
        YwPathStripLeadingBackslashes(s);
        EXPECT_EQ(YTestWide(s), c.stripped) << c.in;
        s = YTestStr(c.in);
        YwPathSlashesToBackslashes(s);
        EXPECT_EQ(YTestWide(s), c.slashes) << c.in;
    }
}

TEST(YPathStr, SetTrimsTurnsSlashesAndJoinsWithOneBackslash)
{
    YPathStr file;
    file.Set(YTestStr(L"  C:/dir/sub  "), false);
    EXPECT_EQ(YTestWide(file.Text()), L"C:\\dir\\sub");
    // The spaces and both leading backslashes are dropped before joining, then one backslash goes
    // in between: "C:\dir\sub" and "name.txt" give "C:\dir\sub\name.txt".
    file.Set(YTestStr(L" \\\\name.txt "), true);
    EXPECT_EQ(YTestWide(file.Text()), L"C:\\dir\\sub\\name.txt");

    // A path of this kind keeps a backslash at its end, so the result is "C:\dir\sub\" although
    // the part added was only "/sub".
    YPathStr folder(YPathStr::kFolder);
    folder.Assign(YTestStr(L"C:\\dir\\"));
    folder.Set(YTestStr(L"/sub"), true);
    EXPECT_EQ(YTestWide(folder.Text()), L"C:\\dir\\sub\\");

    YPathStr empty;
    // With nothing to join to, the part keeps its leading backslash: "\x" stays rooted and does
    // not become the relative "x".
    empty.Set(YTestStr(L"\\x"), true);
    EXPECT_EQ(YTestWide(empty.Text()), L"\\x");
}

// ---- File operations ----

TEST(YwCopyFile, CopiesButNeverOverwritesAndDeleteRemoves)
{
    YTestTempDir dir;
    const std::wstring a = dir / L"a.txt", b = dir / L"b.txt";
    ASSERT_TRUE(YTestWriteFile(a, "first"));
    EXPECT_TRUE(YwCopyFile(YTestStr(a), YTestStr(b)));
    EXPECT_EQ(YTestReadFile(b), "first");
    // The source now differs from the copy, so an overwrite would show in the content of b even if
    // the call reported failure.
    ASSERT_TRUE(YTestWriteFile(a, "second"));
    EXPECT_FALSE(YwCopyFile(YTestStr(a), YTestStr(b)));
    EXPECT_EQ(YTestReadFile(b), "first");
    EXPECT_TRUE(YwDeleteFile(YTestStr(b)));
    EXPECT_FALSE(YTestExists(b));
    EXPECT_FALSE(YwDeleteFile(YTestStr(b)));
}

TEST(YwCreateFolderPath, CreatesEveryMissingParentAndAcceptsWhatExists)
{
    YTestTempDir dir;
    EXPECT_TRUE(YwCreateFolderPath(YTestStr(dir / L"a\\b\\c")));
    EXPECT_TRUE(YTestExists(dir / L"a\\b\\c"));
    EXPECT_TRUE(YwCreateFolderPath(YTestStr(dir / L"a\\b\\c")));  // all there already

    EXPECT_TRUE(YwCreateFolderPath(YTestStr(dir / L"x\\y\\")));
    EXPECT_TRUE(YTestExists(dir / L"x\\y"));
    EXPECT_TRUE(YwCreateFolderPath(YTestStr(dir / L"x\\y\\")));

    EXPECT_TRUE(YwCreateFolderPath(YTestStr(dir / L"s/t")));
    EXPECT_TRUE(YTestExists(dir / L"s\\t"));

    EXPECT_TRUE(YwCreateFolder(YTestStr(dir / L"one")));
    // Unlike YwCreateFolderPath, the single step fails for a folder that is already there, and
    // below for one whose parent is missing.
    EXPECT_FALSE(YwCreateFolder(YTestStr(dir / L"one")));
    EXPECT_FALSE(YwCreateFolder(YTestStr(dir / L"two\\three")));
}

TEST(YwCreateFolderPath, AFileInTheWayFails)
{
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"file", "x"));
    EXPECT_FALSE(YwCreateFolderPath(YTestStr(dir / L"file\\sub")));
    EXPECT_FALSE(YTestExists(dir / L"file\\sub"));
    // The file itself is no folder either, with or without a trailing backslash.
    EXPECT_FALSE(YwCreateFolderPath(YTestStr(dir / L"file")));
    EXPECT_FALSE(YwCreateFolderPath(YTestStr(dir / L"file\\")));
}

TEST(YwCreateFolderPath, WalksDownFromTheRootAndNeverCreatesADriveOrAShare)
{
    FakeFileSystem fs;
    // The second column lists the creations expected, from the top down. For "C:\a\b\" these are
    // "C:\a" and "C:\a\b": the drive is skipped and the closing backslash adds no step. A doubled
    // backslash stays in the path but causes no creation for the empty part between. A share alone
    // needs no creation and still counts as success.
    const struct {
        const wchar_t* path;
        std::vector<std::wstring> created;
    } cases[] = {
        {L"C:\\a\\b\\c", {L"C:\\a", L"C:\\a\\b", L"C:\\a\\b\\c"}},
        {L"C:\\a\\b\\", {L"C:\\a", L"C:\\a\\b"}},
        {L"C:\\a\\\\b", {L"C:\\a", L"C:\\a\\\\b"}},
        {L"\\\\server\\share\\x", {L"\\\\server\\share\\x"}},
        {L"\\\\server\\share\\x\\y\\", {L"\\\\server\\share\\x", L"\\\\server\\share\\x\\y"}},
        {L"\\\\server\\share", {}},
        {L"\\\\?\\C:\\a", {L"\\\\?\\C:\\a"}},
        {L"\\a\\b", {L"\\a", L"\\a\\b"}},
        {L"rel\\dir", {L"rel", L"rel\\dir"}},
    };
    for (const auto& c : cases) {
        // Only this list needs clearing between cases, because the fake does not add created
        // folders to existing unless they are listed in appearing.
        FakeFileSystem::created.clear();
        EXPECT_TRUE(YwCreateFolderPath(YTestStr(c.path))) << c.path;
        EXPECT_EQ(FakeFileSystem::created, c.created) << c.path;
    }

    // Existing parents are not created again.
    FakeFileSystem::created.clear();
    FakeFileSystem::existing = {L"C:\\a", L"C:\\a\\b"};
    EXPECT_TRUE(YwCreateFolderPath(YTestStr(L"C:\\a\\b\\c")));
    EXPECT_EQ(FakeFileSystem::created, std::vector<std::wstring>{L"C:\\a\\b\\c"});
}

TEST(YwCreateFolderPath, AFolderThatAnotherProcessMakesMeanwhileIsSuccess)
{
    FakeFileSystem fs;
    // Each creation reports failure, yet the folder exists directly afterwards. The walk must
    // query the attributes again after a failed creation: "C:\a" is refused, found to exist, and
    // the walk goes on to "C:\a\b".
    FakeFileSystem::createSucceeds = false;
    FakeFileSystem::appearing = {L"C:\\a", L"C:\\a\\b"};
    EXPECT_TRUE(YwCreateFolderPath(YTestStr(L"C:\\a\\b")));

    // A folder that cannot be made stops the walk.
    FakeFileSystem::created.clear();
    // The first half moved both folders into existing, so without this the second call would find
    // them there and succeed.
    FakeFileSystem::existing.clear();
    FakeFileSystem::appearing.clear();
    EXPECT_FALSE(YwCreateFolderPath(YTestStr(L"C:\\a\\b")));
    // Only the first folder was tried; after its failure "C:\a\b" is not attempted.
    EXPECT_EQ(FakeFileSystem::created, std::vector<std::wstring>{L"C:\\a"});
}

TEST(YwFileExists, FilesAndFoldersButNoWildcards)
{
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"file.txt", "x"));
    EXPECT_TRUE(YwFileExists(YTestStr(dir / L"file.txt")));
    EXPECT_TRUE(YwFileExists(YTestStr(dir.Path())));
    EXPECT_TRUE(YwFileExists(YTestStr(dir.Path() + L"\\")));
    EXPECT_FALSE(YwFileExists(YTestStr(dir / L"missing.txt")));
    // A check built on a directory search would match file.txt with this pattern and the next one,
    // and wrongly report that they exist.
    EXPECT_FALSE(YwFileExists(YTestStr(dir / L"*")));
    EXPECT_FALSE(YwFileExists(YTestStr(dir / L"file.tx?")));
    EXPECT_FALSE(YwFileExists(YStr()));
}

TEST(YwIsDeviceName, ReservedNamesInAnyFolderWithAnyExtensionAndTheDeviceNamespace)
{
    // What counts is the last part of the path, up to its first dot, without trailing spaces and
    // regardless of case: "C:\charts\LPT1.txt.doz" comes down to LPT1, "AUX .doz" to AUX. A
    // reserved name used as a folder does not count. The prefixes "\\.\" and "\\?\" mean a device,
    // unless a drive or UNC follows them. The superscript one after COM is treated like the digit.
    const struct {
        const wchar_t* path;
        bool device;
    } cases[] = {
        {L"AUX", true},
        {L"aux", true},
        {L"COM1", true},
        {L"com9.doz", true},
        {L"COM1.doz", true},
        {L"C:\\charts\\LPT1.txt.doz", true},
        {L"C:/charts/nul", true},
        {L"C:NUL", true},
        {L"CON", true},
        {L"PRN.", true},
        {L"AUX .doz", true},
        {L"NUL:", true},
        {L"CONIN$", true},
        {L"CONOUT$", true},
        {L"CLOCK$", true},
        {L"COM\u00B9", true},
        {L"\\\\.\\COM1", true},
        {L"\\\\.\\pipe\\name", true},
        {L"//./PhysicalDrive0", true},
        {L"\\\\?\\GLOBALROOT\\Device\\Null", true},
        {L"\\??\\COM1", true},
        // Files that only look alike.
        {L"COM10", false},
        {L"COM", false},
        {L"LPT", false},
        {L"auxiliary.doz", false},
        {L"C:\\AUX\\chart.doz", false},
        {L"my aux.doz", false},
        {L"C:\\charts\\con-chart.doz", false},
        {L"\\\\?\\C:\\charts\\chart.doz", false},
        {L"\\\\.\\C:\\charts\\chart.doz", false},
        {L"\\\\?\\UNC\\server\\share\\chart.doz", false},
        {L"\\\\server\\share\\chart.doz", false},
        {L"chart.doz", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YwIsDeviceName(YTestStr(c.path)), c.device) << Utf8(c.path);
}

TEST(YwIsPlainFile, OnlyAFileOnTheDisk)
{
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"chart.doz", "x"));
    // An empty file is still a plain file, so the size must not decide the answer.
    ASSERT_TRUE(YTestWriteFile(dir / L"empty.doz", ""));
    const struct {
        std::wstring path;
        bool plain;
    } cases[] = {
        {dir / L"chart.doz", true},
        {dir / L"empty.doz", true},
        {L"\\\\?\\" + (dir / L"chart.doz"), true},
        {dir.Path(), false},
        {dir.Path() + L"\\", false},
        {dir / L"missing.doz", false},
        {dir / L"*.doz", false},
        // Devices answer a file-attribute query as files do: reading them could wait for ever.
        {L"AUX", false},
        {L"COM1", false},
        {L"NUL", false},
        {L"CON", false},
        {dir / L"COM1.doz", false},
        {L"\\\\.\\NUL", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YwIsPlainFile(YTestStr(c.path)), c.plain) << Utf8(c.path);
}

TEST(YwFullPath, RelativeNamesGrowTheCurrentFolder)
{
    YTestTempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    wchar_t current[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW((dir / L"sub").c_str()));
    const std::wstring a = YTestWide(YwFullPath(YTestStr(L"chart.doz")));
    // Starting in sub, this goes up to dir, stays there, and goes down to sub again, so it must
    // equal a.
    const std::wstring b = YTestWide(YwFullPath(YTestStr(L"..\\.\\sub\\chart.doz")));
    const std::wstring c = YTestWide(YwFullPath(YTestStr(L"..\\chart.doz")));
    // The current folder goes back before the results are checked. Windows does not remove a
    // folder that is the current one of a process, so staying in sub would get in the way of
    // deleting it.
    SetCurrentDirectoryW(current);
    EXPECT_EQ(a, dir / L"sub\\chart.doz");
    EXPECT_EQ(b, a);
    EXPECT_EQ(c, dir / L"chart.doz");
    // A full path stays as it is; nothing stays nothing.
    EXPECT_EQ(YTestWide(YwFullPath(YTestStr(dir / L"x.doz"))), dir / L"x.doz");
    EXPECT_EQ(YTestWide(YwFullPath(YStr())), L"");
}

// ---- Temporary files ----

TEST(YwCreateTempFile, NamesCarryPrefixThreadIdAndACounterThatCountsUp)
{
    YTestTempDir dir;
    ScopedTempVariable tmp(dir.Path());
    YwSetTempFileCounter(0);
    // The fixed start of each name: the folder, "\~", the prefix and the thread id in hexadecimal.
    // The counter comes at the end, directly before ".tmp".
    const std::wstring head = dir.Path() + L"\\~pre" + HexName(GetCurrentThreadId());
    for (int i = 0; i < 3; ++i) {
        YFile file;
        // The old content shows that the name is replaced and not appended to.
        YStr name("stale");
        ASSERT_TRUE(YwCreateTempFile(file, YStr("pre"), name));
        const std::wstring wide = YTestWide(name);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(YTestExists(wide));
        ASSERT_EQ(wide.compare(0, head.size(), head), 0) << wide;
        EXPECT_TRUE(EndsWith(wide, HexName(i) + L".tmp")) << wide;
        // The 4 is the length of ".tmp". What lies between the head and that ending must be
        // hexadecimal digits only; the check above fixes just the last of them.
        EXPECT_TRUE(IsHexDigits(wide.substr(head.size(), wide.size() - head.size() - 4))) << wide;
        // Others may read it while it is open.
        HANDLE other = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        // The second handle allows shared writing because Windows would refuse it if the file is
        // already open for writing and the newcomer does not permit that.
        EXPECT_NE(other, INVALID_HANDLE_VALUE);
        CloseHandle(other);
    }
    // One number was used for each file, 0 to 2, so 3 is next.
    EXPECT_EQ(YwTempFileCounter(), 3);
}

TEST(YwCreateTempFile, TheCounterStartsAgainAtZeroAfter999)
{
    YTestTempDir dir;
    ScopedTempVariable tmp(dir.Path());
    // 998 is 3E6 and 999 is 3E7 in hexadecimal. The third file then takes 0, which leaves the
    // counter at 1.
    YwSetTempFileCounter(998);
    for (const wchar_t* tail : {L"3E6.tmp", L"3E7.tmp", L"0.tmp"}) {
        YFile file;
        YStr name;
        ASSERT_TRUE(YwCreateTempFile(file, YStr("w"), name));
        EXPECT_TRUE(EndsWith(YTestWide(name), tail)) << YTestWide(name);
    }
    EXPECT_EQ(YwTempFileCounter(), 1);
}

TEST(YwCreateTempFile, GivesUpAfterThirtyNames)
{
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"open.txt", "x"));
    // The folder does not exist, so each name is free but opening the file fails. This reaches the
    // limit through failed creations, not through names already taken.
    ScopedTempVariable tmp(dir / L"missing");  // no file can be made there
    YwSetTempFileCounter(5);
    YFile file;
    ASSERT_TRUE(file.Open((dir / L"open.txt").c_str(), "r"));
    YStr name("stale");
    EXPECT_FALSE(YwCreateTempFile(file, YStr("p"), name));
    EXPECT_EQ(name.CharCount(), 0);
    EXPECT_FALSE(file.IsOpen());  // the given file is closed first
    // Each of the 30 attempts uses up a number even though it fails: 5 + 30 = 35.
    EXPECT_EQ(YwTempFileCounter(), 35);
}

// Names already taken are passed over: the file system here says the first few exist.
namespace {

// Reports the first few names ending in ".tmp" as existing files and passes every other query on
// to the real file system. Names are recorded whether or not they are reported as taken, so asked
// shows the whole search in order.
struct TakenTempNames {
    static int left;
    static std::vector<std::wstring> asked;

    static uint32_t Attributes(const wchar_t* path)
    {
        const std::wstring p = path;
        if (EndsWith(p, L".tmp")) {
            asked.push_back(p);
            // Counts down once for each refused name; at 0 the real answer comes through, and the
            // next free name can be used.
            if (left > 0) {
                --left;
                return FILE_ATTRIBUTE_NORMAL;
            }
        }
        return GetFileAttributesW(path);
    }

    // Both statics are set before the hook goes in, since the hook reads them from its first call
    // on.
    explicit TakenTempNames(int n)
    {
        left = n;
        asked.clear();
        previous_ = YwSetFileAttributesFn(Attributes);
    }
    ~TakenTempNames() { YwSetFileAttributesFn(previous_); }

private:
    YwFileAttributesFn previous_;
};

int TakenTempNames::left = 0;
std::vector<std::wstring> TakenTempNames::asked;

}  // namespace

TEST(YwCreateTempFile, PassesOverNamesThatExist)
{
    YTestTempDir dir;
    ScopedTempVariable tmp(dir.Path());
    YwSetTempFileCounter(10);
    {
        TakenTempNames taken(2);
        YFile file;
        YStr name;
        ASSERT_TRUE(YwCreateTempFile(file, YStr("t"), name));
        // The counter starts at 10: names ending in A and B are refused and C, which is 12, is
        // used. That makes three queries and leaves the counter at 13.
        ASSERT_EQ(TakenTempNames::asked.size(), 3u);
        EXPECT_TRUE(EndsWith(TakenTempNames::asked[0], L"A.tmp"));
        EXPECT_TRUE(EndsWith(TakenTempNames::asked[1], L"B.tmp"));
        EXPECT_EQ(YTestWide(name), TakenTempNames::asked[2]);
        EXPECT_TRUE(EndsWith(YTestWide(name), L"C.tmp"));
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(YwTempFileCounter(), 13);
    }
    {
        // Every name taken: 30 names, then the search gives up without a file.
        TakenTempNames taken(1000);
        YFile file;
        YStr name("stale");
        EXPECT_FALSE(YwCreateTempFile(file, YStr("t"), name));
        EXPECT_EQ(TakenTempNames::asked.size(), 30u);
        EXPECT_EQ(name.CharCount(), 0);
        EXPECT_FALSE(file.IsOpen());
        // The second search starts at 13 and uses 30 numbers, which gives 43.
        EXPECT_EQ(YwTempFileCounter(), 43);
    }
    // Only the one file that was made is there.
    int files = 0;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir / L"*.tmp").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do
            ++files;
        while (FindNextFileW(h, &data));
        FindClose(h);
    }
    // The YFile of the first block has been destroyed by now, so this also shows that closing the
    // file does not delete it.
    EXPECT_EQ(files, 1);
}

// ---- Directory search ----

TEST(YDirSearch, FillsTheInformationOfTheFirstEntry)
{
    YTestTempDir dir;
    const std::wstring path = dir / L"Data.Tar.GZ";
    ASSERT_TRUE(YTestWriteFile(path, "12345"));
    // 2009-03-05 07:08:09 UTC.
    SYSTEMTIME st = {2009, 3, 0, 5, 7, 8, 9, 0};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    // The pattern uses a slash and a lower-case extension on purpose: the match ignores case, the
    // name comes back as it is spelled on disk, and Folder returns backslashes.
    YDirSearch search(YTestStr(dir.Path() + L"/*.gz"), YDirSearch::kWithExeKind);
    ASSERT_TRUE(search.Found());
    const YFileInfo& info = search.Info();
    EXPECT_EQ(YTestWide(info.name), L"Data.Tar.GZ");
    EXPECT_EQ(YTestWide(info.extension), L".GZ");
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.isFolder);
    EXPECT_EQ(info.exeKind, kYwExeNone);
    EXPECT_EQ(info.attributes, kYwAttrReadOnly | kYwAttrArchive);
    EXPECT_EQ(YTestWide(info.attributeLetters), L"RA");
    EXPECT_EQ(YTestWide(search.Folder()), dir.Path() + L"\\");
    EXPECT_EQ(YTestWide(search.FullPath()), path);

    // Written times are reported in local time, so the expected date and hour are worked out on
    // the machine that runs the test instead of being fixed numbers.
    FILETIME local;
    SYSTEMTIME expected;
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &expected));
    EXPECT_EQ(info.written.date.year, expected.wYear);
    EXPECT_EQ(info.written.date.month, expected.wMonth);
    EXPECT_EQ(info.written.date.day, expected.wDay);
    EXPECT_EQ(info.written.time.hour, expected.wHour);
    EXPECT_EQ(info.written.time.minute, 8);
    EXPECT_EQ(info.written.time.second, 9);

    YFileInfo copy(info);
    EXPECT_EQ(YTestWide(copy.name), L"Data.Tar.GZ");
    EXPECT_EQ(copy.size, 5u);
    copy.Clear();
    EXPECT_EQ(copy.name.CharCount(), 0);
    EXPECT_EQ(copy.written.date.year, 0);
    // Windows refuses to delete a read-only file, so the attribute is taken off before the
    // temporary folder is cleaned up.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(YDirSearch, FoldersAndMissingEntries)
{
    YTestTempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    YDirSearch search(YTestStr(dir / L"sub"), YDirSearch::kWithExeKind);
    ASSERT_TRUE(search.Found());
    EXPECT_TRUE(search.Info().isFolder);
    EXPECT_EQ(YTestWide(search.Info().extension), L"");

    // The same object is used again after a hit. A search that finds nothing must also clear the
    // information of the earlier entry, or the name "sub" would remain.
    EXPECT_FALSE(search.Start(YTestStr(dir / L"none*"), YDirSearch::kWithExeKind));
    EXPECT_FALSE(search.Found());
    EXPECT_EQ(search.Info().name.CharCount(), 0);
}

TEST(YDirSearch, ExecutableKinds)
{
    YTestTempDir dir;
    // Only the "MZ" mark is set. The offset at 0x3C stays zero and leads to no newer header, so
    // the file counts as a DOS program.
    std::string dos(512, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    ASSERT_TRUE(YTestWriteFile(dir / L"dos.exe", dos));
    // A 16-bit Windows program: the "NE" header at 0x40, target system 2, Windows 3.0.
    std::string ne(1024, '\0');
    ne[0] = 'M';
    ne[1] = 'Z';
    // The field at 0x3C holds the offset of the newer header, here 0x40; the bytes set below are
    // counted from there.
    ne[0x3C] = 0x40;
    ne[0x40] = 'N';
    ne[0x41] = 'E';
    ne[0x40 + 0x36] = 2;
    ne[0x40 + 0x3F] = 3;
    ASSERT_TRUE(YTestWriteFile(dir / L"win16.exe", ne));
    ASSERT_TRUE(YTestWriteFile(dir / L"text.exe", "not a program"));
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);

    // The test program appears twice, at both levels: without the kind level the same file must
    // report none, so the kind is only looked up on request.
    const struct {
        std::wstring path;
        int32_t level;
        uint16_t kind;
    } cases[] = {
        {ModuleFileName(), YDirSearch::kWithExeKind, kYwExeConsole},  // the tests are a console program
        {ModuleFileName(), YDirSearch::kWithoutExeKind, kYwExeNone},
        {std::wstring(system) + L"\\notepad.exe", YDirSearch::kWithExeKind, kYwExeWindows},
        {dir / L"dos.exe", YDirSearch::kWithExeKind, kYwExeDos},
        {dir / L"win16.exe", YDirSearch::kWithExeKind, kYwExeWin16},
        {dir / L"text.exe", YDirSearch::kWithExeKind, kYwExeNone},
    };
    for (const auto& c : cases) {
        YDirSearch search(YTestStr(c.path), c.level);
        ASSERT_TRUE(search.Found()) << c.path;
        EXPECT_EQ(search.Info().exeKind, c.kind) << c.path;
    }
}

TEST(YwFileTimeToDateTime, TimesBefore1602StayZero)
{
    FILETIME zero = {0, 0};
    YDateTime out;
    // Starts with a real date, so the zeros below prove that the function clears the result and
    // does not merely leave it alone. A zero FILETIME stands for the first day of 1601.
    out.date = YDate(2000, 1, 1);
    YwFileTimeToDateTime(&zero, out);
    EXPECT_EQ(out.date.year, 0);
    EXPECT_EQ(out.date.month, 0);
    EXPECT_EQ(out.time.hour, 0);
    EXPECT_FALSE(YwFileTimeToDateTime(nullptr, out));
}

// ---- Scrambled strings ----

TEST(YwDescrambleStr, XorsWithAKeyOf33BytesAndIsItsOwnInverse)
{
    // Zero bytes XORed with the key give the key itself, so the output shows it directly. 34 bytes
    // are one more than the key has, which makes byte 33 repeat byte 0.
    const std::string zeros(34, '\0');
    YStr in;
    in.Write(zeros.data(), 34, false);
    in.SetCharCount(34);
    YStr out;
    ASSERT_TRUE(YwDescrambleStr(out, in));
    EXPECT_EQ(out.Length(), 34);
    EXPECT_EQ(out.CharCount(), 34);
    EXPECT_EQ(out.Buffer()[33], out.Buffer()[0]);  // the key starts again
    // Rules out a key of equal bytes, with which the check above would pass for any key length.
    EXPECT_NE(out.Buffer()[1], out.Buffer()[0]);

    YStr text("Tavlin chart");
    YStr scrambled, back;
    ASSERT_TRUE(YwDescrambleStr(scrambled, text));
    // The same call undoes itself, because XORing twice with the same key byte gives back the
    // original byte.
    ASSERT_TRUE(YwDescrambleStr(back, scrambled));
    EXPECT_EQ(std::string(back.CStr()), "Tavlin chart");

    // Empty input is reported as failure and also empties out, which still held the 34 bytes from
    // above.
    EXPECT_FALSE(YwDescrambleStr(out, YStr()));
    EXPECT_EQ(out.Length(), 0);
}
