# fish completion for varnello-cli

set -l commands read write batch formats parse info undo history

complete -c varnello-cli -f
complete -c varnello-cli -s h -l help -d 'Print help and exit'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version and exit'

complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a read -d 'Show the ID3v1 tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a write -d 'Write the ID3v1 tag of one file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a batch -d 'Tag every MP3 file of a directory from its file name'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a formats -d 'Write the default name formats and list all stored ones'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a parse -d 'Show the tag a batch run would write for each file name'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show the first MPEG frame header and the tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Undo the newest run, or the given one'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a history -d 'List the runs in the undo journal'

# Files for the commands that take them, a directory for batch, a run id for undo.
complete -c varnello-cli -n '__fish_seen_subcommand_from read write info parse' -F
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -a '(__fish_complete_directories)'
complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -a '(varnello-cli history 2>/dev/null | string split -f 1 " ")'

complete -c varnello-cli -n '__fish_seen_subcommand_from read' -l json -d 'One JSON object per file per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l title -r -d 'Title, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l artist -r -d 'Artist, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l album -r -d 'Album, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l year -r -d 'Year, up to 4 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l comment -r -d 'Comment, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l genre -r -d 'Genre number, 0 to 255'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l preserve-mtime -d 'Keep the modification time'

complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -s f -l format -r -d 'Name format of the file names'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l all-files -d 'Tag all files, not only .mp3 files'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l trunc-last-space -d 'Cut an over-long value at its last space'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l trim-spaces -d 'Trim leading and trailing spaces'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l subdirs -d 'Process subdirectories'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l comment -r -d 'Set the comment of every file'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l dry-run -d 'Write nothing; show each record'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l json -d 'One JSON object per line'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l preserve-mtime -d 'Keep each modification time'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -s j -l jobs -r -d 'Files written at once'

complete -c varnello-cli -n '__fish_seen_subcommand_from formats' -l add -r -d 'Store a name format after the others'
complete -c varnello-cli -n '__fish_seen_subcommand_from formats' -l json -d 'The list as one JSON array'

complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -s f -l format -r -d 'Name format of the file names'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l trunc-last-space -d 'Cut an over-long value at its last space'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l trim-spaces -d 'Trim leading and trailing spaces'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l comment -r -d 'Set the comment'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l json -d 'One JSON object per name per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from info' -l json -d 'One JSON object per file per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -l dry-run -d 'Say what would be done, change nothing'
complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -l json -d 'The outcome as JSON'

complete -c varnello-cli -n '__fish_seen_subcommand_from history' -l json -d 'The runs as JSON'
