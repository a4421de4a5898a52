# Writes the bundle source: the loader chunk and every module source back to
# back in one byte array, each entry by offset and exact length, and native
# entries by their opener. Run as: cmake -DLIST=<file> -DOUTPUT=<file> -P ...
# LIST holds the loader path on its first line, then "key<TAB>value" lines;
# a value "NATIVE:<symbol>" names an opener, anything else a source file.
file(STRINGS "${LIST}" lines)
list(POP_FRONT lines loader)

set(bytes "")
set(offset 0)
function(append_file path out_offset out_length)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," hex "${hex}")
  set(bytes "${bytes}${hex}\n" PARENT_SCOPE)
  set(${out_offset} ${offset} PARENT_SCOPE)
  set(${out_length} ${length} PARENT_SCOPE)
  math(EXPR next "${offset} + ${length}")
  set(offset ${next} PARENT_SCOPE)
endfunction()

append_file("${loader}" loader_offset loader_length)
set(declarations "")
set(entries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([^\t]+)\t(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  if(value MATCHES "^NATIVE:(.+)$")
    set(symbol "${CMAKE_MATCH_1}")
    string(APPEND declarations "extern \"C\" int ${symbol}(lua_State *L);\n")
    string(APPEND entries "    {\"${key}\", {0, 0}, ${symbol}},\n")
  else()
    append_file("${value}" entry_offset entry_length)
    string(APPEND entries "    {\"${key}\", {${entry_offset}, ${entry_length}}, nullptr},\n")
  endif()
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from ${LIST}; do not edit.
#include \"bundle.h\"

${declarations}
static const char bytes[] = {
${bytes}};

const char *const bundle_data = bytes;
const BundlePiece bundle_loader = {${loader_offset}, ${loader_length}};
const BundleEntry bundle_entries[] = {
${entries}};
const size_t bundle_entry_count = sizeof bundle_entries / sizeof bundle_entries[0];
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
