/*
 * Splits, normalises and tests Windows paths held as YStr, and converts them to UTF-16 for the
 * wide system calls. AppendPathParts does the splitting for both the formatters and the directory
 * search. A formatter builds its text in a string of its own and hands it to Finish, which alone
 * touches the target. The device tests work on the name, and YwIsPlainFile turns to the disk only
 * after they pass. A directory search drops its old result, asks the system for one entry and
 * fills the info record from it. The one changing value shared by the whole process is the
 * temporary-file counter.
 */
#include "base/yfilesys.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <new>
#include <string>

#include "base/yfile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/ysystem.h"
#include "base/yuilang.h"

namespace {

const YChar kBackslash('\\', kYwTagBasic);
const YChar kSlash('/', kYwTagBasic);
const YChar kPathColon(':', kYwTagBasic);
const YChar kDot('.', kYwTagBasic);
const YChar kBlank(' ', kYwTagBasic);

YStr FromWide(const wchar_t* text)
{
    YStr str;
    YwStrFromWide(str, text);
    return str;
}

// 1-based index of the last character equal to ch; 0 when there is none.
int32_t FindLast(const YStr& str, const YChar& ch)
{
    YStrIter it(str);
    if (!it.ToLast())
        return 0;
    return it.FindChar(ch, 1, -1, false);
}

YChar LastChar(const YStr& str)
{
    YStrIter it(str);
    return it.ToLast() ? it.GetChar() : YChar();
}

// Appends count characters of str from position first (nothing when count < 1).
void AppendPart(YStr& target, const YStr& str, int32_t first, int32_t count)
{
    // The position arithmetic in AppendPathParts can give zero or a negative count for a part that
    // is absent; this test turns that into nothing appended.
    if (count < 1)
        return;
    target.AppendSpan(YwStrMid(str, first, count).GetSpan());
}

// The parts of path chosen by mask, appended to target.
void AppendPathParts(YStr& target, const YStr& path, uint32_t mask)
{
    const int32_t n = path.CharCount();
    if ((mask & kYwPathWhole) == kYwPathWhole || n == 0) {
        target.PutStr(path, true);
        return;
    }
    // Positions are 1-based and 0 means absent. For "C:\dir\a.txt" colon is 2, slash 7, dot 9 and
    // n 12, which gives "C:", "\dir\" (3 to 7), "a" (8) and ".txt" (9 to 12). Only "\" counts as a
    // folder separator here, so a caller holding "/" has to convert it first, as FindFirst does.
    const int32_t colon = YwStrFindChar(path, kPathColon, 1, false);
    const int32_t slash = FindLast(path, kBackslash);
    int32_t dot = FindLast(path, kDot);
    // A dot before the last backslash belongs to a folder name: in "C:\a.b\c" the file has no
    // extension.
    if (dot <= slash)
        dot = 0;
    const int32_t folderFirst = colon + 1;
    // Without a backslash after the drive the name starts right behind the colon: "C:name" has
    // slash 0 and colon 2, so the name starts at 3 and the folder part gets a negative count.
    const int32_t nameFirst = (slash > colon ? slash : colon) + 1;
    const int32_t nameEnd = dot ? dot : n + 1;  // one past the base name
    if (mask & kYwPathDrive)
        AppendPart(target, path, 1, colon);
    if (mask & kYwPathFolder)
        AppendPart(target, path, folderFirst, slash - folderFirst + 1);
    if (mask & kYwPathBaseName)
        AppendPart(target, path, nameFirst, nameEnd - nameFirst);
    if ((mask & kYwPathExtension) && dot)
        AppendPart(target, path, dot, n - dot + 1);
}

// Gives the folder with its trailing backslash, or an empty string when the system call fails.
// Callers have to test for empty before adding a name.
std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // When the buffer is too small the call returns the size it needs, not a length written, so a
    // larger n must not be used to read the buffer.
    if (n == 0 || n > MAX_PATH + 1)
        return std::wstring();
    std::wstring folder(buffer, n);
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Text has to be a string other than target, because target may be cleared before text is read.
// The result counts the inserted characters only, not what target held before.
int32_t Finish(YStr& target, const YStr& text, bool append)
{
    if (!append)
        target.Clear();
    target.PutStr(text, true);
    return text.CharCount();
}

// Only the mask is stored, in word4; the program's path is asked for when the formatter is
// applied.
YFormatter ModuleFormatter(uint32_t mask)
{
    YFormatter f;
    f.fn = YwFormatModulePath;
    f.word4 = mask;
    return f;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first test
// a missing path would pass for a folder.
bool FolderExists(const wchar_t* path)
{
    const uint32_t attributes = YwFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Folders count as existing too, so YwIsPlainFile has to rule them out separately.
bool WideFileExists(const std::wstring& path)
{
    if (path.empty())
        return false;
    // "\\?\" is a prefix, not a wildcard.
    const size_t from = path.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
    if (path.find_first_of(L"*?", from) != std::wstring::npos)
        return false;
    return YwFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves on by one for each name YwCreateTempFile tries and returns to 0 after 999.
int32_t g_tempFileCounter = 0;

// Upper case without leading zeros: 255 becomes "FF". The longest value takes eight digits and the
// terminator, which fits the buffer.
void AppendHex(YStr& str, uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
    str.PutCStr(digits, true);
}

}  // namespace

// ---- Formatters ----

int32_t YwFormatModulePath(YStr& target, const YFormatter& f, bool append)
{
    const std::wstring module = YwProgramFileName();
    YStr text;
    if (!module.empty()) {
        const YStr path = FromWide(module.c_str());
        const auto mask = static_cast<uint32_t>(f.word4);
        AppendPathParts(text, path, mask);
        // Only the exact drive-and-folder mask gets the backslash; with the base name in the mask
        // it would turn a file path into a folder path.
        if ((mask & kYwPathWhole) == (kYwPathDrive | kYwPathFolder))
            YwPathAddBackslash(text);
    }
    return Finish(target, text, append);
}

YFormatter YwFmtModuleFileName() { return ModuleFormatter(kYwPathBaseName | kYwPathExtension); }
YFormatter YwFmtModulePathNoExt() { return ModuleFormatter(kYwPathDrive | kYwPathFolder | kYwPathBaseName); }
YFormatter YwFmtModuleFolder() { return ModuleFormatter(kYwPathDrive | kYwPathFolder); }
YFormatter YwFmtModulePath() { return ModuleFormatter(kYwPathWhole); }

int32_t YwFormatTempFolder(YStr& target, const YFormatter& /*f*/, bool append)
{
    const std::wstring folder = TempFolder();
    YStr text;
    if (!folder.empty())
        text = FromWide(folder.c_str());
    return Finish(target, text, append);
}

YFormatter YwFmtTempFolder()
{
    YFormatter f;
    f.fn = YwFormatTempFolder;
    return f;
}

int32_t YwFormatPathPart(YStr& target, const YFormatter& f, bool append)
{
    const auto* path = reinterpret_cast<const YStr*>(f.word3);
    YStr text;
    if (path)
        AppendPathParts(text, *path, static_cast<uint32_t>(f.word4));  // the target may be the path
    return Finish(target, text, append);
}

YFormatter YwFmtPathPart(const YStr* path, uint32_t mask)
{
    YFormatter f;
    f.fn = YwFormatPathPart;
    // The formatter keeps the address, not a copy, so the string must stay alive and in place
    // until the formatter has been applied.
    f.word3 = reinterpret_cast<uintptr_t>(path);
    f.word4 = mask;
    return f;
}

// ---- Path normalisers ----

void YwPathAddBackslash(YStr& path)
{
    // An empty path stays empty, since a lone backslash would name the root of the current drive.
    if (path.CharCount() > 0 && LastChar(path) != kBackslash)
        path.AppendChar(kBackslash.code, kBackslash.tag);
}

void YwPathStripLeadingBackslashes(YStr& path) { YwStrTrimChar(path, kBackslash, 1); }

void YwPathSlashesToBackslashes(YStr& path) { YwStrReplaceChar(path, kSlash, kBackslash); }

void YPathStr::Set(const YStr& text, bool append)
{
    // Works on a copy, as text is const and may be this object's own text_. Slashes are converted
    // before leading backslashes are stripped, so a leading "/" goes too: "C:\a" with "/b "
    // appended becomes "C:\a\b", and "C:\a\b\" for a folder.
    YStr part(text);
    YwPathSlashesToBackslashes(part);
    YwStrTrim(part, kBlank);
    // With nothing to append to, the text is taken as in an assignment and keeps its leading
    // backslashes, so a network path stays whole.
    if (append && text_.CharCount() > 0) {
        YwPathStripLeadingBackslashes(part);
        YwPathAddBackslash(text_);
        text_.PutStr(part, true);
    } else {
        text_ = part;
    }
    if (kind_ == kFolder)
        YwPathAddBackslash(text_);
}

void YPathStr::SetKind(int32_t kind)
{
    // Changing to a folder adds the backslash at once; changing back to a file leaves it in place.
    kind_ = kind;
    if (kind_ == kFolder)
        YwPathAddBackslash(text_);
}

// ---- File operations ----

bool YwCopyFile(const YStr& source, const YStr& target)
{
    return YwSystemCopyFile(YwStrToWString(source).c_str(), YwStrToWString(target).c_str());
}

bool YwDeleteFile(const YStr& path) { return DeleteFileW(YwStrToWString(path).c_str()) != FALSE; }

bool YwCreateFolder(const YStr& path) { return YwCreateDirectory(YwStrToWString(path).c_str()); }

bool YwCreateFolderPath(const YStr& path)
{
    // Each separator, and the end of the text, closes a prefix that must be a folder. "C:\a\b\"
    // tries "C:\a" and then "C:\a\b"; the drive and the empty last segment are skipped. An empty
    // path succeeds with nothing made, and folders made before a failure remain.
    const std::wstring wide = YwStrToWString(path);
    size_t start = 0;
    if (wide.size() >= 2 && IsSeparator(wide[0]) && IsSeparator(wide[1])) {
        // A network path: the server and its share are never created.
        size_t server = wide.find_first_of(L"\\/", 2);
        if (server == std::wstring::npos)
            return true;
        size_t share = wide.find_first_of(L"\\/", server + 1);
        if (share == std::wstring::npos)
            return true;
        // For "\\srv\share\x" the separators after server and share are at 5 and 11, so the scan
        // starts at 12 and only "\\srv\share\x" is tried.
        start = share + 1;
    }
    for (size_t i = start; i <= wide.size(); ++i) {
        if (i < wide.size() && !IsSeparator(wide[i]))
            continue;
        // An empty segment (a doubled or trailing separator), the root or a drive is no folder.
        if (i == 0 || IsSeparator(wide[i - 1]) || wide[i - 1] == L':')
            continue;
        const std::wstring folder = wide.substr(0, i);
        const uint32_t attributes = YwFileAttributes(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            return false;  // a file stands where a folder must be
        }
        if (!YwCreateDirectory(folder.c_str()) && !FolderExists(folder.c_str()))
            return false;  // not made, and no other process made it meanwhile
    }
    return true;
}

bool YwFileExists(const YStr& path) { return WideFileExists(YwStrToWString(path)); }

namespace {

// Changes only a to z, so the result does not depend on the locale.
wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// A prefix test: word must be given in upper case, since only text is folded, and more text may
// follow. "UNCLE" matches "UNC", which is why YwIsDeviceName also asks for a separator after it.
bool SameAsciiText(const std::wstring& text, size_t from, const wchar_t* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (from + i >= text.size() || AsciiUpper(text[from + i]) != word[i])
            return false;
    }
    return true;
}

// "\\.\", "\\?\" (either slash) or "\??\": the namespaces that reach devices by name.
size_t DevicePrefixLength(const std::wstring& path)
{
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'.' || path[2] == L'?') &&
        IsSeparator(path[3]))
        return 4;
    if (path.size() >= 4 && path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\')
        return 4;
    return 0;
}

// The system's reserved device names, which name a device in any folder and with any
// extension.
bool IsReservedName(const std::wstring& name)
{
    // The name ends at its first "." or ":"; blanks and dots before that end do not count.
    size_t end = name.find_first_of(L".:");
    if (end == std::wstring::npos)
        end = name.size();
    while (end > 0 && (name[end - 1] == L' ' || name[end - 1] == L'.'))
        --end;
    // The whole base must match: "nul .txt" is cut at the dot, loses its blank and becomes "NUL",
    // which is reserved, while "console.log" gives "CONSOLE", which is not. "COM10" has five
    // characters and fails the length test below.
    std::wstring base;
    for (size_t i = 0; i < end; ++i)
        base += AsciiUpper(name[i]);
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* reserved : kNames) {
        if (base == reserved)
            return true;
    }
    // COM and LPT with a digit, or a superscript one, two or three.
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        const wchar_t d = base[3];
        return (d >= L'0' && d <= L'9') || d == 0x00B9 || d == 0x00B2 || d == 0x00B3;
    }
    return false;
}

}  // namespace

