#include "ychartfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "base/ychar.h"
#include "base/ydocpack.h"
#include "base/yfilesys.h"
#include "base/ystr.h"
#include "base/yprocess_testing.h"
#include "base/ytempdir_testing.h"
#include "tools/ychart_testing.h"
#include "ychartpng.h"
#include "ypackwriter.h"

namespace {

std::string Desc(const std::wstring& name)
{
    return YTestBytes(YTestSourcePath(L"data\\charts\\" + name + L".txt"));
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string FileOf(const std::string& desc)
{
    YChartDesc chart = YTestParse(desc);
    std::string bytes, error;
    EXPECT_TRUE(YChartFileBytes(chart, bytes, error)) << error;
    return bytes;
}

YChartPack PackOf(const std::string& file)
{
    YChartPack pack;
    std::string error;
    EXPECT_TRUE(YChartReadPack(file, pack, error)) << error;
    return pack;
}

uint32_t U32At(const std::string& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

TEST(ChartCatalogue, DumpOfEveryChartGivesItsDescriptionBack)
{
    const std::vector<std::wstring> names = YTestCatalogue();
    ASSERT_GE(names.size(), 30u);
    for (const std::wstring& name : names) {
        SCOPED_TRACE(YTestNarrow(name));
        YChartDesc described, read;
        std::string error;
        ASSERT_TRUE(YChartParse(Desc(name), described, error)) << error;
        const std::string file = YTestBytes(YTestBuildPath(L"charts\\" + name + L".doz"));
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(YChartRead(file, read, error)) << error;
        EXPECT_EQ(YChartFormat(described), YChartFormat(read));
    }
}

TEST(ChartCatalogue, EveryBlockReadsBackWithTheLibrarysPackReader)
{
    YTestTempDir dir;
    const YStr out = YTestStr(dir / L"block");
    for (const std::wstring& name : YTestCatalogue()) {
        SCOPED_TRACE(YTestNarrow(name));
        const std::wstring path = YTestBuildPath(L"charts\\" + name + L".doz");
        YChartDesc chart = YTestParse(Desc(name));
        if (chart.notPack) {
            EXPECT_FALSE(YwDocPackProbe(YTestStr(path), kYChartDocNameI, kYChartDocType));
            continue;
        }
        EXPECT_TRUE(YwDocPackProbe(YTestStr(path), chart.docName.c_str(), kYChartDocType));
        const YChartPack pack = PackOf(YTestBytes(path));
        for (const YChartPackEntry& e : pack.entries) {
            uint16_t tag = 99;
            int32_t code = -1;
            ASSERT_TRUE(YwDocPackExtract(YTestStr(path), YStr(e.name.c_str()), out, &tag, &code)) << e.name;
            EXPECT_EQ(YTestReadFile(dir / L"block"), e.data) << e.name;
            EXPECT_EQ(tag, 0) << e.name;
            YPngImage image;
            std::string why;
            if (e.name == "IMG" && chart.imgDamage == YImgDamage::None) {
                ASSERT_TRUE(YPngDecode(e.data, image, why)) << why;
                EXPECT_EQ(image.colourType, kYPngRgb);
            } else if (e.name == "ATTR" || e.name == "ATTR2") {
                ASSERT_TRUE(YPngDecode(e.data, image, why)) << why;
                EXPECT_EQ(image.colourType, kYPngGrey);
            }
        }
    }
}

// Each damaged chart against the same description without the damage: the asked block
// differs as asked, every other block is the same, in the same order.
TEST(ChartCatalogue, DamagedChartsDifferFromTheirSoundTwinOnlyAsAsked)
{
    struct Case {
        const wchar_t* name;
        const char* damage;
        const char* sound;
        const char* block;
    };
    const Case cases[] = {
        {L"fail-omit-inf", "omit INF\n", "", "INF"},
        {L"fail-omit-ctbl", "omit CTBL\n", "", "CTBL"},
        {L"fail-omit-img", "omit IMG\n", "", "IMG"},
        {L"fail-omit-attr", "omit ATTR\n", "", "ATTR"},
        {L"fail-omit-attr2", "omit ATTR2\n", "", "ATTR2"},
        {L"fail-omit-backsth2", "omit BACKSTH2\n", "", "BACKSTH2"},
        {L"fail-text-minus1", "title len -1", "title \"Catalogue\"", "INF"},
        {L"fail-no-fb2", "fb2 no\n", "", "INF"},
        {L"fail-attr-size", "damage attr size 4 3\n", "", "ATTR"},
        {L"fail-img-notpng", "damage img notpng\n", "", "IMG"},
        {L"fail-img-cut", "damage img cut\n", "", "IMG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(YTestNarrow(c.name));
        const std::string desc = Desc(c.name);
        ASSERT_NE(desc.find(c.damage), std::string::npos);
        const YChartPack damaged = PackOf(YTestBytes(YTestBuildPath(std::wstring(L"charts\\") + c.name + L".doz")));
        const YChartPack sound = PackOf(FileOf(Replace(desc, c.damage, c.sound)));
        size_t d = 0;
        for (const YChartPackEntry& s : sound.entries) {
            if (s.name != c.block) {
                ASSERT_LT(d, damaged.entries.size());
                EXPECT_EQ(damaged.entries[d].name, s.name);
                EXPECT_EQ(damaged.entries[d].data, s.data) << s.name;
                ++d;
                continue;
            }
            const std::string what = c.damage;
            if (what.rfind("omit", 0) == 0)
                continue;  // left out: nothing in its place
            ASSERT_LT(d, damaged.entries.size());
            const std::string& bad = damaged.entries[d++].data;
            YPngImage image;
            std::string why;
            if (what.rfind("title", 0) == 0) {
                // Everything up to the title's length field, then -1 and nothing more.
                const size_t titleAt = 52 + 4 + U32At(s.data, 52);
                EXPECT_EQ(bad, s.data.substr(0, titleAt) + std::string(4, '\xFF'));
            } else if (what.rfind("fb2", 0) == 0) {
                // The 96-byte record gone, the closing word kept.
                EXPECT_EQ(bad, s.data.substr(0, s.data.size() - 100) + s.data.substr(s.data.size() - 4));
            } else if (what.find("attr size") != std::string::npos) {
                ASSERT_TRUE(YPngDecode(bad, image, why)) << why;
                EXPECT_EQ(image.width, 4);
                EXPECT_EQ(image.height, 3);
                EXPECT_EQ(image.colourType, kYPngGrey);
                EXPECT_EQ(image.pixels, std::vector<uint8_t>(12, 0));
            } else if (what.find("notpng") != std::string::npos) {
                EXPECT_NE(bad.compare(0, 4, "\x89PNG"), 0);
                EXPECT_FALSE(YPngDecode(bad, image, why));
            } else {
                EXPECT_EQ(bad, s.data.substr(0, s.data.size() / 2));
                EXPECT_FALSE(YPngDecode(bad, image, why));
            }
        }
        EXPECT_EQ(d, damaged.entries.size());
    }
}

// The hex dump in docs was annotated by hand from the format notes, byte by byte.
TEST(ChartFile, TinyChartEqualsItsAnnotatedHexDump)
{
    std::istringstream in(YTestBytes(YTestSourcePath(L"docs\\tiny-chart.hex")));
    std::string line, golden;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream bytes(line.substr(colon + 1));
        std::string hex;
        while (bytes >> hex) {
            ASSERT_EQ(hex.size(), 2u) << line;
            golden.push_back(static_cast<char>(std::stoul(hex, nullptr, 16)));
        }
    }
    const std::string file = YTestBytes(YTestBuildPath(L"charts\\tiny.doz"));
    ASSERT_EQ(file.size(), golden.size());
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(file[i]), static_cast<uint8_t>(golden[i])) << "offset " << i;
}

TEST(ChartFile, TextsMarksAndPasswordAreStoredInTheStringRecordsForm)
{
    const YChartDesc chart = YTestParse(
        "size 1 1\ntitle \"図案 A\"\npassword \"secret\"\n"
        "entry A #102030 \"310\" mark pool 85\nentry B #405060 \"BLANC\" mark 35:=0x61\n");
    const std::string inf = YChartInfBytes(chart);
    // Author empty, then the title as the string record holds it.
    YStr title;
    YwStrFromUtf16(title, L"図案 A", 53);
    const std::string titleBytes(reinterpret_cast<const char*>(title.Buffer()), static_cast<size_t>(title.Length()));
    EXPECT_EQ(U32At(inf, 52), 0u);
    EXPECT_EQ(U32At(inf, 56), titleBytes.size());
    EXPECT_EQ(inf.substr(60, titleBytes.size()), titleBytes);
    // The password is scrambled: unscrambled it is the plain text.
    const size_t passwordAt = 60 + titleBytes.size() + 4;
    ASSERT_EQ(U32At(inf, passwordAt), 6u);
    const std::string stored = inf.substr(passwordAt + 4, 6);
    EXPECT_NE(stored, "secret");
    YStr scrambled, plain;
    scrambled.Write(stored.data(), 6, false);
    ASSERT_TRUE(YwDescrambleStr(plain, scrambled));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.Buffer()), 6), "secret");

    // A packed tag stores its mark packed; tag 35 of old charts keeps the plain byte.
    const std::string ctbl = YChartCtblBytes(chart);
    EXPECT_EQ(U32At(ctbl, 4 + 4), YwCharPack(0x266A, 95).code);
    EXPECT_NE(U32At(ctbl, 4 + 4), 0x266Au);
    EXPECT_EQ(static_cast<uint8_t>(ctbl[4 + 8]), 95);
    const size_t second = 4 + 18 + 3 + 12;  // the first entry: fixed part, 3-byte name, three words
    EXPECT_EQ(U32At(ctbl, second + 4), 0x61u);
    EXPECT_EQ(static_cast<uint8_t>(ctbl[second + 8]), 35);
}

