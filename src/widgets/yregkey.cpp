/*
 * Holds one registry key open at a time and, on top of that, makes a program the opener of a file
 * extension. YwAssociateFileType runs AssociateUnder on the classes root first, repeats the whole
 * pass under the current user if that fails, and then tells the shell. A pass reuses one YRegKey
 * for its steps: a subkey is created through its parent, then opened by its full path to receive
 * its values. Failed system calls leave their code in lastError_.
 */
#include "widgets/yregkey.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"

namespace {

struct RootName {
    const char* name;
    HKEY root;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

}  // namespace

YRegKey::YRegKey() { value_.Reserve(300, false); }

YRegKey::~YRegKey() { Close(); }

HKEY YRegKey::RootByName(const char* rootName)
{
    // A null name gives the same null result as an unknown one, so Open needs a single check for
    // both.
    if (!rootName)
        return nullptr;
    for (const RootName& r : kRoots)
        if (std::strcmp(r.name, rootName) == 0)
            return r.root;
    return nullptr;
}

bool YRegKey::Open(const char* rootName, const YStr& subkey, char mode)
{
    // The old key goes before the name is looked at, so a failed Open leaves no key at all and
    // later writes cannot land in the previous one.
    Close();
    const HKEY root = RootByName(rootName);
    if (!root)
        return false;
    const uint32_t access = mode == 'w' || mode == 'W' ? kWriteAccess : kReadAccess;
    const std::wstring path = YwStrToWString(subkey);
    HKEY key = nullptr;
    const long rc = YwRegOpenKey(root, path.c_str(), access, &key);
    if (rc != ERROR_SUCCESS) {
        lastError_ = static_cast<int32_t>(rc);
        return false;
    }
    // Stored only after success, so key_ is either null or a handle that Close must release.
    key_ = key;
    lastError_ = 0;
    return true;
}

void YRegKey::Close()
{
    if (key_)
        RegCloseKey(key_);
    // Nulling the handle lets Close run twice: AssociateUnder closes by hand and the destructor
    // closes again.
    key_ = nullptr;
}

bool YRegKey::CreateSubKey(const YStr& name)
{
    if (!key_)
        return false;
    const std::wstring path = YwStrToWString(name);
    HKEY created = nullptr;
    // Read access is enough for the new handle, which is closed at once; the right to create comes
    // from key_, so that must have been opened with 'w'. A subkey that already exists also counts
    // as success.
    const LONG rc = RegCreateKeyExW(
        key_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadAccess, nullptr, &created, nullptr);
    if (rc != ERROR_SUCCESS) {
        lastError_ = static_cast<int32_t>(rc);
        return false;
    }
    RegCloseKey(created);
    return true;
}

bool YRegKey::SetString(const YStr& name, const YStr& text)
{
    if (!key_)
        return false;
    // The text, type and size are recorded before the write, so after a failure the getters
    // describe the attempt.
    value_ = text;
    const std::wstring valueName = YwStrToWString(name);
    const std::wstring data = YwStrToWString(text);
    valueType_ = REG_SZ;
    // The size counts bytes with the NUL: "abcFile" has 7 characters, so (7 + 1) * 2 = 16.
    valueSize_ = static_cast<uint32_t>((data.size() + 1) * sizeof(wchar_t));
    const LONG rc =
        RegSetValueExW(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), valueSize_);
    if (rc != ERROR_SUCCESS) {
        lastError_ = static_cast<int32_t>(rc);
        return false;
    }
    return true;
}

void YwNotifyAssociationChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr); }

namespace {

// One pass of the association under the classes key of a root ("" for
// HKEY_CLASSES_ROOT itself); prefix is that path with a trailing backslash, or
// "". True when the open command was written.
bool AssociateUnder(const char* rootName, const char* classesPath, const char* prefix, const YStr& extension,
    const YStr& program, const YStr& description)
{
    const YStr base(prefix);
    const YStr classes(classesPath);
    // For the extension "abc" the type is "abcFile" and the dotted key ".abc"; under() then gives
    // "Software\Classes\.abc" in the user pass and plain ".abc" in the first.
    YStr type(extension);
    type.PutCStr("File", true);
    YStr dotted(".");
    dotted.PutStr(extension, true);
    auto under = [&](const YStr& name, const char* tail) {
        YStr path(base);
        path.PutStr(name, true);
        if (tail)
            path.PutCStr(tail, true);
        return path;
    };

    YRegKey key;
    if (!key.Open(rootName, classes, 'w'))
        return false;
    // The result is not tested here because the Open below fails if the subkey does not exist.
    key.CreateSubKey(dotted);
    key.Close();

    if (!key.Open(rootName, under(dotted, nullptr), 'w'))
        return false;
    key.SetString("", type);
    key.Close();

    if (!key.Open(rootName, classes, 'w'))
        return false;
    key.CreateSubKey(type);
    key.Close();

    if (!key.Open(rootName, under(type, nullptr), 'w'))
        return false;
    key.SetString("", description);
    key.CreateSubKey("DefaultIcon");
    key.CreateSubKey("shell\\open\\command");
    key.Close();

    // The icon is a nicety: the association stands without it.
    if (key.Open(rootName, under(type, "\\DefaultIcon"), 'w')) {
        YStr icon(program);
        icon.PutCStr(",1", true);
        key.SetString("", icon);
        key.Close();
    }

    if (!key.Open(rootName, under(type, "\\shell\\open\\command"), 'w'))
        return false;
    // Quoted, or the shell would split a path with a blank and might run another
    // program.
    YStr command;
    // A path that already starts with a quote is taken as it stands, so it is not quoted twice.
    // C:\My App\a.exe becomes "C:\My App\a.exe" "%L", where the shell puts the document's path for
    // %L.
    const bool quoted = program.Length() > 0 && program.Buffer()[0] == '"';
    if (!quoted)
        command.PutCStr("\"", false);
    command.PutStr(program, true);
    if (!quoted)
        command.PutCStr("\"", true);
    command.PutCStr(" \"%L\" ", true);
    const bool written = key.SetString("", command);
    key.Close();
    return written;
}

}  // namespace

bool YwAssociateFileType(const YStr& extension, const YStr& programPath, const YStr& description)
{
    YStr program(programPath);
    // The program's own path is settled once, before either pass, so both register the same file.
    if (program.Length() == 0) {
        const std::wstring self = YwProgramFileName();
        if (self.empty())
            return false;
        YwStrFromUtf16(program, self.c_str(), kYwTagBasic);
    }
    bool done = AssociateUnder("HKEY_CLASSES_ROOT", "", "", extension, program, description);
    if (!done) {
        // A fresh profile may not have its classes key yet.
        YRegKey software;
        if (software.Open("HKEY_CURRENT_USER", "Software", 'w'))
            software.CreateSubKey("Classes");
        software.Close();
        done = AssociateUnder(
            "HKEY_CURRENT_USER", "Software\\Classes", "Software\\Classes\\", extension, program, description);
    }
    if (done)
        YwNotifyAssociationChanged();
    return done;
}
