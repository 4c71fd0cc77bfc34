/*
 * Checks the byte string on two levels: raw storage, with its growth, inserts, deletes and reads,
 * and tagged text, where a three-byte switch (ESC, new tag, previous tag) opens a run and another
 * returns to tag 32. Many tests walk a table of cases, giving each a fresh string and comparing
 * the result, the bytes and the character count. When room runs out an owned string grows, a fixed
 * buffer cuts or refuses, and a read-only text takes no write at all. Positions count from 1. The
 * tests share no changing state, so they can run in any order.
 */
#include "base/ystr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/yformat.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::Sw;

namespace {

// A string rather than a char, so that + joins it to text; a char added to a literal would move
// the pointer instead.
const std::string kEsc(1, ytest::kEsc);

// A string holding exactly these bytes, its count taken from the text.
YStr Raw(const std::string& bytes)
{
    YStr s;
    s.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false);
    // The recount also closes a run left open and cuts a broken end, so only well-formed text
    // keeps exactly the bytes passed in.
    YwStrRecount(s);
    return s;
}

YTextSpan Span(uint32_t lead, uint32_t trail, const std::string& text, int32_t chars)
{
    // The character count is passed on as given and not worked out from the text, so a case can
    // pair four bytes with a count of 1.
    YTextSpan span;
    span.Set(lead, trail, text.c_str(), static_cast<int32_t>(text.size()), chars);
    return span;
}

}  // namespace

TEST(YMem, ReserveGrowsInWholeStepsWithTwoZeroBytesAfter)
{
    // The capacity is the next multiple of 32 above the request, not equal to it: 31 gives 32, but
    // 32 already gives 64.
    const struct {
        int32_t n, capacity;
    } cases[] = {{0, 32}, {31, 32}, {32, 64}, {33, 64}};
    for (const auto& c : cases) {
        YStr s;
        EXPECT_EQ(s.Reserve(c.n, true), c.capacity) << c.n;
        ASSERT_NE(s.Buffer(), nullptr);
        // The block reaches two bytes past the capacity. They must be zero so that a text filling
        // the whole capacity still ends, read as char or as wchar_t.
        for (int32_t i = 0; i < c.capacity + 2; ++i)
            ASSERT_EQ(s.Buffer()[i], 0) << c.n << " byte " << i;
        EXPECT_EQ(s.Reserve(c.n - 1, true), c.capacity);  // never shrinks
    }

    YStr s;
    // With true the text survives the growth, and 100 rounds up to 128; with false it is given up
    // and the length drops to 0.
    s.PutCStr("abc", false);
    s.Reserve(100, true);
    EXPECT_EQ(s.Capacity(), 128);
    EXPECT_EQ(Bytes(s), "abc");
    s.Reserve(200, false);
    EXPECT_EQ(s.Length(), 0);

    // Two bytes of a fixed buffer are kept for the terminator, so 10 bytes hold 8, however much is
    // asked for.
    char buffer[10];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    EXPECT_EQ(fixed.Reserve(100, true), 8);
}

TEST(YMem, RoomGrowsOwnedAndReportsFixedSpace)
{
    YStr s;
    EXPECT_EQ(s.Room(0), 0);
    // Room grows an owned string as needed: 40 free bytes in an empty one take the step to 64.
    EXPECT_EQ(s.Room(40), 40);
    EXPECT_EQ(s.Capacity(), 64);

    char buffer[10];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    // Five of the 8 usable bytes are now taken, so a request for 2 is met in full and one for 5
    // gets the 3 that are left.
    fixed.PutCStr("abcde", false);
    EXPECT_EQ(fixed.Room(2), 2);
    EXPECT_EQ(fixed.Room(5), 3);

    YStr wrapped;
    wrapped.InitOnCStr("abc");
    EXPECT_EQ(wrapped.Room(1), 0);
}

TEST(YMem, WriteReplacesAppendsAndStopsAtAFixedEnd)
{
    YStr s;
    EXPECT_EQ(s.Write("abc", 3, false), 3);
    EXPECT_EQ(s.Write("de", 2, true), 2);
    EXPECT_EQ(Bytes(s), "abcde");
    EXPECT_EQ(s.Write("x", 1, false), 1);
    EXPECT_EQ(Bytes(s), "x");

    // The string's own buffer written into itself without append only sets the length.
    s.Write("xyz", 3, false);
    EXPECT_EQ(s.Write(s.Buffer(), 2, false), 0);
    EXPECT_EQ(Bytes(s), "xy");

    // Even a write of no bytes gives a string without a buffer its first one.
    YStr empty;
    EXPECT_EQ(empty.Write("", 0, true), 0);
    EXPECT_NE(empty.Buffer(), nullptr);

    // Six bytes leave 4 usable. Write stores what fits and returns that number, unlike WriteSpan,
    // which refuses a text that does not fit.
    char buffer[6];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    EXPECT_EQ(fixed.Write("abcdef", 6, false), 4);
    EXPECT_EQ(Bytes(fixed), "abcd");

    EXPECT_EQ(s.WriteRepeated("ab", 2, 3, false), 6);
    EXPECT_EQ(Bytes(s), "ababab");
    // Two copies of xyz need 6 bytes and 4 fit, so the second copy is cut after its first byte.
    EXPECT_EQ(fixed.WriteRepeated("xyz", 3, 2, false), 4);
    EXPECT_EQ(Bytes(fixed), "xyzx");
}

