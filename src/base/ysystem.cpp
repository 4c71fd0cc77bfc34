#include "base/ysystem.h"

#include <windows.h>

namespace {

uint32_t SystemAnsiCodePage() { return GetACP(); }

YwAnsiCodePageFn g_ansiCodePage = SystemAnsiCodePage;

// The scoped replacement keeps its code page here; one at a time is all tests need.
uint32_t g_scopedCodePage = 0;
uint32_t ScopedAnsiCodePage() { return g_scopedCodePage; }

}  // namespace

uint32_t YwAnsiCodePage() { return g_ansiCodePage(); }

YwAnsiCodePageFn YwSetAnsiCodePageFn(YwAnsiCodePageFn fn)
{
    YwAnsiCodePageFn previous = g_ansiCodePage;
    g_ansiCodePage = fn ? fn : SystemAnsiCodePage;
    return previous;
}

YwScopedCodePage::YwScopedCodePage(uint32_t codePage) : previousCodePage_(g_scopedCodePage)
{
    g_scopedCodePage = codePage;
    previous_ = YwSetAnsiCodePageFn(ScopedAnsiCodePage);
}

YwScopedCodePage::~YwScopedCodePage()
{
    YwSetAnsiCodePageFn(previous_);
    g_scopedCodePage = previousCodePage_;
}
