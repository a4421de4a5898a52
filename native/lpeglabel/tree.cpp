// Pattern userdata, tree copying and key tables.
#include "tree.h"

#include "stack_guard.h"

#include <cstring>

namespace lpl {

namespace {
// Builds pattern objects by copying the node arrays of their operands into one new block.
// new_pattern allocates, copy_tree fills in nodes, and merge_keys or append_keys supplies the key
// table, so the offset added to a copied key must agree with where that key lands in the merged
// table. Operands are only read, and the new pattern stays on top of the Lua stack. reassociate
// differs: it rewrites a tree in place before compilation.
constexpr int64_t kMaxNodes = int64_t(1) << 29;
}

// The default case answers for Any; other tags would also get the full set, so callers must test
// with is_charset first.
CharSet charset_of(const Node* t) {
  switch (t->tag) {
    case Tag::Byte: return CharSet::single((unsigned char)t->n);
    case Tag::Set: return t->set;
    default: return CharSet::all();
  }
}

// Follows the last child down to a leaf, which is the final node of the block. For a Seq of two
// leaves, ps is 2, so the leaf sits at offset 2 and the size is 3.
int32_t tree_size(const Node* t) {
  const Node* start = t;
  for (;;) {
    switch (t->tag) {
      case Tag::Seq: case Tag::Choice:
        t = sib2(t);
        break;
      case Tag::Rep: case Tag::Not: case Tag::And: case Tag::Behind: case Tag::Capture:
        t = sib1(t);
        break;
      case Tag::Grammar: {
        // Rules are chained through ps, and the chain ends at the True node that closes the
        // grammar's block.
        const Node* r = sib1(t);
        while (r->tag == Tag::Rule) r = sib2(r);
        return int32_t(r - start) + 1;
      }
      default:
        return int32_t(t - start) + 1;
    }
  }
}

Pattern* new_pattern(lua_State* L, int64_t n) {
  // Sizes arrive as 64-bit sums, so this check runs before they are narrowed to the 32-bit size
  // field.
  if (n > kMaxNodes) luaL_error(L, "pattern too big");
  size_t bytes = sizeof(Pattern) + size_t(n) * sizeof(Node);
  auto* p = static_cast<Pattern*>(lua_newuserdatauv(L, bytes, 1));
  // Zeroing comes before the metatable is set: pattern_gc must find a null program in a pattern
  // that was never compiled.
  std::memset(p, 0, bytes);
  p->size = n;
  luaL_setmetatable(L, kPatternMeta);
  return p;
}

Pattern* test_pattern(lua_State* L, int idx) {
  return static_cast<Pattern*>(luaL_testudata(L, idx, kPatternMeta));
}

void push_keytable(lua_State* L, int pattern_idx) {
  lua_getiuservalue(L, pattern_idx, 1);
}

// Child offsets are relative, so they survive the copy unchanged. Keys are absolute indices and
// need shifting, except 0, which means no key.
void copy_tree(Node* dst, const Node* src, int32_t size, int32_t key_offset) {
  std::memcpy(dst, src, size_t(size) * sizeof(Node));
  if (key_offset == 0) return;
  for (int32_t i = 0; i < size; i++)
    if (dst[i].key != 0) dst[i].key += key_offset;
}

int32_t append_keys(lua_State* L, int table_idx, int32_t count, int src_idx) {
  Pattern* src = test_pattern(L, src_idx);
  if (src->nkeys == 0) return count;
  // The table index may be relative to the top, so it is fixed before the source's key table is
  // pushed.
  table_idx = lua_absindex(L, table_idx);
  push_keytable(L, src_idx);
  for (int32_t i = 1; i <= src->nkeys; i++) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, table_idx, count + i);
  }
  lua_pop(L, 1);
  return count + src->nkeys;
}

// Gives the pattern on top of the stack the keys of a and then b.
static void merge_keys(lua_State* L, Pattern* p, int ia, Pattern* a, int ib, Pattern* b) {
  if (a->nkeys == 0 && (b == nullptr || b->nkeys == 0)) return;
  if (b == nullptr || b->nkeys == 0) {
    push_keytable(L, ia);              // key tables are never changed once
  } else if (a->nkeys == 0) {          // built, so they can be shared
    push_keytable(L, ib);
  } else {
    // The order a, then b matches the offset combine passes to copy_tree: if a has 2 keys, key 1
    // of b becomes 3 in both places.
    lua_createtable(L, a->nkeys + b->nkeys, 0);
    int32_t n = append_keys(L, -1, 0, ia);
    append_keys(L, -1, n, ib);
  }
  lua_setiuservalue(L, -2, 1);
  p->nkeys = a->nkeys + (b ? b->nkeys : 0);
}