TEST(YMem, InsertTable)
{
    // The result is the number of new bytes stored, not the change in length. In a 7-byte buffer 5
    // are usable: WXYZ at position 4 follows abc, only WX fits, and the result is 2. Position 0 is
    // refused, while a position past the end appends.
    const struct {
        const char* text;
        int32_t fixedSize;  // 0: owned
        int32_t pos;
        const char* bytes;
        int32_t result;
        const char* after;
    } cases[] = {
        {"abcde", 0, 3, "XY", 2, "abXYcde"},
        {"abcde", 0, 6, "XY", 2, "abcdeXY"},     // past the length: appended
        {"abcde", 0, 0, "XY", 0, "abcde"},
        {"abc", 10, 2, "XY", 2, "aXYbc"},         // fixed with room
        {"abcde", 7, 2, "WXYZ", 4, "aWXYZ"},      // full fixed: the tail is pushed out
        {"abcde", 7, 4, "WXYZ", 2, "abcWX"},      // even the new bytes are cut at the end
        {"abcde", 7, 2, "XY", 2, "aXYbc"},
    };
    for (const auto& c : cases) {
        char buffer[16];
        YStr s;
        // Without this call the string stays owned and can grow for the insert.
        if (c.fixedSize)
            s.InitOnBuffer(buffer, c.fixedSize);
        s.PutCStr(c.text, false);
        EXPECT_EQ(s.Insert(c.pos, c.bytes, YwStrLen(c.bytes)), c.result) << c.text << " @" << c.pos;
        EXPECT_EQ(Bytes(s), c.after) << c.text << " @" << c.pos;
    }

    // Insert does not create a first buffer as Write does, so there is nothing to insert into.
    YStr none;
    EXPECT_EQ(none.Insert(1, "a", 1), 0);  // no buffer yet
    YStr wrapped;
    wrapped.InitOnCStr("abc");
    EXPECT_EQ(wrapped.Insert(1, "a", 1), 0);
}

TEST(YMem, DeleteTable)
{
    // The count is clipped to the bytes that exist: 10 from position 3 of abcde removes the 3
    // bytes cde. Position 0, a position past the end and a count of 0 remove nothing.
    const struct {
        int32_t pos, n, result;
        const char* after;
    } cases[] = {
        {3, 10, 3, "ab"}, {2, 2, 2, "ade"}, {5, 1, 1, "abcd"}, {1, 5, 5, ""},
        {6, 1, 0, "abcde"}, {0, 1, 0, "abcde"}, {1, 0, 0, "abcde"},
    };
    for (const auto& c : cases) {
        YStr s("abcde");
        EXPECT_EQ(s.Delete(c.pos, c.n), c.result) << c.pos << "," << c.n;
        EXPECT_EQ(Bytes(s), c.after) << c.pos << "," << c.n;
    }
    YStr wrapped;
    wrapped.InitOnCStr("abc");
    EXPECT_EQ(wrapped.Delete(1, 1), 0);
}

TEST(YMem, ReadsAndWritesStayInsideTheLength)
{
    YStr s;
    s.Write("\x12\x34\x56\x78\x9a", 5, false);
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    EXPECT_EQ(s.GetByte(5, &b), 1);
    EXPECT_EQ(b, 0x9a);
    EXPECT_EQ(s.GetByte(0, &b), 0);
    EXPECT_EQ(s.GetByte(6, &b), 0);
    // Multi-byte reads take the high byte first, so the bytes 78 9a at position 4 give 0x789a.
    EXPECT_EQ(s.GetWordBE(4, &w), 2);
    EXPECT_EQ(w, 0x789a);
    EXPECT_EQ(s.GetWordBE(5, &w), 0);  // the second byte is outside
    EXPECT_EQ(s.GetDwordBE(2, &d), 4);
    EXPECT_EQ(d, 0x3456789au);
    EXPECT_EQ(s.GetDwordBE(3, &d), 0);
    // GetValue gives 0 both for a width of 3 and for a value that runs past the end, so its result
    // alone cannot tell a refusal from a stored zero.
    EXPECT_EQ(s.GetValue(1, 2), 0x1234u);
    EXPECT_EQ(s.GetValue(1, 3), 0u);
    EXPECT_EQ(s.GetValue(5, 2), 0u);

    // A value that would cross the end is refused whole. The byte comparison below would show it
    // if the first part had been written.
    EXPECT_EQ(s.SetWordBE(5, 0xFFFF), 0);
    EXPECT_EQ(s.SetDwordBE(3, 0xFFFFFFFF), 0);
    EXPECT_EQ(s.SetValue(4, 2, 0xABCD), 0xABCDu);
    EXPECT_EQ(s.SetByte(1, 0x01), 1);
    EXPECT_EQ(Bytes(s), std::string("\x01\x34\x56\xab\xcd", 5));

    // The only 0x34 is at position 2. An end of -1 lets the count reach it from position 1, while
    // a start of 0 counts nothing even though the byte exists.
    EXPECT_EQ(s.CountByte(0x34, 1, -1), 1);
    EXPECT_EQ(s.CountByte(0x34, 3, 99), 0);
    EXPECT_EQ(s.CountByte(0x34, 0, 5), 0);
    EXPECT_EQ(s.CountByte(0x34, 3, 2), 0);

    YStr wrapped;
    wrapped.InitOnCStr("abc");
    EXPECT_EQ(wrapped.SetByte(1, 'x'), 0);
    EXPECT_STREQ(wrapped.CStr(), "abc");
}

