#include "gdi/yfontfallback.h"

#include "base/ybytereader.h"
#include "gdi/yfont.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// What a face has, character by character: unknown, has or lacks, two bits each for plane 0;
// above it, what the face's own character map gives, read once.
class YFontCoverage {
public:
    enum : uint8_t { kUnknown = 0, kHas = 1, kLacks = 2 };

    uint8_t Get(uint32_t c) const
    {
        if (c > 0xFFFF)
            return mapRead_ ? (GlyphAbove(c) != 0 ? kHas : kLacks) : kUnknown;
        return static_cast<uint8_t>(state_[c >> 2] >> Shift(c) & 3);
    }
    void Set(uint32_t c, uint8_t s)
    {
        if (c > 0xFFFF)
            return;
        uint8_t& b = state_[c >> 2];
        b = static_cast<uint8_t>((b & ~(3 << Shift(c))) | s << Shift(c));
    }

    // Reads the character map of the font selected in the DC for the characters above plane 0,
    // once; a font without one (or with a damaged one) has none of them.
    void ReadMapAbove(HDC hdc);
    // The glyph of a character above plane 0; 0 (the face's empty box) when it lacks it.
    WORD GlyphAbove(uint32_t c) const
    {
        auto after = std::upper_bound(groups_.begin(), groups_.end(), c,
                                      [](uint32_t v, const Group& g) { return v < g.first; });
        if (after == groups_.begin())
            return 0;
        const Group& g = *(after - 1);
        const uint32_t glyph = c <= g.last ? g.glyph + (c - g.first) : 0;
        return glyph <= 0xFFFF ? static_cast<WORD>(glyph) : 0;
    }

private:
    struct Group {
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t glyph = 0;
    };

    static int Shift(uint32_t c) { return static_cast<int>(c & 3) * 2; }
    std::vector<uint8_t> state_ = std::vector<uint8_t>(65536 / 4);
    bool mapRead_ = false;
    std::vector<Group> groups_;  // above plane 0, ordered by first character
};

namespace {

// A font's character map larger than this is not read: one of every plane of Unicode is
// under a megabyte.
constexpr DWORD kMaxCharacterMap = 16u << 20;

bool BigU16(const YByteReader& r, size_t at, uint32_t& out)
{
    const uint8_t* p = r.SpanAt(at, 2);
    if (!p)
        return false;
    out = static_cast<uint32_t>(p[0] << 8 | p[1]);
    return true;
}

bool BigU32(const YByteReader& r, size_t at, uint32_t& out)
{
    uint32_t high = 0, low = 0;
    if (!BigU16(r, at, high) || !BigU16(r, at + 2, low))
        return false;
    out = high << 16 | low;
    return true;
}

}  // namespace

void YFontCoverage::ReadMapAbove(HDC hdc)
{
    if (mapRead_)
        return;
    mapRead_ = true;
    const DWORD tag = 'p' << 24 | 'a' << 16 | 'm' << 8 | 'c';  // "cmap", as the system reads it
    const DWORD size = GetFontData(hdc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size < 4 || size > kMaxCharacterMap)
        return;
    std::vector<uint8_t> bytes(size);
    if (GetFontData(hdc, tag, 0, bytes.data(), size) != size)
        return;
    const YByteReader map(bytes.data(), bytes.size());
    // The first subtable of 32-bit codes (format 12: groups of consecutive characters and
    // glyphs) holds every plane.
    uint32_t tables = 0;
    BigU16(map, 2, tables);
    for (uint32_t i = 0; i < tables; ++i) {
        uint32_t offset = 0, format = 0, length = 0, count = 0;
        if (!BigU32(map, 4 + 8 * static_cast<size_t>(i) + 4, offset) || !BigU16(map, offset, format) || format != 12 ||
            !BigU32(map, offset + size_t{4}, length) || !BigU32(map, offset + size_t{12}, count))
            continue;
        const YByteReader sub = map.SubAt(offset, length);
        if (sub.Size() < 16 || count > (sub.Size() - 16) / 12)
            continue;
        for (uint32_t k = 0; k < count; ++k) {
            Group g;
            const size_t at = 16 + 12 * static_cast<size_t>(k);
            if (BigU32(sub, at, g.first) && BigU32(sub, at + 4, g.last) && BigU32(sub, at + 8, g.glyph) &&
                g.last >= g.first && g.last > 0xFFFF && g.first <= 0x10FFFF)
                groups_.push_back(g);
        }
        std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
        return;
    }
}

