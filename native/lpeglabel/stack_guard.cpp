// The stack budget of tree walks. Stacks grow downwards on every platform
// the module is built for.
#include "stack_guard.h"

extern "C" {
#include <lauxlib.h>
}

#include <csetjmp>
#include <cstdint>

namespace lpl {

namespace {

#ifdef _WIN32
constexpr uintptr_t kBudget = 512 * 1024;  // of the usual 1 MB stack
#else
constexpr uintptr_t kBudget = 4 * 1024 * 1024;  // of the usual 8 MB stack
#endif

// Read on every step of a walk: the initial-exec model keeps that read from
// going through the dynamic loader.
#if defined(__GNUC__) && !defined(_WIN32)
#define LPL_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define LPL_FAST_TLS
#endif

thread_local uintptr_t stack_limit LPL_FAST_TLS = 0;
thread_local std::jmp_buf* abandon LPL_FAST_TLS = nullptr;

uintptr_t address_of(const volatile char& c) { return reinterpret_cast<uintptr_t>(&c); }

}  // namespace

void check_stack() {
  volatile char here = 0;
  if (abandon && address_of(here) < stack_limit) std::longjmp(*abandon, 1);
}

bool run_bounded(void (*fn)(void*), void* ctx) {
  std::jmp_buf env;
  std::jmp_buf* const outer = abandon;
  const uintptr_t outer_limit = stack_limit;
  volatile char here = 0;
  if (!outer) stack_limit = address_of(here) > kBudget ? address_of(here) - kBudget : 1;
  abandon = &env;
  if (setjmp(env) == 0) {
    fn(ctx);
    abandon = outer;
    stack_limit = outer_limit;
    return true;
  }
  abandon = outer;
  stack_limit = outer_limit;
  return false;
}

void raise_too_complex(lua_State* L) { luaL_error(L, "pattern too complex"); }

}  // namespace lpl
