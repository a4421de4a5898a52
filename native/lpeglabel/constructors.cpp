// Pattern constructors and operators, with the simplifications that decide
// the shape of the resulting trees.
#include "constructors.h"

#include "analysis.h"
#include "grammar.h"
#include "stack_guard.h"

namespace lpl {

namespace {

// Pushes a chain SEQ(leaf, SEQ(leaf, ... leaf)) of n leaves (n >= 1) built
// by fill(node, i), after `lead` leading nodes left for the caller.
template <typename Fill>
Pattern* push_chain(lua_State* L, int64_t lead, int64_t n, Fill fill) {
  // n leaves need n - 1 Seq nodes between them, so three leaves without a lead take 5 nodes: Seq,
  // leaf, Seq, leaf, leaf.
  Pattern* p = new_pattern(L, lead + 2 * n - 1);
  Node* t = p->tree() + lead;
  for (int64_t i = 0; i < n; i++) {
    if (i + 1 < n) {
      t->tag = Tag::Seq;
      // ps is the distance from a node to its second child; the first child is a single leaf
      // directly after the Seq, so the rest of the chain starts two nodes on.
      t->ps = 2;
      t++;
    }
    fill(t, i);
    t++;
  }
  return p;
}

Pattern* push_leaf(lua_State* L, Tag tag) {
  Pattern* p = new_pattern(L, 1);
  p->tree()->tag = tag;
  return p;
}

Pattern* push_set(lua_State* L, const CharSet& set) {
  Pattern* p = push_leaf(L, Tag::Set);
  p->tree()->set = set;
  return p;
}

// The empty string becomes True because a chain needs at least one leaf. The string must stay on
// the Lua stack until the chain is filled, since s points into it.
Pattern* push_literal(lua_State* L, const char* s, size_t len) {
  if (len == 0) return push_leaf(L, Tag::True);
  return push_chain(L, 0, int64_t(len), [s](Node* t, int64_t i) {
    t->tag = Tag::Byte;
    t->n = (unsigned char)s[i];
  });
}

// A positive n matches exactly n bytes. A negative one puts a Not before the chain and so matches
// only where fewer than -n bytes remain: -2 gives the 4 nodes Not, Seq, Any, Any.
Pattern* push_any(lua_State* L, lua_Integer n) {
  if (n == 0) return push_leaf(L, Tag::True);
  int64_t count = n > 0 ? n : -n;
  int64_t lead = n > 0 ? 0 : 1;
  // With at most 2^29 leaves the tree has at most 2^30 nodes, which still fits the 32-bit offsets
  // in ps.
  if (count > (int64_t(1) << 29)) luaL_error(L, "pattern too big");
  Pattern* p = push_chain(L, lead, count, [](Node* t, int64_t) { t->tag = Tag::Any; });
  if (n < 0) p->tree()->tag = Tag::Not;
  return p;
}

// A pattern of one node carrying the value at value_idx as its key.
Pattern* push_keyed_leaf(lua_State* L, Tag tag, int value_idx) {
  // The pushes below would shift a relative index, so it is made absolute first.
  value_idx = lua_absindex(L, value_idx);
  Pattern* p = push_leaf(L, tag);
  lua_createtable(L, 1, 0);
  lua_pushvalue(L, value_idx);
  lua_rawseti(L, -2, 1);
  // The key table is the pattern's first user value, and nodes refer to its entries by number from
  // 1; key 0 means no key.
  lua_setiuservalue(L, -2, 1);
  p->nkeys = 1;
  p->tree()->key = 1;
  return p;
}

Pattern* push_capture(lua_State* L, int idx, CapKind kind) {
  to_pattern(L, idx);
  Pattern* p = wrap(L, idx, 1);
  p->tree()->tag = Tag::Capture;
  p->tree()->cap = uint8_t(kind);
  return p;
}

int lp_P(lua_State* L) {
  luaL_checkany(L, 1);
  to_pattern(L, 1);
  lua_settop(L, 1);
  return 1;
}

// A reversed range such as "za" adds no byte, and a call without arguments gives the empty set.
int lp_R(lua_State* L) {
  int n = lua_gettop(L);
  CharSet set = CharSet::none();
  for (int i = 1; i <= n; i++) {
    size_t len;
    const char* r = luaL_checklstring(L, i, &len);
    luaL_argcheck(L, len == 2, i, "range must have two characters");
    // c is an int so that a range ending at byte 255 terminates; an unsigned char would wrap to 0
    // and loop forever.
    for (int c = (unsigned char)r[0]; c <= (unsigned char)r[1]; c++) set.add((unsigned char)c);
  }
  push_set(L, set);
  return 1;
}

int lp_S(lua_State* L) {
  size_t len;
  const char* s = luaL_checklstring(L, 1, &len);
  CharSet set = CharSet::none();
  for (size_t i = 0; i < len; i++) set.add((unsigned char)s[i]);
  push_set(L, set);
  return 1;
}

// The name may be anything but nil, as it is later looked up among the keys of a grammar table.
// The node stays an open Ref until build_grammar turns it into a Call.
int lp_V(lua_State* L) {
  luaL_argcheck(L, !lua_isnoneornil(L, 1), 1, "non-nil value expected");
  push_keyed_leaf(L, Tag::Ref, 1);
  return 1;
}

int lp_B(lua_State* L) {
  Pattern* p = to_pattern(L, 1);
  // fixed_length is recursive and checks the stack, so it has to run inside guarded. The result, 2
  // for "ab", is kept in the node as the distance to step back.
  int n = guarded(L, [p] { return fixed_length(p->tree()); });
  luaL_argcheck(L, n >= 0, 1, "pattern may not have fixed length");
  luaL_argcheck(L, !has_captures(p->tree(), p->size), 1, "pattern have captures");
  luaL_argcheck(L, n <= 255, 1, "pattern too long to look behind");
  Pattern* b = wrap(L, 1, 1);
  b->tree()->tag = Tag::Behind;
  b->tree()->n = n;
  return 1;
}

// The label is stored as a key so that an enclosing grammar can match it against its rule names. A
// label that names no rule remains a plain throw, whereas a Ref without a rule is an error.
int lp_T(lua_State* L) {
  luaL_checkstring(L, -1);
  luaL_checkstring(L, 1);
  push_keyed_leaf(L, Tag::Throw, 1);
  return 1;
}

int lp_C(lua_State* L) {
  push_capture(L, 1, CapKind::Simple);
  return 1;
}

int lp_Ct(lua_State* L) {
  push_capture(L, 1, CapKind::Table);
  return 1;
}

int lp_Cs(lua_State* L) {
  push_capture(L, 1, CapKind::Substitution);
  return 1;
}

int lp_Cg(lua_State* L) {
  to_pattern(L, 1);
  if (lua_isnoneornil(L, 2)) {
    push_capture(L, 1, CapKind::Group);
    return 1;
  }
  // The name is stored as a key, and this nonzero key is what later makes the group a table field
  // instead of a plain list of values.
  int32_t key;
  Pattern* p = wrap_with_key(L, 1, 2, &key);
  p->tree()->tag = Tag::Capture;
  p->tree()->cap = uint8_t(CapKind::Group);
  p->tree()->key = key;
  return 1;
}

int lp_Cc(lua_State* L) {
  int n = lua_gettop(L);
  if (n == 0) {
    push_leaf(L, Tag::True);
    return 1;
  }
  // one constant: CAPTURE(TRUE); several: a group around their sequence
  int32_t lead = n == 1 ? 0 : 1;
  // Each constant takes a Capture and its True body, with a Seq before all but the last. Three
  // constants need 1 + 9 - 1 = 9 nodes, the first being the group.
  Pattern* p = new_pattern(L, lead + 3 * int64_t(n) - 1);
  Node* t = p->tree();
  if (n > 1) {
    t->tag = Tag::Capture;
    t->cap = uint8_t(CapKind::Group);
  }
  t += lead;
  for (int i = 1; i <= n; i++) {
    if (i < n) {
      t->tag = Tag::Seq;
      t->ps = 3;
      t++;
    }
    t->tag = Tag::Capture;
    t->cap = uint8_t(CapKind::Const);
    t->key = i;
    t[1].tag = Tag::True;
    t += 2;
  }
  // Constant i is stored under key i, matching the nodes above. A nil argument leaves a gap that
  // reads back as nil.
  lua_createtable(L, n, 0);
  for (int i = 1; i <= n; i++) {
    lua_pushvalue(L, i);
    lua_rawseti(L, -2, i);
  }
  lua_setiuservalue(L, -2, 1);
  p->nkeys = n;
  return 1;
}

// The position where it matches, as a number from 1; matches the empty string.
int lp_Cp(lua_State* L) {
  Pattern* p = new_pattern(L, 2);
  p->tree()->tag = Tag::Capture;
  p->tree()->cap = uint8_t(CapKind::Position);
  p->tree()[1].tag = Tag::True;
  return 1;
}

int lp_type(lua_State* L) {
  if (test_pattern(L, 1)) lua_pushliteral(L, "pattern");
  else lua_pushnil(L);
  return 1;
}

// Operators.

bool is_tag(Pattern* p, Tag tag) { return p->tree()->tag == tag; }

// False before anything stays False, and True on either side adds nothing, so in these cases an
// operand itself is returned and no node is built.
int lp_mul(lua_State* L) {
  Pattern* a = to_pattern(L, 1);
  Pattern* b = to_pattern(L, 2);
  if (is_tag(a, Tag::False) || is_tag(b, Tag::True)) lua_pushvalue(L, 1);
  else if (is_tag(a, Tag::True)) lua_pushvalue(L, 2);
  else combine(L, Tag::Seq, 1, 2);
  return 1;
}

int lp_add(lua_State* L) {
  Pattern* a = to_pattern(L, 1);
  Pattern* b = to_pattern(L, 2);
  // Two byte sets merge into one Set node, which needs no backtracking. Otherwise b is dropped
  // when a cannot fail, because an ordered choice would never reach it.
  if (is_charset(a->tree()) && is_charset(b->tree()))
    push_set(L, charset_of(a->tree()) | charset_of(b->tree()));
  else if (guarded(L, [a] { return nofail(a->tree()); }) || is_tag(b, Tag::False))
    lua_pushvalue(L, 1);
  else if (is_tag(a, Tag::False))
    lua_pushvalue(L, 2);
  else
    combine(L, Tag::Choice, 1, 2);
  return 1;
}

int lp_sub(lua_State* L) {
  Pattern* a = to_pattern(L, 1);
  Pattern* b = to_pattern(L, 2);
  if (is_charset(a->tree()) && is_charset(b->tree())) {
    push_set(L, charset_of(a->tree()).minus(charset_of(b->tree())));
  } else {
    // a - b becomes SEQ(NOT b, a): b is tried first without consuming. The Not is left on top of
    // the stack, where the next call takes it as -1.
    combine(L, Tag::Not, 2, 0);
    combine(L, Tag::Seq, -1, 1);
  }
  return 1;
}

int lp_unm(lua_State* L) {
  to_pattern(L, 1);
  combine(L, Tag::Not, 1, 0);
  return 1;
}

int lp_len(lua_State* L) {
  to_pattern(L, 1);
  combine(L, Tag::And, 1, 0);
  return 1;
}

int lp_pow(lua_State* L) {
  Pattern* p = to_pattern(L, 1);
  lua_Integer n = luaL_checkinteger(L, 2);
  int64_t sp = p->size;
  int64_t count = n >= 0 ? n : -n;
  // sp + 3 is the largest cost of one repetition in either layout below, so this bounds the node
  // count before any size is computed.
  if (count > (int64_t(1) << 29) / (sp + 3)) luaL_error(L, "pattern too big");
  Pattern* r;
  if (n >= 0) {
    // The tail is a Rep of p, which would never end if p could succeed without consuming. Negative
    // exponents repeat a bounded number of times and need no such check.
    if (guarded(L, [p] { return may_match_empty(p->tree()); }))
      luaL_error(L, "loop body may accept empty string");
    // SEQ(p, SEQ(p, ... REP(p)))
    r = wrap(L, 1, n * (1 + sp) + 1);
    Node* t = r->tree();
    for (lua_Integer i = 0; i < n; i++) {
      t->tag = Tag::Seq;
      t->ps = int32_t(1 + sp);
      // The key offset is 0 because all copies share the operand's key table.
      copy_tree(t + 1, p->tree(), p->size, 0);
      t += 1 + sp;
    }
    // wrap has already placed a copy of p at the end of the tree, so only the tag before it is
    // missing. For one-node p and n = 2 the tree is Seq, p, Seq, p, Rep, p.
    t->tag = Tag::Rep;
  } else {
    // CHOICE(SEQ(p, CHOICE(SEQ(p, ... CHOICE(p, TRUE)), TRUE)), TRUE): each
    // outer level is CHOICE, SEQ, p, the inner levels, TRUE
    int64_t level = 3 + sp;
    r = new_pattern_with_keys_of(L, 1, (count - 1) * level + 2 + sp);
    Node* t = r->tree();
    for (int64_t left = count; left > 1; left--) {
      // The size of the levels still to be written inside this one. With sp = 1 and count = 3,
      // level is 4 and the tree has 11 nodes; the outermost inner part has 7, which puts its True
      // at index 10.
      int64_t inner = (left - 2) * level + 2 + sp;
      t[0].tag = Tag::Choice;
      t[0].ps = int32_t(2 + sp + inner);
      t[1].tag = Tag::Seq;
      t[1].ps = int32_t(1 + sp);
      copy_tree(t + 2, p->tree(), p->size, 0);
      t[2 + sp + inner].tag = Tag::True;
      t += 2 + sp;
    }
    t[0].tag = Tag::Choice;
    t[0].ps = int32_t(1 + sp);
    copy_tree(t + 1, p->tree(), p->size, 0);
    t[1 + sp].tag = Tag::True;
  }
  return 1;
}

}  // namespace

Pattern* to_pattern(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  switch (lua_type(L, idx)) {
    case LUA_TSTRING: {
      size_t len;
      const char* s = lua_tolstring(L, idx, &len);
      push_literal(L, s, len);
      break;
    }
    case LUA_TNUMBER:
      push_any(L, lua_tointeger(L, idx));
      break;
    case LUA_TBOOLEAN:
      push_leaf(L, lua_toboolean(L, idx) ? Tag::True : Tag::False);
      break;
    case LUA_TTABLE:
      build_grammar(L, idx);
      break;
    default: {
      Pattern* p = test_pattern(L, idx);
      if (!p) luaL_typeerror(L, idx, kPatternMeta);
      return p;
    }
  }
  // The new pattern takes the place of the original value, which anchors it against garbage
  // collection; the returned pointer is good only while that slot keeps it.
  lua_replace(L, idx);
  return test_pattern(L, idx);
}

void register_constructors(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"P", lp_P},   {"R", lp_R},   {"S", lp_S},   {"V", lp_V},     {"B", lp_B},
      {"T", lp_T},   {"C", lp_C},   {"Ct", lp_Ct}, {"Cg", lp_Cg},   {"Cc", lp_Cc},   {"Cp", lp_Cp},
      {"Cs", lp_Cs},
      {"type", lp_type}, {nullptr, nullptr}};
  luaL_setfuncs(L, functions, 0);
}

// Lua calls these when either operand is a pattern, so the other may be a plain string, number or
// table; this is why the binary operators convert both sides.
void register_operators(lua_State* L) {
  static const luaL_Reg operators[] = {
      {"__mul", lp_mul}, {"__add", lp_add}, {"__sub", lp_sub}, {"__unm", lp_unm},
      {"__len", lp_len}, {"__pow", lp_pow}, {nullptr, nullptr}};
  luaL_setfuncs(L, operators, 0);
}

}  // namespace lpl
