#include "widgets/yfilehistory.h"

#include "base/yformat.h"
#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "base/ystrops.h"
#include "widgets/ymenu.h"

namespace {

constexpr const char* kSection = "[FileHist]";
constexpr int32_t kMaxEntries = 9;  // one mnemonic digit each
constexpr int32_t kShortenAbove = 30;
// The longest path the system can open, in UTF-16 units: a longer entry names no file.
constexpr int32_t kLongestPath = 32767;

YStr KeyName(int32_t n)
{
    char key[16];
    wsprintfA(key, "File_%02d", static_cast<int>(n));
    return YStr(key);
}

YStr Trimmed(const YStr& path)
{
    YStr text = path;
    YwStrTrimChar(text, YChar(' ', kYwTagBasic), 3);
    YwStrTrimChar(text, YChar('\t', kYwTagBasic), 3);
    YwStrTrimChar(text, YChar(' ', kYwTagBasic), 3);
    return text;
}

// What the list may hold: a path that is not blank and not longer than any path can be.
bool IsEntry(const YStr& path)
{
    // The length first: a damaged entry of megabytes is not copied to be trimmed.
    return YwStrUtf16Length(path) <= kLongestPath && Trimmed(path).CharCount() > 0;
}

// The value of key n of the file; empty when missing or when it can be no entry.
YStr StoredEntry(const YIniFile& ini, int32_t n)
{
    YStr value;
    if (!ini.ReadValue(YStr(kSection), KeyName(n), value) || !IsEntry(value))
        value.Clear();
    return value;
}

// A long path shows its drive, "\...\" and its file name.
YStr MenuPath(const YStr& path)
{
    if (path.CharCount() <= kShortenAbove)
        return path;
    const int32_t colon = YwStrFindChar(path, YChar(':', kYwTagBasic), 1, false);
    const int32_t lastSlash = YwStrFindStr(path, YStr("\\"), -1, false);
    if (lastSlash == 0)
        return path;
    YStr label;
    if (colon > 0 && colon < lastSlash)
        label.AssignFromRange(YwStrLeft(path, colon));
    label.PutCStr("\\...\\", true);
    label.AppendFromRange(YwStrFrom(path, lastSlash + 1));
    return label;
}

}  // namespace

void YFileHistory::Init(YMenu* menu, int32_t n)
{
    menu_ = menu;
    count_ = n < 0 ? 0 : (n > kMaxEntries ? kMaxEntries : n);
    entries_.Clear();
    for (int32_t i = 0; i < count_; ++i)
        entries_.Add(YStr());
    Load();
}

YStr YFileHistory::GetEntry(int32_t i) const
{
    const YStr* entry = entries_.GetAt(i);
    return entry ? *entry : YStr();
}

void YFileHistory::Load()
{
    YIniFile ini(YIniFile::kUserIni);
    ReadFrom(ini);
}

void YFileHistory::ReadFrom(const YIniFile& ini)
{
    for (int32_t i = 1; i <= entries_.GetCount(); ++i)
        entries_.GetAt(i)->Clear();
    int32_t next = 0;
    for (int32_t n = 1; n <= count_; ++n) {
        const YStr value = StoredEntry(ini, n);
        // Gaps left by hand edits close up.
        if (value.CharCount() > 0 && next < entries_.GetCount())
            *entries_.GetAt(++next) = value;
    }
}

void YFileHistory::MergeFrom(const YIniFile& ini)
{
    // Settings that could not be read tell nothing: the list stays as this window has it.
    if (ini.IsUnreadable())
        return;
    // The file's list is the newest: another window may have saved its own since this one
    // read it. An entry of this window's that the file cannot hold keeps its place where the
    // file has none; every other entry the file no longer has was dropped there.
    YArray<YStr> merged;
    for (int32_t n = 1; n <= count_; ++n) {
        YStr entry = StoredEntry(ini, n);
        const YStr* mine = entries_.GetAt(n);
        if (entry.CharCount() == 0 && mine && mine->CharCount() > 0 && !ini.CanHold(*mine))
            entry = *mine;
        if (entry.CharCount() == 0)
            continue;
        bool twice = false;
        for (int32_t i = 1; i <= merged.GetCount() && !twice; ++i)
            twice = YwStrCompare(*merged.GetAt(i), entry, true) == 0;
        if (!twice)
            merged.Add(entry);
    }
    for (int32_t i = 1; i <= entries_.GetCount(); ++i) {
        const YStr* entry = merged.GetAt(i);
        *entries_.GetAt(i) = entry ? *entry : YStr();
    }
}