TEST(YStr, AppendsJoinRunsOfOneTagAndCloseInTag32)
{
    const uint32_t a33 = YwCharPack('A', 33).code;  // 0x8041
    const uint32_t b33 = YwCharPack('B', 33).code;
    YStr s;
    EXPECT_EQ(s.PutCStr("ab", true), 2);
    EXPECT_EQ(Bytes(s), "ab");
    // The result covers the two bytes of the character and leaves out the six bytes of its two
    // switches.
    EXPECT_EQ(s.WriteChar(a33, 33, 1, true), 2);
    EXPECT_EQ(Bytes(s), "ab" + Sw(33, 32) + "\x80\x41" + Sw(32, 33));
    // The closing switch of the first run gives way to the new character and is written again
    // behind it, so both characters share one run: 2 + 3 + 4 + 3 = 12 bytes.
    EXPECT_EQ(s.WriteChar(b33, 33, 1, true), 2);
    EXPECT_EQ(Bytes(s), "ab" + Sw(33, 32) + "\x80\x41\x80\x42" + Sw(32, 33));
    s.PutCStr("c", true);
    EXPECT_EQ(Bytes(s), "ab" + Sw(33, 32) + "\x80\x41\x80\x42" + Sw(32, 33) + "c");
    EXPECT_EQ(s.CharCount(), 5);
}

TEST(YStr, SpanWriterTable)
{
    // The span's outer tags decide which switches the writer adds. A lead tag equal to the run
    // just closed continues that run, and a different one turns the closing switch into a direct
    // change, as from 33 to 36. A trailing tag other than 32 gets a closing switch; switches
    // inside the span's text are copied as they are.
    const std::string a33 = "\x80\x41", b33 = "\x80\x42";
    const struct {
        std::string before;
        uint32_t lead, trail;
        std::string text;
        int32_t chars;
        std::string after;
    } cases[] = {
        {"", 33, 33, a33, 1, Sw(33, 32) + a33 + Sw(32, 33)},
        {Sw(33, 32) + a33 + Sw(32, 33), 33, 33, b33, 1, Sw(33, 32) + a33 + b33 + Sw(32, 33)},
        {"a", 32, 33, "b" + Sw(33, 32) + a33, 2, "ab" + Sw(33, 32) + a33 + Sw(32, 33)},
        {Sw(33, 32) + a33 + Sw(32, 33), 33, 32, b33 + Sw(32, 33) + "x", 2,
         Sw(33, 32) + a33 + b33 + Sw(32, 33) + "x"},
        {Sw(33, 32) + a33 + Sw(32, 33), 36, 36, b33, 1, Sw(33, 32) + a33 + Sw(36, 33) + b33 + Sw(32, 36)},
        {"a", 32, 32, "", 0, "a"},
    };
    for (const auto& c : cases) {
        YStr s = Raw(c.before);
        const int32_t count = s.CharCount();
        const auto n = static_cast<int32_t>(c.text.size());
        // Only the span's own bytes are counted, although switches around them may be added or
        // replaced.
        EXPECT_EQ(s.WriteSpan(Span(c.lead, c.trail, c.text, c.chars), true), n);
        EXPECT_EQ(Bytes(s), c.after);
        EXPECT_EQ(s.CharCount(), count + c.chars);
        // What was written reads back as one text again.
        YStr copy = Raw(Bytes(s));
        // A count taken afresh from the bytes must agree with the one the writer kept up by
        // addition.
        EXPECT_EQ(copy.CharCount(), s.CharCount());
    }

    YStr s("abc");
    EXPECT_EQ(s.WriteSpan(Span(32, 32, "x", 1), false), 1);
    EXPECT_EQ(Bytes(s), "x");
    // A span with nothing in it leaves the text alone when appended, but empties it when it
    // replaces.
    YTextSpan none;
    EXPECT_EQ(s.WriteSpan(none, true), 0);
    EXPECT_EQ(Bytes(s), "x");
    EXPECT_EQ(s.WriteSpan(none, false), 0);
    EXPECT_EQ(s.Length(), 0);
}

