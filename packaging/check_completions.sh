#!/usr/bin/env bash
# The shell completions load and complete options, --case values and folders.
# zsh and fish are checked for syntax where they are installed.
set -euo pipefail
dir=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/Photos" "$scratch/Pictures 2024" && touch "$scratch/Photo.txt"

# Completes the words given (the last one being typed) in a fresh bash that
# has loaded the file; prints the candidates one a line, sorted.
complete_words() {
    (cd "$scratch" && bash -c '
        source "$0" || exit 1
        complete -p tamvolo >/dev/null || exit 1
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        _tamvolo
        printf "%s\n" "${COMPREPLY[@]}" | sort' "$dir/tamvolo.bash" tamvolo "$@")
}

expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@") || fail "bash could not load or run the completion"
    [ "$got" = "$want" ] || fail "completing '$*': wanted [$want], got [$got]"
}

loaded=$(bash -c 'source "$0" && complete -p tamvolo' "$dir/tamvolo.bash") ||
    fail "the bash completion does not load"
[ "$loaded" = "complete -F _tamvolo tamvolo" ] || fail "bash registered: $loaded"

expect "--case" --ca
expect $'--dry-run' --dr
expect $'asis\nlower\nupper' --case ''
expect "lower" -c lo
expect "" --find I
expect $'--verbose\n--version' --ver
expect $'Photos\nPictures 2024' --find IMG_ P
expect "Pictures 2024" --dry-run Pi

if command -v zsh >/dev/null; then
    zsh -n "$dir/_tamvolo" || fail "zsh cannot read _tamvolo"
fi
if command -v fish >/dev/null; then
    fish --no-execute "$dir/tamvolo.fish" || fail "fish cannot read tamvolo.fish"
fi
echo "completions OK"
