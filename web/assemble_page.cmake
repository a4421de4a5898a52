# Makes the page one self-contained file: the markup with the style, the
# page's scripts, and the worker's script (its own code, the emscripten glue
# and the WebAssembly gzipped in base64, as split_module.cjs splits the web
# module) put in. The same inputs always give the same bytes.
#
# cmake -DPAGE_SOURCE_DIR=... -DGLUE=glue.js -DWASM=wasm.gz.base64 -DVERSION=1.0.0
#       -DOUTPUT=dicheck.html -P assemble_page.cmake

foreach(required PAGE_SOURCE_DIR GLUE WASM VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "assemble_page.cmake needs -D${required}=...")
  endif()
endforeach()

set(page_scripts messages.js zip_archive.js page.js)
set(worker_scripts checker_run.js place_lines.js worker.js)

# Inside a <script> element the text must not end the element, nor open the
# state in which it would not end: the same text in JavaScript, escaped.
function(read_script path out)
  file(READ ${path} text)
  string(REGEX REPLACE "</([sS][cC][rR][iI][pP][tT])" "<\\\\/\\1" text "${text}")
  string(REPLACE "<!--" "<\\!--" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(read_scripts out)
  set(joined "")
  foreach(name IN LISTS ARGN)
    read_script(${PAGE_SOURCE_DIR}/${name} text)
    string(APPEND joined "${text}\n")
  endforeach()
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

read_script(${GLUE} glue)
file(READ ${WASM} wasm)
read_scripts(worker_code ${worker_scripts})
set(worker "self.DICHECK_WASM_GZIP_BASE64 = \"${wasm}\";\n${glue}\n${worker_code}")
read_scripts(page_code ${page_scripts})
file(READ ${PAGE_SOURCE_DIR}/style.css style)
file(READ ${PAGE_SOURCE_DIR}/page.html page)

# The largest parts go in last, so that no placeholder is looked for in them.
string(REPLACE "@DICHECK_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DICHECK_STYLE@" "${style}" page "${page}")
string(REPLACE "@DICHECK_PAGE_SCRIPT@" "${page_code}" page "${page}")
string(REPLACE "@DICHECK_WORKER_SCRIPT@" "${worker}" page "${page}")
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
