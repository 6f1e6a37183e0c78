#!/usr/bin/env bash
# `lecdl update` end to end, a case a block: the demo site's series 400050557 is edited while the
# site runs (episodes inserted, renamed, removed, reordered), and the folder a download saved is
# brought in step. Each case checks the files, the record and how many videos were fetched: a
# changed title or place renames, never fetches again; a file that is not ours is never touched.
# Usage: update_e2e.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
demo_site_args=(--print-requests)
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"

original=$'1 第1讲 绪论\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
edit() { curl -sfG "http://$host/admin/edit" --data-urlencode series=400050557 --data-urlencode "episodes=$1" >/dev/null; }
run() {  # run ARGS...: status in $status, standard output in $work/out, errors in $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
# The video requests the site has seen so far.
videos_seen() { grep -c '^request GET /v/' "$work/site.out"; }
# fresh [--number]: the series as the catalogue has it, downloaded into a new save folder; sets
# $saves and $course.
fresh() {
  edit "$original"
  saves=$(mktemp -d "$work/saves.XXXX")
  run download 400050557 -o "$saves" "$@"
  course="$saves/数据结构与算法分析"
  [ "$status" -eq 0 ] || { echo "the first download failed"; cat "$work/err"; exit 1; }
}
# update ARGS...: `lecdl update` of $saves; $fetched: the videos it asked for.
update() {
  local before
  before=$(videos_seen)
  run update "$saves" "$@"
  fetched=$(($(videos_seen) - before))
}
# same_video FILE N: FILE holds the video of play id 400050557_N, byte for byte.
same_video() { curl -s "http://$host/v/400050557_$2.flv" -o "$work/expected.flv" && cmp -s "$work/expected.flv" "$1"; }
names() { (cd "$course" && ls) | tr '\n' '|'; }
recorded() { grep -c "^file	.*	$1\$" "$course/.lecdl-index"; }

# --- in step: nothing fetched, nothing changed
fresh
update
check "in step: exit 0, nothing fetched" test "$status" -eq 0 -a "$fetched" -eq 0
check "in step: said" grep -q "数据结构与算法分析: 6 complete" "$work/err"

# --- a new episode at the end
fresh
edit "$original"$'\n7 第7讲 查找'
update
check "new at the end: exit 0, one video fetched" test "$status" -eq 0 -a "$fetched" -eq 1
check "new at the end: saved, byte-exact" same_video "$course/第7讲 查找.flv" 7
check "new at the end: recorded" test "$(recorded '第7讲 查找.flv')" -eq 1
check "new at the end: summary" grep -q "1 new, 6 complete" "$work/err"

# --- several new episodes at once: each saved whole and recorded
fresh
edit "$original"$'\n7 第7讲 查找\n8 第8讲 排序进阶\n9 第9讲 总结'
update --parallel 3
check "--parallel 3: exit 0, three fetched" test "$status" -eq 0 -a "$fetched" -eq 3
check "--parallel 3: each byte-exact" bash -c "$(declare -f same_video); host=$host work=$work
  same_video '$course/第7讲 查找.flv' 7 && same_video '$course/第8讲 排序进阶.flv' 8 && same_video '$course/第9讲 总结.flv' 9"
check "--parallel 3: each recorded complete" test "$(grep -c "^file	[0-9]" "$course/.lecdl-index")" -eq 9

# --- inserted in the middle, with numbers, up to ten episodes: every file renamed (the width
# grows), none fetched again
fresh --number
check "numbered: kept in the record" grep -qx numbered "$course/.lecdl-index"
edit $'1 第1讲 绪论\n7 第1.5讲 插入\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序\n8 第7讲 查找\n9 第8讲 排序进阶\n10 第9讲 总结'
update
check "inserted, numbered: exit 0, only the four new fetched" test "$status" -eq 0 -a "$fetched" -eq 4
check "inserted, numbered: the names" test "$(names)" = \
  "01 第1讲 绪论.flv|02 第1.5讲 插入.flv|03 第2讲 线性表.flv|04 第3讲 栈与队列.flv|05 第4讲 树与二叉树.flv|06 第5讲 图.flv|07 第6讲 排序.flv|08 第7讲 查找.flv|09 第8讲 排序进阶.flv|10 第9讲 总结.flv|"
check "inserted, numbered: a renamed file keeps its bytes" same_video "$course/04 第3讲 栈与队列.flv" 3
check "inserted, numbered: the record follows" test "$(recorded '07 第6讲 排序.flv')" -eq 1 -a "$(recorded '6 第6讲 排序.flv')" -eq 0
update
check "inserted, numbered, again: in step" test "$status" -eq 0 -a "$fetched" -eq 0
check "inserted, numbered, again: 10 complete" grep -q ": 10 complete" "$work/err"

# --- a numbered folder of an earlier version, whose record has no mark of it: kept numbered
fresh --number
sed -i '/^numbered$/d' "$course/.lecdl-index"
edit $'1 第1讲 绪论\n7 第1.5讲 插入\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "numbered, unmarked: renumbered by renames" test "$status" -eq 0 -a "$fetched" -eq 1 -a -f "$course/3 第2讲 线性表.flv" -a -f "$course/2 第1.5讲 插入.flv"
check "numbered, unmarked: marked from now on" grep -qx numbered "$course/.lecdl-index"

# --- inserted in the middle without numbers: one new file, nothing renamed
fresh
edit $'1 第1讲 绪论\n7 第1.5讲 插入\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "inserted, plain: one fetched, none renamed" test "$status" -eq 0 -a "$fetched" -eq 1 -a -f "$course/第1.5讲 插入.flv"
check "inserted, plain: summary" grep -q "1 new, 6 complete" "$work/err"
# --number on an update of a plain folder numbers it, by renames
update --number
check "numbered by update --number: renamed, none fetched" test "$status" -eq 0 -a "$fetched" -eq 0 -a -f "$course/2 第1.5讲 插入.flv"

# --- a title changed on the site: renamed; an episode removed: named and kept
fresh
cp "$course/第3讲 栈与队列.flv" "$work/gone.flv"  # the site serves it no more once removed
edit $'1 第1讲 绪论\n2 第2讲 线性表（修订）\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "renamed and gone: exit 0, nothing fetched" test "$status" -eq 0 -a "$fetched" -eq 0
check "renamed: the file renamed, its bytes kept" same_video "$course/第2讲 线性表（修订）.flv" 2
check "renamed: said" grep -q "renamed: 第2讲 线性表.flv → 第2讲 线性表（修订）.flv" "$work/err"
check "gone: named, kept" grep -q "gone from the site: 第3讲 栈与队列.flv (kept)" "$work/err"
check "gone: the file kept" cmp -s "$work/gone.flv" "$course/第3讲 栈与队列.flv"
check "renamed and gone: summary" grep -q "1 renamed, 1 gone from the site, 4 complete" "$work/err"

# --- a kept file whose numbered name a listed episode now needs loses its number
fresh --number
cp "$course/3 第3讲 栈与队列.flv" "$work/gone.flv"
edit $'1 第1讲 绪论\n2 第2讲 线性表\n7 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "name needed: the kept file loses its number" cmp -s "$work/gone.flv" "$course/第3讲 栈与队列.flv"
check "name needed: the new episode takes the name" same_video "$course/3 第3讲 栈与队列.flv" 7
check "name needed: one fetched" test "$status" -eq 0 -a "$fetched" -eq 1

# --- a complete file gone missing is fetched again; a file that is not ours at a new
# episode's name is kept, and the episode takes "name (2)"
fresh
rm "$course/第4讲 树与二叉树.flv"
printf 'mine' >"$course/第7讲 查找.flv"
edit "$original"$'\n7 第7讲 查找'
update
check "missing: fetched again, byte-exact" same_video "$course/第4讲 树与二叉树.flv" 4
check "missing: said" grep -q "missing, fetched again: 第4讲 树与二叉树.flv" "$work/err"
check "not ours: kept" test "$(cat "$course/第7讲 查找.flv")" = mine
check "not ours: the episode beside it" same_video "$course/第7讲 查找 (2).flv" 7
check "missing and not ours: two fetched, exit 0" test "$status" -eq 0 -a "$fetched" -eq 2

# --- a missing file whose place moved is fetched again under its new number
fresh --number
rm "$course/4 第4讲 树与二叉树.flv"
edit $'1 第1讲 绪论\n7 第1.5讲 插入\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "missing, moved: fetched under its new number" same_video "$course/5 第4讲 树与二叉树.flv" 4
check "missing, moved: no file at the old name" test ! -e "$course/4 第4讲 树与二叉树.flv"
check "missing, moved: the record follows" test "$(recorded '5 第4讲 树与二叉树.flv')" -eq 1

# --- a cycle of renames (two titles swapped) goes through a name of ours
fresh
edit $'1 第2讲 线性表\n2 第1讲 绪论\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "cycle: nothing fetched" test "$status" -eq 0 -a "$fetched" -eq 0
check "cycle: the first title's file holds the first video" same_video "$course/第2讲 线性表.flv" 1
check "cycle: the second title's file holds the second video" same_video "$course/第1讲 绪论.flv" 2
check "cycle: no temporary left" test -z "$(find "$course" -name '.lecdl-renaming*')"

# --- a run killed between a rename and its record: the next update finishes it
fresh --number
mv "$course/2 第2讲 线性表.flv" "$course/.lecdl-renaming-1.flv"
printf 'renaming\t2 第2讲 线性表.flv\t.lecdl-renaming-1.flv\n' >>"$course/.lecdl-index"
update
check "killed mid-rename: nothing fetched" test "$status" -eq 0 -a "$fetched" -eq 0
check "killed mid-rename: the file back at its name" same_video "$course/2 第2讲 线性表.flv" 2
check "killed mid-rename: the journal settled" bash -c "! grep -q '^renaming' '$course/.lecdl-index' && [ -z \"\$(find '$course' -name '.lecdl-renaming*')\" ]"

# --- a record of an earlier version (no play ids): known by the video address, nothing fetched
fresh
sed -i '/^play\t/d' "$course/.lecdl-index"
edit $'1 第1讲 绪论\n2 第2讲 线性表（修订）\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序'
update
check "old record: renamed by address, nothing fetched" test "$status" -eq 0 -a "$fetched" -eq 0 -a -f "$course/第2讲 线性表（修订）.flv"
check "old record: play ids kept from now on" test "$(grep -c '^play	' "$course/.lecdl-index")" -eq 6

# --- --dry-run: the plan, nothing changed; --json: a line per episode with its action
fresh
edit $'1 第1讲 绪论\n2 第2讲 线性表（修订）\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序\n7 第7讲 查找'
before=$(cd "$course" && ls -a; md5sum .lecdl-index)
update --dry-run --json
check "dry run: exit 0, nothing fetched, nothing changed" \
  test "$status" -eq 0 -a "$fetched" -eq 0 -a "$(cd "$course" && ls -a; md5sum .lecdl-index)" = "$before"
check "dry run: the plan" grep -q "new: 第7讲 查找.flv" "$work/err"
check "json: a line per episode" test "$(wc -l <"$work/out")" -eq 7
check "json: the actions" bash -c "grep -c '\"action\":\"renamed\"' '$work/out' | grep -qx 1 &&
  grep -c '\"action\":\"gone\"' '$work/out' | grep -qx 1 && grep -c '\"action\":\"new\"' '$work/out' | grep -qx 1"

# --- an episode the site names no video for fails, in a dry run as in the real one
saves=$(mktemp -d "$work/saves.XXXX")
run download 400056789 -o "$saves"
update --dry-run
dry=$status
update
check "an unresolved episode: exit 1, dry run as the real run" test "$dry$status" = 11
check "an unresolved episode: named" grep -q "failed: " "$work/err"

# --- the series page cannot be read: a failure, nothing changed; a folder given that is none
fresh
printf 'lecdl-index 1\nseries\t400099001\n' >"$course/.lecdl-index"
update
check "unreadable series page: exit 1" test "$status" -eq 1
run update "$work/none"
check "no such folder: exit 2" test "$status" -eq 2

edit "$original"
echo "$failures failed"
[ "$failures" -eq 0 ]
