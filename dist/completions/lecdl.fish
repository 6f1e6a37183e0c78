# fish completion for lecdl.

set -l commands list download search batch update export get config
complete -c lecdl -f

complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a list -d 'Print the episodes of a series'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a download -d 'Download the episodes of a series'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a search -d 'Search the site for series'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a batch -d 'Download whole series with their details files'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a update -d 'Bring course folders in step with their series'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a export -d 'Write the title list or the address list'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a get -d 'Download one video address into a file'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -a config -d 'Read or store the save folders'
complete -c lecdl -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'

# Taken by every command.
complete -c lecdl -l config -r -F -d 'Settings file'
complete -c lecdl -s q -l quiet -d 'Only errors and the summary'
complete -c lecdl -s v -l verbose -d 'Each request and its status'
complete -c lecdl -l limit-rate -x -d 'Bound the download speed (500k, 2M)'
complete -c lecdl -l retries -x -d 'Try again at most N times'
complete -c lecdl -l timeout -x -d 'Seconds without an answer'
complete -c lecdl -l proxy -x -d 'Proxy address'
complete -c lecdl -l no-proxy -d 'No proxy, whatever the variables say'
complete -c lecdl -s h -l help -d 'Print the usage'

complete -c lecdl -n '__fish_seen_subcommand_from list download export' -l range -x -d 'Positions A-B, A- or -B'
complete -c lecdl -n '__fish_seen_subcommand_from list' -l jobs -x -d 'Episodes resolved at a time (1-32)'
complete -c lecdl -n '__fish_seen_subcommand_from list search download batch update get' -l json -d 'JSON Lines'
complete -c lecdl -n '__fish_seen_subcommand_from search' -l field -x -a 'all title teacher school caption' -d 'Field to search'
complete -c lecdl -n '__fish_seen_subcommand_from download' -l only -x -d 'Only these positions (N,N...)'
complete -c lecdl -n '__fish_seen_subcommand_from download batch update' -l number -d 'Position first in each file name'
complete -c lecdl -n '__fish_seen_subcommand_from download batch update' -l dry-run -d 'Print the files it would write, write nothing'
complete -c lecdl -n '__fish_seen_subcommand_from download batch' -s o -x -a '(__fish_complete_directories)' -d 'Save folder'
complete -c lecdl -n '__fish_seen_subcommand_from get' -s o -r -F -d 'File to write'
complete -c lecdl -n '__fish_seen_subcommand_from download batch update get' -l connections -x -d 'Connections per download (1-16)'
complete -c lecdl -n '__fish_seen_subcommand_from download batch update' -l parallel -x -d 'Episodes downloaded at once (1-8)'
complete -c lecdl -n '__fish_seen_subcommand_from update' -l recheck -d 'Read every address page again'
complete -c lecdl -n '__fish_seen_subcommand_from update' -a '(__fish_complete_directories)'
complete -c lecdl -n '__fish_seen_subcommand_from export' -l titles -d 'Write the title list'
complete -c lecdl -n '__fish_seen_subcommand_from export' -l addresses -d 'Write the address list'
complete -c lecdl -n '__fish_seen_subcommand_from export' -l encoding -x -a 'gbk utf-8' -d 'Encoding of the file (default gbk)'
complete -c lecdl -n '__fish_seen_subcommand_from export' -l unix -d 'LF line ends instead of CRLF'
complete -c lecdl -n '__fish_seen_subcommand_from export' -F
complete -c lecdl -n '__fish_seen_subcommand_from config; and not __fish_seen_subcommand_from set get list path' -a 'set get list path'
complete -c lecdl -n '__fish_seen_subcommand_from config; and __fish_seen_subcommand_from set get; and not __fish_seen_subcommand_from LJ LJ1 connections parallel site video stats status update feedback' -a 'LJ LJ1 connections parallel site video stats status update feedback' -d 'Setting'
complete -c lecdl -n '__fish_seen_subcommand_from config; and __fish_seen_subcommand_from set; and __fish_seen_subcommand_from LJ LJ1' -a '(__fish_complete_directories)'
