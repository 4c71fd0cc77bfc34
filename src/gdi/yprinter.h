// YPrinter: one system printer, its driver settings (a DEVMODE) and, while a document runs,
// its device context; and the paper table with the printer enumeration that the print
// preview offers.
//
// Lengths of the layout are in 0.01 mm. While a page is started the printer DC is in
// MM_HIMETRIC with the YDC's origin and y direction set so that a print body draws in
// 0.01 mm with y growing downwards from the top-left corner of a page-sized frame whose
// centre sits at the centre of the device's printable area.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "gdi/ydc.h"

// Paper codes of the table (the DMPAPER values).
enum : uint32_t {
    kYwPaperLetter = 1,
    kYwPaperLegal = 5,
    kYwPaperA3 = 8,
    kYwPaperA4 = 9,
    kYwPaperA5 = 11,
    kYwPaperB4 = 12,
    kYwPaperB5 = 13,
    kYwPaperA2 = 66,
    kYwPaperA6 = 70,
};

// The paper of a language: A4 in Japanese, Letter otherwise.
uint32_t YwDefaultPaperCode();
// The portrait size of a paper code in 0.1 mm; an unknown code gives the default paper's.
// The orientation is not looked at: callers swap for landscape. False for an unknown code.
bool YwPaperSize(uint32_t paperCode, uint32_t orientation, YSize* out);
// "A4" and "H" (or "L") to a paper code and an orientation. Defaults first (the default
// paper, portrait); only a name of two characters or more is looked at, upper-cased and
// matched exactly; the orientation's first letter 'H' or 'L' means landscape. True when the
// name had two characters or more.
bool YwPaperCodeFromName(const char* name, const char* orientationName, uint32_t* code, uint32_t* orientation);
// Multiplies four consecutive integers in place.
void YwScale4(int32_t* values, int32_t factor);

// The default printer's name: the text before the first ',' of the profile's device entry.
// False (and an empty name) when the entry is missing or empty.
bool YwGetDefaultPrinterName(YStr* name);

struct YPrinterInfo {
    YStr name;
    uint8_t isDefault = 0;
    YStr reserved1;  // left empty by the enumeration
    YStr reserved2;
    uint32_t attributes = 0;

    void Clear();
};

// Index 0xFFFFFFFF only counts. Index n (from 1) fills the record for the n-th printer;
// index 0 for the default printer. With skipAttributes the Attributes word is left alone.
// The record is cleared first. Answers the number of printers.
int32_t YwEnumPrinters(uint32_t index, YPrinterInfo* info, bool skipAttributes);
constexpr uint32_t kYwEnumCountOnly = 0xFFFFFFFFu;

class YPrinter {
public:
    // State flags.
    enum : uint16_t {
        kDocStarted = 1,
        kSettingsValid = 2,
        kDCCreated = 4,
        kPageStarted = 8,
    };

    YPrinter();
    ~YPrinter();
    YPrinter(const YPrinter&) = delete;
    YPrinter& operator=(const YPrinter&) = delete;

    bool OpenDefault();
    // Closes what is open, then opens the printer, reads its settings and applies the stored
    // paper and orientation. False when the printer cannot be opened.
    bool Open(const YStr& name);
    bool Open(const char* name);
    // Ends the document and lets the printer go; the stored paper and orientation stay.
    void Close();

    bool LoadDevMode();
    // Null unless the settings were read.
    DEVMODEA* GetDevMode();
    uint32_t GetOrientation() const;
    uint32_t GetPaperCode() const;
    void SyncFromDevMode();
    // The driver's own settings dialog over owner; true only when the user pressed OK.
    bool ShowProperties(HWND owner);
    // Without settings, stores the paper and orientation. With settings, hands them to the
    // driver, under the driver's own code when it knows the paper's size by another one.
    // True when the paper is in effect; false when the driver cannot print on it (nothing
    // changes then).
    bool SetPaper(uint32_t paperCode, uint32_t orientation);
    bool SetPaperByName(const char* name, const char* orientationName);
    // Hands the settings to the driver and reads back what it made of them (a driver may
    // swap a paper it cannot print for one it can), then the layout follows them.
    void ApplyDevMode();

    bool StartDoc(const YStr& documentName);
    bool StartPage();
    bool EndPage();
    // False when no document was started (the DC is still deleted when one was created).
    bool EndDoc();

    // The layout from whatever is known best: the printer DC, else the settings, else the
    // stored paper and orientation.
    void UpdateLayout();
    // The x at which something of that width stands centred on the page.
    int32_t CenterX(int32_t width) const;

    bool IsOpen() const { return handle_ != nullptr; }
    uint16_t GetFlags() const { return flags_; }
    YDC& GetDC() { return dc_; }
    const YStr& GetName() const { return name_; }
    const YStr& GetDocName() const { return docName_; }
    const YRect& GetPageRect() const { return pageRect_; }
    const YRect& GetPrintableRect() const { return printableRect_; }
    // Left, top, right, bottom.
    const int32_t* GetMargins() const { return margins_; }
    uint32_t GetStoredPaperCode() const { return paperCode_; }
    uint32_t GetStoredOrientation() const { return orientation_; }

private:
    // The code under which the driver prints the paper: its own when it lists it, else that
    // of a paper of the same size; 0 when it lists papers but none of that size.
    uint32_t DriverPaperCode(uint32_t paperCode);
    // The paper size in 0.01 mm as the layout sees it, orientation applied.
    YSize CurrentPageSize();

    HANDLE handle_ = nullptr;  // owned: ClosePrinter
    YDC dc_;
    YMem devMode_;
    YStr docName_;
    YStr name_;
    uint32_t paperCode_;
    uint32_t orientation_ = DMORIENT_PORTRAIT;
    uint16_t flags_ = 0;
    YRect pageRect_;
    YRect printableRect_;
    int32_t margins_[4] = {};
};
