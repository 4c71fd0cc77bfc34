// The chart whose texts carry every charset tag, printed whole from the running viewer's
// preview on the PDF printer in each interface (tests/print_pdf.sh): the pages carry each
// text in its own script, as far as the PDF's text can be read back (pdftotext), and the
// scripts whose text cannot be read back were set in a face of their own (pdffonts). The chart
// whose text fields leave colours open is printed the same way, and its pages' colours read.
#include <gtest/gtest.h>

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
};

const CharsetPdfCase kEnglish = {L"-L:eng"};
const CharsetPdfCase kJapanese = {L"-L:jpn"};
const CharsetPdfCase kFallback = {L"-L:eng", L"fallback"};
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
    (void)c;
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string text = ReadText(dir + "\\text.txt");
    std::printf("%s\n", text.c_str());
    // Title, author and cloth name carry every piece once, each colour name and the comment
    // once more.
    struct Piece {
        const char* utf8;
        size_t least;
    };
    const Piece pieces[] = {
        {"\xC3\xA9 \xC3\xBC \xC3\x9F", 5},            // é ü ß (tag 32)
        {"\xC5\x82\xC5\x91", 5},                      // łő (33)
        {"\xCE\xBB", 5},                              // λ of Ωλ (36; the omega reads back as the ohm sign)
        {"\xD0\x96\xD0\xB4", 5},                      // Жд (39)
        {"\xCE\xB1\xCE\xB2\xCE\xB3", 5},              // αβγ (98, the bytes "abg")
        {"\xE7\xB9\x81\xE9\xAB\x94", 5},              // 繁體 (59)
        {"\xE7\xAE\x80\xE4\xBD\x93", 5},              // 简体 (61)
    };
    for (const Piece& p : pieces)
        EXPECT_GE(Occurrences(text, p.utf8), p.least) << "\"" << p.utf8 << "\" in the PDF's text";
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
