#include "gdi/yrichtext.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "base/ychar.h"
#include "base/ystylecode.h"
#include "base/yapp.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yutil.h"
#include "gdi/yfont.h"
#include "gdi/yfontfallback.h"
#include "gdi/ygdihandle.h"
#include "gdi/yformula.h"
#include "gdi/ygdiobj.h"
#include "gdi/ygdisystem.h"
#include "gdi/yglyph.h"
#include "gdi/ytextrun.h"

namespace {

constexpr COLORREF kTextBlack = RGB(0, 0, 0);
constexpr COLORREF kTextWhite = RGB(255, 255, 255);
constexpr COLORREF kTextGrey = RGB(128, 128, 128);
constexpr COLORREF kTextDarkGrey = RGB(64, 64, 64);

// ---- Font cache

// A list paints the same two or three fonts in every cell, and making a font (the system
// matches a face and realises it at the first selection) costs far more than drawing a
// few characters with it. So the fonts of text runs are kept between calls, keyed by the
// whole font record. A font is lent to one call at a time per user count; only fonts
// nobody holds are deleted, so no DC ever holds a deleted handle (the renderer's wrappers
// put each DC's own font back before they give a font back).
class FontCache {
public:
    static constexpr int32_t kCapacity = 24;

    static FontCache& Get()
    {
        static FontCache cache;
        return cache;
    }

    // A font for the record, lent until Return; null when every place is lent out (the
    // caller then makes a font of its own).
    HFONT Borrow(const LOGFONTA& lf)
    {
        std::lock_guard<std::mutex> guard(lock_);
        InstallExitHook();
        Entry* free = nullptr;
        Entry* oldest = nullptr;
        for (Entry& e : entries_) {
            if (e.font && Same(e.lf, lf)) {
                ++e.users;
                e.used = ++clock_;
                return e.font;
            }
            if (!e.font) {
                if (!free)
                    free = &e;
            } else if (e.users == 0 && (!oldest || e.used < oldest->used)) {
                oldest = &e;
            }
        }
        Entry* slot = free ? free : oldest;
        if (!slot)
            return nullptr;
        if (slot->font)
            Delete(*slot);
        HFONT font = CreateFontIndirectA(&lf);
        if (!font)
            return nullptr;
        YwCountGdiObjectMade();
        slot->font = font;
        slot->lf = lf;
        slot->users = 1;
        slot->used = ++clock_;
        return font;
    }

    void Return(HFONT font)
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (Entry& e : entries_)
            if (e.font == font && e.users > 0) {
                --e.users;
                return;
            }
    }

    // Deletes every font nobody holds; the number of fonts left.
    int32_t ReleaseIdle()
    {
        std::lock_guard<std::mutex> guard(lock_);
        int32_t left = 0;
        for (Entry& e : entries_) {
            if (e.font && e.users == 0)
                Delete(e);
            if (e.font)
                ++left;
        }
        return left;
    }

    int32_t Count()
    {
        std::lock_guard<std::mutex> guard(lock_);
        int32_t n = 0;
        for (const Entry& e : entries_)
            n += e.font ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        LOGFONTA lf{};
        HFONT font = nullptr;
        uint32_t users = 0;
        uint64_t used = 0;
    };

    FontCache() = default;
    ~FontCache() { ReleaseIdle(); }

    static bool Same(const LOGFONTA& a, const LOGFONTA& b)
    {
        // The face is compared up to its end: bytes after it may be anything.
        return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
               a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
               a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
               a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
               a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
               strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
    }

    static void Delete(Entry& e)
    {
        if (!DeleteObject(e.font))
            YwLogError(8193, "yrichtext", __LINE__);
        YwCountGdiObjectDeleted();
        e.font = nullptr;
        e.users = 0;
    }

    static bool ReleaseAtExit()
    {
        if (previousHook_)
            previousHook_();
        Get().ReleaseIdle();
        return true;
    }

    // Under the lock.
    void InstallExitHook()
    {
        if (hookInstalled_)
            return;
        previousHook_ = YwSetExitHook(ReleaseAtExit);
        hookInstalled_ = true;
    }

    std::mutex lock_;
    Entry entries_[kCapacity];
    uint64_t clock_ = 0;
    bool hookInstalled_ = false;
    static inline YwExitHookFn previousHook_ = nullptr;
};

// A font of the cache selected by one call, or one of the call's own when the cache has no
// place to spare.
class RunFont {
public:
    RunFont() = default;
    ~RunFont() { Drop(); }
    RunFont(const RunFont&) = delete;
    RunFont& operator=(const RunFont&) = delete;

    void Make(const YLogFont& lf)
    {
        Drop();
        if (HFONT cached = FontCache::Get().Borrow(lf.Get())) {
            font.AttachHandle(cached, false);
            borrowed_ = cached;
        } else {
            font.CreateIndirect(lf);
        }
    }
    // Out of any DC first, then back to the cache.
    void Drop()
    {
        font.Release();
        if (borrowed_)
            FontCache::Get().Return(borrowed_);
        borrowed_ = nullptr;
    }

    YFont font;

private:
    HFONT borrowed_ = nullptr;
};

