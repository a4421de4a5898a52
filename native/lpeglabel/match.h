// m.match and m.setmaxstack.
#pragma once

extern "C" {
#include <lua.h>
}

namespace lpl {

void register_matching(lua_State* L);
// __gc of patterns: releases the compiled program.
int pattern_gc(lua_State* L);

}  // namespace lpl
