/*
 * Checks a cursor over tagged strings that steps, seeks, searches and edits, plus an iterator over
 * separated fields. The main edit tests try many positions and arguments, make the same change to
 * a plain vector of characters, and require the string to have the very bytes of a text written
 * fresh from that vector. That catches empty runs and unjoined neighbours, which reading the
 * characters alone would miss. Positions count characters from 1; switches and style codes take
 * none. After an insert or delete the iterator stands on the character that followed the change.
 */
#include "base/ystriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystrops.h"
#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::Chars;
using ytest::C;
using ytest::Fresh;
using ytest::P;
using ytest::Sw;
using ytest::kCyr;
using ytest::kExt;

namespace {

// Code point 0x42F is stored as the bytes 84 2F and 0x3B1 as 83 B1. kCyr2 has kCyr's tag, so the
// two can share a run; kGreek has the same width but another tag, so it needs a switch next to
// them.
const YChar kCyr2 = C(0x42F, 39);  // 2 bytes
const YChar kGreek = C(0x3B1, 36); // 2 bytes
const YChar kKanji(0x82A0, 53);    // 2 bytes, not packed

// Turns a range into a string of its own. A range may begin or end inside a run, and the copy then
// gets the switches it needs to read correctly by itself.
YStr Copy(const YStrRange& r)
{
    YStr s;
    s.AssignFromRange(r);
    return s;
}

// The texts that the edit tests change: runs of every width, at the start, the end and
// side by side.
const std::vector<std::vector<YChar>> kTexts = {
    {P('a'), kCyr, P('b')},
    {kCyr, kCyr2, P('a'), kCyr},
    {P('a'), kCyr, kGreek, P('b')},
    {kCyr, P('a'), kCyr2},
    {kExt, P('a'), kCyr, kExt},
    {P('a'), P('b'), P('c')},
    {kKanji, kCyr},
    {kCyr},
};

}  // namespace

TEST(YStrIter, StepsAcrossSwitchesCountingOnlyCharacters)
{
    YStr s = Fresh({P('a'), P('b'), kCyr, P('c')});
    ASSERT_EQ(Bytes(s), "ab" + Sw(39, 32) + "\xC4\x36" + Sw(32, 39) + "c");
    struct Step {
        int32_t index, offset;
        YChar ch;
        bool crossed;
    };
    // The first switch fills bytes 2 to 4, so kCyr starts at 5. It takes two bytes and the switch
    // back fills 7 to 9, which puts c at 10, while the index still goes up by one each time.
    const Step steps[] = {{1, 0, P('a'), false}, {2, 1, P('b'), false}, {3, 5, kCyr, true}, {4, 10, P('c'), true}};
    YStrIter it(s);
    for (const Step& st : steps) {
        ASSERT_TRUE(it.OnChar());
        EXPECT_EQ(it.Index(), st.index);
        EXPECT_EQ(it.Offset(), st.offset);
        EXPECT_EQ(it.GetChar(), st.ch);
        EXPECT_EQ(it.CrossedSwitch(), st.crossed) << st.index;
        it.Next();
    }
    EXPECT_TRUE(it.IsPastLast());
    // The iterator can stand outside the text on either side: at index 5, past four characters, or
    // at index 0, before the first. Prev works from past the end, though GetChar has only an empty
    // character to return there.
    EXPECT_EQ(it.Index(), 5);
    EXPECT_EQ(it.GetChar(), YChar());
    for (int i = 3; i >= 0; --i) {
        ASSERT_TRUE(it.Prev());
        EXPECT_EQ(it.Index(), steps[i].index);
        EXPECT_EQ(it.Offset(), steps[i].offset);
        EXPECT_EQ(it.GetChar(), steps[i].ch);
    }
    EXPECT_FALSE(it.Prev());
    EXPECT_TRUE(it.IsBeforeFirst());
    EXPECT_EQ(it.Index(), 0);
}

TEST(YStrIter, SeekByPositionFromEitherEnd)
{
    YStr s = Fresh({P('a'), kCyr, kExt, P('d')});
    struct Case {
        int32_t n, result;
        YChar ch;
        bool beforeFirst, pastLast;
    };
    // Negative positions count from the end, so in four characters -3 is 2 and -5 falls before the
    // first. A seek that misses returns 0 on either side; IsBeforeFirst and IsPastLast tell the
    // sides apart.
    const Case cases[] = {
        {0, 0, YChar(), true, false},  {1, 1, P('a'), false, false},  {3, 3, kExt, false, false},
        {4, 4, P('d'), false, false},  {5, 0, YChar(), false, true},  {-1, 4, P('d'), false, false},
        {-3, 2, kCyr, false, false},   {-4, 1, P('a'), false, false}, {-5, 0, YChar(), true, false},
    };
    YStrIter it(s);
    for (const Case& c : cases) {
        // From wherever the last case left it.
        EXPECT_EQ(it.Seek(c.n), c.result) << c.n;
        EXPECT_EQ(it.GetChar(), c.ch) << c.n;
        EXPECT_EQ(it.IsBeforeFirst(), c.beforeFirst) << c.n;
        EXPECT_EQ(it.IsPastLast(), c.pastLast) << c.n;
        if (c.result) {
            EXPECT_EQ(it.Index(), c.result);
        }
    }
    YStrIter detached;
    EXPECT_EQ(detached.Seek(1), 0);
}

