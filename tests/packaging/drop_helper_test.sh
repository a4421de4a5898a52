#!/usr/bin/env bash
# Drops ghost folders onto dicheck-drop.bat under Wine, the way Explorer starts
# it (cmd.exe /c ""<bat>" "<folder>""), and compares what the window shows.
#   drop_helper_test.sh stand_in|dicheck_ghost <bat> <dicheck-ghost.exe> <example ghost/master> <work dir>
# stand_in: a stand-in dicheck-ghost.exe prints the arguments it gets, for
# folders whose names mean something to cmd, several at once and helpers
# started together; dicheck_ghost: the real dicheck-ghost.exe checks the
# ghosts of ghost_files_cases.json and the example ghost. Runs in the Wine
# prefix that WINEPREFIX names.
set -euo pipefail
runner=$1 bat=$2 ghost_exe=$3 example=$4 work=$5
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
  i686-w64-mingw32-gcc -O2 -o "$tools/dicheck-ghost.exe" "$here/print_arguments.c"
else
  cp "$ghost_exe" "$tools/dicheck-ghost.exe"
fi
cp "$bat" "$tools/dicheck-drop.bat"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# drop <argument text as Explorer writes it>: the window's text as it is
# (CP932, and what dicheck-ghost.exe prints), each line ended by LF.
drop() {
  wine "$work/tools/run_command_line.exe" \
    "C:\\windows\\system32\\cmd.exe /c \"\"$(windows_path "$tools/dicheck-drop.bat")\" $1\"" </dev/null \
    | tr -d '\r'
}

# cp932 <text>: the text in CP932, as cmd writes it.
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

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

# checked_lines: what the window shows of each folder's check, from
# "Checking" to "Done.", or that it was not a folder.
checked_lines() { sed -n -e '/^Checking /,/^Done\.$/p' -e '/^Not a folder/p'; }

# window_of <folder> <status> <output>: checked_lines for a folder (as
# Windows names it) whose dicheck-ghost.exe printed the output (CP932) and
# ended with the status.
window_of() {
  cp932 "Checking \"$1\""$'\n'
  if [ -n "$3" ]; then printf '%s\n' "${3%$'\n'}"; fi
  case $2 in
    0) echo "Nothing found." ;;
    1) echo "dicheck-ghost.exe found the problems above." ;;
    *) echo "dicheck-ghost.exe could not check this folder." ;;
  esac
  echo Done.
}

# arguments_of <argument>...: what the stand-in prints for these arguments.
arguments_of() {
  local argument
  for argument; do cp932 "[$argument]"$'\n'; done
}

stand_in_cases() {
  # Ghosts whose names mean something to cmd, dropped as their folder or as
  # their ghost/master: each arrives whole, after "--".
  local name dropped target expected
  for name in "plain|ghost" "with space|ghost" "日本語 ゴースト|ghost" "a&b ^c (1) !x!|master" "-dash|ghost"; do
    IFS='|' read -r name dropped <<<"$name"
    mkdir -p "$work/ghosts/$name/ghost/master"
    target="$work/ghosts/$name"
    [ "$dropped" = master ] && target=$target/ghost/master
    expected=$(window_of "$(windows_path "$target")" 0 "$(arguments_of -- "$(windows_path "$target")")")
    expect "$name ($dropped dropped)" "$expected" "$(drop "\"$(windows_path "$target")\"" | checked_lines)"
  done

  # Several folders in one drop, one after the other.
  local first="$work/ghosts/plain" second="$work/ghosts/with space"
  expected=$(window_of "$(windows_path "$first")" 0 "$(arguments_of -- "$(windows_path "$first")")"
    window_of "$(windows_path "$second")" 0 "$(arguments_of -- "$(windows_path "$second")")")
  expect "two folders in one drop" "$expected" \
    "$(drop "$(windows_path "$first") \"$(windows_path "$second")\"" | checked_lines)"

  # A drive's root ends in \, which must not escape the closing quote.
  expected=$(window_of 'Z:\' 0 "$(arguments_of -- 'Z:\.')")
  expect "a drive's root" "$expected" "$(drop 'Z:\' | checked_lines)"

  # Helpers started together each check their own folder.
  local run
  target="$work/ghosts/日本語 ゴースト"
  expected=$(window_of "$(windows_path "$target")" 0 "$(arguments_of -- "$(windows_path "$target")")")
  for run in 1 2 3 4; do
    drop "\"$(windows_path "$target")\"" >"$work/together-$run" 2>"$work/together-$run.err" &
  done
  wait
  for run in 1 2 3 4; do
    expect "dropped together, run $run" "$expected" "$(checked_lines <"$work/together-$run")"
    expect "dropped together, run $run: no errors" "" "$(cat "$work/together-$run.err")"
  done

  # A file is no folder, and dicheck-ghost.exe does not run.
  : >"$work/ghosts/dic_a.txt"
  expect "a file dropped" "Not a folder: \"$(windows_path "$work/ghosts/dic_a.txt")\"" \
    "$(drop "\"$(windows_path "$work/ghosts/dic_a.txt")\"" | checked_lines)"

  # Explorer quotes only names with spaces: cmd splits this one at the &.
  local split
  split=$(drop "$(windows_path "$work/ghosts/a")&echo INJECTED")
  expect "an unquoted name with & is not run as a command" \
    "Not a folder: \"$(windows_path "$work/ghosts/a")\"" "$(grep -a -e '^Not a folder' -e INJECTED <<<"$split")"
}

