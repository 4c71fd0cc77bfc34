// The process command line split into arguments, with one-letter options.
//
// Arguments are separated by blanks outside quoted stretches; argument 0 is the program.
// An option is a minus sign and one letter followed by ":" and a value ("-L:eng") or by the
// value directly ("-Ljpn"); every other argument is a plain one.
#pragma once

#include <cstdint>

#include "base/ystr.h"

class YCommandLine {
public:
    // The process's own command line (GetCommandLineW), so that any path works whatever
    // the ANSI code page.
    YCommandLine();
    // A given command line; null leaves the object empty.
    explicit YCommandLine(const wchar_t* commandLine);

    // Replaces the arguments by the words of text; returns the argument count (the words
    // less the program name; 0 for a text without words).
    int32_t Split(const YStr& text);

    // Arguments after the program name.
    int32_t Count() const { return count_; }
    // Argument n (0 = the program name); empty outside 0..Count.
    YStr GetArg(int32_t n) const;
    // The first argument from 1 on that is "-" followed by letter (case counts); the value is
    // the text after a ":" in third place, or from the third character. True also for an
    // argument too short to hold a value (the value is then empty).
    bool FindOption(char letter, YStr& value) const;
    // The n-th argument (from 1) that is not empty and does not begin with "-".
    bool GetPlainArg(int32_t n, YStr& text) const;
    // The arguments separated by LF.
    const YStr& Text() const { return text_; }

private:
    YStr text_;
    int32_t count_ = 0;
    int32_t words_ = 0;
};
