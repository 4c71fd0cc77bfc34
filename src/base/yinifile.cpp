#include "base/yinifile.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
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
std::wstring WideFromCodePage(const char* bytes, size_t size)
{
    if (size == 0 || size > INT32_MAX)
        return std::wstring();
    const UINT codePage = YwAnsiCodePage();
    const int n = static_cast<int>(size);
    const int units = MultiByteToWideChar(codePage, 0, bytes, n, nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, n, &wide[0], units);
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
    return WideFromCodePage(bytes.data(), bytes.size()) == wide;
}

// Code-page bytes as the text they load as.
void Decode(const char* bytes, size_t size, YStr& out)
{
    out.Clear();
    const std::wstring wide = WideFromCodePage(bytes, size);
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
    Decode(bytes.data(), bytes.size(), out);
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

// What a line is, from its bytes: in every ANSI code page " ", "[" and "=" are single bytes
// that no other character's bytes contain before or at that place, so this is what the
// line's text would show.
uint8_t KindOf(const char* bytes, size_t size, uint8_t plain, uint8_t header, uint8_t key)
{
    size_t i = 0;
    while (i < size && bytes[i] == ' ')
        ++i;
    if (i < size && bytes[i] == '[')
        return header;
    return std::memchr(bytes, '=', size) ? key : plain;
}

// The end of the line that starts at start: the first CR or LF, or the end.
size_t LineEnd(const std::string& bytes, size_t start)
{
    const size_t size = bytes.size();
    const char* p = bytes.data();
    size_t i = start;
    while (i < size && p[i] != '\r' && p[i] != '\n')
        ++i;
    return i;
}

// The start of the next line after a line end at end (CR, LF or CR LF).
size_t NextLine(const std::string& bytes, size_t end)
{
    size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
        ++next;
    return next;
}

// Bytes of one line or of a run, each line end inside written as CR LF.
void AppendCrLf(std::string& out, const char* bytes, size_t size)
{
    size_t i = 0;
    while (i < size) {
        size_t j = i;
        while (j < size && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        out.append(bytes + i, j - i);
        if (j == size)
            break;
        out += "\r\n";
        i = j + 1;
        if (bytes[j] == '\r' && i < size && bytes[i] == '\n')
            ++i;
    }
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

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

void YIniFile::Reset()
{
    bytes_.clear();
    bytes_.shrink_to_fit();
    edits_.clear();
    lines_.clear();
    lineCount_ = 0;
    byteOrderMark_ = false;
    loaded_ = false;
    dirty_ = false;
    unreadable_ = false;
}

bool YIniFile::Load()
{
    Reset();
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
    char chunk[65536];
    bool tooLarge = false;
    for (;;) {
        const int32_t n = file_.Read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        if (content.size() + static_cast<size_t>(n) > kMaxBytes) {
            tooLarge = true;
            break;
        }
        content.append(chunk, static_cast<size_t>(n));
    }
    const bool failed = file_.HasFailed() || tooLarge;
    file_.Close();
    if (failed) {
        unreadable_ = true;
        return false;
    }
    // An editor's UTF-8 mark would hide the first header.
    if (content.compare(0, 3, kByteOrderMark) == 0) {
        byteOrderMark_ = true;
        content.erase(0, 3);
    }
    bytes_.swap(content);

    // Lines end in CR, LF or CR LF; a last line without an end counts too. Plain lines in a
    // row become one record.
    size_t start = 0;
    const size_t size = bytes_.size();
    while (start < size) {
        const size_t stop = LineEnd(bytes_, start);
        const uint8_t kind = KindOf(bytes_.data() + start, stop - start, kPlain, kHeader, kKey);
        if (kind == kPlain && !lines_.empty() && lines_.back().kind == kPlain && !lines_.back().edited) {
            Line& run = lines_.back();
            run.size = static_cast<uint32_t>(stop - run.offset);
            ++run.count;
        } else {
            Line line;
            line.offset = static_cast<uint32_t>(start);
            line.size = static_cast<uint32_t>(stop - start);
            line.kind = kind;
            lines_.push_back(line);
        }
        ++lineCount_;
        if (stop == size)
            break;
        start = NextLine(bytes_, stop);
    }
    loaded_ = true;
    return true;
}

const char* YIniFile::BytesOf(const Line& line) const
{
    return (line.edited ? edits_.data() : bytes_.data()) + line.offset;
}

YStr YIniFile::TextOf(const Line& line) const
{
    YStr text;
    Decode(BytesOf(line), line.size, text);
    return text;
}

bool YIniFile::MakeLine(const std::string& bytes, Line& line)
{
    if (bytes.size() > UINT32_MAX - edits_.size())
        return false;
    line.offset = static_cast<uint32_t>(edits_.size());
    line.size = static_cast<uint32_t>(bytes.size());
    line.count = 1;
    line.kind = KindOf(bytes.data(), bytes.size(), kPlain, kHeader, kKey);
    line.edited = true;
    edits_ += bytes;
    return true;
}

bool YIniFile::TextIsEmpty() const { return lineCount_ == 0 || (lineCount_ == 1 && lines_[0].size == 0); }

bool YIniFile::ReadValue(const YStr& header, const YStr& key, YStr& value) const
{
    if (!loaded_ || header.CharCount() == 0 || key.CharCount() == 0)
        return false;
    YStr wantedHeader, wantedKey;
    if (!NameForm(header, wantedHeader) || !NameForm(key, wantedKey))
        return false;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (line.kind == kHeader) {
            if (Equal(Normalized(TextOf(line)), wantedHeader))
                inSection = true;
            else if (inSection)
                return false;
            continue;
        }
        if (!inSection || line.kind != kKey)
            continue;
        const YStr text = TextOf(line);
        const int32_t eq = YwStrFindChar(text, kEquals, 1, false);
        if (eq < 2 || !Equal(KeyOf(text, eq), wantedKey))
            continue;
        value.AssignSpan(YwStrFrom(text, eq + 1).GetSpan());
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
    std::string newBytes;
    YStr newText;
    if (!ToFileForm(text, newBytes, newText))
        return false;

    // Header and key lines are single records, so the section's place and its last key
    // line are records too; a line added after one never splits a run.
    const size_t count = lines_.size();
    bool inSection = false;
    size_t mark = 0;  // the section's header or its last key line
    for (size_t i = 0; i < count; ++i) {
        const Line& line = lines_[i];
        if (line.kind == kHeader) {
            if (inSection)
                break;  // the section ends here without the key
            if (Equal(Normalized(TextOf(line)), wantedHeader)) {
                inSection = true;
                mark = i;
            }
            continue;
        }
        if (!inSection || line.kind != kKey)
            continue;
        const YStr lineText = TextOf(line);
        const int32_t eq = YwStrFindChar(lineText, kEquals, 1, false);
        if (eq < 1)
            continue;
        mark = i;
        if (!Equal(KeyOf(lineText, eq), wantedKey))
            continue;
        if (line.size == newBytes.size() && std::memcmp(BytesOf(line), newBytes.data(), newBytes.size()) == 0)
            return true;  // the value it already has
        Line rewritten, end;
        if (!MakeLine(newBytes, rewritten) || !MakeLine(std::string(), end))
            return false;
        lines_[i] = rewritten;
        if (i + 1 == count) {
            lines_.push_back(end);  // the rewritten line keeps a line end after it
            ++lineCount_;
        }
        dirty_ = true;
        return true;
    }
    Line newLine, end;
    if (!MakeLine(newBytes, newLine) || !MakeLine(std::string(), end))
        return false;
    if (inSection) {
        if (mark + 1 == count) {
            lines_.push_back(newLine);
            lines_.push_back(end);
            lineCount_ += 2;
        } else {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(mark + 1), newLine);
            ++lineCount_;
        }
    } else {
        std::string headerBytes;
        YStr headerText;
        Line headerLine;
        if (!ToFileForm(header, headerBytes, headerText) || !MakeLine(headerBytes, headerLine))
            return false;
        if (TextIsEmpty()) {
            lines_.clear();
            lineCount_ = 0;
        }
        lines_.push_back(headerLine);
        lines_.push_back(newLine);
        lines_.push_back(end);
        lineCount_ += 3;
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
        content.reserve(bytes_.size() + edits_.size() + 2 * static_cast<size_t>(lineCount_) + 3);
        if (byteOrderMark_)
            content += kByteOrderMark;
        for (const Line& line : lines_) {
            AppendCrLf(content, BytesOf(line), line.size);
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
    YStr text, part;
    bool first = true;
    for (const Line& line : lines_) {
        // Each line of a run as it loads on its own.
        const char* bytes = BytesOf(line);
        size_t i = 0;
        for (;;) {
            size_t j = i;
            while (j < line.size && bytes[j] != '\r' && bytes[j] != '\n')
                ++j;
            if (!first)
                text.AppendChar('\n', kYwTagBasic);
            first = false;
            Decode(bytes + i, j - i, part);
            text.PutStr(part, true);
            if (j == line.size)
                break;
            i = j + 1;
            if (bytes[j] == '\r' && i < line.size && bytes[i] == '\n')
                ++i;
        }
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
