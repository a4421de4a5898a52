#!/usr/bin/env bash
# One generated manual page: groff finds nothing to warn about; man shows it in
# the page's locale without a warning and without characters it could not
# render, and Japanese text without stray spaces; its sections are all there,
# in order; mandb reads its NAME line.
#   page_test.sh <cmake> <build tree> <manual folder> <en|ja> <page name>
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/render.sh"
language=$4 name=$5
install_manual "$1" "$2" "$3"
case $language in
  en)
    page=$manual/man1/$name.1
    groff_options=()
    headings=(NAME SYNOPSIS DESCRIPTION OPTIONS REPORT "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO")
    ;;
  ja)
    page=$manual/ja/man1/$name.1
    groff_options=(-mja)
    headings=(名前 書式 説明 オプション 報告 終了ステータス 環境変数 ファイル 例 関連項目)
    ;;
esac
fail() {
  printf '%s: %s\n' "$page" "$1" >&2
  exit 1
}

# -k: preconv reads the UTF-8 source, as man-db has it do.
warnings=$(groff -k "${groff_options[@]}" -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns:"$'\n'"$warnings"

shown=$(render_page "$language" "$name" --warnings 2>"$prefix/errors")
[ ! -s "$prefix/errors" ] || fail "man warns:"$'\n'"$(cat "$prefix/errors")"
if grep -qF -e $'\xef\xbf\xbd' -e '\[u' <<<"$shown"; then
  fail "characters that did not render:"$'\n'"$(grep -F -e $'\xef\xbf\xbd' -e '\[u' <<<"$shown")"
fi

# A line break in the source is a space on the page, which Japanese text
# does not have between its characters.
if [ "$language" = ja ]; then
  japanese='\x{3041}-\x{30FF}\x{4E00}-\x{9FFF}'
  gaps=$(LC_ALL=C.UTF-8 grep -P "[$japanese\x{3001}\x{3002}\x{300D}\x{FF09}] +[$japanese\x{300C}\x{FF08}]" <<<"$shown" || true)
  [ -z "$gaps" ] || fail "spaces between Japanese characters:"$'\n'"$gaps"
fi

# Headings stand at the left margin, between the header and the footer line.
found=$(sed -e '1d' -e '/^$/d' -e '/^ /d' <<<"$shown" | sed '$d')
expected=$(printf '%s\n' "${headings[@]}")
[ "$found" = "$expected" ] || fail "headings are"$'\n'"$found"$'\n'"instead of"$'\n'"$expected"

# lexgrog reads the NAME line as mandb does; man must show it unchanged.
whatis=$(lexgrog "$page") || fail "lexgrog cannot read the NAME line"
whatis=${whatis#*: \"}
whatis=${whatis%\"}
grep -qxF "       $whatis" <<<"$shown" || fail "the NAME line \"$whatis\" is not shown as written"