constexpr uint8_t kSymbolTag = 98;  // "Symbol (Windows)": bytes of the Symbol charset
constexpr uint8_t kGreekTag = 36;

// The charset a face must answer for the bytes of a tag to be read as the tag means them,
// and the code page they are read with otherwise (0: the tag has none, its bytes go to the
// face as they are).
struct TagBytes {
    int charset;
    uint32_t codePage;
};

TagBytes BytesOfTag(uint8_t tag)
{
    switch (tag) {
    case kYwTagBasic:
    case kYwTagRawByte: return {ANSI_CHARSET, 1252};  // raw bytes: what a first-version chart's tag 0 held
    case 53:
    case 54: return {SHIFTJIS_CHARSET, 932};
    case 57: return {HANGUL_CHARSET, 949};
    case 59: return {CHINESEBIG5_CHARSET, 950};
    case 61: return {GB2312_CHARSET, 936};
    case kSymbolTag: return {SYMBOL_CHARSET, 0};
    default: return {DEFAULT_CHARSET, 0};
    }
}

// The characters the bytes of a tag stand for; false when the tag has no reading of its own.
bool BytesToUtf16(uint8_t tag, const uint8_t* bytes, int32_t n, std::vector<wchar_t>& out)
{
    out.clear();
    if (tag == kSymbolTag) {
        for (int32_t i = 0; i < n; ++i)
            if (const uint16_t w = YwSymbolCharToUnicode(bytes[i]))
                out.push_back(static_cast<wchar_t>(w));
        return true;
    }
    const uint32_t page = BytesOfTag(tag).codePage;
    if (page == 0 || n < 1)
        return page != 0;
    const auto* chars = reinterpret_cast<const char*>(bytes);
    const int units = MultiByteToWideChar(page, 0, chars, n, nullptr, 0);
    if (units <= 0)
        return false;
    out.resize(static_cast<size_t>(units));
    return MultiByteToWideChar(page, 0, chars, n, out.data(), units) == units;
}

// What a font of a run is made of; a new font is made only when one of these changes.
struct FontKey {
    uint8_t tag = 0;
    uint32_t bits = 0;
    int32_t height = 0;
    int32_t angle = 0;
    YStr face;
    bool symbolAsUnicode = false;  // Symbol text drawn as its Unicode characters

    bool Same(const FontKey& o) const
    {
        return tag == o.tag && bits == o.bits && height == o.height && angle == o.angle &&
               symbolAsUnicode == o.symbolAsUnicode && YwStrEqual(face, o.face);
    }
};

FontKey RunFontKey(const YTextStyle& style, uint8_t tag)
{
    FontKey key;
    key.tag = tag;
    key.bits = style.styleBits & (kYwEmphasisUnderline | kYwEmphasisBold | kYwEmphasisItalic | kYwEmphasisFontItalic);
    key.height = style.GetScaledHeight();
    key.angle = style.angle;
    key.face = style.faceName;
    return key;
}

void RunLogFont(const YTextStyle& style, const FontKey& key, YLogFont& lf)
{
    // Symbol text that no face of the machine answers in its own charset is drawn as the
    // characters it stands for, in the style's face for Greek (the Latin one, where the machine
    // has it, with the Greek letters and the signs of mathematics), since they are mostly Greek
    // letters.
    style.BuildLogFont(key.symbolAsUnicode ? kGreekTag : key.tag, lf);
    if (key.face.Length() > 0)
        lf.SetFace(key.face);
    lf.SetItalic((key.bits & kYwEmphasisItalic) != 0 || lf.Get().lfItalic);
    lf.SetBold((key.bits & kYwEmphasisBold) != 0);
    lf.SetUnderline((key.bits & kYwEmphasisUnderline) != 0);
    lf.SetSize(key.height, 0);
    lf.SetAngle(key.angle);
}

// The widths of a text's plain runs as one walk measured them, for a second walk over the
// same text in the same style (a box measures, then draws): it draws without measuring.
struct RunWidths {
    static constexpr int32_t kMax = 8;
    int32_t width[kMax] = {};
    int32_t n = 0;
    bool complete = true;  // false: more runs than kept, or not recorded
};

