// Settings in ini files, and the application's paths.
//
// An ini file is read whole into memory, looked up and edited as text, and written back
// only when changed. Its text is in the ANSI code page: section headers are lines whose
// first non-blank character is "[", key lines hold "key=value"; names compare without
// regard to case and to blanks around them; every other line is kept as it is.
//
// The file holds the user's settings and recent files, so it never loses them: there is no
// limit on lines or name lengths; lines that were not edited go back byte for byte; an edit
// that the code page cannot hold, or that would break the file's structure, is refused;
// a file that exists but cannot be read is never overwritten; and saving writes a new file
// beside the old one and then replaces it, so a failed or interrupted save leaves the old
// file whole.
//
// A damaged or hand-made file may hold millions of lines: loading, looking up, editing and
// saving each take time and memory in proportion to the file's size. A UTF-8 byte-order
// mark before the first line is read past and written back. A file over kMaxBytes counts as
// one that cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/yfile.h"
#include "base/yformat.h"
#include "base/ystr.h"

class YIniFile {
public:
    // Which application ini OpenAppIni opens.
    enum : int32_t { kExeIni = 1, kUserIni = 2 };
    // The largest file read (far above any settings file the program writes).
    static constexpr uint32_t kMaxBytes = 256u << 20;

    YIniFile();
    // Opens (loads) the file of that path.
    explicit YIniFile(const YStr& path);
    // Opens the program-side ini (kExeIni) or the user ini (any other value); stays unopened
    // before YwInitAppPaths.
    explicit YIniFile(int32_t which);
    // Saves when dirty.
    ~YIniFile();
    YIniFile(const YIniFile&) = delete;
    YIniFile& operator=(const YIniFile&) = delete;

    bool Open(const YStr& path);
    bool OpenAppIni(int32_t which);
    // Reads the file anew; false when it cannot be read (a missing file reads as empty).
    bool Load();

    // The value of a key in a section (the header given with its brackets), blanks around
    // it removed; false when not loaded, when the header or key is empty, or not found.
    bool ReadValue(const YStr& header, const YStr& key, YStr& value) const;
    bool ReadValue(const char* header, const char* key, YStr& value) const;
    // Rewrites the first line of the key in the section, or adds one after the section's
    // last key line, or adds the section at the end. The key and value are written exactly
    // as given. False (and nothing changed) for an empty header or key, a header that does
    // not begin with "[", a key holding "=" or beginning with "[", a line end in any of
    // them, a character the code page cannot hold, or a file that exists but could not be
    // read. Writing the value a key already has changes nothing.
    bool WriteValue(const YStr& header, const YStr& key, const YStr& value);
    bool WriteValue(const char* header, const char* key, const YStr& value);

    // Writes the text with CR LF line ends to a new file beside the old one and replaces
    // the old one with it; false (the old file untouched) when any step fails.
    bool Save();
    bool SaveIfDirty();

    bool IsLoaded() const { return loaded_; }
    bool IsDirty() const { return dirty_; }
    // The file exists but could not be read: it is never written over.
    bool IsUnreadable() const { return unreadable_; }
    const YStr& FileName() const { return fileName_; }
    int32_t LineCount() const { return lineCount_; }
    // The lines joined by LF (a text that ends in LF has an empty last line).
    YStr Text() const;

private:
    enum : uint8_t {
        kPlain,   // neither a header nor holding "=": never looked at or edited
        kHeader,  // first non-blank character "["
        kKey,     // holding "=" (and no header)
    };
    // One line, or a run of plain lines as the file holds them (their line ends inside):
    // however many blank or comment lines a file has, they cost one record.
    struct Line {
        uint32_t offset = 0;  // first byte, in bytes_, or in edits_ when edited
        uint32_t size = 0;    // bytes, a run's inner line ends included
        uint32_t count = 1;   // lines it stands for
        uint8_t kind = kPlain;
        bool edited = false;
    };

    const char* BytesOf(const Line& line) const;
    // A header or key line's text as loaded from the code page.
    YStr TextOf(const Line& line) const;
    // A line of the given bytes, kept in edits_; false when the store is full.
    bool MakeLine(const std::string& bytes, Line& line);
    bool TextIsEmpty() const;
    void Reset();

    YFile file_;
    std::string bytes_;   // the file's bytes as read, its byte-order mark left out
    std::string edits_;   // the bytes of every line made since
    std::vector<Line> lines_;
    int32_t lineCount_ = 0;
    bool byteOrderMark_ = false;
    bool loaded_ = false;
    bool dirty_ = false;
    bool unreadable_ = false;
    YStr fileName_;
};

// The value of a key in the user ini, or a copy of the default; always true.
bool YwIniRead(const YStr& header, const YStr& key, YStr& value, const YStr& defaultValue);
bool YwIniRead(const char* header, const char* key, YStr& value, const char* defaultValue);
// Writes a key into the user ini and saves it; true only when both succeeded.
bool YwIniWrite(const YStr& header, const YStr& key, const YStr& value);
bool YwIniWrite(const char* header, const char* key, const YStr& value);

// ---- Application paths ----

struct YAppPaths {
    YStr exeIni;      // the program's path without extension + ".ini", lower-cased
    YStr userFolder;  // the per-user data folder, ending in a backslash
    YStr userIni;     // userFolder + the program's base name + ".ini" (the name lower-cased)
    YStr userLog;     // userFolder + the program's base name + ".log" (the name lower-cased)
    YStr documents;   // the documents folder, ending in a backslash
};

// Builds (or rebuilds) the five paths. The per-user folder is the system's application-data
// folder, with "\" and the folder name appended when the name is not empty ("Orvendel\Tavlin
// Viewer"), created with its parents; the program's folder when the system gives none or it
// cannot be created. False only when the record cannot be allocated.
bool YwInitAppPaths(const YStr& folderName);
void YwFreeAppPaths();
// Null before the first YwInitAppPaths.
const YAppPaths* YwGetAppPaths();

// Inserts path kind 1 (user ini), 2 (user log), 3 (program-side ini), 4 (user folder) or 5
// (documents folder) named in word4; nothing before the paths are built or for another kind.
int32_t YwFormatAppPath(YStr& target, const YFormatter& f, bool append);
YFormatter YwFmtUserIniPath();
YFormatter YwFmtUserLogPath();
YFormatter YwFmtExeIniPath();
YFormatter YwFmtUserDataFolder();
YFormatter YwFmtDocumentsFolder();
