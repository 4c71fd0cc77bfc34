// Settings in ini files, and the application's paths.
//
// An ini file is read whole into memory, looked up and edited as text, and written back
// only when changed. Its text is in the ANSI code page, or in UTF-8 when it begins with a
// UTF-8 byte-order mark (as an editor saves it): section headers are lines whose first
// non-blank character is "[", key lines hold "key=value"; names compare without regard to
// case and to blanks around them; every other line is kept as it is.
//
// The file holds the user's settings and recent files, so it never loses them: there is no
// limit on lines or name lengths; lines that were not edited go back byte for byte, line ends
// and all; an edit that the file's encoding cannot hold, or that would break the file's
// structure, is refused; a file that exists but cannot be read is never overwritten, nor is a
// read-only one or one the save would make larger than the reader takes; and saving writes a
// new file beside the old one and then replaces it, so a failed or interrupted save leaves
// the old file whole. What the disk did not take stays for the session: the process keeps it,
// every later object sees it, and the next save that succeeds writes it. The user ini's
// folder, gone while the program ran, is made again by the next save, as the start makes it.
//
// Every object sees the file as it is on the disk when it opens, yet the program opens the
// user ini for each setting: the process keeps the last file read with its headers and keys
// indexed, and reads it again only when the file changed (its identity, size or write
// time differ, or it was written too recently for its write time to tell). A lookup then
// costs the same in a file of millions of lines as in a small one; loading and saving take
// time and memory in proportion to the file's size. A file over kMaxBytes counts as one
// that cannot be read, and is refused before a byte of it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/yfile.h"
#include "base/yformat.h"
#include "base/ystr.h"

class YIniFile {
public:
    // Which application ini OpenAppIni opens.
    enum : int32_t { kExeIni = 1, kUserIni = 2 };
    // The largest file read: a thousand times the settings file the program writes, with
    // room for a person's notes; a larger one is damage.
    static constexpr uint32_t kMaxBytes = 16u << 20;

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
    // Takes the file as it is now on the disk; false when it cannot be read (a missing file
    // reads as empty).
    bool Load();

    // The value of a key in a section (the header given with its brackets), blanks around
    // it removed; false when not loaded, when the header or key is empty, or not found.
    bool ReadValue(const YStr& header, const YStr& key, YStr& value) const;
    bool ReadValue(const char* header, const char* key, YStr& value) const;
    // Rewrites the first line of the key in the section, or adds one after the section's
    // last key line, or adds the section at the end. The key and value are written exactly
    // as given. False (and nothing changed) for an empty header or key, a header that does
    // not begin with "[", a key holding "=" or beginning with "[", a line end in any of
    // them, a character the file's encoding cannot hold, or a file that exists but could not
    // be read. Writing the value a key already has changes nothing.
    bool WriteValue(const YStr& header, const YStr& key, const YStr& value);
    bool WriteValue(const char* header, const char* key, const YStr& value);
    // Whether a value of this text could be written: the file's encoding holds each of its
    // characters exactly and it has no line end.
    bool CanHold(const YStr& value) const;

    // Writes the text to a new file beside the old one and replaces the old one with it: the
    // lines the object made end in CR LF, the file's own keep their line ends. False (the old
    // file untouched, the text kept for the session) when the file is read-only, when the text
    // is larger than kMaxBytes or when any step fails.
    bool Save();
    bool SaveIfDirty();

    bool IsLoaded() const { return loaded_; }
    bool IsDirty() const { return dirty_; }
    // The file exists but could not be read: it is never written over.
    bool IsUnreadable() const { return unreadable_; }
    // The file began with a UTF-8 byte-order mark: its text is UTF-8 both ways.
    bool IsUtf8() const { return utf8_; }
    const YStr& FileName() const { return fileName_; }
    int32_t LineCount() const;
    // The lines joined by LF (a text that ends in LF has an empty last line).
    YStr Text() const;

    // How many times, in the whole process, a settings file was read from the disk.
    static uint32_t DiskReads();

private:
    // The records and the index of their names; shared between the objects that opened the
    // same file until one edits it.
    struct Body;
    // A file as read: its bytes (the byte-order mark left out) and their body.
    struct Snapshot;
    // What tells one state of a file from another without reading it.
    struct FileStamp;
    // A write the disk did not take.
    struct Write;
    // The process's copies of the settings file.
    struct Cache;

    // A header or key record's line: its first byte and, in size, its length.
    const char* LineOf(uint32_t record, size_t* size) const;
    // A header or key record's text as loaded from the file's encoding.
    YStr TextOf(uint32_t record) const;
    // A record of a line of the given bytes, kept in edits_; false when the store is full.
    bool MakeLine(const std::string& bytes, uint32_t& record);
    bool TextIsEmpty() const;
    void Reset();
    // Makes a copy of the file the object's text.
    void TakeText(std::shared_ptr<const Snapshot> text);
    // Takes what the session holds of the file (at path, as the disk now has it) that the
    // disk did not take: true when that is the whole text, the file's own unread; otherwise,
    // with replay, its writes are made again on the text taken.
    bool TakeSession(const std::wstring& path, const FileStamp& disk, bool replay);
    // WriteValue; own says the write is this object's, kept for the session should the disk
    // not take it.
    bool Put(const YStr& header, const YStr& key, const YStr& value, bool own);
    // The bytes a save writes (without a byte-order mark); each record then tells where it
    // begins in them.
    void Compose(std::string& text);
    // The per-user folder the user ini is in stands as a folder.
    static bool UserFolderStands();
    // The code page the file's text is in.
    uint32_t CodePage() const;
    const Body& body() const;
    // The body, this object's own: taken over when nothing else holds the shared one, else a
    // copy of it.
    Body& EditableBody();
    // The name's form in the file and the key it is indexed by; false when it has no form.
    bool NameForm(const YStr& name, YStr& normalized, std::string& key) const;
    // The section of the first header of a name, or the record of a key in a section; -1
    // when none.
    int64_t FindSection(const std::string& key) const;
    int64_t FindKey(uint32_t section, const std::string& key) const;

    YFile file_;
    std::shared_ptr<const Snapshot> base_;  // never null
    std::unique_ptr<Body> own_;             // the body once edited
    std::string edits_;                     // the bytes of every line made since, each ending in LF
    std::vector<Write> writes_;             // this object's writes since the last save
    uint64_t sessionCount_ = 0;             // how many of the session's writes its text holds
    bool userIni_ = false;                  // opened as the user ini
    bool utf8_ = false;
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
