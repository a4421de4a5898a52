#!/usr/bin/env bash
# dicheck-ghost on small ghosts made here.
#   dicheck_ghost_test.sh stand_in|dicheck|readme <source dir> <build dir> <work dir>
# stand_in: a copy of the script beside a stand-in dicheck that logs where it
# runs and what it gets, on the ghosts of ghost_files_cases.json and others;
# dicheck: build/dicheck-ghost and an installed pair with the real dicheck on
# the example ghost; readme: the pre-commit hook of README.md in a Git
# repository holding a ghost.
set -euo pipefail
mode=$1 source=$2 build=$3 work=$4 version=${5:-}
# shellcheck source-path=SCRIPTDIR source=ghost_files_cases.sh
. "$source/tests/packaging/ghost_files_cases.sh"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

# shellcheck source-path=SCRIPTDIR source=../support/expect.sh
. "$source/tests/support/expect.sh"

expect_status() {
  if [ "$status" -eq "$2" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: $status, not $2"
    failures=$((failures + 1))
  fi
}

# run <folder> <program> <argument>...: runs the program from the folder,
# with $run_path as PATH when set; leaves $work/out, $work/err and $status.
run_path=
run() {
  local folder=$1
  shift
  if [ -n "$run_path" ]; then set -- env PATH="$run_path" "$@"; fi
  status=0
  (cd "$folder" && "$@") >"$work/out" 2>"$work/err" || status=$?
}

# fenced_block <start of a line>: the first fenced block after that line of README.md.
fenced_block() { "$source/scripts/readme-block.sh" "$1"; }

# make_ghost <ghost folder> <path in ghost/master>...: empty files, and
# folders for paths that end in /.
make_ghost() {
  local master=$1/ghost/master path
  shift
  mkdir -p "$master"
  for path in "$@"; do
    case $path in
      */) mkdir -p "$master/$path" ;;
      *) mkdir -p "$(dirname "$master/$path")" && : >"$master/$path" ;;
    esac
  done
}

# A PATH without any dicheck: the program needs none.
make_tools() {
  local tool
  mkdir -p "$work/tools"
  for tool in env; do
    ln -sf "$(command -v "$tool")" "$work/tools/$tool"
  done
}

