#!/usr/bin/env bash
# Drops ghost folders onto dicheck-drop.bat under Wine, the way Explorer starts
# it (cmd.exe /c ""<bat>" "<folder>""), and compares what the window shows.
#   drop_helper_test.sh stand_in|dicheck <bat> <dicheck.exe> <example ghost/master> <work dir>
# stand_in: a stand-in dicheck.exe prints the folder and the arguments it gets,
# on the ghosts of ghost_files_cases.json and others;
# dicheck: the real dicheck.exe checks the example ghost. Runs in the Wine
# prefix that WINEPREFIX names.
set -euo pipefail
runner=$1 bat=$2 dicheck_exe=$3 example=$4 work=$5
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"

# A Japanese Windows: ANSI and console code page 932.
export LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=ghost_files_cases.sh
. "$here/ghost_files_cases.sh"
rm -rf "$work/tools" "$work/ghosts"
mkdir -p "$work/tools/tools & more" "$work/ghosts"
tools="$work/tools/tools & more"
i686-w64-mingw32-gcc -O2 -municode -o "$work/tools/run_command_line.exe" "$here/run_command_line.c"
if [ "$runner" = stand_in ]; then
  i686-w64-mingw32-gcc -O2 -o "$tools/dicheck.exe" "$here/print_arguments.c"
else
  cp "$dicheck_exe" "$tools/dicheck.exe"
fi
cp "$bat" "$tools/dicheck-drop.bat"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# drop <argument text as Explorer writes it>: the window's text, UTF-8, LF.
drop() {
  wine "$work/tools/run_command_line.exe" \
    "C:\\windows\\system32\\cmd.exe /c \"\"$(windows_path "$tools/dicheck-drop.bat")\" $1\"" </dev/null \
    | iconv -f CP932 -t UTF-8 | tr -d '\r'
}

failures=0
# expect <case> <expected> <actual>
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $1"; diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") || true
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

# checked_lines: what the window shows of a ghost's check, from "Checking"
# to "Done.", or that there was nothing to check.
checked_lines() { sed -n -e '/^Checking /,/^Done\.$/p' -e '/^No dic\*\.txt /p'; }

# window_of <ghost/master> <argument>...: checked_lines for a ghost whose
# dicheck.exe gets these arguments (/ written as \), none when it is not run.
window_of() {
  local master=$1 argument files
  shift
  if [ $# -eq 0 ]; then
    printf 'No dic*.txt or satori_conf.txt in "%s".\n' "$(windows_path "$master")"
    return
  fi
  files=$#
  [ "$1" = -r ] && files=$((files - 2))
  printf 'Checking %s files in "%s"\ncwd=%s\n' "$((files - 1))" "$(windows_path "$master")" "$(windows_path "$master")"
  for argument; do printf '[%s]\n' "${argument//\//\\}"; done
  echo Done.
}

stand_in_cases() {
  cases_check || exit 1
  # The table's cases, each dropped as the folder it gives; what the helper
  # passes, in its order.
  local i count target expected
  count=$(case_count)
  for ((i = 0; i < count; i++)); do
    case_load "$i"
    case_make_ghost "$work/ghosts/table/$i"
    target=$work/ghosts/table/$i
    [ "$case_given" = ghost/master ] && target=$target/ghost/master
    expected=$(window_of "$work/ghosts/table/$i/ghost/master" "${case_bat_args[@]}")
    expect "$case_name${case_bat_why:+ (where the helper differs)}" "$expected" \
      "$(drop "\"$(windows_path "$target")\"" | checked_lines)"
  done

  # Ghosts whose names mean something to cmd, dropped as their folder or as
  # their ghost/master.
  local name dropped master
  case_load "$(case_index "spaces and characters special to cmd")"
  for name in "plain|ghost" "with space|ghost" "日本語 ゴースト|ghost" "a&b ^c (1) !x!|master"; do
    IFS='|' read -r name dropped <<<"$name"
    master="$work/ghosts/$name/ghost/master"
    case_make_ghost "$work/ghosts/$name"
    target="$work/ghosts/$name"
    [ "$dropped" = master ] && target=$master
    expected=$(window_of "$master" "${case_bat_args[@]}")
    expect "$name ($dropped dropped)" "$expected" "$(drop "\"$(windows_path "$target")\"" | checked_lines)"
  done

  # Helpers started together draw the same %RANDOM% names; each still needs
  # a file of its own to measure its list in, which no other may write to or
  # delete (cmd says "sharing violation" when two write one file). The last
  # case's ghost, dropped four times at once.
  local run
  for run in 1 2 3 4; do
    drop "\"$(windows_path "$target")\"" >"$work/together-$run" 2>"$work/together-$run.err" &
  done
  wait
  for run in 1 2 3 4; do
    expect "dropped together, run $run" "$expected" "$(checked_lines <"$work/together-$run")"
    expect "dropped together, run $run: no errors" "" "$(iconv -f CP932 -t UTF-8 <"$work/together-$run.err")"
  done

  # cmd's command line holds 8191 characters: a list of names past 5400
  # characters is refused, one below is passed whole. The names hold
  # characters that mean something to cmd, and Japanese ones.
  local files padding
  padding=$(printf 'x%.0s' $(seq 80))
  for files in 52 56; do
    master="$work/ghosts/long $files/ghost/master"
    mkdir -p "$master"
    for i in $(seq -w "$files"); do
      touch "$master/dic_${i}_!^&日本_$padding.txt"
    done
  done
  expect "names in 52 x 100 characters are passed" "Checking 52 files" \
    "$(drop "\"$(windows_path "$work/ghosts/long 52")\"" | grep -c "^\\[dic_[0-9]*_!^&日本_x*\\.txt\\]$" | sed 's/^/Checking /; s/$/ files/')"
  expect "names in 56 x 100 characters are too many" \
    "Too many files in \"$(windows_path "$work/ghosts/long 56/ghost/master")\" for one cmd command line." \
    "$(drop "\"$(windows_path "$work/ghosts/long 56")\"" | grep '^Too many')"

  # Explorer quotes only names with spaces: cmd splits this one at the &.
  local split
  split=$(drop "$(windows_path "$work/ghosts/a")&echo INJECTED")
  expect "an unquoted name with & is not run as a command" \
    "Not a folder: \"$(windows_path "$work/ghosts/a")\"" "$(grep -e '^Not a folder' -e INJECTED <<<"$split")"
}

dicheck_cases() {
  local master="$work/ghosts/日本語 ゴースト/ghost/master"
  mkdir -p "$master/sub dir"
  cp "$example/dic_talk.txt" "$example/dic_menu.txt" "$example/replace.txt" "$master/"
  cp "$example/dic_words.txt" "$master/sub dir/"
  local report
  report=$(drop "\"$(windows_path "$work/ghosts/日本語 ゴースト")\"" | sed -n '/^Checking /,/^Done\.$/p')
  expect "the example ghost, checked by dicheck.exe" \
"Checking 3 files in \"$(windows_path "$master")\"
\"）\" expected:	dic_menu.txt	before	line	6	col	1
unused variable:	起動済み	at	dic_talk.txt	OnBoot	2行目
undefined variable:	天気	at	dic_talk.txt	ランダムトーク	1行目
Done." "$report"
}

"${runner}_cases"
[ "$failures" -eq 0 ]
