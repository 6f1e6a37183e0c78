# bash completion for lecdl. Self-contained: it needs nothing from the bash-completion package.

_lecdl() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="list download search batch update export get config"
  local common="--config -q --quiet -v --verbose --limit-rate --retries --timeout --proxy --no-proxy -h --help"
  COMPREPLY=()

  # The command is the first word that names one, skipping the values of options that take one;
  # the words after it that are no option nor an option's value are its arguments.
  local command= arguments=0 i word at=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --config | --limit-rate | --retries | --timeout | --proxy | --range | --jobs | --field | --only | -o | --connections | --parallel | \
        --encoding)
        ((i++)) ;;
      -?*) ;;
      *)
        if [[ -z $command ]]; then
          case $word in list | download | search | batch | update | export | get | config) command=$word at=$i ;; esac
        else
          ((arguments++))
        fi ;;
    esac
  done

  case $prev in
    --config)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    -o)
      compopt -o filenames 2>/dev/null
      if [[ $command == get ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      fi
      return ;;
    --encoding)
      mapfile -t COMPREPLY < <(compgen -W "gbk utf-8" -- "$cur")
      return ;;
    set | get)
      # config's keys: the save folders of download (LJ) and batch (LJ1), the counts, the hosts.
      if [[ $command == config ]]; then
        mapfile -t COMPREPLY < <(compgen -W "LJ LJ1 connections parallel site video stats status update feedback" -- "$cur")
        return
      fi ;;
    LJ | LJ1)
      if [[ $command == config && ${COMP_WORDS[COMP_CWORD - 2]} == set ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
      fi ;;
    --field)
      mapfile -t COMPREPLY < <(compgen -W "all title teacher school caption" -- "$cur")
      return ;;
    --limit-rate | --retries | --timeout | --proxy | --range | --jobs | --only | --connections | --parallel)
      return ;;  # a value of the user's own
  esac

  local options
  case $command in
    "")
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$common --version" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
      fi
      return ;;
    list) options="--range --jobs --json" ;;
    download) options="--range --only -o --connections --parallel --number --dry-run --json" ;;
    search) options="--field --json" ;;
    batch) options="-o --connections --parallel --number --dry-run --json" ;;
    update)
      options="--connections --parallel --number --recheck --dry-run --json"
      # update [DIR...]: folders holding course folders.
      if [[ $cur != -* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
      fi ;;
    export)
      options="--titles --addresses --range --encoding --unix"
      # export URL|ID FILE: the word after the series is the file to write.
      if [[ $cur != -* ]] && ((arguments >= 1)); then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
      fi ;;
    get) options="-o --connections --json" ;;
    config)
      options=""
      if [[ $cur != -* ]] && ((COMP_CWORD == at + 1)); then
        mapfile -t COMPREPLY < <(compgen -W "set get list path" -- "$cur")
        return
      fi ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options $common" -- "$cur")
  fi
}

complete -F _lecdl lecdl
