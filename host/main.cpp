// Entry point of dicheck and dicheck-ghost: one interpreter state, the
// global `arg`, the bundle, and one protected run of the loader chunk with a
// traceback. The build names the main module of each program.
#include <csignal>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <lua.hpp>

#include "bundle.h"
#include "host.h"
#ifdef DICHECK_WINDOWS_CONFIG
#include "windows_config.h"
#endif
#ifdef __EMSCRIPTEN__
#include "small_blocks.h"
#endif

// Written before the SIGINT handler is installed, read only by the handler.
static lua_State *interrupt_state = nullptr;

static void interrupt_hook(lua_State *L, lua_Debug *) {
  lua_sethook(L, nullptr, 0, 0);
  luaL_error(L, "interrupted!");
}

// Runs asynchronously: only resets the action and arms the hook, which the
// interpreter allows from a signal handler. The error is raised by the hook.
static void handle_interrupt(int sig) {
  std::signal(sig, SIG_DFL);
  lua_sethook(interrupt_state, interrupt_hook,
              LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

static int traceback_handler(lua_State *L) {
  const char *msg = lua_tostring(L, 1);
  if (msg == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
      return 1;  // an object that describes itself needs no traceback
    msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  lua_pushstring(L, msg);
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

static int run_protected(lua_State *L, int nargs, int nresults) {
  const int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, traceback_handler);
  lua_insert(L, base);
  interrupt_state = L;
  std::signal(SIGINT, handle_interrupt);
  const int status = lua_pcallk(L, nargs, nresults, base, 0, nullptr);
  std::signal(SIGINT, SIG_DFL);
  lua_remove(L, base);
  return status;
}

static void build_arg_table(lua_State *L, char **argv, int argc) {
  lua_createtable(L, argc > 0 ? argc - 1 : 0, 1);
  for (int i = 0; i < argc; i++) {
    lua_pushstring(L, argv[i]);
    lua_rawseti(L, -2, i);
  }
  lua_setglobal(L, "arg");
}

// A run builds trees of many small objects that live to its end and frees
// texts of many kilobytes as it goes. With glibc's fast bins every such free
// first merges all the small blocks freed before it, which took about a
// tenth of a run; a heap grown in large steps needs fewer system calls.
// Memory is only used as it is touched, so the peak stays as it was.
static void tune_heap() {
#ifdef __GLIBC__
  mallopt(M_MXFAST, 0);
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

#ifdef __EMSCRIPTEN__
static lua_State *new_state() { return small_blocks_state(); }
static void close_state(lua_State *L) { small_blocks_close(L); }
#else
static lua_State *new_state() { return luaL_newstate(); }
static void close_state(lua_State *L) { lua_close(L); }
#endif

// The state a run kept for the next one (AtEnd::keep_state).
static lua_State *kept_state = nullptr;

int run_host(int argc, char **argv, const char *main_module, AtEnd at_end) {
  tune_heap();
  lua_State *L = kept_state != nullptr ? kept_state : new_state();
  const bool fresh = kept_state == nullptr;
  kept_state = nullptr;
  if (L == nullptr) {
    std::fprintf(stderr, "cannot create state: not enough memory\n");
    return 1;
  }
  if (fresh) {
    luaL_openlibs(L);
#ifdef DICHECK_WINDOWS_CONFIG
    windows_config_apply(L);
#endif
  }
  build_arg_table(L, argv, argc);
  if (luaL_loadbufferx(L, bundle_data + bundle_loader.offset, bundle_loader.length,
                       "dicheck", nullptr) != LUA_OK) {
    std::fprintf(stderr, "luaL_loadbuffer: %s\n", lua_tostring(L, -1));
    close_state(L);
    return 1;
  }
  push_bundle_table(L);
  lua_pushstring(L, main_module);
  if (run_protected(L, 2, LUA_MULTRET) != LUA_OK) {
    const char *msg = lua_tostring(L, 1);
    if (msg != nullptr) std::fprintf(stderr, "%s\n", msg);
    close_state(L);
    return 1;
  }
  if (at_end == AtEnd::close_state) close_state(L);
  if (at_end == AtEnd::keep_state) {
    lua_settop(L, 0);
    kept_state = L;
  }
  return 0;
}

#ifndef DICHECK_MAIN_MODULE
#define DICHECK_MAIN_MODULE "dicheck"
#endif

int main(int argc, char **argv) { return run_host(argc, argv, DICHECK_MAIN_MODULE); }
