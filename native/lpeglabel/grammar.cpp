// Grammars: collecting the rules of a table, resolving references and
// recovery labels, and rejecting left recursion and empty loops.
#include "grammar.h"

#include "analysis.h"
#include "stack_guard.h"

namespace lpl {

namespace {

constexpr int kMaxRules = 1000;

bool is_key_one(lua_State* L, int idx) {
  int isnum = 0;
  lua_Number n = lua_tonumberx(L, idx, &isnum);
  return isnum && n == 1;
}

// Pushes the start rule and then every other rule as key/value pairs above
// the current top. Returns the number of rules.
int collect_rules(lua_State* L, int table) {
  lua_rawgeti(L, table, 1);
  int start_key = lua_gettop(L);
  if (lua_type(L, start_key) == LUA_TSTRING) {
    lua_pushvalue(L, start_key);
    lua_rawget(L, table);
    if (lua_isnil(L, -1)) luaL_error(L, "grammar has no initial rule");
    if (!test_pattern(L, -1)) luaL_error(L, "initial rule '%s' is not a pattern", lua_tostring(L, start_key));
    lua_pushvalue(L, start_key);
    lua_insert(L, -2);
  } else {
    if (lua_isnil(L, start_key)) luaL_error(L, "grammar has no initial rule");
    if (!test_pattern(L, start_key)) luaL_error(L, "initial rule '1' is not a pattern");
    lua_pushinteger(L, 1);
    lua_pushvalue(L, start_key);
  }
  int count = 1;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (is_key_one(L, -2) || lua_rawequal(L, -2, start_key)) {
      lua_pop(L, 1);
      continue;
    }
    if (!test_pattern(L, -1)) {
      lua_pushvalue(L, -2);
      const char* name = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                             ? luaL_tolstring(L, -1, nullptr)
                             : lua_pushfstring(L, "(a %s)", luaL_typename(L, -1));
      luaL_error(L, "rule '%s' is not a pattern", name);
    }
    if (++count > kMaxRules) luaL_argerror(L, table, "grammar has too many rules");
    luaL_checkstack(L, 4, "grammar has too many rules");
    lua_pushvalue(L, -2);  // the pair stays, the copy of the key goes on
  }
  lua_remove(L, start_key);
  return count;
}

struct GrammarState {
  lua_State* L;
  Node* tree;
  int keys;    // stack index of the key table
  int names;   // stack index of the table from rule name to node index
};

// Turns references into calls and attaches recovery rules to throws, in the
// rule body [begin, end) and outside nested grammars.
void resolve(GrammarState& g, int32_t begin, int32_t end) {
  lua_State* L = g.L;
  for (int32_t i = begin; i < end; i++) {
    Node* t = g.tree + i;
    if (t->tag == Tag::Grammar) {
      i += tree_size(t) - 1;
      continue;
    }
    if (t->tag != Tag::Ref && t->tag != Tag::Throw) continue;
    lua_rawgeti(L, g.keys, t->key);
    lua_rawget(L, g.names);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      if (t->tag == Tag::Throw) continue;
      luaL_error(L, "rule '%s' undefined in given grammar", push_key_text(L, g.keys, t->key));
    }
    int32_t rule = int32_t(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (t->tag == Tag::Ref) t->tag = Tag::Call;
    t->ps = rule - i;
    g.tree[rule].cap |= kRuleUsed;
  }
}

// Follows the references (and recovery rules) that can be taken without
// consuming input, looking for a rule that may be entered again that way.
// Returns whether t can match the empty string; on finding such a rule it
// sets *fault to it and returns at once.
struct Passed {
  const Node* rules[kMaxRules];
  int count;
};

bool walk_left_recursion(const Node* t, Passed& passed, const Node** fault) {
  check_stack();
  for (;;) {
    switch (t->tag) {
      case Tag::Byte: case Tag::Set: case Tag::Any: case Tag::False: case Tag::Ref:
        return false;
      case Tag::True:
        return true;
      case Tag::Rep: case Tag::Not: case Tag::And: case Tag::Behind:
        walk_left_recursion(sib1(t), passed, fault);
        return true;
      case Tag::Capture: case Tag::Rule:
        t = sib1(t);
        break;
      case Tag::Seq:
        if (!walk_left_recursion(sib1(t), passed, fault) || *fault) return false;
        t = sib2(t);
        break;
      case Tag::Choice: {
        bool a = walk_left_recursion(sib1(t), passed, fault);
        if (*fault) return false;
        bool b = walk_left_recursion(sib2(t), passed, fault);
        return a || b;
      }
      case Tag::Throw:  // a throw with a recovery rule enters that rule
        if (t->ps == 0) return false;
        [[fallthrough]];
      case Tag::Call: {
        if (passed.count >= kMaxRules) {
          *fault = passed.rules[passed.count - 1];
          return false;
        }
        passed.rules[passed.count++] = sib2(t);
        bool r = walk_left_recursion(sib1(sib2(t)), passed, fault);
        passed.count--;
        return r;
      }
      case Tag::Grammar:  // checked when it was built; it may still recover with nothing
        return may_match_empty(t);
    }
  }
}

// A rule whose body repeats something that may match the empty string.
bool has_empty_loop(const Node* rule) {
  const Node* body = sib1(rule);
  int32_t n = tree_size(body);
  for (int32_t i = 0; i < n; i++) {
    const Node* t = body + i;
    if (t->tag == Tag::Grammar) {
      i += tree_size(t) - 1;
      continue;
    }
    if (t->tag == Tag::Rep && may_match_empty(sib1(t))) return true;
  }
  return false;
}

// The checks, in their order; they run without calling into Lua.
struct GrammarFault {
  const char* format;  // with one %s for the rule name, nullptr: no fault
  const Node* rule;
};

GrammarFault check_rules(const Node* tree) {
  for (const Node* rule = tree + 1; rule->tag == Tag::Rule; rule = sib2(rule)) {
    if (!(rule->cap & kRuleUsed)) continue;
    Passed passed;
    passed.count = 0;
    const Node* fault = nullptr;
    walk_left_recursion(sib1(rule), passed, &fault);
    if (fault) return GrammarFault{"rule '%s' may be left recursive", fault};
  }
  for (const Node* rule = tree + 1; rule->tag == Tag::Rule; rule = sib2(rule))
    if ((rule->cap & kRuleUsed) && has_empty_loop(rule)) return GrammarFault{"empty loop in rule '%s'", rule};
  return GrammarFault{nullptr, nullptr};
}

}  // namespace

