// YPreviewDOZ: the print preview of a chart. Its option panel carries the chart's print
// options; each is written straight into the bound YPrintDOZ, remembered under "[Print]" in
// the settings and shown on the page at once.
//
// The preview tells its owner (its id, 1) once whenever it closes; the report is posted,
// since the owner's answer destroys the preview.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/ypreview.h"
#include "gdi/ydib.h"
#include "viewer/ychartinfo.h"
#include "viewer/yprintdoz.h"
#include "win/ywinapp.h"
#include "widgets/ybutton.h"
#include "widgets/yscrollbar.h"
#include "widgets/ystaticframe.h"

// The finished image's magnification for a chart image of w x h cells.
int32_t YwFinishedImageMagnification(int32_t width, int32_t height);
// The mesh size (mm) a preview opens with from the chart's remembered mesh size x 10:
// outside 1.0 to 10.0 mm it is 2.6.
double YwRememberedMeshSize(int32_t meshTimesTen);

class YPreviewDOZ : public YPreview {
public:
    enum : uint16_t {
        kIdFill = 301,
        kIdCm = 302,
        kIdInch = 303,
        kIdSeparateTable = 304,
        kIdMeshScroll = 305,
        kIdBeadsTable = 306,
        kIdFinishedImage = 307,
        kIdRealSize = 315,
        kIdMesh = 401,
        kIdMark = 402,
        kIdRefresh = 499,  // the page drawn again once the one under way is done
    };
    static constexpr double kDefaultMeshMm = 2.6;

    YPreviewDOZ();
    ~YPreviewDOZ() override;

    // The body bound through SetPrintBody, when it is a chart's.
    YPrintDOZ* GetBody() const;
    // Before the window is created: whether the chart has beads (the "Beads Table" box).
    void SetHasBeads(bool on) { hasBeads_ = on; }
    bool HasBeads() const { return hasBeads_; }

    void OnCreated(bool* cancel) override;
    void OnShow() override;
    void OnHide() override;
    void OnSize(int32_t sizeState) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

    void ApplyFill();
    void ApplyMesh();
    void ApplyMark();
    void ApplyBeadsTable();
    void ApplyFinishedImage();
    // mm held to 0.1 .. 30 (no number: 2.6); with moveBar the scroll bar goes to mm x 10.
    void SetMeshSize(double mm, bool moveBar = true);
    void OnMeshScroll();
    void SetSeparateTable(bool on);
    bool IsSeparateTable() const { return separate_.Text().IsChecked(); }
    void SetFinishedImage(bool on);
    // The user's mesh size (what the chart remembers).
    double GetMeshSize() const { return meshMm_; }
    // The text shown: the mesh size in effect on the printed pages.
    const YStr& GetMeshText() const { return meshText_; }

    // ---- What the tests look at ----
    YCheckBox& FillBox() { return fill_; }
    YCheckBox& MeshBox() { return mesh_; }
    YCheckBox& MarkBox() { return mark_; }
    YCheckBox& SeparateBox() { return separate_; }
    YCheckBox& BeadsTableBox() { return beadsTable_; }
    YCheckBox& FinishedImageBox() { return finished_; }
    YScrollBar& MeshScroll() { return meshScroll_; }
    YStaticFrame& UnitFrame() { return unitFrame_; }
    YRadioButton& CmButton() { return cm_; }
    YRadioButton& InchButton() { return inch_; }
    int32_t GetUnitBits() const;

protected:
    bool ChangesJob(uint16_t id) const override;
    // While a print runs the option boxes cannot change; afterwards they show the body's
    // options again.
    void OnPrintRunning(bool running) override;
    // The mesh size shown is the one the cells print at.
    void OnPagesPrepared() override;

private:
    // The mesh size text: the user's, or, from pages prepared at it, the smaller one the
    // cells print at when a chart would need more pages than the cap each way.
    void ShowMeshSize(bool prepared);
    // Applies a box's state to a body bit and writes its key.
    void ApplyBox(YCheckBox& box, uint16_t bit, const char* key);
    // Whether a command must wait for the page being drawn (it is queued and replayed).
    bool Deferred(uint16_t id, uint16_t code, uint16_t extra);
    void AfterPage();
    void LayoutOptions();

    YCheckBox fill_;
    YCheckBox mesh_;
    YCheckBox mark_;
    YStaticFrame unitFrame_;
    YRadioButton cm_;
    YRadioButton inch_;
    YGroup unitGroup_;
    YCheckBox separate_;
    YCheckBox beadsTable_;
    YStatic meshLabel_;
    YStatic meshValue_;
    YScrollBar meshScroll_;
    YCheckBox finished_;
    YButton realSize_;
    bool hasBeads_ = false;
    double meshMm_ = kDefaultMeshMm;
    YStr meshText_;

    struct Pending {
        uint16_t id, code, extra;
    };
    std::vector<Pending> pending_;
    bool reported_ = false;
    bool hookSet_ = false;  // the body calls back after its page
};

// The print command's preview, from making it to its closing. Open makes a new preview in
// form under owner with id, binds body, offers the "Beads Table" box for a bead chart,
// starts from the chart's remembered mesh size, paper and "Separate Table" (fb2), hands the
// bead procedure on for a bead chart only and shows it, finished image off. False when the
// preview could not be made or created (the form is then empty).
bool YwOpenChartPreview(YForm<YPreviewDOZ>& form, YWin0* owner, uint32_t id, YPrintDOZ& body,
                        const YChartFb2& remembered, bool beads);
// The preview's report that it closes: its mesh size, paper and "Separate Table" are
// remembered in fb2 and the form is destroyed. Nothing without a preview.
void YwCloseChartPreview(YForm<YPreviewDOZ>& form, YChartFb2& remembered);