TEST(YStr, CodePageSpanIsConverted)
{
    YStr s("a");
    // The converted letters join the plain text in tag 32 without a switch and are counted as two
    // characters.
    EXPECT_EQ(s.WriteSpan(YwMakeForeignSpan("hi", 0), true), 2);
    EXPECT_EQ(Bytes(s), "ahi");
    EXPECT_EQ(s.CharCount(), 3);
}

TEST(YStr, RefusedSpanLeavesAFixedBufferAsItWas)
{
    const std::string text = "ab" + Sw(33, 32) + "\x80\x41" + Sw(32, 33);  // 10 bytes
    const struct {
        uint32_t lead, trail;
        std::string bytes;
    } spans[] = {
        {32, 32, "wxyz"},  // only the 3 bytes of the closing switch could be reused
        {32, 32, "xyz"},   // the text would fit, its switch would not
        {36, 36, "\x80\x41"},
    };
    for (const auto& c : spans) {
        // Twelve bytes leave 10 usable, exactly the length of the text, so the buffer is full
        // before each attempt.
        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        YStr s;
        s.InitOnBuffer(buffer, sizeof buffer);
        ASSERT_EQ(s.Write(text.data(), 10, false), 10);
        YwStrRecount(s);
        // This copy is taken after the setup, so the comparisons cover all 12 bytes, with the two
        // behind the text, and catch a write that was made and then undone only in the length.
        char before[sizeof buffer];
        std::memcpy(before, buffer, sizeof buffer);

        EXPECT_EQ(s.WriteSpan(Span(c.lead, c.trail, c.bytes, 1), true), 0) << c.bytes;
        EXPECT_EQ(Bytes(s), text);
        EXPECT_EQ(s.CharCount(), 3);
        EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);

        // One character in tag 36 needs switches as well as its two bytes, so it is refused just
        // as the spans are.
        EXPECT_EQ(s.WriteChar(YwCharPack('B', 36).code, 36, 1, true), 0);
        EXPECT_EQ(Bytes(s), text);
        EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
    }

    // With room the same kind of span goes in.
    char buffer[16];
    // Now 14 bytes are usable and the result takes 10 + 3 = 13.
    YStr s;
    s.InitOnBuffer(buffer, sizeof buffer);
    s.Write(text.data(), 10, false);
    EXPECT_EQ(s.WriteSpan(Span(32, 32, "xyz", 3), true), 3);
    EXPECT_EQ(Bytes(s), "ab" + Sw(33, 32) + "\x80\x41" + Sw(32, 33) + "xyz");
}

TEST(YStr, CharacterWriter)
{
    YStr s("x");
    // Code 0 is not a character: no bytes and no switches are written.
    EXPECT_EQ(s.WriteChar(0, 33, 1, true), 0);
    EXPECT_EQ(Bytes(s), "x");
    EXPECT_EQ(s.WriteChar(0x141, kYwTagRawByte, 3, true), 3);  // low byte, no switches
    EXPECT_EQ(Bytes(s), "xAAA");
    EXPECT_EQ(s.CharCount(), 4);

    // The two appended characters join the run that AssignChar opened, so only one pair of
    // switches surrounds all three. The result is 4, two bytes for each appended character.
    s.AssignChar(YwCharPack('a', 36).code, 36);
    EXPECT_EQ(s.WriteChar(YwCharPack('a', 36).code, 36, 2, true), 4);
    EXPECT_EQ(Bytes(s), Sw(36, 32) + "\x80\x61\x80\x61\x80\x61" + Sw(32, 36));
    EXPECT_EQ(s.CharCount(), 3);

    // Style codes are not characters.
    s.WriteChar('b', kYwTagStyle, 2, false);
    EXPECT_EQ(Bytes(s), Sw(255, 32) + "bb" + Sw(32, 255));
    EXPECT_EQ(s.CharCount(), 0);

    YStr one;
    YwStrFromChar(one, YChar('z', 32));
    EXPECT_EQ(Bytes(one), "z");
    // AppendChar hands back the string itself, so calls can be chained.
    EXPECT_EQ(one.AppendChar('y', 32).CharCount(), 2);
}