void YFileHistory::SaveTo(YIniFile& ini)
{
    const YStr section(kSection);
    int32_t key = 0;
    for (int32_t i = 1; i <= entries_.GetCount(); ++i) {
        const YStr& entry = *entries_.GetAt(i);
        if (entry.CharCount() == 0)
            continue;
        // A path the file's code page cannot hold stays for this session only; its key is
        // emptied rather than left naming another file.
        if (!ini.WriteValue(section, KeyName(++key), entry))
            ini.WriteValue(section, KeyName(key), YStr());
    }
    // Keys past the last entry may still name a file that moved up (the list closes gaps
    // when it loads): left alone they would come back as a second copy of it.
    for (int32_t n = key + 1; n <= count_; ++n) {
        YStr old;
        if (ini.ReadValue(section, KeyName(n), old) && old.CharCount() > 0)
            ini.WriteValue(section, KeyName(n), YStr());
    }
    // Nothing changed, nothing written.
    ini.SaveIfDirty();
}

void YFileHistory::AddPath(const YStr& path)
{
    // A blank entry would shift every later label onto another entry's command.
    const YStr text = Trimmed(path);
    if (!IsEntry(text) || count_ < 1)
        return;
    // Read again just before it is written, in one go, so that the list written is the
    // file's own with this path added.
    YIniFile ini(YIniFile::kUserIni);
    MergeFrom(ini);
    int32_t found = 0;
    for (int32_t i = 1; i <= entries_.GetCount() && !found; ++i) {
        // One file named two ways (letter case) is one entry.
        if (YwStrCompare(*entries_.GetAt(i), text, true) == 0)
            found = i;
    }
    if (found) {
        *entries_.GetAt(found) = *entries_.GetAt(1);
    } else {
        for (int32_t i = entries_.GetCount(); i >= 2; --i)
            *entries_.GetAt(i) = *entries_.GetAt(i - 1);
    }
    *entries_.GetAt(1) = text;
    SaveTo(ini);
    UpdateMenu();
}

bool YFileHistory::GetPathByCommand(int32_t command, YStr& path) const
{
    path.Clear();
    const int32_t i = command - (kYwFileHistFirst - 1);
    if (i < 1 || i > entries_.GetCount())
        return false;
    const YStr& entry = *entries_.GetAt(i);
    if (Trimmed(entry).CharCount() == 0)
        return false;
    path = entry;
    return true;
}

void YFileHistory::Clear()
{
    for (int32_t i = 1; i <= entries_.GetCount(); ++i)
        entries_.GetAt(i)->Clear();
    YIniFile ini(YIniFile::kUserIni);
    for (int32_t n = 1; n <= count_; ++n)
        ini.WriteValue(YStr(kSection), KeyName(n), YStr());
    ini.SaveIfDirty();
    UpdateMenu();
}

void YFileHistory::UpdateMenu()
{
    if (!menu_)
        return;
    int32_t shown = 0;
    for (int32_t i = 1; i <= entries_.GetCount(); ++i) {
        const YStr text = Trimmed(*entries_.GetAt(i));
        if (text.CharCount() == 0) {
            menu_->ShowItem(kYwFileHistFirst - 1 + i, false);
            continue;
        }
        const int32_t id = kYwFileHistFirst + shown;
        ++shown;
        char number[8];
        wsprintfA(number, "&%d ", static_cast<int>(shown));
        YStr label(number);
        label.PutStr(MenuPath(text), true);
        menu_->ShowItem(id, true);
        menu_->SetLabel(id, label);
        menu_->SetHelpText(id, text);
    }
    menu_->ShowItem(kYwFileHistSeparator, shown > 0);
    menu_->ShowItem(kYwFileHistCaption, shown > 0);
}
