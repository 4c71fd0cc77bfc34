// ychart: writes charts from text descriptions, writes the viewer's data file, and prints
// what a chart or data file holds.
//   ychart write DESC.txt OUT.doz        a chart from its description
//   ychart catalogue DESCDIR OUTDIR      every DESCDIR\*.txt into OUTDIR\*.doz
//   ychart datafile DATADIR OUT [flat]   "VAZ5004.DAT" from the palette tables of DATADIR;
//                                        flat: one constant value per texture tile
//   ychart dump FILE [OUT]               every field, in the description's own form
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ychartdesc.h"
#include "ychartfile.h"
#include "ychartpng.h"
#include "ydatafile.h"

namespace {

// Returns exit code 2, so a script can tell a wrong call from a file that failed, for which Error
// gives 1.
int Usage()
{
    std::fprintf(stderr,
                 "usage: ychart write DESC OUT\n"
                 "       ychart catalogue DESCDIR OUTDIR\n"
                 "       ychart datafile DATADIR OUT [flat]\n"
                 "       ychart dump FILE [OUT]\n");
    return 2;
}

// Converts in two passes: the first call only measures, the second fills the buffer. A length of
// -1 makes both count the terminating zero, so "ab" measures 3.
std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // 1 is the terminator alone, from an empty text, and 0 is a failed conversion; both give an
    // empty string.
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    // Drops the terminator that the second call wrote into the string.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The constant result lets a caller print the reason and leave in one return statement.
int Error(const std::wstring& path, const std::string& why)
{
    std::fprintf(stderr, "ychart: %s: %s\n", Narrow(path).c_str(), why.c_str());
    return 1;
}

int WriteChart(const std::wstring& descPath, const std::wstring& outPath)
{
    std::string text, error;
    YChartDesc chart;
    if (!YChartReadFile(descPath, text))
        return Error(descPath, "cannot read the description");
    if (!YChartParse(text, chart, error))
        return Error(descPath, error);
    if (!YChartWriteFile(chart, outPath, error))
        return Error(outPath, error);
    return 0;
}

// A description that fails does not stop the run: its error is printed, the rest are still
// written, and the exit code becomes 1.
int Catalogue(const std::wstring& descDir, const std::wstring& outDir)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((descDir + L"\\*.txt").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return Error(descDir, "no descriptions");
    int result = 0, count = 0;
    do {
        std::wstring name = found.cFileName;
        // Cuts the four characters of ".txt", so "rose.txt" is written to "rose.doz".
        name.resize(name.size() - 4);
        if (WriteChart(descDir + L"\\" + found.cFileName, outDir + L"\\" + name + L".doz") != 0)
            result = 1;
        // Failed descriptions count too, so the printed total is the number of files tried.
        ++count;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::printf("%d charts\n", count);
    return result;
}

int DataFile(const std::wstring& dataDir, const std::wstring& outPath, bool flat)
{
    std::string bytes, error;
    if (!YDataFileBytes(dataDir, flat, bytes, error))
        return Error(dataDir, error);
    if (!YChartSaveFile(outPath, bytes))
        return Error(outPath, "cannot write the data file");
    return 0;
}

// The mask lets a caller pass a whole byte for its low digit: 0xA7 gives 'A' when shifted right by
// 4 and '7' as it is.
char HexDigit(int v)
{
    return "0123456789ABCDEF"[v & 15];
}

// Each block is first tried as a PNG and printed as rows of hex pixels; a block that does not
// decode is printed as text.
std::string DumpDataFile(const YChartPack& pack)
{
    std::string o = "docname \"" + pack.docName + "\"\ndoctype " + std::to_string(pack.docType) + "\n";
    for (const YChartPackEntry& e : pack.entries) {
        o += "block " + e.name + ((e.flags & 2) ? " gzip" : "") + "\n";
        YPngImage image;
        std::string why;
        if (YPngDecode(e.data, image, why)) {
            o += "picture " + std::to_string(image.width) + " " + std::to_string(image.height) +
                 (image.colourType == kYPngRgb ? " rgb\n" : " grey\n");
            const int channels = image.Channels();
            for (int32_t y = 0; y < image.height; ++y) {
                std::string row = "|";
                for (int32_t x = 0; x < image.width; ++x) {
                    // The mark goes before each RGB pixel; grey pixels run together as two digits
                    // each.
                    row += channels == 3 ? " #" : "";
                    for (int ch = 0; ch < channels; ++ch) {
                        const uint8_t v =
                            image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                          static_cast<size_t>(x)) * static_cast<size_t>(channels) +
                                         static_cast<size_t>(ch)];
                        row += HexDigit(v >> 4);
                        row += HexDigit(v);
                    }
                }
                o += row + "\n";
            }
            continue;
        }
        // Splits at line feeds and drops a carriage return before them. Data ending in a line feed
        // gives no extra empty line, because the loop stops when the position reaches the size.
        size_t at = 0;
        while (at < e.data.size()) {
            size_t end = e.data.find('\n', at);
            if (end == std::string::npos)
                end = e.data.size();
            std::string line = e.data.substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            o += "| " + line + "\n";
            at = end + 1;
        }
    }
    return o;
}

int Dump(const std::wstring& path, const std::wstring* outPath)
{
    std::string bytes, error, text;
    if (!YChartReadFile(path, bytes))
        return Error(path, "cannot read the file");
    YChartPack pack;
    // Characters 17 to 19 follow the slash of the document name; the two chart names have "I  "
    // and "APP" there. A file that is no pack goes on to YChartRead, whose error is the one
    // reported.
    if (YChartReadPack(bytes, pack, error) && pack.docName.compare(17, 3, "DAT") == 0) {
        text = DumpDataFile(pack);
    } else {
        YChartDesc chart;
        if (!YChartRead(bytes, chart, error))
            return Error(path, error);
        text = YChartFormat(chart);
    }
    if (outPath) {
        if (!YChartSaveFile(*outPath, text))
            return Error(*outPath, "cannot write the dump");
        return 0;
    }
    // The dump's own bytes, LF line ends included, whatever the console does with text.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace

// Takes the wide command line from Windows rather than main's narrow arguments, so paths outside
// the code page survive.
int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 2;
    std::vector<std::wstring> args(argv, argv + argc);
    LocalFree(argv);
    if (args.size() == 4 && args[1] == L"write")
        return WriteChart(args[2], args[3]);
    if (args.size() == 4 && args[1] == L"catalogue")
        return Catalogue(args[2], args[3]);
    // A fifth argument is accepted only as "flat", so the count alone decides the flag passed on.
    if ((args.size() == 4 || (args.size() == 5 && args[4] == L"flat")) && args[1] == L"datafile")
        return DataFile(args[2], args[3], args.size() == 5);
    if ((args.size() == 3 || args.size() == 4) && args[1] == L"dump")
        return Dump(args[2], args.size() == 4 ? &args[3] : nullptr);
    return Usage();
}
