#!/usr/bin/env bash
# Builds dicheck.exe and dicheck-ghost.exe and makes
# dist/dicheck-<version>-win32.zip, what a Windows user downloads: the
# programs, their READMEs, the licences, the drop helper and the VS Code
# task. The version is the one of the project() line. The zip is
# the same byte for byte on every machine, dated SOURCE_DATE_EPOCH or, by
# default, the last commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
version=$("$root/scripts/project-version.sh")
SOURCE_DATE_EPOCH=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH
"$root/scripts/build.sh"

name=dicheck-$version-win32
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/$name
mkdir -p "$folder/notices"
cp "$build/windows/dicheck.exe" "$build/windows/dicheck-ghost.exe" "$folder/"

# Text goes out with CR LF line ends; the READMEs also with a byte-order mark,
# so that every Notepad reads them as UTF-8. sed treats the text as bytes.
windows_text() { LC_ALL=C sed 's/\r*$/\r/' "$1"; }
for readme in README-ja.txt README-en.txt; do
  { printf '\357\273\277'; windows_text "$root/packaging/windows/$readme"; } >"$folder/$readme"
done
windows_text "$root/packaging/windows/dicheck-drop.bat" >"$folder/dicheck-drop.bat"
windows_text "$root/packaging/windows/vscode-tasks.json" >"$folder/vscode-tasks.json"
windows_text "$root/LICENSE" >"$folder/LICENSE.txt"
for notice in "$root"/packaging/notices/*.txt; do
  windows_text "$notice" >"$folder/notices/$(basename "$notice")"
done

mkdir -p "$root/dist"
"$root/scripts/zip-release.sh" "$stage" "$name" "$root/dist/$name.zip"
echo "package-windows: dist/$name.zip"