bool YwIsDeviceName(const YStr& path)
{
    const std::wstring wide = YwStrToWString(path);
    // A prefix that leads to a drive or network path does not end the test, as the last part can
    // still be reserved: "\\?\C:\nul" passes the drive check and is then caught by its name.
    // "\\.\pipe\x" is neither kind and returns true at once.
    const size_t prefix = DevicePrefixLength(wide);
    if (prefix) {
        // A drive path or a network path behind the prefix is a file path; anything else
        // names an object of the system (a device, a pipe, a volume).
        const bool drive = wide.size() >= prefix + 3 && wide[prefix + 1] == L':' && IsSeparator(wide[prefix + 2]) &&
                           AsciiUpper(wide[prefix]) >= L'A' && AsciiUpper(wide[prefix]) <= L'Z';
        const bool network = SameAsciiText(wide, prefix, L"UNC") && wide.size() > prefix + 3 &&
                             IsSeparator(wide[prefix + 3]);
        if (!drive && !network)
            return true;
    }
    // The last part of the path: after the last separator, or after a drive's colon.
    size_t from = wide.find_last_of(L"\\/");
    from = from == std::wstring::npos ? 0 : from + 1;
    // A drive-relative name has no separator to cut at: "C:nul" must be tested as "nul", not from
    // the "C".
    if (from == 0 && wide.size() >= 2 && wide[1] == L':')
        from = 2;
    return IsReservedName(wide.substr(from));
}