TEST(YStrIter, StyleRunsAreSkippedAndNotCounted)
{
    YStr s("a");
    s.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
    s.AppendChar('c', kYwTagBasic);
    ASSERT_EQ(Bytes(s), "a" + Sw(255, 32) + "b+" + Sw(32, 255) + "c");
    EXPECT_EQ(s.CharCount(), 2);

    std::vector<YChar> visible = Chars(s);
    EXPECT_EQ(visible, (std::vector<YChar>{P('a'), P('c')}));

    YStrIter it(s);
    it.ToLast();
    EXPECT_EQ(it.Index(), 2);
    EXPECT_EQ(it.GetChar(), P('c'));
    ASSERT_TRUE(it.Prev());
    EXPECT_EQ(it.GetChar(), P('a'));
    EXPECT_EQ(it.Index(), 1);

    // Without skipping, the style codes are visited but take no positions.
    it.ToFirst();
    std::vector<int32_t> indices;
    std::string codes;
    do {
        indices.push_back(it.Index());
        codes += static_cast<char>(it.GetChar().code);
    } while (it.Next(false));
    EXPECT_EQ(codes, "ab+c");
    // A style code reports the index of the character after it, so b, + and c give 2 alike.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 2, 2}));
}

TEST(YStrIter, InsertCharWritesTheBytesOfAFreshText)
{
    // The two classic cases, byte for byte.
    YStr s("ab");
    YStrIter it(s);
    it.Seek(2);
    // The result is the width of the character, 2, and leaves out the six bytes of switches
    // written around it. The iterator moves along with b, which is now the third character.
    EXPECT_EQ(it.InsertChar(kCyr), 2);
    EXPECT_EQ(Bytes(s), "a" + Sw(39, 32) + "\xC4\x36" + Sw(32, 39) + "b");
    EXPECT_EQ(it.GetChar(), P('b'));
    EXPECT_EQ(it.Index(), 3);
    EXPECT_EQ(s.CharCount(), 3);

    YStr run = Fresh({kCyr, kCyr2});
    YStrIter r(run);
    r.Seek(2);
    r.InsertChar(P('x'));
    // Inside a run the insert has to close the run before x and open it again after it, so one
    // plain byte makes the text seven bytes longer, 17 instead of 10.
    EXPECT_EQ(Bytes(run), Sw(39, 32) + "\xC4\x36" + Sw(32, 39) + "x" + Sw(39, 32) + "\x84\x2F" + Sw(32, 39));

    // Every position of every text with every kind of character.
    const YChar inserts[] = {P('z'), kCyr, kGreek, kExt, kKanji};
    for (const auto& text : kTexts) {
        // Goes one beyond the last character: from past the end, an insert appends.
        for (size_t pos = 1; pos <= text.size() + 1; ++pos) {
            for (const YChar& ins : inserts) {
                YStr t = Fresh(text);
                YStrIter i(t);
                i.Seek(static_cast<int32_t>(pos));
                EXPECT_EQ(i.InsertChar(ins), YwCharsetWidth(ins.tag));
                std::vector<YChar> want = text;
                want.insert(want.begin() + static_cast<long>(pos - 1), ins);
                EXPECT_EQ(Bytes(t), Bytes(Fresh(want))) << "pos " << pos << " tag " << int(ins.tag);
                EXPECT_EQ(t.CharCount(), static_cast<int32_t>(want.size()));
                if (pos <= text.size()) {
                    EXPECT_EQ(i.GetChar(), text[pos - 1]);
                    EXPECT_EQ(i.Index(), static_cast<int32_t>(pos + 1));
                } else {
                    EXPECT_TRUE(i.IsPastLast());
                }
            }
        }
    }
}

