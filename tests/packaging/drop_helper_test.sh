#!/usr/bin/env bash
# Drops ghost folders onto dicheck-drop.bat under Wine, the way Explorer starts
# it (cmd.exe /c ""<bat>" "<folder>""), and compares what the window shows.
#   drop_helper_test.sh stand_in|dicheck <bat> <dicheck.exe> <example ghost/master> <work dir>
# stand_in: a stand-in dicheck.exe prints the folder and the arguments it gets;
# dicheck: the real dicheck.exe checks the example ghost. Runs in the Wine
# prefix that WINEPREFIX names.
set -euo pipefail
runner=$1 bat=$2 dicheck_exe=$3 example=$4 work=$5
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"

# A Japanese Windows: ANSI and console code page 932.
export LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all
here=$(cd "$(dirname "$0")" && pwd)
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

# The lines from "Checking" to "Done.", the file arguments sorted: their order
# is the file system's.
between_checking_and_done() {
  local line files=()
  sed -n '/^Checking /,/^Done\.$/p' | while IFS= read -r line; do
    case $line in
      '[-r]'|'[replace.txt]'|'[--]') echo "$line" ;;
      '['*) files+=("$line") ;;
      *)
        if [ ${#files[@]} -gt 0 ]; then printf '%s\n' "${files[@]}" | LC_ALL=C sort; files=(); fi
        echo "$line" ;;
    esac
  done
}

stand_in_cases() {
  # folder name | what is dropped (ghost or master) | replace list and satori_conf.txt
  local cases=(
    "plain|ghost|yes"
    "with space|ghost|yes"
    "日本語 ゴースト|ghost|yes"
    "a&b ^c (1) !x!|master|yes"
    "no replace list|ghost|no"
  )
  local entry name dropped extras master target expected
  for entry in "${cases[@]}"; do
    IFS='|' read -r name dropped extras <<<"$entry"
    master="$work/ghosts/$name/ghost/master"
    mkdir -p "$master/sub dir/-deep" "$master/sub&!"
    touch "$master/dic_a.txt" "$master/dic_b.txt" "$master/other.txt" "$master/dic_c.txtx" \
      "$master/sub dir/dic_日本.txt" "$master/sub dir/-deep/dic!x.txt" "$master/sub&!/dic^.txt"
    local options="" conf="" count=5
    if [ "$extras" = yes ]; then
      touch "$master/replace.txt" "$master/satori_conf.txt"
      options=$'[-r]\n[replace.txt]\n' conf=$'\n[satori_conf.txt]' count=6
    fi
    target="$work/ghosts/$name"
    [ "$dropped" = master ] && target=$master
    expected="Checking $count files in \"$(windows_path "$master")\"
cwd=$(windows_path "$master")
${options}[--]
[dic_a.txt]
[dic_b.txt]$conf
[sub dir\\-deep\\dic!x.txt]
[sub dir\\dic_日本.txt]
[sub&!\\dic^.txt]
Done."
    expect "$name ($dropped dropped)" "$expected" "$(drop "\"$(windows_path "$target")\"" | between_checking_and_done)"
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
    expect "dropped together, run $run" "$expected" "$(between_checking_and_done <"$work/together-$run")"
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

  mkdir -p "$work/ghosts/empty/ghost/master"
  expect "a ghost without dictionaries" \
    "No dic*.txt or satori_conf.txt in \"$(windows_path "$work/ghosts/empty/ghost/master")\"." \
    "$(drop "\"$(windows_path "$work/ghosts/empty")\"" | grep '^No ')"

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
