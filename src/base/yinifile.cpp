#include "base/yinifile.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#include "base/yfilesys.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/ysystem.h"

namespace {

const YChar kIniBlank(' ', kYwTagBasic);
const YChar kBracket('[', kYwTagBasic);
const YChar kEquals('=', kYwTagBasic);

// Retries for a file that another process holds for a moment (its own load or save).
constexpr int kBusyTries = 10;
constexpr DWORD kBusyWaitMs = 20;

bool IsBusy(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The file's text is in the system's ANSI code page (or UTF-8 behind a byte-order mark); the
// whole line goes through the system's own conversion, so that every character the code page
// has (1252's quotes and euro sign, 932's symbols) is read as itself.
std::wstring WideFromCodePage(const char* bytes, size_t size, UINT codePage)
{
    if (size == 0 || size > INT32_MAX)
        return std::wstring();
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
bool CodePageFromWide(const std::wstring& wide, std::string& bytes, UINT codePage)
{
    bytes.clear();
    if (wide.empty())
        return true;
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
    return WideFromCodePage(bytes.data(), bytes.size(), codePage) == wide;
}

// Code-page bytes as the text they load as.
void Decode(const char* bytes, size_t size, UINT codePage, YStr& out)
{
    out.Clear();
    const std::wstring wide = WideFromCodePage(bytes, size, codePage);
    if (!wide.empty())
        YwStrFromWide(out, wide.c_str());
}

// The form a text takes in the file: its code-page bytes and the text those load back as.
// False when a character does not survive the trip.
bool ToFileForm(const YStr& in, UINT codePage, std::string& bytes, YStr& out)
{
    const std::wstring wide = YwStrToWString(in);
    if (!CodePageFromWide(wide, bytes, codePage))
        return false;
    Decode(bytes.data(), bytes.size(), codePage, out);
    return YwStrToWString(out) == wide;
}

// Trimmed of blanks and upper-cased: the form in which names are compared.
YStr Normalized(const YStr& str)
{
    YStr n(str);
    YwStrTrim(n, kIniBlank);
    YwStrToUpper(n);
    return n;
}

bool BeginsWithBracket(const YStr& normalized) { return YwCharAt(YStrCharRef{&normalized, 1}) == kBracket; }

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


// ---- Names as the index keeps them ----

// A name's characters, each as its tag and code: two names are the same name exactly when
// their keys are equal, as the library compares characters.
void AppendCharKeys(std::string& key, const YStr& text)
{
    YStrIter it(text);
    for (bool more = it.ToFirst(); more; more = it.Next()) {
        const YChar ch = it.GetChar();
        const char bytes[5] = {static_cast<char>(ch.tag), static_cast<char>(ch.code >> 24),
                               static_cast<char>(ch.code >> 16), static_cast<char>(ch.code >> 8),
                               static_cast<char>(ch.code)};
        key.append(bytes, sizeof bytes);
    }
}

bool IsPrintableAscii(const char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b > 0x7E)
            return false;
    }
    return true;
}

// Every printable ASCII byte reads as one character of its own in every code page the file
// can be in, whatever stands beside it: the key of each such byte, upper-cased, taken once
// from the full decoding, lets names of plain letters skip it. Each thread keeps its own
// table, and nothing of it may need a destructor: a thread's storage goes before the
// destructors of what it holds would run (MinGW's emulated thread storage frees it first).
struct AsciiKeys {
    static constexpr size_t kLongest = 10;  // two characters' keys: more than a byte ever reads as
    UINT codePage;
    uint32_t ansiCodePage;
    bool built;
    bool usable;  // every byte's key fits
    uint8_t sizes[0x7F - 0x20];
    char keys[0x7F - 0x20][kLongest];

