# The records files_test.lua reads: per case of ghost_files_cases.json, the
# paths below the given folder, relative to it, and the folder's name (the
# ghost's own, or "master"), as the page sees them.
.cases[]
| (if .given == "." then "" else .given + "/" end) as $prefix
| [.files | keys[] | select(startswith($prefix)) | .[($prefix | length):]] as $paths
| (.name, (if .given == "." then "some-ghost" else (.given | split("/") | last) end),
   ($paths | length | tostring), $paths[],
   (if .arguments == null then "null" else (.arguments | length | tostring), .arguments[] end))
| . + "\u0000"
