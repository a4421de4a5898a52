// Pattern trees: the node layout, the pattern userdata and the operations
// that create and combine trees.
//
// A tree is a contiguous array of nodes. The first child of a node directly
// follows it; the second child sits `ps` nodes further on. Copying a tree is
// therefore a plain memory copy, and grammars keep their rule references as
// offsets inside their own block.
#pragma once

#include "charset.h"

extern "C" {
#include <lua.h>
#include <lauxlib.h>
}

#include <cstdint>

namespace lpl {

enum class Tag : uint8_t {
  Byte,     // n = the byte
  Set,      // set
  Any,
  True,
  False,
  Seq,      // two children
  Choice,   // two children
  Rep,      // one child
  Not,      // one child
  And,      // one child
  Behind,   // one child, n = length looked back
  Capture,  // one child, cap = kind, key = name or constant (0: none)
  Ref,      // key = rule name, not yet resolved
  Call,     // key = rule name, ps = offset to its Rule node
  Rule,     // child = body, ps = offset to the next rule, key = name, n = rule index
  Grammar,  // child = first Rule, n = rule count; the last rule's ps leads to a True node
  Throw,    // key = label, ps = offset to the recovery Rule (0: none)
};

enum class CapKind : uint8_t { Simple, Const, Group, Table, Position, Substitution };

// Rule node flag: the rule is the start rule or is referenced somewhere.
constexpr uint8_t kRuleUsed = 1;

struct Node {
  Tag tag;
  uint8_t cap;   // CapKind for Capture, flags for Rule
  int32_t key;   // index into the pattern's key table, 0 = none
  int32_t ps;
  int32_t n;
  CharSet set;
};

inline Node* sib1(Node* t) { return t + 1; }
inline Node* sib2(Node* t) { return t + t->ps; }
inline const Node* sib1(const Node* t) { return t + 1; }
inline const Node* sib2(const Node* t) { return t + t->ps; }

inline bool is_charset(const Node* t) { return t->tag == Tag::Byte || t->tag == Tag::Set || t->tag == Tag::Any; }
// The bytes a charset node accepts.
CharSet charset_of(const Node* t);

struct Program;

// The full userdata behind every pattern object. Its user value 1 is the key
// table (a Lua table holding names, labels and constants), or nil when the
// pattern has no keys.
struct Pattern {
  Program* program;  // compiled on first match, owned
  int32_t nkeys;
  int32_t size;
  bool normalized;   // re-associated and checked for stray references
  Node* tree() { return reinterpret_cast<Node*>(this + 1); }
};

constexpr const char* kPatternMeta = "lpeg-pattern";

// Number of nodes of the subtree at t.
int32_t tree_size(const Node* t);

// Pushes a new pattern of n nodes without keys; the nodes are zeroed.
// Raises an error when n is too large.
Pattern* new_pattern(lua_State* L, int64_t n);
// The same, sharing the key table of the pattern at idx.
Pattern* new_pattern_with_keys_of(lua_State* L, int idx, int64_t n);
Pattern* test_pattern(lua_State* L, int idx);

// Key table helpers. Keys are stored 1-based in the pattern's key table.
void push_keytable(lua_State* L, int pattern_idx);
// Builds tag(a [, b]) from the patterns at stack indices ia and ib (ib = 0
// for one child) and pushes it. The keys of both are merged.
Pattern* combine(lua_State* L, Tag tag, int ia, int ib);
// Pushes a pattern of `extra` leading nodes followed by a copy of the
// pattern at idx; its keys are the child's keys. Returns the new pattern.
Pattern* wrap(lua_State* L, int idx, int64_t extra);
// Pushes a copy of the pattern at idx whose key table gets one more entry,
// the value at value_idx; *key receives the new entry's key.
Pattern* wrap_with_key(lua_State* L, int idx, int value_idx, int32_t* key);

// Copies the subtree and the keys of the pattern at src into dst (a node of
// the pattern at dst_idx), adding key_offset to every key it carries.
void copy_tree(Node* dst, const Node* src, int32_t size, int32_t key_offset);

// Appends the keys of the pattern at src_idx to the key table being built at
// table_idx (holding `count` entries so far); returns the new count.
int32_t append_keys(lua_State* L, int table_idx, int32_t count, int src_idx);

// Rewrites nested choices and sequences so that they lean right. Calls
// check_stack: run it as a bounded walk.
void reassociate(Node* t);

// A key as text for error messages: strings and numbers as Lua writes them,
// other values as "(a table)" and the like. Pushes the text.
const char* push_key_text(lua_State* L, int keytable_idx, int32_t key);

}  // namespace lpl