    void Append(std::string& key, unsigned char b) const { key.append(keys[b - 0x20], sizes[b - 0x20]); }
    void Build(UINT page, uint32_t ansi)
    {
        codePage = page;
        ansiCodePage = ansi;
        built = true;
        usable = true;
        std::string key;
        for (unsigned b = 0x20; b < 0x7F; ++b) {
            const char byte = static_cast<char>(b);
            YStr text;
            Decode(&byte, 1, page, text);
            YwStrToUpper(text);
            key.clear();
            AppendCharKeys(key, text);
            usable = usable && key.size() <= kLongest;
            sizes[b - 0x20] = static_cast<uint8_t>(std::min(key.size(), kLongest));
            std::memcpy(keys[b - 0x20], key.data(), sizes[b - 0x20]);
        }
    }
};
static_assert(std::is_trivially_destructible<AsciiKeys>::value, "a thread's table needs no destructor");

// The key of a name as the file holds it: its text trimmed of blanks and upper-cased, as
// names have always been compared.
void IniNameKey(const char* bytes, size_t size, UINT codePage, std::string& key)
{
    key.clear();
    if (IsPrintableAscii(bytes, size)) {
        thread_local AsciiKeys ascii;
        const uint32_t ansi = YwAnsiCodePage();
        if (!ascii.built || ascii.codePage != codePage || ascii.ansiCodePage != ansi)
            ascii.Build(codePage, ansi);
        if (ascii.usable) {
            size_t first = 0, last = size;
            while (first < last && bytes[first] == ' ')
                ++first;
            while (last > first && bytes[last - 1] == ' ')
                --last;
            for (size_t i = first; i < last; ++i)
                ascii.Append(key, static_cast<unsigned char>(bytes[i]));
            return;
        }
    }
    YStr text;
    Decode(bytes, size, codePage, text);
    AppendCharKeys(key, Normalized(text));
}

// The key of a key line: the name before its first "=" (a single byte in every encoding the
// file can be in, never part of another character).
void KeyLineKey(const char* bytes, size_t size, UINT codePage, std::string& key)
{
    const void* eq = std::memchr(bytes, '=', size);
    IniNameKey(bytes, eq ? static_cast<size_t>(static_cast<const char*>(eq) - bytes) : 0, codePage, key);
}

// Hashes with a seed of the process's own, so that no file can be made whose names all
// fall together.
uint64_t HashSeed()
{
    static const uint64_t seed = [] {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        return static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
               0x9E3779B97F4A7C15ull;
    }();
    return seed;
}

uint64_t HashOn(uint64_t h, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

uint64_t MixHash(uint64_t h)
{
    h ^= h >> 31;
    h *= 0x7FB5D329728EA185ull;
    h ^= h >> 27;
    h *= 0x81DADEF4BC2DD44Dull;
    return h ^ (h >> 33);
}

uint64_t SectionHash(const std::string& key) { return MixHash(HashOn(HashSeed(), key.data(), key.size())); }

uint64_t KeyHash(uint32_t section, const std::string& key)
{
    return MixHash(
        HashOn(HashOn(HashSeed() ^ 0x5A5A5A5A5A5A5A5Aull, &section, sizeof section), key.data(), key.size()));
}

constexpr uint32_t kNone = UINT32_MAX;

// A section: the first run of headers of one name (a header repeated on the next header
// line continues it, as lookups have always read it).
struct Section {
    uint32_t header = 0;  // record of its first header
    uint32_t end = kNone; // record of the header that ends its first block; kNone: none does
    uint32_t mark = 0;    // its first block's last key record, else its header
};

// An index entry: a name's hash, the record it is on and the section it belongs to.
struct Entry {
    uint64_t hash;
    uint32_t record;
    uint32_t section;
};

bool EntryBefore(const Entry& a, const Entry& b) { return a.hash != b.hash ? a.hash < b.hash : a.record < b.record; }

// Puts an entry in its place in a sorted index.
void InsertEntry(std::vector<Entry>& index, const Entry& entry)
{
    index.insert(std::upper_bound(index.begin(), index.end(), entry, EntryBefore), entry);
}

// Times as file times (100 ns units).
uint64_t Now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}

// A write time is trusted to show a change only once the file was seen this long after it:
// a file system stamps times in steps (a few milliseconds here, two seconds on FAT), so a
// change made within the same step as the write seen before would keep the time.
constexpr uint64_t kTrustAfter = 2 * 10000000ull;

std::atomic<uint32_t> g_diskReads{0};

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

struct YIniFile::Body {
    std::vector<Line> lines;
    int32_t lineCount = 0;
    std::vector<Section> sections;
    std::vector<Entry> sectionIndex;  // headers by the hash of their name, then record
    std::vector<Entry> keyIndex;      // keys by the hash of their section and name, then record