TEST(YStrIter, InsertStrJoinsRunsOnBothSides)
{
    const std::vector<std::vector<YChar>> pieces = {
        {P('x')}, {kCyr}, {kCyr, P('x'), kGreek}, {P('x'), kCyr2}, {kExt}};
    for (const auto& text : kTexts) {
        for (size_t pos = 1; pos <= text.size() + 1; ++pos) {
            for (const auto& piece : pieces) {
                YStr t = Fresh(text);
                const YStr ins = Fresh(piece);
                YStrIter i(t);
                i.Seek(static_cast<int32_t>(pos));
                // The result counts characters here, whereas InsertChar returns bytes. Where a
                // piece begins or ends in the tag of its neighbour, no switch may be left between
                // the two.
                EXPECT_EQ(i.InsertStr(ins), static_cast<int32_t>(piece.size()));
                std::vector<YChar> want = text;
                want.insert(want.begin() + static_cast<long>(pos - 1), piece.begin(), piece.end());
                EXPECT_EQ(Bytes(t), Bytes(Fresh(want))) << "pos " << pos;
                if (pos <= text.size()) {
                    EXPECT_EQ(i.GetChar(), text[pos - 1]);
                }
            }
        }
    }
    // A string inserted into itself.
    YStr self = Fresh({P('a'), kCyr});
    YStrIter i(self);
    i.Seek(2);
    // The string is its own source: at position 2 a copy of both characters goes in between them.
    // The inserted text must be taken as it was before the insert, and the two kCyr end up in one
    // run.
    EXPECT_EQ(i.InsertStr(self), 2);
    EXPECT_EQ(Bytes(self), Bytes(Fresh({P('a'), P('a'), kCyr, kCyr})));
    YStr empty;
    EXPECT_EQ(i.InsertStr(empty), 0);
}

TEST(YStrIter, DeleteLeavesTheBytesOfAFreshText)
{
    // The only character of another tag between plain ones: no switch is left behind.
    YStr s = Fresh({P('a'), kCyr, P('b')});
    YStrIter it(s);
    it.Seek(2);
    EXPECT_EQ(it.Delete(1), 1);
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(it.GetChar(), P('b'));
    EXPECT_EQ(it.Index(), 2);

    // Two runs of one tag meet: they become one run.
    YStr join = Fresh({kCyr, P('a'), kCyr2});
    YStrIter j(join);
    j.Seek(2);
    j.Delete(1);
    // More goes than the deleted character: the switch before it and the one after it vanish as
    // well, leaving a single run of four bytes.
    EXPECT_EQ(Bytes(join), Sw(39, 32) + "\xC4\x36\x84\x2F" + Sw(32, 39));

    for (const auto& text : kTexts) {
        const int32_t n = static_cast<int32_t>(text.size());
        for (int32_t pos = 1; pos <= n; ++pos) {
            // -1 deletes to the end. The counts go up to one more than the characters left, to
            // show that the excess is cut off: at position 2 of 3, both 2 and 3 delete two. 0 is
            // skipped here and tried below.
            for (int32_t count = -1; count <= n - pos + 2; ++count) {
                if (count == 0)
                    continue;
                YStr t = Fresh(text);
                YStrIter i(t);
                i.Seek(pos);
                const int32_t gone = count == -1 ? n - pos + 1 : std::min(count, n - pos + 1);
                EXPECT_EQ(i.Delete(count), gone);
                std::vector<YChar> want = text;
                want.erase(want.begin() + (pos - 1), want.begin() + (pos - 1 + gone));
                EXPECT_EQ(Bytes(t), Bytes(Fresh(want))) << "pos " << pos << " count " << count;
                EXPECT_EQ(t.CharCount(), static_cast<int32_t>(want.size()));
                if (pos <= static_cast<int32_t>(want.size())) {
                    EXPECT_EQ(i.Index(), pos);
                    EXPECT_EQ(i.GetChar(), want[pos - 1]);
                } else {
                    EXPECT_TRUE(i.IsPastLast());
                }
            }
        }
    }
    YStr t("abc");
    YStrIter i(t);
    EXPECT_EQ(i.Delete(0), 0);
    EXPECT_EQ(i.Delete(-2), 0);
    i.ToEnd();
    EXPECT_EQ(i.Delete(1), 0);
    EXPECT_EQ(Bytes(t), "abc");
}

