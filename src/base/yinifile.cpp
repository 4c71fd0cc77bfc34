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

#include "base/yapp.h"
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

// What a line is.
enum LineKind : uint8_t {
    kPlainLine,   // neither a header nor holding "=": never looked at or edited
    kHeaderLine,  // first non-blank character "["
    kKeyLine,     // holding "=" (and no header)
};

// What a line is, from its bytes: in every ANSI code page " ", "[" and "=" are single bytes
// that no other character's bytes contain before or at that place, so this is what the
// line's text would show.
LineKind KindOf(const char* bytes, size_t size)
{
    size_t i = 0;
    while (i < size && bytes[i] == ' ')
        ++i;
    if (i < size && bytes[i] == '[')
        return kHeaderLine;
    return std::memchr(bytes, '=', size) ? kKeyLine : kPlainLine;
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

// The end of the text of the record that starts at start (a header or key line, or a run of
// plain lines, its inner line ends included), and in next the start of what follows its
// line end (its end itself when it has none: the file's last line).
size_t RecordEnd(const std::string& bytes, size_t start, size_t* next)
{
    const size_t size = bytes.size();
    size_t end = LineEnd(bytes, start);
    if (KindOf(bytes.data() + start, end - start) == kPlainLine) {
        while (end < size) {
            const size_t line = NextLine(bytes, end);
            if (line >= size)
                break;
            const size_t lineEnd = LineEnd(bytes, line);
            if (KindOf(bytes.data() + line, lineEnd - line) != kPlainLine)
                break;
            end = lineEnd;
        }
    }
    *next = end < size ? NextLine(bytes, end) : end;
    return end;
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

// The index keeps 32 bits of a name's hash: a lookup compares the names whose hashes are
// equal, so two names of one hash cost a comparison more, never a wrong answer.
uint32_t SectionHash(const std::string& key)
{
    return static_cast<uint32_t>(MixHash(HashOn(HashSeed(), key.data(), key.size())));
}

uint32_t KeyHash(uint32_t section, const std::string& key)
{
    return static_cast<uint32_t>(MixHash(
        HashOn(HashOn(HashSeed() ^ 0x5A5A5A5A5A5A5A5Aull, &section, sizeof section), key.data(), key.size())));
}

constexpr uint32_t kNone = UINT32_MAX;

// A record is one header or key line, or a run of plain lines in a row as the file holds them
// (however many blank or comment lines a file has, they cost one record), and is kept as the
// offset of its first byte: in the file's bytes, or with this bit set in the object's own
// store of the lines it made, each followed by a LF there. What it is and where it ends show
// in its bytes.
constexpr uint32_t kMadeRecord = 0x80000000u;

// A section: the first run of headers of one name (a header repeated on the next header
// line continues it, as lookups have always read it) and the lines up to the next header.
struct Section {
    uint32_t header;  // number of the record of its first header
    uint32_t end;     // record of the header that ends its first block; kNone: none does
    uint32_t mark;    // its first block's last key record, else its header
};

// An index entry: a name's hash and the number of the record it is on.
struct Entry {
    uint32_t hash;
    uint32_t record;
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
YStr g_settingsFolder;  // the name the paths were last built with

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
    std::vector<uint32_t> records;  // where each record's bytes begin (kMadeRecord: in edits_)
    int32_t lineCount = 0;
    std::vector<Section> sections;    // in the order of their headers
    std::vector<Entry> sectionIndex;  // first headers by the hash of their name, then record
    std::vector<Entry> keyIndex;      // keys by the hash of their section and name, then record

    // The records and the index of a file's bytes.
    void Build(const std::string& bytes, UINT codePage);
    // Makes room for a record at place: every record from there on moves one down.
    void ShiftFrom(uint32_t place);
    // The section whose lines hold the record; kNone before the first header.
    uint32_t SectionOf(uint32_t record) const
    {
        const auto after = std::upper_bound(sections.begin(), sections.end(), record,
                                            [](uint32_t r, const Section& s) { return r < s.header; });
        return after == sections.begin() ? kNone : static_cast<uint32_t>(after - sections.begin() - 1);
    }
};

struct YIniFile::Snapshot {
    std::shared_ptr<const std::string> bytes = std::make_shared<const std::string>();  // as read,
                                                                                       // without a byte-order mark
    bool utf8 = false;
    uint32_t ansiCodePage = 0;  // the one its names were indexed in
    bool whole = true;          // false: its body went to the one object that edited it
    Body body;

    // A copy of the bytes with a body built afresh.
    std::shared_ptr<const Snapshot> Rebuilt() const
    {
        auto copy = std::make_shared<Snapshot>();
        copy->bytes = bytes;
        copy->utf8 = utf8;
        copy->ansiCodePage = YwAnsiCodePage();
        copy->body.Build(*bytes, utf8 ? CP_UTF8 : copy->ansiCodePage);
        return copy;
    }
};

// What tells one state of a file from another without reading it: there or not, and when
// there its identity, size and write time.
struct YIniFile::FileStamp {
    bool present = false;
    bool known = false;  // the system told its identity
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    uint64_t writeTime = 0;

    bool Of(void* handle)
    {
        present = true;
        BY_HANDLE_FILE_INFORMATION info = {};
        known = handle && GetFileInformationByHandle(handle, &info);
        if (!known)
            return false;
        volume = info.dwVolumeSerialNumber;
        index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
        size = static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
        writeTime = static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
        return true;
    }
    // The file of that path as it stands now.
    void OfPath(const std::wstring& path)
    {
        *this = FileStamp();
        HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Only a file that is surely not there is one; any other failure tells nothing.
            present = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
            return;
        }
        Of(h);
        CloseHandle(h);
    }
    // The same state, as far as can be told: a file of unknown identity is never the same.
    bool operator==(const FileStamp& o) const
    {
        if (present != o.present)
            return false;
        return !present || (known && o.known && volume == o.volume && index == o.index && size == o.size &&
                            writeTime == o.writeTime);
    }
    // The stamp seen at the time checkedAt shows a change to come: a file system stamps times
    // in steps (a few milliseconds here, two seconds on FAT), so a change made within the step
    // of the write seen would keep the time.
    bool TrustedAt(uint64_t checkedAt) const
    {
        return !present || (checkedAt >= writeTime && checkedAt - writeTime >= kTrustAfter);
    }
};

// A write of this process the disk did not take.
struct YIniFile::Write {
    YStr header;
    YStr key;
    YStr value;
    std::string name;  // the header's and the key's index keys: two writes of one setting share it
};

// The process's copies of the settings file: the last one read or written, and what the disk
// did not take. One file is kept: the program reads one settings file, and another path
// takes its place.
struct YIniFile::Cache {
    std::mutex lock;
    std::wstring path;
    FileStamp stamp;
    uint64_t checkedAt = 0;  // when its bytes were last seen to be the file's
    std::shared_ptr<const Snapshot> snapshot;
    // The session's: its writes the disk did not take, and the file's text with them (null
    // when it has to be made again), over the file as it then stood.
    std::wstring sessionPath;
    std::vector<Write> pending;
    std::shared_ptr<const Snapshot> session;
    FileStamp sessionOver;
    uint64_t sessionSeenAt = 0;
    uint64_t generation = 0;  // goes up with each write added to the pending ones
    bool hooked = false;

    static Cache& Instance()
    {
        static Cache cache;
        return cache;
    }

    // The process ends its copies with the application, as its end would.
    static bool Forget()
    {
        Cache& cache = Instance();
        if (cache.previousHook)
            cache.previousHook();
        std::lock_guard<std::mutex> guard(cache.lock);
        cache.path.clear();
        cache.snapshot.reset();
        cache.sessionPath.clear();
        cache.pending.clear();
        cache.session.reset();
        return true;
    }
    YwExitHookFn previousHook = nullptr;
    // Called with the lock held.
    void Hook()
    {
        if (hooked)
            return;
        hooked = true;
        previousHook = YwSetExitHook(&Forget);
    }

    // The copy of the path's file for this code page, or null; unchanged says the stamp
    // shows the file as it was when last seen, long enough after its last write to tell.
    std::shared_ptr<const Snapshot> Find(const std::wstring& file, const FileStamp& now, bool* unchanged)
    {
        std::lock_guard<std::mutex> guard(lock);
        *unchanged = false;
        if (!snapshot || path != file || snapshot->ansiCodePage != YwAnsiCodePage())
            return nullptr;
        *unchanged = stamp == now && now.TrustedAt(checkedAt);
        return snapshot;
    }

    // Lets the one object that holds a copy besides the cache take its body, so that its edit
    // copies nothing: the cache keeps the bytes, and the body is built again from them when
    // an object needs one. False when another object holds the copy too.
    bool HandOverBody(const std::shared_ptr<const Snapshot>& copy)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::shared_ptr<const Snapshot>* slot = copy == snapshot ? &snapshot : copy == session ? &session : nullptr;
        if (!slot)
            return copy.use_count() == 1;
        if (copy.use_count() != 2)
            return false;
        auto rest = std::make_shared<Snapshot>();
        rest->bytes = copy->bytes;
        rest->utf8 = copy->utf8;
        rest->ansiCodePage = copy->ansiCodePage;
        rest->whole = false;
        *slot = std::move(rest);
        return true;
    }

    // The copy made whole again takes the place of the one whose body went, where that still
    // stands.
    void Renew(const std::shared_ptr<const Snapshot>& rest, std::shared_ptr<const Snapshot> whole)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (snapshot == rest)
            snapshot = whole;
        if (session == rest)
            session = std::move(whole);
    }

    void Keep(const std::wstring& file, const FileStamp& seen, uint64_t at, std::shared_ptr<const Snapshot> copy)
    {
        std::lock_guard<std::mutex> guard(lock);
        Hook();
        path = file;
        stamp = seen;
        checkedAt = at;
        snapshot = std::move(copy);
    }

    // What the session holds of the path's file as it stands (disk): its text, when that was
    // made over this state of the file; otherwise the writes to make again on the file. False
    // when the session holds nothing of it. count gets how many of its writes the text holds.
    bool Session(const std::wstring& file, const FileStamp& disk, std::shared_ptr<const Snapshot>* text,
                 std::vector<Write>* writes, uint64_t* count)
    {
        std::lock_guard<std::mutex> guard(lock);
        *count = generation;
        if (sessionPath != file || (!session && pending.empty()))
            return false;
        if (session && session->ansiCodePage == YwAnsiCodePage() && sessionOver == disk &&
            disk.TrustedAt(sessionSeenAt)) {
            *text = session;
            return true;
        }
        // The text was made over another state of the file: the writes are made again on
        // the file as it is, and the text that was is of no more use.
        *writes = pending;
        session.reset();
        return true;
    }

    // The text the session last had of a file that went with its folder: its own, or the one
    // last read or written, with writes to make again on it; count gets how many of the
    // session's writes the text holds.
    std::shared_ptr<const Snapshot> LastText(const std::wstring& file, std::vector<Write>* writes, uint64_t* count)
    {
        std::lock_guard<std::mutex> guard(lock);
        *count = generation;
        if (sessionPath == file && session)
            return session;
        if (sessionPath == file)
            *writes = pending;
        if (path == file && snapshot && snapshot->ansiCodePage == YwAnsiCodePage())
            return snapshot;
        return nullptr;
    }

    // A save of the path's file that did not reach the disk: its writes join the pending
    // ones, and its text, when it held all of those (count), is the session's text over the
    // file as it stands now. The copy of the file as read is of no more use: while the file
    // stays so, the session's text stands for it.
    void Failed(const std::wstring& file, std::vector<Write>& writes, std::shared_ptr<const Snapshot> text,
                uint64_t* count)
    {
        FileStamp disk;
        disk.OfPath(file);
        const uint64_t seenAt = Now();
        std::lock_guard<std::mutex> guard(lock);
        Hook();
        if (sessionPath != file) {
            sessionPath = file;
            pending.clear();
            session.reset();
        }
        const bool whole = *count == generation;
        for (Write& w : writes) {
            auto same = std::find_if(pending.begin(), pending.end(), [&w](const Write& p) { return p.name == w.name; });
            if (same != pending.end())
                *same = std::move(w);
            else
                pending.push_back(std::move(w));
            ++generation;
        }
        if (whole) {
            session = std::move(text);
            sessionOver = disk;
            sessionSeenAt = seenAt;
            *count = generation;
            if (path == file)
                snapshot.reset();
        } else {
            session.reset();
        }
    }

    // A save of the path's file that reached the disk: when its text held every pending
    // write (count), the session has nothing more of its own.
    void Saved(const std::wstring& file, uint64_t count)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (sessionPath != file)
            return;
        if (count == generation) {
            sessionPath.clear();
            pending.clear();
        }
        session.reset();
    }
};

