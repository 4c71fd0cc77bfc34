/*
 * Builds the bytes of the data pack in memory from four palette text files and a texture drawn by
 * formula. Palette text becomes a table, a table becomes a picture, and the pictures are encoded
 * as PNG and appended, uncompressed, as named entries after the pack header. YDataFileBytes drives
 * these steps and checks the tables before it encodes them. A failure travels up as false with a
 * message in error, and the functions share no changing state.
 */
#include "ydatafile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "ychartfile.h"
#include "ypackwriter.h"

const char kYDataDocName[] = "DODOZ/VAZ5004   /DAT";

// Tile origin and size of each real-view level, in the linen band.
const YTextureTile kYTextureTiles[8] = {
    {2, 1, 1, 4},    {3, 1, 6, 6},    {4, 22, 1, 8},   {5, 1, 13, 10},
    {6, 1, 24, 12},  {7, 51, 1, 14},  {8, 51, 16, 16}, {9, 102, 1, 20},
};

namespace {

// The size follows from the tile table. Level 9 starts at x 102 and its third variant at 102 + 2 *
// 21 = 144, so it ends at column 163. Level 6 ends at row 24 + 11 = 35, which in the third band is
// 76 + 35 = 111. A tile that is moved or enlarged must still fit, because the pixel writes have no
// bounds check.
constexpr int32_t kTextureWidth = 164;
constexpr int32_t kTextureHeight = 112;
constexpr int32_t kBandStep = 38;  // linen, beads, Aida one under the other
constexpr double kPi = 3.14159265358979323846;

bool DataFail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

// Limits first and rounds afterwards. lo and hi must lie within 0 to 255, or the cast to a byte
// would wrap.
uint8_t Clamp(double v, double lo, double hi)
{
    return static_cast<uint8_t>(std::lround(v < lo ? lo : v > hi ? hi : v));
}

// Woven linen: threads over and under in turn; the two cloth variants are shifted by one
// thread, so neighbouring cells do not repeat.
uint8_t Linen(double u, double w, int variant, int32_t size)
{
    // A tile below 12 pixels gets two threads each way instead of four, so that a thread is at
    // least two pixels wide: size 4 gives 2 pixels, size 12 gives 3.
    const int n = size >= 12 ? 4 : 2;
    const double fu = u * n, fw = w * n;
    const int k = static_cast<int>(fu), l = static_cast<int>(fw);
    const bool warpOnTop = (k + l + variant) % 2 == 0;
    // The position across the visible thread runs from 0 to 1, so the sine is zero at its edges
    // and highest in its middle. A warp thread goes from 192 to 222, a weft thread from 180 to
    // 210.
    const double across = warpOnTop ? fu - k : fw - l;
    return Clamp((warpOnTop ? 192 : 180) + 30 * std::sin(kPi * across), 170, 225);
}

// Aida: square blocks with a hole at each corner of the stitch.
uint8_t Aida(double u, double w, int variant)
{
    double nearest = 1.0;
    for (double cu : {0.0, 1.0})
        for (double cw : {0.0, 1.0})
            nearest = std::fmin(nearest, std::hypot(u - cu, w - cw));
    if (nearest < 0.2)
        return 105;
    // The cosine makes three ridges across the cell, upright for variant 0 and level for variant
    // 1, with values from 204 to 220.
    const double grain = variant == 0 ? std::cos(6 * kPi * u) : std::cos(6 * kPi * w);
    return Clamp(212 + 8 * grain, 170, 225);
}

// A whole cross stitch: the "\" strand under the "/" strand, each brightest along its middle.
uint8_t Cross(double u, double w)
{
    const double half = 0.2;
    // These are the distances at right angles to the two diagonals. w grows downwards, so u + w =
    // 1 is the "/" strand. It is tested first, which puts it on top where the strands cross: the
    // centre gets 250 from it, not 205 from the lower one.
    const double over = std::fabs(u + w - 1) / std::sqrt(2.0), under = std::fabs(u - w) / std::sqrt(2.0);
    if (over < half)
        return Clamp(150 + 100 * (1 - (over / half) * (over / half)), 6, 254);
    if (under < half)
        return Clamp(115 + 90 * (1 - (under / half) * (under / half)), 6, 254);
    return 0;  // the cloth shows between the strands
}

// A round bead with its hole, lit from the top left.
uint8_t Bead(double u, double w)
{
    const double r = std::hypot(u - 0.5, w - 0.5);
    if (r > 0.45)
        return 0;
    if (r < 0.1)
        return 70;
    // The glint adds to the shading. At its own centre r is about 0.24, which gives 110 + 51 + 60
    // = 221.
    const double glint = std::hypot(u - 0.33, w - 0.33) < 0.09 ? 60 : 0;
    return Clamp(110 + 110 * (1 - r / 0.45) + glint, 6, 254);
}

// std::getline leaves the carriage return of a CRLF line in place, and the exact length test in
// YPaletteParse would refuse such a line.
std::string TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool LoadTable(const std::wstring& path, YPaletteTable& out, std::string& error)
{
    std::string text;
    if (!YChartReadFile(path, text))
        return DataFail(error, "cannot read a palette table");
    return YPaletteParse(text, out, error);
}

}  // namespace

