// Matching from Lua: preparing a pattern on first use, running it, and
// turning the outcome into results or errors.
#include "match.h"

#include "captures.h"
#include "compiler.h"
#include "constructors.h"
#include "stack_guard.h"
#include "vm.h"

#include <climits>
#include <cstdlib>
#include <new>

namespace lpl {

namespace {

constexpr const char* kBuffersMeta = "lpeglabel.buffers";
constexpr const char* kLeaseMeta = "lpeglabel.captures";
const char kBuffersKey = 0;

// The capture records of one match while their values are built. Building
// them allocates, so finalizers may run and match again; that match must not
// reuse these records. A lease takes them out of the shared buffers and
// frees them if an error ends the evaluation.
struct CaptureLease {
  Capture* captures;
  size_t capacity;
};

int lease_gc(lua_State* L) {
  auto* lease = static_cast<CaptureLease*>(luaL_checkudata(L, 1, kLeaseMeta));
  std::free(lease->captures);
  lease->captures = nullptr;
  return 0;
}

CaptureLease* lease_captures(lua_State* L, MatchBuffers* buffers) {
  auto* lease = static_cast<CaptureLease*>(lua_newuserdatauv(L, sizeof(CaptureLease), 0));
  lease->captures = nullptr;
  if (luaL_newmetatable(L, kLeaseMeta)) {
    lua_pushcfunction(L, lease_gc);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lease->captures = buffers->captures;
  lease->capacity = buffers->capture_capacity;
  buffers->captures = nullptr;
  buffers->capture_capacity = 0;
  return lease;
}

// Gives the records back for later matches, unless a nested match has
// already made new ones.
void return_captures(CaptureLease* lease, MatchBuffers* buffers) {
  if (buffers->captures) return;
  buffers->captures = lease->captures;
  buffers->capture_capacity = lease->capacity;
  lease->captures = nullptr;
}

int buffers_gc(lua_State* L) {
  auto* b = static_cast<MatchBuffers*>(luaL_checkudata(L, 1, kBuffersMeta));
  std::free(b->stack);
  std::free(b->captures);
  b->stack = nullptr;
  b->captures = nullptr;
  return 0;
}

// The buffers of this Lua state, created on first use.
MatchBuffers* get_buffers(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kBuffersKey) == LUA_TUSERDATA) {
    auto* b = static_cast<MatchBuffers*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return b;
  }
  lua_pop(L, 1);
  auto* b = static_cast<MatchBuffers*>(lua_newuserdatauv(L, sizeof(MatchBuffers), 0));
  new (b) MatchBuffers();
  if (luaL_newmetatable(L, kBuffersMeta)) {
    lua_pushcfunction(L, buffers_gc);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kBuffersKey);
  return b;
}

// Re-associates the tree, rejects references left outside any grammar and
// compiles, once per pattern.
const Program* prepare(lua_State* L, int idx, Pattern* p) {
  if (p->program) return p->program;
  Node* tree = p->tree();
  if (!p->normalized) {
    p->normalized = guarded(L, [tree] {
      reassociate(tree);
      return true;
    });
  }
  for (int32_t i = 0; i < p->size; i++) {
    if (tree[i].tag == Tag::Ref) {
      push_keytable(L, idx);
      luaL_error(L, "rule '%s' used outside a grammar", push_key_text(L, lua_gettop(L), tree[i].key));
    }
  }
  CompileResult compiled = compile(tree);
  if (compiled.error == CompileError::TooComplex) raise_too_complex(L);
  if (compiled.error == CompileError::NoMemory) luaL_error(L, "not enough memory");
  p->program = compiled.program;
  return p->program;
}

size_t start_offset(lua_Integer init, size_t len) {
  if (init > 0) return size_t(init) - 1 <= len ? size_t(init) - 1 : len;
  lua_Unsigned back = lua_Unsigned(0) - lua_Unsigned(init);
  return back >= len ? 0 : len - size_t(back);
}

// Pushes a failure label: labels that read as a non-zero integer come back
// as that integer.
void push_label(lua_State* L, int keytable, int32_t label) {
  if (label == 0) {
    lua_pushliteral(L, "fail");
    return;
  }
  lua_rawgeti(L, keytable, label);
  const char* text = lua_tostring(L, -1);
  if (text && lua_stringtonumber(L, text) != 0) {
    if (lua_isinteger(L, -1) && lua_tointeger(L, -1) != 0) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  }
}

int lp_match(lua_State* L) {
  Pattern* p = to_pattern(L, 1);
  size_t len;
  const char* s = luaL_checklstring(L, 2, &len);
  lua_Integer init = luaL_optinteger(L, 3, 1);
  const Program* program = prepare(L, 1, p);
  MatchBuffers* buffers = get_buffers(L);
  const char* start = s + start_offset(init, len);
  MatchResult r = run(program, s, s + len, start, *buffers);
  lua_settop(L, 3);
  push_keytable(L, 1);
  int keytable = lua_gettop(L);
  switch (r.outcome) {
    case Outcome::Success: {
      int n = 0;
      if (r.ncaptures > 0) {
        CaptureLease* lease = lease_captures(L, buffers);
        n = push_capture_values(L, lease->captures, r.ncaptures, keytable, s);
        return_captures(lease, buffers);
      }
      if (n == 0) {
        lua_pushinteger(L, lua_Integer(r.end - s) + 1);
        n = 1;
      }
      return n;
    }
    case Outcome::Failure:
      lua_pushnil(L);
      push_label(L, keytable, r.label);
      lua_pushinteger(L, lua_Integer(r.far - start) + 1);
      return 3;
    case Outcome::StackOverflow:
      return luaL_error(L, "backtrack stack overflow (current limit is %d)", int(buffers->max_stack));
    case Outcome::NoMemory:
      break;
  }
  return luaL_error(L, "not enough memory");
}

int lp_setmaxstack(lua_State* L) {
  lua_Integer n = luaL_checkinteger(L, 1);
  luaL_argcheck(L, n > 0 && n <= INT_MAX / 100, 1, "out of range");
  get_buffers(L)->max_stack = n;
  return 0;
}

}  // namespace

int pattern_gc(lua_State* L) {
  auto* p = static_cast<Pattern*>(lua_touserdata(L, 1));
  if (p && p->program) {
    free_program(p->program);
    p->program = nullptr;
  }
  return 0;
}

void register_matching(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"match", lp_match}, {"setmaxstack", lp_setmaxstack}, {nullptr, nullptr}};
  luaL_setfuncs(L, functions, 0);
}

}  // namespace lpl
