// A chart whose comment is many empty lines (10,000, 100,000 and 1,000,000; the chart file is
// a few kilobytes, its comment compressed), opened in the whole viewer: the open to the
// "Comment" tab painted, against the same job done the plain way: the same chart opened
// without its comment, the comment's block unpacked and cut into lines (std::string each),
// and the text set into the system's multi-line edit control on the same tab, painted.
// Interleaved rounds in one viewer; the figures are medians.
// Usage: ycomment_bench [rounds [lines ...]]
//        ycomment_bench open LINES | plain LINES   (one job in a process of its own)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ydocpack.h"
#include "base/ystrconv.h"
#include "viewer/ymywin.h"
#include "ybench.h"
#include "ybenchviewer.h"
#include "ychartdesc.h"
#include "ychartfile.h"

namespace {

std::wstring ChartPath(const std::wstring& root, int32_t lines, bool comment)
{
    return root + L"\\lines" + std::to_wstring(lines) + (comment ? L".doz" : L"-none.doz");
}

// The tiny chart with a compressed comment of that many empty lines, and the same without it.
bool MakeCharts(const std::wstring& root, int32_t lines)
{
    YChartDesc chart;
    std::string error;
    const char kDesc[] = "size 3 2\nhcount 14\nentry R #227340 \"321\" mark pool 1\nstitches\nR..\n..R\nend\n";
    if (!YChartParse(kDesc, chart, error))
        return false;
    chart.gzip = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"};
    if (!YChartWriteFile(chart, ChartPath(root, lines, false), error))
        return false;
    chart.hasComment = true;
    chart.comment.assign(static_cast<size_t>(lines), std::string());
    return YChartWriteFile(chart, ChartPath(root, lines, true), error);
}

YStr PathStr(const std::wstring& path)
{
    YStr s;
    YwStrFromWide(s, path.c_str());
    return s;
}

void PaintNow(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    YBenchViewer::Pump();
    GdiFlush();
}

// The viewer's way: the chart with its comment, the comment tab shown. The rows it shows.
int32_t OpenInViewer(YMyWin& w, const std::wstring& root, int32_t lines)
{
    w.GetChartTabs().SelectTab(1, true);
    if (!w.LoadChart(PathStr(ChartPath(root, lines, true))))
        return -1;
    w.GetChartTabs().SelectTab(2, true);
    PaintNow(w.GetHandle());
    return w.GetCommentEdit().GetRowCount();
}

// The plain way: the chart without its comment; its comment's bytes unpacked, cut into lines
// and set into a multi-line edit control on the comment tab. The lines it shows.
int32_t OpenPlain(YMyWin& w, const std::wstring& root, int32_t lines, HWND& edit)
{
    w.GetChartTabs().SelectTab(1, true);
    if (!w.LoadChart(PathStr(ChartPath(root, lines, false))))
        return -1;
    YDocPackBytes block;
    if (!YwDocPackExtractBytes(PathStr(ChartPath(root, lines, true)), YStr("COMMENT"), block, nullptr, nullptr))
        return -1;
    std::vector<std::string> rows;
    const char* p = reinterpret_cast<const char*>(block.data.get());
    size_t start = 0;
    for (size_t i = 0; i < block.size; ++i)
        if (p[i] == '\n') {
            const size_t end = i > start && p[i - 1] == '\r' ? i - 1 : i;
            rows.emplace_back(p + start, end - start);
            start = i + 1;
        }
    rows.emplace_back(p + start, block.size - start);
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        text += rows[i];
        if (i + 1 < rows.size())
            text += "\r\n";
    }
    w.GetChartTabs().SelectTab(2, true);
    YWin& host = w.GetCommentEdit();
    if (!edit) {
        RECT r;
        GetClientRect(host.GetHandle(), &r);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                               r.right, r.bottom, host.GetHandle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    SetWindowTextA(edit, text.c_str());
    PaintNow(w.GetHandle());
    return static_cast<int32_t>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
}

std::wstring Root()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"ycomment_bench";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::wstring root = Root();
    const bool one = argc == 3 && (std::string(argv[1]) == "open" || std::string(argv[1]) == "plain");
    const int rounds = one ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int32_t> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    YBenchViewer viewer(root);
    for (int32_t lines : sizes)
        if (!MakeCharts(root, lines)) {
            std::printf("the charts of %d lines could not be made\n", lines);
            return 1;
        }
    if (!viewer.CopyDataFile()) {
        std::printf("no data file in %ls\n", YBenchBuildDir().c_str());
        return 1;
    }
    YMyWin* w = viewer.Start();
    if (!w) {
        std::printf("the viewer did not start\n");
        return 1;
    }
    HWND edit = nullptr;
    if (one) {
        const int32_t shown = std::string(argv[1]) == "open" ? OpenInViewer(*w, root, sizes[0])
                                                             : OpenPlain(*w, root, sizes[0], edit);
        std::printf("%d rows\n", shown);
        return shown == sizes[0] + 1 ? 0 : 1;
    }
    std::printf("%d interleaved rounds, medians\n", rounds);
    std::printf("%10s %16s %16s %8s\n", "lines", "viewer (ms)", "plain (ms)", "ratio");
    for (int32_t lines : sizes) {
        std::vector<double> viewerMs, plainMs, ratio;
        for (int round = 0; round < rounds; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            const int32_t rows = OpenInViewer(*w, root, lines);
            viewerMs.push_back(Ms(t0));
            t0 = std::chrono::steady_clock::now();
            const int32_t plain = OpenPlain(*w, root, lines, edit);
            plainMs.push_back(Ms(t0));
            ratio.push_back(viewerMs.back() / plainMs.back());
            SetWindowTextA(edit, "");
            // Both show the comment's lines and the empty one after the last line end.
            if (rows != lines + 1 || plain != lines + 1) {
                std::printf("%d lines: the viewer shows %d rows, the edit control %d\n", lines, rows, plain);
                return 1;
            }
        }
        std::printf("%10d %16.1f %16.1f %8.2f\n", lines, YBenchMedian(viewerMs), YBenchMedian(plainMs),
                    YBenchMedian(ratio));
        std::fflush(stdout);
    }
    if (edit)
        DestroyWindow(edit);
    return 0;
}