// One call of the renderer: the working style, the current font and the running extent.
class Renderer {
public:
    Renderer(YDC& dc, const YTextStyle& style, bool draw, int depth, RunWidths* record = nullptr,
             const RunWidths* replay = nullptr)
        : dc_(dc), work_(style), draw_(draw), depth_(depth), startHeight_(style.deviceHeight), record_(record),
          replay_(replay && replay->complete ? replay : nullptr)
    {
        // A measure changes nothing that a draw after it would find: the style codes it
        // walks over set the colours on the DC, and a box measures its text before it draws
        // it.
        if (!draw_ && dc_.GetHDC()) {
            HDC hdc = dc_.GetHDC();
            kept_ = {::GetTextColor(hdc), ::GetBkColor(hdc), ::GetBkMode(hdc), true};
        }
    }
    ~Renderer()
    {
        if (kept_.valid) {
            dc_.SetTextColor(kept_.text);
            dc_.SetBkColor(kept_.back);
            dc_.SetBkMode(kept_.mode);
        }
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Run(int32_t x, int32_t y, const uint8_t* text, int32_t length, uint8_t leadTag)
    {
        x0_ = x;
        y0_ = y;
        x_ = x;
        SelectFont(leadTag);
        extLeading_ = tm_.tmExternalLeading;
        maxAscent_ = tm_.tmAscent;
        maxDescent_ = tm_.tmDescent;

        YTextRunWalker walker(text, length, leadTag);
        YTextRun run;
        while (walker.Next(run)) {
            int32_t ascent = 0, descent = 0;
            const int32_t width = DrawRun(run, x_, y, ascent, descent);
            x_ += width;
            total_ += width;
            maxAscent_ = std::max(maxAscent_, ascent);
            maxDescent_ = std::max(maxDescent_, descent);
        }
    }

    void StoreExtent(YTextStyle& style) const
    {
        style.SetExtent(x0_, y0_, total_, extLeading_, maxAscent_, maxDescent_);
    }

private:
    struct FontSlot {
        RunFont run;
        FontKey key;
        TEXTMETRICA tm{};
        bool haveMetrics = false;
        uint32_t used = 0;
        YFontCoverage* cover = nullptr;  // borrowed from the coverage table
        bool coverKnown = false;
    };

    int32_t DrawRun(const YTextRun& run, int32_t x, int32_t y, int32_t& ascent, int32_t& descent)
    {
        switch (run.tag) {
        case kYwTagStyle:
            YwApplyInlineCodes(dc_, run.bytes, run.n, work_, startHeight_);
            return 0;
        case kYwTagFormula:
            return Formula(run, x, y, ascent, descent);
        case kYwTagMark:
            return Marks(run, x, y);
        case kYwTagControl:
            return Controls(run, x, y);
        default:
            return Text(run.tag, run.bytes, run.n, x, y, ascent, descent);
        }
    }

    // ---- Fonts

    FontKey KeyFor(uint8_t tag) const { return RunFontKey(work_, tag); }

    // Text that switches scripts word by word comes back to the same few fonts: they are
    // kept, not made again for every run.
    void SelectFont(uint8_t tag, bool symbolAsUnicode = false)
    {
        FontKey key = KeyFor(tag);
        key.symbolAsUnicode = symbolAsUnicode;
        FontSlot* slot = nullptr;
        for (FontSlot& f : fonts_)
            if (f.run.font.GetHandle() && f.key.Same(key))
                slot = &f;
        if (!slot) {
            slot = &fonts_[0];
            for (FontSlot& f : fonts_)
                if (f.used < slot->used)
                    slot = &f;
            YLogFont lf;
            RunLogFont(work_, key, lf);
            slot->run.Make(lf);
            slot->key = std::move(key);
            slot->haveMetrics = false;
            slot->cover = nullptr;
            slot->coverKnown = false;
        }
        slot->used = ++clock_;
        current_ = slot;
        // Selecting a font costs far more than drawing a short text, so a DC that holds the
        // font already (a list holds its text font through a whole paint) is left alone. The
        // DC itself is asked: a nested call (a formula's parts) may have put its own back.
        if (GetCurrentObject(dc_.GetHDC(), OBJ_FONT) != slot->run.font.GetHandle())
            dc_.SelectObject(&slot->run.font);
        if (!slot->haveMetrics) {
            const YRichTextFontScope* held = YRichTextFontScope::Innermost();
            if (held && held->GetHDC() == dc_.GetHDC() && held->GetFont() == slot->run.font.GetHandle())
                slot->tm = held->Metrics();
            else if (!GetTextMetricsA(dc_.GetHDC(), &slot->tm))
                slot->tm = TEXTMETRICA{};
            slot->haveMetrics = true;
        }
        tm_ = slot->tm;
    }

    void SelectPen(COLORREF colour)
    {
        pen_.Create(colour, 1);
        dc_.SelectObject(&pen_);
    }

    // ---- Plain text

    int32_t Text(uint8_t tag, const uint8_t* bytes, int32_t n, int32_t x, int32_t y, int32_t& ascent,
                 int32_t& descent)
    {
        SelectFont(tag);
        ascent = tm_.tmAscent;
        descent = tm_.tmDescent;
        HDC hdc = dc_.GetHDC();
        const int32_t kind = YwCharsetCodeKind(tag);
        // On paper every text goes as characters, each where the measure put it: a printer's
        // driver sets a run in advances of its own (a long Japanese run ends characters short
        // of its measured end, and what follows leaves a gap), and under code page 932 its byte
        // calls read an accented Latin-1 letter and the blank after it as one character. A
        // page's preview (any DC mapped to a page's units) takes the same way, so that it shows
        // what the paper does.
        const bool page = DrawsPage(hdc);
        SIZE size{};
        // A face that does not answer the tag's charset (the system's stand-in on a machine
        // without one: a Shift-JIS face for Latin-1 text under code page 932, a Western one for
        // Korean) would read the bytes through its own code page: they are read through the
        // tag's instead and drawn as characters.
        if (kind == 0 && BytesOfTag(tag).charset != DEFAULT_CHARSET &&
            YwGetTextCharset(hdc) != BytesOfTag(tag).charset) {
            std::vector<wchar_t> wide;
            if (BytesToUtf16(tag, bytes, n, wide)) {
                if (tag == kSymbolTag)
                    SymbolFont(ascent, descent);
                return WideText(wide, x, y, ascent, descent, page);
            }
        }
        if (kind == 0 && BytesOfTag(tag).codePage != 0 && page) {
            std::vector<wchar_t> wide;
            if (BytesToUtf16(tag, bytes, n, wide))
                return WideText(wide, x, y, ascent, descent, true);
        }
        // Bytes the face answers go to it as they are, unless it lacks one of their characters
        // (plain ASCII is in every face a tag asks for).
        if (kind == 0 && BytesOfTag(tag).codePage != 0 && HasHighBytes(bytes, n)) {
            std::vector<wchar_t> wide;
            std::vector<YFallbackSpan> spans;
            if (BytesToUtf16(tag, bytes, n, wide) &&
                YwFindFallbackSpans(hdc, Coverage(), wide.data(), static_cast<int32_t>(wide.size()), spans))
                return WideText(wide, x, y, ascent, descent);
        }
        if (kind == 0) {
            const auto* chars = reinterpret_cast<const char*>(bytes);
            if (!Replayed(&size.cx) && !GetTextExtentPoint32A(hdc, chars, n, &size))
                size.cx = 0;
            Record(size.cx);
            if (draw_) {
                std::vector<INT> advances;
                const INT* placed = PrinterAdvances(hdc, chars, n, advances);
                DrawTwice([&](int32_t dx, int32_t dy) {
                    ExtTextOutA(hdc, dc_.ToDeviceX(x + dx), dc_.ToDeviceY(y + dy), 0, nullptr, chars,
                                static_cast<UINT>(n), placed);
                });
            }
            return size.cx;
        }
        std::vector<wchar_t> wide;
        YwPackedRunToUtf16(tag, bytes, n, wide);
        return WideText(wide, x, y, ascent, descent, page);
    }

    static bool HasHighBytes(const uint8_t* bytes, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            if (bytes[i] >= 0x80)
                return true;
        return false;
    }

    // What the face of the current run's font has, learnt once a call.
    YFontCoverage* Coverage()
    {
        if (!current_)
            return nullptr;
        if (!current_->coverKnown) {
            current_->cover = YwFontCoverageOf(dc_.GetHDC());
            current_->coverKnown = true;
        }
        return current_->cover;
    }

    static bool DrawsPage(HDC hdc)
    {
        return GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASPRINTER || GetMapMode(hdc) != MM_TEXT;
    }

    // A machine without a face of the Symbol charset hands over any face for it (a Latin
    // one that shows "abg" for alpha, beta, gamma, or a Japanese one): the characters the
    // bytes stand for are drawn in the style's Latin face, which has the Greek letters and
    // the signs of mathematics.
    void SymbolFont(int32_t& ascent, int32_t& descent)
    {
        SelectFont(kSymbolTag, true);
        ascent = tm_.tmAscent;
        descent = tm_.tmDescent;
    }

    // Wide text in the current run's font, but for the characters that font lacks: an
    // installed face that has them draws them, and measures them, so a measure and a draw agree
    // wherever the text goes. With placed, each character goes where the measure put it.
    int32_t WideText(const std::vector<wchar_t>& wide, int32_t x, int32_t y, int32_t& ascent, int32_t& descent,
                     bool placed = false)
    {
        const int count = static_cast<int>(wide.size());
        if (count < 1)
            return 0;
        std::vector<YFallbackSpan> spans;
        if (!YwFindFallbackSpans(dc_.GetHDC(), Coverage(), wide.data(), count, spans))
            return Piece(wide.data(), count, x, y, placed, true);
        // A replayed width is the whole run's: the pieces are measured again to be placed.
        LONG replayed = 0;
        Replayed(&replayed);
        FontSlot& own = *current_;
        int32_t width = 0;
        for (const YFallbackSpan& span : spans) {
            YFontCoverage* cover = nullptr;
            if (span.face.empty()) {
                SelectSlot(own);
                cover = span.byGlyph ? Coverage() : nullptr;
            } else {
                SelectFallback(own, span.face);
                ascent = std::max<int32_t>(ascent, fallback_.tm.tmAscent);
                descent = std::max<int32_t>(descent, fallback_.tm.tmDescent);
                cover = span.byGlyph ? YwFontCoverageOf(dc_.GetHDC()) : nullptr;
            }
            if (span.byGlyph)
                width += Glyphs(wide.data() + span.start, span.count, cover, x + width, y, placed);
            else
                width += Piece(wide.data() + span.start, span.count, x + width, y, placed, false);
        }
        SelectSlot(own);
        Record(width);
        return width;
    }

    // Measures characters in the font the DC holds, and draws them when drawing; a whole run
    // records its width (and takes a replayed one).
    int32_t Piece(const wchar_t* text, int count, int32_t x, int32_t y, bool placed, bool whole)
    {
        HDC hdc = dc_.GetHDC();
        std::vector<INT> advances;
        LONG width = 0;
        bool measured = false;
        if (placed) {
            std::vector<INT> ends(static_cast<size_t>(count));
            SIZE size{};
            if (GetTextExtentExPointW(hdc, text, count, 0, nullptr, ends.data(), &size)) {
                advances.resize(ends.size());
                INT previous = 0;
                for (size_t i = 0; i < ends.size(); ++i) {
                    advances[i] = ends[i] - previous;
                    previous = ends[i];
                }
                width = size.cx;
                measured = true;
            }
        }
        LONG replayed = 0;
        if (whole && Replayed(&replayed)) {
            width = replayed;
        } else if (!measured) {
            SIZE size{};
            width = GetTextExtentPoint32W(hdc, text, count, &size) ? size.cx : 0;
        }
        if (whole)
            Record(width);
        if (draw_)
            DrawTwice([&](int32_t dx, int32_t dy) {
                ExtTextOutW(hdc, dc_.ToDeviceX(x + dx), dc_.ToDeviceY(y + dy), 0, nullptr, text,
                            static_cast<UINT>(count), advances.empty() ? nullptr : advances.data());
            });
        return width;
    }

    // Characters above plane 0, measured and drawn by their glyphs in the font the DC holds
    // (whose coverage is given): the system's text calls take the halves of a pair one at a
    // time, each an empty box.
    int32_t Glyphs(const wchar_t* text, int count, YFontCoverage* cover, int32_t x, int32_t y, bool placed)
    {
        HDC hdc = dc_.GetHDC();
        std::vector<WORD> glyphs;
        YwGlyphsAbovePlane(hdc, cover, text, count, glyphs);
        const int n = static_cast<int>(glyphs.size());
        std::vector<INT> advances;
        SIZE size{};
        if (placed) {
            std::vector<INT> ends(glyphs.size());
            if (GetTextExtentExPointI(hdc, glyphs.data(), n, 0, nullptr, ends.data(), &size)) {
                advances.resize(ends.size());
                INT previous = 0;
                for (size_t i = 0; i < ends.size(); ++i) {
                    advances[i] = ends[i] - previous;
                    previous = ends[i];
                }
            }
        }
        if (advances.empty() && !GetTextExtentPointI(hdc, glyphs.data(), n, &size))
            size.cx = 0;
        if (draw_)
            DrawTwice([&](int32_t dx, int32_t dy) {
                ExtTextOutW(hdc, dc_.ToDeviceX(x + dx), dc_.ToDeviceY(y + dy), ETO_GLYPH_INDEX, nullptr,
                            reinterpret_cast<LPCWSTR>(glyphs.data()), static_cast<UINT>(n),
                            advances.empty() ? nullptr : advances.data());
            });
        return size.cx;
    }

    void SelectSlot(FontSlot& slot)
    {
        if (GetCurrentObject(dc_.GetHDC(), OBJ_FONT) != slot.run.font.GetHandle())
            dc_.SelectObject(&slot.run.font);
    }

    // The run's font in another face: the same size, weight, slant and angle.
    void SelectFallback(const FontSlot& own, const std::string& face)
    {
        if (!fallback_.run.font.GetHandle() || !fallback_.key.Same(own.key) || fallbackFace_ != face) {
            YLogFont lf;
            RunLogFont(work_, own.key, lf);
            lf.SetFace(face.c_str());
            lf.SetCharset(DEFAULT_CHARSET);
            fallback_.run.Make(lf);
            fallback_.key = own.key;
            fallback_.haveMetrics = false;
            fallbackFace_ = face;
        }
        SelectSlot(fallback_);
        if (!fallback_.haveMetrics) {
            if (!GetTextMetricsA(dc_.GetHDC(), &fallback_.tm))
                fallback_.tm = TEXTMETRICA{};
            fallback_.haveMetrics = true;
        }
    }

    // A printer's driver may set a text in advances of its own, wider than it measured it,
    // and a line measured to end at the paper's edge is then cut: on a printer every
    // character of a single-byte run the face takes as bytes (the Symbol charset's) is placed
    // where the measure put it. (The runs of a code page go as characters, placed so.)
    static const INT* PrinterAdvances(HDC hdc, const char* text, int32_t n, std::vector<INT>& out)
    {
        if (n < 1 || GetDeviceCaps(hdc, TECHNOLOGY) != DT_RASPRINTER)
            return nullptr;
        const int charset = GetTextCharset(hdc);
        if (IsDoubleByteCharset(charset) || charset == DEFAULT_CHARSET)
            return nullptr;
        std::vector<INT> ends(static_cast<size_t>(n));
        SIZE total{};
        if (!GetTextExtentExPointA(hdc, text, n, 0, nullptr, ends.data(), &total))
            return nullptr;
        out.resize(static_cast<size_t>(n));
        INT previous = 0;
        for (size_t i = 0; i < ends.size(); i++) {
            out[i] = ends[i] - previous;
            previous = ends[i];
        }
        return out.data();
    }

    bool Replayed(LONG* width)
    {
        if (!replay_ || replayed_ >= replay_->n)
            return false;
        *width = replay_->width[replayed_++];
        return true;
    }
    void Record(int32_t width)
    {
        if (!record_)
            return;
        if (record_->n < RunWidths::kMax)
            record_->width[record_->n++] = width;
        else
            record_->complete = false;
    }

    // Embossed text is drawn in white and then in grey one pixel up and left. Bold text in a
    // face without a bold form (the Japanese faces, whatever the text's script) is struck
    // twice on a printer: a printer's driver, unlike the screen, does not make one up.
    template <typename Out>
    void DrawTwice(Out out)
    {
        if (work_.styleBits & kYwEmphasisEmboss) {
            dc_.SetTextColor(kTextWhite);
            out(0, 0);
            dc_.SetTextColor(kTextGrey);
            out(-1, -1);
        } else {
            out(0, 0);
            if ((work_.styleBits & kYwEmphasisBold) && GetDeviceCaps(dc_.GetHDC(), TECHNOLOGY) == DT_RASPRINTER &&
                !YwFaceHasBoldForm(dc_.GetHDC()))
                out(std::max<int32_t>(1, tm_.tmHeight / 30), 0);
        }
    }
    static bool IsDoubleByteCharset(int charset)
    {
        return charset == SHIFTJIS_CHARSET || charset == HANGEUL_CHARSET || charset == GB2312_CHARSET ||
               charset == CHINESEBIG5_CHARSET;
    }

    // ---- Formulas

    int32_t Formula(const YTextRun& run, int32_t x, int32_t y, int32_t& ascent, int32_t& descent)
    {
        const YFormulaExtent base{0, tm_.tmAscent, tm_.tmDescent};
        YFormulaExtent e;
        if (run.malformed || depth_ >= kYwFormulaMaxDepth)
            e = PlainText(run.bytes, run.n, x, y);
        else
            e = YwLayoutFormulaInText(dc_, x, y, run.bytes, run.n, work_, base, draw_, depth_, &current_->run.font);
        ascent = e.ascent;
        descent = e.descent;
        return e.width;
    }

    YFormulaExtent PlainText(const uint8_t* bytes, int32_t n, int32_t x, int32_t y)
    {
        return YwDrawFormulaAsText(dc_, current_->run.font, x, y, bytes, n, draw_);
    }

    // ---- Mark characters

    int32_t Marks(const YTextRun& run, int32_t x, int32_t y)
    {
        int32_t s = work_.GetScaledHeight();
        if (s % 2 == 0)
            ++s;
        int32_t d = static_cast<int32_t>(s * 0.15);
        if (d < 4)
            d = 2;
        const bool framed = work_.framedMarks;
        const int32_t gap = work_.markGap;
        const int32_t cell = s + gap;
        const int32_t count = run.n / 2;
        if (draw_ && count > 0 && s > 0) {
            const COLORREF colour = dc_.GetTextColor();
            YBrush brush(colour);
            SelectPen(colour);
            dc_.SelectObject(&brush);
            const int32_t top = y - tm_.tmAscent + tm_.tmDescent / 2;
            for (int32_t i = 0; i < count; ++i) {
                const uint16_t code = static_cast<uint16_t>(run.bytes[2 * i] << 8 | run.bytes[2 * i + 1]);
                const int32_t left = x + gap + i * cell;
                if (framed) {
                    dc_.DrawRectOutline(left, top, left + s - 1, top + s - 1);
                    YwDrawGlyph(dc_, left + d, top + d, left + s - 1 - d, top + s - 1 - d, code, 0);
                } else {
                    YwDrawGlyph(dc_, left, top, left + s - 1, top + s - 1, code, 0);
                }
            }
            brush.Release();
        }
        return count * cell;
    }

    // ---- Control characters

    int32_t Controls(const YTextRun& run, int32_t x, int32_t y)
    {
        const int32_t ascent = tm_.tmAscent;
        const int32_t h = tm_.tmAscent + tm_.tmDescent;
        const int32_t top = y - ascent;
        YFont labelFont;
        {
            YLogFont lf;
            work_.BuildLogFont(kYwTagBasic, lf);
            lf.SetSize(std::max(1, static_cast<int32_t>(0.8 * h)), 0);
            lf.SetAngle(work_.angle);
            labelFont.CreateIndirect(lf);
        }
        dc_.SelectObject(&labelFont);
        int32_t width = 0;
        for (int32_t i = 0; i < run.n; ++i) {
            const uint8_t ch = run.bytes[i];
            const int32_t cx = x + width;
            int32_t cellWidth;
            if (ch == ')') {
                cellWidth = ((h + 4) / 2) * 3;
                if (draw_) {
                    SelectPen(kTextGrey);
                    dc_.DrawRightArrow(YRect(cx + 1, top - 1, cx + 1 + cellWidth - 2 - 1, top - 1 + h));
                }
            } else if (ch == '*' || ch == '-' || ch == '@') {
                cellWidth = (h + 4) / 2;
                if (draw_) {
                    SelectPen(ch == '*' ? RGB(0, 0, 255) : ch == '-' ? RGB(255, 0, 0) : kTextDarkGrey);
                    dc_.DrawMarkArrow(YRect(cx, top - 1, cx + cellWidth - 1 - 1, top - 1 + h), 1);
                }
            } else {
                char label[3];
                snprintf(label, sizeof label, "%02X", static_cast<unsigned>(static_cast<uint8_t>(ch - 32)));
                SIZE size{};
                GetTextExtentPoint32A(dc_.GetHDC(), label, 2, &size);
                const int32_t w = size.cx;
                cellWidth = static_cast<int32_t>(1.2 * w);
                if (cellWidth < w + 4)
                    cellWidth += 4;
                if (draw_) {
                    SelectPen(dc_.GetTextColor());
                    dc_.DrawRectOutline(cx, top - 1, cx + cellWidth - 1, top - 1 + h);
                    const int32_t offset = std::max(1, (cellWidth - w) / 2);
                    TextOutA(dc_.GetHDC(), dc_.ToDeviceX(cx + offset), dc_.ToDeviceY(y - 1), label, 2);
                }
            }
            width += cellWidth;
        }
        labelFont.Release();
        return width;
    }

    struct KeptColours {
        COLORREF text = 0;
        COLORREF back = 0;
        int mode = 0;
        bool valid = false;
    };

    YDC& dc_;
    YTextStyle work_;
    bool draw_;
    KeptColours kept_;
    int depth_;
    int32_t startHeight_;
    RunWidths* record_;
    const RunWidths* replay_;
    int32_t replayed_ = 0;

    FontSlot fonts_[4];
    FontSlot* current_ = nullptr;  // the font of the last text run
    FontSlot fallback_;            // the last face that drew what a run's font lacks
    std::string fallbackFace_;
    uint32_t clock_ = 0;
    TEXTMETRICA tm_{};
    YPen pen_;

    int32_t x0_ = 0, y0_ = 0, x_ = 0;
    int32_t total_ = 0;
    int32_t extLeading_ = 0, maxAscent_ = 0, maxDescent_ = 0;
};

}  // namespace