bool YPaletteParse(const std::string& text, YPaletteTable& out, std::string& error)
{
    // The table is emptied first and filled as lines are read, so after a false return it may be
    // partly filled and must not be used.
    out = YPaletteTable();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::set<uint32_t> seen;
    while (std::getline(in, line)) {
        ++lineNo;
        line = TrimRight(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "palette line " + std::to_string(lineNo) + ": ";
        if (line.compare(0, 5, "size ") == 0) {
            // The size line may stand anywhere, since the cell count is compared only at the end;
            // a later one replaces an earlier one.
            if (std::sscanf(line.c_str() + 5, "%d %d", &out.columns, &out.rows) != 2 || out.columns < 1 ||
                out.rows < 1 || out.columns > 256 || out.rows > 256)
                return DataFail(error, where + "bad size");
            continue;
        }
        const size_t space = line.find(' ');
        // After the first blank there must be exactly "#" and six characters: "310 #000000" has
        // its blank at 3 and a length of 11. A code therefore cannot contain a blank.
        if (space == std::string::npos || space == 0 || line.size() != space + 8 || line[space + 1] != '#')
            return DataFail(error, where + "expected CODE #RRGGBB");
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(line.c_str() + space + 2, &end, 16);
        if (*end != '\0')
            return DataFail(error, where + "bad colour");
        // The text has red first, while a COLORREF keeps red in the low byte, so the outer bytes
        // change places: #FF8000 becomes 0x0080FF.
        const uint32_t colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        if (!seen.insert(colour).second)
            return DataFail(error, where + "a colour the table already has");
        out.codes.push_back(line.substr(0, space));
        out.colours.push_back(colour);
    }
    // Without a size line both counts are 0 and would match an empty list of cells, hence the
    // separate test of columns.
    if (out.columns < 1 || out.colours.size() != static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows))
        return DataFail(error, "palette: the cells do not fill the size");
    return true;
}

// Flipping bit 2 moves each channel by 4, up or down. Two flipped colours stay different if they
// were different before, so only a flipped and an unflipped cell can fall together.
uint32_t YPaletteOldColour(uint32_t colour, size_t cell)
{
    // Every third cell had a slightly different colour before: the low bits of each
    // channel flipped. Tables are checked to stay unique after it.
    return cell % 3 == 0 ? colour ^ 0x040404 : colour;
}

