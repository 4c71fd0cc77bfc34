#!/bin/bash
# gtest_suite.sh PREFIX PROGRAM FILTER: runs the GoogleTest tests FILTER selects (a suite,
# "Suite.*", or one test) in one Wine process. The whole output is shown; when the process ends
# abnormally or hangs, the test that was running is named, and a filter that runs no test fails
# (a renamed suite is never skipped silently).
# YW_SUITE_LIMIT: seconds the process may take (default 540). It stays below CTest's limit for
# the test, so that a hang is reported here, with the output so far and the test it hung in,
# instead of CTest killing everything with nothing shown.
# YW_SCRIPT_TMPDIR: where the temporary log goes (default TMPDIR or /tmp), for the scripts' own
# tests, which see that nothing is left; TMPDIR itself also places Wine's server and stays.
set -u
prefix=$1
program=$2
filter=$3
here=$(dirname "$(readlink -f "$0")")
. "$here/../scripts/wine-env" "$prefix"
limit=${YW_SUITE_LIMIT:-540}
log=$(mktemp "${YW_SCRIPT_TMPDIR:-${TMPDIR:-/tmp}}/yw-suite.XXXXXX")
trap 'rm -f "$log" "$log.frames" "$log.places"' EXIT

# Wine's output goes to a file, never a pipe (its helper processes would hold a pipe open).
# On the limit only the program is killed: the helper processes it may have started serve the
# other tests of the prefix too.
run() {
    local start=$EPOCHSECONDS
    timeout --foreground -s KILL "$limit" "$WINE64" "$program" --gtest_filter="$filter" </dev/null >"$log" 2>&1
    rc=$?
    timed_out=0
    if [ $rc -eq 137 ] && [ $((EPOCHSECONDS - start)) -ge "$limit" ]; then
        timed_out=1
    fi
}

# The lines a crash leaves: the crash report's (tests/ycrashreport.cpp) or the page heap's, Wine's
# own for a program with neither (its debugger's), and Wine's when a stack overflow left no room
# for a report.
crash_lines='^(crash|page heap): |^wine: Unhandled |err:virtual:virtual_setup_exception stack overflow'

# The program's own code never ran when Wine ends it with 53 (c0000135: the image or a DLL it
# needs could not be opened), 66 (c0000142: a DLL failed to initialise) or 131 (SIGQUIT: the Wine
# server went down while the process was starting), with no line of GoogleTest's; or when every
# line the process left is an error of Wine's loader or memory manager (the system's shared page
# it could not map: code 1), before any word of the program. A crash in the program, even before
# main, ends with the exception's code (5 for an access violation) and its report (a stack
# overflow, Wine's line and code 1), and a program that printed anything or ended without a
# loader's or memory manager's line fails as it ended: a crash that happens once must fail.
refusal='^([0-9a-f]+:)*err:(module|virtual):'
never_started() {
    [ $timed_out -eq 0 ] && ! grep -aq '^\[==========\]' "$log" || return 1
    case $1 in
    53|66|131) return 0 ;;
    0) return 1 ;;
    esac
    grep -aqE "$refusal" "$log" && ! grep -avqE "$refusal" "$log" && ! grep -aqE "$crash_lines" "$log"
}

run
if never_started $rc; then
    cat "$log"
    echo "gtest_suite: the program never started (Wine ended it with code $rc); starting it once more"
    run
fi

# Frames of a crash report or the page heap's report ("program.exe+0x1234", one a line) are
# given their function and source line.
show_log() {
    local exe base rvas
    exe=$(basename "$program")
    rvas=$(grep -aE '^(crash|page heap): ' "$log" | grep -aoE '[^ ]+\+0x[0-9a-f]+' | awk -v e="$exe+" 'index($0, e) == 1' | sort -u)
    base=$(x86_64-w64-mingw32-objdump -p "$program" 2>/dev/null | awk '$1 == "ImageBase" { print $2; exit }')
    if [ -z "$rvas" ] || [ -z "$base" ]; then
        cat "$log"
        return
    fi
    local addrs=() r
    for r in $rvas; do
        addrs+=("$(printf '0x%x' $((0x$base + ${r#*+})))")
    done
    # addr2line answers one line an address, in the order asked.
    printf '%s\n' $rvas >"$log.frames"
    x86_64-w64-mingw32-addr2line -f -C -p -e "$program" "${addrs[@]}" >"$log.places" 2>/dev/null
    awk -v frames="$log.frames" -v places="$log.places" '
        BEGIN { while ((getline f < frames) > 0 && (getline p < places) > 0) at[f] = p }
        /^(crash|page heap): / {
            sub(/\r$/, "")
            n = split($0, w, " ")
            if (w[n] in at) $0 = $0 "  " at[w[n]]
        }
        { print }' "$log"
    rm -f "$log.frames" "$log.places"
}
show_log

# A test that started and never reported its end is the one the process died or hung in.
running=$(awk '{ sub(/\r$/, "") } /^\[ RUN      \]/ { t = $4 } /^\[       OK \]|^\[  FAILED  \]|^\[  SKIPPED \]/ { if ($4 == t) t = "" } END { print t }' "$log")
if [ $timed_out -eq 1 ]; then
    if [ -n "$running" ]; then
        echo "gtest_suite: $running did not finish within $limit s: the program was killed"
    else
        echo "gtest_suite: the program did not end within $limit s, outside any test: it was killed"
    fi
    exit 1
fi
if [ -n "$running" ]; then
    echo "gtest_suite: $running did not finish: the process ended with code $rc"
    exit 1
fi
if ! grep -aq '^\[==========\] Running' "$log"; then
    echo "gtest_suite: the program ended with code $rc before running any test"
    exit 1
fi
if ! grep -aq '^\[==========\] [1-9][0-9]* tests\? from' "$log"; then
    echo "gtest_suite: no test matches $filter (the program ended with code $rc)"
    exit 1
fi
# A test program can be killed (SIGKILL: code 137, not our limit, which ends above) while it
# exits on a busy machine: Wine's server kills a process that is slow to be gone after its last
# thread ended. When GoogleTest's summary is there, every test has reported: GoogleTest's verdict
# stands. A crash or a hang on the way out still fails (its own code, or our limit), and so does
# a crash whose process was killed before it ended with its code: its lines, which can come at
# the end, are never passed over.
if [ $rc -eq 137 ] && grep -aq '^\[  PASSED  \]' "$log" && grep -aqE "$crash_lines" "$log"; then
    echo "gtest_suite: the program crashed; it was killed after GoogleTest's summary"
    exit 1
fi
if [ $rc -eq 137 ] && grep -aq '^\[  PASSED  \]' "$log"; then
    echo "gtest_suite: Wine killed the program after GoogleTest's summary; GoogleTest's verdict stands"
    grep -aq '^\[  FAILED  \]' "$log" && exit 1
    exit 0
fi
exit $rc
