# bundle_executable(<target> [LOADER <file>] ENTRIES <key> <value>...
#                   [LIBRARIES <targets>...] [WINDOWS_CONFIG] [ENTRY_POINT <name>]
#                   [MAIN_MODULE <module>])
# Makes an executable from the host and a bundle generated from the entries,
# in the order given. A value is a Lua source file, or NATIVE:<symbol> for a
# native opener provided by one of LIBRARIES. WINDOWS_CONFIG builds the
# test-only variant that behaves like the Windows build on this machine.
# ENTRY_POINT renames the host's main, for harnesses that call it themselves.
# MAIN_MODULE names the module that the host's main runs (default: dicheck).
set(BUNDLE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/generate_bundle.cmake)
set(HOST_DIR ${PROJECT_SOURCE_DIR}/host)

# For Windows the exported names go to the linker as a module-definition file,
# made from the one list of them. The converter's opener is left out: it marks
# itself for export, and exists only where the converter is linked.
if(WIN32)
  set(EXPORTS_DEF ${CMAKE_BINARY_DIR}/exports.def)
  file(STRINGS ${HOST_DIR}/exports.list export_lines REGEX "^ *[a-zA-Z_0-9]+;")
  list(FILTER export_lines EXCLUDE REGEX "luaopen_conv_windows")
  list(TRANSFORM export_lines REPLACE "^ *([a-zA-Z_0-9]+);.*" "  \\1")
  list(JOIN export_lines "\n" export_names)
  file(CONFIGURE OUTPUT ${EXPORTS_DEF} CONTENT "EXPORTS\n${export_names}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HOST_DIR}/exports.list)
endif()

# The host is compiled once per configuration and shared by every executable.
# host_objects(<out-var> <windows-config: TRUE/FALSE> <entry point> <main module>)
function(host_objects out windows_config entry_point main_module)
  set(name host_objects)
  if(windows_config)
    string(APPEND name _windows_config)
  endif()
  if(entry_point)
    string(APPEND name _${entry_point})
  endif()
  if(main_module)
    string(MAKE_C_IDENTIFIER ${main_module} module_id)
    string(APPEND name _${module_id})
  endif()
  set(${out} ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${HOST_DIR}/main.cpp ${HOST_DIR}/bundle.cpp)
  target_include_directories(${name} PUBLIC ${HOST_DIR})
  if(EMSCRIPTEN)
    # The interpreter's allocator of small blocks there.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/web/small_blocks.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/web)
  endif()
  target_link_libraries(${name} PUBLIC lua_headers)
  if(windows_config)
    target_compile_definitions(${name} PRIVATE DICHECK_WINDOWS_CONFIG)
    target_link_libraries(${name} PUBLIC windows_config)
  endif()
  if(entry_point)
    target_compile_definitions(${name} PRIVATE main=${entry_point})
  endif()
  if(main_module)
    target_compile_definitions(${name} PRIVATE DICHECK_MAIN_MODULE="${main_module}")
  endif()
endfunction()

function(bundle_executable target)
  cmake_parse_arguments(PARSE_ARGV 1 B "WINDOWS_CONFIG" "LOADER;ENTRY_POINT;MAIN_MODULE" "ENTRIES;LIBRARIES")
  if(NOT B_LOADER)
    set(B_LOADER ${HOST_DIR}/loader.lua)
  endif()

  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.bundle)
  set(list_text "${B_LOADER}\n")
  set(sources ${B_LOADER})
  list(LENGTH B_ENTRIES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET B_ENTRIES ${i} key)
    list(GET B_ENTRIES ${j} value)
    if(NOT value MATCHES "^NATIVE:")
      get_filename_component(value ${value} ABSOLUTE)
      list(APPEND sources ${value})
    endif()
    string(APPEND list_text "${key}\t${value}\n")
  endforeach()
  file(WRITE ${list_file}.new "${list_text}")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_bundle.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUTPUT=${generated} -P ${BUNDLE_GENERATOR}
    DEPENDS ${list_file} ${sources} ${BUNDLE_GENERATOR}
    COMMENT "Bundling modules for ${target}"
    VERBATIM)

  host_objects(host "${B_WINDOWS_CONFIG}" "${B_ENTRY_POINT}" "${B_MAIN_MODULE}")
  add_executable(${target} ${generated})
  # The whole Lua library is linked so that every exported API name exists.
  if(WIN32)
    # The export table holds the listed names only; with its import library
    # a native module links against the executable as Windows modules
    # otherwise do against a Lua DLL.
    target_link_libraries(${target} PRIVATE ${host} ${B_LIBRARIES}
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,${LUA_STATIC_LIBRARY}>")
    target_link_options(${target} PRIVATE ${EXPORTS_DEF})
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${EXPORTS_DEF})
  elseif(EMSCRIPTEN)
    # Nothing loads native modules here: the bundle holds every opener.
    target_link_libraries(${target} PRIVATE ${host} ${B_LIBRARIES} ${LUA_STATIC_LIBRARY})
  else()
    target_link_libraries(${target} PRIVATE ${host} ${B_LIBRARIES}
      -Wl,--whole-archive ${LUA_STATIC_LIBRARY} -Wl,--no-whole-archive m dl)
    target_link_options(${target} PRIVATE -Wl,--dynamic-list=${HOST_DIR}/exports.list)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${HOST_DIR}/exports.list)
  endif()
endfunction()
