/*
 * Drives a YLEdit through its public calls and checks which typed or pasted characters each input
 * kind admits, and in what form. Each case builds a fresh field and sets its kind before any text
 * goes in. The typing cases then fill the caption and place the caret or selection, because
 * whether a key is admitted can depend on the text around it.
 */
#include "widgets/yledit.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ystr.h"

namespace {

std::string FieldText(const YLEdit& ed)
{
    // The returned string is built before this local copy is destroyed, so the CStr pointer is not
    // used afterwards.
    YStr copy(ed.GetCaption());
    return copy.CStr();
}

// Types each character of keys; a '<' moves the caret to the start first.
void Type(YLEdit& ed, const std::string& keys)
{
    for (char c : keys) {
        // A '<' is therefore never typed as a character itself.
        if (c == '<')
            ed.DoOperation(19, false);
        else
            ed.InsertChar(YChar(static_cast<uint8_t>(c), kYwTagBasic));
    }
}

TEST(YLEditTest, InputKindsAdmitTheirCharacters)
{
    struct Case {
        uint32_t kind;
        const char* start;
        const char* keys;
        const char* result;
    };
    // In "<1-" the 1 goes in first and leaves the caret between two digits of "112", so the sign
    // is refused there.
    const Case cases[] = {
        {YLEdit::kInputInteger, "12", "<-", "-12"},
        {YLEdit::kInputInteger, "-12", "<-", "-12"},     // a second sign at the start
        {YLEdit::kInputInteger, "12", "<1-", "112"},     // no sign between digits
        {YLEdit::kInputInteger, "", "a 3.e", "3"},       // no letter, blank or point
        {YLEdit::kInputDecimal, "1.5", ".", "1.5"},
        {YLEdit::kInputDecimal, "1e", "-", "1e-"},
        {YLEdit::kInputDecimal, "1e5", "eE", "1e5"},
        {YLEdit::kInputDecimal, "", "2.5e+3", "2.5e+3"},
        {YLEdit::kInputUpper, "", "ab", "AB"},
        {YLEdit::kInputLower, "", "AB", "ab"},
        {YLEdit::kInputAny, "", "a-.", "a-."},
        {77, "", "x", "x"},  // an unknown kind admits everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        YLEdit ed;
        ed.SetEditKind(static_cast<int32_t>(c.kind));
        // The edit kind reads back as kKindField for every input kind, even 77.
        EXPECT_EQ(ed.GetEditKind(), YSEdit::kKindField);
        ed.SetCaption(YStr(c.start));
        ed.DoOperation(20, false);
        Type(ed, c.keys);
        EXPECT_EQ(FieldText(ed), c.result);
    }
}

// The whole text is selected when the field takes the focus: what is typed is judged
// against the field without it.
TEST(YLEditTest, TypingOverTheSelectionJudgesTheTextWithoutIt)
{
    struct Case {
        uint32_t kind;
        const char* start;
        const char* keys;
        const char* result;
    };
    // The first key replaces the whole selection: after the 2 the field holds just "2", so the
    // point of "2.5" is admitted.
    const Case cases[] = {
        {YLEdit::kInputInteger, "12", "-3", "-3"},
        {YLEdit::kInputDecimal, "1.5", "2.5", "2.5"},
        {YLEdit::kInputDecimal, "1e5", "4e2", "4e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        YLEdit ed;
        ed.SetEditKind(static_cast<int32_t>(c.kind));
        ed.SetCaption(YStr(c.start));
        ed.DoOperation(11, false);
        // Without a selection the keys would test plain insertion instead, so the test stops here.
        ASSERT_TRUE(ed.HasSelection());
        Type(ed, c.keys);
        EXPECT_EQ(FieldText(ed), c.result);
    }
}

TEST(YLEditTest, APasteReachesTheFilterAsTheEmptyCharacter)
{
    for (uint32_t kind : {uint32_t{YLEdit::kInputInteger}, uint32_t{YLEdit::kInputDecimal}, uint32_t{YLEdit::kInputAny},
                          uint32_t{YLEdit::kInputUpper}}) {
        SCOPED_TRACE(kind);
        YLEdit ed;
        ed.SetEditKind(static_cast<int32_t>(kind));
        ed.InsertStr(YStr("42"));
        // Numeric kinds refuse even "42", all digits, because the filter is not shown the pasted
        // digits.
        const bool numeric = kind == YLEdit::kInputInteger || kind == YLEdit::kInputDecimal;
        EXPECT_EQ(FieldText(ed), numeric ? "" : "42");
    }
}

}  // namespace
