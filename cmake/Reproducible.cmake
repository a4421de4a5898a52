# The same sources give the same files byte for byte wherever the tree and the
# build folder lie: compilers write paths (__FILE__, assertion messages, debug
# information) relative to them, and the Windows linker writes no time stamp.
# The later mapping wins, so the build folder may lie inside the tree.
set(reproducible_prefix_maps
  ${PROJECT_SOURCE_DIR}=.
  ${CMAKE_BINARY_DIR}=build)
# Lua's sources for Windows may be unpacked anywhere.
if(LUA_SOURCE_DIR)
  list(APPEND reproducible_prefix_maps ${LUA_SOURCE_DIR}=lua5.4)
endif()
foreach(map IN LISTS reproducible_prefix_maps)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${map}>)
endforeach()
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
