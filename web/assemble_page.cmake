# Makes the page one self-contained file: the markup with the style, the
# page's scripts, and the worker's script (its own code, the emscripten glue
# and the WebAssembly as base64, once) put in. The same inputs always give
# the same bytes.
#
# cmake -DPAGE_SOURCE_DIR=... -DMODULE=dicheck-web.js -DVERSION=1.0.0
#       -DOUTPUT=dicheck.html -P assemble_page.cmake

foreach(required PAGE_SOURCE_DIR MODULE VERSION OUTPUT)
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

# The glue carries the WebAssembly as a data URL; the worker compiles it
# itself from the same base64, so it is taken out of the glue and kept once.
set(data_url_start "wasmBinaryFile=\"data:application/octet-stream;base64,")
read_script(${MODULE} glue)
string(FIND "${glue}" "${data_url_start}" start)
string(FIND "${glue}" "${data_url_start}" last REVERSE)
if(start EQUAL -1 OR NOT start EQUAL last)
  message(FATAL_ERROR "${MODULE}: expected the WebAssembly once as a data URL")
endif()
string(LENGTH "${data_url_start}" prefix_length)
math(EXPR base64_start "${start} + ${prefix_length}")
string(SUBSTRING "${glue}" ${base64_start} -1 rest)
string(FIND "${rest}" "\"" base64_length)
string(SUBSTRING "${rest}" 0 ${base64_length} base64)
if(NOT base64 MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${MODULE}: the data URL holds no base64")
endif()
string(SUBSTRING "${glue}" 0 ${base64_start} glue_head)
string(SUBSTRING "${rest}" ${base64_length} -1 glue_tail)

read_scripts(worker_code ${worker_scripts})
set(worker "self.DICHECK_WASM_BASE64 = \"${base64}\";\n${glue_head}${glue_tail}\n${worker_code}")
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
