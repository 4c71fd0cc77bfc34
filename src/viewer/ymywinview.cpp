// The main window's view options (mesh, marks, real view, centre mark, beads, the bead
// procedure's direction), the finished image that the print preview shows, and read me.
#include "base/yuilang.h"
#include "viewer/ymywin.h"

#include <string>

#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/yfilesys.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/ymemdc.h"
#include "viewer/ymenustrings.h"
#include "widgets/ymsgbox.h"
#include "widgets/ytoolbar.h"

namespace {

// A setting of "[Default]" written the moment it changes.
void WriteDefaultFlag(const char* key, bool on)
{
    YIniFile ini;
    ini.OpenAppIni(YIniFile::kUserIni);
    ini.WriteValue(kYwIniDefault, key, YStr(on ? "1" : "0"));
    ini.SaveIfDirty();
}

}  // namespace

void YMyWin::ToggleViewOption(uint16_t command)
{
    YToolBar* bar = GetToolBar();
    auto button = [bar](uint16_t id, bool down) {
        if (bar)
            bar->SetButtonState(YToolBar::kSetCheck, id, down ? 1 : 0);
    };
    if (command == kYwCmdRealView) {
        // The real view hides mesh and centre mark whatever their items say, and gives them
        // back as they were when it came on.
        const bool on = !(stitch_.GetDisplayFlags() & YStitch::kRealView);
        if (on) {
            savedMesh_ = menu_.IsItemChecked(kYwCmdMesh) ? 1 : 0;
            savedCentreMark_ = menu_.IsItemChecked(kYwCmdCenterMark) ? 1 : 0;
            stitch_.ShowGrid(false);
            stitch_.SetOptionFlag(YDBase::kOptCentreMark, false);
        } else {
            menu_.CheckItem(kYwCmdMesh, savedMesh_ != 0);
            button(kYwCmdMesh, savedMesh_ != 0);
            stitch_.ShowGrid(savedMesh_ != 0);
            menu_.CheckItem(kYwCmdCenterMark, savedCentreMark_ != 0);
            stitch_.SetOptionFlag(YDBase::kOptCentreMark, savedCentreMark_ != 0);
        }
        stitch_.SetDisplayFlag(YStitch::kRealView, on);
        menu_.CheckItem(kYwCmdRealView, on);
        button(kYwCmdRealView, on);
        stitch_.SetThreadLook(on);
        stitch_.Redraw();
        return;
    }
    const bool on = !menu_.IsItemChecked(command);
    switch (command) {
    case kYwCmdMesh:
        button(command, on);
        stitch_.ShowGrid(on);
        break;
    case kYwCmdMarks:
        button(command, on);
        stitch_.SetDisplayFlag(YStitch::kShowMarks, on);
        break;
    case kYwCmdCenterMark:
        stitch_.SetOptionFlag(YDBase::kOptCentreMark, on);
        WriteDefaultFlag("CenterMark", on);
        break;
    case kYwCmdRealBeads:
        stitch_.SetDisplayFlag(YStitch::kRealBeads, on);
        WriteDefaultFlag("Real_Beads", on);
        break;
    case kYwCmdBeadsUpward:
        menu_.CheckItem(command, on);
        WriteDefaultFlag("BeadsProcedureDirection", on);
        return;
    default:
        return;
    }
    menu_.CheckItem(command, on);
    stitch_.Redraw();
}

