/*
 * Opens a printer, keeps its driver settings in a byte buffer, and prints pages through a DC made
 * from those settings. A change of paper is written into the DEVMODE, passed through the driver
 * and read back into the cached paper code, orientation, page rectangle and margins. The bits of
 * flags_ record whether the settings, the DC, the document and the page are live. Calls nest as
 * Open, StartDoc, StartPage, EndPage, EndDoc, Close, and the closing calls finish whatever is
 * still open inside them. Paper tables and DEVMODE sizes are in 0.1 mm, the page layout in 0.01
 * mm.
 */
#include "gdi/yprinter.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/yapp.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "gdi/ygdisystem.h"

namespace {

struct PaperEntry {
    const char* name;
    uint32_t code;
    int32_t width;   // 0.1 mm, portrait
    int32_t height;
};

// The default papers, Letter and A4, must stay in this table: YwPaperSize falls back on their
// entries without a further check.
constexpr PaperEntry kPapers[] = {
    {"LETTER", kYwPaperLetter, 2159, 2794}, {"LEGAL", kYwPaperLegal, 2159, 3556}, {"A3", kYwPaperA3, 2970, 4200},
    {"A4", kYwPaperA4, 2100, 2970},         {"A5", kYwPaperA5, 1480, 2100},       {"B4", kYwPaperB4, 2570, 3640},
    {"B5", kYwPaperB5, 1820, 2570},         {"A2", 66, 4200, 5940},               {"A6", 70, 1050, 1480},
};

// The order in which names are matched.
constexpr const char* kNameOrder[] = {"A2", "A3", "A4", "A5", "A6", "B4", "B5", "LETTER", "LEGAL"};

// Margins in 0.1 mm: left, top, right, bottom.
constexpr int32_t kPortraitMargins[4] = {50, 100, 50, 100};
// The 10 mm margins stay on the short edges of the sheet when it is turned.
constexpr int32_t kLandscapeMargins[4] = {100, 50, 100, 50};

// A driver that asks for more than this for its settings is not believed.
constexpr int32_t kMaxDevModeSize = 1 << 20;
// The enumeration's buffer, likewise.
constexpr DWORD kMaxEnumBuffer = 16u << 20;
constexpr int32_t kMaxDriverPapers = 1024;
// Drivers round their paper sizes (JIS B4 is 256.4 x 363.0 mm in one, 257 x 364 in the
// table): a paper this close each way (0.1 mm) is the same paper.
constexpr int32_t kPaperSizeSlack = 15;

// The driver gives codes and sizes as two separate lists; entries at the same index belong
// together.
struct DriverPaper {
    WORD code;
    POINT size;  // portrait, 0.1 mm
};

// The papers the driver prints on with these settings; empty when it does not say.
std::vector<DriverPaper> DriverPapers(const char* device, const DEVMODEA* dm)
{
    std::vector<DriverPaper> papers;
    const int32_t n = YwDeviceCapabilities(device, DC_PAPERS, nullptr, dm);
    if (n < 1 || n > kMaxDriverPapers)
        return papers;
    std::vector<WORD> codes(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    // Both lists must come back with the count first reported, or codes and sizes could not be
    // paired by index.
    if (YwDeviceCapabilities(device, DC_PAPERS, reinterpret_cast<char*>(codes.data()), dm) != n ||
        YwDeviceCapabilities(device, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), dm) != n)
        return papers;
    for (size_t i = 0; i < codes.size(); i++)
        papers.push_back(DriverPaper{codes[i], sizes[i]});
    return papers;
}

const PaperEntry* FindPaper(uint32_t code)
{
    for (const PaperEntry& p : kPapers)
        if (p.code == code)
            return &p;
    return nullptr;
}

// Decides which record level YwEnumPrinters asks for and which driver name StartDoc passes to
// CreateDCA.
bool IsNTFamily()
{
    const uint32_t version = YwGetWinVersion();
    // An unknown version is taken as NT: the program refuses to start on anything older.
    return version == 0 || (version & 0x200000) != 0;
}

// The string is cleared first, so null or empty text leaves it empty.
void SetFromAnsi(YStr* str, const char* text)
{
    str->Clear();
    if (text && *text)
        YwBytesToStrByLanguage(*str, YwLanguageFromCodePage(), text, static_cast<int>(std::strlen(text)));
}

// The name as the ANSI calls want it.
std::vector<char> ToAnsi(const YStr& str)
{
    // The extra byte ends the text and keeps the vector from being empty, so that Open can look at
    // its first character even for an empty name.
    std::vector<char> out(static_cast<size_t>(YwStrBytesLength(str)) + 1, '\0');
    YwStrToBytes(out.data(), static_cast<int>(out.size()), str);
    return out;
}

// Any value other than landscape, 0 included, counts as portrait.
bool IsLandscape(uint32_t orientation) { return orientation == DMORIENT_LANDSCAPE; }

}  // namespace

