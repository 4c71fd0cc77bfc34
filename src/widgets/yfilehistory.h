// The recently opened documents: kept in the user's ini and mirrored into a block of items
// of the File menu (a separator 22050, a caption 22051 and the entries 22061 upwards).
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ystr.h"

class YIniFile;
class YMenu;

constexpr int32_t kYwFileHistSeparator = 22050;
constexpr int32_t kYwFileHistCaption = 22051;
constexpr int32_t kYwFileHistFirst = 22061;  // entry i has command 22060 + i

class YFileHistory {
public:
    YFileHistory() = default;
    YFileHistory(const YFileHistory&) = delete;
    YFileHistory& operator=(const YFileHistory&) = delete;

    // Binds the menu (borrowed), makes n empty entries and loads them; the menu is untouched.
    void Init(YMenu* menu, int32_t n);
    void UpdateMenu();
    // Puts the path first in the list as the file now holds it (another window may have
    // saved since), saves when that changed anything, and rebuilds the menu; a path that
    // trims to nothing, or is longer than a path can be, does nothing.
    void AddPath(const YStr& path);
    // Entry (command - 22060) when it holds a path; false otherwise, the path emptied.
    bool GetPathByCommand(int32_t command, YStr& path) const;
    // Empties every entry, writes every key empty and rebuilds the menu.
    void Clear();

    int32_t GetCount() const { return count_; }
    // Entry i (1-based), empty when free or out of range.
    YStr GetEntry(int32_t i) const;

private:
    void Load();
    // The entries as the file holds them: gaps closed, entries that can be no path dropped.
    void ReadFrom(const YIniFile& ini);
    // The file's entries, with this list's own where the file could not hold them.
    void MergeFrom(const YIniFile& ini);
    void SaveTo(YIniFile& ini);

    YMenu* menu_ = nullptr;  // borrowed
    int32_t count_ = 0;
    YArray<YStr> entries_;
};