bool YwIsPlainFile(const YStr& path)
{
    // Has to come first, so that a reserved name never reaches CreateFileW, which could open the
    // device itself.
    if (YwIsDeviceName(path))
        return false;
    const std::wstring wide = YwStrToWString(path);
    if (!WideFileExists(wide) || FolderExists(wide.c_str()))
        return false;
    // Opened for no access at all: nothing is read, no device or pipe is waited for, and a
    // file another program holds open still answers.
    HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

YStr YwFullPath(const YStr& path)
{
    const std::wstring wide = YwStrToWString(path);
    if (wide.empty())
        return path;
    // With no buffer the call returns the size including the terminator, and the second call
    // returns the length without it: 5 and then 4 for "C:\a".
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0 || size > 32768)
        return path;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    // A length that no longer fits, as when the current folder changed between the two calls,
    // leaves the buffer unusable, so the path goes back as given.
    if (n == 0 || n >= size)
        return path;
    full.resize(n);
    return FromWide(full.c_str());
}

int32_t YwTempFileCounter() { return g_tempFileCounter; }
// The value is stored unchecked; one above 998 is used for a single name and then wraps to 0.
void YwSetTempFileCounter(int32_t n) { g_tempFileCounter = n; }

bool YwCreateTempFile(YFileClass& file, const YStr& prefix, YStr& name)
{
    const std::wstring folderWide = TempFolder();
    // The file is closed and name emptied before anything can fail. Prefix must not be the same
    // string as name, because it is read after this.
    file.Close();
    name.Clear();
    if (folderWide.empty())
        return false;  // a name without a folder would land in the current folder
    const YStr folder = FromWide(folderWide.c_str());
    for (int tries = 0; tries < 30; ++tries) {
        YStr candidate(folder);
        candidate.AppendChar('~', kYwTagBasic);
        candidate.PutStr(prefix, true);
        AppendHex(candidate, GetCurrentThreadId());
        AppendHex(candidate, static_cast<uint32_t>(YwReadCycleCounter()));
        AppendHex(candidate, static_cast<uint32_t>(g_tempFileCounter));
        // Advances before the name is tested, so a retry differs in its counter even if the other
        // parts repeat.
        if (++g_tempFileCounter > 999)
            g_tempFileCounter = 0;
        candidate.PutCStr(".tmp", true);
        const std::wstring wide = YwStrToWString(candidate);
        if (WideFileExists(wide)) {
            // Waits only after a name that is taken, so 30 such names cost about three seconds; a
            // failed open goes on to the next name at once.
            Sleep(100);
            continue;
        }
        // Mode "c" creates a missing file but also opens one that is there, so the existence test
        // has to come before it.
        if (file.Open(wide.c_str(), "rwc", "r")) {
            name = candidate;
            return true;
        }
    }
    name.Clear();
    return false;
}