    // The lines and the index of a file's bytes.
    void Build(const std::string& bytes, UINT codePage);
    // Makes room for a record at place: every record from there on moves one down.
    void ShiftFrom(uint32_t place);
};

struct YIniFile::Snapshot {
    std::string bytes;  // as read, the byte-order mark left out
    bool utf8 = false;
    uint32_t ansiCodePage = 0;  // the one its names were indexed in
    Body body;
};

struct YIniFile::FileStamp {
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    uint64_t writeTime = 0;

    bool Of(void* handle)
    {
        BY_HANDLE_FILE_INFORMATION info = {};
        if (!handle || !GetFileInformationByHandle(handle, &info))
            return false;
        volume = info.dwVolumeSerialNumber;
        index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
        size = static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
        writeTime = static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
        return true;
    }
    bool operator==(const FileStamp& o) const
    {
        return volume == o.volume && index == o.index && size == o.size && writeTime == o.writeTime;
    }
};

// One file is kept: the program reads one settings file, and another path takes its place.
struct YIniFile::Cache {
    std::mutex lock;
    std::wstring path;
    FileStamp stamp;
    uint64_t checkedAt = 0;  // when its bytes were last seen to be the file's
    std::shared_ptr<const Snapshot> snapshot;

    static Cache& Instance()
    {
        static Cache cache;
        return cache;
    }

    // The copy of the path's file for this code page, or null; unchanged says the stamp
    // shows the file as it was when last seen, long enough after its last write to tell.
    std::shared_ptr<const Snapshot> Find(const std::wstring& file, const FileStamp& now, bool* unchanged)
    {
        std::lock_guard<std::mutex> guard(lock);
        *unchanged = false;
        if (!snapshot || path != file || snapshot->ansiCodePage != YwAnsiCodePage())
            return nullptr;
        *unchanged = stamp == now && checkedAt >= now.writeTime && checkedAt - now.writeTime >= kTrustAfter;
        return snapshot;
    }

    void Keep(const std::wstring& file, const FileStamp& seen, uint64_t at, std::shared_ptr<const Snapshot> copy)
    {
        std::lock_guard<std::mutex> guard(lock);
        path = file;
        stamp = seen;
        checkedAt = at;
        snapshot = std::move(copy);
    }
};

void YIniFile::Body::Build(const std::string& bytes, UINT codePage)
{
    // Lines end in CR, LF or CR LF; a last line without an end counts too. Plain lines in a
    // row become one record.
    uint32_t current = kNone;  // the section the lines belong to
    bool firstBlock = false;   // and they are in its first block
    std::string key, previousHeader;
    size_t start = 0;
    const size_t size = bytes.size();
    while (start < size) {
        const size_t stop = LineEnd(bytes, start);
        const char* text = bytes.data() + start;
        const size_t length = stop - start;
        const uint8_t kind = KindOf(text, length, kPlain, kHeader, kKey);
        if (kind == kPlain && !lines.empty() && lines.back().kind == kPlain) {
            Line& run = lines.back();
            run.size = static_cast<uint32_t>(stop - run.offset);
            ++run.count;
        } else {
            const auto record = static_cast<uint32_t>(lines.size());
            Line line;
            line.offset = static_cast<uint32_t>(start);
            line.size = static_cast<uint32_t>(length);
            line.kind = kind;
            lines.push_back(line);
            if (kind == kHeader) {
                IniNameKey(text, length, codePage, key);
                if (current != kNone && firstBlock)
                    sections[current].end = record;
                firstBlock = false;
                if (current == kNone || key != previousHeader) {
                    current = static_cast<uint32_t>(sections.size());
                    Section section;
                    section.header = record;
                    section.mark = record;
                    sections.push_back(section);
                    sectionIndex.push_back(Entry{SectionHash(key), record, current});
                    firstBlock = true;
                }
                previousHeader.swap(key);
            } else if (kind == kKey && current != kNone) {
                if (firstBlock)
                    sections[current].mark = record;
                KeyLineKey(text, length, codePage, key);
                if (!key.empty())
                    keyIndex.push_back(Entry{KeyHash(current, key), record, current});
            }
        }
        ++lineCount;
        if (stop == size)
            break;
        start = NextLine(bytes, stop);
    }
    std::sort(sectionIndex.begin(), sectionIndex.end(), EntryBefore);
    std::sort(keyIndex.begin(), keyIndex.end(), EntryBefore);
}

void YIniFile::Body::ShiftFrom(uint32_t place)
{
    auto shift = [place](uint32_t& record) {
        if (record != kNone && record >= place)
            ++record;
    };
    for (Section& s : sections) {
        shift(s.header);
        shift(s.end);
        shift(s.mark);
    }
    for (Entry& e : sectionIndex)
        shift(e.record);
    for (Entry& e : keyIndex)
        shift(e.record);
}

YIniFile::YIniFile() : file_(YFile::kReadBuffering | YFile::kWriteBuffering) { Reset(); }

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
    static const std::shared_ptr<const Snapshot> empty = std::make_shared<Snapshot>();
    base_ = empty;
    own_.reset();
    edits_.clear();
    utf8_ = false;
    loaded_ = false;
    dirty_ = false;
    unreadable_ = false;
}

