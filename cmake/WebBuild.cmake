# Builds the project in WebAssembly in ${WEB_BINARY_DIR} with Debian's
# emscripten, every time this tree is built, so that tests here can run it
# under Node and in browsers. Its CP932 table comes from this tree.
include(ExternalProject)
set(WEB_BINARY_DIR ${CMAKE_BINARY_DIR}/web)
set(WEB_DICHECK_NODE ${WEB_BINARY_DIR}/dicheck-node.js)
set(WEB_DICHECK_MODULE ${WEB_BINARY_DIR}/dicheck-web.js)
find_file(EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform REQUIRED NO_DEFAULT_PATH)
find_program(NODE_EXECUTABLE node REQUIRED)
# Debian's emscripten finds the acorn it needs only there.
set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(web_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${WEB_BINARY_DIR}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_COMMAND ${web_env} ${CMAKE_COMMAND}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${EMSCRIPTEN_TOOLCHAIN}
             -DCMAKE_BUILD_TYPE=Release
             -DBUILD_TESTING=${BUILD_TESTING}
             -DCP932_TABLE=${CMAKE_BINARY_DIR}/cp932_table.cpp
  BUILD_COMMAND ${web_env} ${CMAKE_COMMAND} --build ${WEB_BINARY_DIR}
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ""
  DEPENDS cp932_table
  BUILD_BYPRODUCTS ${WEB_DICHECK_NODE} ${WEB_DICHECK_MODULE})