// Style codes are never deleted with the characters around them: whatever is deleted, the
// text reads as the codes and the characters left, written fresh.
TEST(YStrIter, DeleteNeverRemovesStyleCodes)
{
    auto S = [](char c) { return YChar(static_cast<uint8_t>(c), kYwTagStyle); };
    // pos counts characters only, so in the first row y is 2 although two codes stand before it.
    // In the row that deletes three from position 2, kCyr, kCyr2 and b go; the codes C, 0 and 2
    // stay and meet the 0 that came after b, so the four make one style run.
    const struct {
        std::vector<YChar> text;
        int32_t pos, count;
        std::vector<YChar> after;
    } cases[] = {
        {{P('x'), S('b'), S('+'), P('y'), S('b'), S('-'), P('z')}, 2, 1,
         {P('x'), S('b'), S('+'), S('b'), S('-'), P('z')}},
        {{P('x'), S('b'), S('+'), P('y')}, 1, 1, {S('b'), S('+'), P('y')}},
        {{P('x'), S('b'), S('+'), P('y'), S('b'), S('-'), P('z')}, 1, 2, {S('b'), S('+'), S('b'), S('-'), P('z')}},
        {{kCyr, S('i'), S('+'), P('y')}, 1, 1, {S('i'), S('+'), P('y')}},
        {{P('x'), kCyr, S('i'), S('+'), kCyr2}, 2, 1, {P('x'), S('i'), S('+'), kCyr2}},
        // The last characters: the codes after them stay, so text appended later is not bold.
        {{P('x'), S('b'), S('+'), P('y'), S('b'), S('-')}, 2, 1, {P('x'), S('b'), S('+'), S('b'), S('-')}},
        {{P('x'), S('b'), S('+'), P('y'), S('b'), S('-')}, 2, -1, {P('x'), S('b'), S('+'), S('b'), S('-')}},
        {{P('x'), S('b'), S('+'), kCyr, S('b'), S('-'), kCyr2}, 2, -1, {P('x'), S('b'), S('+'), S('b'), S('-')}},
        {{S('u'), S('+'), kCyr, S('u'), S('-')}, 1, 1, {S('u'), S('+'), S('u'), S('-')}},
        {{P('a'), kCyr, S('C'), S('0'), S('2'), kCyr2, P('b'), S('0')}, 2, 3, {P('a'), S('C'), S('0'), S('2'), S('0')}},
    };
    for (const auto& c : cases) {
        YStr t = Fresh(c.text);
        YStrIter i(t);
        ASSERT_EQ(i.Seek(c.pos), c.pos);
        // Taken before the delete: the count has to drop by the number that Delete reports, so
        // codes left behind must be neither counted nor deducted.
        const int32_t chars = t.CharCount();
        const int32_t gone = i.Delete(c.count);
        EXPECT_EQ(Bytes(t), Bytes(Fresh(c.after))) << "pos " << c.pos << " count " << c.count;
        EXPECT_EQ(t.CharCount(), chars - gone);
        EXPECT_EQ(t.CharCount(), Fresh(c.after).CharCount());
        // Chars leaves out style codes, so left lists what positions refer to after the delete. If
        // pos still exists, the iterator has to stand on that character, past codes that now lie
        // in front of it.
        const std::vector<YChar> left = Chars(Fresh(c.after));
        if (c.pos <= static_cast<int32_t>(left.size())) {
            EXPECT_EQ(i.GetChar(), left[c.pos - 1]);
            EXPECT_EQ(i.Index(), c.pos);
        } else {
            EXPECT_TRUE(i.IsPastLast());
        }
    }

    // A character replaced by one of another tag keeps its place before the codes.
    YStr t = Fresh({P('x'), S('b'), S('+'), P('y'), S('b'), S('-'), P('z')});
    YStrIter i(t);
    i.Seek(2);
    EXPECT_EQ(i.ReplaceChar(kCyr), 2);
    EXPECT_EQ(Bytes(t), Bytes(Fresh({P('x'), S('b'), S('+'), kCyr, S('b'), S('-'), P('z')})));
    EXPECT_EQ(i.GetChar(), kCyr);
    EXPECT_EQ(i.Index(), 2);
}

TEST(YStrIter, ReplaceCharInPlaceOrWithNewSwitches)
{
    const YChar replacements[] = {P('q'), kCyr2, kGreek, kExt};
    for (const auto& text : kTexts) {
        for (size_t pos = 1; pos <= text.size(); ++pos) {
            for (const YChar& rep : replacements) {
                YStr t = Fresh(text);
                YStrIter i(t);
                i.Seek(static_cast<int32_t>(pos));
                // Returns the width of the new character. A change of tag may split a run or join
                // it with its neighbours, which the comparison with the fresh text covers. The
                // iterator stays on the new character, unlike after an insert, where it stands on
                // the one behind.
                EXPECT_EQ(i.ReplaceChar(rep), YwCharsetWidth(rep.tag));
                std::vector<YChar> want = text;
                want[pos - 1] = rep;
                EXPECT_EQ(Bytes(t), Bytes(Fresh(want))) << "pos " << pos;
                EXPECT_EQ(i.GetChar(), rep);
                EXPECT_EQ(i.Index(), static_cast<int32_t>(pos));
            }
        }
    }
    YStr t = Fresh({P('a'), kCyr});
    YStrIter i(t);
    i.Seek(2);
    EXPECT_EQ(i.ReplaceCode(kCyr2.code), 2);
    EXPECT_EQ(Bytes(t), Bytes(Fresh({P('a'), kCyr2})));
    // A code the run's packing cannot produce would put a byte below 32 into the text.
    EXPECT_EQ(i.ReplaceCode(0x0416), 0);
    EXPECT_EQ(Bytes(t), Bytes(Fresh({P('a'), kCyr2})));
}

