# Builds the project for 32-bit Windows in ${WINDOWS_BINARY_DIR} with the
# mingw-w64 toolchain, every time this tree is built, so that tests here can
# run dicheck.exe and dicheck-ghost.exe under Wine. That tree's own tests
# (those that run inside Windows programs) run from here as one test.
include(ExternalProject)
set(WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/windows)
set(WINDOWS_DICHECK_EXE ${WINDOWS_BINARY_DIR}/dicheck.exe)
set(WINDOWS_DICHECK_GHOST_EXE ${WINDOWS_BINARY_DIR}/dicheck-ghost.exe)
set(WINDOWS_WINE_RUN ${WINDOWS_BINARY_DIR}/wine-run)
ExternalProject_Add(windows_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${WINDOWS_BINARY_DIR}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw32.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DBUILD_TESTING=${BUILD_TESTING}
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${WINDOWS_DICHECK_EXE} ${WINDOWS_DICHECK_GHOST_EXE})
# What tests here read dicheck.exe's headers and resources with.
if(BUILD_TESTING)
  find_program(PE_OBJDUMP i686-w64-mingw32-objdump REQUIRED)
  find_program(WRESTOOL wrestool REQUIRED)
endif()
