/*
 * Builds the text of the chart information box and shows it. The window's method gathers the
 * figures the chart's record does not hold from the view and the colour list, then hands them over
 * with the record. The text is written through a small builder whose chained calls append straight
 * to the caller's string, so the order of the calls is the order on screen.
 */
#include "viewer/ymywininfo.h"

#include "base/ydatetime.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "viewer/ymywin.h"
#include "widgets/ymsgbox.h"

namespace {

// Keeps a reference to the output string, which must outlive it, and empties that string on
// construction. Values have to follow a Line call, since that is what ends the bold run of the
// label.
class InfoText {
public:
    InfoText(bool japanese, YStr& out) : japanese_(japanese), out_(out) { out_.Clear(); }

    // A new line with its label; the value is appended after it.
    InfoText& Line(const wchar_t* japanese, const char* english)
    {
        // The line feed goes before every line but the first, so the text neither starts nor ends
        // with an empty line.
        if (lines_++ > 0)
            out_.AppendChar('\n', kYwTagBasic);
        out_.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
        out_.PutStr(japanese_ ? YwUIText(japanese) : YStr(english), true);
        out_.AppendSpan(YwMakeTextSpan("0", kYwTagStyle));
        return *this;
    }
    InfoText& Add(const YStr& text)
    {
        out_.PutStr(text, true);
        return *this;
    }
    InfoText& Add(const char* text) { return Add(YStr(text)); }
    InfoText& Add(const wchar_t* japanese, const char* english) { return Add(japanese_ ? YwUIText(japanese) : YStr(english)); }
    InfoText& Int(int32_t n)
    {
        out_.AppendFormatter(YwFmtDecimal(n));
        return *this;
    }
    InfoText& Count(float n)
    {
        out_.AppendFormatter(YwFmtFloat(n));
        return *this;
    }
    InfoText& Date(const YChartDateTime& d)
    {
        // The milliseconds go into the record, but the template prints whole seconds only.
        const YDateTime record(YDate(d.year, d.month, d.day), YTime(d.hour, d.minute, d.second, d.millis));
        const YStr templ("%YYYY/%MM/%DD %hh:%mm:%ss");
        out_.AppendFormatter(YwFmtDateTimeFormat(record, &templ));
        return *this;
    }

private:
    bool japanese_;
    YStr& out_;
    int32_t lines_ = 0;
};

}  // namespace

void YwChartInformationText(const YChartInfo& info, const YChartInfoCounts& counts, bool japanese, YStr& out)
{
    InfoText t(japanese, out);
    const YChartFb2& fb2 = info.fb2;
    t.Line(L"\u3000\u3000作品名:  ", "     Title:  ").Add(info.title);
    t.Line(L"\u3000\u3000作者名:  ", "    Author:  ").Add(info.author);
    t.Line(L"図案サイズ:  ", "Chart Size:  ").Int(counts.stitchesAcross).Add("w x ").Int(counts.stitchesDown).Add("h");
    t.Add("  :  ").Int(counts.stitchTotal).Add(" Ct.");
    // Both counts as the cloth gives them, to a float's own precision: a stored 14.3 reads
    // "14.3" across and down alike.
    const float down = fb2.vCount == 0.0f ? fb2.hCount : fb2.vCount;
    t.Line(L"布のカウント数:  ", "     Count:  ").Count(fb2.hCount).Add("w, ").Count(down).Add("h (");
    if (info.header.countUnit == 1)
        t.Add("ct/inch");
    else
        t.Add(L"目/cm", "ME/cm");
    t.Add(")");
    if (japanese) {
        YStr brand;
        YwGetBrandName(fb2.brand, brand);
        t.Line(L"   パレット:  ", "").Add(brand);
    }
    t.Line(L"\u3000\u3000\u3000色数:  ", "     Colors:  ").Int(counts.colours);
    if (japanese)
        t.Add(L" 色", "");
    // A name stored in the chart wins over the kind; a kind other than 0 or 1 without a name
    // leaves the value blank.
    t.Line(L"\u3000\u3000\u3000   布:  ", "      Cloth:  ");
    if (info.clothName.CharCount() > 0)
        t.Add(info.clothName);
    else if (fb2.clothKind == 0)
        t.Add(L"リネン", "Linen");
    else if (fb2.clothKind == 1)
        t.Add(L"アイーダ", "Aida");
    t.Line(L"   作成日時:  ", "    Created:").Date(info.header.created);
    t.Line(L"   更新日時:  ", "    Updated:").Date(info.header.updated);
    // Whether there is a password, never the password.
    t.Line(L"パスワード:  ", "   Password:  ");
    if (info.password.CharCount() > 0)
        t.Add(L"有り", "On");
    else
        t.Add(L"無し", "Off");
}

void YMyWin::ShowChartInformation()
{
    UpdateChartStatistics();
    YSize size;
    stitch_.GetImageSize(size);
    YChartInfoCounts counts;
    // Whole cells only, as the integer division drops a remainder; an empty image gives 0.
    counts.stitchesAcross = size.x / YStitch::kCellUnit;
    counts.stitchesDown = size.y / YStitch::kCellUnit;
    counts.stitchTotal = stitch_.stitchTotal;
    // Counts the list's rows, whereas the main window's count line shows stitch_.colourCount.
    counts.colours = colourList_.GetCount();
    const bool japanese = YwGetUILanguage() == YW_UI_JAPANESE;
    YStr text;
    YwChartInformationText(stitch_.info, counts, japanese, text);
    // The chart's texts show their line ends and tabs as marks in their line, as on paper.
    YwMessageBox(this, kYwBoxOk | kYwBoxPlainLineFeeds, text,
                 japanese ? YwUIText(L"図案情報") : YStr("Chart Information"));
}
