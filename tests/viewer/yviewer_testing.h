// Running the whole viewer inside a test program, as the process entry runs it:
//
// - YTestViewer: a program folder, a per-user data folder and a documents folder of the
//   test's own (through the system seams: the program's file name, the special folders, the
//   command line), the data file copied in from the build, a message-box recorder on every
//   box. Start() makes the application with YwCreateApp and runs its steps up to the loop;
//   Finish() closes the main window as a user does, runs the loop to the program's own end
//   (a loop that falls idle without the program's quit fails the test) and the remaining
//   steps, and answers the exit code.
//   Starting again in the same test is allowed (a second run of the program).
// - Driving: MenuCommand (what a click on an item sends: the bar's current command set,
//   then (21002, 410); refused for an item the menu lacks or holds disabled or hidden),
//   ToolBarCommand (a click on the button by messages; refused without an enabled button),
//   Key (a key sent to the main window).
// - Reading: StateDump ("key: value" lines of what the user sees), ViewDump (the chart
//   view's paint chain into a 32-bit DIB, saved as a BMP when a check fails). A test that
//   reads twice to compare lets the windows settle before each read (Settle).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "base/ytempdir_testing.h"
#include "base/yuilang.h"
#include "gdi/ydc.h"
#include "viewer/ymenustrings.h"
#include "viewer/ymywin.h"
#include "viewer/yviewerapp_testing.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ysplash.h"
#include "widgets/ytoolbar.h"
#include "win/ywin_testing.h"
#include "win/ywinapp.h"

#ifndef YW_TEST_BUILD_DIR
#define YW_TEST_BUILD_DIR ""
#endif

class YTestViewer {
public:
    // The data file the program folder gets.
    enum DataFile { kDataNormal, kDataFlat, kDataNone };