namespace {

// The characters of UTF-16 text: a surrogate pair is one; a lone half stands for itself.
struct CodePoint {
    uint32_t c = 0;
    int32_t start = 0;  // its first unit
    int32_t units = 1;
};

std::vector<CodePoint> CodePoints(const wchar_t* text, int32_t count)
{
    std::vector<CodePoint> out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count;) {
        CodePoint p;
        p.start = i;
        const uint32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            p.c = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            p.units = 2;
        } else {
            p.c = u;
        }
        i += p.units;
        out.push_back(p);
    }
    return out;
}

// Characters no face is asked about: controls and a lone half of a pair stay with the text's
// own font.
bool OwnFontAlways(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF); }

// Asks the font selected in the DC about the characters the coverage does not know yet: those
// of plane 0 in one call, those above from the font's character map. A DC that cannot answer
// is taken to have those of plane 0: nothing is drawn elsewhere.
void Learn(HDC hdc, YFontCoverage& cover, const std::vector<uint32_t>& chars)
{
    std::vector<wchar_t> asked;
    for (uint32_t c : chars) {
        if (OwnFontAlways(c) || cover.Get(c) != YFontCoverage::kUnknown)
            continue;
        if (c > 0xFFFF)
            cover.ReadMapAbove(hdc);
        else if (std::find(asked.begin(), asked.end(), static_cast<wchar_t>(c)) == asked.end())
            asked.push_back(static_cast<wchar_t>(c));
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

bool Lacks(const YFontCoverage& cover, uint32_t c) { return !OwnFontAlways(c) && cover.Get(c) == YFontCoverage::kLacks; }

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
        const std::vector<CodePoint> points = CodePoints(text, count);
        std::vector<uint32_t> chars;
        chars.reserve(points.size());
        bool above = false;
        for (const CodePoint& p : points) {
            chars.push_back(p.c);
            above = above || p.c > 0xFFFF;
        }
        std::lock_guard<std::mutex> guard(lock_);
        Learn(hdc, own, chars);
        bool missing = false;
        for (size_t i = 0; i < chars.size() && !missing; ++i)
            missing = Lacks(own, chars[i]);
        if (!missing && !above)
            return false;
        TEXTMETRICW tm{};
        const bool serif = GetTextMetricsW(hdc, &tm) && (tm.tmPitchAndFamily & 0xF0) == FF_ROMAN;
        if (missing)
            Resolve(own, chars, serif);

        int32_t previous = -2;
        bool previousAbove = false;
        for (const CodePoint& p : points) {
            int32_t face = -1;
            if (Lacks(own, p.c))
                face = chosen_[Key(p.c, serif)];
            const bool byGlyph = p.c > 0xFFFF;
            if (face != previous || byGlyph != previousAbove || out.empty()) {
                YFallbackSpan span;
                span.start = p.start;
                span.byGlyph = byGlyph;
                if (face >= 0)
                    span.face = candidates_[static_cast<size_t>(face)]->ansi;
                out.push_back(std::move(span));
                previous = face;
                previousAbove = byGlyph;
            }
            out.back().count += p.units;
        }
        const bool plain = out.size() == 1 && out[0].face.empty() && !out[0].byGlyph;
        if (plain)
            out.clear();
        return !plain;
    }

    WORD GlyphAbove(HDC hdc, YFontCoverage& cover, uint32_t c)
    {
        std::lock_guard<std::mutex> guard(lock_);
        cover.ReadMapAbove(hdc);
        return cover.GlyphAbove(c);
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

    static uint32_t Key(uint32_t c, bool serif) { return c | (serif ? 0x80000000u : 0u); }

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
    void Resolve(const YFontCoverage& own, const std::vector<uint32_t>& chars, bool serif)
    {
        std::vector<uint32_t> pending;
        for (uint32_t c : chars)
            if (Lacks(own, c) && chosen_.find(Key(c, serif)) == chosen_.end() &&
                std::find(pending.begin(), pending.end(), c) == pending.end())
                pending.push_back(c);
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
        for (uint32_t c : pending)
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
    static void Ask(HDC probe, Candidate& c, const std::vector<uint32_t>& chars)
    {
        bool unknown = false;
        for (uint32_t ch : chars)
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
            Learn(probe, c.cover, chars);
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

void YwGlyphsAbovePlane(HDC hdc, YFontCoverage* cover, const wchar_t* text, int32_t count, std::vector<WORD>& out)
{
    out.clear();
    if (!text || count < 1)
        return;
    for (const CodePoint& p : CodePoints(text, count))
        out.push_back(hdc && cover && p.c > 0xFFFF ? Table::Get().GlyphAbove(hdc, *cover, p.c) : 0);
}

std::string YwWesternFace(const char* face, uint8_t charset, int32_t kind, wchar_t letter)
{
    if (!face || !*face)
        return {};
    return Table::Get().WesternFace(face, charset, kind, letter);
}
