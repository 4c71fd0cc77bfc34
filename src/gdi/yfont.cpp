/*
 * Fills ANSI font records and turns them into GDI fonts, finds out from the system how a face name
 * is really answered, and serves a face name for a kind and charset tag. A request for Arial in
 * the ANSI charset is the one case where making a font first goes through the proportional face
 * lookup. Answers about faces are kept for the life of the process in function-level records, each
 * behind its own lock. The face tables are separate: the first lookup builds them behind g_tables,
 * and an exit hook deletes them, after which a new lookup builds them again.
 */
#include "gdi/yfont.h"

#include "base/yapp.h"
#include "base/ystrconv.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

// ---- YLogFont ----

void YLogFont::Init()
{
    // Zero is a meaningful value for the fields left alone: the charset becomes ANSI_CHARSET,
    // which is 0, and not DEFAULT_CHARSET, which is 1.
    std::memset(&lf_, 0, sizeof(lf_));
    lf_.lfOutPrecision = OUT_TT_PRECIS;
}

void YLogFont::SetFace(const YStr& name)
{
    // The literal is an exact match for the const char* overload, so this call cannot come back
    // here.
    if (name.CharCount() < 1) {
        SetFace("Arial");
        return;
    }
    // The export stops before a character that would not fit, and always ends with a NUL.
    YwStrToBytes(lf_.lfFaceName, static_cast<int>(sizeof(lf_.lfFaceName)), name);
}

// Counts bytes, not characters: a name of 40 bytes keeps its first 31.
void YLogFont::SetFace(const char* name)
{
    if (!name || !*name)
        name = "Arial";
    // With a name of 31 bytes or more strncpy writes no NUL, so the cleared last byte is what ends
    // the field. Clearing also means that name must not point into this same record, or it would
    // be wiped before the copy.
    std::memset(lf_.lfFaceName, 0, sizeof(lf_.lfFaceName));
    std::strncpy(lf_.lfFaceName, name, sizeof(lf_.lfFaceName) - 1);
}

void YLogFont::SetSize(int32_t height, int32_t width)
{
    // Callers pass positive sizes: a height of 12 is stored as -12. A width of 0 stays 0, which
    // lets the system pick the width that suits the height.
    lf_.lfHeight = -height;
    lf_.lfWidth = -width;
}

void YLogFont::SetBold(bool on) { lf_.lfWeight = on ? FW_BOLD : 0; }
void YLogFont::SetItalic(bool on) { lf_.lfItalic = on ? 1 : 0; }
void YLogFont::SetUnderline(bool on) { lf_.lfUnderline = on ? 1 : 0; }
void YLogFont::SetCharset(uint8_t charset) { lf_.lfCharSet = charset; }

// Both fields get the same value because GDI's compatible graphics mode expects them to agree. An
// angle of 900 turns the text by 90 degrees counterclockwise.
void YLogFont::SetAngle(int32_t tenths)
{
    lf_.lfEscapement = tenths;
    lf_.lfOrientation = tenths;
}

// Weight, italic, underline and angle are not touched, so a record used again keeps them unless
// Init is called first.
void YLogFont::Set(const YStr& face, int32_t height, uint8_t charset)
{
    lf_.lfWidth = 0;
    lf_.lfHeight = -height;
    lf_.lfCharSet = charset;
    SetFace(face);
}

HFONT YwCreateFont(const YStr& face, int32_t height, uint8_t charset)
{
    YLogFont lf;
    // Set comes first because the lookup below reads the name back out of the record, where it is
    // already cut to the field's length. The lookup returns its own string, so SetFace can clear
    // the field it was read from.
    lf.Set(face, height, charset);
    // The interface's Latin face, the sans-serif table's for tag 32 (the rulers' numbers, the
    // palette cells' codes), keeps its strokes here as the text renderer keeps them.
    if (charset == ANSI_CHARSET && YwStrEqualsCStr(face, "Arial"))
        lf.SetFace(YwProportionalFace(lf.Get().lfFaceName).c_str());
    return CreateFontIndirectA(&lf.Get());
}

