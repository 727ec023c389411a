# bash completion for varnello-cli

_varnello_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done

    COMPREPLY=()
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'read write remove batch rename formats parse info undo history genres' -- "$cur")
        fi
        return
    fi

    # Options of each command, and those of them that take a value.
    local options valued=''
    case $command in
        read | remove)
            options='-h --help --json --files-from -0 --null'
            valued='--files-from' ;;
        history | genres)
            options='-h --help --json' ;;
        info)
            options='-h --help --json --scan --files-from -0 --null'
            valued='--files-from' ;;
        write)
            options='-h --help --title --artist --album --year --comment --genre --track --preserve-mtime --json --files-from -0 --null'
            valued='--title --artist --album --year --comment --genre --track --files-from' ;;
        batch)
            options='-h --help -f --format --trunc-last-space --trim-spaces --whole-separators --comment --genre --transliterate --json --all-files --subdirs --from-tags --keep-existing --dry-run -q --quiet --preserve-mtime -j --jobs'
            valued='-f --format --comment --genre -j --jobs' ;;
        rename)
            options='-h --help -f --format --subdirs --all-files --dry-run --json -q --quiet -j --jobs --files-from -0 --null'
            valued='-f --format -j --jobs --files-from' ;;
        formats)
            options='-h --help --add --json'
            valued='--add' ;;
        parse)
            options='-h --help -f --format --trunc-last-space --trim-spaces --whole-separators --comment --genre --transliterate --json'
            valued='-f --format --comment --genre' ;;
        undo)
            options='-h --help --dry-run --json -j --jobs'
            valued='-j --jobs' ;;
        *)
            return ;;
    esac

    # The genre names of `varnello-cli genres`, each one word for the shell;
    # a list of files is a file; any other value is free text.
    if [[ $prev == --genre ]]; then
        local names i
        names=$(varnello-cli genres 2>/dev/null | cut -d ' ' -f 2-)
        local IFS=$'\n'
        mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
        for i in "${!COMPREPLY[@]}"; do
            COMPREPLY[i]=$(printf '%q' "${COMPREPLY[i]}")
        done
        return
    fi
    if [[ $prev == --files-from ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    [[ " $valued " == *" $prev "* ]] && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
        read | write | remove | info | parse | rename)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        batch)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
        undo)
            mapfile -t COMPREPLY < <(compgen -W "$(varnello-cli history 2>/dev/null | cut -d ' ' -f 1)" -- "$cur") ;;
    esac
}

complete -F _varnello_cli varnello-cli