table_cases() {
  make_tools
  local ghosts=$work/ghosts
  mkdir -p "$ghosts"
  run_path=$work/tools
  # A locale whose order is not the bytes': the full-width ｂ comes first.
  export LC_ALL=ja_JP.UTF-8
  # cd would take a relative name from there.
  export CDPATH=$work/decoy

  # check <case> <run folder> <status> <stdout> <stderr> <argument>...
  check() {
    local name=$1 folder=$2 want_status=$3 want_out=$4 want_err=$5
    shift 5
    run "$folder" "$program" "$@"
    expect "$name: stdout" "$want_out" "$work/out"
    expect "$name: stderr" "$want_err" "$work/err"
    expect_status "$name: exit status" "$want_status"
  }
  local program=$build/dicheck-ghost

  cases_check || exit 1
  # The table's cases, each ghost named by its folder and by its
  # ghost/master: the checker gets the same files, or does not run. A ghost
  # of the same name in CDPATH is never taken.
  local i count given
  count=$(case_count)
  for ((i = 0; i < count; i++)); do
    case_load "$i"
    probe_ghost "$ghosts/table/$i"
    make_ghost "$CDPATH/table/$i" dic_decoy.txt
    for given in "table/$i" "table/$i/ghost/master/"; do
      if [ "$case_runs" = yes ]; then
        check "$case_name, given $given" "$ghosts" 1 "$(probe_report "${case_args[@]}")"$'\n' "" "$given"
      else
        check "$case_name, given $given" "$ghosts" 2 "" \
          "dicheck-ghost: no dic*.txt or satori_conf.txt in $given"$'\n' "$given"
      fi
    done
  done

  # The other ways to name a ghost, on one of the table's.
  local plain plain_report
  plain=$(case_index "spaces and characters special to cmd")
  case_load "$plain"
  plain_report=$(probe_report "${case_args[@]}")$'\n'
  check "an absolute name" / 1 "$plain_report" "" "$ghosts/table/$plain"
  check "no argument in a ghost's folder" "$ghosts/table/$plain" 1 "$plain_report" ""
  check "no argument in ghost/master" "$ghosts/table/$plain/ghost/master" 1 "$plain_report" ""
  check "only -- in a ghost's folder" "$ghosts/table/$plain" 1 "$plain_report" "" --

  # Names as folders and inside: after --, none is taken for an option, by
  # the program or the checker; "-" is a folder without it.
  local name probe
  case_load "$(case_index "names that look like options")"
  probe=$(probe_report "${case_args[@]}")$'\n'
  for name in "with space" "日本語" "-dash" "--" "-"; do
    probe_ghost "$ghosts/$name"
    check "the ghost \"$name\"" "$ghosts" 1 "$probe" "" -- "$name"
  done
  check "the ghost \"-\" without --" "$ghosts" 1 "$probe" "" -
  check "an option after a ghost is a folder" "$ghosts" 1 "$probe$probe" \
    $'==> with space <==\n==> -dash <==\n' "with space" -dash
  local usage='Usage: dicheck-ghost [-h] [--version] [--format FORMAT] [--lang LANG] [--suppress-all | --prune-suppressions] [--] [GHOST ...]'
  for name in -dash -r --x; do
    check "the unknown option $name" "$ghosts" 2 "" "dicheck-ghost: unknown option: $name"$'\n'"$usage"$'\n' "$name" "with space"
  done
  check "both ways to write the suppressions" "$ghosts" 2 "" \
    "dicheck-ghost: --suppress-all and --prune-suppressions exclude each other"$'\n'"$usage"$'\n' \
    --suppress-all --prune-suppressions "with space"
  # A format or a language the program does not have, an option without its
  # value, and a format for a run that writes the suppressions file.
  local words message
  while IFS='|' read -r message words; do
    # shellcheck disable=SC2086
    check "usage: ${words}" "$ghosts" 2 "" "dicheck-ghost: $message"$'\n'"$usage"$'\n' $words "with space"
  done <<'EOF_CASES'
unknown format: xml|--format xml
unknown format: |--format=
unknown format: Line|--format=Line
unknown language: fr|--lang fr
unknown language: ja_JP|--lang=ja_JP
--format does not go with --suppress-all or --prune-suppressions|--suppress-all --format report
--format does not go with --suppress-all or --prune-suppressions|--format=json --prune-suppressions
EOF_CASES
  check "usage: --lang last" "$ghosts" 2 "" "dicheck-ghost: --lang needs a value"$'\n'"$usage"$'\n' --lang
  run "$ghosts" "$program" --help
  if [ "$status" -eq 0 ] && [ "$(head -n 1 "$work/out")" = "$usage" ] && [ ! -s "$work/err" ]; then
    echo "ok   --help"
  else
    echo "FAIL --help: $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  fi
  cp "$work/out" "$work/help"
  run "$ghosts" "$program" -h --x
  if cmp -s "$work/help" "$work/out"; then echo "ok   -h before a wrong option"; else
    echo "FAIL -h before a wrong option"; failures=$((failures + 1)); fi
  expect_status "-h before a wrong option: exit status" 0
  check "--version" "$ghosts" 0 "dicheck-ghost $version"$'\n' "" --version

  # Findings, none, and a folder that is no ghost: all are checked, the
  # status is the highest, each header comes before its ghost's report.
  local finding=$'undefined talk:\t挨拶\tat\tdic_a.txt\tOnBoot\t1行目\n'
  make_ghost "$ghosts/findings" dic_a.txt
  printf '＊OnBoot\n＞挨拶\n' >"$ghosts/findings/ghost/master/dic_a.txt"
  make_ghost "$ghosts/clean" dic_a.txt
  check "a finding" "$ghosts" 1 "$finding" "" findings
  check "several ghosts, the worst last" "$ghosts" 2 "$finding" \
    $'==> clean <==\n==> findings <==\n==> missing <==\ndicheck-ghost: not a ghost\'s folder nor its ghost/master: missing\n' \
    clean findings missing
  check "several ghosts, the worst first" "$ghosts" 1 "$finding" $'==> findings <==\n==> clean <==\n' findings clean
  check "several clean ghosts" "$ghosts" 0 "" "==> clean <=="$'\n'"==> ./clean <=="$'\n' -- clean ./clean
  run "$ghosts" /bin/sh -c '"$0" findings clean findings 2>&1' "$program"
  expect "headers and reports in one stream, in order" \
    "==> findings <=="$'\n'"$finding==> clean <=="$'\n'"==> findings <=="$'\n'"$finding" "$work/out"

  # A check that fails (nesting deeper than the matcher goes): its error and
  # where it happened, status 2, and the next ghost is still checked.
  make_ghost "$ghosts/deep" dic.txt
  printf '＊\n%s\n' "$(printf '（%.0s' {1..1000})a$(printf '）%.0s' {1..1000})" >"$ghosts/deep/ghost/master/dic.txt"
  run "$ghosts" "$program" deep findings
  expect "a failing check, then a ghost with a finding: stdout" "$finding" "$work/out"
  expect_status "a failing check, then a ghost with a finding: exit status" 2
  if head -n 2 "$work/err" | grep -qx '==> deep <==' && sed -n 2p "$work/err" | grep -q 'backtrack stack overflow' &&
    grep -qx 'stack traceback:' "$work/err" &&
    tail -n 2 "$work/err" | cmp -s - <(printf 'dicheck-ghost: the check failed on deep\n==> findings <==\n'); then
    echo "ok   a failing check, then a ghost with a finding: stderr"
  else
    echo "FAIL a failing check, then a ghost with a finding: stderr"; cat "$work/err"; failures=$((failures + 1))
  fi

  # A failure of the program's own, here a module that is not found, is
  # status 2 with its traceback, and an interrupt is 130, as in a shell:
  # status 1 would say that there are findings.
  run "$ghosts" env LUA_CPATH_5_4='/nonexistent/?.so' "$program" findings
  expect_status "a module that is not found: exit status" 2
  if grep -q "module 'iconv' not found" "$work/err" && grep -qx 'stack traceback:' "$work/err" && [ ! -s "$work/out" ]; then
    echo "ok   a module that is not found: stderr"
  else
    echo "FAIL a module that is not found: stderr"; cat "$work/err"; failures=$((failures + 1))
  fi
  make_ghost "$ghosts/long" dic.txt
  awk 'BEGIN { print "＊t"; for (i = 0; i < 2000000; i++) print "（a）（b）（c）" }' >"$ghosts/long/ghost/master/dic.txt"
  (cd "$ghosts" && exec "$program" long) >"$work/out" 2>"$work/err" &
  sleep 0.5
  kill -INT $!
  status=0
  wait $! || status=$?
  expect_status "an interrupt: exit status" 130
  expect "an interrupt: stderr" "dicheck-ghost: interrupted"$'\n' "$work/err"

  # Not a ghost: nothing is checked, the other ghosts still are.
  mkdir -p "$ghosts/empty" "$ghosts/stray/master"
  : >"$ghosts/stray/master/dic_a.txt"
  for name in empty missing clean/ghost stray/master clean/ghost/master/dic_a.txt; do
    check "not a ghost: $name" "$ghosts" 2 "" "dicheck-ghost: not a ghost's folder nor its ghost/master: $name"$'\n' "$name"
  done
  check "not a ghost among others" "$ghosts" 2 "" \
    $'==> missing <==\ndicheck-ghost: not a ghost\'s folder nor its ghost/master: missing\n==> clean <==\n' missing clean

  # A line break in a dictionary's path (folder or file) would split a
  # report line, and an entry of the suppressions file, in two: refused.
  # Elsewhere it does no harm.
  for name in $'sub\nline/dic_b.txt' $'dic\nb.txt'; do
    rm -rf "$ghosts/broken"
    make_ghost "$ghosts/broken" dic_a.txt "$name"
    check "a line break in ${name//$'\n'/\\n}" "$ghosts" 2 "" \
      $'dicheck-ghost: a dictionary\'s path holds a line break, which cannot be passed on: broken\n' broken
  done
  rm -rf "$ghosts/broken"
  make_ghost "$ghosts/broken" dic_a.txt $'other\nname.txt' $'folder\nname/other.txt'
  check "a line break in other names" "$ghosts" 0 "" "" broken
  mkdir -p "$ghosts/line"$'\n'"break"
  cp -r "$ghosts/findings/ghost" "$ghosts/line"$'\n'"break/"
  check "a line break in the ghost's name" "$ghosts" 1 "$finding" "" "line"$'\n'"break"
}

