#!/usr/bin/env bash
# bench/cli_vs_rename.sh on FUSE mounts that have no RENAME_NOREPLACE: bindfs
# over a folder of the disk and ntfs-3g over an image file, each mounted here
# and taken down at the end. Needs root, bindfs, ntfs-3g, rename and mmv.
#
#   bench/fuse_vs_rename.sh [TAMVOLO] [N] [RUNS]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
tamvolo=$(realpath "${1:-build/tamvolo}")
n=${2:-10000}
runs=${3:-5}
work=$(mktemp -d)
mounted=()
cleanup() {
    for m in "${mounted[@]}"; do fusermount -u "$m" 2>/dev/null || fusermount -u -z "$m"; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/src" "$work/bindfs" "$work/ntfs"
bindfs "$work/src" "$work/bindfs"
mounted+=("$work/bindfs")
truncate -s 256M "$work/ntfs.img"
mkntfs -F -f -q "$work/ntfs.img" >/dev/null 2>&1
ntfs-3g "$work/ntfs.img" "$work/ntfs"
mounted+=("$work/ntfs")

for fs in bindfs ntfs; do
    echo "== $fs"
    BENCH_DIR="$work/$fs" bash "$here/cli_vs_rename.sh" "$tamvolo" "$n" "$runs"
done
