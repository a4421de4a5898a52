// Bounds the C stack used by the recursive walks over pattern trees, so that
// a deeply nested pattern ends in an error instead of a stack overflow.
//
// A bounded walk is abandoned with longjmp, so the code it runs must keep
// no object with a non-trivial destructor alive across a check_stack call.
#pragma once

extern "C" {
#include <lua.h>
}

namespace lpl {

// Abandons the bounded walk under way when it has used up its stack budget.
void check_stack();

// Runs fn(ctx) as a bounded walk. Returns false when it was abandoned.
// Nested walks share the budget of the outermost one.
bool run_bounded(void (*fn)(void*), void* ctx);

void raise_too_complex(lua_State* L);  // raises "pattern too complex"

// Runs f (which must not call into Lua) as a bounded walk and returns its
// result; raises "pattern too complex" when it was abandoned.
template <typename F>
auto guarded(lua_State* L, F f) -> decltype(f()) {
  using Result = decltype(f());
  struct Call {
    F* f;
    Result result;
  } call{&f, Result{}};
  bool done = run_bounded([](void* p) {
    auto* c = static_cast<Call*>(p);
    c->result = (*c->f)();
  }, &call);
  if (!done) raise_too_complex(L);
  return call.result;
}

}  // namespace lpl