Pattern* build_grammar(lua_State* L, int table) {
  table = lua_absindex(L, table);
  int base = lua_gettop(L);
  int nrules = collect_rules(L, table);

  int32_t total = 2;
  for (int i = 0; i < nrules; i++) total += 1 + test_pattern(L, base + 2 * i + 2)->size;
  Pattern* p = new_pattern(L, total);
  int pattern = lua_gettop(L);
  lua_newtable(L);
  int keys = lua_gettop(L);
  lua_createtable(L, 0, nrules);
  int names = lua_gettop(L);

  Node* tree = p->tree();
  tree->tag = Tag::Grammar;
  tree->n = nrules;
  int32_t at = 1;
  int32_t nkeys = 0;
  for (int i = 0; i < nrules; i++) {
    int key_idx = base + 2 * i + 1;
    Pattern* body = test_pattern(L, key_idx + 1);
    Node* rule = tree + at;
    lua_pushvalue(L, key_idx);
    lua_rawseti(L, keys, ++nkeys);
    lua_pushvalue(L, key_idx);
    lua_pushinteger(L, at);
    lua_rawset(L, names);
    rule->tag = Tag::Rule;
    rule->key = nkeys;
    rule->n = i;
    rule->ps = 1 + body->size;
    copy_tree(rule + 1, body->tree(), body->size, nkeys);
    nkeys = append_keys(L, keys, nkeys, key_idx + 1);
    guarded(L, [rule] {
      reassociate(rule + 1);
      return true;
    });
    at += 1 + body->size;
  }
  tree[at].tag = Tag::True;
  tree[1].cap |= kRuleUsed;
  lua_pushvalue(L, keys);
  lua_setiuservalue(L, pattern, 1);
  p->nkeys = nkeys;

  GrammarState g{L, tree, keys, names};
  for (Node* rule = tree + 1; rule->tag == Tag::Rule; rule = sib2(rule))
    resolve(g, int32_t(rule + 1 - tree), int32_t(sib2(rule) - tree));
  GrammarFault fault = guarded(L, [tree] { return check_rules(tree); });
  if (fault.format) luaL_error(L, fault.format, push_key_text(L, keys, fault.rule->key));

  lua_settop(L, pattern);
  lua_replace(L, base + 1);
  lua_settop(L, base + 1);
  return p;
}

}  // namespace lpl
