#!/usr/bin/env bash
# The whole command-line process against perl rename and mmv, on fresh folders
# of N empty files IMG_000001.JPG... renamed to Rome_...; the three tools take
# turns, in a rotating order, so load on the machine falls on all of them.
#
#   bench/cli_vs_rename.sh [TAMVOLO] [N] [RUNS]
#
# The folders are made under $BENCH_DIR (default: the system's temporary
# folder), so that bench/fuse_vs_rename.sh can run it on a FUSE mount.
# Needs the Debian packages rename and mmv. Prints each run's seconds, then the
# medians and the ratios of tamvolo's median to the others'.
set -euo pipefail
tamvolo=$(realpath "${1:-build/tamvolo}")
n=${2:-100000}
runs=${3:-7}
for tool in rename mmv; do
    command -v $tool >/dev/null || { echo "install $tool: apt-get install $tool" >&2; exit 2; }
done
scratch=$(mktemp -d -p "${BENCH_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$scratch"' EXIT

make_folder() {
    rm -rf "$scratch/d"
    mkdir "$scratch/d"
    (cd "$scratch/d" && seq -f 'IMG_%06g.JPG' 1 "$n" | xargs touch)
    sync
}

run_tool() {
    case $1 in
    tamvolo) "$tamvolo" --find IMG_ --replace Rome_ "$scratch/d" >/dev/null 2>&1 ;;
    rename) find "$scratch/d" -maxdepth 1 -type f -name 'IMG_*' -print0 |
        rename -0 's{/IMG_([^/]*)$}{/Rome_$1}' ;;
    mmv) (cd "$scratch/d" && mmv 'IMG_*' 'Rome_#1') ;;
    esac
}

# Seconds of one run on a fresh folder; every file must have been renamed.
time_tool() {
    make_folder
    local start=$EPOCHREALTIME
    run_tool "$1"
    local end=$EPOCHREALTIME
    local renamed
    renamed=$(find "$scratch/d" -maxdepth 1 -name 'Rome_*' | wc -l)
    [ "$renamed" -eq "$n" ] || { echo "$1 renamed $renamed of $n" >&2; exit 1; }
    echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tools=(tamvolo rename mmv)
declare -A times
for ((r = 0; r < runs; ++r)); do
    line="run $((r + 1)):"
    for ((k = 0; k < 3; ++k)); do
        tool=${tools[$(((r + k) % 3))]}
        t=$(time_tool "$tool")
        times[$tool]+="$t "
        line+=" $tool $t s"
    done
    echo "$line"
done
echo "$n files, $runs runs each"
declare -A med
for tool in "${tools[@]}"; do
    med[$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)
    printf 'median %-8s %.3f s\n' "$tool" "${med[$tool]}"
done
awk -v t="${med[tamvolo]}" -v r="${med[rename]}" -v m="${med[mmv]}" 'BEGIN {
    printf "tamvolo / rename = %.2f\ntamvolo / mmv    = %.2f\n", t / r, t / m }'
