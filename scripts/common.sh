# Shared by the scripts: where things are, and the packages of a group.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages() { awk -v group="$1" '$1 == group { for (i = 2; i <= NF; i++) print $i }' "$root/scripts/packages"; }
jobs=$(nproc 2>/dev/null || echo 2)
# The Qt for Windows that the project is given beside its root.
windows_qt=${GRUBBO_WINDOWS_QT:-$root/../shared/windows/qt6-mingw-x86_64.tar.xz}