// ---- Directory search ----

void YFileInfo::Clear()
{
    // FillInfo adds to attributes and attributeLetters instead of setting them, and sets exeKind
    // only for a known program type, so a record must pass through here before it is filled again.
    created = YDateTime();
    accessed = YDateTime();
    written = YDateTime();
    name.Clear();
    shortName.Clear();
    extension.Clear();
    size = 0;
    exeKind = kYwExeNone;
    attributeLetters.Clear();
    attributes = 0;
    isFolder = false;
}

void YFileInfo::Assign(const YFileInfo& other)
{
    // The copy constructor and operator= both end here, so a new field has to be added to this
    // list and to Clear, or copies will miss it.
    if (&other == this)
        return;
    created.Assign(other.created);
    accessed.Assign(other.accessed);
    written.Assign(other.written);
    name.AssignStr(other.name);
    shortName.AssignStr(other.shortName);
    extension.AssignStr(other.extension);
    size = other.size;
    exeKind = other.exeKind;
    attributeLetters.AssignStr(other.attributeLetters);
    attributes = other.attributes;
    isFolder = other.isFolder;
}

bool YwFileTimeToDateTime(const void* fileTime, YDateTime& out)
{
    // Set first, so that each failure below leaves the zero record.
    out = YDateTime();
    FILETIME local;
    SYSTEMTIME st;
    // File times count from the start of 1601, so a zero one, which stands for a time not kept,
    // falls in 1601 or fails to convert; the year test refuses it.
    if (!fileTime || !FileTimeToLocalFileTime(static_cast<const FILETIME*>(fileTime), &local) ||
        !FileTimeToSystemTime(&local, &st) || st.wYear < 1602)
        return false;
    out.date = YDate(st.wYear, st.wMonth, st.wDay);
    out.time = YTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return true;
}