TEST(YStr, CodesATagCannotHoldGoToTag248)
{
    // The tag that is stored can differ from the tag asked for. 0x0105 fits tag 33 once packed,
    // but 0x3042 does not fit the single byte of tag 32, so it moves to tag 248 in the quad form.
    // A code that comes already packed must not be packed twice.
    const struct {
        uint32_t code;
        uint8_t tag;
        YChar stored;
    } cases[] = {
        {0x0105, 33, YChar(0xC125, 33)},                   // plain code, packed
        {0xC125, 33, YChar(0xC125, 33)},                   // already stored
        {YwCharCodePackWide(0x41), 96, YChar(0x8041, 96)},  // 4-byte form in a 2-byte tag
        {0x4000, 33, YChar(YwCharCodePackQuad(0x4000), 248)},
        {0xFFE0, 97, YChar(YwCharCodePackQuad(0xFFE0), 248)},
        {0x3042, 32, YChar(YwCharCodePackQuad(0x3042), 248)},
        {0x0041, 35, YChar(YwCharCodePackWide(0x41), 35)},
    };
    for (const auto& c : cases) {
        YStr s;
        s.WriteChar(c.code, c.tag, 1, false);
        uint8_t bytes[4];
        // The encoder gives the number of bytes for the stored form, and both expected switches
        // must name the stored tag, not the requested one.
        const int n = YwCharEncode(c.stored, bytes, 4, false);
        const std::string expected = Sw(c.stored.tag, 32) + std::string(reinterpret_cast<char*>(bytes), n) +
                                     Sw(32, c.stored.tag);
        EXPECT_EQ(Bytes(s), expected) << std::hex << c.code << " tag " << std::dec << int(c.tag);
        EXPECT_EQ(s.CharCount(), 1);
    }
}

TEST(YStr, TagsAndSpanOfAText)
{
    // A switch at the very start and one at the very end are left out of the span, while those in
    // between stay. In the last case 9 bytes lose only the 3 of the closing switch, leaving 6. ESC
    // with a single byte after it is too short for a switch and counts as plain bytes.
    const struct {
        std::string text;
        uint8_t lead, trail;
        int32_t skip, bytes;
    } cases[] = {
        {"", 32, 32, 0, 0},
        {"ab", 32, 32, 0, 2},
        {kEsc + "!", 32, 32, 0, 2},
        {Sw(33, 32), 33, 32, 3, 0},
        {Sw(33, 32) + "\x80\x41" + Sw(32, 33), 33, 33, 3, 2},
        {"a" + Sw(33, 32) + "\x80\x41" + Sw(32, 33), 32, 33, 0, 6},
    };
    for (const auto& c : cases) {
        YStr s;
        s.Write(c.text.data(), static_cast<int32_t>(c.text.size()), false);
        const YTextSpan span = s.GetSpan();
        EXPECT_EQ(s.LeadingTag(), c.lead);
        EXPECT_EQ(span.leadTag, c.lead);
        EXPECT_EQ(span.trailTag, c.trail);
        EXPECT_EQ(span.byteCount, c.bytes);
        // For an empty text only the tags and the byte count are checked, not the pointer.
        if (c.text.size()) {
            EXPECT_EQ(span.text, reinterpret_cast<const char*>(s.Buffer()) + c.skip);
        }
    }

    YStr s = Raw("a" + Sw(33, 32) + "\x80\x41" + Sw(32, 33));
    EXPECT_EQ(s.TrailingTag(), 33);
    // The pop takes off the closing switch and reports the tag it closed. The second call finds no
    // switch at the end, reports 32 and removes nothing, although the run of tag 33 is still open.
    EXPECT_EQ(s.PopTrailingTag(), 33);
    EXPECT_EQ(Bytes(s), "a" + Sw(33, 32) + "\x80\x41");
    EXPECT_EQ(s.PopTrailingTag(), 32);
    EXPECT_EQ(s.Length(), 6);
}

TEST(YStr, SwitchWriters)
{
    YStr s("abc");
    // The arguments run from the previous tag to the new one, the reverse of their order in Sw.
    EXPECT_EQ(s.WriteSwitch(32, 33), 3);
    EXPECT_EQ(Bytes(s), "abc" + Sw(33, 32));
    EXPECT_EQ(s.PutSwitchAt(4, 32, 36), 3);  // reuses the switch there
    EXPECT_EQ(Bytes(s), "abc" + Sw(36, 32));
    // There is no switch at position 2, so this one is inserted and bc moves up by three bytes.
    EXPECT_EQ(s.PutSwitchAt(2, 32, 33), 3);
    EXPECT_EQ(Bytes(s), "a" + Sw(33, 32) + "bc" + Sw(36, 32));

    // Five bytes are usable and abc leaves 2, one too few for a switch.
    char buffer[7];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    fixed.PutCStr("abc", false);
    EXPECT_EQ(fixed.WriteSwitch(32, 33), 2);  // the room there was; nothing written
    EXPECT_EQ(fixed.PutSwitchAt(2, 32, 33), 0);
    EXPECT_EQ(Bytes(fixed), "abc");
    YStr none;
    EXPECT_EQ(none.PutSwitchAt(1, 32, 33), 0);
}