TEST(YStrIter, ChangesAreRefusedWithoutLeavingATrace)
{
    YStr s = Fresh({P('a'), kCyr});
    const std::string before = Bytes(s);

    YStrIter readOnly(static_cast<const YStr&>(s));
    readOnly.Seek(2);
    EXPECT_EQ(readOnly.InsertChar(P('x')), 0);
    EXPECT_EQ(readOnly.Delete(1), 0);
    EXPECT_EQ(readOnly.ReplaceChar(P('x')), 0);
    EXPECT_EQ(readOnly.ReplaceCode(kCyr2.code), 0);
    EXPECT_EQ(Bytes(s), before);

    YStr literal;
    literal.InitOnCStr("abc");
    YStrIter onLiteral(literal);
    EXPECT_EQ(onLiteral.InsertChar(P('x')), 0);
    EXPECT_EQ(onLiteral.Delete(1), 0);
    EXPECT_EQ(Bytes(literal), "abc");

    YStrIter detached;
    EXPECT_EQ(detached.InsertChar(P('x')), 0);
    EXPECT_EQ(detached.Delete(-1), 0);

    // A full fixed buffer: the character and its switches fit whole or not at all.
    char buffer[16];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    fixed.AppendChar('a', kYwTagBasic).AppendChar(kCyr.code, kCyr.tag).AppendChar('b', kYwTagBasic);
    const std::string full = Bytes(fixed);
    ASSERT_EQ(full.size(), 10u);  // 4 bytes free
    YStrIter f(fixed);
    f.Seek(3);
    // In front of b this character needs 5 more bytes: its own 2, and 3 for one more switch, since
    // the way from 39 back to 32 now leads through 36. Only 4 are free. x is plain like b and
    // needs no switch, so the insert below gets by with 1.
    EXPECT_EQ(f.InsertChar(kGreek), 0);
    EXPECT_EQ(Bytes(fixed), full);
    EXPECT_EQ(f.GetChar(), P('b'));
    EXPECT_EQ(fixed.CharCount(), 3);
    EXPECT_EQ(f.InsertChar(P('x')), 1);
    EXPECT_EQ(Bytes(fixed), Bytes(Fresh({P('a'), kCyr, P('x'), P('b')})));
}

// The body of a run whose switches lie elsewhere reads in the tags it is attached with.
TEST(YStrIter, InitialAndEndTagsReadARunWithoutItsSwitches)
{
    YStr body;
    // The bytes hold two characters of tag 39, with no switch to say so. Read in tag 32 they would
    // be four, so the count is set to match the tags given to InitOnTags.
    body.Write("\xC4\x36\x84\x2F", 4, false);
    body.SetCharCount(2);

    YStrIter it;
    it.InitOnTags(body, 39, 39);
    EXPECT_EQ(it.InitialTag(), 39);
    EXPECT_EQ(it.EndTag(), 39);
    EXPECT_EQ(it.GetChar(), kCyr);
    it.Next();
    EXPECT_EQ(it.GetChar(), kCyr2);
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.TagBefore(), 39);
    ASSERT_TRUE(it.Prev());
    EXPECT_EQ(it.GetChar(), kCyr2);
    EXPECT_EQ(it.Index(), 2);
    EXPECT_EQ(Chars(body).size(), 4u);  // in tag 32 the same bytes are four characters

    // An insert inside the body switches from and back to the tag in force there.
    it.Seek(2);
    EXPECT_EQ(it.InsertChar(kGreek), 2);
    // The new run returns to 39 and not to 32: nothing behind it would switch again, so 32 would
    // turn the last two bytes into two plain characters.
    EXPECT_EQ(Bytes(body), "\xC4\x36" + Sw(36, 39) + "\x83\xB1" + Sw(39, 36) + "\x84\x2F");
    EXPECT_EQ(it.GetChar(), kCyr2);
    EXPECT_EQ(it.Index(), 3);

    // Restart goes back to the first character, read-only or writable as asked.
    it.Restart(true);
    EXPECT_TRUE(it.IsReadOnly());
    EXPECT_EQ(it.Index(), 1);
    EXPECT_EQ(it.Delete(1), 0);
    it.Restart(false);
    EXPECT_EQ(it.Delete(1), 1);
    // With the first character gone the body begins with a switch out of 39, which fits because
    // reading still starts in the initial tag.
    EXPECT_EQ(Bytes(body), Sw(36, 39) + "\x83\xB1" + Sw(39, 36) + "\x84\x2F");

    // A range's iterator reads the range's string and never writes it.
    YStr s = Fresh({kCyr, P('a'), kCyr2});
    YStrIter r;
    r.InitOnRange(s.GetRange());
    EXPECT_TRUE(r.IsReadOnly());
    std::vector<YChar> seen;
    for (; r.OnChar(); r.Next())
        seen.push_back(r.GetChar());
    EXPECT_EQ(seen, (std::vector<YChar>{kCyr, P('a'), kCyr2}));
    r.ToFirst();
    EXPECT_EQ(r.Delete(1), 0);
    YStrRange raw;
    raw.InitOnBytes("abc", 3);
    r.InitOnRange(raw);
    EXPECT_EQ(r.String(), nullptr);
}

