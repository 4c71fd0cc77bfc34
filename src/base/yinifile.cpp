#include "base/yinifile.h"

#include <windows.h>
#include <shlobj.h>

#include <new>
#include <string>

#include "base/yfilesys.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/ysystem.h"

namespace {

const YChar kBlank(' ', kYwTagBasic);
const YChar kBracket('[', kYwTagBasic);
const YChar kEquals('=', kYwTagBasic);

// Retries for a file that another process holds for a moment (its own load or save).
constexpr int kBusyTries = 10;
constexpr DWORD kBusyWaitMs = 20;

bool IsBusy(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The file's text is in the system's ANSI code page; the whole line goes through the
// system's own conversion, so that every character the code page has (1252's quotes and
// euro sign, 932's symbols) is read as itself.
std::wstring WideFromCodePage(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    const UINT codePage = YwAnsiCodePage();
    const int n = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), n, &wide[0], units);
    return wide;
}

// The code page's bytes for the text; false when a character has no exact form there (the
// system would put a look-alike or a default character in its place).
bool CodePageFromWide(const std::wstring& wide, std::string& bytes)
{
    bytes.clear();
    if (wide.empty())
        return true;
    const UINT codePage = YwAnsiCodePage();
    const int n = static_cast<int>(wide.size());
    // UTF-8 has a form for everything and takes neither flag.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), n, nullptr, 0, nullptr, usedDefaultOut);
    if (size <= 0 || usedDefault)
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), n, &bytes[0], size, nullptr, usedDefaultOut) != size ||
        usedDefault)
        return false;
    return WideFromCodePage(bytes) == wide;
}

// Code-page bytes as the text they load as.
void Decode(const std::string& bytes, YStr& out)
{
    out.Clear();
    const std::wstring wide = WideFromCodePage(bytes);
    if (!wide.empty())
        YwStrFromWide(out, wide.c_str());
}

// The form a text takes in the file: its code-page bytes and the text those load back as.
// False when a character does not survive the trip.
bool ToFileForm(const YStr& in, std::string& bytes, YStr& out)
{
    const std::wstring wide = YwStrToWString(in);
    if (!CodePageFromWide(wide, bytes))
        return false;
    Decode(bytes, out);
    return YwStrToWString(out) == wide;
}

// Trimmed of blanks and upper-cased: the form in which names are compared.
YStr Normalized(const YStr& str)
{
    YStr n(str);
    YwStrTrim(n, kBlank);
    YwStrToUpper(n);
    return n;
}

bool Equal(const YStr& a, const YStr& b) { return YwStrCompare(a, b, false) == 0; }

bool BeginsWithBracket(const YStr& normalized) { return YwCharAt(YStrCharRef{&normalized, 1}) == kBracket; }

bool IsHeaderLine(const YStr& line)
{
    const int32_t first = YwStrFindChar(line, kBlank, 1, true);
    return first > 0 && YwCharAt(YStrCharRef{&line, first}) == kBracket;
}

// The key of a line whose first "=" is at position eq, normalized.
YStr KeyOf(const YStr& line, int32_t eq)
{
    YStr key;
    if (eq > 1)
        key.AssignSpan(YwStrLeft(line, eq - 1).GetSpan());
    return Normalized(key);
}

bool HasLineEnd(const YStr& str)
{
    YStrIter it(str);
    for (bool more = it.ToFirst(); more; more = it.Next()) {
        const YChar ch = it.GetChar();
        if (ch.tag == kYwTagControl && (ch.code == '*' || ch.code == '-' || ch.code == '@'))
            return true;
        if (ch.tag == kYwTagBasic && (ch.code == '\n' || ch.code == '\r'))
            return true;
    }
    return false;
}

// A header or key as the file would hold it, normalized; false when it has no such form.
bool NameForm(const YStr& name, YStr& normalized)
{
    std::string bytes;
    YStr form;
    if (!ToFileForm(name, bytes, form))
        return false;
    normalized = Normalized(form);
    return normalized.CharCount() > 0;
}

YAppPaths* g_appPaths = nullptr;

