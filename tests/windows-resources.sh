#!/bin/sh
# windows-resources.sh OBJDUMP WINDRES GRUBBO.EXE: the program is a GUI
# program with the icon MAINICON in six sizes and its manifest.
set -eu
objdump=$1 windres=$2 exe=$3
fail() { echo "FAIL: $*"; exit 1; }
"$objdump" -p "$exe" | grep -q 'Subsystem.*(Windows GUI)' || fail "not a GUI program"
rc=$("$windres" -i "$exe" -O rc)
echo "$rc" | grep -q '^"MAINICON" 14 ' || fail "no icon group MAINICON"
icons=$(echo "$rc" | grep -c '^[0-9][0-9]* 3 /\* RT_ICON' || true)
[ "$icons" -eq 6 ] || fail "$icons icon sizes, not 6"
manifest=$(echo "$rc" | sed -n '/^1 24/,/^END/p' | sed 's/""/"/g')
for part in Microsoft.Windows.Common-Controls 'version="6.0.0.0"' 'level="asInvoker"' '>false</dpiAware>'; do
    case "$manifest" in *"$part"*) ;; *) fail "manifest lacks $part" ;; esac
done
echo "PASS: GUI subsystem, MAINICON in 6 sizes, manifest"
