/*
 * Settles the interface language and turns the program's own UTF-16 texts into tagged strings for
 * it. The language is one shared value that starts unset and is filled from the system's code page
 * at the first query. Helpers that take no language argument go through that query, so a language
 * set later affects only strings built after it.
 */
#include "base/yuilang.h"

#include "base/ysystem.h"

namespace {

// 0 means not chosen yet; setting 0 again makes the next query work out the default anew.
int32_t g_uiLanguage = 0;

}  // namespace

uint32_t YwLanguageFromCodePage()
{
    switch (YwAnsiCodePage()) {
    case 932: return kYwBytesShiftJis;
    case 949: return kYwBytesKorean;
    case 936: return kYwBytesSimplifiedChinese;
    case 950: return kYwBytesTraditionalChinese;
    default: return kYwBytesOther;
    }
}

int32_t YwDefaultUILanguage()
{
    // Any code page but 932 gives English, the Korean and Chinese ones included.
    return YwLanguageFromCodePage() == kYwBytesShiftJis ? YW_UI_JAPANESE : YW_UI_ENGLISH;
}

void YwSetUILanguage(int32_t language) { g_uiLanguage = language; }

int32_t YwGetUILanguage()
{
    if (g_uiLanguage == 0)
        g_uiLanguage = YwDefaultUILanguage();
    return g_uiLanguage;
}

// "Japanese Kanji": Shift-JIS codes, drawn with the Japanese font.
constexpr uint8_t kJapaneseKanjiTag = 53;

uint8_t YwLanguageTextCharset(int32_t language)
{
    return language == YW_UI_JAPANESE ? kJapaneseKanjiTag : kYwTagBasic;
}

uint8_t YwUITextCharset() { return YwLanguageTextCharset(YwGetUILanguage()); }

int YwStrFromUIText(YStr& str, const wchar_t* text) { return YwStrFromUtf16(str, text, YwUITextCharset()); }

int YwStrFromLanguageText(YStr& str, const wchar_t* text, int32_t language)
{
    return YwStrFromUtf16(str, text, YwLanguageTextCharset(language));
}

YStr YwUIText(const wchar_t* text)
{
    YStr out;
    YwStrFromUIText(out, text);
    return out;
}

YStr YwLanguageText(const wchar_t* text, int32_t language)
{
    YStr out;
    YwStrFromLanguageText(out, text, language);
    return out;
}

bool YwIsJapaneseUI() { return YwGetUILanguage() == YW_UI_JAPANESE; }

YStr YwUIText(const wchar_t* english, const wchar_t* japanese)
{
    return YwUIText(YwIsJapaneseUI() ? japanese : english);
}

YStr YwSay(const char* english, const wchar_t* japanese)
{
    if (YwIsJapaneseUI())
        return YwUIText(japanese);
    YStr out;
    out.PutCStr(english, false);
    return out;
}
