#!/usr/bin/env bash
# Builds the Debian package from the committed tree (HEAD) and writes
# dist/dicheck_<version>-1_amd64.deb; lintian must find no error or warning in
# it or in the source package.
# The build runs in a temporary copy with a temporary parent, since
# dpkg-buildpackage writes its results beside the source folder: nothing is
# written outside dist/. SOURCE_DATE_EPOCH, when unset, is the commit's time,
# so that the same commit gives the same package. DEB_BUILD_OPTIONS passes
# through (nocheck leaves the tests out, parallel=N sets the jobs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
version=$("$root/scripts/project-version.sh")
SOURCE_DATE_EPOCH=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "package-debian: packaging HEAD; uncommitted changes are left out" >&2
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
source_dir=$stage/dicheck-$version
git -C "$root" archive --prefix="dicheck-$version/" HEAD | tar -x -C "$stage"
# The upstream tarball of the source package, which lintian checks too.
git -C "$root" archive --format=tar --prefix="dicheck-$version/" HEAD ':(exclude)debian' |
  gzip -n >"$stage/dicheck_$version.orig.tar.gz"

log=$stage/build.log
build() {
  (cd "$stage" && dpkg-source --build "dicheck-$version" &&
    cd "$source_dir" && dpkg-buildpackage -b -us -uc) >"$log" 2>&1
}
if ! build; then
  tail -n 40 "$log" >&2
  mkdir -p "$root/dist"
  cp "$log" "$root/dist/dicheck_${version}-1_amd64.build"
  echo "package-debian: the build failed; its log is dist/dicheck_${version}-1_amd64.build" >&2
  exit 1
fi
grep -qF -- "-ffile-prefix-map=$source_dir=." "$log" || {
  echo "package-debian: the compiler did not get -ffile-prefix-map for $source_dir" >&2
  exit 1
}

deb=dicheck_${version}-1_amd64.deb
lintian -i --display-info --fail-on error,warning \
  "$stage/dicheck_${version}-1.dsc" "$stage/$deb"

mkdir -p "$root/dist"
cp "$stage/$deb" "$root/dist/$deb"
echo "package-debian: dist/$deb"
