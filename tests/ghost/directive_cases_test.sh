#!/usr/bin/env bash
# The cases of directive_cases.json through dicheck-ghost: each case's ghost
# made afresh, its runs one after the other in the ghost's folder.
#   directive_cases_test.sh <dicheck-ghost> <work dir> [<wine-run>]
# With the wrapper that runs Windows programs under Wine, the program is
# dicheck-ghost.exe, as on a Japanese Windows: what it prints is expected in
# CP932 with CR LF, the ghost's folder named as Windows names it.
set -euo pipefail
program=$1 work=$2 wine_run=${3:-}
launcher=()
if [ -n "$wine_run" ]; then launcher=("$wine_run"); fi
cases_file=$(cd "$(dirname "$0")" && pwd)/directive_cases.json
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

# on_system <variable> <text>: the text as the program prints it, into the
# variable.
on_system() {
  local value
  if [ -n "$wine_run" ]; then
    value=$(printf '%s' "${2//$'\n'/$'\r\n'}" | iconv -f UTF-8 -t CP932; printf .)
  else
    value=$2.
  fi
  printf -v "$1" '%s' "${value%.}"
}
# The ghost's folder in messages: under Wine, Z: and backslashes.
system_path() {
  if [ -n "$wine_run" ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi
}

# shellcheck source-path=SCRIPTDIR source=../support/expect.sh
. "$(dirname "$0")/../support/expect.sh"

# field <jq filter>: one value of the table, as raw text with nothing
# appended.
field() { jq -j "$1" "$cases_file"; }
# text <variable> <jq filter>: the same into a variable, its final line end
# kept.
text() {
  local value
  value=$(field "$2"; printf .)
  printf -v "$1" '%s' "${value%.}"
}

count=$(field '.cases | length')
for ((i = 0; i < count; i++)); do
  name=$(field ".cases[$i].name")
  if [ -z "$wine_run" ] && [ "$(field ".cases[$i].only_on // \"\"")" = windows ]; then
    echo "skip $name: on Windows only, since $(field ".cases[$i].why")"
    continue
  fi
  ghost=$work/$i
  mkdir -p "$ghost"
  mapfile -d '' paths < <(jq -j ".cases[$i].files | keys[] | . + \"\u0000\"" "$cases_file")
  for path in "${paths[@]}"; do
    mkdir -p "$(dirname "$ghost/$path")"
    file=".cases[$i].files[\"$path\"]"
    text_filter="$file | if type == \"string\" then . elif .crlf then .text | gsub(\"\n\"; \"\r\n\") else .text end"
    if [ "$(field "$file | type == \"object\" and .cp932 == true")" = true ]; then
      field "$text_filter" | iconv -f UTF-8 -t CP932 >"$ghost/$path"
    else
      field "$text_filter" >"$ghost/$path"
    fi
  done
  mapfile -d '' folders < <(jq -j ".cases[$i].folders // [] | .[] | . + \"\u0000\"" "$cases_file")
  for folder in "${folders[@]}"; do
    mkdir -p "$ghost/$folder"
  done

  mapfile -d '' read_only < <(jq -j ".cases[$i].read_only // [] | .[] | . + \"\u0000\"" "$cases_file")
  for path in "${read_only[@]}"; do
    chmod a-w "$ghost/$path"
  done

  runs=$(field ".cases[$i].runs | length")
  for ((r = 0; r < runs; r++)); do
    run=".cases[$i].runs[$r]"
    mapfile -d '' options < <(jq -j "$run.options[] | . + \"\u0000\"" "$cases_file")
    limit=$(field "$run.file_size_limit // \"unlimited\"")
    what="$name, run $((r + 1)) (${options[*]:-plain})"
    if [ -n "$wine_run" ] && [ "$limit" != unlimited ]; then
      # Wine writes through the Linux process, where the limit would also
      # stop Wine itself; the Windows cases make the file read-only instead.
      echo "skip $what: no file size limit under Wine"
      continue
    fi
    status=0
    # A write beyond the limit fails with EFBIG instead of ending the
    # program; its output goes through pipes, which the limit leaves alone.
    { (cd "$ghost" && trap '' XFSZ && ulimit -f "$limit" && exec "${launcher[@]}" "$program" "${options[@]}") 2>&1 >&3 3>&- |
      cat >"$work/err"; } 3>&1 | cat >"$work/out" || status=$?
    text want "$run.stdout"
    on_system want "$want"
    expect "$what: stdout" "$want" "$work/out"
    if [ -n "$wine_run" ] && [ "$(field "$run | has(\"stderr_windows\")")" = true ]; then
      text want "$run.stderr_windows"
    else
      text want "$run.stderr"
    fi
    on_system want "${want//\{ghost\}\//$(system_path "$ghost/")}"
    expect "$what: stderr" "$want" "$work/err"
    want_status=$(field "$run.status")
    if [ "$status" -eq "$want_status" ]; then echo "ok   $what: exit status"; else
      echo "FAIL $what: exit status $status, not $want_status"; failures=$((failures + 1)); fi
    if [ "$(field "$run | has(\"suppressions\")")" = true ]; then
      text want "$run.suppressions"
      expect "$what: dicheck-suppressions.txt" "$want" "$ghost/dicheck-suppressions.txt"
    fi
    if [ "$(field "$run | has(\"top\")")" = true ]; then
      text want "$run.top | map(. + \"\n\") | add"
      (cd "$ghost" && LC_ALL=C ls -A) >"$work/top"
      expect "$what: the ghost's folder" "$want" "$work/top"
    fi
  done
done
[ "$failures" -eq 0 ]
