#!/bin/bash
# ypack_roundtrip.sh WINE-RUN PREFIX YPACK.EXE: makes a pack with the tool, lists it and
# extracts every entry back through the library's reader.
set -u
run=$1 prefix=$2 ypack=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/ypack-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
win() { echo "Z:${1//\//\\}"; }
fail() { echo "FAIL: $*"; cat "$work/log" 2>/dev/null; exit 1; }

printf 'plain entry\n' > "$work/plain.txt"
seq 1 50000 > "$work/numbers.txt"
: > "$work/empty.txt"

"$run" "$prefix" "$ypack" create "$(win "$work/t.pack")" "DODOZ/VAZ5004   /I  " 257 \
    INF="$(win "$work/plain.txt")" -z -t 7 IMG="$(win "$work/numbers.txt")" E="$(win "$work/empty.txt")" \
    > "$work/log" 2>&1 || fail "create"

"$run" "$prefix" "$ypack" list "$(win "$work/t.pack")" > "$work/list.raw" 2>&1 || fail "list: $(cat "$work/list.raw")"
# The console ends lines with CR LF.
tr -d "\r" < "$work/list.raw" > "$work/list"
grep -q 'document "DODOZ/VAZ5004   /I  " type 257' "$work/list" || fail "list header: $(cat "$work/list")"
grep -Eq '0x0000 +0 +12 +INF$' "$work/list" || fail "list INF: $(cat "$work/list")"
grep -Eq '0x0002 +7 +[0-9]+ +IMG \(gzip\)$' "$work/list" || fail "list IMG: $(cat "$work/list")"
grep -Eq '0x0000 +0 +0 +E$' "$work/list" || fail "list E: $(cat "$work/list")"

for pair in INF:plain.txt IMG:numbers.txt E:empty.txt; do
    name=${pair%%:*} source=${pair#*:}
    "$run" "$prefix" "$ypack" extract "$(win "$work/t.pack")" "$name" "$(win "$work/out.$name")" \
        > "$work/log" 2>&1 || fail "extract $name"
    cmp -s "$work/$source" "$work/out.$name" || fail "extracted $name differs"
done

if "$run" "$prefix" "$ypack" extract "$(win "$work/t.pack")" NONE "$(win "$work/out.none")" > "$work/log" 2>&1; then
    fail "a missing entry was reported as extracted"
fi
grep -q "result code 0" "$work/log" || fail "no result code"
[ ! -e "$work/out.none" ] || fail "output left after a failure"
echo "ypack round trip passed"
