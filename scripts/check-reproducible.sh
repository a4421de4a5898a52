#!/usr/bin/env bash
# Checks that a release rebuilds byte for byte: Debian's reprotest runs
# scripts/release.sh twice on a fresh clone of HEAD (changes that are not
# committed take no part), the second time in another folder, at a time
# months ahead (faketime), in another time zone, locale (ja_JP.UTF-8), umask
# (0077), home, PATH, kernel name and host name, on more cores with as many
# build jobs, with shuffled directory listings and address-space
# randomisation, and compares every file of dist/; on a difference it prints
# diffoscope's report and exits 1.
# Not varied: the user and group, which needs sudo and a second account;
# the packages own their files as root whoever builds them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source=$work/dicheck
git clone -q --no-local --no-checkout "$root" "$source"
git -C "$source" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
# The source packages as setup.sh unpacked them, rather than a download per build.
mkdir -p "$source/.cache"
cp -a "$root/.cache/lua-source" "$root/.cache/utf8proc-source" "$source/.cache/"

# The number of jobs follows the cores reprotest leaves to the build: 1 for
# the first, more for the second. reprotest's own umask for the second build
# is 0002; RELEASE_UMASK takes away reading by others as well.
# shellcheck disable=SC2016  # expanded by the shell of each build
build='umask "${RELEASE_UMASK:-0022}"
jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs DEB_BUILD_OPTIONS=parallel=$jobs
echo "release build: umask $(umask), $jobs jobs, TZ=$TZ, LC_ALL=${LC_ALL:-}, in $PWD"
scripts/release.sh'
variations=-user_group,locales.locale=ja_JP.UTF-8,environment.variables+=RELEASE_UMASK=0077
# Shuffled listings need FUSE (disorderfs), a host name of the build's own a
# user namespace; where they are missing, those variations are left out.
if [ ! -c /dev/fuse ]; then
  echo "check-reproducible: no /dev/fuse, directory listings are not shuffled" >&2
  variations+=,-fileordering
fi
if ! unshare -r --uts true 2>/dev/null; then
  echo "check-reproducible: no user namespaces, the host name is not varied" >&2
  variations+=,-domain_host
fi
reprotest --verbosity 1 --vary="$variations" \
  --min-cpus=1 \
  --diffoscope-arg=--max-text-report-size=200000 \
  -s "$source" "$build" 'dist/*'
