// nfkc: normalize(text) gives the NFKC form of UTF-8 text, or nil when the
// text is no valid UTF-8. No C++ object lives across a Lua call that may
// raise: utf8proc's result is copied onto the stack, then freed.
#include <lua.hpp>
#include <utf8proc.h>

#include <cstdlib>

namespace {

int normalize(lua_State *L) {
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
  // lua_pushlstring may raise on memory; the buffer must be freed either way.
  lua_pushcfunction(L, [](lua_State *S) -> int {
    lua_pushlstring(S, static_cast<const char *>(lua_touserdata(S, 1)),
                    static_cast<size_t>(lua_tointeger(S, 2)));
    return 1;
  });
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
    {"normalize", normalize},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_nfkc(lua_State *L) {
  luaL_newlib(L, functions);
  return 1;
}
