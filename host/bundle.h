// The bundle: module sources stored back to back in one block of bytes, and
// native openers, keyed by dotted module name. The data is generated at
// build time from the list of entries.
#pragma once

#include <cstddef>

#include <lua.hpp>

struct BundlePiece {
  size_t offset;
  size_t length;
};

struct BundleEntry {
  const char *key;
  BundlePiece source;     // used when opener is null
  lua_CFunction opener;
};

extern const char *const bundle_data;
extern const BundlePiece bundle_loader;
extern const BundleEntry bundle_entries[];
extern const size_t bundle_entry_count;

// Pushes a new table holding every entry, in the order of the list.
void push_bundle_table(lua_State *L);