TEST(ChartFile, EachVersionWritesItsOwnLayout)
{
    struct Case {
        uint32_t version;
        const char* lineBlock;
        size_t texts;
        size_t ctblEntry;  // one entry with a 3-byte name
        std::string comment;
    };
    const Case cases[] = {
        {0x10400, "BACKSTH", 4, 21, "\x83\x41\r\n"},
        {0x10500, "BACKSTH2", 4, 33, "\x83\x41\r\n"},
        {0x10700, "BACKSTH2", 5, 33, "\x83\x41\r\n"},
        {0x10800, "BACKSTH2", 5, 33, "$DODOZ/YSTR_TEXT /002\r\n$BODY(YSTR_TEXT)\r\n"},
        {0x10906, "BACKSTH2", 5, 33, "$DODOZ/YSTR_TEXT /002\r\n$BODY(YSTR_TEXT)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string desc = "version " + std::to_string(c.version) +
                                 "\nsize 1 1\nentry A #102030 \"310\" mark pool 1\ncomment own\n| ア\n";
        const YChartPack pack = PackOf(FileOf(desc));
        std::vector<std::string> names;
        for (const YChartPackEntry& e : pack.entries)
            names.push_back(e.name);
        EXPECT_EQ(names, (std::vector<std::string>{"INF", "CTBL", "IMG", "ATTR", "ATTR2", c.lineBlock, "COMMENT"}));
        // Versions, header, the empty texts, the FB2 record, the closing word.
        EXPECT_EQ(pack.Find("INF")->data.size(), 8 + 44 + 4 * c.texts + 96 + 4);
        EXPECT_EQ(pack.Find("CTBL")->data.size(), 4 + c.ctblEntry);
        EXPECT_EQ(pack.Find("COMMENT")->data.compare(0, c.comment.size(), c.comment), 0);
    }
}

TEST(ChartTool, WritesAndDumpsUnderWine)
{
    YTestTempDir dir;
    const std::wstring tool = YTestWiden(YW_TEST_YCHART);
    const std::wstring desc = YTestSourcePath(L"data\\charts\\tiny.txt");
    ASSERT_EQ(YTestRun(tool, {L"write", desc, dir / L"t.doz"}, {}), 0u);
    EXPECT_EQ(YTestReadFile(dir / L"t.doz"), YTestBytes(YTestBuildPath(L"charts\\tiny.doz")));
    ASSERT_EQ(YTestRun(tool, {L"dump", dir / L"t.doz", dir / L"t.txt"}, {}), 0u);
    EXPECT_EQ(YTestReadFile(dir / L"t.txt"), YChartFormat(YTestParse(YTestBytes(desc))));
    // A description with a fault writes nothing.
    YTestWriteFile(dir / L"bad.txt", "size 1 1\nstitches\nX\nend\n");
    EXPECT_EQ(YTestRun(tool, {L"write", dir / L"bad.txt", dir / L"bad.doz"}, {}), 1u);
    EXPECT_FALSE(YTestExists(dir / L"bad.doz"));
}

// The dump reads files from outside: every cut and every changed byte of a chart is read
// without a fault, and a cut pack is never taken for a whole chart.
TEST(ChartFile, ReaderTakesCutAndChangedFilesSafely)
{
    for (const wchar_t* name : {L"tiny", L"tiny-gzip", L"old-10400", L"lines"}) {
        SCOPED_TRACE(YTestNarrow(name));
        const std::string file = YTestBytes(YTestBuildPath(std::wstring(L"charts\\") + name + L".doz"));
        ASSERT_FALSE(file.empty());
        YChartDesc chart;
        std::string error;
        ASSERT_TRUE(YChartRead(file, chart, error)) << error;
        const std::string whole = YChartFormat(chart);
        for (size_t n = 0; n < file.size(); ++n) {
            // A cut inside a block fails; one between blocks reads as blocks left out.
            if (YChartRead(file.substr(0, n), chart, error)) {
                EXPECT_NE(YChartFormat(chart), whole) << "cut at " << n;
            }
        }
        for (size_t i = 0; i < file.size(); ++i) {
            std::string changed = file;
            changed[i] = static_cast<char>(changed[i] ^ 0xA5);
            YChartRead(changed, chart, error);
        }
    }
}

// "{TAG:text}" puts characters in a tag the plain UTF-16 form never gives them (Chinese in
// its own code pages, Symbol bytes, the library's marks); the dump writes such
// runs back in the same form and leaves the rest plain.
TEST(ChartFile, TaggedRunsKeepTheirTagsThroughTheBytesAndBack)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    const std::string esc = "\x1b";
    const Case cases[] = {
        {"{59:\xE7\xB9\x81\xE9\xAB\x94}", esc + "\x3B\x20\xC1\x63\xC5\xE9" + esc + "\x20\x3B"},
        {"{61:\xE7\xAE\x80\xE4\xBD\x93}", esc + "\x3D\x20\xBC\xF2\xCC\xE5" + esc + "\x20\x3D"},
        {"\xED\x95\x9C", esc + "\x39\x20\xC7\xD1" + esc + "\x20\x39"},  // Korean is tag 57 plainly
        {"a {98:abg} b", "a " + esc + "\x62\x20" + "abg" + esc + "\x20\x62" + " b"},
        {"{253:\xE2\x80\xA3}", esc + "\xFD\x20\x20\x23" + esc + "\x20\xFD"},
        {"{7 and {1x} stay", "{7 and {1x} stay"},
    };
    auto hex = [](const std::string& b) {
        std::string out;
        char two[4];
        for (char ch : b) {
            std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned>(static_cast<uint8_t>(ch)));
            out += two;
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string bytes = YChartTextBytes(c.text);
        EXPECT_NE(bytes.find(c.bytes), std::string::npos) << hex(bytes) << "against " << hex(c.bytes);
        std::string back;
        ASSERT_TRUE(YChartTextFromBytes(bytes, back));
        EXPECT_EQ(YChartTextBytes(back), bytes) << back;
    }
    std::string back;
    ASSERT_TRUE(YChartTextFromBytes(YChartTextBytes("{61:\xE7\xAE\x80}"), back));
    EXPECT_EQ(back, "{61:\xE7\xAE\x80}");
    ASSERT_TRUE(YChartTextFromBytes(YChartTextBytes("\xED\x95\x9C"), back));
    EXPECT_EQ(back, "\xED\x95\x9C");
}

