#include "base/ystylecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::C;
using ytest::Fresh;
using ytest::P;

namespace {

// The commands of a run in a compact readable form: "b+" "u-" "H14" "h100" "B#FF0000"
// "C#FFFFFF" "F<Arial>" "TT" "TO" "0".
std::vector<std::string> ReadRuns(const std::string& run)
{
    std::vector<std::string> out;
    YStyleCodeReader reader(run.data(), static_cast<int32_t>(run.size()));
    YStyleCode code;
    while (reader.Next(code)) {
        char hex[8] = {'#'};
        YwByteToHex2(hex + 1, code.r);
        YwByteToHex2(hex + 3, code.g);
        YwByteToHex2(hex + 5, code.b);
        const std::string colour(hex, 7);
        switch (code.kind) {
        case YStyleCode::kBackMode: out.push_back(code.flag ? "TT" : "TO"); break;
        case YStyleCode::kReset: out.push_back("0"); break;
        case YStyleCode::kBackColor: out.push_back("B" + colour); break;
        case YStyleCode::kTextColor: out.push_back("C" + colour); break;
        case YStyleCode::kFace: out.push_back("F<" + Bytes(code.face) + ">"); break;
        case YStyleCode::kHeight: out.push_back("H" + std::to_string(code.value)); break;
        case YStyleCode::kPointSize: out.push_back("h" + std::to_string(code.value)); break;
        case YStyleCode::kEmphasis: {
            const char* letters = "ubieP";
            int i = 0;
            while ((1u << i) != code.bit)
                ++i;
            out.push_back(std::string(1, letters[i]) + (code.flag ? "+" : "-"));
            break;
        }
        }
    }
    return out;
}

struct RunCase {
    const char* run;
    std::vector<std::string> commands;
};

const RunCase kRuns[] = {
    {"b+u+H014", {"b+", "u+", "H14"}},
    {"b+u+H014b-", {"b+", "u+", "H14", "b-"}},
    {"u", {"u+"}},                    // a last letter alone sets its bit
    {"ub-", {"u+", "b-"}},            // a letter without a sign: the next one is a command
    {"i-e+P+", {"i-", "e+", "P+"}},
    {"B#FF0000", {"B#FF0000"}},
    {"B@00ff80C01", {"B#00FF80", "C#800000"}},
    {"C0F", {"C#FFFFFF"}},
    {"C10", {}},                      // above the table: no colour, nothing else read as one
    {"C10b+", {"b+"}},
    {"C#GG00zz", {"C#000000"}},       // a character that is no hex digit counts 0
    {"FAb+", {"F<Arial>", "b+"}},
    {"FCFSFTFW", {"F<Courier New>", "F<Symbol>", "F<Times New Roman>", "F<Wingdings>"}},
    {"F<MS Mincho>i+", {"F<MS Mincho>", "i+"}},
    {"F[Arial Black]H009", {"F<Arial Black>", "H9"}},
    {"Fzb+", {"F<>", "b+"}},          // an unknown letter empties the face and is read next
    {"TTi+", {"TT", "i+"}},
    {"TOTXb+", {"TO", "b+"}},
    {"0h100H000", {"0", "h100", "H0"}},
    {"H1x5", {"H105"}},               // a character that is no digit counts 0
    {"xyz!b+", {"b+"}},               // letters that mean nothing are stepped over
    // Cut short: the command whose arguments do not fit ends the walk.
    {"b+H01", {"b+"}},
    {"b+h", {"b+"}},
    {"B#FF00", {}},
    {"C0", {}},
    {"C", {}},
    {"T", {}},
    {"F", {}},
    {"F<Ari", {"F<Ari>"}},
};

TEST(StyleCodeReader, ReadsEveryCommandWithItsArguments)
{
    for (const RunCase& c : kRuns)
        EXPECT_EQ(ReadRuns(c.run), c.commands) << c.run;
}

TEST(StyleCodeReader, NeverReadsPastTheRun)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    for (const RunCase& c : kRuns) {
        const std::string run = c.run;
        const char* p = guard.Place(run);
        YStyleCodeReader reader(p, static_cast<int32_t>(run.size()));
        YStyleCode code;
        size_t n = 0;
        while (reader.Next(code))
            ++n;
        EXPECT_EQ(n, c.commands.size()) << c.run;
    }
    YStyleCodeReader none(nullptr, 5);
    YStyleCode code;
    EXPECT_FALSE(none.Next(code));
}

