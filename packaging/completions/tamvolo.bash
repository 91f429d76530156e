# bash completion for tamvolo                              -*- shell-script -*-
# Options, the values of --case, and folders (the one argument it takes).

_tamvolo() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    case $prev in
        -c | --case)
            mapfile -t COMPREPLY < <(compgen -W 'lower upper asis' -- "$cur")
            return
            ;;
        -f | --find | -r | --replace | -m | --mask)
            # Free text: a prefix or a mask.
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--find --replace --case --ignore-case --mask
            --keep-going --dry-run --null --verbose --quiet --undo --yes --help --version' \
            -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}

complete -F _tamvolo tamvolo
