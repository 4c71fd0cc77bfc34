// Reading and answering the library's message boxes and dialogs in tests:
//
// - YTestText / YTestLabel: a text as UTF-8; a label with its style codes as "{C02}" and
//   its mark characters as "{U+2070}".
// - YScopedMsgBoxRecorder: while it lives, every YwMessageBox is recorded and answered
//   from its script instead of shown. A box nobody expected fails the test and gets the
//   answer Esc would give, so a forgotten box never hangs a run.
// - YDialogDriver: drives real modal library dialogs (YDlgBase and all built on it) from a
//   same-thread timer that ticks inside their nested loop: on each tick it finds the modal
//   dialog that is up, records what it shows, and takes the next step of its script (a row
//   button or a form dialog's control pressed with the mouse, a key through the key path,
//   or the caption's close). After a bounded number of ticks (a count, never a time) a
//   dialog still up is closed and the test fails.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <deque>
#include <cwchar>
#include <string>
#include <vector>

#include "base/ychar.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "widgets/ydialogbox.h"
#include "widgets/ymsgbox.h"
#include "win/ywinapp.h"

inline std::string YTestUtf8(const wchar_t* text, int n)
{
    if (n <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, n, &out[0], size, nullptr, nullptr);
    return out;
}

inline std::string YTestUtf8(const wchar_t* text) { return YTestUtf8(text, static_cast<int>(wcslen(text))); }

// The characters of a text as UTF-8 (style codes are not characters).
inline std::string YTestText(const YStr& s)
{
    const int n = YwStrUtf16Length(s);
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
    const int written = YwStrToUtf16(buffer.data(), n + 1, s);
    return YTestUtf8(buffer.data(), written);
}

// A label as drawn: plain characters as UTF-8, runs of style codes in braces, marks by
// their code.
inline std::string YTestLabel(const YStr& s)
{
    std::string out;
    YStr plain;
    bool inCodes = false;
    auto flushPlain = [&]() {
        out += YTestText(plain);
        plain.Clear();
    };
    YTextWalker walker(s.Buffer(), s.Length(), kYwTagBasic);
    YChar ch;
    while (walker.Next(&ch, false)) {
        if (ch.tag == kYwTagStyle) {
            if (!inCodes) {
                flushPlain();
                out += "{";
                inCodes = true;
            }
            out += static_cast<char>(ch.code);
            continue;
        }
        if (inCodes) {
            out += "}";
            inCodes = false;
        }
        if (ch.tag == kYwTagMark) {
            flushPlain();
            char mark[16];
            std::snprintf(mark, sizeof mark, "{U+%04X}", static_cast<unsigned>(YwCharUnpack(ch)));
            out += mark;
            continue;
        }
        plain.AppendChar(ch.code, ch.tag);
    }
    if (inCodes)
        out += "}";
    flushPlain();
    return out;
}

// One box as the recorder saw it.
struct YTestMsgBox {
    YWin0* owner = nullptr;
    uint32_t type = 0;
    std::string text;
    std::string title;
    std::string caption;
    std::vector<std::string> labels;
    std::vector<uint16_t> ids;
    uint16_t defaultId = 0;
    uint16_t cancelId = 0;
};

class YScopedMsgBoxRecorder {
public:
    YScopedMsgBoxRecorder()
    {
        outer_ = Current();
        Current() = this;
        previous_ = YwSetMessageBoxFn(&Answer);
    }
    ~YScopedMsgBoxRecorder()
    {
        YwSetMessageBoxFn(previous_);
        Current() = outer_;
        EXPECT_TRUE(script_.empty()) << script_.size() << " expected message box(es) never came";
    }
    YScopedMsgBoxRecorder(const YScopedMsgBoxRecorder&) = delete;
    YScopedMsgBoxRecorder& operator=(const YScopedMsgBoxRecorder&) = delete;

    // The next box answers this id.
    void Expect(uint32_t answer) { script_.push_back(answer); }
    const std::vector<YTestMsgBox>& Boxes() const { return boxes_; }

private:
    static YScopedMsgBoxRecorder*& Current()
    {
        static YScopedMsgBoxRecorder* current = nullptr;
        return current;
    }
    static uint32_t Answer(const YMsgBoxRequest& request)
    {
        YScopedMsgBoxRecorder* self = Current();
        YTestMsgBox box;
        box.owner = request.owner;
        box.type = request.type;
        box.text = YTestText(request.text);
        box.title = YTestText(request.title);
        box.caption = YTestText(request.caption);
        for (int32_t n = 0; n < request.row.count; ++n) {
            box.labels.push_back(YTestLabel(request.row.labels[n]));
            box.ids.push_back(request.row.ids[n]);
        }
        box.defaultId = request.row.defaultId;
        box.cancelId = request.row.cancelId;
        if (!self)
            return box.cancelId;
        self->boxes_.push_back(box);
        if (self->script_.empty()) {
            ADD_FAILURE() << "unexpected message box \"" << box.title << "\": " << box.text;
            return box.cancelId;
        }
        const uint32_t answer = self->script_.front();
        self->script_.pop_front();
        return answer;
    }

