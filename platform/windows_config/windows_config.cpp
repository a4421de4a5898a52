#include "windows_config.h"

#include "text_mode_stream.h"

#include <unistd.h>

#include <cstdio>

namespace {

// The directory separator, package.config's first character.
void set_backslash_separator(lua_State *L) {
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "config");
  lua_pushliteral(L, "\\");
  lua_pushstring(L, lua_tostring(L, -2) + 1);
  lua_concat(L, 2);
  lua_setfield(L, -3, "config");
  lua_pop(L, 2);
}

// A translating stream for a standard stream, which is flushed first;
// buffered as the C library buffers that stream.
FILE *translate_stream(FILE *stream, int fd, bool unbuffered) {
  std::fflush(stream);
  FILE *translated = open_text_mode_stream(fd);
  if (translated == nullptr) {
    return stream;
  }
  if (unbuffered) {
    std::setvbuf(translated, nullptr, _IONBF, 0);
  } else if (isatty(fd)) {
    std::setvbuf(translated, nullptr, _IOLBF, BUFSIZ);
  }
  return translated;
}

// io keeps the FILE it was opened with in the handle's userdata.
void repoint_io_handle(lua_State *L, const char *name, FILE *stream) {
  lua_getglobal(L, LUA_IOLIBNAME);
  lua_getfield(L, -1, name);
  auto *handle = static_cast<luaL_Stream *>(luaL_testudata(L, -1, LUA_FILEHANDLE));
  if (handle != nullptr) {
    handle->f = stream;
  }
  lua_pop(L, 2);
}

} // namespace

void windows_config_apply(lua_State *L) {
  set_backslash_separator(L);
  stdout = translate_stream(stdout, STDOUT_FILENO, false);
  stderr = translate_stream(stderr, STDERR_FILENO, true);
  // io.write's default output is the same userdata as io.stdout.
  repoint_io_handle(L, "stdout", stdout);
  repoint_io_handle(L, "stderr", stderr);
}
