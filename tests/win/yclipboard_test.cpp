#include "win/yclipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/ydib.h"
#include "win/ywin_testing.h"

namespace {

// A top-level window to own the clipboard, and a clean clipboard before and after each
// test (the clipboard is shared by every test process: CTest runs these one at a time).
class ClipboardTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        YwRegisterPrivateClipboardFormat();
        ASSERT_TRUE(CreateTopLevel(window_, 0, 0, 50, 50));
        Empty();
    }
    void TearDown() override
    {
        Empty();
        window_.DestroyHandle();
        YWinTest::TearDown();
    }
    void Empty()
    {
        if (YwOpenClipboard(window_.GetHandle())) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // The bytes of a clipboard block, as far as the system says the block goes.
    std::string Block(UINT format)
    {
        std::string bytes;
        if (!YwOpenClipboard(window_.GetHandle()))
            return "(not opened)";
        if (HGLOBAL h = GetClipboardData(format)) {
            if (const void* p = GlobalLock(h)) {
                bytes.assign(static_cast<const char*>(p), GlobalSize(h));
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
        return bytes;
    }
    // Puts blocks as another program would: exactly these bytes, in these formats.
    void PutForeign(const std::vector<std::pair<UINT, std::string>>& blocks)
    {
        ASSERT_TRUE(YwOpenClipboard(window_.GetHandle()));
        EmptyClipboard();
        for (const auto& [format, bytes] : blocks) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            ASSERT_NE(nullptr, h);
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
            GlobalUnlock(h);
            ASSERT_NE(nullptr, SetClipboardData(format, h));
        }
        CloseClipboard();
    }

    YTestWin window_{nullptr, "", kYwKindTopLevel};
};

YStr Wide(const wchar_t* text)
{
    YStr s;
    YwStrFromUtf16(s, text, kYwTagBasic);
    return s;
}

std::string Bytes(const YStr& s)
{
    return s.Buffer() ? std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length())) : "";
}

std::string Le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string PrivateBlock(const std::string& text, uint32_t chars)
{
    return Le32(static_cast<uint32_t>(text.size())) + Le32(chars) + text;
}

}  // namespace

TEST_F(ClipboardTest, PutsTheThreeFormsOfASampleText)
{
    ASSERT_TRUE(YwPutClipboardText(&window_, YStr("abc")));
    const std::string priv = Block(YwPrivateClipboardFormat());
    EXPECT_EQ(std::string("\x03\0\0\0\x03\0\0\0abc", 11), priv.substr(0, 11));
    const std::string unicode = Block(CF_UNICODETEXT);
    ASSERT_GE(unicode.size(), 8u);
    EXPECT_EQ(std::string("a\0b\0c\0\0\0", 8), unicode.substr(0, 8));
    const std::string ansi = Block(CF_TEXT);
    ASSERT_GE(ansi.size(), 4u);
    EXPECT_EQ(std::string("abc\0", 4), ansi.substr(0, 4));
    EXPECT_TRUE(YwClipboardHasText());

    // Nothing is put for an empty text or without a window.
    Empty();
    EXPECT_FALSE(YwPutClipboardText(&window_, YStr("")));
    EXPECT_FALSE(YwPutClipboardText(nullptr, YStr("abc")));
    EXPECT_FALSE(YwClipboardHasText());
}

TEST_F(ClipboardTest, EachFormRoundTripsWholeAndTerminated)
{
    std::wstring blankLines;
    for (int i = 0; i < 100; ++i)
        blankLines += L"\r\n";
    struct Case {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"plain", L"abc"},
        {"100 blank lines", blankLines},
        {"lines and tabs", L"one\r\ntwo\tthree\r\n\r\nfour"},
        {"Japanese", L"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 and Latin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YStr text = Wide(c.text.c_str());
        ASSERT_TRUE(YwPutClipboardText(&window_, text));

        // This library's own reader gets the string back byte for byte.
        YStr back;
        EXPECT_EQ(kYwClipPrivate, YwGetClipboardTextAs(&window_, back, kYwBytesOther, kYwTagBasic, 7, 0));
        EXPECT_EQ(Bytes(text), Bytes(back));
        EXPECT_EQ(text.CharCount(), back.CharCount());

        // Other programs see the whole text, terminated.
        const std::string unicode = Block(CF_UNICODETEXT);
        const size_t units = c.text.size();
        ASSERT_GE(unicode.size(), 2 * units + 2);
        EXPECT_EQ(0, std::memcmp(unicode.data(), c.text.data(), 2 * units));
        EXPECT_EQ(std::string(2, '\0'), unicode.substr(2 * units, 2));
        EXPECT_EQ(kYwClipUnicode, YwGetClipboardTextAs(&window_, back, kYwBytesOther, kYwTagBasic, 2, 0));
        EXPECT_EQ(YwStrToWString(text), YwStrToWString(back));

        const std::string ansi = Block(CF_TEXT);
        const int expected = YwStrBytesLength(text);
        ASSERT_GE(ansi.size(), static_cast<size_t>(expected) + 1);
        EXPECT_EQ('\0', ansi[static_cast<size_t>(expected)]);
        EXPECT_EQ(std::strlen(ansi.c_str()), static_cast<size_t>(expected));
    }

    // The plain ANSI form of a Latin text reads back as the same text.
    ASSERT_TRUE(YwPutClipboardText(&window_, Wide(blankLines.c_str())));
    YStr back;
    EXPECT_EQ(kYwClipAnsi, YwGetClipboardTextAs(&window_, back, kYwBytesSingle, kYwTagBasic, 4, 0));
    EXPECT_EQ(blankLines, YwStrToWString(back));
}

