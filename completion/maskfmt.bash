# bash completion for maskfmt: its commands, the options of each (read from the command's own
# --help), named formats for the mask, locale tags for -l (from maskfmt locales --all) and files
# for check.

# The options that `maskfmt COMMAND --help` lists on its option lines.
_maskfmt_options() {
  "$1" "$2" --help 2>/dev/null |
    grep -E '^ +-' |
    grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' |
    tr -d ' ,'
  echo --help
}

_maskfmt() {
  local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    local commands
    commands=$("$program" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]}
  case $prev in
    -l | --locale | --from-locale)
      local tags
      tags=$("$program" locales --all 2>/dev/null | cut -f1)
      mapfile -t COMPREPLY < <(compgen -W "$tags" -- "$cur")
      return
      ;;
    --from)
      mapfile -t COMPREPLY < <(compgen -W "dec sci eng pct std acct cash" -- "$cur")
      return
      ;;
    -d | --delimiter | --field)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_maskfmt_options "$program" "$command")" -- "$cur")
    return
  fi
  case $command in
    check)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
    format | parse | preview | explain)
      # The first operand is the mask: offer the named formats there.
      local i operands=0 skip=0
      for ((i = 2; i < COMP_CWORD; i++)); do
        if ((skip)); then
          skip=0
          continue
        fi
        case ${COMP_WORDS[i]} in
          -l | --locale | --from | --from-locale | -d | --delimiter | --field) skip=1 ;;
          --) ;;
          -?*) ;;
          *) operands=$((operands + 1)) ;;
        esac
      done
      if ((operands == 0)); then
        mapfile -t COMPREPLY < <(compgen -W "dec sci eng pct std acct cash" -- "$cur")
      fi
      ;;
  esac
}

complete -F _maskfmt maskfmt
