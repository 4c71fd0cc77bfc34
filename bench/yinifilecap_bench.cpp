// What a settings file at the reader's largest size costs: the settings traffic of one session
// of the viewer (the reads of a start, two chart opens that write the last folder and the
// recent list, the window place written at the end) on a file of each shape below, its time
// and the process's peak memory, and whether a second start still reads what the first one
// wrote. Beside it, the same job done the plain way: the file's bytes held in one string, each
// lookup a walk of its lines, each write the bytes written again through a temporary file.
//
//   yinifilecap_bench              the table, each session in a process of its own
//   yinifilecap_bench make SHAPE   makes the settings file of that shape (for the two below)
//   yinifilecap_bench ini          one session through the settings class
//   yinifilecap_bench plain        the same session the plain way
//   yinifilecap_bench check        reads the file as the next start would
//
// The settings file is the user ini of the folder "Orvendel\Tavlin Bench".
// The shapes: "keys" (three million short key lines, "k=1"), "names" (distinct keys as long as
// they need), "headers" (a section a line), "blank" (line feeds alone), each a kilobyte short
// of the largest size, and "full" ("keys" to the last byte). "ini" and "plain" print whether the session's settings were
// saved, its time and the peak memory it added to the process; "check", a second start,
// whether it reads the recent list and the window place the session wrote.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/yinifile.h"
#include "base/ytempdir_testing.h"
#include "base/ystrconv.h"
#include "widgets/yfilehistory.h"
#include "ybench.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kCap = YIniFile::kMaxBytes;

// The process's peak working set: the memory it touched, as the system counts it.
double PeakMb()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

const char kSettings[] = "[WindowPos]\r\nMainWindow_x=10\r\nMainWindow_y=20\r\nMainWindow_w=800\r\nMainWindow_h=600\r\n"
                         "MainWindow_s=0\r\n[Default]\r\nNormalView_Mag=6\r\nCenterMark=1\r\n"
                         "DOZ_LastLoadedDir=C:\\charts\r\n[FileHist]\r\nFile_01=C:\\charts\\rose.doz\r\n";

// The viewer's settings first, then lines of the shape until the file is a kilobyte short
// of the largest size the reader takes (room for the session's writes); "full" is "keys" to
// the last byte.
std::string Shape(const std::string& shape)
{
    const size_t size = shape == "full" ? kCap : kCap - 1024;
    std::string bytes(kSettings);
    bytes.reserve(size);
    char line[32];
    for (unsigned n = 0;; ++n) {
        int length = 0;
        if (shape == "keys" || shape == "full")
            length = std::snprintf(line, sizeof line, "k=1\r\n");
        else if (shape == "names")
            length = std::snprintf(line, sizeof line, "n%X=1\r\n", n);
        else if (shape == "headers")
            length = std::snprintf(line, sizeof line, "[%X]\r\n", n);
        else if (shape == "blank")
            length = std::snprintf(line, sizeof line, "\n");
        else
            return std::string();
        if (bytes.size() + static_cast<size_t>(length) > size)
            break;
        if (n == 0 && shape != "headers" && shape != "blank")
            bytes += "[Notes]\r\n";
        bytes.append(line, static_cast<size_t>(length));
    }
    bytes.resize(size, '\n');
    return bytes;
}

