# Shared by the scripts: where things are, and the packages of a group.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages() { awk -v group="$1" '$1 == group { for (i = 2; i <= NF; i++) print $i }' "$root/scripts/packages"; }
# GRUBBO_JOBS keeps the builds to a share of a machine others use too.
jobs=${GRUBBO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The prebuilt Qt for Windows: GRUBBO_WINDOWS_QT, else the archive the project
# is given beside its root; none (GRUBBO_WINDOWS_QT set empty, or no archive
# there) makes scripts/windows build its own into windows_qt_cache.
shared_windows_qt=$root/../shared/windows/qt6-mingw-x86_64.tar.xz
if [ -n "${GRUBBO_WINDOWS_QT+set}" ]; then windows_qt=$GRUBBO_WINDOWS_QT
elif [ -f "$shared_windows_qt" ]; then windows_qt=$shared_windows_qt
else windows_qt=; fi
windows_qt_cache=${XDG_CACHE_HOME:-$HOME/.cache}/grubbo
