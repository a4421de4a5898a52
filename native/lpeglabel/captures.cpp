// Capture evaluation. Recursion follows the nesting of captures and is
// bounded by the nesting limit, checked before each level is entered.
#include "captures.h"

#include "tree.h"

#include <new>
#include <vector>

extern "C" {
#include <lauxlib.h>
}

namespace lpl {

namespace {

constexpr int kMaxDepth = 201;

struct CaptureCursor {
  lua_State* L;
  const Capture* cur;
  const Capture* end;
  int keytable;
  const char* subject;
};

inline bool is_open(const Capture* c) { return !c->full && c->kind != kCapClose; }

// Moves past the capture at the cursor, including everything inside it.
void skip_capture(CaptureCursor& cc) {
  if (!is_open(cc.cur++)) return;
  int depth = 1;
  while (depth > 0) {
    if (is_open(cc.cur)) depth++;
    else if (cc.cur->kind == kCapClose) depth--;
    cc.cur++;
  }
}

int push_one(CaptureCursor& cc, int depth);

// Pushes the values of the captures directly inside the open capture just
// passed, each at the given depth, and moves past its Close. *text_end
// receives the position where the enclosing capture ends.
int push_nested(CaptureCursor& cc, int depth, const char** text_end) {
  int n = 0;
  while (cc.cur->kind != kCapClose) n += push_one(cc, depth);
  *text_end = cc.cur->s;
  cc.cur++;
  return n;
}

// Pushes the values inside a group (or its text when there are none).
int push_group_values(CaptureCursor& cc, const Capture* group, int depth) {
  cc.cur++;
  if (group->full) {
    lua_pushlstring(cc.L, group->s, group->len);
    return 1;
  }
  const char* text_end;
  int n = push_nested(cc, depth, &text_end);
  if (n == 0) {
    lua_pushlstring(cc.L, group->s, size_t(text_end - group->s));
    n = 1;
  }
  return n;
}

void push_table(CaptureCursor& cc, const Capture* table, int depth) {
  lua_State* L = cc.L;
  cc.cur++;
  if (table->full) {
    lua_newtable(L);
    return;
  }
  lua_createtable(L, table->len, table->key);
  lua_Integer items = 0;
  while (cc.cur->kind != kCapClose) {
    const Capture* c = cc.cur;
    if (c->kind == uint8_t(CapKind::Group) && c->key != 0) {
      // The group itself is no level: only the captures inside it count.
      lua_rawgeti(L, cc.keytable, c->key);
      int n = push_group_values(cc, c, depth);
      if (n > 1) lua_pop(L, n - 1);
      lua_rawset(L, -3);
    } else {
      int n = push_one(cc, depth);
      for (int i = n; i > 0; i--) lua_rawseti(L, -1 - i, items + i);
      items += n;
    }
  }
  cc.cur++;
}

// Where the capture that the cursor has just moved past ends.
const char* end_of_previous(const CaptureCursor& cc) {
  const Capture* last = cc.cur - 1;
  return last->kind == kCapClose ? last->s : last->s + last->len;
}

// The matched text with each capture directly inside replaced by its first
// value, which must be a string or a number; a capture without a value
// keeps its text.
void push_substitution(CaptureCursor& cc, const Capture* subst, int depth) {
  lua_State* L = cc.L;
  cc.cur++;
  if (subst->full) {
    lua_pushlstring(L, subst->s, subst->len);
    return;
  }
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  const char* text = subst->s;
  while (cc.cur->kind != kCapClose) {
    const char* next = cc.cur->s;
    luaL_addlstring(&b, text, size_t(next - text));
    int n = push_one(cc, depth);
    if (n == 0) {
      text = next;
      continue;
    }
    if (n > 1) lua_pop(L, n - 1);
    if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(&b);
    text = end_of_previous(cc);
  }
  luaL_addlstring(&b, text, size_t(cc.cur->s - text));
  cc.cur++;
  luaL_pushresult(&b);
}

int push_one(CaptureCursor& cc, int depth) {
  lua_State* L = cc.L;
  if (depth > kMaxDepth) luaL_error(L, "subcapture nesting too deep");
  luaL_checkstack(L, 4, "too many captures");
  const Capture* c = cc.cur;
  switch (CapKind(c->kind)) {
    case CapKind::Simple: {
      if (c->full) {
        lua_pushlstring(L, c->s, c->len);
        cc.cur++;
        return 1;
      }
      lua_pushnil(L);
      int slot = lua_gettop(L);
      cc.cur++;
      const char* text_end;
      int n = push_nested(cc, depth + 1, &text_end);
      lua_pushlstring(L, c->s, size_t(text_end - c->s));
      lua_replace(L, slot);
      return n + 1;
    }
    case CapKind::Const:
      lua_rawgeti(L, cc.keytable, c->key);
      skip_capture(cc);
      return 1;
    case CapKind::Group:
      if (c->key != 0) {  // a named group gives values only to a table
        skip_capture(cc);
        return 0;
      }
      return push_group_values(cc, c, depth + 1);
    case CapKind::Table:
      push_table(cc, c, depth + 1);
      return 1;
    case CapKind::Position:
      lua_pushinteger(L, lua_Integer(c->s - cc.subject) + 1);
      skip_capture(cc);
      return 1;
    case CapKind::Substitution:
      push_substitution(cc, c, depth + 1);
      return 1;
  }
  return 0;
}

// Counts, for every open table capture, the list items (in len) and the
// named fields (in key) directly inside it, so that tables are created at
// their final size. The counts are hints: a capture may give several values.
void count_table_entries(Capture* caps, int32_t n) {
  try {
    std::vector<int32_t> open;
    for (int32_t i = 0; i < n; i++) {
      Capture& c = caps[i];
      if (c.kind == kCapClose) {
        open.pop_back();
        continue;
      }
      if (!open.empty()) {
        Capture& parent = caps[open.back()];
        if (parent.kind == uint8_t(CapKind::Table)) {
          if (c.kind == uint8_t(CapKind::Group) && c.key != 0) parent.key++;
          else if (parent.len < 0xFFFF) parent.len++;
        }
      }
      if (!c.full) open.push_back(i);
    }
  } catch (const std::bad_alloc&) {
    for (int32_t i = 0; i < n; i++)  // no hints then
      if (!caps[i].full && caps[i].kind == uint8_t(CapKind::Table)) caps[i].key = caps[i].len = 0;
  }
}

}  // namespace

int push_capture_values(lua_State* L, Capture* caps, int32_t n, int keytable, const char* subject) {
  count_table_entries(caps, n);
  CaptureCursor cc{L, caps, caps + n, keytable, subject};
  int count = 0;
  while (cc.cur < cc.end) count += push_one(cc, 1);
  return count;
}

}  // namespace lpl
