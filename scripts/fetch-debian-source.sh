#!/usr/bin/env bash
# Unpacks Debian's source package of the version of a library that its
# installed -dev package holds, patched as Debian builds it, into .cache/
# (outside git), for the Windows and web builds, which compile it themselves.
# Prints nothing when it is there already.
#   fetch-debian-source.sh <installed package> <folder under .cache>
# unpacks into .cache/<folder>/<source package>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package=$1
cache=$root/.cache/$2
source=$(dpkg-query -W -f='${source:Package}' "$package")
version=$(dpkg-query -W -f='${Version}' "$package")
stamp=$cache/version
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && exit 0

rm -rf "$cache" && mkdir -p "$cache"
( cd "$cache" && apt-get source -qq "$source=$version" >/dev/null 2>&1 ) || {
  echo "fetch-debian-source: apt-get source $source=$version failed (is there a deb-src entry?)" >&2
  exit 1
}
mv "$cache/$source"-*/ "$cache/$source"
echo "$version" >"$stamp"
