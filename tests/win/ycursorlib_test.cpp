#include "win/ycursorlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/yapp.h"
#include "base/ylog.h"
#include "base/ytempdir_testing.h"
#include "win/yinput.h"

namespace {

// The test cursor library built beside this program.
std::wstring TestLibrary()
{
    const std::wstring program = YwProgramFileName();
    return program.substr(0, program.find_last_of(L"\\/") + 1) + L"ywcursortest.dll";
}

std::wstring g_libraryPath;
std::wstring PathUnderTest() { return g_libraryPath; }

// A 32 x 32 one-bit cursor resource whose hot spot is (hot, hot), so that a loaded handle
// tells which resource it came from.
std::string CursorResource(uint16_t hot)
{
    std::string b;
    auto u16 = [&b](uint32_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(hot);
    u16(hot);
    u32(40);
    u32(32);
    u32(64);  // the XOR and the AND mask
    u16(1);
    u16(1);
    for (int i = 0; i < 6; ++i)
        u32(0);
    u32(0);
    u32(0x00FFFFFF);
    b.append(128, '\0');           // XOR mask
    b.append(128, '\xFF');         // AND mask: transparent
    return b;
}

// The cursor group that names one image resource.
std::string CursorGroup(uint16_t imageId, uint32_t imageBytes)
{
    const uint16_t words[] = {0, 2, 1, 32, 64, 1, 1, static_cast<uint16_t>(imageBytes & 0xFFFF),
                              static_cast<uint16_t>(imageBytes >> 16), imageId};
    return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

// Adds the three hand cursors to a copy of the test library.
bool AddHandCursors(const std::wstring& module)
{
    HANDLE update = BeginUpdateResourceW(module.c_str(), FALSE);
    if (!update)
        return false;
    const char* names[] = {"IDC_HAND_POINT", "IDC_HAND_OPEN", "IDC_HAND_GRASP"};
    bool ok = true;
    for (uint16_t kind = 1; kind <= 3; ++kind) {
        std::string image = CursorResource(kind);
        std::string group = CursorGroup(static_cast<uint16_t>(100 + kind), static_cast<uint32_t>(image.size()));
        const std::wstring name(names[kind - 1], names[kind - 1] + strlen(names[kind - 1]));
        ok = ok && UpdateResourceW(update, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(100 + kind), 0, &image[0],
                                   static_cast<DWORD>(image.size()));
        ok = ok && UpdateResourceW(update, MAKEINTRESOURCEW(12), name.c_str(), 0, &group[0],
                                   static_cast<DWORD>(group.size()));
    }
    return EndUpdateResourceW(update, !ok) && ok;
}

// The hot spot's x of the test cursors tells which one a handle is.
int HotSpotX(HCURSOR cursor)
{
    ICONINFO info = {};
    if (!GetIconInfo(cursor, &info))
        return -1;
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return static_cast<int>(info.xHotspot);
}

// Points the library at a folder for one test and frees whatever it loaded afterwards.
class CursorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = YwSetCursorLibraryPathFn(PathUnderTest); }
    void TearDown() override
    {
        YwFreeCursorLibrary();
        YwSetCursorLibraryPathFn(previous_);
        // The folder can only go once it is no longer the current one.
        SetCurrentDirectoryW(L"C:\\");
    }
    // Copies the test library into the folder under the given name.
    std::wstring Plant(const std::wstring& name, bool cursors = true)
    {
        const std::wstring target = dir_ / name;
        const std::wstring source = TestLibrary();
        EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE))
            << "the test library is missing: " << std::string(source.begin(), source.end()) << " " << GetLastError();
        if (cursors) {
            EXPECT_TRUE(AddHandCursors(target));
        }
        return target;
    }

    YTestTempDir dir_;
    YwCursorLibraryPathFn previous_ = nullptr;
};

}  // namespace

