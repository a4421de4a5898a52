// The folders module: what dicheck-ghost asks of the file system, for Lua.
// Paths are the system's own bytes; every function that can fail gives nil
// and a message saying why.
//   folders.is_folder(path) -> boolean     a folder, links followed
//   folders.exists(path) -> boolean        anything, links followed
//   folders.current() -> path              the current folder as the shell
//                                          names it: $PWD when it names
//                                          this folder, else the real path
//                                          (on Windows, the current folder)
//   folders.full_path(path) -> path        Windows only: path made whole
//                                          from the current folder, with
//                                          "." and ".." taken by their names
//                                          (the system splits names in its
//                                          code page, where "\" can be the
//                                          second byte of a character)
//   folders.change(path) -> true           makes path the current folder
//   folders.list(path) -> { path, ... }    every entry below path that is
//                                          not a folder, relative to it, "/"
//                                          between folders; links are
//                                          listed, not followed
//   folders.replace(path, bytes) -> true   the file holds bytes afterwards,
//                                          or keeps what it held: written
//                                          beside it and renamed over it
// Statically part of the program, like the other native openers.
#pragma once

#include <lua.hpp>

extern "C" int luaopen_folders(lua_State *L);
