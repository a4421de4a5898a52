#!/usr/bin/env bash
# The Debian changelog's newest entry is <version>-1 and CHANGELOG.md's newest
# released entry is <version>: the version of the project() line is the only
# one, the others follow it.
#   versions_agree.sh <version> <debian/changelog> <CHANGELOG.md>
set -euo pipefail
version=$1
status=0
debian=$(dpkg-parsechangelog -l "$2" -S Version)
if [ "$debian" != "$version-1" ]; then
  echo "$2: newest entry $debian, expected $version-1"
  status=1
fi
released=$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' "$3" | grep -vx Unreleased | head -n 1)
if [ "$released" != "$version" ]; then
  echo "$3: newest released entry [$released], expected [$version]"
  status=1
fi
exit $status
