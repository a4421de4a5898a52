# Lua 5.4. On Linux, Debian's liblua5.4-dev: headers for every native piece,
# the static C library for the executables only (native modules resolve the
# API from whichever interpreter loads them). For Windows, the same release
# compiled here from Debian's source package (scripts/fetch-debian-source.sh),
# as for the web build.
find_file(ARGPARSE_LUA argparse.lua PATHS /usr/share/lua/5.4 REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

if(WIN32 OR EMSCRIPTEN)
  set(LUA_SOURCE_DIR ${PROJECT_SOURCE_DIR}/.cache/lua-source/lua5.4 CACHE PATH "Unpacked Lua source package")
  if(NOT EXISTS ${LUA_SOURCE_DIR}/src/lua.h)
    message(FATAL_ERROR "No Lua sources in ${LUA_SOURCE_DIR}: run scripts/setup.sh")
  endif()
  set(LUA_INCLUDE_DIR ${LUA_SOURCE_DIR}/src)
  file(GLOB lua_sources ${LUA_SOURCE_DIR}/src/*.c)
  list(REMOVE_ITEM lua_sources ${LUA_SOURCE_DIR}/src/lua.c ${LUA_SOURCE_DIR}/src/luac.c)
  add_library(lua_static STATIC ${lua_sources})
  # The flags Debian builds its Lua with.
  target_compile_definitions(lua_static PRIVATE LUA_COMPAT_5_3)
  target_include_directories(lua_static PUBLIC ${LUA_INCLUDE_DIR})
  if(EMSCRIPTEN)
    # Debian's luaconf.h names the multiarch folder outside Windows.
    target_include_directories(lua_static PUBLIC ${PROJECT_SOURCE_DIR}/platform/web/include)
    target_compile_definitions(lua_static PRIVATE LUA_USE_POSIX)
  endif()
  set(LUA_STATIC_LIBRARY lua_static)
else()
  find_path(LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.4 REQUIRED)
  find_library(LUA_STATIC_LIBRARY NAMES liblua5.4.a REQUIRED)
  find_program(LUA_INTERPRETER NAMES lua5.4)
endif()

add_library(lua_headers INTERFACE)
target_include_directories(lua_headers INTERFACE ${LUA_INCLUDE_DIR})
if(EMSCRIPTEN)
  target_include_directories(lua_headers INTERFACE ${PROJECT_SOURCE_DIR}/platform/web/include)
endif()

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
