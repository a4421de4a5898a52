// The interpreter's memory in the web build. Most of what a check allocates
// are small blocks (strings, tables, their parts), which WebAssembly's
// malloc served slowly: a fifth of a check went to malloc and free. Here a
// block of up to 256 bytes comes from a list of freed blocks of its size, or
// is cut from a large piece of memory; Lua tells the size of every block it
// frees, so the blocks need no header. Larger blocks are malloc's.
#pragma once

#include <lua.hpp>

// A new state whose allocator is this one, with the panic function of
// luaL_newstate and no warnings (the checker's modules give none); nullptr
// when there is no memory.
lua_State *small_blocks_state();

// Closes such a state and gives back the large pieces of its small blocks.
void small_blocks_close(lua_State *L);
