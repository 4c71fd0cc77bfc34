// YPreview: the print preview. It owns a printer and a print job, shows one page of a print
// body at a time in its page view YPreview_Image, and lets the user choose the printer, the
// printer's own settings, the paper and the magnification, step through the pages and print
// all pages or the current one. It knows nothing of what it prints: the application binds a
// YPrintBody, and a derived preview adds its own controls to the option panel.
//
// The printer list, the paper list and the magnification list are combo boxes; a choice in
// one reaches SelectPrinter, SelectPaperEntry or SetViewMode, and those calls keep the list
// showing what they chose. A magnification typed into the field beside the magnification
// list (Enter, or leaving the field) becomes the "Specified" one.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "canvas/yimgview.h"
#include "gdi/yprinter.h"
#include "widgets/ybutton.h"
#include "widgets/ycombobox.h"
#include "widgets/yledit.h"
#include "widgets/yscrollbar.h"
#include "widgets/ystatusbar.h"
#include "widgets/ytabwin.h"
#include "widgets/ywidget.h"
#include "win/yprintjob.h"

class YPreview_Image : public YImgView {
public:
    // Stores the job and prepares the canvas.
    void SetJob(YPrintJob* job);
    YPrintJob* GetJob() const { return job_; }
    // Draws the job's page into the canvas image at the job's magnification; without a job
    // or printer nothing happens, with a printer that is not open the image shows the
    // background only, and an image that cannot be made leaves the view empty.
    void RenderPage();

private:
    YPrintJob* job_ = nullptr;  // borrowed: the preview's
};

class YPreview : public YWin {
public:
    // Control ids.
    enum : uint16_t {
        kIdPrinterList = 23001,
        kIdSetup = 23002,
        kIdPrint = 23003,
        kIdBack = 23004,
        kIdMagScroll = 23007,
        kIdPageScroll = 23009,
        kIdPageStep = 23010,
        kIdMagList = 23011,
        kIdCurrentPage = 23012,
        kIdAllPages = 23013,
        kIdPaperList = 23016,
        kIdPageView = 23020,
        kIdOptionPanel = 23021,
        kIdToolPanel = 23022,
        kIdMagField = 23023,
        kIdStatusBar = 21003,
    };
    // Magnification modes (entries of the magnification list).
    enum : int32_t {
        kModeSpecified = 1,
        kModeWidth = 2,
        kModeWhole = 3,
        kMode150 = 4,
        kMode100 = 5,
        kMode80 = 6,
        kMode50 = 7,
    };
    static constexpr int32_t kPaperEntryCount = 8;

    YPreview();
    ~YPreview() override;

    // Binds the body and the preview's printer to the job; false for null.
    bool SetPrintBody(YPrintBody* body);
    YPanel* GetOptionPanel() { return &optionPanel_; }
    // Shows the preview inside the window itself instead of as a frame of its own.
    void SetEmbedded(bool on) { embedded_ = on; }

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnHide() override;
    void OnSize(int32_t sizeState) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

    // Sizes the window to its owner's rectangle, grown to show every control and held
    // within the work area, prepares the pages anew and shows it.
    void ShowPreview();
    // The window size (frame included) at which every control shows whole.
    YSize GetMinimumWindowSize() const;
    // The body prepares its pages; page 1 is shown.
    void Rebuild();
    void ShowPageNumber(int32_t n);
    // The magnification from the mode, then (with prepare) the pages prepared again, then
    // the page drawn.
    void RefreshPage(bool prepare);
    // "A4-P;A4,V": the part after ';' names the paper and the orientation. False when the
    // printer cannot print on that paper: the paper in effect and its pages stay.
    bool ApplyPaperEntry(const YStr& entry);
    // The paper list shows the paper the printer lays out on: the entry of its size and
    // orientation, or, for a paper the list lacks (chosen in the driver's own dialog), its
    // name with the orientation and no entry chosen.
    void ShowPaperInEffect();
    // The entry (1..8) whose paper and orientation the page has; 0 when none has.
    int32_t PaperEntryInEffect() const;
    // True while a print runs: it lets window messages through between its rows, and a
    // second print or a change of the job then is ignored.
    bool IsPrinting() const { return printing_; }

    // ---- The lists ----

