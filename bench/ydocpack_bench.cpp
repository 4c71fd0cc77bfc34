// Extraction of a 50 MB gzip entry from a pack beside zlib inflating the same gzip bytes
// from memory, and the process's peak working set before and after, which must not grow
// with the entry. Usage: ydocpack_bench [MB of gzip data] [runs]
#include <windows.h>
#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ydocpack.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "ypackwriter.h"
#include "ybench.h"

namespace {

// Binary megabytes, matching the shift by 20 that turns the argument into bytes: 52428800 prints
// as 50.0.
double Mb(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The system keeps this as a high-water mark that does not fall when memory is freed, so a reading
// covers everything the process did before it. The order of the readings relative to the large
// allocations in main is what gives them meaning.
uint64_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

YStr ToStr(const std::wstring& text)
{
    YStr str;
    YwStrFromWide(str, text.c_str());
    return str;
}

// Sixteen symbols drawn at random: about half the size once compressed, like picture data
// with noise; x carries the generator's state from block to block.
void Fill(std::vector<char>& block, uint32_t& x)
{
    for (char& c : block) {
        // A linear congruential step; the unsigned multiplication wraps modulo 2^32 by design.
        x = x * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, thus 'A' to 'P'. The low bits of such a generator repeat
        // after short periods and would compress far better.
        c = static_cast<char>('A' + (x >> 28));
    }
}

// CRC-32 and size of a whole file, read in large blocks.
bool FileCrc(const std::wstring& path, uint32_t& crc, uint64_t& size)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // False means only that the file could not be opened. A failed read ends the loop just as the
    // end of the file does, so callers must compare both the size and the CRC.
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> block(1 << 20);
    crc = crc32(0, nullptr, 0);
    size = 0;
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with a count of 0, so the count has to be tested as
    // well as the result.
    while (ReadFile(h, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), got);
        size += got;
    }
    CloseHandle(h);
    return true;
}

// Inflates a gzip stream held in memory through a buffer of the reader's step size.
bool InflateFromMemory(const std::string& gz, uint32_t& crc, uint64_t& size)
{
    z_stream s = {};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead
    // of its own format.
    if (inflateInit2(&s, 15 + 16) != Z_OK)
        return false;
    std::vector<Bytef> out(kYwDocPackStep);
    // zlib declares next_in without const unless told otherwise, but inflate does not write to its
    // input, so casting the const away is harmless here.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    s.avail_in = static_cast<uInt>(gz.size());
    crc = crc32(0, nullptr, 0);
    size = 0;
    int result = Z_OK;
    // The entire input is available from the start, so the loop only has to empty the output
    // buffer. Z_OK means progress was made; truncated input ends in Z_BUF_ERROR once nothing more
    // can be produced, so the loop cannot spin.
    while (result == Z_OK) {
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        result = inflate(&s, Z_NO_FLUSH);
        // The last round usually fills only part of the buffer, so just the bytes written in this
        // round count.
        const uInt produced = static_cast<uInt>(out.size()) - s.avail_out;
        crc = crc32(crc, out.data(), produced);
        size += produced;
    }
    inflateEnd(&s);
    // zlib reports the end of the stream only after the CRC and length in the gzip trailer have
    // matched.
    return result == Z_STREAM_END;
}

}  // namespace

