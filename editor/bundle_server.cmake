# Bundles the language server into one file. esbuild names every input in a
# comment by its path from the working folder, so it works in a folder of
# links laid out as the source tree, whose paths are the same in every build
# tree: the same inputs always give the same bytes.
#
# cmake -DPROJECT_DIR=... -DMODULE=dicheck-web.js -DESBUILD=esbuild
#       -DSTAGE=<folder> -DOUTPUT=dicheck-lsp.js -P bundle_server.cmake

foreach(required PROJECT_DIR MODULE ESBUILD STAGE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "bundle_server.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PROJECT_DIR}/editor/node_modules/vscode-languageserver)
  message(FATAL_ERROR "editor/node_modules lacks vscode-languageserver: run scripts/setup.sh")
endif()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/editor ${STAGE}/web)
foreach(part editor/server editor/node_modules web/ghost_files.js web/messages.js web/report.js web/checker_run.js)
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
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