# The report of README's example run, for files named relative to
# ghost/master and without the missing one.
readme_report() {
  fenced_block "prints, with tabs between the fields:" | sed -e '/^not found:/d' -e 's|sample/ghost/master/||'
}

dicheck_cases() {
  make_tools
  local report
  report=$(readme_report)$'\n'
  [ "$report" != $'\n' ] || { echo "FAIL no example report found in README.md"; exit 1; }
  run "$source/examples" "$build/dicheck-ghost" sample
  expect "the example ghost in the build tree" "$report" "$work/out"
  expect "the example ghost in the build tree: stderr" "" "$work/err"
  expect_status "the example ghost in the build tree: exit status" 1

  # dic_words.txt in a subfolder, a name that looks like an option.
  local ghost="$work/-ゴースト x"
  mkdir -p "$ghost/ghost/master/sub dir"
  cp "$source"/examples/sample/ghost/master/{dic_talk.txt,dic_menu.txt,replace.txt} "$ghost/ghost/master/"
  cp "$source/examples/sample/ghost/master/dic_words.txt" "$ghost/ghost/master/sub dir/"
  run "$work" "$build/dicheck-ghost" -- "-ゴースト x"
  expect "the example ghost with a subfolder" "$report" "$work/out"

  # A jump to a talk that no dictionary has is a finding by itself; once
  # another dictionary has the talk, nothing is found.
  local jumps=$work/jumps/ghost/master
  mkdir -p "$jumps"
  printf '＊OnBoot\n＞挨拶\n' >"$jumps/dic_talk.txt"
  run "$work" "$build/dicheck-ghost" jumps
  expect "only a jump to no talk" $'undefined talk:\t挨拶\tat\tdic_talk.txt\tOnBoot\t1行目\n' "$work/out"
  expect "only a jump to no talk: stderr" "" "$work/err"
  expect_status "only a jump to no talk: exit status" 1
  printf '＊挨拶\nこんにちは。\n' >"$jumps/dic_greeting.txt"
  run "$work" "$build/dicheck-ghost" jumps
  expect "a jump to a talk of another dictionary" "" "$work/out"
  expect_status "a jump to a talk of another dictionary: exit status" 0

  # As installed: the pair in bin/, and no other dicheck on PATH.
  DESTDIR=$work/root cmake --install "$build" >/dev/null
  run_path=$work/tools
  local prefix
  prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  run "$source/examples/sample" "$work/root$prefix/bin/dicheck-ghost"
  expect "the example ghost, installed" "$report" "$work/out"
  expect "the example ghost, installed: stderr" "" "$work/err"
}