TEST(YStr, SourceInsideTheOwnBufferIsCopiedFirst)
{
    // Appended to itself across a growth of the buffer.
    const std::string head(28, 'x');
    const std::string text = head + "ab" + Sw(33, 32) + "\x80\x41" + Sw(32, 33);
    YStr s = Raw(text);
    // The text has 38 bytes, so doubling it to 76 must go past 64 and replace the buffer that the
    // source lies in.
    ASSERT_EQ(s.Capacity(), 64);
    const int32_t count = s.CharCount();
    // The result is 3 less than the length because the closing switch is left out of it.
    EXPECT_EQ(s.PutStr(s, true), static_cast<int32_t>(text.size()) - 3);
    EXPECT_GT(s.Capacity(), 64);
    EXPECT_EQ(Bytes(s), head + "ab" + Sw(33, 32) + "\x80\x41" + Sw(32, 33) + head + "ab" + Sw(33, 32) + "\x80\x41" +
                            Sw(32, 33));
    EXPECT_EQ(s.CharCount(), 2 * count);

    // Assigning a string to itself must not empty the source before it is read.
    s.AssignStr(s);
    EXPECT_EQ(s.CharCount(), 2 * count);

    // The same hazard for plain bytes: 30 + 30 = 60 no longer fits in 32.
    YStr w(std::string(30, 'y').c_str());
    EXPECT_EQ(w.Write(w.Buffer(), 30, true), 30);
    EXPECT_EQ(Bytes(w), std::string(60, 'y'));

    YStr i("abcdef");
    // The source is the de inside abcdef. Opening the gap at position 2 moves those bytes, so
    // reading them afterwards would insert the wrong ones.
    EXPECT_EQ(i.Insert(2, i.Buffer() + 3, 2), 2);  // the tail moves under the source
    EXPECT_EQ(Bytes(i), "adebcdef");
    YStr r("ab");
    // Forty bytes behind the first two outgrow the 32-byte buffer while its own bytes are the
    // pattern.
    EXPECT_EQ(r.WriteRepeated(r.Buffer(), 2, 20, true), 40);
    std::string expected = "ab";
    for (int k = 0; k < 20; ++k)
        expected += "ab";
    EXPECT_EQ(Bytes(r), expected);
}

TEST(YStr, RecountNeverReadsPastTheLength)
{
    // Besides counting, the recount repairs the end: a switch cut short is dropped and an open run
    // is closed. Bytes in tag 255 stay but are not counted, and four bytes in tag 35 make one
    // character, so with the z that case gives 2.
    const struct {
        std::string text;
        std::string after;
        int32_t count;
    } cases[] = {
        {"ab" + kEsc, "ab", 2},
        {"ab" + kEsc + "!", "ab", 2},
        {Sw(33, 32) + "\x80\x41", Sw(33, 32) + "\x80\x41" + Sw(32, 33), 1},  // unclosed: closed
        {Sw(33, 32) + "\x80", Sw(33, 32) + Sw(32, 33), 0},                   // cut character dropped
        {std::string("ab\0cd", 5), "ab", 2},
        {"a" + Sw(255, 32) + "xy" + Sw(32, 255) + "b", "a" + Sw(255, 32) + "xy" + Sw(32, 255) + "b", 2},
        {Sw(35, 32) + "\x80\x80\x20\x41" + Sw(32, 35) + "z", Sw(35, 32) + "\x80\x80\x20\x41" + Sw(32, 35) + "z", 2},
    };
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    for (const auto& c : cases) {
        YStr s;
        s.Write(c.text.data(), static_cast<int32_t>(c.text.size()), false);
        EXPECT_EQ(YwStrRecount(s), c.count);
        EXPECT_EQ(Bytes(s), c.after);

        // The same text read-only, ending at the guard page: the readers stop at its end.
        YStr wrapped;
        wrapped.InitOnCStr(guard.Place(c.text + std::string(1, '\0')));
        // These results are not compared. The point is that none of the calls reads beyond the
        // terminating zero, since the next byte would fault.
        YwStrRecount(wrapped);
        wrapped.TrailingTag();
        wrapped.LeadingTag();
        wrapped.GetSpan();
        wrapped.CountByte(27, 1, -1);
    }
}

TEST(YStr, FixedBufferNeverWritesPastTheCallersEnd)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const int32_t size = 16;
    // The buffer ends right where the guard page begins, so writing even one byte too many faults
    // at once.
    char* buffer = guard.End() - size;

    YStr s;
    s.InitOnBuffer(buffer, size);
    EXPECT_EQ(s.Capacity(), size - 2);
    EXPECT_EQ(s.Write(std::string(100, 'a').data(), 100, false), size - 2);
    EXPECT_EQ(std::strlen(s.CStr()), static_cast<size_t>(size - 2));
    // The wide terminator takes both spare bytes, the last ones before the guard page.
    s.WStr();
    s.WriteChar('b', 32, 100, false);
    EXPECT_EQ(s.Length(), size - 2);
    s.CStr();
    s.Clear();
    // Of the 100 characters asked for, only those that fit with both switches are written: 3 + 4 *
    // 2 + 3 = 14.
    s.WriteChar(YwCharPack('c', 33).code, 33, 100, false);
    EXPECT_EQ(s.Length(), 14);  // switch, 4 characters, closing switch
    EXPECT_EQ(s.CharCount(), 4);
    s.WStr();
    // Inserting more than a full buffer can hold must push bytes out at the end, not over it.
    s.Insert(1, "0123456789abcdef", 16);
    s.CStr();

    // Too small for the terminator: no buffer at all.
    for (int32_t tiny : {0, 1}) {
        YStr t;
        t.InitOnBuffer(guard.End() - tiny, tiny);
        EXPECT_STREQ(t.CStr(), "");
        EXPECT_EQ(t.Write("a", 1, false), 0);
        t.WStr();
    }
    // Two bytes hold just the terminator: the capacity is 0, and the text still reads as empty in
    // both forms.
    YStr two;
    two.InitOnBuffer(guard.End() - 2, 2);
    EXPECT_EQ(two.Write("a", 1, false), 0);
    EXPECT_STREQ(two.CStr(), "");
    EXPECT_EQ(two.WStr()[0], L'\0');
}

