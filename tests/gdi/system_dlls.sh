#!/bin/bash
# system_dlls.sh OBJDUMP PROGRAM: passes when the program imports only DLLs that come with
# Windows. The codec libraries, zlib and the compiler's runtime are linked in; a DLL of
# theirs in the import table would be missing on the user's machine.
set -u
objdump=$1
program=$2
system='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|winspool\.drv|imm32|msimg32|psapi|version|shlwapi|ws2_32|api-ms-win-.*)(\.dll)?$'
names=$("$objdump" -p "$program" | awk '/DLL Name:/ { print tolower($3) }')
[ -n "$names" ] || { echo "no import table read from $program"; exit 1; }
foreign=$(echo "$names" | grep -Ev "$system")
if [ -n "$foreign" ]; then
    echo "imports DLLs that Windows does not have:"
    echo "$foreign"
    exit 1
fi
echo "imports only system DLLs: $(echo $names)"
