/*
 * Checks the filter that turns doubtful bytes into well-formed tagged text, dropping what cannot
 * be read and counting the characters that remain. Each input starts with a character count of 0,
 * so a correct count must come from the filter. A table fixes the outcome for each kind of damage,
 * a sweep tries every tag value at the edge of readable memory, and a last test covers text that
 * may not be changed.
 */
#include "base/ystrcheck.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::Sw;

namespace {

// A string holding exactly these bytes, with no character counted: what the checks are given.
YStr Uncounted(const std::string& bytes)
{
    YStr s;
    s.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false);
    // The byte length stays and only the character count is cleared, so a stale count cannot pass
    // for the filter's own.
    s.SetLengths(static_cast<int32_t>(bytes.size()), 0);
    return s;
}

struct Case {
    const char* name;
    std::string in;
    std::string out;
    int32_t chars;
};

// Cyrillic (tag 39) packs two bytes a character, each 32 or more.
const std::string kZhe = "\x84\x56";  // YwCharPack(0x416, 39)

TEST(StrKeepWellFormed, KeepsWellFormedTextAndDropsWhatIsNot)
{
    // Damage costs as little as possible: a bad character goes and its run goes on, while a run of
    // an unknown tag goes with both switches. A switch whose previous tag is wrong is rewritten
    // with the true one, as 77 becomes 32.
    const Case cases[] = {
        {"plain", "abc", "abc", 3},
        {"a run and back", "a" + Sw(39, 32) + kZhe + Sw(32, 39) + "b", "a" + Sw(39, 32) + kZhe + Sw(32, 39) + "b", 3},
        {"a run left open is closed", Sw(39, 32) + kZhe, Sw(39, 32) + kZhe + Sw(32, 39), 1},
        {"a cut switch ends the text", "ab\x1b\x27", "ab", 2},
        {"a cut character ends the text", Sw(39, 32) + kZhe + "\x84", Sw(39, 32) + kZhe + Sw(32, 39), 1},
        {"stray control bytes", std::string("a\x01\x09" "b\r\x00" "c", 7), "abc", 3},
        {"an unknown tag's run", "a" + Sw(200, 32) + "xyz" + Sw(32, 200) + "b", "ab", 2},
        {"a switch without characters", "a" + Sw(39, 32) + Sw(32, 39) + "b", "ab", 2},
        {"a switch whose previous tag lies", "a" + Sw(39, 77) + kZhe, "a" + Sw(39, 32) + kZhe + Sw(32, 39), 2},
        {"an ESC inside a character", Sw(39, 32) + "\x84" + Sw(32, 39) + "b", "b", 1},
        {"a byte below 32 inside a character", Sw(39, 32) + "\x84\x05" + kZhe, Sw(39, 32) + kZhe + Sw(32, 39), 1},
        {"not a packed code of the tag", Sw(39, 32) + "\x20\x41" + kZhe, Sw(39, 32) + kZhe + Sw(32, 39), 1},
        {"a mark keeps a low second byte", Sw(253, 32) + "\x20\x05", Sw(253, 32) + "\x20\x05" + Sw(32, 253), 1},
        {"style codes are not counted", Sw(255, 32) + "C01" + Sw(32, 255) + "x", Sw(255, 32) + "C01" + Sw(32, 255) + "x", 1},
        {"raw bytes, as a first-version chart's tag 0 reads", "a" + Sw(240, 32) + "R\xe9w" + Sw(32, 240) + "b",
         "a" + Sw(240, 32) + "R\xe9w" + Sw(32, 240) + "b", 5},
        {"a formula is no row text", "a" + Sw(254, 32) + "FRC\x0f" "1\x0e" + Sw(32, 254) + "b", "ab", 2},
        {"only control bytes", std::string("\x00\x01\x1f", 3), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YStr s = Uncounted(c.in);
        const int32_t dropped = YwStrKeepWellFormed(s);
        EXPECT_EQ(Bytes(s), c.out);
        EXPECT_EQ(s.CharCount(), c.chars);
        // Closing an open run adds 3 bytes, so the output can be longer than the input, as when 5
        // bytes become 8. The result is then 0, not negative.
        EXPECT_EQ(dropped, std::max<int32_t>(0, static_cast<int32_t>(c.in.size()) - static_cast<int32_t>(c.out.size())));
    }
}

// Every byte after an ESC, in every tag, at the end of a readable page: the check reads
// nothing past the text and leaves text that a second check does not change.
TEST(StrKeepWellFormed, EveryTagAfterEscStaysInsideTheText)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    for (int tag = 0; tag < 256; ++tag) {
        for (const std::string& tail : {std::string(), std::string("\x41"), std::string("\x41\x42\x43"),
                                        std::string("\xA0\x1b", 2)}) {
            // The previous tag is always 32, and the tails leave characters whole, cut short or
            // followed by a lone ESC, depending on the tag's width.
            const std::string bytes = "a\x1b" + std::string(1, static_cast<char>(tag)) + "\x20" + tail;
            YStr s;
            guard.Wrap(s, bytes, 0);
            YwStrKeepWellFormed(s);
            const std::string once = Bytes(s);
            // The count is cleared again so that the second pass starts like the first; it must
            // find nothing to drop.
            YStr again = Uncounted(once);
            EXPECT_EQ(YwStrKeepWellFormed(again), 0) << "tag " << tag;
            EXPECT_EQ(Bytes(again), once) << "tag " << tag;
        }
    }
}

TEST(StrKeepWellFormed, ReadOnlyTextIsLeftAlone)
{
    YStr s;
    s.WrapCStr("a\x01");
    // The result -1 sets a text that cannot be changed apart from 0, which means that nothing was
    // dropped.
    EXPECT_EQ(YwStrKeepWellFormed(s), -1);
    EXPECT_EQ(Bytes(s), "a\x01");
}

}  // namespace
