// nfkc: codepoints(text) gives the code points of the NFKC form of UTF-8
// text as a list, or nil when the text is no valid UTF-8. No C++ object
// lives across a Lua call that may raise: utf8proc's result is copied onto
// the stack under a protected call, then freed.
#include <lua.hpp>
#include <utf8proc.h>

#include <cstdlib>

namespace {

// The list of the code points of the UTF-8 bytes at 1 (light userdata)
// of length 2, which utf8proc made and which are valid therefore.
int push_codepoints(lua_State *L) {
  const auto *bytes = static_cast<const utf8proc_uint8_t *>(lua_touserdata(L, 1));
  const auto length = static_cast<utf8proc_ssize_t>(lua_tointeger(L, 2));
  lua_createtable(L, static_cast<int>(length), 0);
  utf8proc_ssize_t at = 0;
  lua_Integer count = 0;
  while (at < length) {
    utf8proc_int32_t point = 0;
    at += utf8proc_iterate(bytes + at, length - at, &point);
    lua_pushinteger(L, point);
    lua_rawseti(L, -2, ++count);
  }
  return 1;
}

int codepoints(lua_State *L) {
  size_t length = 0;
  const char *text = luaL_checklstring(L, 1, &length);
  utf8proc_uint8_t *result = nullptr;
  utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(text),
                                       static_cast<utf8proc_ssize_t>(length), &result,
                                       static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE |
                                                                      UTF8PROC_COMPAT));
  if (size < 0) {
    lua_pushnil(L);
    return 1;
  }
  // Making the list may raise on memory; the buffer must be freed either way.
  lua_pushcfunction(L, push_codepoints);
  lua_pushlightuserdata(L, result);
  lua_pushinteger(L, size);
  int status = lua_pcall(L, 2, 1, 0);
  std::free(result);
  if (status != LUA_OK) {
    return lua_error(L);
  }
  return 1;
}

const luaL_Reg functions[] = {
    {"codepoints", codepoints},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_nfkc(lua_State *L) {
  luaL_newlib(L, functions);
  return 1;
}
