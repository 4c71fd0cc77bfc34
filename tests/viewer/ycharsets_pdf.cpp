// The chart whose texts carry every charset tag, printed whole from the running viewer's
// preview on the PDF printer in each interface (tests/print_pdf.sh): the pages carry each
// text in its own script, as far as the PDF's text can be read back (pdftotext), and the
// scripts whose text cannot be read back were set in a face of their own (pdffonts). The chart
// whose text fields leave colours open is printed the same way, and its pages' colours read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "yprint_pdf_testing.h"

namespace {

struct CharsetPdfCase {
    const wchar_t* language;
    const wchar_t* chart = L"charsets";
    bool latinInJapaneseFace = false;  // a Japanese system sets Latin in its interface face
};

const CharsetPdfCase kEnglish = {L"-L:eng"};
const CharsetPdfCase kJapanese = {L"-L:jpn"};
const CharsetPdfCase kFallback = {L"-L:eng", L"fallback"};
const CharsetPdfCase kScriptsWrap = {L"-L:eng", L"scripts-wrap"};
const CharsetPdfCase kScriptsWrapJapanese = {L"-L:jpn", L"scripts-wrap"};
const CharsetPdfCase kScriptsWrap10700 = {L"-L:jpn", L"scripts-wrap-10700"};
const CharsetPdfCase kJapaneseSystem = {L"-L:jpn", L"charsets", true};
const CharsetPdfCase kOpenColours = {L"-L:eng", L"open-colours"};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The viewer started on the chart with its preview open on A4 portrait; null when not.
YPreviewDOZ* OpenCharsetPreview(YTestViewer& viewer, const YTestTempDir& dir, const CharsetPdfCase& c)
{
    if (!viewer.UseDataFile(YTestViewer::kDataNormal) || !viewer.WriteUserIni(""))
        return nullptr;
    viewer.SetArgs(c.language);
    if (!viewer.Start())
        return nullptr;
    std::string bytes, error;
    if (!YChartFileBytes(YTestChart(c.chart), bytes, error))
        return nullptr;
    const std::wstring path = dir / (std::wstring(c.chart) + L".doz");
    if (!YTestWriteFile(path, bytes) || !viewer.Window()->LoadChart(YTestStr(path)) ||
        !viewer.MenuCommand(kYwCmdPrint))
        return nullptr;
    YPreviewDOZ* preview = viewer.Window()->GetPreview();
    if (preview) {
        preview->SelectPaperEntry(3);
        preview->Rebuild();
    }
    return preview;
}

void PrintCharsetCase(const CharsetPdfCase& c)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    // A case run under the Japanese system's code page says so: a machine without its locale
    // would quietly print under the Western one.
    if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
    }
    YTestViewer viewer;
    YTestTempDir dir;
    YPreviewDOZ* preview = OpenCharsetPreview(viewer, dir, c);
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->GetJob().SetDocName(doc.c_str());
    preview->SendCommand(preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview->SendCommand(preview, YPreview::kIdBack, 1);
    viewer.Pump();
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

void CheckCharsetCase(const CharsetPdfCase& c)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string text = ReadText(dir + "\\text.txt");
    std::printf("%s\n", text.c_str());
    // Title, author and cloth name carry every piece once, each colour name and the comment
    // once more.
    // (The Japanese faces' text does not read back: on a Japanese system the Latin pieces are
    // set in its interface face.)
    struct Piece {
        const char* utf8;
        size_t least;
        bool latin;
    };
    const Piece pieces[] = {
        {"\xC3\xA9 \xC3\xBC \xC3\x9F", 5, true},            // é ü ß (tag 32)
        {"\xC5\x82\xC5\x91", 5, true},                      // łő (33)
        {"\xCE\xBB", 5, false},                              // λ of Ωλ (36; the omega reads back as the ohm sign)
        {"\xD0\x96\xD0\xB4", 5, false},                      // Жд (39)
        {"\xCE\xB1\xCE\xB2\xCE\xB3", 5, false},              // αβγ (98, the bytes "abg")
        {"\xE7\xB9\x81\xE9\xAB\x94", 5, false},              // 繁體 (59)
        {"\xE7\xAE\x80\xE4\xBD\x93", 5, false},              // 简体 (61)
    };
    for (const Piece& p : pieces) {
        if (!p.latin || !c.latinInJapaneseFace) {
            EXPECT_GE(Occurrences(text, p.utf8), p.least) << "\"" << p.utf8 << "\" in the PDF's text";
        }
    }
    EXPECT_EQ(Occurrences(text, "abg"), 0u) << "Symbol bytes printed as Latin letters";

    // The faces the scripts whose text does not read back were set in: Japanese, Korean.
    const std::string fonts = ReadText(dir + "\\fonts.txt");
    std::printf("%s\n", fonts.c_str());
    for (const char* face : {"IPAGothic", "IPAMincho", "NanumGothicCoding", "NanumMyeongjo", "UMing"})
        EXPECT_NE(fonts.find(face), std::string::npos) << "no " << face << " face in the PDF";
}