void YwPackedRunToUtf16(uint8_t tag, const uint8_t* bytes, int32_t n, std::vector<wchar_t>& out)
{
    const int32_t width = YwCharsetWidth(tag);
    out.reserve(static_cast<size_t>(n / width) * (width == 4 ? 2 : 1));
    for (int32_t i = 0; i + width <= n; i += width) {
        uint32_t packed = 0;
        for (int32_t k = 0; k < width; ++k)
            packed = packed << 8 | bytes[i + k];
        uint32_t code;
        if (YwCharsetCodeKind(tag) == 4)
            code = YwCharCodeUnpackQuad(packed);
        else if (width == 4)
            code = YwCharCodeUnpackWide(packed);
        else
            code = YwCharCodeUnpack(packed);
        if (code > 0x10FFFF)
            code = 0xFFFD;
        if (code > 0xFFFF) {
            code -= 0x10000;
            out.push_back(static_cast<WCHAR>(0xD800 + (code >> 10)));
            out.push_back(static_cast<WCHAR>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<WCHAR>(code));
        }
    }
}

namespace {

void DrawBytes(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length, uint8_t leadTag, YTextStyle& style,
               bool draw, RunWidths* record, const RunWidths* replay)
{
    if (!text || length < 1) {
        style.SetExtent(x, y, 0, 0, 0, 0);
        return;
    }
    Renderer renderer(dc, style, draw, 0, record, replay);
    renderer.Run(x, y, text, length, leadTag);
    renderer.StoreExtent(style);
}

}  // namespace