TEST(YStr, CopiesOwnTheirBytesAndMovesHandThemOver)
{
    YStr a("hello");
    YStr b(a);
    EXPECT_NE(a.Buffer(), b.Buffer());
    b.PutCStr("!", true);
    EXPECT_STREQ(a.CStr(), "hello");
    EXPECT_STREQ(b.CStr(), "hello!");
    a = b;
    EXPECT_STREQ(a.CStr(), "hello!");
    EXPECT_NE(a.Buffer(), b.Buffer());

    YStr wrapped;
    wrapped.InitOnCStr("literal");
    // Copying a read-only text yields an owned string, so the copy can be changed and does not
    // depend on the source's bytes.
    YStr copy(wrapped);
    EXPECT_EQ(copy.Flags(), YMem::kOwned);
    EXPECT_STREQ(copy.CStr(), "literal");
    char small[6];
    YStr fixed;
    fixed.InitOnBuffer(small, sizeof small);
    const YStr abc("abc");
    // Assignment fills the caller's buffer and stays on it; it does not switch the string to owned
    // storage.
    fixed = abc;
    EXPECT_STREQ(fixed.CStr(), "abc");
    EXPECT_EQ(fixed.Buffer(), reinterpret_cast<uint8_t*>(small));
    fixed = a;  // too long for the buffer: the text is not cut, it is refused
    EXPECT_EQ(fixed.Length(), 0);
    EXPECT_EQ(fixed.Buffer(), reinterpret_cast<uint8_t*>(small));
    wrapped = a;  // a read-only text becomes an owning copy
    EXPECT_EQ(wrapped.Flags(), YMem::kOwned);
    EXPECT_STREQ(wrapped.CStr(), "hello!");

    const uint8_t* bytes = a.Buffer();
    // A move passes the buffer on by pointer and leaves the source as an owned string with no
    // buffer, so the bytes have one owner.
    YStr moved(std::move(a));
    EXPECT_EQ(moved.Buffer(), bytes);
    EXPECT_EQ(a.Buffer(), nullptr);
    EXPECT_EQ(a.Flags(), YMem::kOwned);
    EXPECT_EQ(moved.CharCount(), 6);

    YStr other;
    other.InitCopy(moved);
    // Copying onto itself must not release the bytes before they are read.
    other.InitCopy(other);
    EXPECT_STREQ(other.CStr(), "hello!");
}

TEST(YStr, RecordOperations)
{
    // A string without a buffer still gives readable empty text, so callers need no null check on
    // CStr or WStr.
    YStr s;
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(s.WStr()[0], L'\0');
    EXPECT_EQ(s.Flags(), YMem::kOwned);

    const char* literal = "abcd";
    EXPECT_EQ(s.InitOnCStr(literal), 4);
    EXPECT_EQ(s.Flags(), YMem::kReadOnly | YMem::kOutside);
    // The string reads the literal in place, so that memory has to outlive it.
    EXPECT_EQ(s.CStr(), literal);
    EXPECT_EQ(s.PutCStr("x", true), 0);

    YStr t("abc");
    // The character count is held between 0 and the capacity.
    EXPECT_EQ(t.SetCharCount(-5), 0);
    EXPECT_EQ(t.SetCharCount(1000), t.Capacity());
    t.SetLengths(2, 2);
    EXPECT_STREQ(t.CStr(), "ab");
    // A length beyond the capacity is ignored, not clamped, so it stays 2.
    t.SetLength(t.Capacity() + 1);
    EXPECT_EQ(t.Length(), 2);
    t.Free();
    EXPECT_EQ(t.Buffer(), nullptr);
    EXPECT_EQ(t.Capacity(), 0);
    EXPECT_EQ(t.CharCount(), 2);  // the count stays
}

