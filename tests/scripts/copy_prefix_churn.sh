#!/bin/bash
# copy_prefix_churn.sh COPY-PREFIX: copies a made-up prefix while files come and go in it, as
# the tests' own files do in the prefix the print slots are copied from, and checks the copy.
set -u
copy_prefix=${1:?copy_prefix_churn: no script}
work=$(mktemp -d "${TMPDIR:-/tmp}/yw-copy-churn.XXXXXX")
churn=()
trap 'kill ${churn[@]+"${churn[@]}"} 2>/dev/null; wait; rm -rf "$work"' EXIT
main=$work/main
mkdir -p "$main/drive_c/users/root/Temp" "$main/drive_c/windows/fonts" \
    "$main/drive_c/windows/system32/spool/printers"
for i in $(seq 1 1500); do echo "font $i" >"$main/drive_c/windows/fonts/f$i.ttf"; done
echo '"Managed"="N"' >"$main/user.reg"
echo ready >"$main/.yw-ready"
: >"$main/.yw-spool.lock"
echo job >"$main/drive_c/windows/system32/spool/printers/00001.SPL"
# A test's folder of files made and removed, over and over, and the registry saved under a
# passing name.
churn=()
for worker in 1 2 3 4; do
    (
        n=0
        while :; do
            n=$((n + 1))
            d=$main/drive_c/users/root/Temp/ywtest-$worker-$n
            mkdir "$d" && for i in $(seq 1 40); do echo x >"$d/f$i"; done
            echo reg >"$main/reg$worker-$n.tmp" && mv "$main/reg$worker-$n.tmp" "$main/user.reg.new$worker"
            rm -rf "$main/drive_c/users/root/Temp/ywtest-$worker-$((n - 2))"
        done
    ) &
    churn+=($!)
done
# The copies start once the files come and go.
until [ -n "$(ls -A "$main/drive_c/users/root/Temp")" ]; do :; done
bad=0
for round in 1 2 3 4 5; do
    "$copy_prefix" "$main" "$work/copy" || { echo "copy_prefix_churn: copy $round failed"; bad=1; continue; }
    fonts=$(ls "$work/copy/drive_c/windows/fonts" | wc -l)
    [ "$fonts" -eq 1500 ] || { echo "copy_prefix_churn: copy $round holds $fonts of 1500 fonts"; bad=1; }
    grep -q Managed "$work/copy/user.reg" 2>/dev/null || { echo "copy_prefix_churn: copy $round lacks the registry"; bad=1; }
    [ -f "$work/copy/.yw-ready" ] || { echo "copy_prefix_churn: copy $round lacks the ready mark"; bad=1; }
    [ -d "$work/copy/drive_c/users/root/Temp" ] &&
        [ -z "$(ls -A "$work/copy/drive_c/users/root/Temp")" ] ||
        { echo "copy_prefix_churn: copy $round's temporary folder is missing or not empty"; bad=1; }
    [ ! -e "$work/copy/.yw-spool.lock" ] && [ -z "$(ls -A "$work/copy/drive_c/windows/system32/spool/printers")" ] ||
        { echo "copy_prefix_churn: copy $round took the print lock or a spooled job"; bad=1; }
done
# A prefix that is not there is a failure, and leaves no copy behind.
if "$copy_prefix" "$work/none" "$work/copy2" 2>/dev/null; then
    echo "copy_prefix_churn: copying a missing prefix passed"; bad=1
elif [ -e "$work/copy2" ]; then
    echo "copy_prefix_churn: copying a missing prefix left a copy"; bad=1
fi
[ $bad -eq 0 ] && echo "copy_prefix_churn: five copies made while files came and went"
exit $bad
