// Paths and the file system: formatters that insert the program's path, the temp folder or
// parts of a path; small path normalisers; copy, delete and folder creation; unique
// temporary files; a one-entry directory search with the entry's information.
//
// Every path is a YStr; every call into the file system converts it to UTF-16 and uses the
// wide Windows functions, so any folder name works whatever the ANSI code page.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ydatetime.h"
#include "base/yformat.h"
#include "base/ystr.h"

class YFileClass;

// Parts of a path for YwFmtPathPart and the program-path formatters.
enum : uint32_t {
    kYwPathDrive = 1,      // through the first ":"
    kYwPathFolder = 2,     // after the drive, through the last "\"
    kYwPathBaseName = 4,   // after the last "\", before the last "."
    kYwPathExtension = 8,  // the last "." and what follows, when the name has one
    kYwPathWhole = 15,
};

// ---- Formatters ----

// The program's file (GetModuleFileNameW) reduced to the parts of the mask in word4; mask 3
// (drive and folder) also gets a trailing backslash. Nothing when the system gives no name.
int32_t YwFormatModulePath(YStr& target, const YFormatter& f, bool append);
YFormatter YwFmtModuleFileName();   // name and extension
YFormatter YwFmtModulePathNoExt();  // drive, folder and name
YFormatter YwFmtModuleFolder();     // drive and folder, with a trailing backslash
YFormatter YwFmtModulePath();       // the whole path

// The temp folder (GetTempPathW) with a trailing backslash; nothing when the system gives none.
int32_t YwFormatTempFolder(YStr& target, const YFormatter& f, bool append);
YFormatter YwFmtTempFolder();

// The parts of a path chosen by a mask. Mask 15 or an empty path inserts the path unchanged;
// a null path inserts nothing. The path is read when the formatter is applied.
int32_t YwFormatPathPart(YStr& target, const YFormatter& f, bool append);
YFormatter YwFmtPathPart(const YStr* path, uint32_t mask);

// ---- Path normalisers ----

// Appends "\" when the path is not empty and does not end in one.
void YwPathAddBackslash(YStr& path);
// Removes every leading "\".
void YwPathStripLeadingBackslashes(YStr& path);
// Every "/" becomes "\".
void YwPathSlashesToBackslashes(YStr& path);

// A path text and its kind; a folder path always ends with a backslash.
class YPathStr {
public:
    enum : int32_t { kFile = 0, kFolder = 1 };

    YPathStr() = default;
    explicit YPathStr(int32_t kind) : kind_(kind) {}

    // "/" become "\", blanks are trimmed; when appending, the text's leading backslashes go
    // and one backslash joins the two parts.
    void Set(const YStr& text, bool append);
    void Assign(const YStr& text) { Set(text, false); }

    const YStr& Text() const { return text_; }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind);

private:
    YStr text_;
    int32_t kind_ = kFile;
};

// ---- File operations ----

// Fails when the target exists.
bool YwCopyFile(const YStr& source, const YStr& target);
bool YwDeleteFile(const YStr& path);
// One folder; its parent must exist.
bool YwCreateFolder(const YStr& path);
// The folder and every missing parent, from the root down; a folder that exists already (or
// that another process makes at the same moment) is success. A network path starts below
// its share. A trailing backslash is allowed. A file where a folder should be is failure.
bool YwCreateFolderPath(const YStr& path);
// True when a file or folder of that name exists. Wildcards ("*", "?") are refused.
bool YwFileExists(const YStr& path);
// True when the name stands for one of the system's devices whatever the disk holds: a
// reserved name (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$, CLOCK$) as the
// last part of a path, with any extension ("COM1.doz"), or a path in the device namespace
// ("\\.\x", "\\?\x" other than a drive or network path).
bool YwIsDeviceName(const YStr& path);
// True when the path names an existing file on a disk: no folder, device, pipe or other
// special file, so that reading it returns its bytes at once and ends. Told without reading
// and without waiting: the name is opened for no access and asked its type.
bool YwIsPlainFile(const YStr& path);
// The path made absolute against the current folder, "." and ".." resolved; the path as
// given when the system cannot tell.
YStr YwFullPath(const YStr& path);
// Closes the file, then creates and opens (read and write, others may read) a new file
// named temp folder + "~" + prefix + thread id + cycle count + counter (all "%X") + ".tmp".
// Gives up after 30 names: the name is then empty and the result false.
bool YwCreateTempFile(YFileClass& file, const YStr& prefix, YStr& name);
// The process-wide counter of temporary names (0-999).
int32_t YwTempFileCounter();
void YwSetTempFileCounter(int32_t n);

