#include "widgets/yregkey.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"

namespace {

YStr FromWide(const wchar_t* text)
{
    YStr s;
    YwStrFromUtf16(s, text, kYwTagBasic);
    return s;
}

// A value read back through the wide call; "<none>" when it is not there.
std::wstring ReadValue(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<none>";
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG rc = RegQueryValueExW(key, L"", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return L"<none>";
    return std::wstring(data);
}

// Where the system refuses to open keys for writing, as a user without the rights sees it.
struct Refusal {
    HKEY root = nullptr;            // null: under every root
    const wchar_t* tail = nullptr;  // null: every key; else the keys whose path ends so
};
Refusal g_refusal;

long RefusingOpen(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out)
{
    const bool writing = (access & KEY_SET_VALUE) != 0;
    const std::wstring path(subkey ? subkey : L"");
    const std::wstring tail(g_refusal.tail ? g_refusal.tail : L"");
    const bool rootMatches = !g_refusal.root || g_refusal.root == root;
    const bool tailMatches =
        tail.empty() || (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0);
    if (writing && (g_refusal.root || g_refusal.tail) && rootMatches && tailMatches)
        return ERROR_ACCESS_DENIED;
    return RegOpenKeyExW(root, subkey, 0, access, out);
}

// A scratch extension of the test's own, removed from every place the association writes.
class AssociationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ext_ = L"yw" + std::to_wstring(GetCurrentProcessId());
        Clean();
    }
    void TearDown() override
    {
        YwSetRegOpenKeyFn(nullptr);
        g_refusal = Refusal();
        Clean();
    }
    void Clean()
    {
        for (const wchar_t* base : {L"", L"Software\\Classes\\"}) {
            const HKEY root = *base ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
            RegDeleteTreeW(root, (std::wstring(base) + L"." + ext_).c_str());
            RegDeleteKeyW(root, (std::wstring(base) + L"." + ext_).c_str());
            RegDeleteTreeW(root, (std::wstring(base) + ext_ + L"File").c_str());
            RegDeleteKeyW(root, (std::wstring(base) + ext_ + L"File").c_str());
        }
    }

    // The four values under the classes key at base ("" or HKCU's "Software\Classes\").
    struct Values {
        std::wstring extension, description, icon, command;
    };
    Values Read(HKEY root, const std::wstring& base) const
    {
        const std::wstring type = base + ext_ + L"File";
        return {ReadValue(root, base + L"." + ext_), ReadValue(root, type), ReadValue(root, type + L"\\DefaultIcon"),
            ReadValue(root, type + L"\\shell\\open\\command")};
    }
    static void ExpectValues(const Values& got, const Values& want)
    {
        EXPECT_EQ(want.extension, got.extension);
        EXPECT_EQ(want.description, got.description);
        EXPECT_EQ(want.icon, got.icon);
        EXPECT_EQ(want.command, got.command);
    }
    Values Expected(const std::wstring& program, const std::wstring& description) const
    {
        return {ext_ + L"File", description, program + L",1", L"\"" + program + L"\" \"%L\" "};
    }

    std::wstring ext_;
};

// A program folder with a blank and Japanese letters, and a Japanese description: the
// values must name them exactly, whatever the ANSI code page.
const wchar_t kProgram[] = L"C:\\Program Files\\\u30C6\u30B9\u30C8\\tavlin.exe";
const wchar_t kDescription[] = L"Tavlin for Cross Stitch \u30D5\u30A1\u30A4\u30EB";

TEST_F(AssociationTest, WritesTheFourValuesExactlyAndTheSameAgain)
{
    const YStr ext = FromWide(ext_.c_str());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(YwAssociateFileType(ext, FromWide(kProgram), FromWide(kDescription)));
        ExpectValues(Read(HKEY_CLASSES_ROOT, L""), Expected(kProgram, kDescription));
    }
}

TEST_F(AssociationTest, AnEmptyProgramPathNamesThisProgram)
{
    ASSERT_TRUE(YwAssociateFileType(FromWide(ext_.c_str()), YStr(), YStr("Scratch")));
    ExpectValues(Read(HKEY_CLASSES_ROOT, L""), Expected(YwProgramFileName(), L"Scratch"));
}

// A user who may not write under HKEY_CLASSES_ROOT gets the association in his own classes;
// the answer follows the open command, whatever became of the icon.
TEST_F(AssociationTest, RefusedWritesFallBackToTheUsersClasses)
{
    struct Case {
        const char* name;
        Refusal refusal;
        bool answer;
        bool inUserClasses;  // else the values stand under HKEY_CLASSES_ROOT
        bool icon;
    };
    const Case cases[] = {
        {"classes root refused", {HKEY_CLASSES_ROOT, nullptr}, true, true, true},
        {"open command refused there", {HKEY_CLASSES_ROOT, L"\\shell\\open\\command"}, true, true, true},
        {"open command refused everywhere", {nullptr, L"\\shell\\open\\command"}, false, false, true},
        {"icon refused everywhere", {nullptr, L"\\DefaultIcon"}, true, false, false},
    };
    const YStr ext = FromWide(ext_.c_str());
    YwSetRegOpenKeyFn(RefusingOpen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        g_refusal = c.refusal;
        EXPECT_EQ(c.answer, YwAssociateFileType(ext, FromWide(kProgram), FromWide(kDescription)));
        Values want = Expected(kProgram, kDescription);
        if (!c.icon)
            want.icon = L"<none>";
        if (!c.answer)
            want.command = L"<none>";
        if (c.inUserClasses) {
            ExpectValues(Read(HKEY_CURRENT_USER, L"Software\\Classes\\"), want);
            if (!c.refusal.tail) {
                EXPECT_EQ(L"<none>", Read(HKEY_CLASSES_ROOT, L"").extension);
            }
        } else {
            ExpectValues(Read(HKEY_CLASSES_ROOT, L""), want);
        }
    }
}

TEST(YRegKeyTest, FailuresKeepTheirErrorAndNeedAKey)
{
    YRegKey key;
    EXPECT_FALSE(key.SetString("", YStr("x")));
    EXPECT_FALSE(key.CreateSubKey("x"));

    // A missing key stores the system's code; an unknown root name leaves it as it was.
    EXPECT_FALSE(key.Open("HKEY_CURRENT_USER", "Software\\Orvendel\\No Such Key 34", 'r'));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.GetLastError());
    for (const char* root : std::initializer_list<const char*>{"HKEY_CLASSES", "hkey_current_user", "", nullptr}) {
        EXPECT_FALSE(key.Open(root, "", 'r')) << (root ? root : "null");
        EXPECT_FALSE(key.IsOpen());
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.GetLastError());
    }

    // The root itself opens with an empty path.
    ASSERT_TRUE(key.Open("HKEY_CLASSES_ROOT", "", 'r'));
    EXPECT_EQ(0, key.GetLastError());
    // Read access cannot write.
    ASSERT_TRUE(key.Open("HKEY_CURRENT_USER", "Software", 'r'));
    EXPECT_FALSE(key.SetString("Scratch34", YStr("x")));
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.GetLastError());
    key.Close();
    EXPECT_FALSE(key.IsOpen());
}

}  // namespace
