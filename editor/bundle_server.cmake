# Bundles the language server into one file. esbuild names every input in a
# comment by its path from the working folder, so it works in a folder of
# links laid out as the source tree, whose paths are the same in every build
# tree: the same inputs always give the same bytes.
#
# The file begins with the licences of all it holds.
#
# cmake -DPROJECT_DIR=... -DMODULE=dicheck-web.js -DESBUILD=esbuild
#       -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTPUT=dicheck-lsp.js -P bundle_server.cmake

foreach(required PROJECT_DIR MODULE ESBUILD VERSION STAGE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "bundle_server.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PROJECT_DIR}/editor/node_modules/vscode-languageserver)
  message(FATAL_ERROR "editor/node_modules lacks vscode-languageserver: run scripts/setup.sh")
endif()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/editor ${STAGE}/web)
foreach(part editor/server editor/node_modules web/messages.js web/checker_run.js)
  file(CREATE_LINK ${PROJECT_DIR}/${part} ${STAGE}/${part} SYMBOLIC)
endforeach()
# The server requires the module where the page's scripts are.
file(CREATE_LINK ${MODULE} ${STAGE}/web/dicheck-web.js SYMBOLIC)

execute_process(
  COMMAND ${ESBUILD} editor/server/main.js --bundle --platform=node --target=node20 --format=cjs
    --preserve-symlinks --charset=utf8 --log-level=warning --outfile=${OUTPUT}.tmp
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "esbuild failed")
endif()

file(READ ${PROJECT_DIR}/LICENSE own_licence)
file(READ ${PROJECT_DIR}/packaging/notices/lua.txt lua_notice)
file(READ ${PROJECT_DIR}/packaging/notices/argparse.txt argparse_notice)
file(READ ${PROJECT_DIR}/packaging/notices/utf8proc.txt utf8proc_notice)
# The packages of vscode-languageserver all have this one licence.
file(READ ${PROJECT_DIR}/editor/node_modules/vscode-languageserver/License.txt packages_licence)
set(banner "/* dicheck-lsp.js ${VERSION}: the language server of dicheck, the checker of SATORI dictionaries.
Run it with Node 20 or later: node dicheck-lsp.js --stdio (or --node-ipc, --socket=PORT, --pipe=NAME).

${own_licence}
${lua_notice}
${argparse_notice}
${utf8proc_notice}
dicheck-lsp.js bundles the npm packages vscode-languageserver, vscode-languageserver-protocol,
vscode-languageserver-types, vscode-jsonrpc and vscode-languageserver-textdocument under this licence:

${packages_licence}*/
")
file(READ ${OUTPUT}.tmp bundle)
file(WRITE ${OUTPUT}.tmp "${banner}${bundle}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
