#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets there: the programs, the
# man pages (compressed; render without a warning; lecdl's names every command and option the
# program takes), the copyright and changelog, the
# shell completions (bash and fish complete every command and option; zsh parses) and the desktop
# entry with its icon.
# Usage: install_e2e.sh BUILD_DIR [CMAKE]
set -euo pipefail
build=$1
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

zsh_dir=$(sed -n 's/^LECDL_ZSH_COMPLETION_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
installed=(
  bin/lecdl bin/lecdl-qt bin/lecdl-demo-site
  share/man/man1/lecdl.1.gz share/man/man1/lecdl-qt.1.gz share/man/man1/lecdl-demo-site.1.gz
  share/doc/lecdl/copyright share/doc/lecdl/changelog.Debian.gz
  share/doc/lecdl-demo-site/copyright share/doc/lecdl-demo-site/changelog.Debian.gz
  share/bash-completion/completions/lecdl
  "$zsh_dir/_lecdl"
  share/fish/vendor_completions.d/lecdl.fish
  share/applications/lecdl-qt.desktop
  share/icons/hicolor/scalable/apps/lecdl.svg
)
for file in "${installed[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in lecdl lecdl-qt lecdl-demo-site; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done
[ "$failures" -eq 0 ] || exit 1

# The installed program runs on its own (nothing points back into the build folder).
version=$(cd "$work" && "$prefix/bin/lecdl" --version) || fail "installed lecdl --version failed"
[[ $version == *[0-9].[0-9]* ]] || fail "installed lecdl --version printed '$version'"

# What the program itself accepts, read from its help in English: its commands, and for the
# program and each command the options (short and long).
export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE=
lecdl=$prefix/bin/lecdl
# An option's row starts two columns in ("  -q, --quiet"), six for a long name alone; a
# description's wrapped lines start further in.
options_of() { "$lecdl" "$@" --help | grep -E '^ {2,6}-' | sed -E 's/^ +//; s/  .*//' | tr ', ' '\n\n' | grep -E '^-'; }
mapfile -t commands < <("$lecdl" --help | grep -E '^  [a-z][a-z-]*  ' | awk '{print $1}')
[ "${#commands[@]}" -ge 6 ] || fail "lecdl --help lists ${#commands[@]} commands"
mapfile -t top_options < <(options_of)

# The man page: no warning from groff or man, and every command and option of the program named
# in it (read from the source, where no hyphenation can split a name).
for name in lecdl lecdl-qt lecdl-demo-site; do
  gz=$prefix/share/man/man1/$name.1.gz
  gzip -t "$gz" || { fail "$name.1.gz is no gzip file"; continue; }
  zcat "$gz" | groff -k -Tutf8 -man -ww -z 2>"$work/groff.err" || fail "groff failed on $name.1"
  [ ! -s "$work/groff.err" ] || fail "groff warns on $name.1: $(cat "$work/groff.err")"
  MANWIDTH=80 man -l "$gz" >"$work/$name.man.txt" 2>"$work/man.err" || fail "man -l failed on $name.1"
  [ ! -s "$work/man.err" ] || fail "man -l warns on $name.1: $(cat "$work/man.err")"
done
cp "$work/lecdl.man.txt" "$work/man.txt"
page=$work/lecdl.1
zcat "$prefix/share/man/man1/lecdl.1.gz" >"$page"
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
  grep -qx "$section" "$work/man.txt" || fail "lecdl.1 has no section $section"
done
sed 's/\\-/-/g; s/\\f[BIRP]//g; s/\\(..//g' "$page" >"$work/page.txt"
# names NAME in FILE: NAME not inside a longer word or option.
names() { grep -Eq -- "(^|[^[:alnum:]-])$2([^[:alnum:]-]|\$)" "$1"; }
for command in "${commands[@]}"; do
  names "$work/page.txt" "$command" || fail "lecdl.1 does not name the command $command"
  while read -r option; do
    names "$work/page.txt" "$option" || fail "lecdl.1 does not name $command's option $option"
  done < <(options_of "$command")
done
for option in "${top_options[@]}"; do
  names "$work/page.txt" "$option" || fail "lecdl.1 does not name the option $option"
done

# bash: the installed script loads in a plain bash and completes the commands, and for each
# command every option it takes and every option of the program.
# Both run in a folder of a few files, for the completions of file names.
paths=$work/paths
mkdir -p "$paths/saved dir"
touch "$paths/list.txt" "$paths/lines.txt"
bash_reply() (
  cd "$paths" && bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _lecdl
    printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/lecdl" lecdl "$@"
)
# fish: the same questions through fish's own completion engine.
fish_reply() (
  cd "$paths" && fish --no-config -c 'source $argv[1]; complete -C"$argv[2]"' \
    "$prefix/share/fish/vendor_completions.d/lecdl.fish" "lecdl $*" | cut -f1
)
# offers SHELL EXPECTED... -- WORD...: the shell's completion of the line WORD... holds EXPECTED.
offers() {
  local shell=$1 expected=() reply
  shift
  while [ "$1" != -- ]; do expected+=("$1"); shift; done
  shift
  reply=$("${shell}_reply" "$@") || { fail "$shell completion of 'lecdl $*' failed"; return; }
  for word in "${expected[@]}"; do
    grep -qxF -- "$word" <<<"$reply" || fail "$shell completion of 'lecdl $*' lacks $word"
  done
}
for shell in bash fish; do
  offers "$shell" "${commands[@]}" -- ""
  offers "$shell" "${top_options[@]}" -- -
  for command in "${commands[@]}"; do
    mapfile -t expected < <(options_of "$command"; printf '%s\n' "${top_options[@]}" | grep -vx -- --version)
    offers "$shell" "${expected[@]}" -- "$command" x -
  done
  offers "$shell" all title teacher school caption -- search x --field ""
  # File names where a path is asked for: export's FILE (after the series, before or after the
  # form), get's -o FILE, the -o DIR of download and batch.
  offers "$shell" list.txt lines.txt -- export x l
  offers "$shell" list.txt lines.txt -- export --titles 400050557 l
  folder="saved dir"
  [ "$shell" = bash ] || folder="saved dir/"  # fish ends a folder's name with its slash
  offers "$shell" list.txt "$folder" -- export x --addresses ""
  offers "$shell" list.txt -- get http://h/v.flv -o li
  offers "$shell" "$folder" -- download x -o sa
  offers "$shell" "$folder" -- batch x -o ""
  offers "$shell" gbk utf-8 -- export x f --encoding ""
done
# bash offers no file for the series of export, nor a file for a folder of download.
bash_reply export l | grep -qxF list.txt && fail "bash completes export's series with a file name"
bash_reply download x -o "" | grep -qxF list.txt && fail "bash offers a file for download's -o DIR"
bash --norc --noprofile -c 'source "$1" && complete -p lecdl' _ \
  "$prefix/share/bash-completion/completions/lecdl" >/dev/null || fail "bash does not register a completion for lecdl"

# zsh: the completion function parses and names every command and option.
zsh_file=$prefix/$zsh_dir/_lecdl
zsh -n "$zsh_file" || fail "zsh cannot parse _lecdl"
head -1 "$zsh_file" | grep -qx '#compdef lecdl' || fail "_lecdl does not start with #compdef lecdl"
for word in "${commands[@]}" "${top_options[@]}"; do
  grep -qF -- "$word" "$zsh_file" || fail "_lecdl does not name $word"
done
for command in "${commands[@]}"; do
  while read -r option; do
    grep -qF -- "$option" "$zsh_file" || fail "_lecdl does not name $command's option $option"
  done < <(options_of "$command")
done

# The desktop entry: valid, starting the installed window with the installed icon.
entry=$prefix/share/applications/lecdl-qt.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects lecdl-qt.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "the desktop entry starts '$exec_line', which is not installed"
# shellcheck disable=SC2086  # the entry's words, as the desktop splits them
"$prefix/bin/"$exec_line --help >/dev/null 2>&1 || fail "the window refuses the desktop entry's command line: $exec_line"
icon=$(sed -n 's/^Icon=//p' "$entry")
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" 2>/dev/null ||
  fail "the desktop entry's icon '$icon' is not an installed SVG"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "install checks passed"