Pattern* combine(lua_State* L, Tag tag, int ia, int ib) {
  // new_pattern pushes a value, which would shift relative indices.
  ia = lua_absindex(L, ia);
  ib = ib ? lua_absindex(L, ib) : 0;
  Pattern* a = test_pattern(L, ia);
  Pattern* b = ib ? test_pattern(L, ib) : nullptr;
  int64_t sa = a->size, sb = b ? b->size : 0;
  Pattern* p = new_pattern(L, 1 + sa + sb);
  Node* t = p->tree();
  t->tag = tag;
  copy_tree(t + 1, a->tree(), a->size, 0);
  if (b) {
    // The second child starts after this node and the sa nodes of the first.
    t->ps = int32_t(1 + sa);
    copy_tree(t + 1 + sa, b->tree(), b->size, a->nkeys);
  }
  merge_keys(L, p, ia, a, ib, b);
  return p;
}

Pattern* new_pattern_with_keys_of(lua_State* L, int idx, int64_t n) {
  idx = lua_absindex(L, idx);
  Pattern* a = test_pattern(L, idx);
  Pattern* p = new_pattern(L, n);
  merge_keys(L, p, idx, a, 0, nullptr);
  return p;
}

// The leading nodes are left zeroed for the caller to fill in. Key indices need no offset because
// the key table is shared as it is.
Pattern* wrap(lua_State* L, int idx, int64_t extra) {
  Pattern* a = test_pattern(L, idx);
  Pattern* p = new_pattern_with_keys_of(L, idx, extra + a->size);
  copy_tree(p->tree() + extra, a->tree(), a->size, 0);
  return p;
}

Pattern* wrap_with_key(lua_State* L, int idx, int value_idx, int32_t* key) {
  idx = lua_absindex(L, idx);
  value_idx = lua_absindex(L, value_idx);
  Pattern* a = test_pattern(L, idx);
  Pattern* p = new_pattern(L, 1 + a->size);
  copy_tree(p->tree() + 1, a->tree(), a->size, 0);
  // The operand's table may be shared with other patterns, so the new entry goes into a fresh one.
  // Appending it last keeps the copied keys valid.
  lua_createtable(L, a->nkeys + 1, 0);
  int32_t n = append_keys(L, -1, 0, idx);
  lua_pushvalue(L, value_idx);
  lua_rawseti(L, -2, n + 1);
  lua_setiuservalue(L, -2, 1);
  p->nkeys = n + 1;
  *key = n + 1;
  return p;
}

// CHOICE(CHOICE(a, b), c) becomes CHOICE(a, CHOICE(b, c)) in place, and the
// same for sequences: a moves up one node and the inner node follows it.
static void rotate(Node* t) {
  // With one-node leaves, the outer ps is 4 and the inner ps is 2, so sa is 1: a moves to slot 1,
  // the inner node to slot 2 with ps 2, and the outer ps becomes 2. The nodes of b and c stay
  // where they are.
  Node inner = t[1];
  int32_t sa = inner.ps - 1;
  std::memmove(t + 1, t + 2, size_t(sa) * sizeof(Node));
  inner.ps = t->ps - 1 - sa;
  t[1 + sa] = inner;
  t->ps = 1 + sa;
}

// Recursion goes into first children only; second children are handled by the loop, so a long
// right-leaning chain costs no C stack.
void reassociate(Node* t) {
  check_stack();
  for (;;) {
    switch (t->tag) {
      case Tag::Seq: case Tag::Choice:
        while (sib1(t)->tag == t->tag) rotate(t);
        reassociate(sib1(t));
        t = sib2(t);
        break;
      case Tag::Rep: case Tag::Not: case Tag::And: case Tag::Behind: case Tag::Capture:
        t = sib1(t);
        break;
      default:  // leaves, and grammars, whose rules were done when they were built
        return;
    }
  }
}

// The returned pointer belongs to the string left on the stack, so it must not be used after that
// string is popped.
const char* push_key_text(lua_State* L, int keytable_idx, int32_t key) {
  lua_rawgeti(L, keytable_idx, key);
  int type = lua_type(L, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    const char* s = luaL_tolstring(L, -1, nullptr);
    lua_remove(L, -2);
    return s;
  }
  const char* s = lua_pushfstring(L, "(a %s)", lua_typename(L, type));
  lua_remove(L, -2);
  return s;
}

}  // namespace lpl
