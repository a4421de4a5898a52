// A native module that a test program made from the host loads from
// package.cpath. It is linked against that program's import library only, so
// every Lua function it calls is the program's own, through its export table.
#include <lua.hpp>

namespace {

// add(a, b): the sum of two integers, checked as the auxiliary library does.
int add(lua_State *L) {
  lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
  return 1;
}

// call(f, ...): calls f with the other arguments and gives all its results;
// an error raised in f passes through this function to the caller.
int call(lua_State *L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// registry(key): the value stored in the registry under key.
int registry(lua_State *L) {
  lua_getfield(L, LUA_REGISTRYINDEX, luaL_checkstring(L, 1));
  return 1;
}

// set_global(name, value)
int set_global(lua_State *L) {
  const char *name = luaL_checkstring(L, 1);
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_setglobal(L, name);
  return 0;
}

const luaL_Reg functions[] = {
    {"add", add}, {"call", call}, {"registry", registry}, {"set_global", set_global}, {nullptr, nullptr}};

}  // namespace

// require calls the opener with the module name and the file it was found in.
extern "C" __declspec(dllexport) int luaopen_callback(lua_State *L) {
  luaL_newlib(L, functions);
  lua_pushvalue(L, 1);
  lua_setfield(L, -2, "name");
  lua_pushvalue(L, 2);
  lua_setfield(L, -2, "file");
  lua_pushstring(L, "made by the module");
  lua_setfield(L, -2, "text");
  return 1;
}