    YScopedMsgBoxRecorder* outer_ = nullptr;
    YwMessageBoxFn previous_ = nullptr;
    std::deque<uint32_t> script_;
    std::vector<YTestMsgBox> boxes_;
};

// One dialog as the driver saw it on a tick.
struct YTestDialogSeen {
    std::string caption;
    std::string title;
    std::string text;  // a message box's message; empty for other dialogs
    std::vector<std::string> labels;
    bool ownerEnabled = true;
};

class YDialogDriver {
public:
    // maxTicks: the ticks a dialog may stay up before it is closed and the test fails.
    explicit YDialogDriver(int32_t maxTicks = 40) : maxTicks_(maxTicks)
    {
        outer_ = Current();
        Current() = this;
        timer_ = SetTimer(nullptr, 0, 5, &YDialogDriver::OnTick);
    }
    ~YDialogDriver()
    {
        if (timer_)
            KillTimer(nullptr, timer_);
        Current() = outer_;
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " driver step(s) never taken";
    }
    YDialogDriver(const YDialogDriver&) = delete;
    YDialogDriver& operator=(const YDialogDriver&) = delete;

    // The script, one step a tick.
    void Press(uint16_t id) { steps_.push_back({kPress, id}); }
    void Key(uint32_t virtualKey) { steps_.push_back({kKey, virtualKey}); }
    void CloseByCaption() { steps_.push_back({kClose, 0}); }

    const std::vector<YTestDialogSeen>& Seen() const { return seen_; }
    int32_t Ticks() const { return ticks_; }

    // The modal library dialog that is up: the last listed visible one.
    static YDlgBase* FindDialog()
    {
        YDlgBase* found = nullptr;
        for (YListNode* n = YwGetAppWindows().GetHead(); n; n = n->next) {
            auto* dialog = dynamic_cast<YDlgBase*>(static_cast<YWin0*>(n->data));
            if (dialog && dialog->IsModal() && dialog->IsVisible())
                found = dialog;
        }
        return found;
    }

private:
    enum Kind { kPress, kKey, kClose };
    struct Step {
        Kind kind;
        uint32_t value;
    };

    static YDialogDriver*& Current()
    {
        static YDialogDriver* current = nullptr;
        return current;
    }
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (YDialogDriver* self = Current())
            self->Tick();
    }

    void Tick()
    {
        YDlgBase* dialog = FindDialog();
        if (!dialog)
            return;
        ++ticks_;
        seen_.push_back(Read(dialog));
        if (ticks_ > maxTicks_) {
            ADD_FAILURE() << "a dialog stayed up for " << maxTicks_ << " ticks: \"" << seen_.back().title << "\"";
            dialog->Dismiss(0);
            return;
        }
        if (steps_.empty())
            return;
        const Step step = steps_.front();
        steps_.pop_front();
        switch (step.kind) {
        case kPress:
            PressButton(dialog, static_cast<uint16_t>(step.value));
            break;
        case kKey: {
            // Where the system sends keys: the focused control when it is the dialog's.
            HWND target = GetFocus();
            if (!target || (target != dialog->GetHandle() && GetParent(target) != dialog->GetHandle()))
                target = dialog->GetHandle();
            SendMessageW(target, WM_KEYDOWN, step.value, 1);
            SendMessageW(target, WM_KEYUP, step.value, static_cast<LPARAM>(0xC0000001u));
            break;
        }
        case kClose:
            dialog->Close();
            break;
        }
    }

    static YTestDialogSeen Read(YDlgBase* dialog)
    {
        YTestDialogSeen seen;
        YStr caption;
        dialog->GetTitle(caption);
        seen.caption = YTestText(caption);
        seen.title = YTestText(dialog->GetTitleText());
        if (auto* box = dynamic_cast<YMsgBox*>(dialog))
            seen.text = YTestText(box->GetMessage());
        for (int32_t n = 0; n < dialog->GetButtonCount(); ++n)
            seen.labels.push_back(YTestLabel(dialog->GetButton(n)->GetCaption()));
        YWin0* owner = dialog->GetParent();
        seen.ownerEnabled = !owner || !owner->GetHandle() || IsWindowEnabled(owner->GetHandle());
        return seen;
    }

    // A row button, else a control of a form dialog's form, clicked with the mouse.
    static void PressButton(YDlgBase* dialog, uint16_t id)
    {
        YWidget* target = nullptr;
        for (int32_t n = 0; !target && n < dialog->GetButtonCount(); ++n)
            if (dialog->GetButton(n)->GetId() == id)
                target = dialog->GetButton(n);
        if (auto* box = dynamic_cast<YDialogBox*>(dialog); box && !target)
            target = box->GetForm().FindControl(id);
        if (!target) {
            ADD_FAILURE() << "no button " << id;
            return;
        }
        const YRect r = target->GetClientRect();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(target->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(target->GetHandle(), WM_LBUTTONUP, 0, at);
    }

    YDialogDriver* outer_ = nullptr;
    UINT_PTR timer_ = 0;
    int32_t maxTicks_;
    int32_t ticks_ = 0;
    std::deque<Step> steps_;
    std::vector<YTestDialogSeen> seen_;
};
