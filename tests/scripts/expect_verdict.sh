#!/bin/bash
# expect_verdict.sh [--fails] [--has REGEX]... [--lacks REGEX]... [--gone TEXT]... -- COMMAND...
# Runs COMMAND (a test script run on a fixture) with a temporary folder of its own
# (YW_SCRIPT_TMPDIR: TMPDIR would move Wine's server away from the run's) and checks
# its verdict: it passes, or with --fails it fails; its output matches every --has and no
# --lacks (extended regular expressions, line by line); it leaves nothing in the temporary
# folder; no process of the command whose command line holds a --gone TEXT is left running.
set -u
fails=0
has=()
lacks=()
gone=()
while [ $# -gt 0 ]; do
    case $1 in
    --fails) fails=1; shift ;;
    --has) has+=("$2"); shift 2 ;;
    --lacks) lacks+=("$2"); shift 2 ;;
    --gone) gone+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "expect_verdict: unknown option $1" >&2; exit 2 ;;
    esac
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/yw-verdict.XXXXXX")
out=$(mktemp "${TMPDIR:-/tmp}/yw-verdict-out.XXXXXX")
trap 'rm -rf "$tmp" "$out"' EXIT
YW_SCRIPT_TMPDIR=$tmp "$@" </dev/null >"$out" 2>&1
rc=$?
echo "---- output (code $rc) ----"
cat "$out"
echo "----"
bad=0
if [ $fails -eq 1 ] && [ $rc -eq 0 ]; then
    echo "expect_verdict: the command passed; it should have failed"
    bad=1
elif [ $fails -eq 0 ] && [ $rc -ne 0 ]; then
    echo "expect_verdict: the command failed with code $rc; it should have passed"
    bad=1
fi
for re in ${has[@]+"${has[@]}"}; do
    grep -aqE -- "$re" "$out" || { echo "expect_verdict: no line matches: $re"; bad=1; }
done
for re in ${lacks[@]+"${lacks[@]}"}; do
    grep -aqE -- "$re" "$out" && { echo "expect_verdict: a line matches what must not be there: $re"; bad=1; }
done
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
    echo "expect_verdict: the command left files behind: $left"
    bad=1
fi
# A process of this command holds its YW_SCRIPT_TMPDIR in its environment: another run's test
# on the same machine (a second build folder's suite) may run the same command at the same time.
ours_running() {
    local text=$1 pid
    for pid in $(ps -eo pid=,args= | grep -F -- "$text" | grep -v -e grep -e expect_verdict | awk '{ print $1 }'); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "YW_SCRIPT_TMPDIR=$tmp"; then
            return 0
        fi
    done
    return 1
}
for text in ${gone[@]+"${gone[@]}"}; do
    if ours_running "$text"; then
        echo "expect_verdict: a process is still running: $text"
        bad=1
    fi
done
exit $bad
