# Sourced by the tests of dicheck-ghost and dicheck-drop.bat: reads the cases
# of ghost_files_cases.json (which files of a ghost dicheck gets, in what
# order) with jq, and makes ghosts whose report shows them. The "about" field of the table describes its fields.
# shellcheck shell=bash
# The case_ variables are read by the tests that source this file.
# shellcheck disable=SC2034

cases_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/ghost_files_cases.json

# cases_check: fails, saying why, unless every case has the fields the tests
# read, the names are unique, and no two names in a ghost differ only in the
# case of their letters (Windows could not hold both).
cases_check() {
  local problems
  if ! problems=$(jq -r '
    def args: . == null or (type == "array" and all(.[]; type == "string"));
    if (.cases | type) != "array" or (.cases | length) == 0 then "no cases" else
      ([.cases[].name] | group_by(.)[] | select(length > 1) | "two cases named \(.[0])"),
      (.cases[] | .name as $name |
        (select((.name | type) != "string") | "a case without a name"),
        (select(.given != "." and .given != "ghost/master") | "\($name): given is neither . nor ghost/master"),
        (select((.files | type) != "object" or any(.files[]; type != "string")) | "\($name): files is no object of strings"),
        (select((.folders // [] | type) != "array") | "\($name): folders is no array"),
        (select(.arguments | args | not) | "\($name): arguments is neither null nor strings"),
        (select(has("windows") and ((.windows.why | type) != "string" or (.windows.arguments | args | not)))
          | "\($name): windows needs why and arguments"),
        ([(.files | keys[]), (.folders // [])[] | split("/") as $p | range(1; ($p | length) + 1) | $p[:.] | join("/")]
          | unique | group_by(ascii_downcase)[] | select(length > 1) | "\($name): \(join(" and ")) differ only in case"))
    end' "$cases_file"); then
    echo "FAIL $cases_file cannot be read"
    return 1
  fi
  if [ -n "$problems" ]; then
    printf '%s\n' "$problems" | sed "s|^|FAIL $cases_file: |"
    return 1
  fi
}

case_count() { jq '.cases | length' "$cases_file"; }

# case_index <name>: the index of the case so named; fails when there is none.
case_index() {
  jq -e --arg name "$1" '.cases | map(.name) | index($name)' "$cases_file" ||
    { echo "FAIL no case named \"$1\" in $cases_file" >&2; return 1; }
}

# case_load <index>: reads one case, in one run of jq, into
#   case_name, case_given
#   case_runs, case_args: yes and what dicheck gets, or no when it is not run
#   case_windows_why, case_windows_runs, case_windows_args: the same on
#     Windows, its windows field when present (case_windows_why is then not
#     empty)
# and its files and folders for case_make_ghost.
case_load() {
  local fields k=0 n
  mapfile -d '' fields < <(jq -j --argjson i "$1" '
    def list: if . == null then "no" else "yes", (length | tostring), .[] end;
    .cases[$i]
    | (.name, .given,
       (.files | to_entries | (length | tostring), (.[] | .key, .value)),
       (.folders // [] | (length | tostring), .[]),
       (.arguments | list),
       (if has("windows") then .windows.why, (.windows.arguments | list) else "", (.arguments | list) end))
    | . + "\u0000"' "$cases_file")
  # next: the next field into $field.
  next() { field=${fields[k]}; k=$((k + 1)); }
  local field
  next; case_name=$field
  next; case_given=$field
  next; n=$field
  case_paths=() case_contents=()
  while [ "$n" -gt 0 ]; do
    next; case_paths+=("$field")
    next; case_contents+=("$field")
    n=$((n - 1))
  done
  next; n=$field
  case_folders=("${fields[@]:k:n}")
  k=$((k + n))
  next; case_runs=$field case_args=()
  if [ "$case_runs" = yes ]; then
    next; case_args=("${fields[@]:k:field}")
    k=$((k + field))
  fi
  next; case_windows_why=$field
  next; case_windows_runs=$field case_windows_args=()
  if [ "$case_windows_runs" = yes ]; then
    next; case_windows_args=("${fields[@]:k:field}")
  fi
  unset -f next
}

# case_make_ghost <ghost folder>: the loaded case's files, with their
# content, and its empty folders.
case_make_ghost() {
  local ghost=$1 j
  mkdir -p "$ghost"
  for j in "${!case_paths[@]}"; do
    mkdir -p "$(dirname "$ghost/${case_paths[j]}")"
    printf '%s' "${case_contents[j]}" >"$ghost/${case_paths[j]}"
  done
  for j in "${case_folders[@]}"; do
    mkdir -p "$ghost/$j"
  done
}

# probe_ghost <ghost folder>: the loaded case's files, each but a replace.txt
# (in any case of letters, which Windows opens as replace.txt) holding a
# definition of 前 that is never read, so that the report names every file
# the checker got, in its order, and whether it replaced 前.
probe_ghost() {
  local j
  for j in "${!case_contents[@]}"; do
    case ${case_paths[j],,} in
      */replace.txt | replace.txt) ;;
      *) case_contents[j]=$'＊\n＄前＝1\n' ;;
    esac
  done
  case_make_ghost "$1"
}

# probe_report <argument>...: the report of the probe files for the
# checker's command line. A name with a ? (which no Windows file name holds)
# is not found; the after-list is no dictionary and defines nothing.
probe_report() {
  local name=前 file
  if [ "$1" = -r ]; then name=後; shift 2; fi
  shift
  for file; do
    if [[ $file == replace_after.txt ]]; then
      continue
    elif [[ $file == *"?"* ]]; then
      printf 'not found:\t%s\n' "$file"
    else
      printf 'unused variable:\t%s\tat\t%s\tランダムトーク\t1行目\n' "$name" "$file"
    fi
  done
}