// Keeps the Windows type out of the header, where the struct is only declared.
struct YDirSearch::FindData {
    WIN32_FIND_DATAW data;
};

void YDirSearch::FindHandle::Reset(void* handle)
{
    Close();
    // INVALID_HANDLE_VALUE is stored as null, so Close has a single value to test for.
    handle_ = handle != INVALID_HANDLE_VALUE ? handle : nullptr;
}

void YDirSearch::FindHandle::Close()
{
    if (handle_) {
        // A search handle needs FindClose, not CloseHandle. Setting it to null makes a second
        // Close, such as the destructor's, do nothing.
        FindClose(handle_);
        handle_ = nullptr;
    }
}

// A failed allocation leaves data_ null instead of throwing; FindFirst then reports nothing found.
YDirSearch::YDirSearch() : data_(new (std::nothrow) FindData()) {}

YDirSearch::YDirSearch(const YStr& path, int32_t level) : YDirSearch() { Start(path, level); }

// Defined here because unique_ptr needs the complete FindData to delete it.
YDirSearch::~YDirSearch() = default;

bool YDirSearch::Start(const YStr& path, int32_t level)
{
    // The level stays in force for later direct calls of FindFirst.
    level_ = level;
    return FindFirst(path);
}

void YDirSearch::Reset()
{
    // Leaves folder_ alone, as FindFirst sets it just before calling this, so Folder answers even
    // when nothing is found.
    found_ = false;
    valid_ = false;
    uiLanguage_ = YwGetUILanguage();
    info_.Clear();
    fullPath_.Clear();
    handle_.Close();
}

bool YDirSearch::FindFirst(const YStr& path)
{
    YStr folder(path);
    YwPathSlashesToBackslashes(folder);
    folder_.Clear();
    AppendPathParts(folder_, folder, kYwPathDrive | kYwPathFolder);
    Reset();
    if (!data_)
        return false;
    const std::wstring wide = YwStrToWString(path);
    HANDLE h = FindFirstFileW(wide.c_str(), &data_->data);
    if (h != INVALID_HANDLE_VALUE) {
        // The handle is held until the next search or the destructor, although no further entry is
        // asked for.
        handle_.Reset(h);
        found_ = true;
        valid_ = true;
        FillInfo();
    }
    return found_;
}

