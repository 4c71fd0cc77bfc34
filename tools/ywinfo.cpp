// ywinfo: prints what the base library sees of the system it runs on.
#include "base/ylog.h"
#include "base/ysystem.h"
#include "base/yuilang.h"

#include <cstdio>

int main()
{
    std::printf("ANSI code page:        %u\n", static_cast<unsigned>(YwAnsiCodePage()));
    std::printf("code-page language:    %u\n", static_cast<unsigned>(YwLanguageFromCodePage()));
    std::printf("user-interface language: %s\n", YwGetUILanguage() == YW_UI_JAPANESE ? "Japanese" : "English");
    std::printf("error log:             %ls\n", YwLogPath());
    return 0;
}
