#!/usr/bin/env bash
# Makes the release files in dist/ from the commit checked out: the Windows
# zip, the Debian package, the web page, the language server, the VS Code
# extension, the source archive of the commit and SHA256SUMS over the six. The same commit gives the same bytes: every time stamp is
# SOURCE_DATE_EPOCH, which defaults to the time of the commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The source archive is the commit, but the programs are built from the work
# tree: the two must not differ.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes that are not committed; a release is made from a commit." >&2
  echo "release: commit or stash these first:" >&2
  git status --short --untracked-files=no >&2
  exit 1
fi

version=$(scripts/project-version.sh)
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
# A build folder of the release's own, made afresh, so that nothing of a
# developer's build/ gets in. Without tests, here and in the Debian package's
# build: a release runs none (CI runs them on the same commit).
export BUILD_DIR=$root/build-release
export DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
rm -rf "$BUILD_DIR" dist
scripts/build.sh -DBUILD_TESTING=OFF
scripts/package-windows.sh
scripts/package-debian.sh
# The page, the language server and the extension are built with the programs.
cp "$BUILD_DIR/dicheck.html" "dist/dicheck-$version-web.html"
cp "$BUILD_DIR/dicheck-lsp.js" "dist/dicheck-$version-lsp.js"
cp "$BUILD_DIR/dicheck-$version.vsix" "dist/dicheck-$version.vsix"

# Fixed modes and line ends whatever the user's git configuration; the file
# times are the commit's, and gzip -n leaves out a name and a time of its own.
source=dicheck-$version
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="$source/" HEAD |
  gzip -n >"dist/$source.tar.gz"

artefacts=("$source-win32.zip" "dicheck_$version-1_amd64.deb" "$source-web.html" "$source-lsp.js" "$source.vsix"
  "$source.tar.gz")
(cd dist && sha256sum "${artefacts[@]}" >SHA256SUMS)
echo "release: dist/ holds ${artefacts[*]} SHA256SUMS (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
