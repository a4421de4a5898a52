# Settings of the web tree, built with emscripten. Every program there is one
# JavaScript file with its WebAssembly inside; memory grows as a ghost needs.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_link_options(-sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB)
# Optimised across files at link time: the matcher, Lua and the host inline
# into one another, and a check takes about a tenth less time (-Oz and -Os
# made it half as slow again for a fifth less code).
add_compile_options(-flto)
add_link_options(-flto)

# web_node_program(<target>): run by Node as a command, on the real files.
function(web_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()
