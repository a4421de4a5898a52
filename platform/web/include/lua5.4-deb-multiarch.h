/* Debian's patched luaconf.h takes the multiarch folder of its default C
   module paths from this header. The web build loads no C modules from
   files, so the folder only has to be a name. */
#ifndef LUA_DEB_MULTIARCH_H
#define LUA_DEB_MULTIARCH_H
#define DEB_HOST_MULTIARCH "wasm32-emscripten"
#endif