namespace {

// True when the system answers the face, asked for Latin text, with a font of variable
// pitch (and when it cannot say).
bool AnsweredProportional(HDC hdc, const char* face)
{
    // Zeroed, so the copy of at most 31 bytes below is always followed by a NUL.
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    // True here means that the name is kept: a failed query never causes a switch to another face.
    if (!font)
        return true;
    HGDIOBJ old = SelectObject(hdc, font);
    // The metrics describe the font the system actually selected for the name, which is how a
    // substitute of fixed pitch shows itself.
    TEXTMETRICA tm{};
    const bool measured = GetTextMetricsA(hdc, &tm) != 0;
    // The old font goes back before the delete, since a font must not be deleted while it is
    // selected in a DC.
    SelectObject(hdc, old);
    DeleteObject(font);
    // The bit set means a variable pitch.
    return !measured || (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
}

// The face of the system's message font in the ANSI code page (the one a font record's name
// is read in); empty when there is none or it has no name there.
std::string SystemInterfaceFace()
{
    NONCLIENTMETRICSW metrics{};
    // The system checks this size and refuses the call when it is not set.
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return {};
    char face[LF_FACESIZE] = {};
    BOOL lost = FALSE;
    // The length -1 makes the count include the ending NUL, so 1 is an empty name and 0 a failure,
    // which includes a name too long for the 32 bytes. The lost flag reports a character replaced
    // by a default one; such a name would ask for some other face.
    const int n = WideCharToMultiByte(CP_ACP, 0, metrics.lfMessageFont.lfFaceName, -1, face, sizeof face, nullptr,
                                      &lost);
    if (n <= 1 || lost)
        return {};
    return face;
}

// Keeps the given name unless two things hold: the system answers it with a fixed pitch, and the
// message font's face is itself answered with a variable one. If both are fixed, the given name
// stays, as it does when no DC can be made.
std::string ChooseProportionalFace(const char* face)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    if (!hdc)
        return face;
    std::string chosen = face;
    if (!AnsweredProportional(hdc, face)) {
        const std::string system = SystemInterfaceFace();
        if (!system.empty() && AnsweredProportional(hdc, system.c_str()))
            chosen = system;
    }
    DeleteDC(hdc);
    return chosen;
}

// What the system answered for each face, asked once a face. Any thread may draw text, as the
// renderer's font cache allows: the record is guarded as the process's other caches are, and
// the system is asked outside the lock.
template <typename Key, typename Answer>
class FaceAnswers {
public:
    // Looks the name up, and on a miss asks and stores the answer. Two threads that miss together
    // may both ask, but both return the answer stored first. The callable runs on the calling
    // thread before Get returns, so it may capture locals by reference.
    template <typename Name, typename Ask>
    Answer Get(const Name& name, Ask ask)
    {
        {
            // The inner block ends this guard before the question is asked. Without it the second
            // guard below would lock a mutex this thread already holds.
            std::lock_guard<std::mutex> guard(lock_);
            const auto found = answers_.find(name);
            if (found != answers_.end())
                return found->second;
        }
        Answer answer = ask();
        std::lock_guard<std::mutex> guard(lock_);
        // emplace leaves an existing entry as it is, so an answer once given for a name does not
        // change later.
        return answers_.emplace(Key(name), std::move(answer)).first->second;
    }

private:
    std::mutex lock_;
    // The transparent comparison lets find take a string view without building a Key. Entries are
    // not removed, so the map grows by one for each different name.
    std::map<Key, Answer, std::less<>> answers_;
};

// Stops the listing at the first form of the face at semibold or heavier.
int CALLBACK NoteBoldForm(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data)
{
    // Returning 1 asks for the next form and 0 ends the listing: a weight of 400 goes on, 700 sets
    // the caller's flag and stops.
    if (lf->lfWeight < FW_SEMIBOLD)
        return 1;
    *reinterpret_cast<bool*>(data) = true;
    return 0;
}

}  // namespace

std::string YwProportionalFace(const char* face)
{
    if (!face || !*face)
        return {};
    static FaceAnswers<std::string, std::string> chosen;
    // Cut to the 31 bytes a font record can hold, so names that differ only beyond that share one
    // answer. The bound also keeps the read inside a field of that size.
    const std::string_view name(face, strnlen(face, LF_FACESIZE - 1));
    // A view cut short has no NUL at its end, so a string is made from it for the system calls.
    return chosen.Get(name, [&] { return ChooseProportionalFace(std::string(name).c_str()); });
}

bool YwFaceHasBoldForm(HDC hdc)
{
    wchar_t face[LF_FACESIZE] = {};
    // With no DC or no face name there is nothing to look up, and the answer is true without being
    // recorded.
    if (!hdc || GetTextFaceW(hdc, LF_FACESIZE, face) <= 0 || face[0] == 0)
        return true;
    // Printing asks for every bold run; the system's list of faces is read once a face.
    static FaceAnswers<std::wstring, bool> known;
    return known.Get(std::wstring_view(face), [&] {
        // DEFAULT_CHARSET together with a name lists that face in all its charsets, so a bold form
        // in any of them counts. A name the system lists nothing for gives false. The listing
        // finishes before the call returns, so the callback can write to the local flag.
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
        bool bold = false;
        EnumFontFamiliesExW(hdc, &wanted, &NoteBoldForm, reinterpret_cast<LPARAM>(&bold), 0);
        return bold;
    });
}

// ---- Face tables ----