    YTestViewer()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        static int serial = 0;
        wchar_t name[64];
        swprintf(name, 64, L"ywviewer-%lX-%X-%d", static_cast<unsigned long>(GetCurrentProcessId()),
                 static_cast<unsigned>(GetTickCount()), ++serial);
        root_ = std::wstring(temp) + name;
        for (const wchar_t* sub : {L"", L"\\program", L"\\appdata", L"\\documents"})
            CreateDirectoryW((root_ + sub).c_str(), nullptr);
        Current() = this;
        SetProgramName(L"TavlinViewer.exe");
        previousProgram_ = YwSetProgramFileNameFn(&ProgramFileName);
        previousFolder_ = YwSetSpecialFolderFn(&SpecialFolder);
        previousCommandLine_ = YwSetCommandLineTextFn(&CommandLine);
        SetArgs(L"");
    }
    ~YTestViewer()
    {
        if (app_)
            Finish();
        SetCopyFails(false);
        YwSetProgramFileNameFn(previousProgram_);
        YwSetSpecialFolderFn(previousFolder_);
        YwSetCommandLineTextFn(previousCommandLine_);
        Current() = nullptr;
        YTestTempDir::RemoveTree(root_);
    }
    YTestViewer(const YTestViewer&) = delete;
    YTestViewer& operator=(const YTestViewer&) = delete;

    // ---- Before Start ----

    // The program's file name in the program folder (its base name names the user ini).
    void SetProgramName(const std::wstring& name) { program_ = ProgramFolder() + name; }
    // The arguments after the program's name, as typed.
    void SetArgs(const std::wstring& args) { commandLine_ = L"\"" + program_ + L"\"" + (args.empty() ? L"" : L" " + args); }
    // Copies the build's data file into the program folder (or removes it).
    bool UseDataFile(DataFile which)
    {
        const std::wstring target = ProgramFolder() + L"VAZ5004.DAT";
        DeleteFileW(target.c_str());
        if (which == kDataNone)
            return true;
        const std::wstring source = BuildDir() + (which == kDataFlat ? L"\\flat" : L"") + L"\\VAZ5004.DAT";
        return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
    }

    // Writes the user ini (its folder made first) or the program-side ini.
    bool WriteUserIni(const std::string& text)
    {
        for (const std::wstring& sub : {root_ + L"\\appdata\\Orvendel", root_ + L"\\appdata\\Orvendel\\Tavlin Viewer"})
            CreateDirectoryW(sub.c_str(), nullptr);
        return WriteFile(UserIni(), text);
    }
    bool WriteProgramIni(const std::string& text) { return WriteFile(ProgramIni(), text); }
    // Every file copy fails while set (the disk refuses it).
    void SetCopyFails(bool on)
    {
        if (on && !previousCopy_)
            previousCopy_ = YwSetCopyFileFn(&FailingCopy);
        else if (!on && previousCopy_) {
            YwSetCopyFileFn(previousCopy_);
            previousCopy_ = nullptr;
        }
    }

    std::wstring Root() const { return root_; }
    std::wstring ProgramFolder() const { return root_ + L"\\program\\"; }
    std::wstring ProgramPath() const { return program_; }
    std::wstring UserFolder() const { return root_ + L"\\appdata\\Orvendel\\Tavlin Viewer\\"; }
    // The user ini the program uses: its base name lower-cased + ".ini".
    std::wstring UserIni() const { return UserFolder() + BaseNameLower() + L".ini"; }
    std::wstring ProgramIni() const { return ProgramFolder() + BaseNameLower() + L".ini"; }
    static std::wstring BuildDir()
    {
        std::string dir = YW_TEST_BUILD_DIR;
        return std::wstring(dir.begin(), dir.end());
    }

    // ---- The run ----

    // The process entry's steps up to the loop. True when the main window stands.
    bool Start()
    {
        if (app_)
            return false;
        app_ = YTestStartApp();
        if (!app_)
            return false;
        Pump();
        return Window() != nullptr;
    }
    // The main window while it stands.
    YMyWin* Window() const { return YTestMainWindow(); }
    // Runs the loop to the program's own end, the remaining steps after it, and answers the
    // exit code. With endLoop, a main window that stands is closed first, as a user closes
    // it. The loop must end on a quit the program posted itself: a loop that falls idle
    // without one would run for good in the real program, which is a failure here.
    int32_t Finish(bool endLoop = true)
    {
        if (!app_)
            return -1;
        bool idle = false;
        const int32_t code = YTestEndApp(app_, endLoop, &idle);
        if (idle)
            ADD_FAILURE() << "the program's loop fell idle with no quit posted: the program would run for good";
        app_ = nullptr;
        // A second quit may wait behind the first: the next run must not meet it.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        return code;
    }

    // Dispatches what is queued, a bounded number of rounds.
    static void Pump()
    {
        MSG msg;
        for (int round = 0; round < 200; ++round) {
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT)
                return;
            PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Lets the windows settle (YTestSettle): what the display delivers late comes in before
    // a read that is compared with another.
    static void Settle() { YTestSettle(); }

    // ---- Driving ----

    // A menu item chosen as a click chooses it; false (nothing sent) for an id the menu
    // lacks, or holds disabled or hidden.
    bool MenuCommand(uint16_t id)
    {
        YMyWin* w = Window();
        if (!w)
            return false;
        YMenu& menu = w->GetMenu();
        const YMenuItemData* item = menu.FindItem(0, id);
        if (!item || (item->flags & (kYwMenuDisabled | kYwMenuHidden | kYwMenuSeparator | kYwMenuCaption)))
            return false;
        menu.SetCurrentCommand(id);
        SendMessageW(w->GetHandle(), WM_COMMAND, MAKEWPARAM(kYwIdMenuBar, kYwMenuEnded),
                     reinterpret_cast<LPARAM>(menu.GetHandle()));
        Pump();
        return true;
    }
    // The toolbar button of the command clicked with the mouse (messages to the toolbar);
    // false without a shown, enabled button.
    bool ToolBarCommand(uint16_t id)
    {
        YMyWin* w = Window();
        YToolBar* bar = w ? w->GetToolBar() : nullptr;
        const YButtonItem* button = bar ? FindButton(*bar, id) : nullptr;
        if (!button || (button->state & (kYwButtonEnabled | kYwButtonShown)) != (kYwButtonEnabled | kYwButtonShown))
            return false;
        const LPARAM at = MAKELPARAM((button->rect.left + button->rect.right) / 2,
                                     (button->rect.top + button->rect.bottom) / 2);
        SendMessageW(bar->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(bar->GetHandle(), WM_LBUTTONUP, 0, at);
        // The click leaves the capture with the button while the pointer is over it; nothing
        // of the test moves the pointer, so it is given back at once.
        ReleaseCapture();
        Pump();
        return true;
    }
    static const YButtonItem* FindButton(const YToolBar& bar, uint16_t id)
    {
        for (int32_t i = 1; i <= bar.Buttons().GetCount(); ++i) {
            const YButtonItem* b = bar.Buttons().GetAt(i);
            if (b && b->command == id)
                return b;
        }
        return nullptr;
    }
    // A key (with Ctrl when asked) sent to the main window.
    void Key(uint32_t key, bool ctrl)
    {
        YMyWin* w = Window();
        if (!w)
            return;
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE oldCtrl = keys[VK_CONTROL];
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(w->GetHandle(), WM_KEYDOWN, key, 1);
        SendMessageW(w->GetHandle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        keys[VK_CONTROL] = oldCtrl;
        SetKeyboardState(keys);
        Pump();
    }

    // ---- Reading ----

    // One "key: value" line each of what the user sees of the main window.
    std::string StateDump()
    {
        YMyWin* w = Window();
        if (!w)
            return "window: none\n";
        std::string out;
        auto line = [&](const std::string& key, const std::string& value) { out += key + ": " + value + "\n"; };
        YStr title;
        w->GetTitle(title);
        line("title", YTestText(title));
        line("status", YTestText(w->GetStatusBar().GetMessage()));
        line("count", YTestText(w->GetCountLine().GetCaption()));
        const YCurColWin& cur = w->GetCurColWin();
        line("colour", Hex(cur.secondColour) + " " + YTestText(cur.secondText));
        YStitch& view = w->GetStitch();
        double zx = 0, zy = 0;
        view.GetZoom(&zx, &zy, false);
        line("magnification", std::to_string(w->GetMagnification()) + " zoom " + Num(zx) + " " + Num(zy));
        line("view", "display " + Hex(view.GetDisplayFlags()) + " grid " +
                         std::to_string((view.GetViewFlags() & YDBase::kViewGrid) ? 1 : 0) + " centre " +
                         std::to_string((view.GetOptionFlags() & YDBase::kOptCentreMark) ? 1 : 0));
        line("chart-open", std::to_string(w->IsChartOpen() ? 1 : 0));
        for (uint16_t id : kMenuIds) {
            const YMenuItemData* item = w->GetMenu().FindItem(0, id);
            if (!item)
                continue;
            std::string s = (item->flags & kYwMenuDisabled) ? "disabled" : "enabled";
            if (item->flags & kYwMenuHidden)
                s += " hidden";
            if (item->flags & kYwMenuChecked)
                s += " ticked";
            if (item->flags & kYwMenuRadioOn)
                s += " chosen";
            line("menu " + std::to_string(id), s);
        }
        if (YToolBar* bar = w->GetToolBar()) {
            for (int32_t i = 1; i <= bar->Buttons().GetCount(); ++i) {
                const YButtonItem* b = bar->Buttons().GetAt(i);
                if (!b || b->command == 0)
                    continue;
                std::string s = (b->state & kYwButtonEnabled) ? "enabled" : "disabled";
                s += b->Check() ? " down" : " up";
                line("button " + std::to_string(b->command), s);
            }
        }
        YListBox_Col& list = w->GetColourList();
        for (int32_t i = 1; i <= list.GetCount(); ++i) {
            const YLBItem_Col* item = list.GetItemAt(i);
            if (!item)
                continue;
            std::string fields = YTestLabel(item->text);
            for (char& c : fields)
                if (c == '\n')
                    c = '|';
            line("row " + std::to_string(i), fields + " colour " + Hex(item->colour) + " mark " +
                                                 std::to_string(item->fill.code) + "/" + std::to_string(item->fill.tag));
        }
        for (int32_t i = 1; i <= w->GetRecentFiles().GetCount(); ++i)
            line("recent " + std::to_string(i), YTestText(w->GetRecentFiles().GetEntry(i)));
        return out;
    }
    // The value of one line of the dump; "" when there is none.
    std::string State(const std::string& key)
    {
        const std::string dump = StateDump();
        const std::string head = key + ": ";
        size_t at = dump.rfind("\n" + head);
        at = at == std::string::npos ? (dump.compare(0, head.size(), head) == 0 ? 0 : std::string::npos) : at + 1;
        if (at == std::string::npos)
            return "";
        const size_t end = dump.find('\n', at);
        return dump.substr(at + head.size(), end - at - head.size());
    }

    // The chart view's paint chain into a 32-bit canvas of its inner size; with name, the
    // canvas is saved as "<name>.bmp" in the test's working folder when the test has failed.
    // The strip and the rulers above and left of the picture read as kHidden: they show the
    // pointer's place and whether the window is active, which every program on the display
    // changes (a pointer resting where a window comes or goes, another window taken to the
    // front), so that two reads of an unchanged chart would differ.
    struct ViewImage {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels;  // 0x00RRGGBB, row 0 first
        static constexpr uint32_t kHidden = 0xFF000000;  // no colour a paint leaves
        COLORREF Pixel(int32_t x, int32_t y) const
        {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return CLR_INVALID;
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    };
    ViewImage ViewDump()
    {
        ViewImage image;
        YMyWin* w = Window();
        if (!w)
            return image;
        YStitch& view = w->GetStitch();
        const YRect inner = view.GetInnerRect();
        image.width = inner.right - inner.left + 1;
        image.height = inner.bottom - inner.top + 1;
        if (image.width < 1 || image.height < 1)
            return image;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = image.width;
        info.bmiHeader.biHeight = -image.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, bitmap);
        {
            YBorrowedDC dc(hdc);
            view.Paint(&dc);
        }
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits);
        image.pixels.assign(p, p + static_cast<size_t>(image.width) * image.height);
        const YRect picture = view.GetPictureRect(false);  // its corner: where strip and rulers end
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                if (y < picture.top || x < picture.left)
                    image.pixels[static_cast<size_t>(y) * image.width + x] = ViewImage::kHidden;
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(bitmap);
        return image;
    }
    // Saves an image as a 32-bit BMP.
    static bool SaveBmp(const ViewImage& image, const std::wstring& path)
    {
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (!f)
            return false;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER head{};
        head.biSize = sizeof head;
        head.biWidth = image.width;
        head.biHeight = -image.height;
        head.biPlanes = 1;
        head.biBitCount = 32;
        const DWORD bytes = static_cast<DWORD>(image.pixels.size() * 4);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof head;
        file.bfSize = file.bfOffBits + bytes;
        fwrite(&file, sizeof file, 1, f);
        fwrite(&head, sizeof head, 1, f);
        fwrite(image.pixels.data(), 1, bytes, f);
        fclose(f);
        return true;
    }
    // Saves the view as "<name>.bmp" when the running test has failed so far.
    void SaveViewOnFailure(const std::string& name)
    {
        if (!::testing::Test::HasFailure())
            return;
        const ViewImage image = ViewDump();
        SaveBmp(image, std::wstring(name.begin(), name.end()) + L".bmp");
    }

    // Every box the run showed; script answers with Boxes().Expect(id) before they come.
    YScopedMsgBoxRecorder& Boxes() { return boxes_; }

    static std::string Hex(uint32_t n)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(n));
        return text;
    }
    static std::string Num(double d)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return text;
    }
    static std::string ReadFile(const std::wstring& path)
    {
        std::string bytes;
        FILE* f = _wfopen(path.c_str(), L"rb");
        if (!f)
            return bytes;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        fclose(f);
        return bytes;
    }
    static bool WriteFile(const std::wstring& path, const std::string& bytes)
    {
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (!f)
            return false;
        const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        fclose(f);
        return ok;
    }
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    // The menu items the dump lists, in menu order.
    static constexpr uint16_t kMenuIds[] = {kYwCmdOpen,        kYwCmdClose,      kYwCmdPrint,    kYwCmdExit,
                                            kYwCmdZoom1,       kYwCmdZoom2,      kYwCmdZoom4,    kYwCmdZoom6,
                                            kYwCmdZoom8,       kYwCmdZoom10,     kYwCmdMesh,     kYwCmdMarks,
                                            kYwCmdCenterMark,  kYwCmdRealView,   kYwCmdRealBeads, kYwCmdInformation,
                                            kYwCmdBeadsUpward, kYwCmdOptions,    kYwCmdReadMe,   kYwCmdVersion};

    static YTestViewer*& Current()
    {
        static YTestViewer* current = nullptr;
        return current;
    }
    static const wchar_t* ProgramFileName() { return Current() ? Current()->program_.c_str() : nullptr; }
    static bool SpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity)
    {
        YTestViewer* self = Current();
        if (!self || !buffer)
            return false;
        std::wstring folder;
        if (csidl == CSIDL_APPDATA)
            folder = self->root_ + L"\\appdata";
        else if (csidl == CSIDL_PERSONAL)
            folder = self->root_ + L"\\documents";
        else
            return false;
        if (folder.size() + 1 > capacity)
            return false;
        wcscpy(buffer, folder.c_str());
        return true;
    }
    static bool FailingCopy(const wchar_t*, const wchar_t*) { return false; }
    static const wchar_t* CommandLine() { return Current() ? Current()->commandLine_.c_str() : L""; }

    std::wstring BaseNameLower() const
    {
        std::wstring name = program_.substr(program_.find_last_of(L'\\') + 1);
        name = name.substr(0, name.find_last_of(L'.'));
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(towlower(c));
        return name;
    }

    std::wstring root_;
    std::wstring program_;
    std::wstring commandLine_;
    YwProgramFileNameFn previousProgram_ = nullptr;
    YwSpecialFolderFn previousFolder_ = nullptr;
    YwCommandLineTextFn previousCommandLine_ = nullptr;
    YwCopyFileFn previousCopy_ = nullptr;
    YApp* app_ = nullptr;
    YScopedMsgBoxRecorder boxes_;
};
