// The opener of the lpeglabel module.
#include "constructors.h"
#include "match.h"

// Fills the module table first, then the metatable for patterns, whose __index is that same table,
// so module functions can also be called as methods on a pattern.
extern "C" int luaopen_lpeglabel(lua_State* L) {
  lua_newtable(L);
  int module = lua_gettop(L);
  lpl::register_constructors(L);
  lpl::register_matching(L);
  lua_pushliteral(L, "LPegLabel 1.6.0");
  lua_setfield(L, module, "version");

  luaL_newmetatable(L, lpl::kPatternMeta);
  lpl::register_operators(L);
  lua_pushcfunction(L, lpl::pattern_gc);
  lua_setfield(L, -2, "__gc");
  lua_pushvalue(L, module);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  return 1;
}
