// A Windows configuration on another system: package.config begins with a
// backslash, and stdout and stderr write CR LF for every LF as Windows
// text-mode streams do.
#pragma once

#include <lua.hpp>

// Call right after luaL_openlibs. It replaces the C library's stdout and
// stderr and points io.stdout, io.stderr and io's default output at the new
// streams.
void windows_config_apply(lua_State *L);
