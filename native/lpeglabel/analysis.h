// Properties of pattern trees that the compiler and the constructors need.
// All of them look through rule calls to the rule bodies. The recursive ones
// call check_stack (stack_guard.h): run them as bounded walks.
#pragma once

#include "tree.h"

namespace lpl {

bool nullable(const Node* t);   // may succeed without consuming
bool nofail(const Node* t);     // can never fail
bool headfail(const Node* t);   // can fail only because of the current byte

// Like nullable, but also true when a throw whose recovery rule may match
// the empty string can make t succeed without consuming. Repetitions of such
// bodies are refused: they could repeat forever.
bool may_match_empty(const Node* t);

// The bytes that can start t when `follow` can follow it. Returns true when
// the set is usable: outside it (or at the end of the subject) t must fail.
bool first_set(const Node* t, const CharSet& follow, CharSet* out);

// The number of bytes t always consumes, or -1 when that is not fixed.
int fixed_length(const Node* t);

// Whether the tree block of size n at t holds a capture node.
bool has_captures(const Node* t, int32_t n);
// Same, counting rule calls and recoveries as possible captures.
bool may_capture(const Node* t, int32_t n);

bool needs_follow(const Node* t);  // its code depends on what follows
bool empty_code(const Node* t);    // compiles to no instruction at all

// The body of the rule a Call node refers to.
inline const Node* call_body(const Node* call) { return sib1(sib2(call)); }
// The body of a grammar's start rule.
inline const Node* start_body(const Node* grammar) { return sib1(sib1(grammar)); }

}  // namespace lpl
