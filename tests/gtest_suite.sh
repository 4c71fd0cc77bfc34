#!/bin/bash
# gtest_suite.sh PREFIX PROGRAM FILTER: runs the GoogleTest tests FILTER selects (a suite,
# "Suite.*", or one test) in one Wine process. The whole output is shown; when the process ends
# abnormally, the test that was running is named, and a filter that runs no test fails (a
# renamed suite is never skipped silently).
set -u
prefix=$1
program=$2
filter=$3
here=$(dirname "$(readlink -f "$0")")
log=$(mktemp "${TMPDIR:-/tmp}/yw-suite.XXXXXX")
trap 'rm -f "$log"' EXIT

"$here/../scripts/wine-run" "$prefix" "$program" --gtest_filter="$filter" >"$log" 2>&1
rc=$?
if [ ! -s "$log" ]; then
    # Not one line, not even GoogleTest's first: the program never started (Wine seldom
    # fails so on a loaded machine). No test ran, so the run is made once more.
    echo "gtest_suite: the program printed nothing and ended with code $rc; starting it once more"
    "$here/../scripts/wine-run" "$prefix" "$program" --gtest_filter="$filter" >"$log" 2>&1
    rc=$?
fi
cat "$log"

# A test that started and never reported its end is the one the process died in.
running=$(awk '{ sub(/\r$/, "") } /^\[ RUN      \]/ { t = $4 } /^\[       OK \]|^\[  FAILED  \]|^\[  SKIPPED \]/ { if ($4 == t) t = "" } END { print t }' "$log")
if [ -n "$running" ]; then
    echo "gtest_suite: $running did not finish: the process ended with code $rc"
    exit 1
fi
if ! grep -q '^\[==========\] [1-9][0-9]* tests\? from' "$log"; then
    echo "gtest_suite: no test matches $filter (the program ended with code $rc)"
    exit 1
fi
exit $rc