namespace {

// The index into names is the face kind, 0 to 2, so the order must match the kYwFace constants.
struct FaceRow {
    const char* names[3];  // sans-serif, serif, fixed
};

const char kArial[] = "Arial";
const char kCode2000[] = "Code2000";
const char kUnicodeMS[] = "Arial Unicode MS";

// Rows are found by position alone: row i belongs to tag 32 + i, so a row put in or taken out
// shifts every later tag. Tag 53 is row 21, "MS Gothic" for sans-serif. A row too few would leave
// null names at the end.
const FaceRow kFaceRows[kYwFaceTagCount] = {
    {{kArial, "Times New Roman", "Courier New"}},                                  // 32
    {{kArial, "Times New Roman", "Courier New"}},                                  // 33
    {{kArial, "Times New Roman", "Courier New"}},                                  // 34
    {{kUnicodeMS, kCode2000, kCode2000}},                                          // 35
    {{kArial, "Times New Roman", "Courier New"}},                                  // 36
    {{"Tahoma", "Palatino Linotype", "Palatino Linotype"}},                        // 37
    {{kUnicodeMS, kCode2000, kCode2000}},                                          // 38
    {{kArial, "Times New Roman", "Courier New"}},                                  // 39
    {{kUnicodeMS, kCode2000, kCode2000}},                                          // 40
    {{kUnicodeMS, "Doulos SIL", "Doulos SIL"}},                                    // 41
    {{"Sylfaen", "Sylfaen", "Sylfaen"}},                                           // 42
    {{"Sylfaen", "Sylfaen", "Sylfaen"}},                                           // 43
    {{"Sylfaen", "Sylfaen", "Sylfaen"}},                                           // 44
    {{kCode2000, kCode2000, kCode2000}},                                           // 45
    {{"Levenim MT ", "David", "Rod"}},                                             // 46
    {{"Ezra SIL", "Ezra SIL", "Ezra SIL"}},                                        // 47
    {{"Traditional Arabic", "Traditional Arabic", "Traditional Arabic"}},          // 48
    {{"Traditional Arabic", "Traditional Arabic", "Traditional Arabic"}},          // 49
    {{"Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode"}}, // 50
    {{"Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode", "Urdu Nastaliq Unicode"}}, // 51
    {{"Browallia New", "Angsana New", "Angsana New"}},                             // 52
    {{"MS Gothic", "MS Mincho", "MS Mincho"}},                                     // 53
    {{"MS Gothic", "MS Mincho", "MS Mincho"}},                                     // 54
    {{"MS Gothic", "MS Mincho", "MS Mincho"}},                                     // 55
    {{kCode2000, kCode2000, kCode2000}},                                           // 56
    {{"GulimChe", "BatangChe", "BatangChe"}},                                      // 57
    {{"GulimChe", "BatangChe", "BatangChe"}},                                      // 58
    {{kUnicodeMS, "MingLiu", "MingLiu"}},                                          // 59
    {{kUnicodeMS, "MingLiu", "MingLiu"}},                                          // 60
    {{"SimHei", "SimSun", "SimSun"}},                                              // 61
    {{"SimHei", "SimSun", "SimSun"}},                                              // 62
    {{kCode2000, kCode2000, kCode2000}},                                           // 63
    {{kUnicodeMS, kCode2000, kCode2000}},                                          // 64
    {{kCode2000, kCode2000, kCode2000}},                                           // 65
    {{"Estrangelo Edessa ", "Estrangelo Edessa ", "Estrangelo Edessa "}},          // 66
    {{"MV Boli", "MV Boli", "MV Boli"}},                                           // 67
    {{kUnicodeMS, "Mangal", "Mangal"}},                                            // 68
    {{kUnicodeMS, "Vrinda", "Vrinda"}},                                            // 69
    {{kUnicodeMS, "Raavi", "Raavi"}},                                              // 70
    {{kUnicodeMS, "Shruti", "Shruti"}},                                            // 71
    {{kUnicodeMS, kCode2000, kCode2000}},                                          // 72
    {{kUnicodeMS, "Latha", "Latha"}},                                              // 73
    {{kUnicodeMS, "Gautami", "Gautami"}},                                          // 74
    {{kUnicodeMS, "Tunga", "Tunga"}},                                              // 75
    {{kUnicodeMS, "Kartika", "Kartika"}},                                          // 76
    {{kCode2000, kCode2000, kCode2000}},                                           // 77
    {{kUnicodeMS, "JG LaoTimes", "JG LaoTimes"}},                                  // 78
    {{"Tibetan Machine Uni", "Tibetan Machine Uni", "Tibetan Machine Uni"}},       // 79
    {{kCode2000, kCode2000, kCode2000}},                                           // 80
    {{kCode2000, kCode2000, kCode2000}},                                           // 81
    {{kCode2000, kCode2000, kCode2000}},                                           // 82
    {{kCode2000, kCode2000, kCode2000}},                                           // 83
    {{kCode2000, kCode2000, kCode2000}},                                           // 84
    {{kCode2000, kCode2000, kCode2000}},                                           // 85
    {{"Tagalog Stylized", "Tagalog Stylized", "Tagalog Stylized"}},                // 86
    {{kCode2000, kCode2000, kCode2000}},                                           // 87
    {{kCode2000, kCode2000, kCode2000}},                                           // 88
    {{kCode2000, kCode2000, kCode2000}},                                           // 89
    {{"Khmer OS", "Khmer OS", "Khmer OS"}},                                        // 90
    {{kCode2000, kCode2000, kCode2000}},                                           // 91
    {{"JG Aksara Bali", "JG Aksara Bali", "JG Aksara Bali"}},                      // 92
    {{kCode2000, kCode2000, kCode2000}},                                           // 93
    {{kCode2000, kCode2000, kCode2000}},                                           // 94
    {{"Lucida Sans Unicode", "Lucida Sans Unicode", "Lucida Sans Unicode"}},       // 95
    {{kCode2000, kCode2000, kCode2000}},                                           // 96
    {{kCode2000, kCode2000, kCode2000}},                                           // 97
    {{"Symbol", "Symbol", "Symbol"}},                                              // 98
};

// Null both before the first build and after a release.
YFontFaceTable* g_tables = nullptr;  // owned: three, by kind
// Stays true after a release, unlike g_tables.
bool g_fontHookInstalled = false;
YwExitHookFn g_previousFontHook = nullptr;

// Gives the lookups something to return by reference when there are no tables; it does not depend
// on them and outlives their release.
const YStr& ArialFace()
{
    static const YStr arial(kArial);
    return arial;
}

// Ends the life of every name the lookups returned from the tables, so a reference to one must not
// be kept across a release. Clearing the pointer makes a second call harmless and lets the tables
// be built again.
void DeleteTables()
{
    if (!g_tables)
        return;
    for (int k = 0; k < 3; ++k)
        delete[] g_tables[k].faces;
    delete[] g_tables;
    g_tables = nullptr;
}

}  // namespace