// A read-only text refuses every write whole: its bytes, length and character count stay.
TEST(YStr, RefusedWritesLeaveAReadOnlyTextAsItWas)
{
    using Op = void (*)(YStr&);
    // Sources that are empty are in the list too, since assigning them would clear a writable
    // string. The name says which operation failed.
    const struct {
        const char* name;
        Op op;
    } ops[] = {
        {"clear", [](YStr& s) { s.Clear(); }},
        {"assign text", [](YStr& s) { s.PutCStr("xyz", false); }},
        {"append text", [](YStr& s) { s.PutCStr("xyz", true); }},
        {"assign string", [](YStr& s) { s.AssignStr(YStr("xyz")); }},
        {"assign span", [](YStr& s) { s.AssignSpan(YwMakeTextSpan("xy", kYwTagBasic)); }},
        {"assign foreign span", [](YStr& s) { s.AssignSpan(YwMakeForeignSpan("xy", kYwBytesSingle)); }},
        {"assign empty span", [](YStr& s) { s.AssignSpan(YTextSpan()); }},
        {"assign char", [](YStr& s) { s.AssignChar('x', kYwTagBasic); }},
        {"put chars", [](YStr& s) { s.PutChar('x', kYwTagBasic, 3, false); }},
        {"assign formatter", [](YStr& s) { s.AssignFormatter(YwFmtInt(42)); }},
        {"assign empty formatter", [](YStr& s) { s.AssignFormatter(YFormatter()); }},
        {"assign range", [](YStr& s) { s.AssignFromRange(YStr("xyz").GetRange()); }},
        {"set range", [](YStr& s) { YwStrSetRange(s, YStr("xyz").GetRange(), false); }},
    };
    for (const auto& op : ops) {
        YStr s;
        // Each operation gets a fresh text, so damage done by one cannot show up under the name of
        // another.
        s.InitOnCStr("abcd");
        op.op(s);
        EXPECT_STREQ(s.CStr(), "abcd") << op.name;
        EXPECT_EQ(s.Length(), 4) << op.name;
        EXPECT_EQ(s.CharCount(), 4) << op.name;
    }
}

TEST(YTextSpan, Makers)
{
    // The character count is the byte count divided by the tag's width: abcd is 4 characters in
    // tag 32, 2 in tag 33 and 1 in tag 35. Tag 255 counts none, and a null text gives an empty
    // span.
    const struct {
        const char* text;
        uint8_t tag;
        int32_t bytes, chars;
    } cases[] = {
        {"abcd", 32, 4, 4}, {"abcd", 33, 4, 2}, {"abcd", 35, 4, 1}, {"abcd", 255, 4, 0}, {nullptr, 32, 0, 0},
    };
    for (const auto& c : cases) {
        const YTextSpan span = YwMakeTextSpan(c.text, c.tag);
        EXPECT_EQ(span.leadTag, c.tag);
        EXPECT_EQ(span.trailTag, c.tag);
        EXPECT_EQ(span.byteCount, c.bytes);
        EXPECT_EQ(span.charCount, c.chars);
    }
    // A foreign span keeps the given number in its lead tag with a trailing tag of 0, and counts
    // one character for each byte.
    const YTextSpan foreign = YwMakeForeignSpan("abc", 512);
    EXPECT_EQ(foreign.leadTag, 512u);
    EXPECT_EQ(foreign.trailTag, 0u);
    EXPECT_EQ(foreign.byteCount, 3);
    EXPECT_EQ(foreign.charCount, 3);
}

TEST(YMemHelpers, NullAndEmptyArguments)
{
    EXPECT_EQ(YwStrLen(nullptr), 0);
    EXPECT_EQ(YwStrLen("abc"), 3);
    char buffer[6] = "abcde";
    // The ranges overlap. A forward copy would read bytes it had just overwritten and give aaaae.
    YwMemMove(buffer + 1, buffer, 3);
    EXPECT_STREQ(buffer, "aabce");
    // A null target is passed over, and moving a block onto itself must leave it intact.
    YwMemMove(nullptr, buffer, 3);
    YwMemMove(buffer, buffer, 3);
    auto* p = static_cast<uint8_t*>(YwMemAlloc(16, true));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0);
    YwMemFree(p);
    EXPECT_EQ(YwMemAlloc(-1, true), nullptr);
}

TEST(YMemGrowth, LongTextsGrowGeometrically)
{
    // Small strings keep the 32-byte steps; a long one built a byte at a time reallocates
    // a bounded number of times.
    YStr s;
    s.Write("x", 1, true);
    EXPECT_EQ(s.Capacity(), 32);
    int reallocations = 0;
    const uint8_t* block = s.Buffer();
    // A changed address is taken as a reallocation, so growth that happens in place is not
    // counted.
    for (int i = 1; i < 1000000; ++i) {
        s.Write("x", 1, true);
        if (s.Buffer() != block) {
            ++reallocations;
            block = s.Buffer();
        }
    }
    EXPECT_EQ(s.Length(), 1000000);
    // Steps of 32 bytes all the way would need about 31,250 growths for a million bytes, copying
    // the text again and again.
    EXPECT_LT(reallocations, 80);
    EXPECT_EQ(s.Capacity() % 32, 0);
}
