// The web build's allocator of small blocks, built here so that the
// sanitizers watch it: Lua's own work over blocks of every size up to far
// beyond the small ones, growing and shrinking across the boundary, gives
// what it gives on luaL_newstate's allocator, and the state closes; an
// error outside a protected call panics as there.
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "small_blocks.h"

namespace {

// Strings of every length, tables whose parts grow and shrink again (Lua
// shrinks them when it rehashes), closures, and collections between: a
// digest of what each step left, so that a block that overlaps another or
// lost its contents shows.
const char *const kWork = R"lua(
  local digest = 0
  local function mix(value)
    digest = (digest * 31 + value) % 1000000007
  end
  for round = 1, 3 do
    local texts = {}
    for length = 0, 700 do
      texts[#texts + 1] = string.rep(string.char(65 + length % 26), length) .. round
    end
    for i, text in ipairs(texts) do
      mix(#text + text:byte(1) + i)
    end
    local grown = {}
    for i = 1, 3000 do
      grown[i] = i * round
      grown["k" .. i] = { i, tostring(i) }
    end
    for i = 3000, 11, -1 do
      grown[i] = nil
      grown["k" .. i] = nil
    end
    collectgarbage()
    grown.after = true
    -- In the order of the keys, not of the hash.
    local sum = 0
    for key, value in pairs(grown) do
      sum = sum + #tostring(key) + (type(value) == "table" and value[1] or 1)
    end
    mix(sum)
    local closures = {}
    for i = 1, 500 do
      local upvalue = { i }
      closures[i] = function() return upvalue[1] + round end
    end
    for _, closure in ipairs(closures) do
      mix(closure())
    end
    texts, grown, closures = nil, nil, nil
    collectgarbage()
  end
  return digest
)lua";

long long work_on(lua_State *L) {
  luaL_openlibs(L);
  if (luaL_dostring(L, kWork) != LUA_OK) {
    ADD_FAILURE() << lua_tostring(L, -1);
    return -1;
  }
  return static_cast<long long>(lua_tointeger(L, -1));
}

TEST(SmallBlocks, LuaWorksAsOnItsOwnAllocator) {
  lua_State *plain = luaL_newstate();
  ASSERT_NE(plain, nullptr);
  const long long expected = work_on(plain);
  lua_close(plain);

  lua_State *L = small_blocks_state();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(work_on(L), expected);
  EXPECT_EQ(work_on(L), expected) << "and again on the blocks freed before";
  small_blocks_close(L);
}

TEST(SmallBlocks, AnErrorOutsideAProtectedCallPanicsAsOnLuaLNewstate) {
  EXPECT_DEATH(
      {
        lua_State *L = small_blocks_state();
        lua_pushstring(L, "boom");
        lua_error(L);
      },
      R"(PANIC: unprotected error in call to Lua API \(boom\))");
}

}  // namespace