uint32_t YIniFile::DiskReads() { return g_diskReads.load(); }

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
    // The time is taken before the file is looked at: a change after it shows in the stamp.
    const uint64_t checkedAt = Now();
    FileStamp stamp;
    const bool stamped = stamp.Of(file_.GetHandle());
    if (stamped && stamp.size > kMaxBytes) {
        file_.Close();
        unreadable_ = true;
        return false;
    }
    bool unchanged = false;
    std::shared_ptr<const Snapshot> known = stamped ? Cache::Instance().Find(path, stamp, &unchanged) : nullptr;
    if (known && unchanged) {
        file_.Close();
        base_ = known;
        utf8_ = known->utf8;
        loaded_ = true;
        return true;
    }

    ++g_diskReads;
    std::string content;
    if (stamped)
        content.reserve(static_cast<size_t>(stamp.size));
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
    // An editor's UTF-8 mark would hide the first header, and says the text is UTF-8.
    const bool utf8 = content.compare(0, 3, kByteOrderMark) == 0;
    if (utf8)
        content.erase(0, 3);

    std::shared_ptr<const Snapshot> snapshot;
    if (known && known->utf8 == utf8 && known->bytes == content) {
        snapshot = known;  // written too recently to trust its time, but the same bytes
    } else {
        auto fresh = std::make_shared<Snapshot>();
        fresh->bytes.swap(content);
        fresh->utf8 = utf8;
        fresh->ansiCodePage = YwAnsiCodePage();
        fresh->body.Build(fresh->bytes, utf8 ? CP_UTF8 : fresh->ansiCodePage);
        snapshot = std::move(fresh);
    }
    if (stamped)
        Cache::Instance().Keep(path, stamp, checkedAt, snapshot);
    base_ = std::move(snapshot);
    utf8_ = utf8;
    loaded_ = true;
    return true;
}

uint32_t YIniFile::CodePage() const { return utf8_ ? CP_UTF8 : YwAnsiCodePage(); }

const YIniFile::Body& YIniFile::body() const { return own_ ? *own_ : base_->body; }

YIniFile::Body& YIniFile::EditableBody()
{
    if (!own_)
        own_.reset(new Body(base_->body));
    return *own_;
}

int32_t YIniFile::LineCount() const { return body().lineCount; }

const char* YIniFile::BytesOf(const Line& line) const
{
    return (line.edited ? edits_.data() : base_->bytes.data()) + line.offset;
}

