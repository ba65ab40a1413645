# Shared by the scripts: where things are, and the packages of a group.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages() { awk -v group="$1" '$1 == group { for (i = 2; i <= NF; i++) print $i }' "$root/scripts/packages"; }
jobs=$(nproc 2>/dev/null || echo 2)
