// Building grammars from Lua tables of rules.
#pragma once

#include "tree.h"

namespace lpl {

// Builds the grammar described by the table at idx and pushes it.
Pattern* build_grammar(lua_State* L, int idx);

}  // namespace lpl
