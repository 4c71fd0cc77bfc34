// ypack: makes, lists and extracts document packs.
//   ypack create PACK DOCNAME DOCTYPE [-z] [-t TAG] NAME=FILE ...
//        -z (gzip) and -t (tag, default 0) apply to the entry that follows them.
//   ypack list PACK
//   ypack extract PACK NAME OUT        through the library's reader
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ydocpack.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "ypackwriter.h"

namespace {

// The result is the exit code: 2 for a command line that cannot be used, 1 elsewhere for work that
// failed.
int Usage()
{
    std::fprintf(stderr,
                 "usage: ypack create PACK DOCNAME DOCTYPE [-z] [-t TAG] NAME=FILE ...\n"
                 "       ypack list PACK\n"
                 "       ypack extract PACK NAME OUT\n"
                 "-z compresses and -t tags the entry that follows.\n");
    return 2;
}

// Converts to the system's ANSI code page in two calls, the first only to learn the length. A
// failed conversion gives an empty string, just as empty text does.
std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    // The length -1 makes the count include the terminator, which must not become part of a name:
    // "AB" gives n = 3 and is cut to 2.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

bool ParseU16(const std::wstring& text, uint16_t& value)
{
    wchar_t* end = nullptr;
    // Base 0 lets the prefix choose the number system: "257" and "0x101" are the same value, and
    // "010" is 8.
    const unsigned long v = std::wcstoul(text.c_str(), &end, 0);
    // Empty text has to be refused by itself, because the scan would stop at once on the
    // terminator and yield 0. A number too large for unsigned long comes back as its maximum and
    // fails the range test.
    if (text.empty() || *end != L'\0' || v > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

// Streams a file into the open entry.
bool CopyFileInto(YPackWriter& writer, const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    DWORD got = 0;
    // A successful read of 0 bytes is the end of the file. ok keeps the result of the last read,
    // so a read error ends the loop with false. Only one buffer of 1 MiB is held, whatever the
    // file's size.
    while ((ok = ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != FALSE) && got > 0) {
        if (!writer.WriteData(buffer.data(), got)) {
            ok = false;
            break;
        }
    }
    CloseHandle(h);
    return ok;
}

int Create(const std::vector<std::wstring>& args)
{
    // The program name, the command, the pack, the document name and the type make five. With no
    // entries after them the pack consists of its headers alone.
    if (args.size() < 5)
        return Usage();
    uint16_t docType = 0;
    // The type is parsed before the writer is opened, because opening empties an existing file of
    // that name.
    if (!ParseU16(args[4], docType)) {
        std::fprintf(stderr, "ypack: bad document type: %ls\n", args[4].c_str());
        return 2;
    }
    YPackWriter writer;
    if (!writer.Create(args[2], Narrow(args[3]), docType)) {
        std::fprintf(stderr, "ypack: cannot create %ls\n", args[2].c_str());
        return 1;
    }
    // Both options wait here for the next NAME=FILE and are reset once it is added: in "-z A=a
    // B=b" only A is compressed.
    bool gzip = false;
    uint16_t tag = 0;
    for (size_t i = 5; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"-z") {
            gzip = true;
            continue;
        }
        if (arg == L"-t") {
            if (++i >= args.size() || !ParseU16(args[i], tag)) {
                std::fprintf(stderr, "ypack: -t needs a tag from 0 to 65535\n");
                return 2;
            }
            continue;
        }
        // The first "=" divides the argument, so a path may contain the sign but an entry name may
        // not: "A=b=c" stores the file "b=c" as A.
        const size_t eq = arg.find(L'=');
        if (eq == std::wstring::npos || eq == 0) {
            std::fprintf(stderr, "ypack: expected NAME=FILE: %ls\n", arg.c_str());
            return 2;
        }
        const std::wstring file = arg.substr(eq + 1);
        if (!writer.BeginEntry(Narrow(arg.substr(0, eq)), tag, gzip) || !CopyFileInto(writer, file) ||
            !writer.EndEntry()) {
            std::fprintf(stderr, "ypack: cannot add %ls\n", arg.c_str());
            return 1;
        }
        gzip = false;
        tag = 0;
    }
    // Closing explicitly brings out a late failure, which the writer's destructor could not
    // report.
    if (!writer.Close()) {
        std::fprintf(stderr, "ypack: cannot write %ls\n", args[2].c_str());
        return 1;
    }
    return 0;
}

// A short read counts as failure, since the callers need the whole of a field before they decode
// it.
bool ReadExactly(HANDLE h, void* buffer, DWORD n)
{
    DWORD got = 0;
    return ReadFile(h, buffer, n, &got, nullptr) && got == n;
}

// Starts with the highest byte, so the bytes 01 02 give 0x0201. n may be at most 4.
uint32_t Le(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

int List(const std::vector<std::wstring>& args)
{
    if (args.size() != 3)
        return Usage();
    HANDLE h = CreateFileW(args[2].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "ypack: cannot open %ls\n", args[2].c_str());
        return 1;
    }
    int rc = 0;
    LARGE_INTEGER size = {};
    // Both headers are 24 bytes long: the magic is at 0, the document name at 24 and the type at
    // 46.
    unsigned char head[48];
    if (!GetFileSizeEx(h, &size) || !ReadExactly(h, head, sizeof head) ||
        std::string(reinterpret_cast<char*>(head), 20) != std::string(kYwDocPackMagic, 20)) {
        std::fprintf(stderr, "ypack: not a pack: %ls\n", args[2].c_str());
        CloseHandle(h);
        return 1;
    }
    // The name field has no terminator, so the precision of 20 keeps printf inside it.
    std::printf("document \"%.20s\" type %u\n", reinterpret_cast<char*>(head + 24),
                static_cast<unsigned>(Le(head + 46, 2)));
    std::printf("%-12s %-6s %-6s %12s  %s\n", "offset", "flags", "tag", "size", "name");
    int64_t at = sizeof head;
    // at is the offset of the next entry header. A complete pack ends exactly where an entry ends,
    // which makes at equal to the file size.
    while (at < size.QuadPart) {
        unsigned char entry[26];
        if (!ReadExactly(h, entry, sizeof entry)) {
            std::printf("%-12lld entry header cut short\n", static_cast<long long>(at));
            rc = 1;
            break;
        }
        // The length is signed in the format: 0xFFFF reads as -1 and is refused below, before it
        // can serve as a read count.
        const int16_t nameLength = static_cast<int16_t>(Le(entry + 24, 2));
        std::string name(nameLength > 0 ? static_cast<size_t>(nameLength) : 0, '\0');
        if (nameLength < 0 || (nameLength > 0 && !ReadExactly(h, &name[0], static_cast<DWORD>(nameLength)))) {
            std::printf("%-12lld bad or cut name (length %d)\n", static_cast<long long>(at), nameLength);
            rc = 1;
            break;
        }
        const uint32_t flags = Le(entry, 2);
        const uint32_t dataSize = Le(entry + 4, 4);
        std::printf("%-12lld 0x%04X %-6u %12lu  %s%s\n", static_cast<long long>(at), static_cast<unsigned>(flags),
                    static_cast<unsigned>(Le(entry + 2, 2)), static_cast<unsigned long>(dataSize), name.c_str(),
                    (flags & kYPackFlagGzip) ? " (gzip)" : "");
        // An entry at 48 with a 3-byte name and 100 data bytes puts the next one at 48 + 26 + 3 +
        // 100 = 177. The sum is 64-bit because one data size can approach 4 GiB.
        at += static_cast<int64_t>(sizeof entry) + nameLength + dataSize;
        if (at > size.QuadPart) {
            std::printf("%-12s data runs past the end of the file\n", "");
            rc = 1;
            break;
        }
        LARGE_INTEGER to;
        // The data itself is not read; the jump is to an absolute offset, so it does not depend on
        // where the last read stopped.
        to.QuadPart = at;
        if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) {
            rc = 1;
            break;
        }
    }
    CloseHandle(h);
    return rc;
}

// Converts the arguments to the reader's string type and leaves all parsing to YwDocPackExtract,
// which reports the entry's tag and a result code.
int Extract(const std::vector<std::wstring>& args)
{
    if (args.size() != 5)
        return Usage();
    YStr pack;
    YStr out;
    YwStrFromWide(pack, args[2].c_str());
    YwStrFromWide(out, args[4].c_str());
    const YStr name(Narrow(args[3]).c_str());
    uint16_t tag = 0;
    int32_t code = 0;
    if (!YwDocPackExtract(pack, name, out, &tag, &code)) {
        std::fprintf(stderr, "ypack: extraction failed, result code %d\n", static_cast<int>(code));
        return 1;
    }
    std::printf("extracted %ls (tag %u)\n", args[3].c_str(), static_cast<unsigned>(tag));
    return 0;
}

}  // namespace

int main()
{
    int argc = 0;
    // The wide command line keeps paths that the ANSI code page cannot express. The array is one
    // allocation, which LocalFree releases after the strings have been copied.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 2;
    std::vector<std::wstring> args(argv, argv + argc);
    LocalFree(argv);
    if (args.size() < 2)
        return Usage();
    if (args[1] == L"create")
        return Create(args);
    if (args[1] == L"list")
        return List(args);
    if (args[1] == L"extract")
        return Extract(args);
    return Usage();
}
