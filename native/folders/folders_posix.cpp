// The folders module on POSIX systems (see folders.h).
#include "folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int fail(lua_State *L, const std::string &what) {
  // Callers must arrive with errno still holding the failure; it is copied first because the Lua
  // calls below may change it.
  const int error = errno;
  lua_pushnil(L);
  lua_pushfstring(L, "%s: %s", what.c_str(), std::strerror(error));
  return 2;
}

int is_folder(lua_State *L) {
  struct stat st;
  lua_pushboolean(L, stat(luaL_checkstring(L, 1), &st) == 0 && S_ISDIR(st.st_mode));
  return 1;
}

int exists(lua_State *L) {
  struct stat st;
  lua_pushboolean(L, stat(luaL_checkstring(L, 1), &st) == 0);
  return 1;
}

// Device and inode together identify a file, so two names for one folder compare equal; a name
// that stat cannot resolve matches nothing.
bool same_file(const char *a, const char *b) {
  struct stat x, y;
  return stat(a, &x) == 0 && stat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

int current(lua_State *L) {
  const char *pwd = std::getenv("PWD");
  // change() does not update PWD, so its value counts only while it is absolute and still names
  // the folder that "." does.
  if (pwd != nullptr && pwd[0] == '/' && same_file(pwd, ".")) {
    lua_pushstring(L, pwd);
    return 1;
  }
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the path did not fit, and the buffer doubles from 4096 to 8192 and so on; other
    // errors end the call.
    if (errno != ERANGE) return fail(L, "the current folder");
    buffer.resize(buffer.size() * 2);
  }
  lua_pushstring(L, buffer.data());
  return 1;
}

int change(lua_State *L) {
  const char *path = luaL_checkstring(L, 1);
  if (chdir(path) != 0) return fail(L, path);
  lua_pushboolean(L, 1);
  return 1;
}

// Appends the entries below `folder` (its path from where the listing
// began is `relative`, empty at the top) to the table on top of the stack.
bool list_into(lua_State *L, const std::string &folder, const std::string &relative, lua_Integer &count,
               std::string &failed) {
  DIR *dir = opendir(folder.c_str());
  if (dir == nullptr) {
    failed = folder;
    return false;
  }
  bool ok = true;
  // readdir returns null both at the end and on an error. Only errno tells them apart, so it is
  // cleared beforehand.
  errno = 0;
  while (dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const std::string path = folder + "/" + name;
    // With relative "a" and name "b" the table gets "a/b", while path keeps the starting folder in
    // front for the system calls.
    const std::string below = relative.empty() ? name : relative + "/" + name;
    struct stat st;
    // lstat describes the link itself, so a cycle of links cannot trap the recursion.
    if (lstat(path.c_str(), &st) != 0) {
      failed = path;
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      if (!list_into(L, path, below, count, failed)) {
        ok = false;
        break;
      }
    } else {
      lua_pushlstring(L, below.data(), below.size());
      // All levels of the recursion share count, so the indices run on from 1 without gaps.
      lua_rawseti(L, -2, ++count);
    }
    errno = 0;
  }
  if (ok && errno != 0) {
    failed = folder;
    ok = false;
  }
  // closedir may change errno, which list() still needs for its message.
  const int error = errno;
  closedir(dir);
  errno = error;
  return ok;
}

int list(lua_State *L) {
  const std::string top = luaL_checkstring(L, 1);
  lua_newtable(L);
  lua_Integer count = 0;
  std::string failed;
  if (!list_into(L, top, "", count, failed)) return fail(L, failed);
  return 1;
}

// A new file's mode: what the process's umask leaves of rw for everyone.
mode_t new_file_mode() {
  // The mask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, const char *data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int replace(lua_State *L) {
  const std::string path = luaL_checkstring(L, 1);
  size_t size;
  const char *bytes = luaL_checklstring(L, 2, &size);
  struct stat st;
  const bool existed = stat(path.c_str(), &st) == 0;
  // A file its owner made read-only stays as it is.
  if (existed && access(path.c_str(), W_OK) != 0) return fail(L, path);
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fail(L, path);
  // mkstemp gives access to the owner alone, so the mode is set explicitly, keeping a regular
  // file's old permission bits.
  const mode_t mode = existed && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : new_file_mode();
  // The bytes are flushed before the rename, so that path is not switched to contents still
  // unwritten.
  bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes, size) && fsync(fd) == 0;
  int error = errno;
  // The descriptor is closed in either case, but a close error is reported only if no earlier step
  // failed.
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
    return fail(L, path);
  }
  lua_pushboolean(L, 1);
  return 1;
}

const luaL_Reg functions[] = {
    {"is_folder", is_folder}, {"exists", exists}, {"current", current}, {"change", change},
    {"list", list},           {"replace", replace}, {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_folders(lua_State *L) {
  luaL_newlib(L, functions);
  return 1;
}
