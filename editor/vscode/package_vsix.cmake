# Makes the extension's .vsix from a staging folder, with nothing fetched:
# the manifest with the project's version, extension.js bundled with the
# language client, the language server file, the grammar and the README.
# The same inputs give the same bytes wherever the staging folder lies.
#
#   cmake -DSOURCE_DIR=editor/vscode -DEDITOR_DIR=editor -DSERVER=dicheck-lsp.js
#         -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTPUT=<file.vsix>
#         -DESBUILD=esbuild -DNODE=node -DSTRIP_NONDETERMINISM=strip-nondeterminism
#         -DPROJECT_DIR=<the project> -P package_vsix.cmake
foreach(var SOURCE_DIR EDITOR_DIR SERVER VERSION STAGE OUTPUT ESBUILD NODE STRIP_NONDETERMINISM PROJECT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "package_vsix: ${var} is not set")
  endif()
endforeach()
set(vsce ${EDITOR_DIR}/node_modules/@vscode/vsce/vsce)
foreach(needed ${SERVER} ${vsce} ${EDITOR_DIR}/node_modules/vscode-languageclient/package.json)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "package_vsix: ${needed} is missing (scripts/setup.sh installs editor/node_modules)")
  endif()
endforeach()

set(files ${STAGE}/files)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${files}/syntaxes)

file(READ ${SOURCE_DIR}/package.json manifest)
# The version field is the manifest's only one; replaced in place, the
# manifest keeps its layout.
string(REGEX MATCHALL "\"version\": \"[^\"]*\"" fields "${manifest}")
list(LENGTH fields count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "package_vsix: the manifest has ${count} version fields, not one")
endif()
string(REGEX REPLACE "\"version\": \"[^\"]*\"" "\"version\": \"${VERSION}\"" manifest "${manifest}")
file(WRITE ${files}/package.json "${manifest}")
foreach(file language-configuration.json syntaxes/satori.tmLanguage.json README.md screenshot.png screenshot-quick-fix.png)
  file(COPY_FILE ${SOURCE_DIR}/${file} ${files}/${file})
endforeach()
file(COPY_FILE ${SERVER} ${files}/dicheck-lsp.js)
file(COPY_FILE ${PROJECT_DIR}/LICENSE ${files}/LICENSE)

# Paths in the bundle's comments are relative to the working folder, the
# editor's sources, and so the same in every build folder, also where
# node_modules is a link.
execute_process(
  COMMAND ${ESBUILD} vscode/extension.js --bundle --preserve-symlinks --platform=node --format=cjs --target=node18
    --external:vscode --log-level=warning --outfile=${files}/extension.js --metafile=${STAGE}/meta.json
  WORKING_DIRECTORY ${EDITOR_DIR}
  COMMAND_ERROR_IS_FATAL ANY)

# The licences of what the bundles hold: the packages esbuild took in, and
# Lua and argparse inside the server's WebAssembly.
file(READ ${STAGE}/meta.json meta)
string(JSON inputs LENGTH "${meta}" inputs)
set(packages)
math(EXPR last "${inputs} - 1")
foreach(i RANGE ${last})
  string(JSON input MEMBER "${meta}" inputs ${i})
  if(input MATCHES "^(.*node_modules/(@[^/]+/)?[^/@]+)/")
    list(APPEND packages ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)
set(notices "The extension's extension.js holds these packages from npm.\n")
foreach(package ${packages})
  file(READ ${EDITOR_DIR}/${package}/package.json package_json)
  string(JSON name GET "${package_json}" name)
  string(JSON package_version GET "${package_json}" version)
  file(GLOB licence LIST_DIRECTORIES false ${EDITOR_DIR}/${package}/[Ll][Ii][Cc][Ee][Nn][CcSs][Ee]*)
  if(NOT licence)
    message(FATAL_ERROR "package_vsix: ${package} has no licence file")
  endif()
  list(GET licence 0 licence)
  file(READ ${licence} text)
  string(APPEND notices "\n---- ${name} ${package_version}\n\n${text}")
endforeach()
string(APPEND notices "\nThe language server dicheck-lsp.js holds the checker in WebAssembly, with Lua, argparse and utf8proc.\n")
foreach(notice lua argparse utf8proc)
  file(READ ${PROJECT_DIR}/packaging/notices/${notice}.txt text)
  string(APPEND notices "\n---- ${notice}\n\n${text}")
endforeach()
file(WRITE ${files}/ThirdPartyNotices.txt "${notices}")

# vsce asks before it packs an extension without a repository; the README's
# screenshot is a file of the extension, shown from there.
execute_process(
  COMMAND ${NODE} ${vsce} package --no-dependencies --allow-missing-repository
    --no-rewrite-relative-links --out ${STAGE}/dicheck.vsix
  WORKING_DIRECTORY ${files}
  OUTPUT_VARIABLE vsce_output
  ERROR_VARIABLE vsce_output
  RESULT_VARIABLE vsce_status)
if(NOT vsce_status EQUAL 0)
  message(FATAL_ERROR "package_vsix: vsce failed:\n${vsce_output}")
endif()

# Entries in name order, dated SOURCE_DATE_EPOCH (by default the last
# commit's time), with the permissions the umask left normalised. A zip
# entry's date is local time: here the time in UTC, whatever the zone.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if("${epoch}" STREQUAL "")
  execute_process(COMMAND ${PROJECT_DIR}/scripts/source-date-epoch.sh
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(epoch "")
  endif()
endif()
set(timestamp)
if(NOT "${epoch}" STREQUAL "")
  set(timestamp --timestamp ${epoch})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${STRIP_NONDETERMINISM} --type zip ${timestamp} ${STAGE}/dicheck.vsix
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${STAGE}/dicheck.vsix ${OUTPUT})
