# fish completion for varnello-cli

set -l commands read write remove batch rename formats parse info undo history genres

complete -c varnello-cli -f
complete -c varnello-cli -s h -l help -d 'Print help and exit'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version and exit'

complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a read -d 'Show the ID3v1 tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a write -d 'Write the ID3v1 tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a remove -d 'Remove the ID3v1 tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a batch -d 'Tag every MP3 file of a directory from its file name'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a rename -d 'Name each MP3 file from its tag by a name format'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a formats -d 'Write the default name formats and list all stored ones'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a parse -d 'Show the tag a batch run would write for each file name'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show the first MPEG frame header and the tag of each file'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Undo the newest run, or the given one'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a history -d 'List the runs in the undo journal'
complete -c varnello-cli -n "not __fish_seen_subcommand_from $commands" -a genres -d 'List the genre names with their numbers'

# Files for the commands that take them, a directory for batch, a run id for undo.
complete -c varnello-cli -n '__fish_seen_subcommand_from read write remove info parse rename' -F
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -a '(__fish_complete_directories)'
complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -a '(varnello-cli history 2>/dev/null | string split -f 1 " ")'

complete -c varnello-cli -n '__fish_seen_subcommand_from read' -l json -d 'One JSON object per file per line'

# The lists of files of read, write, remove, info and rename.
complete -c varnello-cli -n '__fish_seen_subcommand_from read write remove info rename' -l files-from -r -F -d 'Take the files named in LIST too'
complete -c varnello-cli -n '__fish_seen_subcommand_from read write remove info rename' -s 0 -l null -d 'Names in LIST end with NUL bytes'

# The genre names of `varnello-cli genres`.
function __varnello_cli_genres
    varnello-cli genres 2>/dev/null | string replace -r '^[0-9]+ ' ''
end

complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l title -r -d 'Title, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l artist -r -d 'Artist, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l album -r -d 'Album, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l year -r -d 'Year, up to 4 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l comment -r -d 'Comment, up to 30 characters'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l genre -x -a '(__varnello_cli_genres)' -d 'Genre, a number from 0 to 255 or a name'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l track -r -d 'Track number, 1 to 255; 0 removes it'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l preserve-mtime -d 'Keep the modification time'
complete -c varnello-cli -n '__fish_seen_subcommand_from write' -l json -d 'One JSON object per file per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from remove' -l json -d 'One JSON object per file per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -s f -l format -r -d 'Name format of the file names'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l all-files -d 'Tag all files, not only .mp3 files'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l trunc-last-space -d 'Cut an over-long value at its last space'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l trim-spaces -d 'Trim leading and trailing spaces'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l whole-separators -d 'Separators whole, keywords in any case'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l subdirs -d 'Process subdirectories'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l comment -r -d 'Set the comment of every file'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l genre -x -a '(__varnello_cli_genres)' -d 'Set the genre of every file'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l from-tags -d 'Take the values from the ID3v2 or APE tag'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l transliterate -d 'Write other scripts in Latin letters'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l keep-existing -d 'Keep the values the name does not set'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l dry-run -d 'Write nothing; show each record'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -s q -l quiet -d 'No line per file and no warnings'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l json -d 'One JSON object per line'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -l preserve-mtime -d 'Keep each modification time'
complete -c varnello-cli -n '__fish_seen_subcommand_from batch' -s j -l jobs -r -d 'Files written at once'

complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -s f -l format -r -d 'Name format of the new names'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -l subdirs -d 'Process subdirectories'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -l all-files -d 'Rename all files, not only .mp3 files'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -l dry-run -d 'Move nothing; show each new name'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -l json -d 'One JSON object per file per line'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -s q -l quiet -d 'No line per file'
complete -c varnello-cli -n '__fish_seen_subcommand_from rename' -s j -l jobs -r -d 'Files renamed at once'

complete -c varnello-cli -n '__fish_seen_subcommand_from formats' -l add -r -d 'Store a name format after the others'
complete -c varnello-cli -n '__fish_seen_subcommand_from formats' -l json -d 'One JSON object per format per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -s f -l format -r -d 'Name format of the file names'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l trunc-last-space -d 'Cut an over-long value at its last space'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l trim-spaces -d 'Trim leading and trailing spaces'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l whole-separators -d 'Separators whole, keywords in any case'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l comment -r -d 'Set the comment'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l genre -x -a '(__varnello_cli_genres)' -d 'Set the genre'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l transliterate -d 'Write other scripts in Latin letters'
complete -c varnello-cli -n '__fish_seen_subcommand_from parse' -l json -d 'One JSON object per name per line'

complete -c varnello-cli -n '__fish_seen_subcommand_from info' -l json -d 'One JSON object per file per line'
complete -c varnello-cli -n '__fish_seen_subcommand_from info' -l scan -d 'Report the first frame past any ID3v2 tag'

complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -l dry-run -d 'Say what would be done, change nothing'
complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -l json -d 'One JSON object per file, then one for the run'
complete -c varnello-cli -n '__fish_seen_subcommand_from undo' -s j -l jobs -r -d 'Files put back at once'

complete -c varnello-cli -n '__fish_seen_subcommand_from history' -l json -d 'One JSON object per run per line'
complete -c varnello-cli -n '__fish_seen_subcommand_from genres' -l json -d 'One JSON object per genre per line'
