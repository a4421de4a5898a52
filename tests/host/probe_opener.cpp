// A native opener for the bundle tests: gives back what it was called with.
#include <lua.hpp>

extern "C" int luaopen_host_probe(lua_State *L) {
  const int nargs = lua_gettop(L);
  lua_createtable(L, 0, 3);
  lua_pushvalue(L, 1);
  lua_setfield(L, -2, "name");
  lua_pushinteger(L, nargs);
  lua_setfield(L, -2, "nargs");
  lua_pushboolean(L, lua_isnil(L, 2));
  lua_setfield(L, -2, "second_is_nil");
  return 1;
}
