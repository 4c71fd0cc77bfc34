#include "widgets/yfilehistory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <windows.h>

#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "widgets/ymenu.h"
#include "widgets/yspec_testing.h"

namespace {

const char* const kHistoryMenuSpec =
    "@<`2;&Open...`102;-`22050;$|Recently Used Files`22051;File1`22061;File2`22062;File3`22063;"
    "File4`22064;File5`22065;E&xit`22001;>;@>";

class FileHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(YwInitAppPaths(YStr("Orvendel\\Tavlin Tests\\FileHistory")));
        ini_ = YwStrToWString(YwGetAppPaths()->userIni);
        DeleteFileW(ini_.c_str());
        menu_.ParseSpec(YStr(kHistoryMenuSpec));
        ASSERT_TRUE(menu_.ShowPopup(2));
    }
    void TearDown() override { DeleteFileW(ini_.c_str()); }

    std::wstring IniValue(int n)
    {
        wchar_t key[16], value[512];
        wsprintfW(key, L"File_%02d", n);
        GetPrivateProfileStringW(L"FileHist", key, L"<none>", value, 512, ini_.c_str());
        return value;
    }
    void WriteIni(int n, const wchar_t* value)
    {
        wchar_t key[16];
        wsprintfW(key, L"File_%02d", n);
        WritePrivateProfileStringW(L"FileHist", key, value, ini_.c_str());
    }
    // The file's identity and write time: a file put in its place changes both.
    std::pair<uint64_t, uint64_t> Identity()
    {
        HANDLE h = CreateFileW(ini_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info = {};
        GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return {static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
                static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime};
    }
    bool WriteIniBytes(const std::string& bytes)
    {
        HANDLE h = CreateFileW(ini_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD done = 0;
        const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
        CloseHandle(h);
        return ok;
    }
    bool Shown(int id) { return menu_.GetItemState(0, YMenu::kStateShown, id, nullptr) == 1; }
    std::string Label(int id)
    {
        YStr s;
        menu_.GetItemState(0, YMenu::kStateLabel, id, &s);
        return ytest::Dump(s);
    }
    void AddAll(std::initializer_list<const char*> paths)
    {
        for (const char* p : paths)
            history_.AddPath(YStr(p));
    }
    std::string Entries()
    {
        std::string all;
        for (int i = 1; i <= history_.GetCount(); ++i)
            all += ytest::Dump(history_.GetEntry(i)) + "|";
        return all;
    }

    std::wstring ini_;
    YMenu menu_;
    YFileHistory history_;
};

TEST_F(FileHistoryTest, AddMovesAndDrops)
{
    history_.Init(&menu_, 5);
    AddAll({"a", "b", "c", "d", "e"});
    EXPECT_EQ(Entries(), "e|d|c|b|a|");
    // Already third: trades places with the first, the others stay.
    history_.AddPath(YStr("c"));
    EXPECT_EQ(Entries(), "c|d|e|b|a|");
    // A sixth path drops the oldest.
    history_.AddPath(YStr("f"));
    EXPECT_EQ(Entries(), "f|c|d|e|b|");
    // Each add was written at once, in order.
    EXPECT_EQ(IniValue(1), L"f");
    EXPECT_EQ(IniValue(5), L"b");
}

TEST_F(FileHistoryTest, SameFileInOtherLetterCaseIsOneEntry)
{
    history_.Init(&menu_, 5);
    AddAll({"C:\\Charts\\Rose.doz", "C:\\b.doz", "c:\\charts\\ROSE.doz"});
    EXPECT_EQ(Entries(), "c:\\charts\\ROSE.doz|C:\\b.doz||||");
}

TEST_F(FileHistoryTest, BlankPathIsRefused)
{
    history_.Init(&menu_, 5);
    AddAll({"C:\\one.doz", "   ", "", "C:\\two.doz"});
    EXPECT_EQ(Entries(), "C:\\two.doz|C:\\one.doz||||");
    // Every shown label stands on the command that opens the file it names.
    YStr path;
    ASSERT_TRUE(history_.GetPathByCommand(22062, path));
    EXPECT_EQ(ytest::Dump(path), "C:\\one.doz");
    YStr help;
    menu_.GetItemState(0, YMenu::kStateHelpText, 22062, &help);
    EXPECT_EQ(ytest::Dump(help), "C:\\one.doz");
}

TEST_F(FileHistoryTest, LabelsShortenLongPaths)
{
    history_.Init(&menu_, 5);
    const char* longPath = "C:\\abcdefghijk\\file-name-01.ext";  // 31 characters
    const char* wholePath = "C:\\abcdefghij\\file-name-01.ext";  // 30
    ASSERT_EQ(strlen(longPath), 31u);
    AddAll({wholePath, longPath});
    EXPECT_EQ(Label(22061), ytest::Dump(ytest::Underlined("", '1', " C:\\...\\file-name-01.ext")));
    EXPECT_EQ(Label(22062), ytest::Dump(ytest::Underlined("", '2', (std::string(" ") + wholePath).c_str())));
    EXPECT_TRUE(Shown(22050));
    EXPECT_TRUE(Shown(22051));
    EXPECT_TRUE(Shown(22062));
    EXPECT_FALSE(Shown(22063));
}

TEST_F(FileHistoryTest, LoadClosesGapsAndSaveRenumbers)
{
    WriteIni(3, L"C:\\third.doz");
    history_.Init(&menu_, 5);
    EXPECT_EQ(Entries(), "C:\\third.doz|||||");
    // Init leaves the menu alone.
    EXPECT_TRUE(Shown(22065));
    history_.UpdateMenu();
    EXPECT_FALSE(Shown(22065));
    EXPECT_TRUE(Shown(22061));
    history_.AddPath(YStr("C:\\new.doz"));
    EXPECT_EQ(IniValue(1), L"C:\\new.doz");
    EXPECT_EQ(IniValue(2), L"C:\\third.doz");
    // The old key no longer names it a second time.
    EXPECT_EQ(IniValue(3), L"");
    YFileHistory again;
    again.Init(&menu_, 5);
    EXPECT_EQ(ytest::Dump(again.GetEntry(3)), "");
}

TEST_F(FileHistoryTest, ClearHidesTheBlockAndEmptiesEveryKey)
{
    history_.Init(&menu_, 5);
    AddAll({"a", "b"});
    history_.Clear();
    for (int id : {22050, 22051, 22061, 22062, 22063, 22064, 22065})
        EXPECT_FALSE(Shown(id)) << id;
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(IniValue(n), L"") << n;
    EXPECT_EQ(Entries(), "|||||");
}

TEST_F(FileHistoryTest, PathByCommand)
{
    history_.Init(&menu_, 5);
    AddAll({"a", "b"});
    YStr path("stale");
    struct Case {
        int command;
        bool found;
        const char* path;
    } cases[] = {{22061, true, "b"}, {22062, true, "a"}, {22063, false, ""}, {22066, false, ""},
                 {22060, false, ""}, {102, false, ""}};
    for (const Case& c : cases) {
        path = YStr("stale");
        EXPECT_EQ(history_.GetPathByCommand(c.command, path), c.found) << c.command;
        EXPECT_EQ(ytest::Dump(path), c.path) << c.command;
    }
}

TEST_F(FileHistoryTest, PathOutsideTheCodePageStaysForTheSession)
{
    history_.Init(&menu_, 5);
    history_.AddPath(YStr("C:\\plain.doz"));
    const YStr foreign = ytest::Wide(L"C:\\\x4e2d\x6587.doz");
    history_.AddPath(foreign);
    EXPECT_EQ(YwStrToWString(history_.GetEntry(1)), YwStrToWString(foreign));
    // Its key is emptied, never written as a mangled name of another file.
    EXPECT_EQ(IniValue(1), L"");
    EXPECT_EQ(IniValue(2), L"C:\\plain.doz");
}

// Two windows of the program (a chart opened through the association while one runs) keep
// one list: each adds its path to the list the file holds now, never writes its own older
// one over the other's.
TEST_F(FileHistoryTest, TwoWindowsKeepEachOthersEntries)
{
    YFileHistory other;
    history_.Init(&menu_, 5);
    other.Init(nullptr, 5);
    history_.AddPath(YStr("C:\\a.doz"));
    other.AddPath(YStr("C:\\b.doz"));
    history_.AddPath(YStr("C:\\c.doz"));
    EXPECT_EQ(IniValue(1), L"C:\\c.doz");
    EXPECT_EQ(IniValue(2), L"C:\\b.doz");
    EXPECT_EQ(IniValue(3), L"C:\\a.doz");
    EXPECT_EQ(Entries(), "C:\\c.doz|C:\\b.doz|C:\\a.doz|||");
    // The menu shows the list written.
    EXPECT_EQ(Label(22062), ytest::Dump(ytest::Underlined("", '2', " C:\\b.doz")));
    // Cleared in the other window: the clear holds.
    other.Clear();
    history_.AddPath(YStr("C:\\d.doz"));
    EXPECT_EQ(Entries(), "C:\\d.doz|||||");
    EXPECT_EQ(IniValue(2), L"");
}

// Opening the chart that is already first changes nothing, and the settings file is not
// written again.
TEST_F(FileHistoryTest, AnUnchangedListIsNotWrittenAgain)
{
    history_.Init(&menu_, 5);
    AddAll({"C:\\a.doz", "C:\\b.doz"});
    const auto before = Identity();
    history_.AddPath(YStr("C:\\b.doz"));
    history_.AddPath(YStr("  C:\\b.doz "));
    EXPECT_TRUE(Identity() == before);
    EXPECT_EQ(Entries(), "C:\\b.doz|C:\\a.doz||||");
}

// An entry longer than any path can be (a damaged file) is no entry: dropped when the list
// loads, and gone from the file once the list is written.
TEST_F(FileHistoryTest, AnEntryLongerThanAPathIsDropped)
{
    const std::string huge = "C:\\" + std::string(40000, 'a') + ".doz";
    ASSERT_TRUE(WriteIniBytes("[FileHist]\r\nFile_01=" + huge + "\r\nFile_02=C:\\b.doz\r\n"));
    history_.Init(&menu_, 5);
    EXPECT_EQ(Entries(), "C:\\b.doz|||||");
    history_.AddPath(YStr(huge.c_str()));  // nor can one be added
    EXPECT_EQ(Entries(), "C:\\b.doz|||||");
    history_.AddPath(YStr("C:\\c.doz"));
    EXPECT_EQ(Entries(), "C:\\c.doz|C:\\b.doz||||");
    EXPECT_EQ(IniValue(1), L"C:\\c.doz");
    EXPECT_EQ(IniValue(2), L"C:\\b.doz");
    HANDLE h = CreateFileW(ini_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_LT(GetFileSize(h, nullptr), 1000u);
    CloseHandle(h);
}

// A thread that loads the list and ends leaves nothing for its end to tidy after its own
// storage is gone (under the page heap, such a read faults as the thread ends).
TEST_F(FileHistoryTest, AThreadThatLoadsTheListEnds)
{
    WriteIni(1, L"C:\\a.doz");
    for (int i = 0; i < 3; ++i) {
        std::string entries;
        std::thread loader([&entries] {
            YFileHistory history;
            history.Init(nullptr, 5);
            entries = ytest::Dump(history.GetEntry(1));
        });
        loader.join();
        EXPECT_EQ(entries, "C:\\a.doz");
    }
}

}  // namespace
