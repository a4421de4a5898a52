// The user_language module: the language of the user's interface on
// Windows, for Lua.
//   user_language() -> its ISO 639 name ("ja", "en", ...), or nil when the
//                      system cannot name it
// Statically part of dicheck-ghost.exe, like the other native openers.
#include <lua.hpp>

#include <windows.h>

namespace {

int user_language(lua_State *L) {
  char name[16];
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, name, sizeof name) == 0) {
    lua_pushnil(L);
  } else {
    lua_pushstring(L, name);
  }
  return 1;
}

}  // namespace

extern "C" int luaopen_user_language(lua_State *L) {
  lua_pushcfunction(L, user_language);
  return 1;
}
