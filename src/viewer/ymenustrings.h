// The main window's menu bar and toolbar as specification strings, one of each per interface
// language. They are data: the window parses them with the library's menu and toolbar parsers.
#pragma once

#include <cstdint>

#include "base/ystr.h"

// Commands the menu and the toolbar send to the main window (Exit is the frame's kYwCmdExit).
enum : uint16_t {
    kYwCmdOpen = 102,
    kYwCmdClose = 107,
    kYwCmdPrint = 109,
    kYwCmdMesh = 306,
    kYwCmdMarks = 307,
    kYwCmdRealView = 308,
    kYwCmdCenterMark = 310,
    kYwCmdRealBeads = 311,
    kYwCmdInformation = 601,
    kYwCmdBeadsUpward = 612,
    kYwCmdZoom1 = 801,
    kYwCmdZoom2 = 802,
    kYwCmdZoom4 = 803,
    kYwCmdZoom6 = 804,
    kYwCmdZoom8 = 805,
    kYwCmdZoom10 = 806,
    kYwCmdOptions = 981,
    kYwCmdReadMe = 990,
    kYwCmdVersion = 22002,
    kYwCmdRecentSeparator = 22050,
    kYwCmdRecentCaption = 22051,
    kYwCmdRecentFirst = 22061,
    kYwCmdRecentLast = 22065,
};
static_assert(kYwCmdZoom10 - kYwCmdZoom1 == 5, "the magnification commands are one run");
static_assert(kYwCmdRecentLast - kYwCmdRecentFirst == 4, "five recent files");

// The toolbar's radio group of the magnification buttons.
constexpr int32_t kYwZoomGroup = 800;

// The menu specification of the language (kYwLangJapanese, anything else English). The
// recent-files items stay as placeholders for the file history to rewrite.
void YwViewerMenuSpec(uint32_t language, YStr& out);
// The toolbar specification: the same buttons in both languages, only the tooltips differ.
void YwViewerToolBarSpec(uint32_t language, YStr& out);
