// The folders module on Windows (see folders.h). Every name goes through the
// functions of the ANSI code page, as the C library's fopen and the program's
// arguments do: the checker opens exactly the names listed here, and a name
// that code page cannot hold arrives with "?" in it, as it would in
// dicheck.exe's arguments.
#include "folders.h"

#include <string>
#include <vector>

#include <windows.h>

namespace {

// The system's message for `error`, in the user's language, without its
// line end.
std::string message_of(DWORD error) {
  char *text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char *>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return message;
}

int fail(lua_State *L, const std::string &what, DWORD error) {
  lua_pushnil(L);
  lua_pushfstring(L, "%s: %s", what.c_str(), message_of(error).c_str());
  return 2;
}

int fail(lua_State *L, const std::string &what) { return fail(L, what, GetLastError()); }

int is_folder(lua_State *L) {
  const DWORD attributes = GetFileAttributesA(luaL_checkstring(L, 1));
  lua_pushboolean(L, attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  return 1;
}

int exists(lua_State *L) {
  lua_pushboolean(L, GetFileAttributesA(luaL_checkstring(L, 1)) != INVALID_FILE_ATTRIBUTES);
  return 1;
}

// `call(size, buffer)` returns the length it wrote, or the size it needs
// when the buffer is too small, or 0 on failure.
template <typename Call>
int push_path(lua_State *L, const std::string &what, Call call) {
  std::vector<char> buffer(MAX_PATH);
  DWORD length;
  while ((length = call(static_cast<DWORD>(buffer.size()), buffer.data())) >= buffer.size()) buffer.resize(length);
  if (length == 0) return fail(L, what);
  lua_pushlstring(L, buffer.data(), length);
  return 1;
}

int current(lua_State *L) {
  return push_path(L, "the current folder", [](DWORD size, char *buffer) { return GetCurrentDirectoryA(size, buffer); });
}

int full_path(lua_State *L) {
  const char *path = luaL_checkstring(L, 1);
  return push_path(L, path, [path](DWORD size, char *buffer) { return GetFullPathNameA(path, size, buffer, nullptr); });
}

int change(lua_State *L) {
  const char *path = luaL_checkstring(L, 1);
  if (!SetCurrentDirectoryA(path)) return fail(L, path);
  lua_pushboolean(L, 1);
  return 1;
}

// Appends the entries below `folder` (its path from where the listing
// began is `relative`, empty at the top) to the table on top of the stack.
// A folder that is a link or a junction is listed as an entry, not entered,
// as lstat shows links on POSIX systems.
bool list_into(lua_State *L, const std::string &folder, const std::string &relative, lua_Integer &count,
               std::string &failed, DWORD &error) {
  WIN32_FIND_DATAA entry;
  const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    failed = folder;
    error = GetLastError();
    return false;
  }
  bool ok = true;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    // "/" between folders, as the ghost module reads paths: unlike "\", it
    // is never the second byte of a character in the ANSI code page.
    const std::string below = relative.empty() ? name : relative + "/" + name;
    const DWORD attributes = entry.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      if (!list_into(L, folder + "\\" + name, below, count, failed, error)) {
        ok = false;
        break;
      }
    } else {
      lua_pushlstring(L, below.data(), below.size());
      lua_rawseti(L, -2, ++count);
    }
  } while (FindNextFileA(find, &entry));
  if (ok && GetLastError() != ERROR_NO_MORE_FILES) {
    failed = folder;
    error = GetLastError();
    ok = false;
  }
  FindClose(find);
  return ok;
}

int list(lua_State *L) {
  const std::string top = luaL_checkstring(L, 1);
  lua_newtable(L);
  lua_Integer count = 0;
  std::string failed;
  DWORD error = 0;
  if (!list_into(L, top, "", count, failed, error)) return fail(L, failed, error);
  return 1;
}

bool write_all(HANDLE file, const char *data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

// A new file beside `path` that no other process has: its name is path, the
// process and a number; the next number when one is taken.
HANDLE create_beside(const std::string &path, std::string &temporary) {
  for (unsigned n = 0;; n++) {
    temporary = path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".tmp";
    const HANDLE file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
}

int replace(lua_State *L) {
  const std::string path = luaL_checkstring(L, 1);
  size_t size;
  const char *bytes = luaL_checklstring(L, 2, &size);
  // A file its owner made read-only stays as it is.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return fail(L, path, ERROR_ACCESS_DENIED);
  std::string temporary;
  const HANDLE file = create_beside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return fail(L, path);
  bool ok = write_all(file, bytes, size) && FlushFileBuffers(file);
  DWORD error = GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temporary.c_str());
    return fail(L, path, error);
  }
  lua_pushboolean(L, 1);
  return 1;
}

const luaL_Reg functions[] = {
    {"is_folder", is_folder}, {"exists", exists}, {"current", current},     {"full_path", full_path},
    {"change", change},       {"list", list},     {"replace", replace},     {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_folders(lua_State *L) {
  luaL_newlib(L, functions);
  return 1;
}