int main(int argc, char** argv)
{
    // The argument is in megabytes of compressed data: 50 << 20 is 52428800 bytes.
    const uint64_t gzipBytes = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50) << 20;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps two runs at the same time out of each other's directory.
    const std::wstring dir = std::wstring(temp) + L"ydocpack-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring packPath = dir + L"\\bench.pack";
    const std::wstring outPath = dir + L"\\out.bin";

    // The pack is written block by block, so that building it costs no memory either.
    uint32_t dataCrc = crc32(0, nullptr, 0);
    uint64_t dataSize = 0;
    uint64_t entrySize = 0;
    {
        YPackWriter writer;
        std::vector<char> block(1 << 20);
        // A fixed seed makes the data the same in every run with the same size, so timings can be
        // compared between runs.
        uint32_t x = 2024;
        // A small entry stands before BIG, so BIG is not the first one in the pack. BIG must stay
        // the last, because reading it back below takes its bytes from the end of the file.
        bool ok = writer.Create(packPath, "DODOZ/BENCH", 1) && writer.AddEntry("FIRST", "skipped", 1, false) &&
                  writer.BeginEntry("BIG", 2, true, Z_DEFAULT_COMPRESSION);
        // The limit applies to the entry's gzip size, not to the bytes fed in, so dataSize ends up
        // at whatever amount it took to reach it, roughly twice as much.
        while (ok && writer.EntryDataSize() < gzipBytes) {
            Fill(block, x);
            dataCrc = crc32(dataCrc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
            dataSize += block.size();
            ok = writer.WriteData(block.data(), block.size());
        }
        ok = ok && writer.EndEntry();
        // Taken after EndEntry, when the compressed stream is complete; the value is later used as
        // the exact length of the entry.
        entrySize = writer.EntryDataSize();
        if (!ok || !writer.Close()) {
            std::printf("cannot write the pack in %ls\n", dir.c_str());
            return 1;
        }
    }
    std::printf("entry: %.1f MB of gzip data holding %.1f MB\n", Mb(entrySize), Mb(dataSize));
    // The writer and its block are gone by now, but their memory is already part of this peak.
    const uint64_t peakBefore = PeakWorkingSet();

    const YStr pack = ToStr(packPath);
    const YStr out = ToStr(outPath);
    const YStr name("BIG");
    // Only the extraction is timed; the check reads the output afterwards, with the clock stopped.
    // Removing the file makes every run create its output anew. A wrong result ends the program,
    // since its time would mean nothing.
    auto extract = [&]() {
        int32_t code = -1;
        uint16_t tag = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = YwDocPackExtract(pack, name, out, &tag, &code);
        const double ms = Ms(t0);
        uint32_t crc = 0;
        uint64_t size = 0;
        if (!ok || !FileCrc(outPath, crc, size) || crc != dataCrc || size != dataSize) {
            std::printf("extraction failed or wrong: result %d, code %d\n", ok, code);
            std::exit(1);
        }
        DeleteFileW(outPath.c_str());
        return ms;
    };
    // The first extraction runs before anything big is in memory: its peak shows the reader's.
    std::vector<double> extractMs{extract()};
    // Must be read before gz is allocated below, or the peak would include the whole compressed
    // entry.
    const uint64_t peakAfterExtract = PeakWorkingSet();

    // The same gzip bytes, read into memory once (not timed).
    std::string gz(static_cast<size_t>(entrySize), '\0');
    {
        HANDLE h = CreateFileW(packPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER size = {};
        GetFileSizeEx(h, &size);
        LARGE_INTEGER at;
        // The data of BIG runs to the end of the pack, so it starts at the file size minus the
        // entry size, and no header has to be parsed.
        at.QuadPart = size.QuadPart - static_cast<int64_t>(entrySize);
        DWORD got = 0;
        // An invalid handle makes the seek fail, which skips the read and leads to the error
        // below.
        const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
                        ReadFile(h, &gz[0], static_cast<DWORD>(gz.size()), &got, nullptr) && got == gz.size();
        CloseHandle(h);
        if (!ok) {
            std::printf("cannot read the entry back\n");
            return 1;
        }
    }
    // The time includes the CRC that InflateFromMemory computes over the output, besides the one
    // zlib keeps for the gzip trailer.
    auto inflateRun = [&]() {
        uint32_t crc = 0;
        uint64_t size = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = InflateFromMemory(gz, crc, size);
        const double ms = Ms(t0);
        if (!ok || crc != dataCrc || size != dataSize) {
            std::printf("inflate failed or wrong\n");
            std::exit(1);
        }
        return ms;
    };
    // The unpacking step alone, from a gzip file of the same bytes.
    const std::wstring gzPath = dir + L"\\entry.gz";
    {
        HANDLE h = CreateFileW(gzPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        const bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, gz.data(), static_cast<DWORD>(gz.size()), &put, nullptr) &&
                        put == gz.size();
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (!ok) {
            std::printf("cannot write the gzip file\n");
            return 1;
        }
    }
    const YStr gzFile = ToStr(gzPath);
    // The copying step alone: the same bytes as a stored entry.
    const std::wstring storedPath = dir + L"\\stored.pack";
    {
        YPackWriter writer;
        // The gzip bytes go in as plain content, so extracting RAW should give them back still
        // compressed.
        if (!writer.Create(storedPath, "DODOZ/BENCH", 1) || !writer.AddEntry("RAW", gz, 3, false) || !writer.Close()) {
            std::printf("cannot write the stored pack\n");
            return 1;
        }
    }
    const YStr storedPack = ToStr(storedPath);
    auto storedRun = [&]() {
        int32_t code = -1;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = YwDocPackExtract(storedPack, YStr("RAW"), out, nullptr, &code);
        const double ms = Ms(t0);
        uint32_t crc = 0;
        uint64_t size = 0;
        // The expected values are those of gz itself, not dataCrc and dataSize, because nothing is
        // unpacked on this path.
        if (!ok || !FileCrc(outPath, crc, size) || size != gz.size() ||
            crc != crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(gz.data()), static_cast<uInt>(gz.size()))) {
            std::printf("stored extraction failed or wrong: code %d\n", code);
            std::exit(1);
        }
        DeleteFileW(outPath.c_str());
        return ms;
    };
    auto gunzipRun = [&]() {
        const auto t0 = std::chrono::steady_clock::now();
        // The output comes first here and the source second, whereas YwDocPackExtract takes the
        // pack first and the output last of the three names.
        const bool ok = YwDocPackGunzip(out, gzFile);
        const double ms = Ms(t0);
        uint32_t crc = 0;
        uint64_t size = 0;
        if (!ok || !FileCrc(outPath, crc, size) || crc != dataCrc || size != dataSize) {
            std::printf("gunzip failed or wrong\n");
            std::exit(1);
        }
        DeleteFileW(outPath.c_str());
        return ms;
    };
    // Taken in turns, so that all see the same load on a shared machine.
    std::vector<double> inflateMs;
    std::vector<double> gunzipMs;
    std::vector<double> storedMs;
    for (int r = 0; r < runs; ++r) {
        storedMs.push_back(storedRun());
        inflateMs.push_back(inflateRun());
        gunzipMs.push_back(gunzipRun());
        // The first extraction was already timed above, so round 0 skips it. That leaves exactly
        // one time per run in extractMs, which the table below indexes by r.
        if (r > 0)
            extractMs.push_back(extract());
    }
    DeleteFileW(gzPath.c_str());
    DeleteFileW(storedPath.c_str());
    // Printed before the sorting below, which would break the link between a row and its run.
    for (int r = 0; r < runs; ++r)
        std::printf("run %d: YwDocPackExtract %7.1f ms, YwDocPackGunzip %7.1f ms, zlib inflate from memory %7.1f ms\n",
                    r + 1, extractMs[r], gunzipMs[r], inflateMs[r]);
    DeleteFileW(packPath.c_str());
    // RemoveDirectoryW removes only an empty directory, so every file made here has to be deleted
    // first.
    RemoveDirectoryW(dir.c_str());

    std::sort(extractMs.begin(), extractMs.end());
    std::sort(inflateMs.begin(), inflateMs.end());
    // With 5 runs this is index 2, the middle one; with 4 it is also index 2, the upper of the two
    // middle values.
    const double medianExtract = extractMs[extractMs.size() / 2];
    const double medianInflate = inflateMs[inflateMs.size() / 2];
    std::sort(gunzipMs.begin(), gunzipMs.end());
    std::sort(storedMs.begin(), storedMs.end());
    // After sorting, index 0 holds the fastest run.
    std::printf("best of %d: extract %.1f ms, inflate %.1f ms, ratio %.2f (goal 1.25 or less)\n", runs, extractMs[0],
                inflateMs[0], extractMs[0] / inflateMs[0]);
    std::printf("YwDocPackGunzip alone: best %.1f ms, median %.1f ms\n", gunzipMs[0], gunzipMs[gunzipMs.size() / 2]);
    std::printf("stored entry of the gzip bytes (the copying step): best %.1f ms, median %.1f ms\n", storedMs[0],
                storedMs[storedMs.size() / 2]);
    std::printf("median:     extract %.1f ms, inflate %.1f ms, ratio %.2f\n", medianExtract, medianInflate,
                medianExtract / medianInflate);
    std::printf("peak working set: %.1f MB before extracting, %.1f MB after (entry %.1f MB unpacked)\n",
                Mb(peakBefore), Mb(peakAfterExtract), Mb(dataSize));
    // Read again at the end, so this peak includes gz, unlike peakAfterExtract.
    std::printf("peak working set with the entry in memory for zlib: %.1f MB\n", Mb(PeakWorkingSet()));
    return 0;
}
