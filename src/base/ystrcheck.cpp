#include "base/ystrcheck.h"

#include "base/ychar.h"
#include "base/ystr.h"

namespace {

constexpr int32_t kCheckSwitchBytes = 3;

// Where a width-2 mark code may carry any low byte: its codes are stored as they are and
// start at 0x2000, so the second byte is free; every other tag keeps each byte at 32 or more.
bool LowBytesFree(uint8_t tag) { return tag == kYwTagMark; }

}  // namespace

bool YwIsTextTag(uint8_t tag)
{
    if (tag >= 32 && tag <= 98)
        return true;
    switch (tag) {
    case kYwTagRawByte:
    case kYwTagUnicode16_4:
    case kYwTagUnicode32:
    case kYwTagUnicode16_2:
    case kYwTagControl:
    case kYwTagMark:
    case kYwTagStyle:
        return true;
    default:
        return false;
    }
}

int32_t YwStrKeepWellFormed(YStr& str)
{
    if (str.IsReadOnly())
        return -1;
    uint8_t* p = str.Buffer();
    const int32_t n = str.Length();
    if (!p || n < 1) {
        str.SetLengths(0, 0);
        return 0;
    }
    // Rewritten in place: a switch is written only where one was read, so the writer never
    // passes the reader.
    int32_t in = 0;
    int32_t out = 0;
    int32_t chars = 0;
    uint8_t readTag = kYwTagBasic;   // the tag the input is in
    uint8_t writeTag = kYwTagBasic;  // the tag the output is in
    int32_t lastSwitch = -1;         // where the output's last switch starts
    int32_t charsBeforeSwitch = 0;
    while (in < n) {
        const uint8_t b = p[in];
        if (b == kYwEsc) {
            if (n - in < kCheckSwitchBytes)
                break;  // a cut switch ends the text
            readTag = p[in + 1];
            in += kCheckSwitchBytes;
            continue;
        }
        if (b < 32) {
            ++in;  // a stray control byte
            continue;
        }
        if (!YwIsTextTag(readTag)) {
            ++in;  // a character of a tag no row holds; its width is not to be trusted
            continue;
        }
        const int32_t width = YwCharsetWidth(readTag);
        if (n - in < width)
            break;  // a character cut by the end
        int32_t cut = 0;
        uint32_t code = 0;
        bool lowByte = false;
        for (int32_t k = 0; k < width; ++k) {
            const uint8_t c = p[in + k];
            if (c == 0 || c == kYwEsc) {
                cut = k;
                break;
            }
            lowByte = lowByte || c < 32;
            code = code << 8 | c;
        }
        if (cut > 0) {
            in += cut;  // what follows the cut decides itself
            continue;
        }
        if ((lowByte && !LowBytesFree(readTag)) || !YwCharIsStoredForm(code, readTag)) {
            in += width;
            continue;
        }
        if (readTag != writeTag) {
            lastSwitch = out;
            charsBeforeSwitch = chars;
            p[out] = kYwEsc;
            p[out + 1] = readTag;
            p[out + 2] = writeTag;
            out += kCheckSwitchBytes;
            writeTag = readTag;
        }
        for (int32_t k = 0; k < width; ++k)
            p[out + k] = p[in + k];
        out += width;
        in += width;
        if (readTag != kYwTagStyle)
            ++chars;
    }
    str.SetLengths(out, chars);
    if (writeTag != kYwTagBasic && str.WriteSwitch(writeTag, kYwTagBasic) != kCheckSwitchBytes) {
        // A caller's buffer without room for the closing switch: the last run goes, and its
        // opening switch becomes the closing one.
        const uint8_t before = p[lastSwitch + 2];
        out = lastSwitch;
        if (before != kYwTagBasic) {
            p[out] = kYwEsc;
            p[out + 1] = kYwTagBasic;
            p[out + 2] = before;
            out += kCheckSwitchBytes;
        }
        str.SetLengths(out, charsBeforeSwitch);
    }
    return n - str.Length() > 0 ? n - str.Length() : 0;
}