// ---- Paper table ----

uint32_t YwDefaultPaperCode() { return YwGetUILanguage() == 1 ? kYwPaperA4 : kYwPaperLetter; }

// The size is the portrait one whatever the orientation; CurrentPageSize does the turning. For a
// code outside the table, out still gets the default paper's size and the result is false, which
// callers use to tell a driver's own paper from a known one.
bool YwPaperSize(uint32_t paperCode, uint32_t orientation, YSize* out)
{
    (void)orientation;
    const PaperEntry* paper = FindPaper(paperCode);
    const PaperEntry* shown = paper ? paper : FindPaper(YwDefaultPaperCode());
    if (out)
        *out = YSize(shown->width, shown->height);
    return paper != nullptr;
}

// False means only that the name was null or shorter than two characters; the results are then the
// default paper in portrait, and orientationName is not looked at. An unknown name gives the
// default paper and true. For example "a4" with "Landscape" gives A4 in landscape.
bool YwPaperCodeFromName(const char* name, const char* orientationName, uint32_t* code, uint32_t* orientation)
{
    uint32_t paper = YwDefaultPaperCode();
    uint32_t orient = DMORIENT_PORTRAIT;
    const bool looked = name && std::strlen(name) >= 2;
    if (looked) {
        char upper[16] = {};
        const size_t n = std::strlen(name);
        // A name of 16 characters or more would leave no room for the terminating zero, and no
        // paper name is that long: it keeps the default paper.
        if (n < sizeof(upper)) {
            for (size_t i = 0; i < n; i++)
                upper[i] = (name[i] >= 'a' && name[i] <= 'z') ? static_cast<char>(name[i] - 32) : name[i];
            for (const char* candidate : kNameOrder) {
                if (std::strcmp(upper, candidate) == 0) {
                    for (const PaperEntry& p : kPapers)
                        if (std::strcmp(p.name, candidate) == 0)
                            paper = p.code;
                    break;
                }
            }
        }
        const char first = orientationName ? orientationName[0] : '\0';
        if (first == 'H' || first == 'h' || first == 'L' || first == 'l')
            orient = DMORIENT_LANDSCAPE;
    }
    if (code)
        *code = paper;
    if (orientation)
        *orientation = orient;
    return looked;
}

void YwScale4(int32_t* values, int32_t factor)
{
    for (int i = 0; i < 4; i++)
        values[i] *= factor;
}

// ---- Printers of the machine ----

bool YwGetDefaultPrinterName(YStr* name)
{
    char buffer[260];
    const int32_t n = YwGetProfileDevice(buffer, static_cast<int32_t>(sizeof(buffer)));
    if (name)
        name->Clear();
    if (n <= 0)
        return false;
    // The entry has the form device,driver,port: "Office Laser,winspool,Ne00:" is cut to "Office
    // Laser".
    char* comma = std::strchr(buffer, ',');
    if (comma)
        *comma = '\0';
    if (!buffer[0])
        return false;
    if (name)
        SetFromAnsi(name, buffer);
    return true;
}

void YPrinterInfo::Clear()
{
    name.Clear();
    isDefault = 0;
    reserved1.Clear();
    reserved2.Clear();
    attributes = 0;
}