YStr FormatToStr(const YFormatter& f)
{
    YStr str;
    YwApplyFormatter(str, f, false);
    return str;
}

// A special folder of the system with a trailing backslash; empty when it gives none.
YStr SpecialFolder(int csidl)
{
    wchar_t buffer[MAX_PATH + 1] = {};
    YStr folder;
    if (YwSpecialFolder(csidl, buffer, MAX_PATH + 1))
        YwStrFromWide(folder, buffer);
    return folder;
}

YFormatter AppPathFormatter(uint32_t kind)
{
    YFormatter f;
    f.fn = YwFormatAppPath;
    f.word4 = kind;
    return f;
}

}  // namespace

// ---- YIniFile ----

YIniFile::YIniFile() : file_(YFile::kReadBuffering | YFile::kWriteBuffering) {}

YIniFile::YIniFile(const YStr& path) : YIniFile() { Open(path); }

YIniFile::YIniFile(int32_t which) : YIniFile() { OpenAppIni(which); }

YIniFile::~YIniFile() { SaveIfDirty(); }

bool YIniFile::Open(const YStr& path)
{
    fileName_.AssignStr(path);
    return Load();
}

bool YIniFile::OpenAppIni(int32_t which)
{
    const YAppPaths* paths = YwGetAppPaths();
    if (!paths)
        return false;
    return Open(which == kExeIni ? paths->exeIni : paths->userIni);
}

bool YIniFile::Load()
{
    lines_.clear();
    loaded_ = false;
    dirty_ = false;
    unreadable_ = false;
    if (fileName_.CharCount() == 0)
        return false;
    const std::wstring path = YwStrToWString(fileName_);
    bool opened = false;
    for (int i = 0; i < kBusyTries && !(opened = file_.Open(path.c_str(), "r", "r")); ++i) {
        if (!IsBusy(file_.GetError()))
            break;
        Sleep(kBusyWaitMs);
    }
    if (!opened) {
        const DWORD error = file_.GetError();
        // Only a file that is not there reads as empty; any other failure must keep the
        // object from writing over settings it could not see.
        unreadable_ = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::string content;
    char chunk[16384];
    for (;;) {
        const int32_t n = file_.Read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        content.append(chunk, static_cast<size_t>(n));
    }
    const bool failed = file_.HasFailed();
    file_.Close();
    if (failed) {
        unreadable_ = true;
        return false;
    }
    // Lines end in CR, LF or CR LF; a last line without an end counts too.
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find_first_of("\r\n", start);
        const size_t stop = end == std::string::npos ? content.size() : end;
        Line line;
        line.bytes = content.substr(start, stop - start);
        Decode(line.bytes, line.text);
        lines_.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
        if (content[end] == '\r' && start < content.size() && content[start] == '\n')
            ++start;
    }
    loaded_ = true;
    return true;
}

bool YIniFile::TextIsEmpty() const
{
    return lines_.empty() || (lines_.size() == 1 && lines_[0].bytes.empty());
}

bool YIniFile::ReadValue(const YStr& header, const YStr& key, YStr& value) const
{
    if (!loaded_ || header.CharCount() == 0 || key.CharCount() == 0)
        return false;
    YStr wantedHeader, wantedKey;
    if (!NameForm(header, wantedHeader) || !NameForm(key, wantedKey))
        return false;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (IsHeaderLine(line.text)) {
            if (Equal(Normalized(line.text), wantedHeader))
                inSection = true;
            else if (inSection)
                return false;
            continue;
        }
        if (!inSection)
            continue;
        const int32_t eq = YwStrFindChar(line.text, kEquals, 1, false);
        if (eq < 2 || !Equal(KeyOf(line.text, eq), wantedKey))
            continue;
        value.AssignSpan(YwStrFrom(line.text, eq + 1).GetSpan());
        YwStrTrim(value, kBlank);
        return true;
    }
    return false;
}

bool YIniFile::ReadValue(const char* header, const char* key, YStr& value) const
{
    return ReadValue(YStr(header ? header : ""), YStr(key ? key : ""), value);
}