TEST(YStrIter, SubStringViewsCopyTheirCharacters)
{
    YStr s = Fresh({P('a'), P('b'), kCyr, kExt, P('e')});
    YStrIter it(s);
    it.Seek(2);
    // The count includes the current character, and its sign gives the direction: from b, 2 gives
    // b and kCyr, while -5 reaches back and stops at a. A count beyond the text is cut, as 9 is to
    // 3 below.
    EXPECT_EQ(Bytes(Copy(it.SubStrCount(2))), Bytes(Fresh({P('b'), kCyr})));
    EXPECT_EQ(Bytes(Copy(it.SubStrCount(-5))), Bytes(Fresh({P('a'), P('b')})));
    EXPECT_EQ(Copy(it.SubStrCount(0)).Length(), 0);
    it.Seek(3);
    const YStrRange r = it.SubStrCount(9);
    EXPECT_EQ(r.first, 3);
    EXPECT_EQ(r.charCount, 3);
    EXPECT_EQ(r.leadTag, 39);
    EXPECT_EQ(r.trailTag, 32);
    EXPECT_EQ(Bytes(Copy(r)), Bytes(Fresh({kCyr, kExt, P('e')})));
    EXPECT_EQ(Bytes(Copy(it.SubStrToEnd(1))), Bytes(Fresh({kCyr, kExt, P('e')})));
    EXPECT_EQ(Bytes(Copy(it.SubStrToEnd(0))), Bytes(Fresh({P('a'), P('b'), kCyr})));

    YStrIter other(s);
    other.Seek(4);
    // Both end characters belong to the result, and it does not matter which iterator is in front.
    // One that stands past the end, as below, adds nothing after the last character.
    EXPECT_EQ(Bytes(Copy(other.SubStrBetween(it))), Bytes(Fresh({kCyr, kExt})));
    EXPECT_EQ(Bytes(Copy(it.SubStrBetween(other))), Bytes(Fresh({kCyr, kExt})));
    other.ToEnd();
    EXPECT_EQ(Bytes(Copy(it.SubStrBetween(other))), Bytes(Fresh({kCyr, kExt, P('e')})));
    YStr elsewhere("xyz");
    EXPECT_EQ(it.SubStrBetween(YStrIter(elsewhere)).charCount, 0);

    // A range over the string it is written into.
    s.AppendFromRange(it.SubStrCount(1));
    EXPECT_EQ(Bytes(s), Bytes(Fresh({P('a'), P('b'), kCyr, kExt, P('e'), kCyr})));
    // ... across a growth of its buffer, and replacing it by a part of itself.
    const std::string head(50, 'h');
    YStr v(head.c_str());
    v.AppendChar(kCyr.code, kCyr.tag).AppendChar('e', kYwTagBasic);
    ASSERT_EQ(v.Capacity(), 64);
    // v holds 50 + 3 + 2 + 3 + 1 = 59 bytes, and twice that does not fit in 64. The buffer has to
    // grow while its own text is the source, so the old bytes must stay readable until they are
    // copied.
    v.AppendFromRange(v.GetRange());
    EXPECT_EQ(Bytes(v), head + Bytes(Fresh({kCyr, P('e')})) + head + Bytes(Fresh({kCyr, P('e')})));
    EXPECT_EQ(v.CharCount(), 104);
    YStrIter tail(v);
    tail.Seek(-2);
    v.AssignFromRange(tail.SubStrCount(2));
    EXPECT_EQ(Bytes(v), Bytes(Fresh({kCyr, P('e')})));
    EXPECT_EQ(v.CharCount(), 2);
}

