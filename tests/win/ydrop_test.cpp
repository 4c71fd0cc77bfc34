/*
 * Plays the part of a drag source: the tests fetch the drop target OLE keeps for a window and call
 * DragEnter, DragOver, Drop and DragLeave on it directly, with no mouse involved. FakeData
 * supplies the dragged blocks, and DropWin records the events that reach it and answers them from
 * its fields, so a test can compare both the events and the effect handed back. The choice of
 * effect and the reading of blocks are also tested alone, without a window. A window can only be
 * registered on a thread where OLE is running, so the fixture starts it first.
 */
#include "win/ydrop.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "win/yclipboard.h"
#include "win/yole.h"
#include "win/ydrop_testing.h"
#include "win/ywin_testing.h"

namespace {

// A window that records its drop events and reads the dragged files at enter and drop.
class DropWin : public YTestWin {
public:
    using YTestWin::YTestWin;
    // As a member it is destroyed before the YTestWin base, so when a DropWin is deleted the
    // holder goes while the window part still exists.
    YDropC holder;
    // The answer to enter, but only for a drag that offers a file list; without CF_HDROP the
    // window refuses whatever stands here.
    int32_t accept = 1;
    int32_t acceptOver = 1;
    int32_t take = 1;  // the answer to the drop
    std::wstring files;

    // Records first and answers afterwards, so refused events show up in the recorder too. As the
    // expected sequences show, the codes are 1 for enter, 2 for over, 3 for leave and 4 for drop.
    int32_t OnDragDrop(uint32_t message, int32_t code, const YDropEvent& e) override
    {
        Record("drop(" + std::to_string(message) + "," + std::to_string(code) + "," + std::to_string(e.keyState) + "," +
               std::to_string(e.x) + "," + std::to_string(e.y) + ")");
        if (code == kYwDropEnter)
            return accept && holder.HasDropFormat(CF_HDROP);
        // The names must be read here, while the event runs, because the holder gives out no data
        // between events. They arrive as one text with a line feed between names. If reading
        // fails, files keeps its earlier value.
        if (code == kYwDropDrop) {
            YStr names;
            if (holder.GetDropData(CF_HDROP, names, kYwTagBasic))
                files = YwStrToWString(names);
            return take;
        }
        if (code == kYwDropOver)
            return acceptOver;
        return 1;
    }
};

class DropTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        // RegisterDragDrop fails on a thread without OLE, so this has to come before any Register.
        // Calling it for each test does no harm: a second start just answers true.
        YwStartOle();
    }
    // The target OLE keeps for the window, as a drag source would find it.
    static IDropTarget* TargetOf(HWND hwnd)
    {
        // OLE stores the registered target as a window property of this name. No reference is
        // added here, so the pointer holds only while the window stays registered, unless the
        // caller calls AddRef. It is null when nothing is registered.
        return static_cast<IDropTarget*>(GetPropW(hwnd, L"OleDropTargetInterface"));
    }
    // The window made at that place and registered as a drop target; its target, or null.
    static IDropTarget* Registered(DropWin& win, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // The order matters: Register needs an existing window handle, and the || skips it when
        // creation has failed.
        if (!CreateTopLevel(win, x, y, width, height) || !win.holder.Register(&win))
            return nullptr;
        return TargetOf(win.GetHandle());
    }
};

}  // namespace