bool YwDrawRichTextBytes(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length, uint8_t leadTag,
                         YTextStyle& style, bool draw, int depth)
{
    if (!text || length < 1) {
        style.SetExtent(x, y, 0, 0, 0, 0);
        return true;
    }
    Renderer renderer(dc, style, draw, depth);
    renderer.Run(x, y, text, length, leadTag);
    renderer.StoreExtent(style);
    return true;
}

bool YwDrawRichText(YDC& dc, int32_t x, int32_t y, const YStrRange& text, YTextStyle& style, bool draw)
{
    return YwDrawRichTextBytes(dc, x, y, text.GetData(), text.ValidBytes(), text.leadTag, style, draw, 0);
}

bool YwMeasureRichText(YDC& dc, const YStrRange& text, YTextStyle& style)
{
    return YwDrawRichText(dc, 0, 0, text, style, false);
}

bool YwDrawRichTextDefault(YDC& dc, int32_t x, int32_t y, const YStrRange& text)
{
    YTextStyle style(&dc);
    return YwDrawRichText(dc, x, y, text, style, true);
}

void YwApplyInlineCodes(YDC& dc, const uint8_t* text, int32_t length, YTextStyle& style, int32_t startHeight)
{
    if (startHeight < 0)
        startHeight = style.deviceHeight;
    YStyleCodeReader reader(text, length);
    YStyleCode code;
    while (reader.Next(code)) {
        switch (code.kind) {
        case YStyleCode::kBackMode:
            dc.SetBkMode(code.flag ? TRANSPARENT : OPAQUE);
            break;
        case YStyleCode::kReset:
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kTextBlack);
            dc.SetBkColor(kTextWhite);
            style.Reset();
            // Back to the caller's size, as "H000" does: a reset in a line printed small must
            // not set the rest of it in the default size.
            style.SetHeight(startHeight);
            break;
        case YStyleCode::kBackColor:
            dc.SetBkColor(RGB(code.r, code.g, code.b));
            break;
        case YStyleCode::kTextColor:
            dc.SetTextColor(RGB(code.r, code.g, code.b));
            break;
        case YStyleCode::kFace:
            style.faceName = code.face;
            break;
        case YStyleCode::kHeight:
            if (code.value == 0)
                style.SetHeight(startHeight);
            else
                style.SetHeight(code.value);
            break;
        case YStyleCode::kPointSize:
            if (code.value == 0)
                style.SetHeight(startHeight);
            else
                style.SetPointSize(code.value);
            break;
        case YStyleCode::kEmphasis:
            style.styleBits = code.flag ? style.styleBits | code.bit : style.styleBits & ~code.bit;
            break;
        }
    }
}

