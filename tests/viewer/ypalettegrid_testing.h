// What the palette-grid and background-colour tests share: a data file of the test's own
// made with the project's pack writer, and a temporary folder of the test's own (TMP and
// TEMP point into it) so that "no temporary file left" counts only the test's files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>

#include "base/ytempdir_testing.h"
#include "gdi/ybitmap.h"
#include "tools/ychart_testing.h"
#include "widgets/ywidget_testing.h"
#include "ychartpng.h"
#include "ydatafile.h"
#include "ypackwriter.h"

// The small DMC palette of these tests: 4 columns of 3 rows. 0x0000FF stands at (row 0,
// column 3) and (row 2, column 0); 0x00AA00 twice in row 1 (columns 1 and 2).
inline std::string YTestSmallPalettePng()
{
    return YTestRgbPng(4, 3,
        {0x111111, 0x222222, 0x333333, 0x0000FF,
         0x444444, 0x00AA00, 0x00AA00, 0x555555,
         0x0000FF, 0x666666, 0x777777, 0x888888});
}
// One line a cell, column by column, with a comment line to drop.
constexpr char kYTestSmallPaletteTexts[] =
    "# cells column by column\r\n"
    "c0r0\r\nc0r1\r\nc0r2\r\nc1r0\r\nc1r1\r\nc1r2\r\nc2r0\r\nc2r1\r\nc2r2\r\nc3r0\r\nc3r1\r\nc3r2\r\n";

class YPaletteFileTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
        tmp_ = dir_ / L"tmp";
        CreateDirectoryW(tmp_.c_str(), nullptr);
        SaveAndSet(L"TMP", savedTmp_, tmp_);
        SaveAndSet(L"TEMP", savedTemp_, tmp_);
    }
    void TearDown() override
    {
        Restore(L"TMP", savedTmp_);
        Restore(L"TEMP", savedTemp_);
        YWidgetTest::TearDown();
    }

    // A data file of the given entries (name, bytes), in the test's folder.
    YStr DataFile(const wchar_t* name, std::initializer_list<std::pair<const char*, std::string>> entries)
    {
        std::string pack = YPackHeaderBytes(kYDataDocName, 257);
        for (const auto& e : entries)
            pack += YPackEntryBytes(e.first, e.second, 0, true);
        EXPECT_TRUE(YTestWriteFile(dir_ / name, pack));
        return YTestStr(dir_ / name);
    }
    YStr SmallDataFile()
    {
        return DataFile(L"small.DAT", {{"C11B", YTestSmallPalettePng()}, {"C12", kYTestSmallPaletteTexts}});
    }
    // Temporary files are refused: the temp folder does not exist.
    void RefuseTemporaryFiles()
    {
        const std::wstring gone = dir_ / L"no such folder";
        SetEnvironmentVariableW(L"TMP", gone.c_str());
        SetEnvironmentVariableW(L"TEMP", gone.c_str());
    }
    void AllowTemporaryFiles()
    {
        SetEnvironmentVariableW(L"TMP", tmp_.c_str());
        SetEnvironmentVariableW(L"TEMP", tmp_.c_str());
    }
    // Files in the test's temporary folder.
    int TempFiles() const
    {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((tmp_ + L"\\*").c_str(), &data);
        int n = 0;
        if (h != INVALID_HANDLE_VALUE) {
            do
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ++n;
            while (FindNextFileW(h, &data));
            FindClose(h);
        }
        return n;
    }

    YTestTempDir dir_;

private:
    static void SaveAndSet(const wchar_t* name, std::wstring& saved, const std::wstring& value)
    {
        wchar_t old[MAX_PATH + 1] = {};
        if (GetEnvironmentVariableW(name, old, MAX_PATH + 1) <= MAX_PATH)
            saved = old;
        SetEnvironmentVariableW(name, value.c_str());
    }
    static void Restore(const wchar_t* name, const std::wstring& saved)
    {
        SetEnvironmentVariableW(name, saved.empty() ? nullptr : saved.c_str());
    }

    std::wstring tmp_;
    std::wstring savedTmp_;
    std::wstring savedTemp_;
};
