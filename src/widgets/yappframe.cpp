#include "widgets/yappframe.h"

#include <string>

#include "base/yapp.h"
#include "base/ychar.h"
#include "base/yfilesys.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ystrops.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"
#include "widgets/ymsgbox.h"
#include "win/ywinapp.h"

YStr YwFirstDroppedName(const YStr& names)
{
    int32_t at = 0;
    for (const YChar& feed : {YChar(10, kYwTagBasic), YChar(10 + 32, kYwTagControl), YChar('@', kYwTagControl)}) {
        const int32_t found = YwStrFindChar(names, feed, 1, false);
        if (found > 0 && (at == 0 || found < at))
            at = found;
    }
    if (at == 0)
        return names;
    YStr first;
    first.AssignFromRange(YwStrLeft(names, at - 1));
    return first;
}

YAppFrame_W::YAppFrame_W()
{
    // The per-user data folder and the program's base name: the lock and the autosave file
    // of this instance are named after it.
    if (const YAppPaths* paths = YwGetAppPaths())
        instanceBase_.AssignStr(paths->userFolder);
    YStr program;
    program.AssignFormatter(YwFmtModulePath());
    instanceBase_.AppendFormatter(YwFmtPathPart(&program, kYwPathBaseName));

    YStr lock(instanceBase_);
    int32_t instance = 0;
    locked_ = YwAcquireInstanceLock(lock, &instance, &stale_);
    instance_ = static_cast<uint32_t>(instance);
    autosaveName_.AssignStr(instanceBase_);
    const std::string tail = ".autosave_" + std::to_string(instance_) + ".tmp";
    autosaveName_.PutCStr(tail.c_str(), true);
}

YAppFrame_W::~YAppFrame_W()
{
    // Only the lock this frame took: another holder's is not this frame's to end.
    if (locked_)
        YwReleaseInstanceLock();
    autosaveTimer_.Stop();
}

void YAppFrame_W::SetCommandLine(const wchar_t* text)
{
    commandLine_.reset(new (std::nothrow) YCommandLine(text));
}

const YCommandLine& YAppFrame_W::GetCommandLine()
{
    if (!commandLine_)
        commandLine_.reset(new (std::nothrow) YCommandLine());
    static const YCommandLine empty(nullptr);
    return commandLine_ ? *commandLine_ : empty;
}

void YAppFrame_W::EnableAutosave(bool on)
{
    autosaveFlags_ = static_cast<uint16_t>(on ? (autosaveFlags_ | kAutosaveEnabled) : (autosaveFlags_ & ~kAutosaveEnabled));
}

void YAppFrame_W::OnCreated(bool* cancel)
{
    // YMainWin has nothing of its own here; its window part does.
    YWin::OnCreated(cancel);
    busyText_ = YwSay("Processing...", L"\u51E6\u7406\u4E2D...");
    YwSetMainWindow(this);
    SetClassIcons(kIconGroup, 0);
    // A dropped file is opened, never taken: the source keeps it whatever keys are held.
    drop_.Register(this, DROPEFFECT_COPY);
    CreateStatusBar(-1);
}

void YAppFrame_W::OnInitialUpdate()
{
    YMainWin::OnInitialUpdate();
    // The window is made but not yet shown: a failure's box must not come first.
    YStr path;
    if (GetCommandLine().GetPlainArg(1, path) && GetHandle())
        PostMessageW(GetHandle(), WM_COMMAND, MAKEWPARAM(kOpenCommandLineId, 0), 0);
}

bool YAppFrame_W::CanOpenDroppedFiles()
{
    return GetHandle() && IsVisible() && IsEnabled() && !YwInsideOwnLoop();
}

void YAppFrame_W::OnQueryClose(bool* cancel)
{
    // A drop the source was told it copied is opened before the window goes.
    YWinAlive alive(this);
    OpenDroppedFiles();
    if (!alive.Gone())
        QueryClose(cancel);
}

void YAppFrame_W::OpenDroppedFiles()
{
    YWinAlive alive(this);
    while (!dropped_.empty()) {
        if (YwInsideOwnLoop()) {
            AwaitLoops();
            return;
        }
        const YStr names = dropped_.front();
        dropped_.pop_front();
        OpenFile(names, 1, 1);
        if (alive.Gone())
            return;
    }
}

int32_t YAppFrame_W::OnDragDrop(uint32_t message, int32_t code, const YDropEvent& event)
{
    if (message != kYwDropMessage)
        return YMainWin::OnDragDrop(message, code, event);
    switch (code) {
    case kYwDropEnter: return drop_.HasDropFormat(CF_HDROP) && CanOpenDroppedFiles() ? 1 : 0;
    case kYwDropOver: return CanOpenDroppedFiles() ? 1 : 0;
    case kYwDropLeave: return 0;
    case kYwDropDrop: {
        // The source waits in its drag until this returns: the files are opened afterwards,
        // so that a box on the way (no chart) does not hold that program too. A copy is
        // reported only for a file that is to be opened; the rest still reach OpenFile, whose
        // box tells the user why nothing opened. A drop that comes while nothing can be
        // opened is told "none" and leaves nothing behind.
        YStr names;
        if (!CanOpenDroppedFiles() || !drop_.GetDropData(CF_HDROP, names, YwDefaultCharset()) || names.Length() == 0)
            return 0;
        const bool takes = YwIsPlainFile(YwFirstDroppedName(names));
        dropped_.push_back(names);
        if (!PostMessageW(GetHandle(), WM_COMMAND, MAKEWPARAM(kOpenDroppedId, 0), 0)) {
            dropped_.pop_back();
            return 0;
        }
        return takes ? 1 : 0;
    }
    default: return YMainWin::OnDragDrop(message, code, event);
    }
}

void YAppFrame_W::OnTimer(uint16_t id)
{
    YMainWin::OnTimer(id);
    if (id != kAutosaveTimerId || !(autosaveFlags_ & kAutosaveEnabled) || (autosaveFlags_ & kAutosaveRunning))
        return;
    autosaveFlags_ |= kAutosaveRunning;
    SaveFile(autosaveName_);
    autosaveFlags_ = static_cast<uint16_t>(autosaveFlags_ & ~kAutosaveRunning);
}

void YAppFrame_W::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YMainWin::OnCommand(id, code, extra);
    if (id == kYwIdMenuBar && code == kYwMenuEnded) {
        switch (menu_.GetCurrentCommand()) {
        case kYwCmdExit: Close(); break;
        case kYwCmdAbout:
            YwMessageBox(this, 0, aboutText_,
                         YwSay("About this program:", L"\u3053\u306E\u30D7\u30ED\u30B0\u30E9\u30E0\u306B\u3064\u3044\u3066:"));
            break;
        default: break;
        }
    } else if (id == kOpenDroppedId) {
        OpenDroppedFiles();
    } else if (id == kOpenCommandLineId) {
        YStr path;
        if (GetCommandLine().GetPlainArg(1, path))
            OpenFile(path, 1, 0);
    } else if (id == kYwIdProgressSource) {
        if (code < 101)
            statusBar_.ShowProgress(busyText_, code);
        else if (code == 202)
            statusBar_.SelectPage(1);
    }
}