bool YIniFile::WriteValue(const YStr& header, const YStr& key, const YStr& value)
{
    if (header.CharCount() == 0 || key.CharCount() == 0 || unreadable_)
        return false;
    if (HasLineEnd(header) || HasLineEnd(key) || HasLineEnd(value))
        return false;
    YStr wantedHeader, wantedKey;
    if (!NameForm(header, wantedHeader) || !NameForm(key, wantedKey))
        return false;
    if (!BeginsWithBracket(wantedHeader) || BeginsWithBracket(wantedKey) ||
        YwStrFindChar(wantedKey, kEquals, 1, false) > 0)
        return false;

    YStr text(key);
    text.AppendChar(kEquals.code, kEquals.tag);
    text.PutStr(value, true);
    Line newLine;
    if (!ToFileForm(text, newLine.bytes, newLine.text))
        return false;

    const size_t count = lines_.size();
    bool inSection = false;
    size_t mark = 0;  // the section's header or its last key line
    for (size_t i = 0; i < count; ++i) {
        const YStr& line = lines_[i].text;
        if (IsHeaderLine(line)) {
            if (inSection)
                break;  // the section ends here without the key
            if (Equal(Normalized(line), wantedHeader)) {
                inSection = true;
                mark = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const int32_t eq = YwStrFindChar(line, kEquals, 1, false);
        if (eq < 1)
            continue;
        mark = i;
        if (!Equal(KeyOf(line, eq), wantedKey))
            continue;
        if (lines_[i].bytes == newLine.bytes)
            return true;  // the value it already has
        lines_[i] = std::move(newLine);
        if (i + 1 == count)
            lines_.push_back(Line());  // the rewritten line keeps a line end after it
        dirty_ = true;
        return true;
    }
    if (inSection) {
        if (mark + 1 == count) {
            lines_.push_back(std::move(newLine));
            lines_.push_back(Line());
        } else {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(mark + 1), std::move(newLine));
        }
    } else {
        Line headerLine;
        if (!ToFileForm(header, headerLine.bytes, headerLine.text))
            return false;
        if (TextIsEmpty())
            lines_.clear();
        lines_.push_back(std::move(headerLine));
        lines_.push_back(std::move(newLine));
        lines_.push_back(Line());
    }
    dirty_ = true;
    return true;
}

bool YIniFile::WriteValue(const char* header, const char* key, const YStr& value)
{
    return WriteValue(YStr(header ? header : ""), YStr(key ? key : ""), value);
}

bool YIniFile::Save()
{
    if (fileName_.CharCount() == 0 || unreadable_)
        return false;
    std::string content;
    if (!TextIsEmpty()) {
        for (const Line& line : lines_) {
            content += line.bytes;
            content += "\r\n";
        }
    }
    const std::wstring path = YwStrToWString(fileName_);
    wchar_t suffix[48];
    swprintf(suffix, 48, L".%lX.%lX.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             static_cast<unsigned long>(GetCurrentThreadId()));
    const std::wstring temp = path + suffix;

    bool written = file_.Open(temp.c_str(), "c", nullptr);
    if (written && !content.empty()) {
        size_t done = 0;
        while (written && done < content.size()) {
            const size_t left = content.size() - done;
            const int32_t n = static_cast<int32_t>(left < (1u << 20) ? left : (1u << 20));
            written = file_.Write(content.data() + done, n) == n;
            done += static_cast<size_t>(n);
        }
    }
    if (written)
        written = file_.Commit();  // on the disk before it replaces the old file
    if (!file_.Close())
        written = false;
    if (written) {
        written = false;
        for (int i = 0; i < kBusyTries; ++i) {
            if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                written = true;
                break;
            }
            if (!IsBusy(GetLastError()))
                break;
            Sleep(kBusyWaitMs);
        }
    }
    if (!written) {
        DeleteFileW(temp.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

bool YIniFile::SaveIfDirty() { return dirty_ ? Save() : true; }

YStr YIniFile::Text() const
{
    YStr text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            text.AppendChar('\n', kYwTagBasic);
        text.PutStr(lines_[i].text, true);
    }
    return text;
}

// ---- One-call accessors ----

bool YwIniRead(const YStr& header, const YStr& key, YStr& value, const YStr& defaultValue)
{
    YIniFile ini(YIniFile::kUserIni);
    YStr found;
    if (ini.ReadValue(header, key, found))
        value = found;
    else if (&value != &defaultValue)
        value.AssignStr(defaultValue);
    return true;
}

bool YwIniRead(const char* header, const char* key, YStr& value, const char* defaultValue)
{
    return YwIniRead(YStr(header ? header : ""), YStr(key ? key : ""), value,
                     YStr(defaultValue ? defaultValue : ""));
}

bool YwIniWrite(const YStr& header, const YStr& key, const YStr& value)
{
    YIniFile ini(YIniFile::kUserIni);
    // A setting that did not reach the disk is reported as a failure.
    return ini.WriteValue(header, key, value) && ini.SaveIfDirty();
}

bool YwIniWrite(const char* header, const char* key, const YStr& value)
{
    return YwIniWrite(YStr(header ? header : ""), YStr(key ? key : ""), value);
}

// ---- Application paths ----

bool YwInitAppPaths(const YStr& folderName)
{
    if (!g_appPaths) {
        g_appPaths = new (std::nothrow) YAppPaths();
        if (!g_appPaths)
            return false;
    }
    YAppPaths& paths = *g_appPaths;

    paths.exeIni = FormatToStr(YwFmtModulePathNoExt());
    paths.exeIni.PutCStr(".ini", true);
    YwStrToLower(paths.exeIni);

    const YStr programFolder = FormatToStr(YwFmtModuleFolder());
    YStr folder = SpecialFolder(CSIDL_APPDATA);
    if (folder.CharCount() > 0 && folderName.CharCount() > 0) {
        YwPathAddBackslash(folder);
        folder.PutStr(folderName, true);
    }
    if (folder.CharCount() > 0 && YwCreateFolderPath(folder))
        paths.userFolder = folder;
    else
        paths.userFolder = programFolder;
    YwPathAddBackslash(paths.userFolder);

    paths.documents = SpecialFolder(CSIDL_PERSONAL);
    if (paths.documents.CharCount() == 0)
        paths.documents = programFolder;
    YwPathAddBackslash(paths.documents);

    const YStr program = FormatToStr(YwFmtModulePath());
    YStr name = FormatToStr(YwFmtPathPart(&program, kYwPathBaseName));
    YwStrToLower(name);
    paths.userIni = paths.userFolder;
    paths.userIni.PutStr(name, true);
    paths.userIni.PutCStr(".ini", true);
    paths.userLog = paths.userFolder;
    paths.userLog.PutStr(name, true);
    paths.userLog.PutCStr(".log", true);
    return true;
}

void YwFreeAppPaths()
{
    delete g_appPaths;
    g_appPaths = nullptr;
}

const YAppPaths* YwGetAppPaths() { return g_appPaths; }

int32_t YwFormatAppPath(YStr& target, const YFormatter& f, bool append)
{
    if (!g_appPaths) {
        if (!append)
            target.Clear();
        return 0;
    }
    const YStr* path = nullptr;
    switch (f.word4) {
    case 1: path = &g_appPaths->userIni; break;
    case 2: path = &g_appPaths->userLog; break;
    case 3: path = &g_appPaths->exeIni; break;
    case 4: path = &g_appPaths->userFolder; break;
    case 5: path = &g_appPaths->documents; break;
    default: path = nullptr; break;
    }
    const YStr text = path ? *path : YStr();  // the target may be one of the paths
    if (!append)
        target.Clear();
    target.PutStr(text, true);
    return text.CharCount();
}

YFormatter YwFmtUserIniPath() { return AppPathFormatter(1); }
YFormatter YwFmtUserLogPath() { return AppPathFormatter(2); }
YFormatter YwFmtExeIniPath() { return AppPathFormatter(3); }
YFormatter YwFmtUserDataFolder() { return AppPathFormatter(4); }
YFormatter YwFmtDocumentsFolder() { return AppPathFormatter(5); }