// ---- Directory search ----

// Executable kinds of YFileInfo.
enum : uint16_t {
    kYwExeNone = 0,
    kYwExeDos = 1,
    kYwExeWin16 = 2,
    kYwExeWindows = 3,
    kYwExeConsole = 4,
};

// Attribute bits of YFileInfo.
enum : uint32_t { kYwAttrReadOnly = 1, kYwAttrHidden = 2, kYwAttrSystem = 4, kYwAttrArchive = 8 };

class YFileInfo {
public:
    YFileInfo() = default;
    YFileInfo(const YFileInfo& other) { Assign(other); }
    YFileInfo& operator=(const YFileInfo& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~YFileInfo() = default;

    virtual void Clear();
    virtual void Assign(const YFileInfo& other);

    YDateTime created;
    YDateTime accessed;
    YDateTime written;
    YStr name;
    YStr shortName;  // the 8.3 name; empty when the system keeps none
    YStr extension;  // "." and what follows, or empty
    uint64_t size = 0;
    uint16_t exeKind = kYwExeNone;
    YStr attributeLetters;  // "R", "H", "S", "A" in that order
    uint32_t attributes = 0;
    bool isFolder = false;
};

// A file time as the local date and time; false (and a zero record) when it converts to a
// year before 1602 or not at all.
bool YwFileTimeToDateTime(const void* fileTime, YDateTime& out);

// The first entry that a path (wildcards allowed) names. There is no search for more.
class YDirSearch {
public:
    // Levels of detail.
    enum : int32_t { kWithExeKind = 0, kWithoutExeKind = 1 };

    YDirSearch();
    YDirSearch(const YStr& path, int32_t level);
    ~YDirSearch();
    YDirSearch(const YDirSearch&) = delete;
    YDirSearch& operator=(const YDirSearch&) = delete;

    bool Start(const YStr& path, int32_t level);
    bool FindFirst(const YStr& path);

    bool Found() const { return found_; }
    bool IsValid() const { return valid_; }
    const YFileInfo& Info() const { return info_; }
    // The searched path through its last "\" ("/" read as "\").
    const YStr& Folder() const { return folder_; }
    // Folder + the entry's name.
    const YStr& FullPath() const { return fullPath_; }
    int32_t UILanguage() const { return uiLanguage_; }

private:
    void Reset();
    void FillInfo();

    // The search's handle, closed once, by its owner.
    class FindHandle {
    public:
        FindHandle() = default;
        ~FindHandle() { Close(); }
        FindHandle(const FindHandle&) = delete;
        FindHandle& operator=(const FindHandle&) = delete;
        // Closes the handle held and takes the new one (INVALID_HANDLE_VALUE: none).
        void Reset(void* handle);
        void Close();

    private:
        void* handle_ = nullptr;
    };

    bool found_ = false;
    bool valid_ = false;
    FindHandle handle_;
    struct FindData;
    std::unique_ptr<FindData> data_;  // the system's record of the entry
    YFileInfo info_;
    YStr folder_;
    YStr fullPath_;
    int32_t uiLanguage_ = 0;
    int32_t level_ = kWithExeKind;
};

// ---- Scrambled strings ----

// XORs every byte of the input with the library's key; the result has the input's length
// in bytes and characters. False for an empty input or when the output cannot hold it.
// Applying it twice gives the input back.
bool YwDescrambleStr(YStr& out, const YStr& in);