void YIniFile::Body::Build(const std::string& bytes, UINT codePage)
{
    // Lines end in CR, LF or CR LF; a last line without an end counts too. Plain lines in a
    // row become one record. A first walk counts the records and key lines, so that the
    // large arrays are made once at their size.
    auto eachLine = [&bytes](auto&& take) {
        const size_t size = bytes.size();
        size_t start = 0;
        while (start < size) {
            const size_t stop = LineEnd(bytes, start);
            take(start, stop - start, KindOf(bytes.data() + start, stop - start));
            if (stop == size)
                break;
            start = NextLine(bytes, stop);
        }
    };
    size_t recordCount = 0, keyLines = 0;
    LineKind previous = kHeaderLine;
    bool headerSeen = false;
    eachLine([&](size_t, size_t, LineKind kind) {
        if (kind != kPlainLine || previous != kPlainLine)
            ++recordCount;
        headerSeen = headerSeen || kind == kHeaderLine;
        if (kind == kKeyLine && headerSeen)
            ++keyLines;
        previous = kind;
    });
    records.reserve(recordCount);
    keyIndex.reserve(keyLines);

    uint32_t current = kNone;  // the section the lines belong to
    bool firstBlock = false;   // and they are in its first block
    std::string key, previousHeader;
    previous = kHeaderLine;
    eachLine([&](size_t start, size_t length, LineKind kind) {
        ++lineCount;
        const bool continuesRun = kind == kPlainLine && previous == kPlainLine;
        previous = kind;
        if (continuesRun)
            return;
        const auto record = static_cast<uint32_t>(records.size());
        records.push_back(static_cast<uint32_t>(start));
        const char* text = bytes.data() + start;
        if (kind == kHeaderLine) {
            IniNameKey(text, length, codePage, key);
            if (current != kNone && firstBlock)
                sections[current].end = record;
            firstBlock = false;
            if (current == kNone || key != previousHeader) {
                current = static_cast<uint32_t>(sections.size());
                sections.push_back(Section{record, kNone, record});
                sectionIndex.push_back(Entry{SectionHash(key), record});
                firstBlock = true;
            }
            previousHeader.swap(key);
        } else if (kind == kKeyLine && current != kNone) {
            if (firstBlock)
                sections[current].mark = record;
            KeyLineKey(text, length, codePage, key);
            if (!key.empty())
                keyIndex.push_back(Entry{KeyHash(current, key), record});
        }
    });
    // A file of many sections grew these step by step: they keep no more than they hold.
    if (sections.capacity() > sections.size() + sections.size() / 4 + 16) {
        sections.shrink_to_fit();
        sectionIndex.shrink_to_fit();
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
    userIni_ = false;
    return Load();
}

bool YIniFile::OpenAppIni(int32_t which)
{
    const YAppPaths* paths = YwGetAppPaths();
    if (!paths)
        return false;
    fileName_.AssignStr(which == kExeIni ? paths->exeIni : paths->userIni);
    userIni_ = which != kExeIni;
    return Load();
}

void YIniFile::Reset()
{
    static const std::shared_ptr<const Snapshot> empty = std::make_shared<Snapshot>();
    base_ = empty;
    own_.reset();
    edits_.clear();
    writes_.clear();
    sessionCount_ = 0;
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
    FileStamp disk;
    if (!opened) {
        const DWORD error = file_.GetError();
        if (userIni_ && !UserFolderStands()) {
            // The settings went with their folder, which is no wish of the user's: the
            // session keeps the settings it last had, and owes them a save, which makes the
            // folder again.
            std::vector<Write> writes;
            if (std::shared_ptr<const Snapshot> last = Cache::Instance().LastText(path, &writes, &sessionCount_)) {
                TakeText(std::move(last));
                for (const Write& w : writes)
                    Put(w.header, w.key, w.value, false);
                dirty_ = true;
            }
            return loaded_;
        }
        // Only a file that is not there reads as empty; any other failure must keep the
        // object from writing over settings it could not see.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            unreadable_ = true;
            return false;
        }
        TakeSession(path, disk, true);
        return loaded_;
    }
    // The time is taken before the file is looked at: a change after it shows in the stamp.
    const uint64_t checkedAt = Now();
    const bool stamped = disk.Of(file_.GetHandle());
    if (stamped && disk.size > kMaxBytes) {
        file_.Close();
        unreadable_ = true;
        return false;
    }
    // The session's own text of the file as it stands needs no reading of it.
    if (stamped && TakeSession(path, disk, false)) {
        file_.Close();
        return true;
    }
    bool unchanged = false;
    std::shared_ptr<const Snapshot> known = stamped ? Cache::Instance().Find(path, disk, &unchanged) : nullptr;
    const bool cached = known && unchanged;
    std::shared_ptr<const Snapshot> text;
    if (cached) {
        file_.Close();
        text = known;
    } else {
        ++g_diskReads;
        std::string content;
        if (stamped)
            content.reserve(static_cast<size_t>(disk.size));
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
        if (known && known->utf8 == utf8 && *known->bytes == content) {
            text = known;  // written too recently to trust its time, but the same bytes
        } else {
            known.reset();
            content.shrink_to_fit();
            auto fresh = std::make_shared<Snapshot>();
            fresh->bytes = std::make_shared<const std::string>(std::move(content));
            fresh->utf8 = utf8;
            fresh->ansiCodePage = YwAnsiCodePage();
            fresh->body.Build(*fresh->bytes, utf8 ? CP_UTF8 : fresh->ansiCodePage);
            text = std::move(fresh);
        }
    }
    TakeText(std::move(text));
    // Seen now to be the file's, whether read afresh or compared.
    if (stamped && !cached)
        Cache::Instance().Keep(path, disk, checkedAt, base_);
    TakeSession(path, disk, true);
    return true;
}

