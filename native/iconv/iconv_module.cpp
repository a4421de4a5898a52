// iconv for Lua 5.4 over iconv(3):
//   iconv.new(to, from)      -> converter, or nil and a message
//   converter:iconv(text)    -> converted text and nil, or the text converted
//                               so far and a message naming the failure
// A converter is released by the garbage collector.
//
// UTF-8 from CP932, which the checker asks for on every file, goes through
// the CP932 table instead: the C library's own decoding, tabulated at build
// time, several times faster than its converter. The web build, whose C
// library has no CP932, has the table alone.
//
// The functions hold no C++ objects with destructors, so Lua errors may
// unwind them; the handles live in the userdata.
#include <lua.hpp>

#include "table_iconv.h"
#ifndef DICHECK_TABLE_ICONV
#include <iconv.h>
#endif

#include <cerrno>
#include <cstddef>

namespace {

constexpr const char *converter_metatable = "iconv.converter";

struct Converter {
  table_iconv::iconv_t table;  // the CP932 decoder, or nullptr
#ifndef DICHECK_TABLE_ICONV
  ::iconv_t library;           // the C library's converter, or closed_library
#endif
};

#ifndef DICHECK_TABLE_ICONV
const ::iconv_t closed_library = reinterpret_cast<::iconv_t>(-1);
#endif

bool is_open(const Converter *converter) {
#ifndef DICHECK_TABLE_ICONV
  if (converter->library != closed_library) return true;
#endif
  return converter->table != nullptr;
}

// One call of iconv(3) on whichever converter the userdata holds.
std::size_t step(Converter *converter, char **input, std::size_t *input_left, char **output,
                 std::size_t *output_left) {
#ifndef DICHECK_TABLE_ICONV
  if (converter->table == nullptr) return ::iconv(converter->library, input, input_left, output, output_left);
#endif
  return table_iconv::iconv(converter->table, input, input_left, output, output_left);
}

Converter *check_converter(lua_State *L) {
  return static_cast<Converter *>(luaL_checkudata(L, 1, converter_metatable));
}

int new_converter(lua_State *L) {
  const char *to = luaL_checkstring(L, 1);
  const char *from = luaL_checkstring(L, 2);
  // The userdata comes first, so that no handle is lost if it cannot be made.
  auto *converter = static_cast<Converter *>(lua_newuserdatauv(L, sizeof(Converter), 0));
  converter->table = nullptr;
#ifndef DICHECK_TABLE_ICONV
  converter->library = closed_library;
#endif
  luaL_setmetatable(L, converter_metatable);
  // The table takes exactly its own pair; any other goes to the C library.
  const table_iconv::iconv_t table = table_iconv::iconv_open(to, from);
  if (table != reinterpret_cast<table_iconv::iconv_t>(-1)) {
    converter->table = table;
  }
#ifndef DICHECK_TABLE_ICONV
  else {
    converter->library = ::iconv_open(to, from);
  }
#endif
  if (!is_open(converter)) {
    lua_pushnil(L);
    lua_pushfstring(L, "cannot convert from %s to %s", from, to);
    return 2;
  }
  return 1;
}

const char *failure_message(int error) {
  return error == EILSEQ ? "invalid or unconvertible sequence" : "incomplete sequence";
}

// Runs iconv until the input (or, with input nullptr, the final shift
// sequence) is written, growing the buffer as needed. 0, or the errno that
// stopped it.
int convert_into(luaL_Buffer &buffer, Converter *converter, char **input, std::size_t *input_left) {
  for (;;) {
    const std::size_t room = (input_left == nullptr ? 0 : *input_left) + 16;
    char *output = luaL_prepbuffsize(&buffer, room);
    std::size_t output_left = room;
    const std::size_t status = step(converter, input, input_left, &output, &output_left);
    luaL_addsize(&buffer, room - output_left);
    if (status != static_cast<std::size_t>(-1)) {
      return 0;
    }
    if (errno != E2BIG) {
      return errno;
    }
  }
}

int convert(lua_State *L) {
  Converter *converter = check_converter(L);
  std::size_t size = 0;
  const char *text = luaL_checklstring(L, 2, &size);
  luaL_argcheck(L, is_open(converter), 1, "converter is closed");
  step(converter, nullptr, nullptr, nullptr, nullptr);
  char *input = const_cast<char *>(text);
  std::size_t input_left = size;
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  int error = convert_into(buffer, converter, &input, &input_left);
  if (error == 0) {
    error = convert_into(buffer, converter, nullptr, nullptr);
  }
  luaL_pushresult(&buffer);
  if (error == 0) {
    lua_pushnil(L);
  } else {
    lua_pushfstring(L, "%s at byte %I", failure_message(error),
                    static_cast<lua_Integer>(size - input_left));
  }
  return 2;
}

int collect(lua_State *L) {
  Converter *converter = check_converter(L);
#ifndef DICHECK_TABLE_ICONV
  if (converter->library != closed_library) {
    ::iconv_close(converter->library);
    converter->library = closed_library;
  }
#endif
  converter->table = nullptr;
  return 0;
}

const luaL_Reg converter_methods[] = {
    {"iconv", convert},
    {nullptr, nullptr},
};

const luaL_Reg module_functions[] = {
    {"new", new_converter},
    {nullptr, nullptr},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int luaopen_iconv(lua_State *L) {
  if (luaL_newmetatable(L, converter_metatable)) {
    luaL_newlib(L, converter_methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
  }
  lua_pop(L, 1);
  luaL_newlib(L, module_functions);
  return 1;
}