TEST_F(ClipboardTest, ReadsTheFormsInOrderOfPreference)
{
    PutForeign({{CF_TEXT, std::string("ansi\0", 5)}});
    YStr text;
    EXPECT_EQ(kYwClipAnsi, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    EXPECT_EQ("ansi", Bytes(text));
    EXPECT_TRUE(YwClipboardHasText());
    EXPECT_TRUE(YwGetClipboardText(&window_, text));
    EXPECT_EQ("ansi", Bytes(text));

    PutForeign({{CF_UNICODETEXT, std::string("w\0i\0d\0e\0\0\0", 10)}, {CF_TEXT, std::string("ansi\0", 5)}});
    EXPECT_EQ(kYwClipUnicode, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    EXPECT_EQ("wide", Bytes(text));
    EXPECT_EQ(kYwClipAnsi, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 4, 0));
    EXPECT_EQ("ansi", Bytes(text));

    // Another format, read as code-page text when the mask takes none of the three.
    const UINT other = RegisterClipboardFormatA("Tavlin test text");
    PutForeign({{other, std::string("raw", 3)}});
    EXPECT_EQ(kYwClipOther, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, other));
    EXPECT_EQ("raw", Bytes(text));
    EXPECT_EQ(0, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    EXPECT_EQ(0, text.Length());
    EXPECT_FALSE(YwClipboardHasText());
}

TEST_F(ClipboardTest, BlocksOfOtherProgramsAreReadWithinTheirSize)
{
    // No terminator: the reader stops at the block's end (or at a NUL the system put in
    // it; the system may also round a block up).
    PutForeign({{CF_UNICODETEXT, std::string("a\0b\0c\0d\0", 8)}});
    YStr text;
    ASSERT_EQ(kYwClipUnicode, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    const std::string unicode = Block(CF_UNICODETEXT);
    std::wstring held(reinterpret_cast<const wchar_t*>(unicode.data()), unicode.size() / 2);
    held = held.substr(0, held.find(L'\0'));
    EXPECT_EQ(held, YwStrToWString(text));
    EXPECT_EQ(L"abc", held.substr(0, 3));

    PutForeign({{CF_TEXT, std::string("wxyz", 4)}});
    ASSERT_EQ(kYwClipAnsi, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    const std::string ansi = Block(CF_TEXT);
    EXPECT_EQ(ansi.substr(0, ansi.find('\0')), Bytes(text));
    EXPECT_EQ("wxy", Bytes(text).substr(0, 3));

    // A terminator inside the block ends the text there.
    PutForeign({{CF_TEXT, std::string("ab\0cd", 5)}});
    ASSERT_EQ(kYwClipAnsi, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    EXPECT_EQ("ab", Bytes(text));
}

TEST_F(ClipboardTest, ForgedPrivateBlocksAreRefused)
{
    const UINT priv = YwPrivateClipboardFormat();
    ASSERT_NE(0u, priv);
    const std::string esc = "\x1b";
    struct Case {
        const char* name;
        std::string block;
    } cases[] = {
        {"shorter than its header", std::string("\x03\0\0", 3)},
        {"length beyond the block", Le32(1000) + Le32(3) + "abc"},
        {"length near 4 GB", Le32(0xFFFFFFF8u) + Le32(3) + "abc"},
        {"count that is not the text's", PrivateBlock("abc", 7)},
        {"NUL inside the text", PrivateBlock(std::string("a\0c", 3), 3)},
        {"switch cut off", PrivateBlock("ab" + esc + "\xfc", 2)},
        {"switch from the wrong tag", PrivateBlock("a" + esc + "\xfc\x35" + "*" + esc + " \xfc", 2)},
        {"text not back in tag 32", PrivateBlock("a" + esc + "\xfc" + " " + "*", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutForeign({{priv, c.block}, {CF_UNICODETEXT, std::string("o\0k\0\0\0", 6)}});
        YStr text("old");
        EXPECT_FALSE(YwGetPrivateClipboard(&window_, text, priv));
        EXPECT_EQ(0, text.Length());
        EXPECT_EQ(0, text.CharCount());
        // The plain form the same program put is read instead.
        EXPECT_EQ(kYwClipUnicode, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
        EXPECT_EQ("ok", Bytes(text));
    }

    // A well-formed block with a charset run is taken as it is.
    const std::string good = "a" + esc + "\xfc " + "*" + esc + " \xfc";
    PutForeign({{priv, PrivateBlock(good, 2)}});
    YStr text;
    ASSERT_TRUE(YwGetPrivateClipboard(&window_, text, priv));
    EXPECT_EQ(good, Bytes(text));
    EXPECT_EQ(2, text.CharCount());
    EXPECT_EQ(std::wstring(L"a\n"), YwStrToWString(text));
}

TEST_F(ClipboardTest, GuardFreesABlockNeverHandedOverAndClosesOnEveryPath)
{
    HGLOBAL dropped = nullptr;
    {
        YClipboard clipboard;
        ASSERT_TRUE(clipboard.Open(&window_));
        void* p = clipboard.AllocData(64, CF_TEXT);
        ASSERT_NE(nullptr, p);
        // Zero-filled.
        EXPECT_EQ(std::string(64, '\0'), std::string(static_cast<const char*>(p), 64));
        EXPECT_EQ(YClipboard::kWriting, clipboard.GetState());
        dropped = clipboard.GetHandle();
        // A second block drops the first (whose handle the system may give out again).
        ASSERT_NE(nullptr, clipboard.AllocData(16, CF_TEXT));
        EXPECT_TRUE(clipboard.GetHandle() == dropped || GlobalSize(dropped) == 0);
        dropped = clipboard.GetHandle();
    }
    EXPECT_EQ(0u, GlobalSize(dropped));
    // The guard closed the clipboard: another window can open it (once the system's clipboard
    // manager, which reads it after each change, has let it go).
    YTestWin other(nullptr, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(other, 0, 0, 20, 20));
    ASSERT_TRUE(YwOpenClipboard(other.GetHandle()));

    // While another window holds it, nothing is put and nothing read (after the tries, which
    // wait for nothing here).
    const YwClipboardWaitFn wait = YwSetClipboardWait([](uint32_t) {});
    YClipboard clipboard;
    EXPECT_FALSE(clipboard.Open(&window_));
    EXPECT_EQ(nullptr, clipboard.AllocData(4, CF_TEXT));
    EXPECT_FALSE(YwPutClipboardText(&window_, YStr("abc")));
    YStr text("old");
    EXPECT_EQ(0, YwGetClipboardTextAs(&window_, text, kYwBytesOther, kYwTagBasic, 7, 0));
    EXPECT_EQ(0, text.Length());
    CloseClipboard();
    other.DestroyHandle();
    YwSetClipboardWait(wait);

    EXPECT_FALSE(clipboard.Open(nullptr));
}

// A clipboard another window holds for a moment (a viewer, the system's own manager reading
// what was just put there) opens once that window lets it go.
TEST_F(ClipboardTest, AClipboardHeldForAMomentOpensOnceItIsLetGo)
{
    struct Holder {
        HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE letGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE free = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ~Holder()
        {
            CloseHandle(held);
            CloseHandle(letGo);
            CloseHandle(free);
        }
    };
    static Holder* holder;
    static int waits;
    Holder h;
    holder = &h;
    waits = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            const bool opened = YwOpenClipboard(nullptr);
            SetEvent(holder->held);
            WaitForSingleObject(holder->letGo, 10000);
            if (opened)
                CloseClipboard();
            SetEvent(holder->free);
            return opened ? 0 : 1;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h.held, 10000));
    // The first wait lets the other thread close the clipboard.
    const YwClipboardWaitFn wait = YwSetClipboardWait([](uint32_t) {
        if (waits++ == 0) {
            SetEvent(holder->letGo);
            WaitForSingleObject(holder->free, 10000);
        }
    });
    YClipboard clipboard;
    EXPECT_TRUE(clipboard.Open(&window_));
    clipboard.Close();
    YwSetClipboardWait(wait);
    SetEvent(h.letGo);
    WaitForSingleObject(thread, 10000);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(0u, code) << "the other thread never held the clipboard";
    EXPECT_EQ(1, waits);
}

TEST_F(ClipboardTest, PackedBitmapsRoundTrip)
{
    YDIB dib;
    ASSERT_TRUE(dib.Create(5, 3, 8));
    RGBQUAD* table = dib.Palette();
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            dib.SetPixelValue(x, y, static_cast<uint32_t>(10 * y + x));
    ASSERT_TRUE(YwPutClipboardDIB(&window_, dib));

    YDIB back;
    ASSERT_TRUE(YwGetClipboardDIB(&window_, back));
    ASSERT_EQ(5, back.Width());
    ASSERT_EQ(3, back.Height());
    ASSERT_EQ(8, back.BitCount());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(static_cast<uint32_t>(10 * y + x), back.GetPixelValue(x, y));
    EXPECT_EQ(0, std::memcmp(dib.Palette(), back.Palette(), 256 * 4));

    // A block too short for its rows is refused.
    const std::string packed = Block(CF_DIB);
    PutForeign({{CF_DIB, packed.substr(0, 40 + 1024 + 7)}});
    EXPECT_FALSE(YwGetClipboardDIB(&window_, back));
    EXPECT_TRUE(back.IsEmpty());
    Empty();
    EXPECT_FALSE(YwGetClipboardDIB(&window_, back));
}