void YDirSearch::FillInfo()
{
    // Relies on Reset having cleared info_, and on folder_ being set already for the full path.
    const WIN32_FIND_DATAW& d = data_->data;
    info_.name = FromWide(d.cFileName);
    info_.shortName = FromWide(d.cAlternateFileName);
    info_.extension.Clear();
    AppendPathParts(info_.extension, info_.name, kYwPathExtension);
    YwFileTimeToDateTime(&d.ftCreationTime, info_.created);
    YwFileTimeToDateTime(&d.ftLastAccessTime, info_.accessed);
    YwFileTimeToDateTime(&d.ftLastWriteTime, info_.written);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296 bytes.
    info_.size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    static const struct {
        DWORD system;
        uint32_t bit;
        char letter;
    } kAttributes[] = {
        {FILE_ATTRIBUTE_READONLY, kYwAttrReadOnly, 'R'},
        {FILE_ATTRIBUTE_HIDDEN, kYwAttrHidden, 'H'},
        {FILE_ATTRIBUTE_SYSTEM, kYwAttrSystem, 'S'},
        {FILE_ATTRIBUTE_ARCHIVE, kYwAttrArchive, 'A'},
    };
    // The table's order fixes the order of the letters: a read-only file with the archive bit gets
    // "RA" and the bits 1 + 8 = 9.
    for (const auto& a : kAttributes) {
        if (d.dwFileAttributes & a.system) {
            info_.attributes |= a.bit;
            info_.attributeLetters.AppendChar(static_cast<uint8_t>(a.letter), kYwTagBasic);
        }
    }
    info_.isFolder = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    fullPath_.AssignStr(folder_);
    fullPath_.PutStr(info_.name, true);
    // Finding the program type means looking into the file itself, a cost that kWithoutExeKind
    // avoids. The call needs the full path built above.
    if (level_ != kWithoutExeKind) {
        SHFILEINFOW sfi = {};
        const DWORD_PTR type =
            SHGetFileInfoW(YwStrToWString(fullPath_).c_str(), 0, &sfi, sizeof sfi, SHGFI_EXETYPE);
        // The signature's first letter is in the low byte, so "NE" reads as 0x454E. A file that is
        // no program gives 0, matches none of the tests and stays kYwExeNone.
        const WORD signature = LOWORD(type);
        if (signature == 0x454E)  // "NE"
            info_.exeKind = kYwExeWin16;
        else if (signature == 0x4550)  // "PE": a subsystem version for Windows programs, 0 for console ones
            info_.exeKind = HIWORD(type) ? kYwExeWindows : kYwExeConsole;
        else if (signature == 0x5A4D || signature == 0x4D5A)  // "MZ", either byte order as systems give it
            info_.exeKind = kYwExeDos;
    }
}

// ---- Scrambled strings ----

bool YwDescrambleStr(YStr& out, const YStr& in)
{
    static const uint8_t kKey[33] = {
        0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D, 0x38, 0xE7, 0x0C,
        0xB2, 0x46, 0xD9, 0x7F, 0x13, 0xA8, 0x55, 0xEC, 0x21, 0x9A, 0x6E,
        0xC7, 0x04, 0xBB, 0x72, 0x3F, 0xD0, 0x89, 0x1E, 0xF5, 0x60, 0xAD,
    };
    // The two strings must be different objects: out is emptied before in is read, so one string
    // passed as both ends up empty and the result is false.
    out.Clear();
    const int32_t n = in.Length();
    if (n < 1 || &out == &in)
        return false;
    std::string bytes(reinterpret_cast<const char*>(in.Buffer()), static_cast<size_t>(n));
    // The key repeats every 33 bytes, so byte 33 uses kKey[0] again; the divisor has to stay equal
    // to the table's size. Working on a copy with an explicit length keeps zero bytes inside the
    // text.
    for (int32_t i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(bytes[static_cast<size_t>(i)] ^ kKey[i % 33]);
    // A short count means out could not take all bytes; it is emptied so that no partial text is
    // left behind.
    if (out.Write(bytes.data(), n, false) != n) {
        out.Clear();
        return false;
    }
    // Each byte counts as one character, whatever the XOR made of it.
    out.SetCharCount(n);
    return true;
}