readme_cases() {
  local hook repo=$work/repo
  hook=$(fenced_block "### Git pre-commit hook")
  if [ -z "$hook" ]; then
    echo "FAIL the hook is missing from README.md"
    exit 1
  fi
  export PATH=$build:$PATH GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C.UTF-8
  export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org

  git init -q "$repo"
  printf '%s\n' "$hook" >"$repo/.git/hooks/pre-commit"
  chmod +x "$repo/.git/hooks/pre-commit"
  mkdir -p "$repo/ghost/master"
  printf '＊OnBoot\nこんにちは（天気）。\n' >"$repo/ghost/master/dic_talk.txt"
  local finding='ghost/master/dic_talk.txt:2:7: warning: The variable "天気" is used but never set (line 1 of OnBoot, counted from its head line). [undefined-variable]'

  # Committed from a folder that is no ghost: the hook checks from the top.
  git -C "$repo" add -A
  run "$repo/ghost" git commit -q -m "a finding"
  if [ "$status" -eq 0 ] || git -C "$repo" rev-parse -q --verify HEAD >/dev/null; then
    echo "FAIL the hook let a commit with a finding through"; failures=$((failures + 1))
  elif ! cat "$work/out" "$work/err" | grep -qxF "$finding"; then
    echo "FAIL the refused commit does not show the finding at its place"; cat "$work/out" "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   the hook refuses a commit with a finding"
  fi

  printf '＊OnBoot\nこんにちは。\n' >"$repo/ghost/master/dic_talk.txt"
  git -C "$repo" add -A
  run "$repo/ghost" git commit -q -m "clean"
  if [ "$status" -ne 0 ] || [ "$(git -C "$repo" rev-list --count HEAD)" != 1 ]; then
    echo "FAIL the hook refused a clean commit"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  else
    echo "ok   the hook accepts a clean commit"
  fi
}

"${mode}_cases"
[ "$failures" -eq 0 ]