TEST(StyleCodeParsers, ColourNumberAndFontAdvanceByWhatTheyRead)
{
    const uint8_t text[] = "#1A2b3C";
    const uint8_t* p = text;
    int32_t pos = 1;
    uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(YwParseStyleColor(p, pos, 7, r, g, b));
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(p, text + 7);
    EXPECT_EQ(r, 0x1A);
    EXPECT_EQ(g, 0x2B);
    EXPECT_EQ(b, 0x3C);

    p = text;
    pos = 2;  // one character short
    EXPECT_FALSE(YwParseStyleColor(p, pos, 7, r, g, b));
    EXPECT_EQ(pos, 2);

    const uint8_t digits[] = "0429";
    p = digits;
    pos = 1;
    int32_t value = 0;
    ASSERT_TRUE(YwParseStyleNumber(p, pos, 4, value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(pos, 4);
    EXPECT_FALSE(YwParseStyleNumber(p, pos, 4, value));

    YStr face("old");
    const uint8_t named[] = "<Arial>x";
    EXPECT_EQ(YwParseStyleFont(named, 8, face), 7);
    EXPECT_EQ(Bytes(face), "Arial");
    EXPECT_EQ(YwParseStyleFont(named, 4, face), 4);  // never closed: all that is left
    EXPECT_EQ(Bytes(face), "Ari");
    const uint8_t letter[] = "Q";
    EXPECT_EQ(YwParseStyleFont(letter, 1, face), 0);
    EXPECT_EQ(face.Length(), 0);
    EXPECT_EQ(YwParseStyleFont(letter, 0, face), 0);
}

TEST(StyleCodeParsers, HexDigitsAndTheColourTable)
{
    const struct {
        uint8_t ch;
        int value;
    } digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15}, {'G', 0}, {'g', 0}, {' ', 0}, {0xFF, 0}};
    for (const auto& d : digits)
        EXPECT_EQ(YwHexDigitValue(d.ch), d.value) << d.ch;

    char hex[2];
    YwByteToHex2(hex, 0xAF);
    EXPECT_EQ(std::string(hex, 2), "AF");
    YwByteToHex2(hex, 0x05);
    EXPECT_EQ(std::string(hex, 2), "05");

    const struct {
        int index;
        uint8_t r, g, b;
    } table[] = {{0, 0, 0, 0},   {1, 128, 0, 0},    {2, 0, 128, 0},   {6, 0, 128, 128},
                 {7, 128, 128, 128}, {8, 192, 192, 192}, {9, 255, 0, 0}, {14, 0, 255, 255},
                 {15, 255, 255, 255}};
    for (const auto& t : table) {
        uint8_t r = 1, g = 1, b = 1;
        YwStyleTableColor(t.index, r, g, b);
        EXPECT_EQ(r, t.r) << t.index;
        EXPECT_EQ(g, t.g) << t.index;
        EXPECT_EQ(b, t.b) << t.index;
    }
}

TEST(StyleCodeScanners, FindTheEndOfARunAndOfAGroup)
{
    const struct {
        std::string bytes;
        int32_t n;
        int32_t esc;    // YwFindEscOrEnd
        int32_t group;  // YwFindGroupEnd
    } cases[] = {
        {"ab\x1b" "cd", 5, 3, 0},
        {"abc", 3, 4, 0},
        {std::string("a\0b", 3), 3, 2, 2},
        {"abc", 0, 1, 0},
        {"abc", -4, 1, 0},
        {"\x0fx\x0e\x0e", 4, 5, 4},     // the inner group closes at 3, the open one at 4
        {"\x0fx\x0e\x0e", 3, 4, 0},     // cut before the close
        {"x\x0e" "y", 3, 4, 2},
        {"\x0f\x0f\x0e\x0e\x0ey", 6, 7, 5},
    };
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    for (const auto& c : cases) {
        // The n bytes end at the guard, so a scan past them faults.
        const std::string bytes = c.bytes.substr(0, c.n > 0 ? static_cast<size_t>(c.n) : 0);
        const auto* p = reinterpret_cast<const uint8_t*>(guard.Place(bytes));
        EXPECT_EQ(YwFindEscOrEnd(p, c.n), c.esc) << c.bytes;
        EXPECT_EQ(YwFindGroupEnd(p, c.n), c.group) << c.bytes;
    }
}

std::string HexBytes(const std::string& bytes)
{
    std::string out;
    for (char ch : bytes) {
        char hex[2];
        YwByteToHex2(hex, static_cast<uint8_t>(ch));
        out.append(hex, 2);
    }
    return out;
}

TEST(StrDump, ShowsSwitchesPrintableCharactersAndHexForTheRest)
{
    const YChar greek = C(0x3B1, 36);
    const YStr s = Fresh({P('A'), greek});
    const std::string stored = Bytes(s);
    const std::string packed = stored.substr(4, 2);  // after 'A' and the switch
    YStr dump;
    const int32_t n = YStr::DumpTo(s, dump);
    EXPECT_EQ(Bytes(dump), "A[20:24](" + HexBytes(packed) + ")[24:20]");
    EXPECT_EQ(n, dump.Length());
    EXPECT_EQ(dump.CharCount(), n);

    // Shift-JIS and half-width katakana show as their bytes, control bytes and style runs'
    // letters as they are.
    YStr mixed = Fresh({YChar(0x82A0, 53), YChar(0xB1, 54), YChar('*', kYwTagControl)});
    YStr::DumpTo(mixed, dump);
    EXPECT_EQ(Bytes(dump), "[20:35]\x82\xA0[35:36]\xB1[36:FC]*[FC:20]");

    // A wrapped string with bytes the writers never make: a byte below 32, a cut switch.
    YStr raw;
    raw.InitOnCStr("a\x01\x1b\x24");
    EXPECT_EQ(YStr::DumpTo(raw, dump), 11);
    EXPECT_EQ(Bytes(dump), "a(01)(1B24)");
}

TEST(StrDump, BufferTakesWholeItemsAndANul)
{
    const YStr s = Fresh({P('A'), C(0x3B1, 36)});
    YStr full;
    const int32_t total = YStr::DumpTo(s, full);

    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(YStr::DumpToBuffer(s, buffer, sizeof buffer), total);
    EXPECT_EQ(std::string(buffer), Bytes(full));

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(YStr::DumpToBuffer(s, buffer, 10), 8);  // "A[20:24]" and the NUL; no half item
    EXPECT_EQ(std::string(buffer), "A[20:24]");
    EXPECT_EQ(buffer[9], 'x');
    EXPECT_EQ(YStr::DumpToBuffer(s, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(YStr::DumpToBuffer(s, nullptr, 10), 0);
}

}  // namespace