TEST(YStrIter, FindsCharactersAndStrings)
{
    YStr s = Fresh({P('a'), P('b'), P('c'), kCyr, P('a'), P('B'), P('c')});
    YStrIter it(s);
    // After the character come the number of the match to take, the direction, and whether to look
    // for characters other than it. The current character counts: from the first a, the second
    // match is 5. A search that fails leaves the iterator where it was.
    EXPECT_EQ(it.FindChar(P('b'), 1, 1, false), 2);
    EXPECT_EQ(it.FindChar(P('a'), 2, 1, false), 0);  // only one more a from here
    EXPECT_EQ(it.Index(), 2);
    it.ToFirst();
    EXPECT_EQ(it.FindChar(P('a'), 2, 1, false), 5);
    EXPECT_EQ(it.FindChar(P('a'), 1, 1, true), 6);  // the first that is not an a
    EXPECT_EQ(it.FindChar(kCyr, 1, -1, false), 4);
    it.ToLast();
    EXPECT_EQ(it.FindCharCase(P('b'), -1, false), 2);
    it.ToLast();
    EXPECT_EQ(it.FindCharCase(P('b'), -1, true), 6);

    const YStr ca("ca");
    const YStr bc("BC");
    const YStr cyra = Fresh({kCyr, P('a')});
    it.ToFirst();
    // c and a both occur, but kCyr stands between them, so the pair is not found and the iterator
    // stays at 1.
    EXPECT_EQ(it.FindStr(ca, false, 1), 0);
    EXPECT_EQ(it.Index(), 1);
    EXPECT_EQ(it.FindStr(cyra, false, 1), 4);
    it.ToFirst();
    EXPECT_EQ(it.FindStr(bc, true, 1), 2);
    EXPECT_EQ(it.FindStr(bc, false, 1), 0);
    it.ToLast();
    EXPECT_EQ(it.FindStr(bc, true, -1), 6);
    EXPECT_EQ(YwStrFindStr(s, bc, -1, true), 6);
    EXPECT_EQ(YwStrFindStr(s, bc, 1, true), 2);
    EXPECT_EQ(YwStrFindStr(s, YStr(), 1, false), 0);
}

TEST(YStrIter, CharAtTagBeforeAndCopies)
{
    YStr s = Fresh({P('a'), kCyr, kCyr2, P('b')});
    YStrIter it(s);
    it.Seek(2);
    EXPECT_EQ(it.CharAt(1), kCyr2);
    EXPECT_EQ(it.CharAt(-1), P('a'));
    // Distances are taken from the current character without moving the iterator. From 2, a
    // distance of 3 leads to 5 and -2 leads to 0, both outside the four characters, so an empty
    // character comes back.
    EXPECT_EQ(it.CharAt(3), YChar());
    EXPECT_EQ(it.CharAt(-2), YChar());
    EXPECT_EQ(it.Index(), 2);
    EXPECT_EQ(it.TagBefore(), 32);  // a switch ends right before it
    it.Next();
    EXPECT_EQ(it.TagBefore(), 39);

    YStrIter copy;
    copy.Assign(it, true);
    EXPECT_EQ(copy.GetChar(), kCyr2);
    EXPECT_EQ(copy.Index(), 3);
    // Step returns how many characters it reached, not how far it was asked to go: from 3 it gets
    // to 4, which counts, and then past the end, which does not. Going back by 2 from there
    // reaches 4 and then 3.
    EXPECT_EQ(it.Step(5), 1);
    EXPECT_TRUE(it.IsPastLast());
    EXPECT_EQ(it.Step(-2), 2);
    EXPECT_EQ(it.GetChar(), kCyr2);
    // The post forms return the character they leave: kCyr2 at 3, then b at 4. PreDecrement moves
    // first, from 3 to 2, and returns what it finds there.
    EXPECT_EQ(it.PostIncrement(), kCyr2);
    EXPECT_EQ(it.PostDecrement(), P('b'));
    EXPECT_EQ(it.PreDecrement(), kCyr);

    YStrCharRef ref{&s, 3};
    EXPECT_EQ(YwCharAt(ref), kCyr2);
    ref.index = -1;
    EXPECT_EQ(YwCharAt(ref), P('b'));
    ref.index = 9;
    EXPECT_EQ(YwCharAt(ref), YChar());
    ref.str = nullptr;
    EXPECT_EQ(YwCharAt(ref), YChar());
}

