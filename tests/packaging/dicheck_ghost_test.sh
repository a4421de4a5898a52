#!/usr/bin/env bash
# dicheck-ghost on small ghosts made here.
#   dicheck_ghost_test.sh stand_in|dicheck|readme <source dir> <build dir> <work dir>
# stand_in: a copy of the script beside a stand-in dicheck that logs where it
# runs and what it gets, on the ghosts of ghost_files_cases.json and others;
# dicheck: build/dicheck-ghost and an installed pair with the real dicheck on
# the example ghost; readme: the pre-commit hook and the CI command of
# README.md in a Git repository holding a ghost.
set -euo pipefail
mode=$1 source=$2 build=$3 work=$4
# shellcheck source-path=SCRIPTDIR source=ghost_files_cases.sh
. "$source/tests/packaging/ghost_files_cases.sh"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

failures=0
# expect <case> <expected> <actual file>: byte for byte.
expect() {
  if printf '%s' "$2" | cmp -s - "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(printf '%s' "$2") "$3" || true
    failures=$((failures + 1))
  fi
}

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

# A PATH of only the tools the script and the stand-in use: no dicheck that
# happens to be installed can be found there.
make_tools() {
  local tool
  mkdir -p "$work/tools"
  for tool in find sort cat mktemp rm env; do
    ln -sf "$(command -v "$tool")" "$work/tools/$tool"
  done
}

# write_stand_in <file> <label>: the stand-in logs its label, the folder it
# runs in and each argument; what ghost/master holds decides its answer:
# findings.out is its report, failure.err makes it fail with status 3.
write_stand_in() {
  cat >"$1" <<EOF
#!/bin/sh
{ printf 'by=%s\ncwd=%s\n' '$2' "\$(pwd -P)"; for a; do printf '[%s]\n' "\$a"; done; } >>"\$STAND_IN_LOG"
if [ -f findings.out ]; then cat findings.out; fi
if [ -f failure.err ]; then cat failure.err >&2; exit 3; fi
exit 0
EOF
  chmod +x "$1"
}

# log_of <label> <master> <argument>...: what the stand-in logs for one run.
log_of() {
  local label=$1 master=$2
  shift 2
  printf 'by=%s\ncwd=%s\n' "$label" "$master"
  printf '[%s]\n' "$@"
}

