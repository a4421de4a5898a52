# utf8proc, for the NFKC of the nfkc module. On Linux, Debian's
# libutf8proc-dev: its static library for the executables, its shared one for
# the module that lua5.4 loads in tests. For Windows and the web, the same
# release compiled here from Debian's source package
# (scripts/fetch-debian-source.sh), as Lua is.
if(WIN32 OR EMSCRIPTEN)
  set(UTF8PROC_SOURCE_DIR ${PROJECT_SOURCE_DIR}/.cache/utf8proc-source/utf8proc CACHE PATH
    "Unpacked utf8proc source package")
  if(NOT EXISTS ${UTF8PROC_SOURCE_DIR}/utf8proc.c)
    message(FATAL_ERROR "No utf8proc sources in ${UTF8PROC_SOURCE_DIR}: run scripts/setup.sh")
  endif()
  # utf8proc.c includes its data table itself.
  add_library(utf8proc_static STATIC ${UTF8PROC_SOURCE_DIR}/utf8proc.c)
  if(EMSCRIPTEN)
    # Mostly tables, called through one function: optimised alone, into an
    # object whose data the page's benchmark counts as NFKC's.
    target_compile_options(utf8proc_static PRIVATE -fno-lto)
  endif()
  target_compile_definitions(utf8proc_static PUBLIC UTF8PROC_STATIC)
  target_include_directories(utf8proc_static PUBLIC ${UTF8PROC_SOURCE_DIR})
else()
  find_path(UTF8PROC_INCLUDE_DIR utf8proc.h REQUIRED)
  find_library(UTF8PROC_STATIC_LIBRARY NAMES libutf8proc.a REQUIRED)
  find_library(UTF8PROC_SHARED_LIBRARY NAMES utf8proc REQUIRED)
  add_library(utf8proc_static INTERFACE)
  target_include_directories(utf8proc_static INTERFACE ${UTF8PROC_INCLUDE_DIR})
  target_compile_definitions(utf8proc_static INTERFACE UTF8PROC_STATIC)
  target_link_libraries(utf8proc_static INTERFACE ${UTF8PROC_STATIC_LIBRARY})
endif()
