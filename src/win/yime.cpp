/*
 * Reaches a window's input method through its input context, to place and font the composition and
 * to fetch its result. Each call borrows the context through ScopedImeContext, which gives it back
 * on every return path, and answers false when there is none. The result text passes through the
 * replaceable g_resultText and is then converted with a charset tag chosen from the keyboard
 * layout.
 */
#include "win/yime.h"

#include <imm.h>

#include <algorithm>

#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "win/ywin0.h"

namespace {

// An input context of a window, given back at the end of the scope.
class ScopedImeContext {
public:
    explicit ScopedImeContext(HWND hwnd) : hwnd_(hwnd), context_(hwnd ? ImmGetContext(hwnd) : nullptr) {}
    ~ScopedImeContext()
    {
        if (context_)
            ImmReleaseContext(hwnd_, context_);
    }
    ScopedImeContext(const ScopedImeContext&) = delete;
    ScopedImeContext& operator=(const ScopedImeContext&) = delete;
    HIMC Get() const { return context_; }

private:
    HWND hwnd_;
    HIMC context_;
};

bool SystemResultText(HWND hwnd, std::wstring* text)
{
    ScopedImeContext context(hwnd);
    if (!context.Get())
        return false;
    text->clear();
    // Without a buffer the call returns the size in bytes. Zero or a negative error code leaves
    // the text empty but still answers true, since a context exists.
    const LONG bytes = ImmGetCompositionStringW(context.Get(), GCS_RESULTSTR, nullptr, 0);
    if (bytes <= 0)
        return true;
    // The size is in bytes and the string in units: 6 bytes make 3 units, plus one spare.
    std::wstring units(static_cast<size_t>(bytes) / sizeof(wchar_t) + 1, L'\0');
    const LONG read = ImmGetCompositionStringW(context.Get(), GCS_RESULTSTR, &units[0],
                                               static_cast<DWORD>(units.size() * sizeof(wchar_t)));
    // The second call reports what it really copied, which alone sets the length, so the spare
    // unit stays out of the text.
    if (read > 0)
        text->assign(units.data(), std::min(units.size(), static_cast<size_t>(read) / sizeof(wchar_t)));
    return true;
}

YwImeResultTextFn g_resultText = SystemResultText;

HWND HandleOf(YWin0* window) { return window ? window->GetHandle() : nullptr; }

}  // namespace

bool YwImeResultText(HWND hwnd, std::wstring* text) { return g_resultText(hwnd, text); }

YwImeResultTextFn YwSetImeResultTextFn(YwImeResultTextFn fn)
{
    YwImeResultTextFn previous = g_resultText;
    g_resultText = fn ? fn : SystemResultText;
    return previous;
}

bool YwSetImeWindowPos(YWin0* window, int32_t x, int32_t y)
{
    ScopedImeContext context(HandleOf(window));
    if (!context.Get())
        return false;
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos.x = x;
    form.ptCurrentPos.y = y;
    ImmSetCompositionWindow(context.Get(), &form);
    return true;
}

bool YwSetImeFont(YWin0* window, int32_t height, const YStr& face)
{
    ScopedImeContext context(HandleOf(window));
    if (!context.Get())
        return false;
    LOGFONTA font = {};
    // A negative height asks for the character height without the internal leading: 16 becomes
    // -16.
    font.lfHeight = -height;
    YwStrToBytes(font.lfFaceName, LF_FACESIZE, face);
    ImmSetCompositionFontA(context.Get(), &font);
    return true;
}

uint8_t YwImeResultCharset(uint32_t langId)
{
    // Several languages share a tag, as 1028, 3076 and 5124 share 59. A language not listed gets
    // 53, so there is always an answer.
    switch (langId) {
    case 1028:
    case 3076:
    case 5124:
        return 59;
    case 1042:
    case 2066:
        return 57;
    case 2052:
    case 4100:
        return 61;
    default:
        return 53;
    }
}

bool YwGetImeResultStringOf(HWND hwnd, YStr& str)
{
    str.Clear();
    if (!hwnd)
        return false;
    std::wstring text;
    if (!YwImeResultText(hwnd, &text))
        return false;
    // The low word of a layout handle is its language: 0x04110411 gives 0x0411, or 1041, which
    // takes the default tag 53.
    const auto layout = reinterpret_cast<uintptr_t>(YwKeyboardLayout());
    YwStrFromUtf16N(str, text.c_str(), static_cast<int>(text.size()), YwImeResultCharset(layout & 0xFFFF));
    return true;
}

bool YwGetImeResultString(YWin0* window, int32_t unused, YStr& str)
{
    (void)unused;
    return YwGetImeResultStringOf(HandleOf(window), str);
}