YRect YwDrawRichTextInBox(YDC& dc, const YTextBox& box)
{
    const uint8_t* text = box.text.GetData();
    const int32_t length = box.text.ValidBytes();
    const int32_t B = box.rect.right - box.rect.left + 1;
    const int32_t H = box.rect.bottom - box.rect.top + 1;
    YTextStyle fresh(&dc);
    YTextStyle& style = box.style ? *box.style : fresh;
    if (!text || length < 1 || B < 1 || H < 1) {
        style.SetExtent(box.rect.left, box.rect.top, 0, 0, 0, 0);
        return YRect();
    }
    const uint8_t lead = box.text.leadTag;
    // The draw below walks the same text in the same style: it takes the widths measured here.
    RunWidths widths;
    DrawBytes(dc, 0, 0, text, length, lead, style, false, &widths, nullptr);
    const int32_t W = style.extent.width;
    const int32_t A = style.extent.ascent;
    const int32_t D = style.extent.descent;
    const int32_t L = style.extent.externalLeading;

    int32_t hx = 0;
    switch (box.flags & 0xF) {
    case kYwBoxCentre: hx = (B - W) / 2; break;
    case kYwBoxRight: hx = B - W; break;
    default: break;
    }
    int32_t vy = 0;
    switch (box.flags & 0xF0) {
    case kYwBoxMiddle: vy = (H - A) / 2 - L + A; break;
    case kYwBoxTop: vy = A; break;
    case kYwBoxBottom: vy = H - D; break;
    default: break;
    }
    const int32_t x = box.rect.left + std::max(hx, 0) + box.dx;
    const int32_t y = box.rect.top + std::max(vy, 0) + box.dy;

    if (W > B && !(box.flags & kYwBoxNoShorten)) {
        const int32_t count = YwTextCharCount(text, length, lead);
        YTextStyle probe(style);
        const int32_t fit = YwFitPrefix(count, B - 6, [&](int32_t n) {
            YwDrawRichTextBytes(dc, 0, 0, text, YwTextPrefixBytes(text, length, lead, n), lead, probe, false);
            return probe.extent.width;
        });
        const int32_t bytes = YwTextPrefixBytes(text, length, lead, fit > 0 ? fit : 1);
        YwDrawRichTextBytes(dc, x, y, text, bytes, lead, style, true);
        if (fit > 0) {
            const int32_t end = x + style.extent.width;
            for (int32_t dot = 1; dot <= 5; dot += 2)
                dc.SetPixel(end + dot, y, kTextBlack);
        }
    } else {
        DrawBytes(dc, x, y, text, length, lead, style, true, nullptr, &widths);
    }
    return style.extent.bounds;
}