void YIniFile::TakeText(std::shared_ptr<const Snapshot> text)
{
    // A copy whose body an editing object took gets one again from its bytes.
    if (!text->whole) {
        std::shared_ptr<const Snapshot> whole = text->Rebuilt();
        Cache::Instance().Renew(text, whole);
        text = std::move(whole);
    }
    base_ = std::move(text);
    utf8_ = base_->utf8;
    loaded_ = true;
}

bool YIniFile::TakeSession(const std::wstring& path, const FileStamp& disk, bool replay)
{
    std::shared_ptr<const Snapshot> text;
    std::vector<Write> writes;
    if (!Cache::Instance().Session(path, disk, &text, &writes, &sessionCount_))
        return false;
    if (text) {
        TakeText(std::move(text));
        return true;
    }
    if (!replay)
        return false;
    // Another program changed the file since: the session's writes go on it again, and this
    // object owes the file a save with them.
    loaded_ = true;
    for (const Write& w : writes)
        Put(w.header, w.key, w.value, false);
    dirty_ = true;
    return false;
}

uint32_t YIniFile::CodePage() const { return utf8_ ? CP_UTF8 : YwAnsiCodePage(); }

const YIniFile::Body& YIniFile::body() const { return own_ ? *own_ : base_->body; }

YIniFile::Body& YIniFile::EditableBody()
{
    if (own_)
        return *own_;
    if (base_->whole && Cache::Instance().HandOverBody(base_)) {
        // Nobody else holds the copy: its body is this object's now, its bytes stay shared.
        auto* mine = const_cast<Snapshot*>(base_.get());
        own_.reset(new Body(std::move(mine->body)));
        mine->whole = false;
    } else {
        own_.reset(new Body(base_->body));
    }
    return *own_;
}

