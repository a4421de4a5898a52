// Turning the captures recorded by a successful match into Lua values.
#pragma once

#include "vm.h"

extern "C" {
#include <lua.h>
}

namespace lpl {

// Pushes the values of the n recorded captures and returns how many were
// pushed. keytable is the stack index of the pattern's key table; subject
// the first byte of the subject, from which positions count. The records are
// used as scratch space on the way.
int push_capture_values(lua_State* L, Capture* caps, int32_t n, int keytable, const char* subject);

}  // namespace lpl
