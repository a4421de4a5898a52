#!/usr/bin/env bash
# Zips a release folder the same byte for byte on every machine, whatever the
# files' times, the umask, the time zone and the locale: every entry is dated
# SOURCE_DATE_EPOCH, files are 644 and folders 755, entries come in byte
# order, folders included, and no extra fields (owner, Unix times) are stored.
#   SOURCE_DATE_EPOCH=<seconds> zip-release.sh <parent> <folder> <zip>
# stores <parent>/<folder> under the name <folder>.
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?zip-release: SOURCE_DATE_EPOCH gives the entries time}"
parent=$1 folder=$2
zip_file=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

cd "$parent"
find "$folder" -type d -exec chmod 755 {} +
find "$folder" -type f -exec chmod 644 {} +
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zip_file"
# zip stores each time as local time: in UTC that is the same everywhere.
find "$folder" | LC_ALL=C sort | TZ=UTC zip -qX -@ "$zip_file"