    int32_t GetPrinterCount() const { return static_cast<int32_t>(printerNames_.size()); }
    const YStr& GetPrinterName(int32_t n) const { return printerNames_[static_cast<size_t>(n - 1)]; }
    int32_t GetSelectedPrinter() const { return selectedPrinter_; }
    // n from 1; opens that printer (what a new selection of the printer list does).
    bool SelectPrinter(int32_t n);
    // The entry text of paper entry n (1..8) in the current language.
    static YStr PaperEntryText(int32_t n);
    int32_t GetSelectedPaperEntry() const { return selectedPaper_; }
    // n from 1; applies that paper (what a new selection of the paper list does). A paper the
    // printer refuses is shown in a message and the list goes back to the paper in effect.
    void SelectPaperEntry(int32_t n);
    // The preview's own code of the chosen paper and orientation, for remembering it.
    uint32_t GetPaperCode() const;
    // Selects the entry of a remembered code (an unknown code: the language's default).
    void SetPaperCode(uint32_t code);
    static YStr ViewModeText(int32_t mode);
    int32_t GetViewMode() const { return viewMode_; }
    // What a new selection of the magnification list does; outside 1..7: 1.
    void SetViewMode(int32_t mode);
    bool IsPrintingCurrentPage() const;
    void SetPrintCurrentPage(bool on);

    // ---- What the tests and derived previews look at ----

    YPrinter& GetPrinter() { return printer_; }
    YPrintJob& GetJob() { return job_; }
    YPreview_Image& GetPageView() { return pageView_; }
    YScrollBar& GetPageScroll() { return pageScroll_; }
    YScrollBar& GetMagScroll() { return magScroll_; }
    YScrollBar& GetPageStep() { return pageStep_; }
    YComboBox& GetPrinterList() { return printerList_; }
    YComboBox& GetPaperList() { return paperList_; }
    YComboBox& GetMagList() { return magList_; }
    YLEdit& GetMagField() { return magValue_; }
    YStatusBar& GetStatusBar() { return statusLine_; }
    YRadioButton& GetAllPagesButton() { return allPages_; }
    YRadioButton& GetCurrentPageButton() { return currentPage_; }
    // The typed-magnification field's text and the page text ("2/5").
    const YStr& GetMagnificationText() const { return magText_; }
    const YStr& GetPageText() const { return pageText_; }
    // The status line's text.
    const YStr& GetStatusText() const { return statusText_; }

protected:
    // Prints with the page choice; a print that fails is shown.
    virtual void RunPrint();
    // Whether the command of that control would change the job (its printer, paper, pages
    // or body): such commands are ignored while a print runs.
    virtual bool ChangesJob(uint16_t id) const;
    // A print starts (running) or ends: the controls that change the job are disabled
    // while it runs, the option panel's with them.
    virtual void OnPrintRunning(bool running);
    // After the body prepared its pages (a rebuild, a refresh with preparing).
    virtual void OnPagesPrepared() {}
    void SetStatusText(const YStr& text);
    void LayoutControls();
    // The height the option panel's controls need; the window keeps room for it.
    void SetOptionPanelHeight(int32_t height) { optionHeight_ = height; }

private:
    void MakeControls();
    void FillPrinterList();
    // The typed magnification, held to the scroll bar's range, becomes the specified one.
    void ApplyTypedMagnification();

    YPrintJob job_;
    YPreview_Image pageView_;
    YPanel toolPanel_;
    YButton setup_;
    YButton print_;
    YButton back_;
    YStatic paperLabel_;
    YStatic printPagesLabel_;
    YStatic magLabel_;
    YStatic pageLabel_;
    YStatic pageNumber_;
    YComboBox printerList_;
    YComboBox paperList_;
    YComboBox magList_;
    YLEdit magValue_;
    YScrollBar magScroll_;
    YScrollBar pageScroll_;
    YScrollBar pageStep_;  // its page buttons step through the pages
    YRadioButton allPages_;
    YRadioButton currentPage_;
    YGroup pageGroup_;
    YPanel optionPanel_;
    YStatusBar statusLine_;
    YPrinter printer_;

    std::vector<YStr> printerNames_;
    int32_t selectedPrinter_ = 0;
    int32_t selectedPaper_ = 0;
    int32_t viewMode_ = kModeSpecified;
    bool embedded_ = false;
    int32_t optionHeight_ = 0;
    YSize minClient_;  // what the controls need, worked out by the layout
    bool magTyped_ = false;  // the magnification field was typed in since it was last shown
    bool printing_ = false;
    bool pageDragging_ = false;  // the page bar's thumb is held
    YStr magText_;
    YStr pageText_;
    YStr statusText_;
};
