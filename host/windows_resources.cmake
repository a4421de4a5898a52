# The resources of the Windows programs: their version (four numbers from the
# project version, missing ones 0), name, description and copyright, and a
# manifest that runs them without elevation and declares the Windows versions
# they support. The manifest sets no code page: the programs work in the
# system's ANSI code page (932 on a Japanese Windows).
set(DICHECK_VERSION_NUMBERS "")
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND DICHECK_VERSION_NUMBERS 0)
  else()
    list(APPEND DICHECK_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN DICHECK_VERSION_NUMBERS "," DICHECK_VERSION_NUMBERS)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE DICHECK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(DICHECK_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/dicheck.exe.manifest)

# windows_resources(<target> <program name> <description>)
function(windows_resources target DICHECK_PROGRAM DICHECK_DESCRIPTION)
  set(resource_script ${CMAKE_CURRENT_BINARY_DIR}/${DICHECK_PROGRAM}.rc)
  configure_file(dicheck.rc.in ${resource_script} @ONLY)
  # windres reports no dependencies of its own.
  set_source_files_properties(${resource_script} PROPERTIES OBJECT_DEPENDS ${DICHECK_MANIFEST})
  target_sources(${target} PRIVATE ${resource_script})
endfunction()
