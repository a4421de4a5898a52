// conv.windows: conv(input, to, from) on the Lua C API. Arguments are checked
// and reported as sol2 reports them with its safety checks on, and a C++
// exception becomes a Lua error.
//
// Lua raises errors with longjmp, so nothing here raises while a C++ object
// with a destructor is alive: the arguments are checked before any exists, the
// result is pushed under a protected call, and the error is raised once the
// conversion's frame is gone.
#include "code_page_conversion.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifdef _WIN32
#define CONV_WINDOWS_EXPORT __declspec(dllexport)
#else
#define CONV_WINDOWS_EXPORT __attribute__((visibility("default")))
#endif

namespace {

constexpr const char *signature_note =
    "(bad argument into 'std::string(const std::string&, int, int)')";
constexpr const char *not_an_integer =
    "not a numeric type that fits exactly an integer (number maybe has significant decimals)";

int raise_argument_error(lua_State *L, int index, const char *expected, const char *detail) {
  const char *received = lua_typename(L, lua_type(L, index));
  if (detail == nullptr) {
    lua_pushfstring(L, "stack index %d, expected %s, received %s: %s", index, expected, received,
                    signature_note);
  } else {
    lua_pushfstring(L, "stack index %d, expected %s, received %s: %s %s", index, expected,
                    received, detail, signature_note);
  }
  return lua_error(L);
}

void check_text(lua_State *L, int index) {
  if (lua_type(L, index) != LUA_TSTRING) {
    raise_argument_error(L, index, "string", nullptr);
  }
}

// Integers only: floats, even integral ones, and numeric strings are refused.
// The code page is the value's low 32 bits.
int check_code_page(lua_State *L, int index) {
  if (!lua_isinteger(L, index)) {
    raise_argument_error(L, index, "number", not_an_integer);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lua_tointeger(L, index)));
}

struct Bytes {
  const char *data;
  std::size_t size;
};

int push_bytes(lua_State *L) {
  const auto *bytes = static_cast<const Bytes *>(lua_touserdata(L, 1));
  lua_pushlstring(L, bytes->data, bytes->size);
  return 1;
}

// Pushes the bytes as a string, or on a memory error the error value, without
// unwinding the caller's frame. True when the string was pushed.
bool push_string_protected(lua_State *L, const char *data, std::size_t size) {
  Bytes bytes{data, size};
  lua_pushcfunction(L, push_bytes);
  lua_pushlightuserdata(L, &bytes);
  return lua_pcall(L, 1, 1, 0) == LUA_OK;
}

bool push_exception_message(lua_State *L, const char *what) {
  std::fprintf(stderr, "[sol3] An exception occurred: %s\n", what);
  push_string_protected(L, what, std::strlen(what));
  return false;
}

// Replaces the arguments by the converted text. False, with the error value
// on the stack, when it must be raised.
bool convert_and_push(lua_State *L, const char *data, std::size_t size, int to, int from) noexcept {
  try {
    const std::string result = convert_code_page(std::string(data, size), to, from);
    lua_settop(L, 0);
    return push_string_protected(L, result.data(), result.size());
  } catch (const std::exception &error) {
    return push_exception_message(L, error.what());
  } catch (...) {
    return push_exception_message(L, "caught (...) exception");
  }
}

int conv(lua_State *L) {
  check_text(L, 1);
  const int to = check_code_page(L, 2);
  const int from = check_code_page(L, 3);
  std::size_t size = 0;
  const char *data = lua_tolstring(L, 1, &size);
  if (!convert_and_push(L, data, size, to, from)) {
    return lua_error(L);
  }
  return 1;
}

} // namespace

extern "C" CONV_WINDOWS_EXPORT int luaopen_conv_windows(lua_State *L) {
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, conv);
  lua_setfield(L, -2, "conv");
  return 1;
}