YPngImage YPalettePicture(const YPaletteTable& table, bool old)
{
    YPngImage image;
    image.width = table.columns;
    image.height = table.rows;
    image.colourType = kYPngRgb;
    image.pixels.resize(static_cast<size_t>(table.columns) * static_cast<size_t>(table.rows) * 3);
    for (int32_t c = 0; c < table.columns; ++c)
        for (int32_t r = 0; r < table.rows; ++r) {
            // Cells run down the columns but pixels along the rows. With 3 columns and 4 rows,
            // column 1, row 2 is cell 1 * 4 + 2 = 6 and pixel 2 * 3 + 1 = 7.
            const size_t cell = static_cast<size_t>(c) * static_cast<size_t>(table.rows) + static_cast<size_t>(r);
            const uint32_t colour = old ? YPaletteOldColour(table.colours[cell], cell) : table.colours[cell];
            uint8_t* p = &image.pixels[(static_cast<size_t>(r) * static_cast<size_t>(table.columns) +
                                        static_cast<size_t>(c)) * 3];
            p[0] = static_cast<uint8_t>(colour & 0xFF);
            p[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
            p[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        }
    return image;
}

uint8_t YTextureFlatValue(int band, int level, int variant)
{
    // Eight levels of three variants make 24 numbers a band. In steps of 3 from 10 the highest is
    // 10 + 71 * 3 = 223, so the value fits a byte and never equals the 0 between tiles.
    return static_cast<uint8_t>(10 + (band * 24 + (level - 2) * 3 + variant) * 3);
}

YPngImage YTexturePicture(bool flat)
{
    YPngImage image;
    image.width = kTextureWidth;
    image.height = kTextureHeight;
    image.colourType = kYPngGrey;
    image.pixels.assign(static_cast<size_t>(kTextureWidth) * kTextureHeight, 0);
    for (int band = 0; band < 3; ++band)
        for (const YTextureTile& t : kYTextureTiles)
            for (int variant = 0; variant < 3; ++variant)
                for (int32_t j = 0; j < t.size; ++j)
                    for (int32_t i = 0; i < t.size; ++i) {
                        // Sampling at pixel centres keeps u and w strictly between 0 and 1: size 4
                        // gives 0.125, 0.375, 0.625 and 0.875. Linen relies on this for thread
                        // numbers below n.
                        const double u = (i + 0.5) / t.size, w = (j + 0.5) / t.size;
                        uint8_t v;
                        if (flat)
                            v = YTextureFlatValue(band, t.level, variant);
                        else if (variant == 2)
                            v = band == 1 ? Bead(u, w) : Cross(u, w);
                        else
                            v = band == 2 ? Aida(u, w, variant) : Linen(u, w, variant, t.size);
                        // The extra 1 leaves an empty column between variants: at level 2 they
                        // start at x 1, 6 and 11.
                        const int32_t x = t.x + variant * (t.size + 1) + i, y = t.y + band * kBandStep + j;
                        image.pixels[static_cast<size_t>(y) * kTextureWidth + static_cast<size_t>(x)] = v;
                    }
    return image;
}

bool YDataFileBytes(const std::wstring& dataDir, bool flat, std::string& out, std::string& error)
{
    YPaletteTable dmc, danish, delica, toho;
    if (!LoadTable(dataDir + L"\\palette-dmc.txt", dmc, error) ||
        !LoadTable(dataDir + L"\\palette-danish.txt", danish, error) ||
        !LoadTable(dataDir + L"\\palette-delica.txt", delica, error) ||
        !LoadTable(dataDir + L"\\palette-toho.txt", toho, error))
        return false;
    // Only these two tables also get a picture in old colours, so only they need the old colours
    // to be unique.
    for (const YPaletteTable* t : {&dmc, &danish}) {
        std::set<uint32_t> old;
        for (size_t i = 0; i < t->colours.size(); ++i)
            if (!old.insert(YPaletteOldColour(t->colours[i], i)).second)
                return DataFail(error, "palette: two old colours fall together; change a colour of the table");
    }
    std::string codes = "# DMC codes of the cells of C11B, column by column\r\n";
    for (const std::string& code : dmc.codes)
        codes += code + "\r\n";

    const std::pair<const char*, std::string> blocks[] = {
        {"C11", YPngEncode(YPalettePicture(dmc, true), 9)},
        {"C11B", YPngEncode(YPalettePicture(dmc, false), 9)},
        {"C12", codes},
        {"C21", YPngEncode(YPalettePicture(danish, true), 9)},
        {"C21B", YPngEncode(YPalettePicture(danish, false), 9)},
        {"C31", YPngEncode(YPalettePicture(delica, false), 9)},
        {"C41", YPngEncode(YPalettePicture(toho, false), 9)},
        {"RIMG", YPngEncode(YTexturePicture(flat), 9)},
    };
    // out is replaced only once the tables have passed, but a block that cannot be made leaves it
    // holding the entries before that block.
    out = YPackHeaderBytes(kYDataDocName, 257);
    for (const auto& block : blocks) {
        if (block.second.empty())
            return DataFail(error, std::string("block ") + block.first + " could not be made");
        out += YPackEntryBytes(block.first, block.second, 0, false);
    }
    return true;
}
