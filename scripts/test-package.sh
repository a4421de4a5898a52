#!/usr/bin/env bash
# Looks inside the Debian package without installing it: the files with their
# modes, the control fields, then the extracted dicheck on the README's
# example (with the extracted iconv module only) and the extracted
# dicheck-ghost on the example ghost.
#   scripts/test-package.sh dist/dicheck_<version>-1_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/package-checks.sh
. "$root/scripts/package-checks.sh"
deb=$(realpath "$1")
version=$("$root/scripts/project-version.sh")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Everything but folders, as mode, owner and path.
expected_files=$(LC_ALL=C sort <<EOF
-rwxr-xr-x root/root ./usr/bin/dicheck
-rwxr-xr-x root/root ./usr/bin/dicheck-ghost
-rw-r--r-- root/root ./usr/lib/$multiarch/lua/5.4/iconv.so
-rw-r--r-- root/root ./usr/share/doc/dicheck/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/dicheck/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/dicheck/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/dicheck
-rw-r--r-- root/root ./usr/share/man/ja/man1/dicheck-ghost.1.gz
-rw-r--r-- root/root ./usr/share/man/ja/man1/dicheck.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/dicheck-ghost.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/dicheck.1.gz
EOF
)
actual_files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort)
if [ "$actual_files" != "$expected_files" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$expected_files") <(echo "$actual_files") >&2 || true
fi

# check_field <field> <glob pattern>
check_field() {
  local value
  value=$(dpkg-deb --field "$deb" "$1")
  # shellcheck disable=SC2053 # a pattern on purpose
  [[ $value == $2 ]] || fail "$1 is '$value', expected $2"
}
check_field Package dicheck
check_field Version "$version-1"
check_field Architecture amd64
check_field Maintainer 'dicheck maintainers <*@*>'
# Computed by dh_shlibdeps, and from the Lua packages the build used.
check_field Depends '*libc6 (>= *'
for package in liblua5.4-dev lua-argparse; do
  check_field Static-Built-Using "*$(dpkg-query -W -f='${source:Package} (= ${source:Version})' $package)*"
done

extracted=$(mktemp -d)
trap 'rm -rf "$extracted"' EXIT
dpkg-deb --extract "$deb" "$extracted"
export LUA_CPATH_5_4="$extracted/usr/lib/$multiarch/lua/5.4/?.so"
check_readme_example "$extracted/usr/bin/dicheck"
check_example_ghost "$extracted/usr/bin/dicheck-ghost"
finish "$(basename "$deb") holds what it should and runs"
