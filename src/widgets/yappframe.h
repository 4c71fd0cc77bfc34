// The frame an application's main window derives from: on top of YMainWin it registers
// itself as the main window, takes the program's icons, opens the file named on the command
// line and files dropped on it, creates the status bar, answers Exit and About, shows the
// progress a busy source reports, and holds the instance lock with the autosave name that
// follows from it. Opening and saving are the application's (OpenFile, SaveFile).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "base/ycmdline.h"
#include "base/ystr.h"
#include "widgets/ymainwin.h"
#include "win/ydrop.h"

// Dropped files arrive as one text of names joined by line feeds: the first of them. A line
// feed is stored plain, or as a control character when the text came from wide characters.
YStr YwFirstDroppedName(const YStr& names);

class YAppFrame_W : public YMainWin {
public:
    // Autosave flags.
    enum : uint16_t { kAutosaveEnabled = 0x1, kAutosaveRunning = 0x2 };
    static constexpr uint16_t kAutosaveTimerId = 21901;
    // Posted to itself: the chart named on the command line is opened once the window stands.
    static constexpr uint16_t kOpenCommandLineId = 21902;
    // Posted to itself: dropped files are opened once the drop has returned to its source.
    static constexpr uint16_t kOpenDroppedId = 21903;
    static constexpr uint32_t kIconGroup = 20001;

    YAppFrame_W();
    ~YAppFrame_W() override;

    // ---- What the application overrides ----

    // A dropped file (names joined by line feeds, 1, 1) or the command-line file (1, 0).
    // The frame ignores the answer.
    virtual bool OpenFile(const YStr& path, int32_t a, int32_t b)
    {
        (void)path;
        (void)a;
        (void)b;
        return true;
    }
    // Whether a file dropped now would be opened: only while the window stands and takes
    // input and no handler of the program waits in a loop of its own (a box, a dialog, a
    // menu, a page being drawn; a chart change shows its boxes in such loops), and, in an
    // application, while it can change what it shows. Otherwise the drag shows no copy and
    // the drop is told "none", and nothing is opened.
    virtual bool CanOpenDroppedFiles();
    // Called by the autosave tick only.
    virtual bool SaveFile(const YStr& path)
    {
        (void)path;
        return true;
    }
    // The window is about to close; set *cancel to keep it.
    virtual void QueryClose(bool* cancel) { (void)cancel; }

    // ---- Settings ----

    void SetAboutText(const YStr& text) { aboutText_ = text; }
    const YStr& GetAboutText() const { return aboutText_; }
    // The command line the frame reads its file from (the process's unless set).
    void SetCommandLine(const wchar_t* text);
    const YCommandLine& GetCommandLine();
    // Autosave ticks call SaveFile only while enabled; the timer is the application's to
    // start.
    void EnableAutosave(bool on);
    YWindowTimer& GetAutosaveTimer() { return autosaveTimer_; }

    uint16_t GetAutosaveFlags() const { return autosaveFlags_; }
    const YStr& GetAutosaveName() const { return autosaveName_; }
    const YStr& GetInstanceBase() const { return instanceBase_; }
    uint32_t GetInstanceNumber() const { return instance_; }
    bool IsStaleInstance() const { return stale_; }
    const YStr& GetBusyText() const { return busyText_; }
    YDropC& GetDropHolder() { return drop_; }

    // ---- Window functions ----

    void OnCreated(bool* cancel) override;
    void OnInitialUpdate() override;
    void OnQueryClose(bool* cancel) override;
    void OnLoopsReturned() override { OpenDroppedFiles(); }
    int32_t OnDragDrop(uint32_t message, int32_t code, const YDropEvent& event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override { YMainWin::OnKeyDown(event, handled); }
    void OnTimer(uint16_t id) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    // Opens the dropped files whose drop was told "copied", in the order they came; while a
    // handler of the program waits in a loop of its own they wait, and are opened once the
    // loops have returned: what the drag's source was told is what happens, whatever the
    // user does next.
    void OpenDroppedFiles();

    YWindowTimer autosaveTimer_;
    uint16_t autosaveFlags_ = 0;
    YStr autosaveName_;
    YStr instanceBase_;
    uint32_t instance_ = 0;
    bool stale_ = false;
    bool locked_ = false;
    YStr busyText_;
    YDropC drop_;
    std::deque<YStr> dropped_;  // names of drops taken and not yet opened
    YStr aboutText_;
    std::unique_ptr<YCommandLine> commandLine_;
};
