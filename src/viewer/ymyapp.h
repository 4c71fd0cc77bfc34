// YMyApp: the viewer's application object. The process entry makes it through YwCreateApp
// and runs its steps; Init names the application, builds its settings paths, moves an old
// settings file into the user's folder, fixes the interface language, and builds and shows
// the main window under the splash. The message loop is the library's.
#pragma once

#include "base/ystr.h"
#include "win/ywinapp.h"

class YMyWin;

class YMyApp : public YWinApp {
public:
    YMyApp() = default;
    ~YMyApp() override = default;

    void Init() override;
    // The library's loop, unless the main window was closed while the start still ran.
    int32_t Run() override;
};

// The version texts of the splash and the about box.
constexpr const char* kYwViewerVersionLine = "ver 1.09.06 (Viewer)";

// Moves the program-side ini into the user's folder: copied when the user has none, then
// deleted unless the copy failed for any reason but an existing user file (so a failed
// copy never loses the settings). Nothing is reported.
void YwMigrateProgramIni();
// The language option of the command line: "eng" English, "jpn" Japanese; any other value,
// or none, leaves the language to the code page.
void YwApplyLanguageOption();
