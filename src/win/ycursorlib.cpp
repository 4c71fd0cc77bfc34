#include "win/ycursorlib.h"

#include "base/yapp.h"
#include "base/ylog.h"
#include "win/yinput.h"

namespace {

HMODULE g_library = nullptr;
bool g_loaded = false;
bool g_cursorHookInstalled = false;
YwExitHookFn g_previousCursorHook = nullptr;
HCURSOR g_openHand = nullptr;
HCURSOR g_graspHand = nullptr;
HCURSOR g_pointHand = nullptr;

std::wstring ProgramFolderLibrary()
{
    const std::wstring program = YwProgramFileName();
    const size_t slash = program.find_last_of(L"\\/");
    // Without a known program folder there is nowhere safe to look.
    if (program.empty() || slash == std::wstring::npos)
        return std::wstring();
    return program.substr(0, slash + 1) + L"YWL0900.DLL";
}

YwCursorLibraryPathFn g_pathFn = ProgramFolderLibrary;

// A full path: a drive and a root ("C:\") or a UNC name ("\\server\share").
bool IsFullPath(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

std::wstring YwCursorLibraryPath() { return g_pathFn(); }

YwCursorLibraryPathFn YwSetCursorLibraryPathFn(YwCursorLibraryPathFn fn)
{
    YwCursorLibraryPathFn previous = g_pathFn;
    g_pathFn = fn ? fn : ProgramFolderLibrary;
    return previous;
}

bool YwLoadCursorLibrary()
{
    if (g_loaded)
        return true;
    const std::wstring path = YwCursorLibraryPath();
    if (!IsFullPath(path))
        return true;
    // LOAD_WITH_ALTERED_SEARCH_PATH: the library's own imports are looked for beside it,
    // not in the current folder either.
    g_library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (g_library) {
        g_loaded = true;
        // Installed once: the library may be loaded again after a release, but a hook put
        // in the chain twice would call itself.
        if (!g_cursorHookInstalled) {
            g_previousCursorHook = YwSetExitHook(YwFreeCursorLibrary);
            g_cursorHookInstalled = true;
        }
    }
    return true;
}

bool YwFreeCursorLibrary()
{
    if (g_previousCursorHook)
        g_previousCursorHook();
    // Shared cursors belong to the module and go with it.
    g_openHand = g_graspHand = g_pointHand = nullptr;
    if (g_loaded && g_library)
        FreeLibrary(g_library);
    g_library = nullptr;
    g_loaded = false;
    return true;
}

HMODULE YwCursorLibraryModule() { return g_library; }

HCURSOR YwLoadLibraryCursor(const char* name)
{
    HCURSOR cursor = nullptr;
    if (g_library && name)
        cursor = static_cast<HCURSOR>(LoadImageA(g_library, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    return cursor ? cursor : YwLoadArrowCursor();
}

bool YwLoadHandCursors()
{
    if (g_loaded && g_pointHand)
        return true;
    YwLoadCursorLibrary();
    if (!g_loaded)
        return false;
    g_openHand = YwLoadLibraryCursor("IDC_HAND_OPEN");
    g_graspHand = YwLoadLibraryCursor("IDC_HAND_GRASP");
    g_pointHand = YwLoadLibraryCursor("IDC_HAND_POINT");
    return true;
}

HCURSOR YwGetHandCursor(int32_t kind)
{
    HCURSOR cursor = nullptr;
    switch (kind) {
    case kYwHandPoint:
        cursor = g_pointHand;
        break;
    case kYwHandOpen:
        cursor = g_openHand;
        break;
    case kYwHandGrasp:
        cursor = g_graspHand;
        break;
    default:
        break;
    }
    return cursor ? cursor : YwLoadArrowCursor();
}

void YwSetHandCursor(int32_t kind)
{
    YwSetCursor(YwGetHandCursor(kind));
}
