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
            mapfile -t COMPREPLY < <(compgen -W 'read write batch formats parse info undo history' -- "$cur")
        fi
        return
    fi

    # Options of each command, and those of them that take a value.
    local options valued=''
    case $command in
        read | info | history)
            options='-h --help --json' ;;
        write)
            options='-h --help --title --artist --album --year --comment --genre --preserve-mtime'
            valued='--title --artist --album --year --comment --genre' ;;
        batch)
            options='-h --help -f --format --all-files --trunc-last-space --trim-spaces --subdirs --comment --dry-run --json --preserve-mtime -j --jobs'
            valued='-f --format --comment -j --jobs' ;;
        formats)
            options='-h --help --add --json'
            valued='--add' ;;
        parse)
            options='-h --help -f --format --trunc-last-space --trim-spaces --comment --json'
            valued='-f --format --comment' ;;
        undo)
            options='-h --help --dry-run --json' ;;
        *)
            return ;;
    esac

    # A value is free text: nothing to offer.
    [[ " $valued " == *" $prev "* ]] && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
        read | write | info | parse)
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