# report_text <report lines, UTF-8>: the report as dicheck-ghost.exe prints
# it: in CP932, unless a file name holds a character beyond ASCII, which it
# passes on in CP932 and which keeps the rest of the report in UTF-8.
report_text() {
  local fields unconverted=
  # file_field: the file name of the line in fields.
  file_field() { if [ "${fields[2]:-}" = at ]; then echo 3; else echo 1; fi; }
  while IFS=$'\t' read -r -a fields; do
    if printf '%s' "${fields[$(file_field)]}" | LC_ALL=C grep -q '[^ -~]'; then unconverted=1; fi
  done <<<"${1%$'\n'}"
  if [ -z "$unconverted" ]; then
    cp932 "$1"
    return
  fi
  while IFS=$'\t' read -r -a fields; do
    fields[$(file_field)]=$(cp932 "${fields[$(file_field)]}")
    (IFS=$'\t'; printf '%s\n' "${fields[*]}")
  done <<<"${1%$'\n'}"
}

dicheck_ghost_cases() {
  cases_check || exit 1
  # The table's cases, each dropped as the folder it gives: the report of
  # the files the checker gets on Windows, in their order.
  local i count target expected report
  count=$(case_count)
  for ((i = 0; i < count; i++)); do
    case_load "$i"
    probe_ghost "$work/ghosts/table/$i"
    target=$work/ghosts/table/$i
    [ "$case_given" = ghost/master ] && target=$target/ghost/master
    if [ "$case_windows_runs" = yes ]; then
      report=$(report_text "$(probe_report "${case_windows_args[@]}")"; printf .)
      expected=$(window_of "$(windows_path "$target")" 1 "${report%.}")
    else
      expected=$(window_of "$(windows_path "$target")" 2 "")
    fi
    expect "$case_name${case_windows_why:+ (where Windows differs)}" "$expected" \
      "$(drop "\"$(windows_path "$target")\"" | checked_lines)"
  done

  # The example ghost with a subfolder, in a folder with a Japanese name.
  local master="$work/ghosts/日本語 ゴースト/ghost/master"
  mkdir -p "$master/sub dir"
  cp "$example/dic_talk.txt" "$example/dic_menu.txt" "$example/replace.txt" "$master/"
  cp "$example/dic_words.txt" "$master/sub dir/"
  report=$(report_text '"）" expected:	dic_menu.txt	before	line	6	col	1
unused variable:	起動済み	at	dic_talk.txt	OnBoot	2行目
undefined variable:	天気	at	dic_talk.txt	ランダムトーク	1行目
'; printf .)
  expect "the example ghost, checked by dicheck-ghost.exe" \
    "$(window_of "$(windows_path "$work/ghosts/日本語 ゴースト")" 1 "${report%.}")" \
    "$(drop "\"$(windows_path "$work/ghosts/日本語 ゴースト")\"" | checked_lines)"

  # More names than one cmd command line could hold (8191 characters), with
  # characters that mean something to cmd and Japanese ones: all checked.
  local files=56 padding names=()
  padding=$(printf 'x%.0s' $(seq 80))
  master="$work/ghosts/long/ghost/master"
  mkdir -p "$master"
  for i in $(seq -w "$files"); do
    names+=("dic_${i}_!^&日本_$padding.txt")
    printf '＊\n＄前＝1\n' >"$master/${names[-1]}"
  done
  report=$(report_text "$(probe_report -- "${names[@]}")"; printf .)
  expect "names in $files x 100 characters" "$(window_of "$(windows_path "$work/ghosts/long")" 1 "${report%.}")" \
    "$(drop "\"$(windows_path "$work/ghosts/long")\"" | checked_lines)"
}

"${runner}_cases"
[ "$failures" -eq 0 ]
