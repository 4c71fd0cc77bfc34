// The registry as the program uses it: YRegKey wraps one open key, and YwAssociateFileType
// registers the program as the one that opens a document type. Names and values go through
// the wide registry calls, so a description or a program folder outside the ANSI code page
// arrives whole.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ystr.h"

class YRegKey {
public:
    // Access masks: KEY_WRITE and KEY_READ.
    static constexpr uint32_t kWriteAccess = 0x20006;
    static constexpr uint32_t kReadAccess = 0x20019;

    YRegKey();
    ~YRegKey();
    YRegKey(const YRegKey&) = delete;
    YRegKey& operator=(const YRegKey&) = delete;

    // Opens subkey (empty: the root itself) under the root of that name ("HKEY_CLASSES_ROOT",
    // "HKEY_CURRENT_USER", ...; exact case). Mode 'w' or 'W' opens for writing, any other
    // for reading. Any open key is closed first; a root name that is not known fails
    // without opening and leaves the last error as it was.
    bool Open(const char* rootName, const YStr& subkey, char mode);
    bool Open(const char* rootName, const char* subkey, char mode) { return Open(rootName, YStr(subkey), mode); }
    void Close();
    // Creates (or opens) a subkey of the open key and closes it again; false without a key.
    bool CreateSubKey(const YStr& name);
    bool CreateSubKey(const char* name) { return CreateSubKey(YStr(name)); }
    // Writes a REG_SZ value (empty name: the key's default value); false without a key.
    bool SetString(const YStr& name, const YStr& text);
    bool SetString(const char* name, const YStr& text) { return SetString(YStr(name), text); }

    bool IsOpen() const { return key_ != nullptr; }
    HKEY GetHandle() const { return key_; }
    // The system's code of the last failed call; 0 after a successful open.
    int32_t GetLastError() const { return lastError_; }
    // The last text written, and its type and size in bytes as written, NUL included.
    const YStr& GetValue() const { return value_; }
    uint32_t GetValueType() const { return valueType_; }
    uint32_t GetValueSize() const { return valueSize_; }

    // The root of that name; null when there is none.
    static HKEY RootByName(const char* rootName);

private:
    HKEY key_ = nullptr;  // owned
    int32_t lastError_ = 0;
    YStr value_;
    uint32_t valueType_ = 0;
    uint32_t valueSize_ = 0;
};

// Tells the shell that file associations changed.
void YwNotifyAssociationChanged();

// Registers the program for files with the extension (given without its dot): the
// extension key names the type extension + "File"; the type key holds the description, its
// icon (the program's first icon) and the open command with the program path quoted. An
// empty program path is the program's own file. Where HKEY_CLASSES_ROOT refuses the writes,
// the same keys go under HKEY_CURRENT_USER\Software\Classes. True when the open command
// was written; keys written before a failure stay.
bool YwAssociateFileType(const YStr& extension, const YStr& programPath, const YStr& description);
