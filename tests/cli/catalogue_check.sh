#!/usr/bin/env bash
# The Chinese catalogue compiles cleanly (formats agree with their English keys) and translates
# every message the command line's sources mark: Tr("..."), TrFill("...", ...), TrMark("...").
# Usage: catalogue_check.sh SOURCE_DIR
set -uo pipefail
src=$1
po=$src/src/cli/po/zh_CN.po
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

check "msgfmt --check accepts the catalogue" msgfmt --check -o "$work/lecdl.mo" "$po"
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrMark --keyword=TrFill --no-location \
  -o "$work/lecdl.pot" "$src"/src/cli/*.cpp "$src"/src/cli/*.h
check "messages were found in the sources" grep -q '^msgid "Usage: %s"' "$work/lecdl.pot"
# msgcmp names every key of the sources that has no translation (untranslated and fuzzy count as none).
check "every marked message has a translation" msgcmp "$po" "$work/lecdl.pot"
check "no translation gives window advice" bash -c "! grep -n '^msgstr.*\(右键\|表项\|点击\)' '$po'"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
