#include "gdi/yfontfallback.h"

#include "gdi/yfont.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// What a face has, character by character of plane 0: unknown, has or lacks, two bits each.
class YFontCoverage {
public:
    enum : uint8_t { kUnknown = 0, kHas = 1, kLacks = 2 };

    uint8_t Get(wchar_t c) const { return static_cast<uint8_t>(state_[c >> 2] >> Shift(c) & 3); }
    void Set(wchar_t c, uint8_t s)
    {
        uint8_t& b = state_[c >> 2];
        b = static_cast<uint8_t>((b & ~(3 << Shift(c))) | s << Shift(c));
    }

private:
    static int Shift(wchar_t c) { return (c & 3) * 2; }
    std::vector<uint8_t> state_ = std::vector<uint8_t>(65536 / 4);
};

namespace {

// Characters no face is asked about: controls and the halves of a pair above plane 0 stay
// with the text's own font.
bool OwnFontAlways(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF); }

// Asks the font selected in the DC about the characters the coverage does not know yet, all
// in one call. A DC that cannot answer is taken to have them: nothing is drawn elsewhere.
void Learn(HDC hdc, YFontCoverage& cover, const wchar_t* text, int32_t count)
{
    std::vector<wchar_t> asked;
    for (int32_t i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        if (OwnFontAlways(c) || cover.Get(c) != YFontCoverage::kUnknown)
            continue;
        if (std::find(asked.begin(), asked.end(), c) == asked.end())
            asked.push_back(c);
    }
    if (asked.empty())
        return;
    std::vector<WORD> glyphs(asked.size());
    const DWORD done = GetGlyphIndicesW(hdc, asked.data(), static_cast<int>(asked.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS);
    const bool answered = done != GDI_ERROR && done == asked.size();
    for (size_t i = 0; i < asked.size(); ++i)
        cover.Set(asked[i], answered && glyphs[i] == 0xFFFF ? YFontCoverage::kLacks : YFontCoverage::kHas);
}

bool Lacks(const YFontCoverage& cover, wchar_t c) { return !OwnFontAlways(c) && cover.Get(c) == YFontCoverage::kLacks; }

// How a font draws a letter: whether it has it, and whether it sets it narrower than three
// quarters of its em (the Chinese, Japanese and Korean faces set the Greek and Cyrillic
// letters they have a full em wide).
struct LetterFit {
    bool has = false;
    bool narrow = false;
};

// Of the font selected in the DC.
LetterFit MeasureLetter(HDC dc, wchar_t letter)
{
    LetterFit fit;
    TEXTMETRICW tm{};
    WORD glyph = 0xFFFF;
    SIZE size{};
    if (GetTextMetricsW(dc, &tm) && GetGlyphIndicesW(dc, &letter, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
        GetTextExtentPoint32W(dc, &letter, 1, &size)) {
        fit.has = glyph != 0xFFFF;
        fit.narrow = 4 * size.cx < 3 * (tm.tmHeight - tm.tmInternalLeading);
    }
    return fit;
}

// An installed face that may draw what another lacks.
struct Candidate {
    std::wstring name;
    std::string ansi;      // the name as a font record takes it
    bool cjk = false;      // answers a Chinese, Japanese or Korean charset
    bool serif = false;
    bool fixed = false;    // of fixed pitch
    bool symbol = false;   // answers the Symbol charset: its codes are not the characters
    bool usable = true;    // false once the system handed over another face for the name
    uint32_t glyphs = 0;   // how many characters the face has
    YFontCoverage cover;
};

int CALLBACK NoteFace(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM data)
{
    auto& found = *reinterpret_cast<std::map<std::wstring, std::unique_ptr<Candidate>>*>(data);
    if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == L'@' || lf->lfFaceName[0] == 0)
        return 1;
    std::unique_ptr<Candidate>& c = found[lf->lfFaceName];
    if (!c) {
        c = std::make_unique<Candidate>();
        c->name = lf->lfFaceName;
        c->serif = (lf->lfPitchAndFamily & 0xF0) == FF_ROMAN;
        c->fixed = tm && (tm->tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the bit set means variable
    }
    switch (lf->lfCharSet) {
    case SHIFTJIS_CHARSET:
    case HANGUL_CHARSET:
    case JOHAB_CHARSET:
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET: c->cjk = true; break;
    case SYMBOL_CHARSET: c->symbol = true; break;
    default: break;
    }
    return 1;
}

// The name in the system's code page, when it survives the way there and back.
bool AnsiName(const std::wstring& name, std::string& out)
{
    char bytes[LF_FACESIZE * 2] = {};
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, bytes, sizeof bytes, nullptr, &lost);
    if (n <= 1 || n > LF_FACESIZE || lost)
        return false;
    wchar_t back[LF_FACESIZE] = {};
    if (MultiByteToWideChar(CP_ACP, 0, bytes, -1, back, LF_FACESIZE) <= 0 || name != back)
        return false;
    out = bytes;
    return true;
}

class Table {
public:
    static Table& Get()
    {
        static Table table;
        return table;
    }

    YFontCoverage* CoverageOf(HDC hdc)
    {
        wchar_t face[LF_FACESIZE] = {};
        TEXTMETRICW tm{};
        if (!hdc || GetTextFaceW(hdc, LF_FACESIZE, face) <= 0 || !GetTextMetricsW(hdc, &tm))
            return nullptr;
        std::wstring key = face;
        key += tm.tmWeight >= FW_SEMIBOLD ? L"|b" : L"|r";
        key += tm.tmItalic ? L"|i" : L"|u";
        std::lock_guard<std::mutex> guard(lock_);
        std::unique_ptr<YFontCoverage>& cover = faces_[key];
        if (!cover)
            cover = std::make_unique<YFontCoverage>();
        return cover.get();
    }

    bool Spans(HDC hdc, YFontCoverage* cover, const wchar_t* text, int32_t count, std::vector<YFallbackSpan>& out)
    {
        out.clear();
        if (!hdc || !cover || !text || count < 1)
            return false;
        YFontCoverage& own = *cover;
        std::lock_guard<std::mutex> guard(lock_);
        Learn(hdc, own, text, count);
        bool missing = false;
        for (int32_t i = 0; i < count && !missing; ++i)
            missing = Lacks(own, text[i]);
        if (!missing)
            return false;
        TEXTMETRICW tm{};
        const bool serif = GetTextMetricsW(hdc, &tm) && (tm.tmPitchAndFamily & 0xF0) == FF_ROMAN;
        Resolve(own, text, count, serif);

        bool elsewhere = false;
        int32_t previous = -2;
        for (int32_t i = 0; i < count; ++i) {
            int32_t face = -1;
            if (Lacks(own, text[i]))
                face = chosen_[Key(text[i], serif)];
            if (face != previous || out.empty()) {
                YFallbackSpan span;
                span.start = i;
                if (face >= 0) {
                    span.face = candidates_[static_cast<size_t>(face)]->ansi;
                    elsewhere = true;
                }
                out.push_back(std::move(span));
                previous = face;
            }
            ++out.back().count;
        }
        if (!elsewhere)
            out.clear();
        return elsewhere;
    }

    std::string WesternFace(const char* face, uint8_t charset, int32_t kind, wchar_t letter)
    {
        const std::string named = kind == kYwFaceSans ? YwProportionalFace(face) : std::string(face);
        std::string key = named;
        key += '|';
        key += std::to_string(charset) + '|' + std::to_string(kind) + '|' + std::to_string(letter);
        std::lock_guard<std::mutex> guard(lock_);
        auto found = western_.find(key);
        if (found != western_.end())
            return found->second;
        std::string chosen = named;
        HDC probe = CreateCompatibleDC(nullptr);
        if (probe) {
            LOGFONTA lf{};
            lf.lfHeight = -32;
            lf.lfCharSet = charset;
            lf.lfOutPrecision = OUT_TT_PRECIS;
            strncpy(lf.lfFaceName, named.c_str(), LF_FACESIZE - 1);
            if (HFONT font = CreateFontIndirectA(&lf)) {
                HGDIOBJ old = SelectObject(probe, font);
                const LetterFit own = MeasureLetter(probe, letter);
                SelectObject(probe, old);
                DeleteObject(font);
                // A face that lacks the letter is kept: the characters it lacks come from another.
                if (own.has && !own.narrow)
                    chosen = InstalledWesternFace(probe, kind, letter, named);
            }
            DeleteDC(probe);
        }
        western_.emplace(key, chosen);
        return chosen;
    }

private:
    // The first installed face, in the order faces stand in for what another lacks, that is
    // of the kind (a serif face first for the serif kind; of fixed pitch for the fixed kind, of
    // variable pitch for the others), made for no Chinese, Japanese or Korean charset, and that
    // sets the letter narrower than its em; otherwise the given face.
    std::string InstalledWesternFace(HDC probe, int32_t kind, wchar_t letter, const std::string& otherwise)
    {
        Enumerate(probe);
        for (int32_t index : order_[kind == kYwFaceSerif ? 1 : 0]) {
            Candidate& c = *candidates_[static_cast<size_t>(index)];
            if (c.cjk || !c.usable || c.fixed != (kind == kYwFaceFixed))
                continue;
            HFONT font = Create(c);
            if (!font)
                continue;
            HGDIOBJ old = SelectObject(probe, font);
            const LetterFit fit = MeasureLetter(probe, letter);
            const bool fits = IsTheFace(probe, c) && fit.has && fit.narrow;
            SelectObject(probe, old);
            DeleteObject(font);
            if (fits)
                return c.ansi;
        }
        return otherwise;
    }

    static uint32_t Key(wchar_t c, bool serif) { return static_cast<uint32_t>(c) | (serif ? 0x10000u : 0u); }

    // The installed faces, once: faces for Western scripts before the Chinese, Japanese and
    // Korean ones (whose Latin and symbols are set for a grid), a serif text's serif faces
    // first, then the face with more characters before one with fewer (so that the characters
    // of one text come from as few faces as can be: a printer's driver keeps only a couple of
    // faces at a time, and sends a face's outlines again each time it comes back), then by
    // name, so that a character comes from the same face on every run.
    void Enumerate(HDC probe)
    {
        if (enumerated_)
            return;
        enumerated_ = true;
        std::map<std::wstring, std::unique_ptr<Candidate>> found;
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(probe, &wanted, &NoteFace, reinterpret_cast<LPARAM>(&found), 0);
        for (auto& entry : found) {
            std::unique_ptr<Candidate>& c = entry.second;
            if (!c->symbol && AnsiName(c->name, c->ansi)) {
                Count(probe, *c);
                candidates_.push_back(std::move(c));
            }
        }
        for (int serif = 0; serif < 2; ++serif) {
            std::vector<int32_t>& order = order_[serif];
            for (size_t i = 0; i < candidates_.size(); ++i)
                order.push_back(static_cast<int32_t>(i));
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
                const Candidate& x = *candidates_[static_cast<size_t>(a)];
                const Candidate& y = *candidates_[static_cast<size_t>(b)];
                if (x.cjk != y.cjk)
                    return !x.cjk;
                if (x.serif != y.serif)
                    return x.serif == (serif != 0);
                return x.glyphs > y.glyphs;  // the map gave them in name order
            });
        }
    }

    // Finds a face for each character the own face lacks that has none chosen yet.
    void Resolve(const YFontCoverage& own, const wchar_t* text, int32_t count, bool serif)
    {
        std::vector<wchar_t> pending;
        for (int32_t i = 0; i < count; ++i) {
            const wchar_t c = text[i];
            if (Lacks(own, c) && chosen_.find(Key(c, serif)) == chosen_.end() &&
                std::find(pending.begin(), pending.end(), c) == pending.end())
                pending.push_back(c);
        }
        if (pending.empty())
            return;
        HDC probe = CreateCompatibleDC(nullptr);
        if (probe) {
            Enumerate(probe);
            for (int32_t index : order_[serif ? 1 : 0]) {
                if (pending.empty())
                    break;
                Candidate& c = *candidates_[static_cast<size_t>(index)];
                if (!c.usable)
                    continue;
                Ask(probe, c, pending);
                for (size_t k = 0; k < pending.size();) {
                    if (c.usable && c.cover.Get(pending[k]) == YFontCoverage::kHas) {
                        chosen_[Key(pending[k], serif)] = index;
                        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
                    } else {
                        ++k;
                    }
                }
            }
            DeleteDC(probe);
        }
        // No installed face has these: they stay in the text's own face.
        for (wchar_t c : pending)
            chosen_[Key(c, serif)] = -1;
    }

    // Counts the characters the candidate has; a name the system answers with another face
    // makes it unusable.
    static void Count(HDC probe, Candidate& c)
    {
        HFONT font = Create(c);
        if (!font) {
            c.usable = false;
            return;
        }
        HGDIOBJ old = SelectObject(probe, font);
        if (IsTheFace(probe, c)) {
            const DWORD size = GetFontUnicodeRanges(probe, nullptr);
            if (size >= sizeof(GLYPHSET)) {
                std::vector<uint8_t> block(size);
                auto* set = reinterpret_cast<GLYPHSET*>(block.data());
                if (GetFontUnicodeRanges(probe, set) == size)
                    c.glyphs = set->cGlyphsSupported;
            }
        } else {
            c.usable = false;
        }
        SelectObject(probe, old);
        DeleteObject(font);
    }

    static HFONT Create(const Candidate& c)
    {
        LOGFONTW lf{};
        lf.lfHeight = -32;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        wcsncpy(lf.lfFaceName, c.name.c_str(), LF_FACESIZE - 1);
        return CreateFontIndirectW(&lf);
    }

    static bool IsTheFace(HDC probe, const Candidate& c)
    {
        wchar_t face[LF_FACESIZE] = {};
        return GetTextFaceW(probe, LF_FACESIZE, face) > 0 && _wcsicmp(face, c.name.c_str()) == 0;
    }

    // Learns what the candidate has of the characters; a name the system answers with another
    // face makes the candidate unusable.
    static void Ask(HDC probe, Candidate& c, const std::vector<wchar_t>& chars)
    {
        bool unknown = false;
        for (wchar_t ch : chars)
            unknown = unknown || c.cover.Get(ch) == YFontCoverage::kUnknown;
        if (!unknown)
            return;
        HFONT font = Create(c);
        if (!font) {
            c.usable = false;
            return;
        }
        HGDIOBJ old = SelectObject(probe, font);
        if (IsTheFace(probe, c))
            Learn(probe, c.cover, chars.data(), static_cast<int32_t>(chars.size()));
        else
            c.usable = false;
        SelectObject(probe, old);
        DeleteObject(font);
    }

    std::mutex lock_;
    std::map<std::wstring, std::unique_ptr<YFontCoverage>> faces_;
    bool enumerated_ = false;
    std::vector<std::unique_ptr<Candidate>> candidates_;
    std::vector<int32_t> order_[2];                // sans-serif, serif
    std::unordered_map<uint32_t, int32_t> chosen_;  // character (+ serif) -> candidate, -1 none
    std::map<std::string, std::string> western_;    // named face, charset, kind, letter -> face
};

}  // namespace

YFontCoverage* YwFontCoverageOf(HDC hdc) { return Table::Get().CoverageOf(hdc); }

bool YwFindFallbackSpans(HDC hdc, YFontCoverage* own, const wchar_t* text, int32_t count,
                         std::vector<YFallbackSpan>& out)
{
    return Table::Get().Spans(hdc, own, text, count, out);
}

std::string YwWesternFace(const char* face, uint8_t charset, int32_t kind, wchar_t letter)
{
    if (!face || !*face)
        return {};
    return Table::Get().WesternFace(face, charset, kind, letter);
}