TEST(YTokenIter, WalksFieldsBetweenSeparators)
{
    YStr s = Fresh({P('a'), P(','), P(','), kCyr, P('c'), P(',')});
    YTokenIter tok(s, P(','));
    // Three separators make four fields, so the pair of commas and the one at the end each give an
    // empty field.
    EXPECT_EQ(tok.Count(), 4);
    std::vector<std::string> fields;
    while (tok.Next())
        fields.push_back(Bytes(Copy(tok.Current())));
    EXPECT_TRUE(tok.IsDone());
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", Bytes(Fresh({kCyr, P('c')})), ""}));

    EXPECT_EQ(Bytes(Copy(tok.GetField(3))), Bytes(Fresh({kCyr, P('c')})));
    EXPECT_EQ(tok.GetField(5).charCount, 0);
    EXPECT_EQ(tok.GetField(0).charCount, 0);
    // Fields count from 1. A seek beyond the last field stops at the last one, whereas GetField
    // gives an empty range for 0 and 5.
    EXPECT_EQ(tok.Seek(9), 4);
    EXPECT_EQ(tok.Seek(1), 1);
    EXPECT_TRUE(tok.IsActive());
    EXPECT_EQ(Bytes(Copy(tok.Current())), "a");

    // First / Next / IsDone, the other way of walking.
    int n = 0;
    for (tok.First(); !tok.IsDone(); tok.Next())
        ++n;
    EXPECT_EQ(n, 4);

    YStr plain("abc");
    EXPECT_EQ(YTokenIter(plain, P(',')).Count(), 1);
    YStr empty;
    YTokenIter onEmpty(empty, P(','));
    // An empty text still has one field, which is empty; the detached iterator below has none.
    EXPECT_EQ(onEmpty.Count(), 1);
    EXPECT_TRUE(onEmpty.Next());
    EXPECT_EQ(onEmpty.Current().charCount, 0);
    EXPECT_FALSE(onEmpty.Next());
    YTokenIter detached;
    EXPECT_EQ(detached.Count(), 0);
    EXPECT_TRUE(detached.IsDone());
    EXPECT_FALSE(detached.Next());
}

// Texts cut anywhere, read at the very end of a readable page: a read past the last byte
// faults the test program.
TEST(YStrIter, WalksStayInsideCutTexts)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const std::string esc(1, ytest::kEsc);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<YChar> chars;  // what the forward reading finds
    };
    // What cannot be read whole is not read: a switch takes three bytes, so ESC with one or none
    // behind it ends the text, and so does a character with fewer bytes than its tag's width. In
    // the style row the codes are left out because they are not characters.
    const Case cases[] = {
        {"esc last", "ab" + esc, {P('a'), P('b')}},
        {"esc second to last", "ab" + esc + "!", {P('a'), P('b')}},
        {"esc esc", "a" + esc + esc, {P('a')}},
        {"wide char with two bytes", "a" + Sw(35, 32) + "AB", {P('a')}},
        {"wide char with one byte", "a" + Sw(39, 32) + "A", {P('a')}},
        {"style run without switch", "a" + Sw(255, 32) + "b+", {P('a')}},
        {"switch only", Sw(39, 32), {}},
        {"closing switch cut", Sw(39, 32) + "\xC4\x36" + esc + " ", {kCyr}},
        {"whole text", Bytes(Fresh({P('a'), kCyr, kExt})), {P('a'), kCyr, kExt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YStr s;
        guard.Wrap(s, c.bytes, 1000);  // a character count the bytes do not hold
        EXPECT_EQ(Chars(s), c.chars);

        std::vector<YChar> back;
        YStrIter it(s);
        for (it.ToLast(); it.OnChar(); it.Prev())
            back.insert(back.begin(), it.GetChar());
        EXPECT_EQ(back, c.chars);

        // Targets such as 500 lie within the claimed count but beyond what the bytes hold, so a
        // seek has to stop by the bytes and not by the count.
        for (int32_t n : {1, 2, 3, 500, 1000, 1001, -1, -2, -1000})
            it.Seek(n);
        for (it.ToFirst(); it.OnChar(); it.Next(false)) {
            it.TagBefore();
            it.CharAt(2);
            it.Resync();
        }
        it.ToFirst();
        for (int i = 0; i < 8; ++i)
            it.Advance();
        it.ToFirst();
        EXPECT_EQ(it.FindChar(P('z'), 1, 1, false), 0);
        it.ToLast();
        EXPECT_EQ(it.FindChar(P('z'), 1, -1, false), 0);
        EXPECT_EQ(YwStrFindStr(s, YStr("zz"), 1, false), 0);
        EXPECT_EQ(YwStrFindStr(s, YStr("zz"), -1, false), 0);
        EXPECT_EQ(YwStrCompare(s, s, true), 0);
        EXPECT_EQ(YTokenIter(static_cast<const YStr&>(s), P(',')).Count(), 1);
        EXPECT_LE(s.CountCharBytes(), s.Length());
        it.ToFirst();
        EXPECT_LE(it.SubStrToEnd(1).byteCount, s.Length());
        YStr copy = Copy(YwStrRight(s, 2));
        // A copy of the last characters may need a switch in front and one behind, three bytes
        // each, on top of what the text holds.
        EXPECT_LE(copy.Length(), s.Length() + 6);

        // Deleting from a cut text stays inside it too.
        YStrIter del(s);
        // Comes last because it changes s, and the reads above need the cut bytes as they were.
        // Tidying up the switches may not make the text longer than it was.
        del.DeleteToEnd();
        EXPECT_LE(s.Length(), static_cast<int32_t>(c.bytes.size()));
    }
}
