// Test helpers for code that touches the file system: a temporary folder of the test's own
// that is removed with everything in it, whole-file reads and writes, and conversions
// between YStr and UTF-16.
#pragma once

#include <windows.h>

#include <string>

#include "base/ystr.h"
#include "base/ystrconv.h"

// Owns one folder on disk for as long as the object lives. Copying is disabled because two owners
// would both delete the same tree.
class YTestTempDir {
public:
    YTestTempDir()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        // Shared by all objects in the process, so two folders made within the same clock tick
        // still get different names.
        static int serial = 0;
        wchar_t name[64];
        swprintf(name, 64, L"ywtest-%lX-%X-%d", static_cast<unsigned long>(GetCurrentProcessId()),
                 static_cast<unsigned>(GetTickCount()), ++serial);
        // GetTempPathW returns a path ending in a backslash, so the name is appended directly.
        path_ = std::wstring(temp) + name;
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~YTestTempDir() { RemoveTree(path_); }
    YTestTempDir(const YTestTempDir&) = delete;
    YTestTempDir& operator=(const YTestTempDir&) = delete;

    // The folder, without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // A name inside the folder.
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

    // Works depth first, because RemoveDirectoryW accepts only an empty folder. If the path does
    // not exist, the search fails and the final call has nothing to remove.
    static void RemoveTree(const std::wstring& path)
    {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                // Following these two entries would recurse into the same folder again or climb
                // into its parent.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring full = path + L"\\" + name;
                // DeleteFileW refuses a read-only file. The folder test below uses the attributes
                // saved in data, so this reset does not affect it.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileW(full.c_str());
            } while (FindNextFileW(h, &data));
            // An open search handle would keep the folder in use, so it is closed before the
            // folder is removed.
            FindClose(h);
        }
        RemoveDirectoryW(path.c_str());
    }

private:
    std::wstring path_;
};

inline bool YTestWriteFile(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS empties an existing file, so no old tail survives a shorter write.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    // A short write counts as failure; an empty string succeeds with zero bytes written.
    return ok && written == bytes.size();
}

// The whole file; "<missing>" when it cannot be opened.
inline std::string YTestReadFile(const std::wstring& path)
{
    // Sharing for writing lets a file be read while other code still holds it open for writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char chunk[65536];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which ends the loop; an empty file
    // therefore gives an empty string.
    while (ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0)
        bytes.append(chunk, n);
    CloseHandle(h);
    return bytes;
}

inline std::wstring YTestWide(const YStr& str)
{
    YStr wide;
    YwStrToWide(wide, str);
    return std::wstring(wide.WStr());
}

inline YStr YTestStr(const std::wstring& text)
{
    YStr str;
    YwStrFromWide(str, text.c_str());
    return str;
}

// True for a folder as well as for a file.
inline bool YTestExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