TEST_F(CursorLibraryTest, WithoutTheLibraryEveryHandIsTheArrow)
{
    g_libraryPath = dir_ / L"YWL0900.DLL";
    EXPECT_FALSE(YwLoadHandCursors());
    EXPECT_EQ(nullptr, YwCursorLibraryModule());
    const HCURSOR arrow = YwLoadArrowCursor();
    ASSERT_NE(nullptr, arrow);
    for (int32_t kind : {0, 1, 2, 3, 4, -1})
        EXPECT_EQ(arrow, YwGetHandCursor(kind)) << kind;
    EXPECT_EQ(arrow, YwLoadLibraryCursor("IDC_PENCIL_V_LINE"));
    YwSetHandCursor(kYwHandOpen);
    EXPECT_EQ(arrow, GetCursor());
}

TEST_F(CursorLibraryTest, LoadsTheHandsByNameFromTheLibraryBesideTheProgram)
{
    g_libraryPath = Plant(L"YWL0900.DLL");
    ASSERT_TRUE(YwLoadHandCursors());
    ASSERT_NE(nullptr, YwCursorLibraryModule());
    for (int32_t kind : {1, 2, 3})
        EXPECT_NE(YwLoadArrowCursor(), YwGetHandCursor(kind)) << kind;
    EXPECT_EQ(1, HotSpotX(YwGetHandCursor(kYwHandPoint)));
    EXPECT_EQ(2, HotSpotX(YwGetHandCursor(kYwHandOpen)));
    EXPECT_EQ(3, HotSpotX(YwGetHandCursor(kYwHandGrasp)));
    // Kinds outside the three and cursors the library lacks stay the arrow.
    EXPECT_EQ(YwLoadArrowCursor(), YwGetHandCursor(0));
    EXPECT_EQ(YwLoadArrowCursor(), YwGetHandCursor(7));
    EXPECT_EQ(YwLoadArrowCursor(), YwLoadLibraryCursor("IDC_NOT_THERE"));
    YwSetHandCursor(kYwHandGrasp);
    EXPECT_EQ(YwGetHandCursor(kYwHandGrasp), GetCursor());

    // Loading again is answered at once; the exit hook frees the library and its cursors,
    // and a later load takes it again without putting the hook in the chain twice.
    EXPECT_TRUE(YwLoadHandCursors());
    EXPECT_TRUE(YwFreeCursorLibrary());
    EXPECT_EQ(nullptr, YwCursorLibraryModule());
    EXPECT_EQ(YwLoadArrowCursor(), YwGetHandCursor(kYwHandPoint));
    ASSERT_TRUE(YwLoadHandCursors());
    EXPECT_EQ(1, HotSpotX(YwGetHandCursor(kYwHandPoint)));
    EXPECT_EQ(YwFreeCursorLibrary, YwGetExitHook());
}

TEST_F(CursorLibraryTest, ALibraryPlantedInTheCurrentFolderIsNeverLoaded)
{
    // A chart opened by double-click can make its folder the current one.
    Plant(L"YWL0900.DLL");
    ASSERT_TRUE(SetCurrentDirectoryW(dir_.Path().c_str()));
    YTestTempDir programDir;
    g_libraryPath = programDir / L"YWL0900.DLL";
    EXPECT_FALSE(YwLoadHandCursors());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"YWL0900.DLL"));
    EXPECT_EQ(YwLoadArrowCursor(), YwGetHandCursor(kYwHandPoint));

    // A bare name or a relative path is not a place to look either.
    for (const wchar_t* path : {L"YWL0900.DLL", L".\\YWL0900.DLL", L""}) {
        g_libraryPath = path;
        EXPECT_FALSE(YwLoadHandCursors()) << std::string(path, path + wcslen(path));
        EXPECT_EQ(nullptr, GetModuleHandleW(L"YWL0900.DLL"));
    }
}

TEST(CursorLibraryPath, IsTheProgramsFolder)
{
    const std::wstring program = YwProgramFileName();
    EXPECT_EQ(program.substr(0, program.find_last_of(L"\\/") + 1) + L"YWL0900.DLL", YwCursorLibraryPath());
}
