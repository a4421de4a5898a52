// nfkc: codepoints(text [, map]) gives the code points of the NFKC form of
// UTF-8 text as a list, or nil when the text is no valid UTF-8; each code
// point that the table `map` holds is replaced by its value there. The form is
// utf8proc's, as utf8proc_map makes it: the text decomposed, then composed
// again; a short text on the stack, without utf8proc_map's allocation and
// its round trip through UTF-8. No C++ object lives across a Lua call that
// may raise: a long text's code points are copied onto the stack under a
// protected call, then freed.
#include <lua.hpp>
#include <utf8proc.h>

#include <cstdlib>

namespace {

const auto kOptions = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT);

// Names are short: most fit here.
constexpr utf8proc_ssize_t kOnStack = 64;

// Pushes the list of the code points, each that the table at stack index
// `map` holds replaced by its value there (map 0: none is).
void push_list(lua_State *L, const utf8proc_int32_t *points, utf8proc_ssize_t count, int map) {
  lua_createtable(L, static_cast<int>(count), 0);
  for (utf8proc_ssize_t i = 0; i < count; i++) {
    lua_Integer point = points[i];
    if (map != 0) {
      if (lua_rawgeti(L, map, point) == LUA_TNUMBER) point = lua_tointeger(L, -1);
      lua_pop(L, 1);
    }
    lua_pushinteger(L, point);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

// The list of the code points at 1 (light userdata), as many as 2, mapped
// by the table at 3 when there is one.
int push_from_heap(lua_State *L) {
  push_list(L, static_cast<const utf8proc_int32_t *>(lua_touserdata(L, 1)),
            static_cast<utf8proc_ssize_t>(lua_tointeger(L, 2)), lua_istable(L, 3) ? 3 : 0);
  return 1;
}

// Decomposes into `room` code points at `points` and composes them again:
// the number of code points, more than `room` when they do not fit (and
// are not composed), or a negative error.
utf8proc_ssize_t normalize(const utf8proc_uint8_t *text, utf8proc_ssize_t length, utf8proc_int32_t *points,
                           utf8proc_ssize_t room) {
  const utf8proc_ssize_t count = utf8proc_decompose(text, length, points, room, kOptions);
  if (count < 0 || count > room) return count;
  return utf8proc_normalize_utf32(points, count, kOptions);
}

int codepoints(lua_State *L) {
  size_t size = 0;
  const auto *text = reinterpret_cast<const utf8proc_uint8_t *>(luaL_checklstring(L, 1, &size));
  const auto length = static_cast<utf8proc_ssize_t>(size);
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
  const int map = lua_istable(L, 2) ? 2 : 0;
  utf8proc_int32_t on_stack[kOnStack];
  utf8proc_ssize_t count = normalize(text, length, on_stack, kOnStack);
  if (count < 0) {
    lua_pushnil(L);
    return 1;
  }
  if (count <= kOnStack) {
    push_list(L, on_stack, count, map);
    return 1;
  }
  auto *points = static_cast<utf8proc_int32_t *>(std::malloc(static_cast<size_t>(count) * sizeof(utf8proc_int32_t)));
  if (points == nullptr) return luaL_error(L, "not enough memory");
  count = normalize(text, length, points, count);
  if (count < 0) {
    std::free(points);
    lua_pushnil(L);
    return 1;
  }
  // Making the list may raise on memory; the buffer must be freed either way.
  lua_pushcfunction(L, push_from_heap);
  lua_pushlightuserdata(L, points);
  lua_pushinteger(L, count);
  if (map != 0) lua_pushvalue(L, map);
  else lua_pushnil(L);
  const int status = lua_pcall(L, 3, 1, 0);
  std::free(points);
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