int32_t YwReleaseRichTextFonts() { return FontCache::Get().ReleaseIdle(); }

int32_t YwRichTextFontCount() { return FontCache::Get().Count(); }

// ---- YRichTextFontScope ----

namespace {
thread_local YRichTextFontScope* t_innermostScope = nullptr;
}  // namespace

const YRichTextFontScope* YRichTextFontScope::Innermost() { return t_innermostScope; }

YRichTextFontScope::YRichTextFontScope(YDC& dc, const YTextStyle& style, uint8_t tag)
{
    YLogFont lf;
    RunLogFont(style, RunFontKey(style, tag), lf);
    borrowed_ = FontCache::Get().Borrow(lf.Get());
    if (!borrowed_)
        return;
    font_.AttachHandle(borrowed_, false);
    dc.SelectObject(&font_);
    if (!GetTextMetricsA(dc.GetHDC(), &tm_))
        return;
    hdc_ = dc.GetHDC();
    outer_ = t_innermostScope;
    t_innermostScope = this;
}

YRichTextFontScope::~YRichTextFontScope()
{
    // Scopes usually end innermost first; one that ends out of turn is unlinked where it is.
    if (hdc_) {
        if (t_innermostScope == this)
            t_innermostScope = outer_;
        else
            for (YRichTextFontScope* s = t_innermostScope; s; s = s->outer_)
                if (s->outer_ == this) {
                    s->outer_ = outer_;
                    break;
                }
    }
    font_.Release();
    if (borrowed_)
        FontCache::Get().Return(borrowed_);
}
