// Reading and answering the library's message boxes and dialogs in tests:
//
// - YTestText / YTestLabel: a text as UTF-8; a label with its style codes as "{C02}" and
//   its mark characters as "{U+2070}".
// - YScopedMsgBoxRecorder: while it lives, every YwMessageBox is recorded and answered
//   from its script instead of shown. A box nobody expected fails the test and gets the
//   answer Esc would give, so a forgotten box never hangs a run.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "base/ychar.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "widgets/ymsgbox.h"

inline std::string YTestUtf8(const wchar_t* text, int n)
{
    if (n <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, n, &out[0], size, nullptr, nullptr);
    return out;
}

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
