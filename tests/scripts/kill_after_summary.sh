#!/bin/bash
# kill_after_summary.sh COMMAND...: runs COMMAND (gtest_suite.sh on the fixture's lingering
# suite, under expect_verdict.sh) and, once the fixture says in the suite's log that it lingers
# (after GoogleTest's summary), kills the program with SIGKILL, as Wine's server kills a process
# that takes too long to go. The program is found by the run's temporary folder in its
# environment. COMMAND's verdict is this script's; a linger that never comes (60 s) fails.
set -u
"$@" &
command=$!
ours() {
    local pid
    for pid in $(ps -eo pid=,args= | grep -F -- "--gtest_filter=LingerFixture" | grep -v grep | awk '{ print $1 }'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "YW_SCRIPT_TMPDIR=$YW_SCRIPT_TMPDIR" && echo "$pid"
    done
}
killed=0
for _ in $(seq 600); do
    if grep -aqs '^fixture: lingering' "$YW_SCRIPT_TMPDIR"/yw-suite.*; then
        pids=$(ours)
        if [ -n "$pids" ]; then
            kill -KILL $pids
            killed=1
            break
        fi
    fi
    kill -0 "$command" 2>/dev/null || break
    sleep 0.1
done
wait "$command"
rc=$?
if [ $killed -eq 0 ]; then
    echo "kill_after_summary: the program never said it lingers, or it had gone"
    exit 1
fi
exit $rc
