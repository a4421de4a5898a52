// The Lua functions that build patterns: module functions and operators.
#pragma once

#include "tree.h"

namespace lpl {

// Converts the value at idx into a pattern in place (patterns, strings,
// numbers, booleans and grammar tables), raising the usual argument error
// for anything else.
Pattern* to_pattern(lua_State* L, int idx);

// Registers the constructors into the table on top of the stack.
void register_constructors(lua_State* L);
// Registers the operators into the metatable on top of the stack.
void register_operators(lua_State* L);

}  // namespace lpl
