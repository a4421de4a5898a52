# shellcheck shell=bash
# Sourced by the tests of the manual pages.

# install_manual <cmake> <build tree> <manual folder relative to the prefix>
# Installs the pages alone, as a user gets them, into a new folder, and sets
# manual to their manual folder there. man-db takes a page's language from the
# folder after the first "/man/" in its path, so that folder must not lie
# below another one named man.
install_manual() {
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  case $prefix/ in
    */man/*)
      echo "$prefix lies in a folder named man, which man-db would take for the manual" >&2
      exit 1
      ;;
  esac
  "$1" --install "$2" --component manual --prefix "$prefix" >/dev/null
  manual=$prefix/$3
}

# render_page <en|ja> <page name> [man options...]
# Shows a page of the installed manual as man shows it. Only for an installed
# page does man-db have groff break lines between Japanese characters (man -l
# on a file does not); a missing translation falls back to the English page,
# which the headings then tell.
render_page() {
  local language=$1 name=$2 locale=C.UTF-8
  shift 2
  [ "$language" = ja ] && locale=ja_JP.UTF-8
  MANPATH=$manual MANWIDTH=80 MANPAGER=cat LC_ALL=$locale man "$@" 1 "$name"
}