int32_t YIniFile::LineCount() const { return body().lineCount; }

const char* YIniFile::LineOf(uint32_t record, size_t* size) const
{
    const uint32_t at = body().records[record];
    if (at & kMadeRecord) {
        const size_t offset = at & ~kMadeRecord;
        const char* line = edits_.data() + offset;
        *size = static_cast<size_t>(static_cast<const char*>(std::memchr(line, '\n', edits_.size() - offset)) - line);
        return line;
    }
    const std::string& bytes = *base_->bytes;
    *size = LineEnd(bytes, at) - at;
    return bytes.data() + at;
}

YStr YIniFile::TextOf(uint32_t record) const
{
    size_t size = 0;
    const char* bytes = LineOf(record, &size);
    YStr text;
    Decode(bytes, size, CodePage(), text);
    return text;
}

bool YIniFile::MakeLine(const std::string& bytes, uint32_t& record)
{
    if (bytes.size() >= kMadeRecord - 1 - edits_.size())
        return false;
    record = kMadeRecord | static_cast<uint32_t>(edits_.size());
    edits_ += bytes;
    edits_ += '\n';
    return true;
}

bool YIniFile::TextIsEmpty() const
{
    const Body& b = body();
    if (b.lineCount == 0)
        return true;
    if (b.lineCount > 1)
        return false;
    size_t size = 0;
    LineOf(0, &size);
    return size == 0;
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
    const Entry probe{SectionHash(key), 0};
    std::string found;
    for (auto it = std::lower_bound(b.sectionIndex.begin(), b.sectionIndex.end(), probe, EntryBefore);
         it != b.sectionIndex.end() && it->hash == probe.hash; ++it) {
        size_t size = 0;
        const char* line = LineOf(it->record, &size);
        IniNameKey(line, size, CodePage(), found);
        if (found == key)
            return b.SectionOf(it->record);
    }
    return -1;
}