YStr YIniFile::TextOf(const Line& line) const
{
    YStr text;
    Decode(BytesOf(line), line.size, CodePage(), text);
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

bool YIniFile::TextIsEmpty() const
{
    const Body& b = body();
    return b.lineCount == 0 || (b.lineCount == 1 && b.lines[0].size == 0);
}

bool YIniFile::NameForm(const YStr& name, YStr& normalized, std::string& key) const
{
    std::string bytes;
    YStr form;
    if (!ToFileForm(name, CodePage(), bytes, form))
        return false;
    normalized = Normalized(form);
    IniNameKey(bytes.data(), bytes.size(), CodePage(), key);
    return normalized.CharCount() > 0 && !key.empty();
}

int64_t YIniFile::FindSection(const std::string& key) const
{
    const Body& b = body();
    const Entry probe{SectionHash(key), 0, 0};
    std::string found;
    for (auto it = std::lower_bound(b.sectionIndex.begin(), b.sectionIndex.end(), probe, EntryBefore);
         it != b.sectionIndex.end() && it->hash == probe.hash; ++it) {
        const Line& line = b.lines[it->record];
        IniNameKey(BytesOf(line), line.size, CodePage(), found);
        if (found == key)
            return it->section;
    }
    return -1;
}

int64_t YIniFile::FindKey(uint32_t section, const std::string& key) const
{
    const Body& b = body();
    const Entry probe{KeyHash(section, key), 0, 0};
    std::string found;
    for (auto it = std::lower_bound(b.keyIndex.begin(), b.keyIndex.end(), probe, EntryBefore);
         it != b.keyIndex.end() && it->hash == probe.hash; ++it) {
        if (it->section != section)
            continue;
        const Line& line = b.lines[it->record];
        KeyLineKey(BytesOf(line), line.size, CodePage(), found);
        if (found == key)
            return it->record;
    }
    return -1;
}

bool YIniFile::ReadValue(const YStr& header, const YStr& key, YStr& value) const
{
    if (!loaded_ || header.CharCount() == 0 || key.CharCount() == 0)
        return false;
    YStr headerForm, keyForm;
    std::string headerKey, keyKey;
    if (!NameForm(header, headerForm, headerKey) || !NameForm(key, keyForm, keyKey))
        return false;
    const int64_t section = FindSection(headerKey);
    if (section < 0)
        return false;
    const int64_t record = FindKey(static_cast<uint32_t>(section), keyKey);
    if (record < 0)
        return false;
    const YStr text = TextOf(body().lines[static_cast<size_t>(record)]);
    const int32_t eq = YwStrFindChar(text, kEquals, 1, false);
    if (eq < 2)
        return false;
    value.AssignSpan(YwStrFrom(text, eq + 1).GetSpan());
    YwStrTrim(value, kIniBlank);
    return true;
}

bool YIniFile::ReadValue(const char* header, const char* key, YStr& value) const
{
    return ReadValue(YStr(header ? header : ""), YStr(key ? key : ""), value);
}

bool YIniFile::CanHold(const YStr& value) const
{
    if (HasLineEnd(value))
        return false;
    std::string bytes;
    YStr form;
    return ToFileForm(value, CodePage(), bytes, form);
}

bool YIniFile::WriteValue(const YStr& header, const YStr& key, const YStr& value)
{
    if (header.CharCount() == 0 || key.CharCount() == 0 || unreadable_)
        return false;
    if (HasLineEnd(header) || HasLineEnd(key) || HasLineEnd(value))
        return false;
    YStr headerForm, keyForm;
    std::string headerKey, keyKey;
    if (!NameForm(header, headerForm, headerKey) || !NameForm(key, keyForm, keyKey))
        return false;
    if (!BeginsWithBracket(headerForm) || BeginsWithBracket(keyForm) || YwStrFindChar(keyForm, kEquals, 1, false) > 0)
        return false;

    YStr text(key);
    text.AppendChar(kEquals.code, kEquals.tag);
    text.PutStr(value, true);
    std::string newBytes;
    YStr newText;
    if (!ToFileForm(text, CodePage(), newBytes, newText))
        return false;

    // Header and key lines are single records, so the section's place and its last key
    // line are records too; a line added after one never splits a run.
    const int64_t found = FindSection(headerKey);
    if (found >= 0) {
        const auto section = static_cast<uint32_t>(found);
        const uint32_t end = body().sections[section].end;
        const int64_t record = FindKey(section, keyKey);
        // Only the first block's key is rewritten; one under a repeated header gets a new
        // line in the first block, which is then the one read.
        if (record >= 0 && (end == kNone || record < end)) {
            const auto i = static_cast<size_t>(record);
            const Line& line = body().lines[i];
            if (line.size == newBytes.size() && std::memcmp(BytesOf(line), newBytes.data(), newBytes.size()) == 0)
                return true;  // the value it already has
            Line rewritten, lineEnd;
            if (!MakeLine(newBytes, rewritten) || !MakeLine(std::string(), lineEnd))
                return false;
            Body& b = EditableBody();
            b.lines[i] = rewritten;
            if (i + 1 == b.lines.size()) {
                b.lines.push_back(lineEnd);  // the rewritten line keeps a line end after it
                ++b.lineCount;
            }
            dirty_ = true;
            return true;
        }
        Line newLine, lineEnd;
        if (!MakeLine(newBytes, newLine) || !MakeLine(std::string(), lineEnd))
            return false;
        Body& b = EditableBody();
        const uint32_t place = b.sections[section].mark + 1;
        if (place == b.lines.size()) {
            b.lines.push_back(newLine);
            b.lines.push_back(lineEnd);
            b.lineCount += 2;
        } else {
            b.ShiftFrom(place);
            b.lines.insert(b.lines.begin() + static_cast<std::ptrdiff_t>(place), newLine);
            ++b.lineCount;
        }
        b.sections[section].mark = place;
        InsertEntry(b.keyIndex, Entry{KeyHash(section, keyKey), place, section});
        dirty_ = true;
        return true;
    }

    std::string headerBytes;
    YStr headerText;
    Line headerLine, newLine, lineEnd;
    if (!ToFileForm(header, CodePage(), headerBytes, headerText) || !MakeLine(headerBytes, headerLine) ||
        !MakeLine(newBytes, newLine) || !MakeLine(std::string(), lineEnd))
        return false;
    const bool empty = TextIsEmpty();
    Body& b = EditableBody();
    if (empty) {
        b = Body();
    }
    const auto place = static_cast<uint32_t>(b.lines.size());
    // The block that ran to the end of the text ends at the new header.
    for (Section& s : b.sections) {
        if (s.end == kNone)
            s.end = place;
    }
    const auto section = static_cast<uint32_t>(b.sections.size());
    Section added;
    added.header = place;
    added.mark = place + 1;
    b.sections.push_back(added);
    InsertEntry(b.sectionIndex, Entry{SectionHash(headerKey), place, section});
    InsertEntry(b.keyIndex, Entry{KeyHash(section, keyKey), place + 1, section});
    b.lines.push_back(headerLine);
    b.lines.push_back(newLine);
    b.lines.push_back(lineEnd);
    b.lineCount += 3;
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
    // The text as the file will hold it, and its lines as records of those bytes: after the
    // save they are the file as read.
    const Body& current = body();
    std::string text;
    std::vector<Line> saved(current.lines);
    const bool empty = TextIsEmpty();
    if (!empty) {
        text.reserve(base_->bytes.size() + edits_.size() + 2 * static_cast<size_t>(current.lineCount) + 3);
        for (Line& line : saved) {
            const size_t offset = text.size();
            AppendCrLf(text, BytesOf(line), line.size);
            if (text.size() > UINT32_MAX)
                return false;
            line.offset = static_cast<uint32_t>(offset);
            line.size = static_cast<uint32_t>(text.size() - offset);
            line.edited = false;
            text += "\r\n";
        }
    } else {
        for (Line& line : saved) {
            line.offset = 0;
            line.edited = false;
        }
    }
    const bool mark = utf8_ && !empty;
    const std::wstring path = YwStrToWString(fileName_);
    wchar_t suffix[48];
    swprintf(suffix, 48, L".%lX.%lX.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             static_cast<unsigned long>(GetCurrentThreadId()));
    const std::wstring temp = path + suffix;

    bool written = file_.Open(temp.c_str(), "c", nullptr);
    if (written && mark)
        written = file_.Write(kByteOrderMark, 3) == 3;
    size_t done = 0;
    while (written && done < text.size()) {
        const size_t left = text.size() - done;
        const int32_t n = static_cast<int32_t>(left < (1u << 20) ? left : (1u << 20));
        written = file_.Write(text.data() + done, n) == n;
        done += static_cast<size_t>(n);
    }
    if (written)
        written = file_.Commit();  // on the disk before it replaces the old file
    // What the new file looks like once it is in place (a rename keeps all of it).
    const uint64_t writtenAt = Now();
    FileStamp stamp;
    const bool stamped = written && stamp.Of(file_.GetHandle());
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
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->bytes.swap(text);
    snapshot->utf8 = mark;
    snapshot->ansiCodePage = YwAnsiCodePage();
    snapshot->body = own_ ? std::move(*own_) : base_->body;
    snapshot->body.lines.swap(saved);
    own_.reset();
    edits_.clear();
    base_ = snapshot;
    if (stamped)
        Cache::Instance().Keep(path, stamp, writtenAt, std::move(snapshot));
    dirty_ = false;
    return true;
}

bool YIniFile::SaveIfDirty() { return dirty_ ? Save() : true; }

YStr YIniFile::Text() const
{
    YStr text, part;
    bool first = true;
    const UINT codePage = CodePage();
    for (const Line& line : body().lines) {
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
            Decode(bytes + i, j - i, codePage, part);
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