// Index 0 asks for the default printer, 1 to the count for a printer by position. The result is
// the number of printers even when none matched; info then stays cleared, so an empty name is the
// sign of no match.
int32_t YwEnumPrinters(uint32_t index, YPrinterInfo* info, bool skipAttributes)
{
    if (info)
        info->Clear();
    const bool nt = IsNTFamily();
    const DWORD level = nt ? 4 : 5;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD returned = 0;
    // Called without a buffer to learn the size. Failing with ERROR_INSUFFICIENT_BUFFER is the
    // normal course here; success means there are no records.
    if (YwEnumPrintersRaw(flags, level, nullptr, 0, &needed, &returned))
        return 0;  // nothing to list
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0 || needed > kMaxEnumBuffer)
        return 0;
    // The records and the names they point to lie in this one buffer, so it has to outlive the
    // copy into info.
    std::vector<BYTE> buffer;
    try {
        buffer.assign(needed + 2, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    returned = 0;
    // Printers added since the first call can make the buffer too small; the call then fails and
    // the list counts as empty.
    if (!YwEnumPrintersRaw(flags, level, buffer.data(), needed, &needed, &returned))
        return 0;
    const size_t recordSize = nt ? sizeof(PRINTER_INFO_4A) : sizeof(PRINTER_INFO_5A);
    // The loop below indexes records by this count, so it is held to what the buffer can contain.
    if (returned > buffer.size() / recordSize)
        returned = static_cast<DWORD>(buffer.size() / recordSize);
    const int32_t count = static_cast<int32_t>(returned);
    if (index == kYwEnumCountOnly || !info)
        return count;

    YStr defaultName;
    YwGetDefaultPrinterName(&defaultName);
    const std::vector<char> defaultAnsi = ToAnsi(defaultName);
    for (int32_t i = 1; i <= count; i++) {
        const char* name = nullptr;
        DWORD attributes = 0;
        if (nt) {
            const auto* records = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
            name = records[i - 1].pPrinterName;
            attributes = records[i - 1].Attributes;
        } else {
            const auto* records = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
            name = records[i - 1].pPrinterName;
            attributes = records[i - 1].Attributes;
        }
        if (!name)
            continue;
        // Without a default printer no record is marked, and index 0 then finds nothing. The
        // comparison is exact, case included.
        const bool isDefault = !defaultName.Length() ? false : std::strcmp(name, defaultAnsi.data()) == 0;
        if (index == static_cast<uint32_t>(i) || (index == 0 && isDefault)) {
            SetFromAnsi(&info->name, name);
            info->isDefault = isDefault ? 1 : 0;
            if (!skipAttributes)
                info->attributes = attributes;
            break;
        }
    }
    return count;
}

// ---- YPrinter ----

YPrinter::YPrinter() : paperCode_(YwDefaultPaperCode()) { UpdateLayout(); }

YPrinter::~YPrinter() { Close(); }

bool YPrinter::OpenDefault()
{
    YStr name;
    if (!YwGetDefaultPrinterName(&name))
        return false;
    return Open(name);
}

bool YPrinter::Open(const char* name)
{
    YStr text;
    SetFromAnsi(&text, name);
    return Open(text);
}

// The printer held before is closed first, even if the new one then fails to open. When the
// settings cannot be loaded the result is false, but the handle stays until Close; the layout is
// then worked out from the cached paper and orientation.
bool YPrinter::Open(const YStr& name)
{
    Close();
    name_ = name;
    std::vector<char> ansi = ToAnsi(name_);
    HANDLE handle = nullptr;
    if (ansi[0] == '\0' || !OpenPrinterA(ansi.data(), &handle, nullptr)) {
        handle_ = nullptr;
        UpdateLayout();
        return false;
    }
    handle_ = handle;
    if (!LoadDevMode()) {
        UpdateLayout();
        return false;
    }
    // Carries the paper and orientation chosen so far over to this printer. The result is not
    // looked at: a printer that refuses the paper keeps its own settings and is still open.
    SetPaper(paperCode_, orientation_);
    UpdateLayout();
    return true;
}

// The document ends before the handle goes. With the settings marked invalid, the layout falls
// back on paperCode_ and orientation_, which keep the last choice for the next Open.
void YPrinter::Close()
{
    EndDoc();
    if (handle_)
        ClosePrinter(handle_);
    handle_ = nullptr;
    flags_ &= static_cast<uint16_t>(~kSettingsValid);
    UpdateLayout();
}

// Asks the driver for the size of its DEVMODE, private data included, and then has it filled. The
// valid flag is dropped at the start and set only at the end, so GetDevMode gives null after a
// failure at any step.
bool YPrinter::LoadDevMode()
{
    flags_ &= static_cast<uint16_t>(~kSettingsValid);
    if (!handle_)
        return false;
    std::vector<char> ansi = ToAnsi(name_);
    const LONG size = DocumentPropertiesA(nullptr, handle_, ansi.data(), nullptr, nullptr, 0);
    if (size < 1 || size > kMaxDevModeSize)
        return false;
    devMode_.Free();
    if (devMode_.Reserve(size + 100, false) < size + 100)
        return false;
    std::memset(devMode_.Buffer(), 0, static_cast<size_t>(devMode_.Capacity()));
    auto* dm = reinterpret_cast<DEVMODEA*>(devMode_.Buffer());
    if (DocumentPropertiesA(nullptr, handle_, ansi.data(), dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return false;
    // The length is the driver's size without the spare 100 bytes; the copies made in
    // ShowProperties, SetPaper and ApplyDevMode take this many bytes.
    devMode_.SetLength(size);
    flags_ |= kSettingsValid;
    return true;
}

// The pointer leads into devMode_'s own buffer and must not be kept across Close or a new load of
// the settings.
DEVMODEA* YPrinter::GetDevMode()
{
    if (!(flags_ & kSettingsValid) || !devMode_.Buffer())
        return nullptr;
    return reinterpret_cast<DEVMODEA*>(devMode_.Buffer());
}

// With valid settings this is the driver's value as it stands; orientation_ holds only portrait or
// landscape.
uint32_t YPrinter::GetOrientation() const
{
    if ((flags_ & kSettingsValid) && devMode_.Buffer())
        return reinterpret_cast<const DEVMODEA*>(devMode_.Buffer())->dmOrientation;
    return orientation_;
}

uint32_t YPrinter::GetPaperCode() const
{
    if ((flags_ & kSettingsValid) && devMode_.Buffer())
        return reinterpret_cast<const DEVMODEA*>(devMode_.Buffer())->dmPaperSize;
    return paperCode_;
}

// Keeps the cached pair equal to what the driver settled on, which may differ from what was asked.
// Without settings the pair stays and only the layout is worked out again.
void YPrinter::SyncFromDevMode()
{
    if (const DEVMODEA* dm = GetDevMode()) {
        orientation_ = IsLandscape(dm->dmOrientation) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        paperCode_ = dm->dmPaperSize;
    }
    UpdateLayout();
}

bool YPrinter::ShowProperties(HWND owner)
{
    DEVMODEA* dm = GetDevMode();
    if (!handle_ || !dm)
        return false;
    // The driver writes into the buffer even when the user cancels: what was there is kept.
    const std::vector<uint8_t> before(devMode_.Buffer(), devMode_.Buffer() + devMode_.Length());
    // The dialog reads from this copy and writes into dm, so input and output do not overlap.
    std::vector<uint8_t> in(before);
    std::vector<char> ansi = ToAnsi(name_);
    const LONG result =
        YwPrinterSettingsDialog(owner, handle_, ansi.data(), dm, reinterpret_cast<DEVMODEA*>(in.data()));
    if (result != IDOK) {
        std::memcpy(devMode_.Buffer(), before.data(), before.size());
        return false;
    }
    SyncFromDevMode();
    return true;
}

// Gives the code to ask the driver for, or 0 when it lists no such paper. A listed code is
// returned as it is; otherwise the sizes are compared. B4 is 2570 x 3640 in the table, so a driver
// paper of 2564 x 3630 is off by 6 and 10, within the slack of 15, and its code is returned.
uint32_t YPrinter::DriverPaperCode(uint32_t paperCode)
{
    const DEVMODEA* dm = GetDevMode();
    if (!dm)
        return paperCode;
    std::vector<char> ansi = ToAnsi(name_);
    const std::vector<DriverPaper> papers = DriverPapers(ansi.data(), dm);
    if (papers.empty())
        return paperCode;  // the driver does not say: it is asked below
    for (const DriverPaper& paper : papers)
        if (paper.code == paperCode)
            return paperCode;
    // A code in neither the driver's list nor the table has no size to compare, so it is refused.
    YSize want;
    if (!YwPaperSize(paperCode, DMORIENT_PORTRAIT, &want))
        return 0;
    for (const DriverPaper& paper : papers) {
        if (std::abs(paper.size.x - want.x) <= kPaperSizeSlack && std::abs(paper.size.y - want.y) <= kPaperSizeSlack)
            return paper.code;
    }
    return 0;
}

bool YPrinter::SetPaper(uint32_t paperCode, uint32_t orientation)
{
    const uint32_t turned = IsLandscape(orientation) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    DEVMODEA* dm = GetDevMode();
    // With no settings loaded the choice is only remembered, unchecked, and the layout follows it;
    // Open applies it to the driver later.
    if (!dm) {
        paperCode_ = paperCode;
        orientation_ = turned;
        ApplyDevMode();
        return true;
    }
    // The paper the driver knows by another code is asked for by that code; one it does not
    // know is refused before anything changes.
    const uint32_t code = DriverPaperCode(paperCode);
    if (!code)
        return false;
    const std::vector<uint8_t> before(devMode_.Buffer(), devMode_.Buffer() + devMode_.Length());
    YSize size;
    YwPaperSize(code, orientation, &size);
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    // A paper chosen by code: sizes the driver kept marked from a custom paper would win
    // over it.
    dm->dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
    dm->dmPaperSize = static_cast<short>(code);
    dm->dmPaperWidth = static_cast<short>(size.x);
    dm->dmPaperLength = static_cast<short>(size.y);
    dm->dmOrientation = static_cast<short>(turned);
    ApplyDevMode();
    // A driver may swap in a paper of its own without a word: that is a refusal too, and the
    // paper in effect before stays.
    dm = GetDevMode();
    // dmPaperSize is a signed short: code 40000 is stored as -25536 and has to go back through
    // uint16_t to compare equal.
    if (dm && (static_cast<uint16_t>(dm->dmPaperSize) != code || static_cast<uint32_t>(dm->dmOrientation) != turned)) {
        // Applying the old settings again brings an open DC and the cached values back as well,
        // not just the buffer.
        std::memcpy(devMode_.Buffer(), before.data(), before.size());
        ApplyDevMode();
        return false;
    }
    return true;
}

// An unknown or missing name is not an error here: the default paper is set.
bool YPrinter::SetPaperByName(const char* name, const char* orientationName)
{
    uint32_t code = 0;
    uint32_t orientation = 0;
    YwPaperCodeFromName(name, orientationName, &code, &orientation);
    return SetPaper(code, orientation);
}

// Lets the driver check and complete the settings, hands them to the DC if one is open, then
// refreshes the cached values. Without a printer only that last step has an effect.
void YPrinter::ApplyDevMode()
{
    DEVMODEA* dm = GetDevMode();
    if (handle_ && dm) {
        // In and out are one buffer for the driver's sake only through a copy.
        const std::vector<uint8_t> in(devMode_.Buffer(), devMode_.Buffer() + devMode_.Length());
        std::vector<char> ansi = ToAnsi(name_);
        const LONG result = DocumentPropertiesA(nullptr, handle_, ansi.data(), dm,
                                                reinterpret_cast<DEVMODEA*>(const_cast<uint8_t*>(in.data())),
                                                DM_IN_BUFFER | DM_OUT_BUFFER);
        // If the driver fails, the buffer gets back its contents from before the call, so
        // half-written settings are not used.
        if (result != IDOK)
            std::memcpy(devMode_.Buffer(), in.data(), in.size());
        if ((flags_ & kDCCreated) && dc_.IsAttached()) {
            if (dc_.ResetDC(dm)) {
                // The layout is in 0.01 mm, so the DC needs this map mode again after the reset.
                dc_.SetMapMode(MM_HIMETRIC);
            } else {
                // The reset let the DC go: the document cannot go on.
                flags_ &= static_cast<uint16_t>(~(kDCCreated | kDocStarted | kPageStarted));
                docName_.Clear();
            }
        }
    }
    SyncFromDevMode();
}

// An earlier document is ended first. Valid settings are required, because the DC is created from
// them; on failure the DC and the document name are dropped again.
bool YPrinter::StartDoc(const YStr& documentName)
{
    EndDoc();
    docName_ = documentName;
    DEVMODEA* dm = GetDevMode();
    if (!dm) {
        docName_.Clear();
        return false;
    }
    std::vector<char> ansi = ToAnsi(name_);
    HDC hdc = CreateDCA(IsNTFamily() ? "WINSPOOL" : nullptr, ansi.data(), nullptr, dm);
    if (!hdc || !dc_.AttachHDC(hdc, kYwDCCreated)) {
        // Until the attach succeeds the handle belongs to this function; afterwards
        // DeleteCreatedDC disposes of it.
        if (hdc)
            DeleteDC(hdc);
        docName_.Clear();
        return false;
    }
    flags_ |= kDCCreated;
    std::vector<char> doc = ToAnsi(docName_);
    DOCINFOA info{};
    info.cbSize = sizeof(DOCINFOA);
    info.lpszDocName = doc.data();
    const bool started = ::StartDocA(dc_.GetHDC(), &info) > 0;
    if (started) {
        flags_ |= kDocStarted;
        // With a DC open, CurrentPageSize measures the device itself, so the layout can change
        // here.
        UpdateLayout();
        return true;
    }
    // Nothing half-open is left behind.
    dc_.DeleteCreatedDC();
    flags_ &= static_cast<uint16_t>(~kDCCreated);
    docName_.Clear();
    UpdateLayout();
    return false;
}

bool YPrinter::StartPage()
{
    if ((flags_ & (kDocStarted | kDCCreated)) != (kDocStarted | kDCCreated))
        return false;
    dc_.RestoreObjects();
    HDC hdc = dc_.GetHDC();
    if (::StartPage(hdc) < 1)
        return false;
    // The map mode is set before the origins, and the layout is refreshed before pageRect_ is used
    // for them. The origin is half the page in 0.01 mm; the viewport origin is half the printable
    // area in pixels, so a HORZRES of 4800 gives 2400.
    dc_.Prepare();
    dc_.SetMapMode(MM_HIMETRIC);
    UpdateLayout();
    dc_.SetOrigin(pageRect_.GetWidth() / 2, pageRect_.GetHeight() / 2);
    SetViewportOrgEx(hdc, GetDeviceCaps(hdc, HORZRES) / 2, GetDeviceCaps(hdc, VERTRES) / 2, nullptr);
    flags_ |= kPageStarted;
    return true;
}

// The flag is cleared even when the system call fails, so one page is not ended twice.
bool YPrinter::EndPage()
{
    if (!(flags_ & kPageStarted))
        return false;
    dc_.RestoreObjects();
    const bool ended = ::EndPage(dc_.GetHDC()) > 0;
    flags_ &= static_cast<uint16_t>(~kPageStarted);
    return ended;
}

// Works from the inside out: page, document, DC. Each step depends on its own flag, so the call
// also fits when nothing is open. The result is true only if a document was open and the system
// ended it.
bool YPrinter::EndDoc()
{
    EndPage();
    bool ended = false;
    if (flags_ & kDocStarted) {
        ended = ::EndDoc(dc_.GetHDC()) > 0;
        docName_.Clear();
        flags_ &= static_cast<uint16_t>(~kDocStarted);
    }
    if (flags_ & kDCCreated) {
        dc_.DeleteCreatedDC();
        flags_ &= static_cast<uint16_t>(~kDCCreated);
        // The device can no longer be measured, so the page size comes from the settings again.
        UpdateLayout();
    }
    return ended;
}

// Returns the size in 0.01 mm from the best source at hand: the open DC, the custom size in the
// settings, the paper table, the driver's own list, or without settings the cached paper code.
YSize YPrinter::CurrentPageSize()
{
    if ((flags_ & kDCCreated) && dc_.IsAttached()) {
        // What the driver really prints on, orientation included.
        HDC hdc = dc_.GetHDC();
        const int32_t width = GetDeviceCaps(hdc, PHYSICALWIDTH);
        const int32_t height = GetDeviceCaps(hdc, PHYSICALHEIGHT);
        const int32_t dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
        const int32_t dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
        // 4960 pixels at 600 dpi give 4960 * 2540 / 600, rounded to 20997, just under the 210 mm
        // of A4. This size is turned already, so it returns before the swap below.
        if (width > 0 && height > 0 && dpiX > 0 && dpiY > 0)
            return YSize(MulDiv(width, 2540, dpiX), MulDiv(height, 2540, dpiY));
    }
    YSize size;
    bool landscape = IsLandscape(orientation_);
    if (const DEVMODEA* dm = GetDevMode()) {
        landscape = IsLandscape(dm->dmOrientation);
        const DWORD both = DM_PAPERWIDTH | DM_PAPERLENGTH;
        // The custom size counts only when both fields are marked and positive.
        if ((dm->dmFields & both) == both && dm->dmPaperWidth > 0 && dm->dmPaperLength > 0) {
            size = YSize(dm->dmPaperWidth, dm->dmPaperLength);
        } else if (!YwPaperSize(static_cast<uint16_t>(dm->dmPaperSize), 0, &size)) {
            // A paper of the driver's own (a custom code): its size from the driver.
            std::vector<char> ansi = ToAnsi(name_);
            // If the driver does not list the code either, size keeps the default paper's measure
            // that YwPaperSize wrote.
            for (const DriverPaper& paper : DriverPapers(ansi.data(), dm)) {
                if (paper.code == static_cast<WORD>(dm->dmPaperSize) && paper.size.x > 0 && paper.size.y > 0) {
                    size = YSize(paper.size.x, paper.size.y);
                    break;
                }
            }
        }
    } else {
        YwPaperSize(paperCode_, orientation_, &size);
    }
    // From 0.1 mm to 0.01 mm: A4 becomes 21000 x 29700, and in landscape the two are swapped.
    size.x *= 10;
    size.y *= 10;
    if (landscape)
        return YSize(size.y, size.x);
    return size;
}

// Has to run after a change of settings, DC or cached paper, since the rectangles are stored and
// not worked out on reading. Right and bottom are the last units on the page: portrait A4 gives a
// page of 0, 0, 20999, 29699 and, with margins of 500 and 1000, a printable area of 500, 1000,
// 20499, 28699.
void YPrinter::UpdateLayout()
{
    const YSize size = CurrentPageSize();
    pageRect_.Set(0, 0, size.x - 1, size.y - 1);
    const bool landscape = IsLandscape(GetOrientation());
    const int32_t* source = landscape ? kLandscapeMargins : kPortraitMargins;
    for (int i = 0; i < 4; i++)
        margins_[i] = source[i];
    YwScale4(margins_, 10);
    printableRect_.Set(margins_[0], margins_[1], size.x - 1 - margins_[2], size.y - 1 - margins_[3]);
}

// The left edge that centres something of this width on the whole page, not on the printable area.
// A width well beyond the page's gives a negative value.
int32_t YPrinter::CenterX(int32_t width) const { return (pageRect_.GetWidth() - width) / 2 + pageRect_.left; }