// The characters the faces their tags ask for lack on one system or another come from the
// installed faces that have them: their text reads back, and those faces are in the PDF.
void CheckFallback()
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string text = ReadText(dir + "\\text.txt");
    std::printf("%s\n", text.c_str());
    // Title, author, cloth name, colour name and comment: five of each.
    const char* const pieces[] = {
        "\xC6\xB0\xC6\xA1",                        // ươ (34; the Japanese face's đa does not read back)
        "\xC7\x85\xC7\x88",                        // ǅǈ (35)
        "\xD4\xB1\xD5\xA2",                        // Աբ (250)
        "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84",  // กขค (52)
    };
    for (const char* p : pieces)
        EXPECT_GE(Occurrences(text, p), 5u) << "\"" << p << "\" in the PDF's text";
    // The Symbol signs of the title, author, cloth name and comment.
    const char* const signs[] = {
        "\xCF\x95", "\xCF\x96", "\xC6\x92", "\xE2\x84\x91", "\xE2\x84\x9C", "\xE2\x84\x98",
        "\xE2\x89\xA4", "\xE2\x89\xA5", "\xE2\x87\x90", "\xE2\x87\x91", "\xE2\x87\x93",
    };
    for (const char* p : signs)
        EXPECT_GE(Occurrences(text, p), 4u) << "\"" << p << "\" in the PDF's text";

    // The faces that have them: Thai, the first CJK extension, and the wide Western face for
    // what the Japanese faces lack.
    const std::string fonts = ReadText(dir + "\\fonts.txt");
    std::printf("%s\n", fonts.c_str());
    for (const char* face : {"Loma", "DroidSansFallback", "DejaVu"})
        EXPECT_NE(fonts.find(face), std::string::npos) << "no " << face << " face in the PDF";
}