// The dump reads an own-form comment as the viewer does: a first line that starts with either
// version's header, any header lines after it, the body line, and the text after that; with
// no body line there is no text.
TEST(ChartFile, OwnFormCommentsReadAsTheViewerReadsThem)
{
    const std::string bare = FileOf("version 0x10906\nsize 1 1\nentry A #102030 \"310\" mark pool 1\n");
    const struct {
        const char* what;
        std::string block;
        std::vector<std::string> rows;
    } cases[] = {
        {"header and body", "$DODOZ/YSTR_TEXT /002\r\n$BODY(YSTR_TEXT)\r\nab\r\ncd\r\n", {"ab", "cd"}},
        {"a header line before the body", "$DODOZ/YSTR_TEXT /002\r\n$TITLE x\r\n$BODY(YSTR_TEXT)\r\nab\r\n", {"ab"}},
        {"the first version's header, longer", "$DODOZ/YSTR_TEXT /001 more\r\n\r\n$BODY(YSTR_TEXT)\r\nab\r\n", {"ab"}},
        {"no body line", "$DODOZ/YSTR_TEXT /002\r\nab\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            bare + YPackEntryHeaderBytes(0, 0, static_cast<uint32_t>(c.block.size()), "COMMENT") + c.block;
        YChartDesc chart;
        std::string error;
        ASSERT_TRUE(YChartRead(file, chart, error)) << error;
        EXPECT_TRUE(chart.hasComment);
        EXPECT_TRUE(chart.commentOwnForm);
        EXPECT_EQ(chart.comment, c.rows);
    }
}

// A dump is a description the tool reads back: a text's line ends, tabs and other control
// characters are written as escapes inside its quotes, style codes as their own run, so that
// dump, write and dump again give the same file and the same dump.
TEST(ChartFile, ADumpOfControlCharactersAndStyleCodesReadsBackAsItself)
{
    const std::string bare = "version 0x10906\nsize 1 1\nentry A #102030 \"310\" mark pool 1\n";
    YChartDesc chart = YTestParse(bare);
    chart.texts[1].utf8 = "Ti\ttle\nsecond\rthird\r\nfourth \"q\" \\ {255:b+}bold{255:0} end";
    chart.texts[0].utf8 = std::string("a\x01z", 3);
    chart.entries[0].name = "3\t10\n";
    // A comment line of the own form holds line ends and tabs as a title does.
    chart.hasComment = true;
    chart.commentOwnForm = true;
    chart.comment = {"one\ntwo\rthree\tfour", "plain"};
    std::string first, error;
    ASSERT_TRUE(YChartFileBytes(chart, first, error)) << error;
    YChartDesc read;
    ASSERT_TRUE(YChartRead(first, read, error)) << error;
    const std::string dump = YChartFormat(read);
    // Every text stays on its own line, and the style codes show as such.
    EXPECT_NE(dump.find("title \""), std::string::npos) << dump;
    for (const char* field : {"author ", "title ", "entry "}) {
        const size_t at = dump.find(std::string("\n") + field);
        ASSERT_NE(at, std::string::npos) << field << dump;
        const std::string line = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
        for (char ch : line)
            EXPECT_GE(static_cast<uint8_t>(ch), 0x20u) << line;
        if (line.find("entry") == 0) {
            EXPECT_NE(line.find("\" mark "), std::string::npos) << line;
        } else {
            EXPECT_EQ(line.back(), '"') << line;
        }
    }
    EXPECT_EQ(dump.find("{32:"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n| plain\n"), std::string::npos) << dump;
    YChartDesc again;
    ASSERT_TRUE(YChartParse(dump, again, error)) << error << "\n" << dump;
    std::string second;
    ASSERT_TRUE(YChartFileBytes(again, second, error)) << error;
    EXPECT_EQ(second, first);
    ASSERT_TRUE(YChartRead(second, read, error)) << error;
    EXPECT_EQ(YChartFormat(read), dump);
}
