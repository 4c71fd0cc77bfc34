#!/bin/bash
# print_pdf.sh [--print|--check] PREFIX PROGRAM CASE: prints one case on the PDF printer and
# checks the PDF. PdfPrint.CASE prints under a unique document name; the queue is waited for (a
# deadline fails the test, never hangs); the PDF is described by pdfinfo and rendered by pdftoppm
# at 72 dpi (and finer when the print asks), its text and fonts listed; PdfCheck.CASE checks them.
# Each half runs through gtest_suite.sh: a half that hangs is named and killed, and a half that
# runs no test fails.
# Without a mode both halves run, one after the other. With --print only the print half runs, and
# with --check the rest: the check half finds the document name and the print's output in the
# folder YW_PDF_STATE names (the build's), where --print left them. CTest runs the halves as two
# tests, so that the prints, which take turns at the spooler, hold no test slot while they wait.
set -u
mode=both
case ${1:-} in
--print) mode=print; shift ;;
--check) mode=check; shift ;;
esac
prefix=$1
program=$2
case_name=$3
here=$(dirname "$(readlink -f "$0")")
suite="$here/gtest_suite.sh"
# Each half gets its own limit (CTest gives it, below the test's own, which also covers the
# waits for the spooler lock, the queue and the PDF).
export YW_SUITE_LIMIT=${YW_SUITE_LIMIT:-120}
out=/var/spool/tavlin-pdf
work=$(mktemp -d "${YW_SCRIPT_TMPDIR:-${TMPDIR:-/tmp}}/yw-pdf.XXXXXX")  # as in gtest_suite.sh
trap 'rm -rf "$work"' EXIT
if [ $mode != both ]; then
    state=${YW_PDF_STATE:?print_pdf: YW_PDF_STATE names no folder}/$case_name
    mkdir -p "$state"
fi

if [ $mode = check ]; then
    # The print half's document name and output; a print that failed left neither.
    doc=$(cat "$state/doc" 2>/dev/null)
    [ -n "$doc" ] && cp "$state/print.log" "$work/print.log" 2>/dev/null ||
        { echo "print_pdf: the print half of $case_name left no document name in $state"; exit 1; }
    rm -f "$state/doc"
else
    doc="yw-$case_name-$$-$(date +%s%N)"
    [ $mode = print ] && rm -f "$state/doc" "$state/print.log"
    # Two Wine processes printing at once in one prefix write one spool file (each numbers its
    # jobs from 1), and one of the jobs fails or hangs: the prints of a prefix take turns (CTest's
    # lock keeps one run's prints apart; this one, anything else that prints in the prefix), while
    # the waits for the PDFs and the checks run side by side.
    mkdir -p "$prefix"
    (
        flock 8
        # The lock stays with this shell: Wine's helper processes, which outlive the print, must
        # not inherit it.
        YW_PDF_DOC=$doc bash "$suite" "$prefix" "$program" "PdfPrint.$case_name" >"$work/print.log" 2>&1 8>&-
    ) 8>"$prefix/.yw-spool.lock"
    rc=$?
    cat "$work/print.log"
    [ $rc -eq 0 ] || { echo "print_pdf: printing failed"; exit 1; }
    grep -q '\[  SKIPPED \]' "$work/print.log" && { echo "print_pdf: the print was skipped"; exit 1; }
    if [ $mode = print ]; then
        cp "$work/print.log" "$state/print.log"
        echo "$doc" >"$state/doc"
        exit 0
    fi
fi

# Other prints may share the queue: this one is done when its own file is whole (pdfinfo reads
# it) and has stopped growing.
pdf=
size=-1
for _ in $(seq 300); do
    found=$(ls "$out"/*"$doc"*.pdf 2>/dev/null | head -n 1)
    if [ -n "$found" ] && pdfinfo "$found" >/dev/null 2>&1; then
        now=$(stat -c %s "$found")
        if [ "$now" = "$size" ]; then pdf=$found; break; fi
        size=$now
    fi
    sleep 0.1
done
if [ -z "$pdf" ]; then
    echo "print_pdf: no PDF named after $doc in $out within 30 s"
    lpstat -o PDF
    exit 1
fi
pdfinfo "$pdf" >"$work/info.txt" 2>&1
cat "$work/info.txt"
pdftoppm -r 72 -png "$pdf" "$work/page" || { echo "print_pdf: pdftoppm failed"; exit 1; }
# pdftoppm pads the page numbers to the width of the last one: plain numbers for the check.
for f in "$work"/page-*.png; do
    n=${f##*-}
    n=${n%.png}
    mv -n "$f" "$work/page-$((10#$n)).png" 2>/dev/null
done
# A print that needs its pages finer says so in its log: "pdf-render-dpi=N" gives hires-N.png.
dpi=$(grep -o 'pdf-render-dpi=[0-9]*' "$work/print.log" | head -n 1 | cut -d= -f2)
if [ -n "$dpi" ]; then
    pdftoppm -r "$dpi" -png "$pdf" "$work/hires" || { echo "print_pdf: pdftoppm failed"; exit 1; }
    for f in "$work"/hires-*.png; do
        n=${f##*-}
        n=${n%.png}
        mv -n "$f" "$work/hires-$((10#$n)).png" 2>/dev/null
    done
fi
pdftotext -layout "$pdf" "$work/text.txt" 2>/dev/null || : >"$work/text.txt"
pdffonts "$pdf" >"$work/fonts.txt" 2>/dev/null || : >"$work/fonts.txt"
rm -f "$pdf"
windir="Z:$(echo "$work" | tr / '\\')"
YW_PDF_DIR=$windir bash "$suite" "$prefix" "$program" "PdfCheck.$case_name" >"$work/check.log" 2>&1
rc=$?
cat "$work/check.log"
[ $rc -eq 0 ] || { echo "print_pdf: the check failed"; exit 1; }
grep -q '\[  SKIPPED \]' "$work/check.log" && { echo "print_pdf: the check was skipped"; exit 1; }
exit 0