// The code points of UTF-8 text (a broken sequence gives U+FFFD), and where each starts.
std::vector<uint32_t> CodePoints(const std::string& utf8, std::vector<size_t>* starts = nullptr)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        if (starts)
            starts->push_back(i);
        const auto b = static_cast<uint8_t>(utf8[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            c = c << 6 | (static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The words of the scripts written with blanks that the chart's title, author, cloth name and
// comment carry.
const char* const kWholeWords[] = {
    "\u0432\u044B\u0448\u0438\u0432\u043A\u0430", "\u043A\u0440\u0435\u0441\u0442\u0438\u043A\u043E\u043C",
    "\u043D\u0438\u0442\u043A\u0438", "\u043C\u0443\u043B\u0438\u043D\u0435", "\u043A\u0430\u043D\u0432\u0430",
    "\u043F\u044F\u043B\u044C\u0446\u044B", "\u0438\u0433\u043E\u043B\u043A\u0430",
    "\u0441\u0445\u0435\u043C\u0430", "\u0443\u0437\u043E\u0440", "\u0440\u0430\u043C\u043A\u0430",
    "\u043D\u043E\u0436\u043D\u0438\u0446\u044B", "\u043D\u0430\u043F\u0451\u0440\u0441\u0442\u043E\u043A",
    "\u03BE\u03B5\u03BA\u03B9\u03BD\u03AC\u03BC\u03B5", "\u03BA\u03AD\u03BD\u03C4\u03B7\u03BC\u03B1",
    "\u03B2\u03B5\u03BB\u03CC\u03BD\u03B1", "\u03BA\u03BB\u03C9\u03C3\u03C4\u03AE",
    "\u03BA\u03B1\u03BC\u03B2\u03AC\u03C2", "\u03C3\u03C7\u03AD\u03B4\u03B9\u03BF",
    "\u03C7\u03C1\u03CE\u03BC\u03B1", "\u03C0\u03BB\u03B1\u03AF\u03C3\u03B9\u03BF",
    "\u03C8\u03B1\u03BB\u03AF\u03B4\u03B9", "\u03B4\u03B1\u03C7\u03C4\u03C5\u03BB\u03AE\u03B8\u03C1\u03B1",
    "\u039A\u0395\u039D\u03A4\u0397\u039C\u0391", "\u0392\u0395\u039B\u039F\u039D\u0391",
    "\u039A\u039B\u03A9\u03A3\u03A4\u0397", "\u039A\u0391\u039C\u0392\u0391\u03A3",
    "\u03A3\u03A7\u0395\u0394\u0399\u039F", "\u03A7\u03A1\u03A9\u039C\u0391",
    "\u03A0\u039B\u0391\u0399\u03A3\u0399\u039F", "\u03A8\u0391\u039B\u0399\u0394\u0399",
    "\u0394\u0391\u03A7\u03A4\u03A5\u039B\u0397\u0398\u03A1\u0391",
    "\u0142\u00F3d\u017A", "krzy\u017Cykowy", "ig\u0142a", "wz\u00F3r", "no\u017Cyczki",
    "\u0416", "\u03A9",  // the marks
};

// Every word of Cyrillic, Greek and Polish (by its letters beyond ASCII) on the printed pages is
// one of the chart's words, whole: a row of the title or of the comment that ended inside a
// word would leave its pieces; and the chart's Cyrillic and Greek words are there.
void CheckScriptsWrap(int least)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string text = ReadText(dir + "\\text.txt");
    std::printf("%s\n", text.c_str());
    auto letter = [](uint32_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
               (c >= 0x370 && c <= 0x4FF);
    };
    std::vector<size_t> starts;
    const std::vector<uint32_t> chars = CodePoints(text, &starts);
    starts.push_back(text.size());
    std::vector<std::vector<uint32_t>> known;
    for (const char* w : kWholeWords)
        known.push_back(CodePoints(w));
    std::vector<int> seen(known.size(), 0);
    for (size_t at = 0; at < chars.size();) {
        if (!letter(chars[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        bool beyondAscii = false;
        for (; end < chars.size() && letter(chars[end]); ++end)
            beyondAscii = beyondAscii || chars[end] >= 0x80;
        const std::vector<uint32_t> word(chars.begin() + static_cast<std::ptrdiff_t>(at),
                                         chars.begin() + static_cast<std::ptrdiff_t>(end));
        if (beyondAscii) {
            const auto found = std::find(known.begin(), known.end(), word);
            EXPECT_NE(found, known.end()) << "a piece of a word in the PDF's text: "
                                          << text.substr(starts[at], starts[end] - starts[at]);
            if (found != known.end())
                ++seen[static_cast<size_t>(found - known.begin())];
        }
        at = end;
    }
    for (size_t i = 0; i < 12; ++i)
        EXPECT_GE(seen[i], least) << kWholeWords[i];
}

// The chart whose title, author, cloth name and colour names each end inside a colour code
// (magenta) or an opaque background (yellow): every page prints them, and whatever follows
// them, black on white; only the comment's last line, magenta from a code in its middle, shows
// that colour, on the last page.
void CheckOpenColours()
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string info = ReadText(dir + "\\info.txt");
    int pages = 0;
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    ASSERT_GE(pages, 2) << "the comment's pages follow the colour table's";
    for (int n = 1; n <= pages; n++) {
        SCOPED_TRACE("page " + std::to_string(n));
        const std::string png = dir + "\\page-" + std::to_string(n) + ".png";
        YDIB page;
        int32_t status = 0;
        ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
        int32_t magenta = 0, yellow = 0;
        for (int32_t y = 0; y < page.Height(); y++)
            for (int32_t x = 0; x < page.Width(); x++) {
                const COLORREF c = page.GetPixel(x, y);
                magenta += GetRValue(c) > 160 && GetGValue(c) < 120 && GetBValue(c) > 160;
                yellow += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 120;
            }
        EXPECT_EQ(yellow, 0);
        if (n < pages)
            EXPECT_EQ(magenta, 0);
        else
            EXPECT_GT(magenta, 0) << "the code in the comment's last line";
    }
}

}  // namespace

// Title, author line, cloth name and the comment's three copies carry each Cyrillic word. The
// first version's comment is code page 932 text, its Cyrillic set in the Japanese face, whose
// text does not read back: title, author line and cloth name.
TEST(PdfPrint, ChartScriptsWrap) { PrintCharsetCase(kScriptsWrap); }
TEST(PdfCheck, ChartScriptsWrap) { CheckScriptsWrap(6); }
TEST(PdfPrint, ChartScriptsWrapJapanese) { PrintCharsetCase(kScriptsWrapJapanese); }
TEST(PdfCheck, ChartScriptsWrapJapanese) { CheckScriptsWrap(6); }
TEST(PdfPrint, ChartScriptsWrapCp932) { PrintCharsetCase(kScriptsWrap10700); }
TEST(PdfCheck, ChartScriptsWrapCp932) { CheckScriptsWrap(3); }
TEST(PdfPrint, ChartOpenColours) { PrintCharsetCase(kOpenColours); }
TEST(PdfCheck, ChartOpenColours) { CheckOpenColours(); }
TEST(PdfPrint, ChartFallback) { PrintCharsetCase(kFallback); }
TEST(PdfCheck, ChartFallback) { CheckFallback(); }
TEST(PdfPrint, ChartFallbackCp932) { PrintCharsetCase(kFallback); }
TEST(PdfCheck, ChartFallbackCp932) { CheckFallback(); }
TEST(PdfPrint, ChartCharsets) { PrintCharsetCase(kEnglish); }
TEST(PdfCheck, ChartCharsets) { CheckCharsetCase(kEnglish); }
TEST(PdfPrint, ChartCharsetsJapanese) { PrintCharsetCase(kJapanese); }
TEST(PdfCheck, ChartCharsetsJapanese) { CheckCharsetCase(kJapanese); }
// On a Japanese system too: the Greek, Cyrillic and Symbol-charset texts are set in a Western
// face at their own widths, whose text reads back, not in the Japanese stand-in's full-width
// letters.
TEST(PdfPrint, ChartCharsetsCp932) { PrintCharsetCase(kJapaneseSystem); }
TEST(PdfCheck, ChartCharsetsCp932) { CheckCharsetCase(kJapaneseSystem); }