// Screen points go in and window points come out: r.left + 10, r.top + 20 is recorded as 10,20.
TEST_F(DropTest, SequenceOfADragThatIsAccepted)
{
    YTestRecorder rec;
    DropWin win(&rec, "win", kYwKindTopLevel);
    IDropTarget* target = Registered(win, 100, 50, 200, 100);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(win.holder.GetTarget(), target);

    FakeData data;
    // The length is spelled out because a plain wide literal would end at its first NUL. 8
    // characters, a NUL, 10 characters, the two written NULs and the literal's own one make 22.
    data.blocks[CF_HDROP] = FileList(WideBytes(std::wstring(L"C:\\a.doz\0D:\\b c.doz\0\0", 22)), true);
    const YRect r = win.GetWindowRect();
    // An accepted drag brings the window forward (seen by its activation, which another
    // test process cannot take back).
    win.Show(SW_SHOWNOACTIVATE);
    // Recording is on only around DragEnter. The window was shown without activation, so a
    // WM_ACTIVATE found now comes from the drag and not from the showing.
    win.recordMessages = true;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    ASSERT_EQ(S_OK, target->DragEnter(&data, MK_LBUTTON, POINTL{r.left + 10, r.top + 20}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    EXPECT_TRUE(rec.Contains("win.msg " + std::to_string(WM_ACTIVATE)));
    win.recordMessages = false;
    // Holding still sends nothing; moving or a key change does.
    effect = 7;
    target->DragOver(MK_LBUTTON, POINTL{r.left + 10, r.top + 20}, &effect);
    target->DragOver(MK_LBUTTON, POINTL{r.left + 11, r.top + 20}, &effect);
    // The parameter carries the allowed effects in and the chosen one out, so it must be filled
    // again before a call whose result counts. 7 is copy, move and link together (1 + 2 + 4).
    effect = 7;
    // The point is the same as in the call before, so only the added Shift key can cause this
    // event.
    target->DragOver(MK_LBUTTON | MK_SHIFT, POINTL{r.left + 11, r.top + 20}, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
    effect = 7;
    ASSERT_EQ(S_OK, target->Drop(&data, MK_LBUTTON, POINTL{r.left + 12, r.top + 22}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // Each entry reads message, code, keys, x, y. Four calls after the enter leave three entries,
    // since the first DragOver repeated the point and keys of the enter. The 5 is MK_LBUTTON (1)
    // plus MK_SHIFT (4).
    EXPECT_SEQUENCE(rec.Matching("win.drop"), {"win.drop(21801,1,1,10,20)", "win.drop(21801,2,1,11,20)",
                                               "win.drop(21801,2,5,11,20)", "win.drop(21801,4,1,12,22)"});
    EXPECT_EQ(L"C:\\a.doz\nD:\\b c.doz", win.files);

    // Leaving after an accepted enter is reported; the data are gone outside enter and drop.
    rec.Clear();
    effect = 7;
    target->DragEnter(&data, 0, POINTL{r.left, r.top}, &effect);
    YStr names;
    // The drag is still under way here, yet the holder refuses: its data object is at hand only
    // while an enter or drop event is being handled.
    EXPECT_FALSE(win.holder.GetDropData(CF_HDROP, names, kYwTagBasic));
    EXPECT_FALSE(win.holder.HasDropFormat(CF_HDROP));
    target->DragLeave();
    EXPECT_SEQUENCE(rec.Matching("win.drop"), {"win.drop(21801,1,0,0,0)", "win.drop(21801,3,0,0,0)"});
    // Revoking takes the target away while the window lives on, which the missing property
    // confirms.
    win.holder.Revoke();
    EXPECT_EQ(nullptr, TargetOf(win.GetHandle()));
}

// A window that takes a drag comes to the front, unless it is disabled: then a box or a dialog
// of its own stands over it, and in front of that it would hide what takes the keys.
TEST_F(DropTest, ADisabledWindowIsNotBroughtInFrontOfItsBox)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        YTestRecorder rec;
        DropWin win(&rec, "win", kYwKindTopLevel);
        IDropTarget* target = Registered(win, 100, 50, 200, 100);
        ASSERT_NE(nullptr, target);
        win.Show(SW_SHOWNOACTIVATE);
        // Disabled only after it is shown, so both passes start from the same visible, inactive
        // window and differ in this one state.
        EnableWindow(win.GetHandle(), enabled);
        FakeData data;
        data.blocks[CF_HDROP] = FileList(WideBytes(std::wstring(L"C:\\a.doz\0\0", 10)), true);
        const YRect r = win.GetWindowRect();
        win.recordMessages = true;
        DWORD effect = DROPEFFECT_COPY;
        target->DragEnter(&data, MK_LBUTTON, POINTL{r.left + 10, r.top + 20}, &effect);
        // A disabled window still accepts the drag; only the bringing forward is left out.
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
        EXPECT_EQ(enabled, rec.Contains("win.msg " + std::to_string(WM_ACTIVATE)));
        win.recordMessages = false;
        target->DragLeave();
        win.holder.Revoke();
        win.DestroyHandle();
    }
}

TEST_F(DropTest, ARefusedDragGetsNothingMore)
{
    YTestRecorder rec;
    DropWin win(&rec, "win", kYwKindTopLevel);
    IDropTarget* target = Registered(win, 0, 0, 100, 100);
    ASSERT_NE(nullptr, target);
    FakeData text;  // no file list: the window refuses
    text.blocks[CF_TEXT] = std::string("hello", 5);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&text, 0, POINTL{5, 5}, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    // Set back to copy each time, so that a result of none proves the call wrote it.
    effect = DROPEFFECT_COPY;
    target->DragOver(0, POINTL{6, 6}, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    effect = DROPEFFECT_COPY;
    target->Drop(&text, 0, POINTL{6, 6}, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    target->DragLeave();
    // The one event is the enter. After the refusal, the over, the drop and the leave were all
    // kept from the window.
    EXPECT_EQ(1u, rec.Matching("win.drop").size());

    // The base window refuses every drag.
    YTestWin plain(nullptr, "", kYwKindTopLevel);
    // A plain YTestWin does not override OnDragDrop, so the refusal checked here is the default
    // answer.
    ASSERT_TRUE(CreateTopLevel(plain, 0, 0, 50, 50));
    YDropC holder;
    ASSERT_TRUE(holder.Register(&plain));
    effect = DROPEFFECT_COPY;
    TargetOf(plain.GetHandle())->DragEnter(&text, 0, POINTL{5, 5}, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
}

// The source learns what the window did: where the window would not take the drop now the
// cursor shows no copy, and a drop the window did not take is "none", whatever the keys.
TEST_F(DropTest, TheSourceIsToldNoneForWhatTheWindowDoesNotTake)
{
    YTestRecorder rec;
    DropWin win(&rec, "win", kYwKindTopLevel);
    IDropTarget* target = Registered(win, 0, 0, 100, 100);
    ASSERT_NE(nullptr, target);
    FakeData data;
    data.blocks[CF_HDROP] = FileList(WideBytes(std::wstring(L"C:\\a.doz\0\0", 10)), true);
    // The two answers are independent. In the second row the window declines while hovering, yet
    // the drop still asks it again and yields a move.
    const struct {
        int32_t over;
        int32_t take;
        DWORD overEffect;
        DWORD dropEffect;  // Shift held: a move where the window takes it
    } cases[] = {
        {1, 1, DROPEFFECT_COPY, DROPEFFECT_MOVE},
        {0, 1, DROPEFFECT_NONE, DROPEFFECT_MOVE},
        {1, 0, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {0, 0, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    // One window and target serve all four rows. Each Drop ends its drag, so the next DragEnter
    // starts afresh without a DragLeave between.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.over) + "," + std::to_string(c.take));
        win.acceptOver = c.over;
        win.take = c.take;
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragEnter(&data, MK_LBUTTON, POINTL{5, 5}, &effect);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, POINTL{6, 6}, &effect);
        EXPECT_EQ(c.overEffect, effect);
        // Holding still keeps the answer the window gave last.
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, POINTL{6, 6}, &effect);
        EXPECT_EQ(c.overEffect, effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        // Shift is pressed only at the drop, so the result has to follow the keys of this call and
        // not those of the last DragOver.
        target->Drop(&data, MK_LBUTTON | MK_SHIFT, POINTL{7, 7}, &effect);
        EXPECT_EQ(c.dropEffect, effect);
    }
}

// Control with Shift asks for a link, Shift alone for a move, anything else for a copy. If the
// source does not allow the wanted effect, copy is tried, and failing that the result is none: no
// keys with only move allowed gives none, not move.
TEST(DropEffect, FollowsTheKeysWithinWhatTheSourceAllows)
{
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Case {
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    } cases[] = {
        {MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
        {MK_SHIFT, all, DROPEFFECT_MOVE},
        {MK_CONTROL, all, DROPEFFECT_COPY},
        {0, all, DROPEFFECT_COPY},
        {MK_LBUTTON | MK_ALT, all, DROPEFFECT_COPY},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {0, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.effect, YwDropEffect(c.keys, c.allowed)) << c.keys << " " << c.allowed;
}

// Sizes and offsets inside a block come from another program, so each row gives a block and what
// may be taken from it. A name without its NUL is dropped while complete ones before it are kept.
// A list must start behind the 20-byte header and inside the block. A raw block starts with a
// 4-byte length: 0xFFFFFFFF plus those 4 would wrap to 3 in 32 bits and seem to fit, so that row
// must fail.
TEST(DropData, BlocksAreReadWithinTheirSize)
{
    // Shared by two rows. The second puts one byte in front and starts the list at 21, so the wide
    // characters lie at odd addresses.
    const std::string wideList = WideBytes(std::wstring(L"C:\\x\0C:\\y\0\0", 12));
    struct Case {
        const char* name;
        UINT format;
        bool raw;
        std::string block;
        bool read;
        std::wstring text;
    } cases[] = {
        {"ANSI file list", CF_HDROP, false, FileList(std::string("C:\\p\0C:\\q\0\0", 11), false), true, L"C:\\p\nC:\\q"},
        {"wide file list", CF_HDROP, false, FileList(wideList, true), true, L"C:\\x\nC:\\y"},
        {"list at an odd offset", CF_HDROP, false, FileList(" " + wideList, true, 21), true, L"C:\\x\nC:\\y"},
        {"list without its end", CF_HDROP, false, FileList(std::string("C:\\p\0C:\\q", 9), false), true, L"C:\\p"},
        {"name cut by the block", CF_HDROP, false, FileList(WideBytes(L"C:\\long") + "C", true), true, L""},
        {"list beyond the block", CF_HDROP, false, FileList("", false, 4000), false, L""},
        {"list inside the header", CF_HDROP, false, FileList("C:\\p\0\0", false, 8), false, L""},
        {"header cut short", CF_HDROP, false, std::string("\x14\0\0\0", 4), false, L""},
        {"text without terminator", CF_TEXT, false, "abc", true, L"abc"},
        {"text with terminator", CF_TEXT, false, std::string("ab\0z", 4), true, L"ab"},
        {"Unicode text, odd size", CF_UNICODETEXT, false, std::string("h\0i\0!", 5), true, L"hi"},
        {"raw block", 0xC123, true, U32(3) + std::string("x\0y", 3) + "tail", true, std::wstring(L"x\0y", 3)},
        {"raw length beyond the block", 0xC123, true, U32(9) + "abc", false, L""},
        {"raw length near 4 GB", 0xC123, true, U32(0xFFFFFFFFu) + "abc", false, L""},
        {"raw block without length", 0xC123, true, "ab", false, L""},
        {"format not offered", CF_DIB, false, "", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeData data;
        // The CF_DIB row leaves the object without blocks, which makes it the case of a format
        // that is not offered.
        if (c.format != CF_DIB)
            data.blocks[c.format] = c.block;
        // Starts with text in it, because a failed read must leave the string empty and not merely
        // untouched.
        YStr str("old");
        EXPECT_EQ(c.read, YwReadDropData(&data, c.format, str, kYwTagBasic, c.raw));
        // Raw data may hold NULs, as in the three bytes x, NUL, y, so the bytes are compared over
        // the full length and the count is checked as well.
        if (c.raw && c.read) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(str.Buffer()), static_cast<size_t>(str.Length())),
                      std::string(c.text.begin(), c.text.end()));
            EXPECT_EQ(static_cast<int32_t>(c.text.size()), str.CharCount());
        } else {
            EXPECT_EQ(c.text, YwStrToWString(str));
        }
    }
    YStr str;
    // With no data object at all, both functions answer false.
    EXPECT_FALSE(YwReadDropData(nullptr, CF_TEXT, str, 0, false));
    EXPECT_FALSE(YwQueryDropFormat(nullptr, CF_TEXT));
}

TEST_F(DropTest, AHolderFreedBeforeItsWindowUnlinksItself)
{
    YTestWin win(nullptr, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(win, 0, 0, 50, 50));
    {
        // The inner block ends the holder's life while the window lives on, the reverse of the
        // usual order.
        YDropC holder;
        ASSERT_TRUE(holder.Register(&win));
        // Registering also hooks the holder into the window's messages, which is how it learns of
        // the window's end. Left linked after its death, it would be a pointer to a freed object.
        EXPECT_EQ(&holder, win.GetMessageHooks());
        // Registered once only.
        EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(win.GetHandle(), holder.GetTarget()));
    }
    EXPECT_EQ(nullptr, win.GetMessageHooks());
    EXPECT_EQ(nullptr, TargetOf(win.GetHandle()));
    // The window still handles its messages, and can be registered again.
    win.SendMessage(WM_NULL, 0, 0);
    YDropC again;
    EXPECT_TRUE(again.Register(&win));
    win.DestroyHandle();
    // The window's end revoked the target and unlinked the holder.
    EXPECT_EQ(nullptr, again.GetTarget());
    EXPECT_EQ(nullptr, win.GetMessageHooks());
    // The handle is gone by now, so there is nothing to register; a null window gets the same
    // answer.
    EXPECT_FALSE(again.Register(&win));
    EXPECT_FALSE(again.Register(nullptr));
}

TEST_F(DropTest, ATargetHeldByOleOutlivesItsWindowQuietly)
{
    YTestRecorder rec;
    // Made on the heap so that the test can end the window, and the holder inside it, while it
    // still holds the target.
    auto* win = new DropWin(&rec, "win", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(*win, 0, 0, 50, 50));
    ASSERT_TRUE(win->holder.Register(win));
    IDropTarget* target = TargetOf(win->GetHandle());
    ASSERT_NE(nullptr, target);
    target->AddRef();  // as OLE does during a drag
    delete win;
    FakeData data;
    data.blocks[CF_HDROP] = FileList(std::string("C:\\p\0\0", 6), false);
    DWORD effect = DROPEFFECT_COPY;
    // The call itself succeeds; only the effect tells the source that nothing will be taken.
    EXPECT_EQ(S_OK, target->DragEnter(&data, 0, POINTL{1, 1}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    target->Drop(&data, 0, POINTL{1, 1}, &effect);
    // Zero means the test had the last reference: both OLE and the holder gave theirs up when the
    // window ended.
    EXPECT_EQ(0u, target->Release());
    EXPECT_TRUE(rec.Matching("win.drop").empty());
}

TEST(Ole, StartsOnceAndEndsByItsExitHook)
{
    EXPECT_TRUE(YwStartOle());
    ASSERT_TRUE(YwOleStarted());
    EXPECT_NE(nullptr, YwOleMalloc());
    EXPECT_NE(nullptr, YwDesktopFolder());
    EXPECT_NE(0, YwPrivateClipboardFormat());
    // A second start succeeds without counting up, so the single YwEndOle below is enough to stop
    // OLE.
    EXPECT_TRUE(YwStartOle());
    void* block = YwOleMalloc()->Alloc(32);
    // Must run before YwEndOle, while the allocator that made the block is still there.
    YwOleFree(block);
    EXPECT_EQ(YwEndOle, YwGetExitHook());
    EXPECT_TRUE(YwEndOle());
    EXPECT_FALSE(YwOleStarted());
    EXPECT_EQ(nullptr, YwOleMalloc());
    // OLE ended: this thread can start it anew.
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    // OleInitialize gives S_FALSE on a thread where OLE still runs, so the S_OK above proves that
    // the end was complete. This call balances that one.
    OleUninitialize();
    // Freeing null is allowed even now that the allocator is gone.
    YwOleFree(nullptr);
}