std::wstring Wide(const char* text)
{
    std::wstring wide;
    for (const char* p = text; *p; ++p)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

const char* const kPlaceKeys[] = {"MainWindow_x", "MainWindow_y", "MainWindow_w", "MainWindow_h", "MainWindow_s"};
const char kChart1[] = "C:\\charts\\daisy.doz";
const char kChart2[] = "C:\\charts\\lily.doz";

// ---- The session through the settings class ----

YStr Folder(const char* path)
{
    std::string folder(path);
    folder.resize(folder.rfind('\\'));
    return YStr(folder.c_str());
}

bool IniSession()
{
    YFileHistory history;
    history.Init(nullptr, 5);
    {
        YIniFile ini(YIniFile::kUserIni);
        YStr value;
        for (const char* key : kPlaceKeys)
            ini.ReadValue("[WindowPos]", key, value);
    }
    YStr value;
    YwIniRead("[Default]", "NormalView_Mag", value, "");
    bool ok = YwStrEqualsCStr(value, "6");
    for (const char* chart : {kChart1, kChart2}) {
        ok = YwIniWrite("[Default]", "DOZ_LastLoadedDir", Folder(chart)) && ok;
        history.AddPath(YStr(chart));
    }
    YIniFile ini(YIniFile::kUserIni);
    for (const char* key : kPlaceKeys)
        ini.WriteValue("[WindowPos]", key, YStr(key[11] == 's' ? "0" : "123"));
    return ini.Save() && ok;
}

// What a second start reads of the file: the recent list and the window place the session
// wrote, the ones it began with, or nothing (the defaults).
const char* SecondStartReads(const std::wstring& path)
{
    YStr name;
    YwStrFromWide(name, path.c_str());
    YIniFile ini(name);
    YStr first, second, x;
    ini.ReadValue("[FileHist]", "File_01", first);
    ini.ReadValue("[FileHist]", "File_02", second);
    ini.ReadValue("[WindowPos]", "MainWindow_x", x);
    if (YwStrEqualsCStr(first, kChart2) && YwStrEqualsCStr(second, kChart1) && YwStrEqualsCStr(x, "123"))
        return "the session's settings";
    if (YwStrEqualsCStr(first, "C:\\charts\\rose.doz") && YwStrEqualsCStr(x, "10"))
        return "the settings before it";
    return "NOTHING";
}

// ---- The same session the plain way ----

// The file's bytes and the place of a key's value in them.
struct PlainIni {
    std::wstring path;
    std::string bytes;

    bool Load()
    {
        bytes = YTestReadFile(path);
        return bytes != "<missing>";
    }
    // The value's first and end byte; false when the key is not in the section.
    bool Find(const char* header, const char* key, size_t* first, size_t* end) const
    {
        const size_t keyLength = std::strlen(key);
        bool inside = false;
        size_t at = 0;
        while (at < bytes.size()) {
            size_t stop = bytes.find_first_of("\r\n", at);
            if (stop == std::string::npos)
                stop = bytes.size();
            const char* line = bytes.data() + at;
            const size_t length = stop - at;
            if (length > 0 && line[0] == '[') {
                if (inside)
                    return false;
                inside = _strnicmp(line, header, length) == 0 && std::strlen(header) == length;
            } else if (inside && length > keyLength && line[keyLength] == '=' && _strnicmp(line, key, keyLength) == 0) {
                *first = at + keyLength + 1;
                *end = stop;
                return true;
            }
            at = stop + 1;
        }
        return false;
    }
    std::string Read(const char* header, const char* key) const
    {
        size_t first = 0, end = 0;
        return Find(header, key, &first, &end) ? bytes.substr(first, end - first) : std::string();
    }
    // Puts the value in place, or a new key line under the header (added at the end when missing).
    void Write(const char* header, const char* key, const std::string& value)
    {
        size_t first = 0, end = 0;
        if (Find(header, key, &first, &end)) {
            bytes.replace(first, end - first, value);
            return;
        }
        const std::string line = std::string(key) + "=" + value + "\r\n";
        const size_t at = bytes.find(std::string(header) + "\r\n");
        if (at == std::string::npos)
            bytes += std::string(header) + "\r\n" + line;
        else
            bytes.insert(at + std::strlen(header) + 2, line);
    }
    // Through a temporary file and a replace, never past the largest size.
    bool Save() const
    {
        if (bytes.size() > kCap)
            return false;
        const std::wstring temp = path + L".tmp";
        return YTestWriteFile(temp, bytes) && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
};

bool PlainSession(const std::wstring& path)
{
    PlainIni ini{path, std::string()};
    bool ok = ini.Load();
    std::string recent[5];
    for (int i = 0; i < 5; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "File_%02d", i + 1);
        recent[i] = ini.Read("[FileHist]", key);
    }
    for (const char* key : kPlaceKeys)
        ini.Read("[WindowPos]", key);
    ok = ini.Read("[Default]", "NormalView_Mag") == "6" && ok;
    for (const char* chart : {kChart1, kChart2}) {
        std::string folder(chart);
        folder.resize(folder.rfind('\\'));
        ok = ini.Load() && ok;
        ini.Write("[Default]", "DOZ_LastLoadedDir", folder);
        ok = ini.Save() && ok;
        ok = ini.Load() && ok;
        for (int i = 4; i > 0; --i)
            recent[i] = recent[i - 1];
        recent[0] = chart;
        for (int i = 0; i < 5; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "File_%02d", i + 1);
            if (!recent[i].empty())
                ini.Write("[FileHist]", key, recent[i]);
        }
        ok = ini.Save() && ok;
    }
    ok = ini.Load() && ok;
    for (const char* key : kPlaceKeys)
        ini.Write("[WindowPos]", key, key[11] == 's' ? "0" : "123");
    return ini.Save() && ok;
}

int RunOne(const char* mode, const std::wstring& path)
{
    const double floor = PeakMb();
    const auto t0 = Clock::now();
    bool ok = false;
    if (std::strcmp(mode, "ini") == 0) {
        ok = IniSession();
    } else {
        ok = PlainSession(path);
    }
    const double ms = Ms(t0);
    const double peak = PeakMb() - floor;
    std::printf("%s %.0f ms, peak +%.1f MB;", ok ? "saved" : "NOT SAVED", ms, peak);
    return 0;
}

// This program with the arguments, in a process of its own: what it printed.
std::string RunChild(const std::wstring& self, const std::wstring& args)
{
    const std::wstring out = self + L".out";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = file;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + self + L"\" " + args;
    std::string text;
    if (CreateProcessW(self.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(file);
    text = YTestReadFile(out);
    DeleteFileW(out.c_str());
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!YwInitAppPaths(YStr("Orvendel\\Tavlin Bench")))
        return 1;
    const std::wstring path = YwStrToWString(YwGetAppPaths()->userIni);
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        const std::string bytes = Shape(argv[2]);
        return !bytes.empty() && YTestWriteFile(path, bytes) ? 0 : 1;
    }
    if (argc == 2 && (std::strcmp(argv[1], "ini") == 0 || std::strcmp(argv[1], "plain") == 0))
        return RunOne(argv[1], path);
    if (argc == 2 && std::strcmp(argv[1], "check") == 0) {
        std::printf(" the next start reads %s", SecondStartReads(path));
        return 0;
    }

    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::printf("file at %.1f MB; each row a session in a process of its own\n", kCap / (1024.0 * 1024.0));
    std::printf("%-8s %-6s %s\n", "shape", "way", "result");
    for (const char* shape : {"keys", "names", "headers", "blank", "full"}) {
        const std::string bytes = Shape(shape);
        for (const char* way : {"ini", "plain"}) {
            if (!YTestWriteFile(path, bytes))
                return 1;
            const std::string session = RunChild(self, Wide(way));
            std::printf("%-8s %-6s %s%s\n", shape, way, session.c_str(), RunChild(self, L"check").c_str());
            std::fflush(stdout);
        }
    }
    DeleteFileW(path.c_str());
    return 0;
}