int64_t YIniFile::FindKey(uint32_t section, const std::string& key) const
{
    const Body& b = body();
    const Entry probe{KeyHash(section, key), 0};
    std::string found;
    for (auto it = std::lower_bound(b.keyIndex.begin(), b.keyIndex.end(), probe, EntryBefore);
         it != b.keyIndex.end() && it->hash == probe.hash; ++it) {
        if (b.SectionOf(it->record) != section)
            continue;
        size_t size = 0;
        const char* line = LineOf(it->record, &size);
        KeyLineKey(line, size, CodePage(), found);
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
    const YStr text = TextOf(static_cast<uint32_t>(record));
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
    return Put(header, key, value, true);
}

bool YIniFile::Put(const YStr& header, const YStr& key, const YStr& value, bool own)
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
    // What the session keeps of it, should the disk not take it.
    auto keep = [&] {
        dirty_ = true;
        if (own)
            writes_.push_back(Write{header, key, value, headerKey + '\n' + keyKey});
    };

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
            const auto i = static_cast<uint32_t>(record);
            size_t size = 0;
            const char* line = LineOf(i, &size);
            if (size == newBytes.size() && std::memcmp(line, newBytes.data(), size) == 0)
                return true;  // the value it already has
            uint32_t rewritten = 0, lineEnd = 0;
            if (!MakeLine(newBytes, rewritten) || !MakeLine(std::string(), lineEnd))
                return false;
            Body& b = EditableBody();
            b.records[i] = rewritten;
            if (i + 1 == b.records.size()) {
                b.records.push_back(lineEnd);  // the rewritten line keeps a line end after it
                ++b.lineCount;
            }
            keep();
            return true;
        }
        uint32_t newLine = 0, lineEnd = 0;
        if (!MakeLine(newBytes, newLine) || !MakeLine(std::string(), lineEnd))
            return false;
        Body& b = EditableBody();
        const uint32_t place = b.sections[section].mark + 1;
        if (place == b.records.size()) {
            b.records.push_back(newLine);
            b.records.push_back(lineEnd);
            b.lineCount += 2;
        } else {
            b.ShiftFrom(place);
            b.records.insert(b.records.begin() + static_cast<std::ptrdiff_t>(place), newLine);
            ++b.lineCount;
        }
        b.sections[section].mark = place;
        InsertEntry(b.keyIndex, Entry{KeyHash(section, keyKey), place});
        keep();
        return true;
    }

    std::string headerBytes;
    YStr headerText;
    uint32_t headerLine = 0, newLine = 0, lineEnd = 0;
    if (!ToFileForm(header, CodePage(), headerBytes, headerText) || !MakeLine(headerBytes, headerLine) ||
        !MakeLine(newBytes, newLine) || !MakeLine(std::string(), lineEnd))
        return false;
    const bool empty = TextIsEmpty();
    Body& b = EditableBody();
    if (empty) {
        b = Body();
    }
    const auto place = static_cast<uint32_t>(b.records.size());
    // The block that ran to the end of the text ends at the new header.
    for (Section& s : b.sections) {
        if (s.end == kNone)
            s.end = place;
    }
    const auto section = static_cast<uint32_t>(b.sections.size());
    b.sections.push_back(Section{place, kNone, place + 1});
    InsertEntry(b.sectionIndex, Entry{SectionHash(headerKey), place});
    InsertEntry(b.keyIndex, Entry{KeyHash(section, keyKey), place + 1});
    b.records.push_back(headerLine);
    b.records.push_back(newLine);
    b.records.push_back(lineEnd);
    b.lineCount += 3;
    keep();
    return true;
}