stand_in_cases() {
  make_tools
  local beside=$work/beside alone=$work/alone on_path=$work/on_path ghosts=$work/ghosts
  mkdir -p "$beside" "$alone" "$on_path" "$ghosts"
  cp "$source/packaging/posix/dicheck-ghost" "$beside/"
  cp "$source/packaging/posix/dicheck-ghost" "$alone/"
  write_stand_in "$beside/dicheck" beside
  write_stand_in "$on_path/dicheck" path
  export STAND_IN_LOG=$work/log
  run_path=$on_path:$work/tools
  # A locale whose order is not the bytes': the full-width ｂ comes first.
  export LC_ALL=ja_JP.UTF-8
  # cd would take a relative name from there.
  export CDPATH=$work/decoy

  # check <case> <run folder> <status> <stdout> <stderr> <log> <program> <argument>...
  check() {
    local name=$1 folder=$2 want_status=$3 want_out=$4 want_err=$5 want_log=$6
    shift 6
    : >"$STAND_IN_LOG"
    run "$folder" "$@"
    expect "$name: stdout" "$want_out" "$work/out"
    expect "$name: stderr" "$want_err" "$work/err"
    expect "$name: dicheck's runs" "$want_log" "$STAND_IN_LOG"
    expect_status "$name: exit status" "$want_status"
  }
  local script=$beside/dicheck-ghost

  cases_check || exit 1
  # The table's cases, each ghost named by its folder and by its
  # ghost/master: dicheck gets the same arguments, or is not run. A ghost
  # of the same name in CDPATH is never taken.
  local i count given
  count=$(case_count)
  for ((i = 0; i < count; i++)); do
    case_load "$i"
    case_make_ghost "$ghosts/table/$i"
    make_ghost "$CDPATH/table/$i" dic_decoy.txt
    for given in "table/$i" "table/$i/ghost/master/"; do
      if [ "$case_runs" = yes ]; then
        check "$case_name, given $given" "$ghosts" 0 "" "" \
          "$(log_of beside "$ghosts/table/$i/ghost/master" "${case_args[@]}")"$'\n' "$script" "$given"
      else
        check "$case_name, given $given" "$ghosts" 2 "" \
          "dicheck-ghost: no dic*.txt or satori_conf.txt in $given"$'\n' "" "$script" "$given"
      fi
    done
  done

  # The other ways to name a ghost, on one of the table's.
  local plain plain_log
  plain=$(case_index "spaces and characters special to cmd")
  case_load "$plain"
  plain_log=$(log_of beside "$ghosts/table/$plain/ghost/master" "${case_args[@]}")$'\n'
  check "an absolute name" / 0 "" "" "$plain_log" "$script" "$ghosts/table/$plain"
  check "no argument in a ghost's folder" "$ghosts/table/$plain" 0 "" "" "$plain_log" "$script"
  check "no argument in ghost/master" "$ghosts/table/$plain/ghost/master" 0 "" "" "$plain_log" "$script"

  # Names as folders and inside: none is taken for an option, by the script,
  # find, cd or dicheck.
  local name
  case_load "$(case_index "names that look like options")"
  for name in "with space" "日本語" "-dash" "--" "-"; do
    case_make_ghost "$ghosts/$name"
    check "the ghost \"$name\"" "$ghosts" 0 "" "" "$(log_of beside "$ghosts/$name/ghost/master" "${case_args[@]}")"$'\n' \
      "$script" "$name"
  done

  # The report passes unchanged, whatever its line ends.
  local report=$'syntax error:\tdic_a.txt\tbefore\tline\t1\tcol\t1\n\nunused variable:\tx'
  make_ghost "$ghosts/findings" dic_a.txt
  printf '%s' "$report" >"$ghosts/findings/ghost/master/findings.out"
  make_ghost "$ghosts/clean" dic_a.txt
  make_ghost "$ghosts/failing" dic_a.txt
  printf 'dicheck: out of luck\n' >"$ghosts/failing/ghost/master/failure.err"
  local findings_log clean_log failing_log
  findings_log=$(log_of beside "$ghosts/findings/ghost/master" -- dic_a.txt)$'\n'
  clean_log=$(log_of beside "$ghosts/clean/ghost/master" -- dic_a.txt)$'\n'
  failing_log=$(log_of beside "$ghosts/failing/ghost/master" -- dic_a.txt)$'\n'
  check "a finding" "$ghosts" 1 "$report" "" "$findings_log" "$script" findings
  check "dicheck failing" "$ghosts" 2 "" \
    $'dicheck: out of luck\ndicheck-ghost: dicheck ended with status 3 on failing\n' "$failing_log" "$script" failing
  check "several ghosts, the worst last" "$ghosts" 2 "$report" \
    $'==> clean <==\n==> findings <==\n==> failing <==\ndicheck: out of luck\ndicheck-ghost: dicheck ended with status 3 on failing\n' \
    "$clean_log$findings_log$failing_log" "$script" clean findings failing
  check "several ghosts, the worst first" "$ghosts" 1 "$report" $'==> findings <==\n==> clean <==\n' \
    "$findings_log$clean_log" "$script" findings clean
  check "several clean ghosts" "$ghosts" 0 "" "==> clean <=="$'\n'"==> table/$plain <=="$'\n' \
    "$clean_log$plain_log" "$script" clean "table/$plain"

  # Not a ghost: dicheck does not run, the other ghosts are still checked.
  mkdir -p "$ghosts/empty" "$ghosts/stray/master"
  : >"$ghosts/stray/master/dic_a.txt"
  for name in empty missing clean/ghost stray/master clean/ghost/master/dic_a.txt; do
    check "not a ghost: $name" "$ghosts" 2 "" "dicheck-ghost: not a ghost's folder nor its ghost/master: $name"$'\n' \
      "" "$script" "$name"
  done
  check "not a ghost among others" "$ghosts" 2 "" \
    $'==> missing <==\ndicheck-ghost: not a ghost\'s folder nor its ghost/master: missing\n==> clean <==\n' \
    "$clean_log" "$script" missing clean

  # A line break in a dictionary's path (folder or file) would split it in
  # two names: refused. Elsewhere it does no harm.
  for name in $'sub\nline/dic_b.txt' $'dic\nb.txt'; do
    rm -rf "$ghosts/broken"
    make_ghost "$ghosts/broken" dic_a.txt "$name"
    check "a line break in ${name//$'\n'/\\n}" "$ghosts" 2 "" \
      $'dicheck-ghost: a dictionary\'s path holds a line break, which cannot be passed on: broken\n' "" "$script" broken
  done
  rm -rf "$ghosts/broken"
  make_ghost "$ghosts/broken" dic_a.txt $'other\nname.txt' $'folder\nname/other.txt'
  check "a line break in other names" "$ghosts" 0 "" "" "$(log_of beside "$ghosts/broken/ghost/master" -- dic_a.txt)"$'\n' \
    "$script" broken
  mkdir -p "$ghosts/line"$'\n'"break"
  cp -r "$ghosts/clean/ghost" "$ghosts/line"$'\n'"break/"
  check "a line break in the ghost's name" "$ghosts" 0 "" "" \
    "$(log_of beside "$ghosts/line"$'\n'"break/ghost/master" -- dic_a.txt)"$'\n' "$script" "line"$'\n'"break"

  # Which dicheck runs.
  check "dicheck from PATH when none is beside" "$ghosts" 0 "" "" \
    "$(log_of path "$ghosts/clean/ghost/master" -- dic_a.txt)"$'\n' "$alone/dicheck-ghost" clean
  check "run through PATH, the dicheck beside" "$ghosts" 0 "" "" "$clean_log" \
    env PATH="$beside:$run_path" dicheck-ghost clean
  check "run as sh dicheck-ghost from its folder" "$beside" 0 "" "" "$clean_log" \
    /bin/sh dicheck-ghost "$ghosts/clean"
  check "no dicheck anywhere" "$ghosts" 2 "" \
    "dicheck-ghost: dicheck was found neither beside $alone/dicheck-ghost nor on PATH"$'\n' "" \
    env PATH="$work/tools" "$alone/dicheck-ghost" clean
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
  run "$work" "$build/dicheck-ghost" "-ゴースト x"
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
  local hook ci_command repo=$work/repo
  hook=$(fenced_block "### Git pre-commit hook")
  ci_command=$(fenced_block "### GitHub Actions" | awk '/- name: Check the ghost$/ { getline; sub(/^ *run: /, ""); print; exit }')
  if [ -z "$hook" ] || [ -z "$ci_command" ]; then
    echo "FAIL the hook or the CI command is missing from README.md"
    exit 1
  fi
  export PATH=$build:$PATH GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
  export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org

  git init -q "$repo"
  printf '%s\n' "$hook" >"$repo/.git/hooks/pre-commit"
  chmod +x "$repo/.git/hooks/pre-commit"
  mkdir -p "$repo/ghost/master"
  printf '＊OnBoot\nこんにちは（天気）。\n' >"$repo/ghost/master/dic_talk.txt"
  local finding=$'undefined variable:\t天気\tat\tdic_talk.txt\tOnBoot\t1行目\n'

  run "$repo" sh -e -c "$ci_command"
  expect "CI command with a finding" "$finding" "$work/out"
  expect_status "CI command with a finding: exit status" 1

  # Committed from a folder that is no ghost: the hook checks from the top.
  git -C "$repo" add -A
  run "$repo/ghost" git commit -q -m "a finding"
  if [ "$status" -eq 0 ] || git -C "$repo" rev-parse -q --verify HEAD >/dev/null; then
    echo "FAIL the hook let a commit with a finding through"; failures=$((failures + 1))
  elif ! grep -qF "${finding%$'\n'}" "$work/out" "$work/err"; then
    echo "FAIL the refused commit does not show the report"; cat "$work/out" "$work/err"; failures=$((failures + 1))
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

  run "$repo" sh -e -c "$ci_command"
  expect "CI command on a clean ghost" "" "$work/out"
  expect_status "CI command on a clean ghost: exit status" 0
}

"${mode}_cases"
[ "$failures" -eq 0 ]