bool YMyWin::RenderFinishedImage(YDIB* image, int32_t magnification)
{
    if (!image)
        return false;
    YSize size;
    stitch_.GetImageSize(size);
    if (magnification > 0)
        SetMagnification(magnification);
    const bool mesh = (stitch_.GetViewFlags() & YDBase::kViewGrid) != 0;
    const bool realView = (stitch_.GetDisplayFlags() & YStitch::kRealView) != 0;
    const bool centre = (stitch_.GetOptionFlags() & YDBase::kOptCentreMark) != 0;
    stitch_.SetDisplayFlag(YStitch::kRealView, true);
    stitch_.SetThreadLook(true);
    stitch_.SetOptionFlag(YDBase::kOptCentreMark, false);
    stitch_.ShowGrid(false);

    double zx = 0.0;
    double zy = 0.0;
    stitch_.GetZoom(&zx, &zy, false);
    const auto width = static_cast<int32_t>(size.x * zx);
    const auto height = static_cast<int32_t>(size.y * zy);
    // The view composes the picture in its 32-bit buffer, made at the image's size in memory
    // that then becomes the 24-bit image itself: at x4 a large chart's image is over a
    // hundred megabytes, and a second copy of it may not fit. The view copies what it paints
    // to the DC it is given; that DC holds a one-pixel bitmap, as the buffer is the picture.
    image->Release();
    YDIB& buffer = stitch_.GetViewBuffer();
    buffer.Release();
    const uint16_t bufferFlags = buffer.Flags();
    buffer.SetFlags(static_cast<uint16_t>(bufferFlags | YDIB::kSection | YDIB::kOwnMapping));
    bool made = width > 0 && height > 0 && buffer.Create(width, height, 32);
    buffer.SetFlags(bufferFlags);
    if (made) {
        YMemDC mem(YwDCWindow(this));
        YDIB dot;
        made = mem.IsAttached() && dot.Create(1, 1, 24);
        if (made) {
            // Where the view paints nothing, the cloth, as on the image before.
            buffer.Fill(stitch_.GetBackgroundColour());
            mem.SelectObject(&dot);
            stitch_.PaintRect(&mem, YRect(0, 0, size.x - 1, size.y - 1), true);
            mem.RestoreObject(kYwGdiBitmap);
            GdiFlush();
            made = buffer.MoveTo24(*image);
        }
    }
    // A picture that could not be made is no picture at all, never a part of one.
    if (!made)
        image->Release();

    if (magnification > 0)
        SetMagnification(magnification_);
    stitch_.SetDisplayFlag(YStitch::kRealView, realView);
    stitch_.SetThreadLook(realView);
    stitch_.SetOptionFlag(YDBase::kOptCentreMark, centre);
    stitch_.ShowGrid(mesh);
    // The view's own buffer again, at the window's size.
    const YRect inner = stitch_.GetInnerRect();
    const int32_t w = inner.right - inner.left + 1;
    const int32_t h = inner.bottom - inner.top + 1;
    if (!stitch_.GetHandle() || w < 1 || h < 1 || !buffer.Create(w, h, 32))
        buffer.Release();
    return made;
}

void YMyWin::OpenReadMe()
{
    // Beside the program, not in whatever folder the viewer was started from.
    YStr path(YwFmtModuleFolder());
    const bool japanese = YwGetUILanguage() == YW_UI_JAPANESE;
    path.PutCStr(japanese ? "viewer_readme_j.txt" : "viewer_readme_e.txt", true);
    // The shell shows nothing when it cannot open the file (it is not there, or no program
    // opens texts): the user is told which file, and what went wrong.
    // A folder of that name is no read-me: the shell would open the folder.
    const wchar_t* failure = nullptr;
    if (!YwIsPlainFile(path))
        failure = japanese ? L"\u8AAC\u660E\u66F8\u306E\u30D5\u30A1\u30A4\u30EB\u304C\u898B"
                             L"\u3064\u304B\u308A\u307E\u305B\u3093\u3002\n\u30D5\u30A1\u30A4"
                             L"\u30EB\u540D:["
                           : L"The read-me file doesn't exist.\nFile name:[";
    else if (!YwShellOpen(GetHandle(), L"open", YwStrToWString(path).c_str(), SW_SHOWNORMAL))
        failure = japanese ? L"\u8AAC\u660E\u66F8\u306E\u30D5\u30A1\u30A4\u30EB\u3092\u958B"
                             L"\u3051\u307E\u305B\u3093\u3067\u3057\u305F\u3002\n\u30D5\u30A1"
                             L"\u30A4\u30EB\u540D:["
                           : L"The read-me file couldn't be opened.\nFile name:[";
    if (!failure)
        return;
    YStr text, title;
    YwStrFromUIText(text, failure);
    text.PutStr(path, true);
    text.PutCStr("]", true);
    YwStrFromUIText(title, japanese ? L"\u8AAC\u660E\u66F8" : L"Read me");
    YwMessageBox(this, kYwBoxOk, text, title);
}