bool YIniFile::WriteValue(const char* header, const char* key, const YStr& value)
{
    return WriteValue(YStr(header ? header : ""), YStr(key ? key : ""), value);
}

bool YIniFile::UserFolderStands()
{
    const YAppPaths* paths = YwGetAppPaths();
    if (!paths)
        return true;
    const uint32_t attributes = YwFileAttributes(YwStrToWString(paths->userFolder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void YIniFile::Compose(std::string& text)
{
    text.clear();
    if (TextIsEmpty())
        return;
    Body& current = EditableBody();
    size_t made = 0;
    for (uint32_t at : current.records)
        made += (at & kMadeRecord) ? 1 : 0;
    const std::string& bytes = *base_->bytes;
    text.reserve(bytes.size() + edits_.size() + made + 2);
    for (size_t i = 0; i < current.records.size(); ++i) {
        const uint32_t at = current.records[i];
        const auto place = static_cast<uint32_t>(text.size());
        if (at & kMadeRecord) {
            size_t size = 0;
            const char* line = LineOf(static_cast<uint32_t>(i), &size);
            text.append(line, size);
            text += "\r\n";
        } else {
            // The file's own lines go back as they came, line ends and all.
            size_t next = 0;
            const size_t end = RecordEnd(bytes, at, &next);
            text.append(bytes, at, next - at);
            if (next == end)
                text += "\r\n";
        }
        current.records[i] = place;
    }
}

bool YIniFile::Save()
{
    if (fileName_.CharCount() == 0 || unreadable_)
        return false;
    // The settings folder went while the program ran: it is made again as the start makes
    // it, or the settings go where the start then looks for them (beside the program).
    if (userIni_ && !UserFolderStands()) {
        YwInitAppPaths(g_settingsFolder);
        if (const YAppPaths* paths = YwGetAppPaths())
            fileName_.AssignStr(paths->userIni);
    }
    // The text as the file will hold it, and its records as places in those bytes: after the
    // save they are the file as read.
    std::string text;
    Compose(text);
    const bool mark = utf8_ && !text.empty();
    const std::wstring path = YwStrToWString(fileName_);
    // Nothing the reader would refuse is written, and nothing over a read-only file (a
    // replace would take its place, mark and all).
    const uint32_t attributes = YwFileAttributes(path.c_str());
    bool written = text.size() + (mark ? 3 : 0) <= kMaxBytes &&
                   (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY));
    wchar_t suffix[48];
    swprintf(suffix, 48, L".%lX.%lX.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             static_cast<unsigned long>(GetCurrentThreadId()));
    const std::wstring temp = path + suffix;
    FileStamp stamp;
    bool stamped = false;
    uint64_t writtenAt = 0;
    if (written) {
        written = file_.Open(temp.c_str(), "c", nullptr);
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
        writtenAt = Now();
        stamped = written && stamp.Of(file_.GetHandle());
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
        if (!written)
            DeleteFileW(temp.c_str());
    }
    // Saved or not, the object holds the text as composed: the file's, or the session's.
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->bytes = std::make_shared<const std::string>(std::move(text));
    snapshot->utf8 = mark;
    snapshot->ansiCodePage = YwAnsiCodePage();
    if (own_ && !snapshot->bytes->empty())
        snapshot->body = std::move(*own_);  // an empty text has no records to place
    own_.reset();
    edits_.clear();
    base_ = snapshot;
    if (!written) {
        // What the disk did not take stays for the session.
        Cache::Instance().Failed(path, writes_, std::move(snapshot), &sessionCount_);
        writes_.clear();
        return false;
    }
    if (stamped)
        Cache::Instance().Keep(path, stamp, writtenAt, std::move(snapshot));
    Cache::Instance().Saved(path, sessionCount_);
    writes_.clear();
    dirty_ = false;
    return true;
}

bool YIniFile::SaveIfDirty() { return dirty_ ? Save() : true; }

YStr YIniFile::Text() const
{
    YStr text, part;
    bool first = true;
    const UINT codePage = CodePage();
    const Body& current = body();
    for (size_t r = 0; r < current.records.size(); ++r) {
        // Each line of a run as it loads on its own.
        const uint32_t at = current.records[r];
        const char* bytes = nullptr;
        size_t size = 0;
        if (at & kMadeRecord) {
            bytes = LineOf(static_cast<uint32_t>(r), &size);
        } else {
            size_t next = 0;
            bytes = base_->bytes->data() + at;
            size = RecordEnd(*base_->bytes, at, &next) - at;
        }
        size_t i = 0;
        for (;;) {
            size_t j = i;
            while (j < size && bytes[j] != '\r' && bytes[j] != '\n')
                ++j;
            if (!first)
                text.AppendChar('\n', kYwTagBasic);
            first = false;
            Decode(bytes + i, j - i, codePage, part);
            text.PutStr(part, true);
            if (j == size)
                break;
            i = j + 1;
            if (bytes[j] == '\r' && i < size && bytes[i] == '\n')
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
    if (&folderName != &g_settingsFolder)
        g_settingsFolder.AssignStr(folderName);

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
