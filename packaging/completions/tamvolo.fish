# fish completion for tamvolo: options, the values of --case, and folders.

complete -c tamvolo -f -a '(__fish_complete_directories)'
complete -c tamvolo -s f -l find -x -d 'Rename the files whose names begin with this prefix'
complete -c tamvolo -s r -l replace -x -d 'Put this prefix in place of the find prefix'
complete -c tamvolo -s c -l case -x -a 'lower upper asis' -d 'Case of the whole new name'
complete -c tamvolo -s i -l ignore-case -d 'The find prefix matches regardless of ASCII letter case'
complete -c tamvolo -s m -l mask -x -d 'List only names matching these ;-separated patterns'
complete -c tamvolo -s k -l keep-going -d 'Go on past a failed rename'
complete -c tamvolo -s n -l dry-run -d 'Change nothing; show what would be done'
complete -c tamvolo -s 0 -l null -d 'Write each renamed pair as old NUL new NUL'
complete -c tamvolo -s v -l verbose -d 'List each renamed file'
complete -c tamvolo -s q -l quiet -d 'Say nothing but failures'
complete -c tamvolo -s u -l undo -d "Take back the folder's last batch"
complete -c tamvolo -s y -l yes -d 'Undo without asking'
complete -c tamvolo -s h -l help -d 'Show the help and exit'
complete -c tamvolo -s V -l version -d 'Show the version and exit'