bool YwEnsureFontFaceTables()
{
    if (g_tables)
        return true;
    // Built through a local pointer and published only when complete, so a failed build leaves
    // g_tables null and the next call tries again.
    YFontFaceTable* tables = new (std::nothrow) YFontFaceTable[3];
    if (!tables)
        return false;
    for (int k = 0; k < 3; ++k) {
        tables[k].kind = k;
        tables[k].faces = new (std::nothrow) YStr[kYwFaceTagCount];
        if (!tables[k].faces) {
            // Only the kinds before k own an array at this point: a failure at k = 2 frees those
            // of 0 and 1.
            for (int j = 0; j < k; ++j)
                delete[] tables[j].faces;
            delete[] tables;
            return false;
        }
        for (int i = 0; i < kYwFaceTagCount; ++i)
            tables[k].faces[i].PutCStr(kFaceRows[i].names[k], false);
    }
    g_tables = tables;
    // Installed once: the tables may be made again after a release, but a hook put in
    // the chain twice would call itself.
    if (!g_fontHookInstalled) {
        g_previousFontHook = YwSetExitHook(YwReleaseFontFaceTables);
        g_fontHookInstalled = true;
    }
    return true;
}

const YFontFaceTable* YwGetFontFaceTable(int32_t kind)
{
    if (!YwEnsureFontFaceTables())
        return nullptr;
    // A kind of 7, or a negative one, is read as sans-serif, which keeps the index within the
    // three tables.
    if (kind < kYwFaceSans || kind > kYwFaceFixed)
        kind = kYwFaceSans;
    return &g_tables[kind];
}

const YStr& YwGetFontFaceIn(const YFontFaceTable* table, int32_t tag)
{
    if (!table)
        table = YwGetFontFaceTable(kYwFaceSans);
    // Still null after the attempt above means that the tables could not be built.
    if (!table || !table->faces)
        return ArialFace();
    if (tag < kYwFirstFaceTag || tag > kYwLastFaceTag)
        tag = kYwFirstFaceTag;
    // Tag 61 gives index 29, which is "SimHei" in the sans-serif table. The reference points into
    // the table and lasts until the tables are released.
    return table->faces[tag - kYwFirstFaceTag];
}

// When the tables cannot be built, the null passed on makes YwGetFontFaceIn try once more before
// it settles for Arial.
const YStr& YwGetFontFace(int32_t kind, int32_t tag) { return YwGetFontFaceIn(YwGetFontFaceTable(kind), tag); }

bool YwReleaseFontFaceTables()
{
    // Null when no hook was installed before this one; the result of the earlier hook is not used.
    if (g_previousFontHook)
        g_previousFontHook();
    DeleteTables();
    return true;
}
