// YMenu: the library's own menu, an owner-drawn widget rather than a system menu. One
// root YMenu holds the whole popup table parsed from a specification string (ymenuspec.h);
// the bar and every popup level draw from it.
#pragma once

#include "base/ystr.h"
#include "widgets/ymenuspec.h"
#include "widgets/ywidget.h"

class YMenu : public YWidget {
public:
    YMenu() = default;
    ~YMenu() override;

    // Parses a specification into the popup table, made on first use; popups are
    // appended to those it holds. Nothing is parsed when the table cannot be made.
    void ParseSpec(const YStr& spec);
    void ParseSpec(const char* spec) { ParseSpec(YStr(spec ? spec : "")); }
    YMenuPopupTable* GetPopupTable() const { return popups_; }

protected:
    YMenuPopupTable* popups_ = nullptr;  // owned; only the root menu has one
};
