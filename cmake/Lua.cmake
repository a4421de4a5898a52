# Lua 5.4 from Debian's liblua5.4-dev: headers for every native piece, the
# static C library for the executables only (native modules resolve the API
# from whichever interpreter loads them).
find_path(LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.4 REQUIRED)
find_library(LUA_STATIC_LIBRARY NAMES liblua5.4.a REQUIRED)
find_program(LUA_INTERPRETER NAMES lua5.4)
find_file(ARGPARSE_LUA argparse.lua PATHS /usr/share/lua/5.4 REQUIRED NO_DEFAULT_PATH)

add_library(lua_headers INTERFACE)
target_include_directories(lua_headers INTERFACE ${LUA_INCLUDE_DIR})

# Loadable Lua modules land here, so tests can point LUA_CPATH_5_4 at one place.
set(LUA_MODULE_DIR ${CMAKE_BINARY_DIR}/lua)

# lua_add_module(<target> <module-name> sources...): a module that lua5.4 and
# the dicheck executable can both load with require.
function(lua_add_module target name)
  add_library(${target} MODULE ${ARGN})
  target_link_libraries(${target} PRIVATE lua_headers)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${LUA_MODULE_DIR})
endfunction()
