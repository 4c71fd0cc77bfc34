// A second program the viewer's process tests drag files from, as a file manager does: a
// small window that starts a real OLE drag of the files (CF_HDROP, copy, move or link
// allowed) when the left button goes down over it. It comes to the front as the user
// presses on it, as a file manager does. The test moves the pointer and lets the
// button go with real input; the drag's outcome is the exit code:
//   100 + effect   the drag ended in a drop (the effect the target reported: 0 none, 1 copy)
//   200 + effect   the drag was cancelled
//   300            any other success of the drag; a failure's HRESULT as it is
//   400 and above  the program could not start its drag (400 arguments, 401 OLE, 402 window)
//
//   ydragsource X Y FILE...
//     X, Y   where the window's top-left corner stands on the screen (its size is 120 x 80)
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> gFiles;
int gOutcome = 300;
bool gDragged = false;

// The dropped names as a DROPFILES block of wide names, each ended by a NUL, the list by a
// second one.
HGLOBAL FileList()
{
    size_t units = 1;
    for (const std::wstring& f : gFiles)
        units += f.size() + 1;
    const size_t bytes = sizeof(DROPFILES) + units * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return nullptr;
    auto* head = static_cast<DROPFILES*>(GlobalLock(block));
    head->pFiles = sizeof(DROPFILES);
    head->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(head) + sizeof(DROPFILES));
    for (const std::wstring& f : gFiles) {
        f.copy(names, f.size());
        names += f.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

bool IsFileList(const FORMATETC* f)
{
    return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && f->dwAspect == DVASPECT_CONTENT;
}

// The reference count and the interface lookup the drag's two objects share.
template <class Interface>
class Counted : public Interface {
public:
    explicit Counted(const IID& iid) : iid_(iid) {}
    virtual ~Counted() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

private:
    const IID& iid_;
    LONG refs_ = 1;
};

class Data final : public Counted<IDataObject> {
public:
    Data() : Counted(IID_IDataObject) {}
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!medium)
            return E_POINTER;
        if (!IsFileList(format))
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = FileList();
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return IsFileList(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC list = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &list, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

class Source final : public Counted<IDropSource> {
public:
    Source() : Counted(IID_IDropSource) {}
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

void Drag()
{
    auto* data = new Data;
    auto* source = new Source;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    source->Release();
    data->Release();
    if (hr == DRAGDROP_S_DROP)
        gOutcome = 100 + static_cast<int>(effect & 0xFF);
    else if (hr == DRAGDROP_S_CANCEL)
        gOutcome = 200 + static_cast<int>(effect & 0xFF);
    else
        gOutcome = FAILED(hr) ? static_cast<int>(hr) : 300;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // One drag a run: its outcome is the program's answer.
        if (!gDragged) {
            gDragged = true;
            Drag();
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4)
        return 400;
    const int x = _wtoi(argv[1]);
    const int y = _wtoi(argv[2]);
    for (int i = 3; i < argc; ++i)
        gFiles.push_back(argv[i]);
    if (OleInitialize(nullptr) != S_OK)
        return 401;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"ywdragsource";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"ywdragsource", L"ywdragsource", WS_POPUP | WS_BORDER,
                                  x, y, 120, 80, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) {
        OleUninitialize();
        return 402;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);  // it comes to the front as the user presses on it
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    return gOutcome;
}
