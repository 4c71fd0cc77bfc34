// The program's message box: an own-drawn YDlgBase with a caption, a bold title, lines of
// rich text (a line of just "-" is a rule) and a button row; YwMessageBox runs one modally
// and answers the id of the button that ended it.
//
// Tests read and answer every box through the message-box seam below: while a function is
// installed, YwMessageBox hands it what the box would show and returns its answer without
// making a window.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "widgets/ydlgbase.h"

class YMsgBox : public YDlgBase {
public:
    static constexpr int32_t kMinWidth = 340;
    static constexpr int32_t kLineGap = 5;

    YMsgBox();

    void SetMessage(const YStr& text) { message_ = text; }
    void SetCaption(const YStr& text) { caption_ = text; }
    const YStr& GetMessage() const { return message_; }
    const YStr& GetCaption() const { return caption_; }
    // The lines the box shows, after its layout; the last one is "..." when the message
    // was cut to keep the box on the screen.
    const std::vector<YStr>& GetLines() const { return lines_; }

    void OnCreated(bool* cancel) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;

private:
    // Splits the message, measures it and sizes the box within the work area.
    void Layout();

    YStr message_;
    YStr caption_;
    YStr extra1_;
    YStr extra2_;
    std::vector<YStr> lines_;
    std::vector<int32_t> heights_;
};

// Runs a message box under the owner: type as YDlgBase's type word, text split into lines
// at line feeds, title in bold above it. Answers the id of the button that ended it
// (kYwIdOk .. kYwIdNo), 0 when the box could not be made or was closed otherwise.
uint32_t YwMessageBox(YWin0* owner, uint32_t type, const YStr& text, const YStr& title);
uint32_t YwMessageBox(YWin0* owner, uint32_t type, const char* text, const char* title);

// ---- The message-box seam ----

// Everything a box would show, as the real box is made from it.
struct YMsgBoxRequest {
    YWin0* owner = nullptr;
    uint32_t type = 0;
    YStr text;
    YStr title;
    YStr caption;
    YDlgButtonRow row;
};

// Answers what the box would: a row id, the Esc answer, or 0.
using YwMessageBoxFn = uint32_t (*)(const YMsgBoxRequest& request);
// Installs a replacement (null restores the real box); returns the one it replaced.
YwMessageBoxFn YwSetMessageBoxFn(YwMessageBoxFn fn);
